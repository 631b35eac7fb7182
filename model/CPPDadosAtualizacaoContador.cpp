/*
 * Generates the counter layout's base and list code, declared `extern` in the header.
 */
#include "model/CPPDadosAtualizacaoContador.h"

template class PPDados<CPPDadosAtualizacaoContador, PPValoresAtualizacaoContador,
                       PPSentido::Nenhum>;
template class T_Lista<CPPDadosAtualizacaoContador>;
