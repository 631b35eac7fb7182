/*
 * Generates the scrap report's base and list code that the header declares `extern`.
 */
#include "model/CPPDadosApontamentoRefugo.h"

template class PPDados<CPPDadosApontamentoRefugo, PPValoresApontamentoRefugo, PPSentido::Nenhum>;
template class T_Lista<CPPDadosApontamentoRefugo>;
