/*
 * Compiles the record base and list templates of the production operation once.
 */
#include "model/CPPDadosOperacaoProducao.h"

template class PPDados<CPPDadosOperacaoProducao, _REG_VARMO_OPERACAO_PRODUCAOPS>;
template class T_Lista<CPPDadosOperacaoProducao>;
