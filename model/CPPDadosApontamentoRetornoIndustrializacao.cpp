/*
 * Generates the base and list code that the header of this return report declares `extern`.
 */
#include "model/CPPDadosApontamentoRetornoIndustrializacao.h"

template class PPDados<CPPDadosApontamentoRetornoIndustrializacao,
                       _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS>;
template class T_Lista<CPPDadosApontamentoRetornoIndustrializacao>;
