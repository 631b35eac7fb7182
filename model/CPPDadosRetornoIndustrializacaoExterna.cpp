/*
 * Compiles once the return from an outside processor and the records it holds: transit per
 * processor, the orders in that transit and the credits to last processes. The scrap and stock
 * movements use CPPDadosOPMovimento, which is not instantiated here.
 */
#include "model/CPPDadosRetornoIndustrializacaoExterna.h"

template class PPDados<CPPDadosTransitoIndustrializadorOP, _REG_PP_TRANSITO_INDUSTRIALIZADOR_OPPS>;
template class T_Lista<CPPDadosTransitoIndustrializadorOP>;
template class PPDados<CPPDadosTransitoIndustrializador, _REG_PP_TRANSITO_INDUSTRIALIZADORESPS>;
template class T_Lista<CPPDadosTransitoIndustrializador>;
template class PPDados<CPPDadosApontamentoUltProcessoRetInd,
                       _REG_PP_APONTAMENTO_ULT_PROCESSO_RET_INDPS>;
template class T_Lista<CPPDadosApontamentoUltProcessoRetInd>;
template class PPDados<CPPDadosRetornoIndustrializacaoExterna,
                       _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS>;
template class T_Lista<CPPDadosRetornoIndustrializacaoExterna>;
