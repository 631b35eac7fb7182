/*
 * Generates the pending return's base and list code, declared `extern` in the header.
 */
#include "model/CPPDadosApontamentoRetornoNFPendente.h"

template class PPDados<CPPDadosApontamentoRetornoNFPendente,
                       _REG_PP_APONTAMENTO_RETORNO_NF_PENDENTEPS>;
template class T_Lista<CPPDadosApontamentoRetornoNFPendente>;
