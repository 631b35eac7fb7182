/*
 * Explicitly instantiates the PPDados base and the T_Lista list of each data class of the resource
 * report, so that their member code is generated here. The header declares the same instantiations
 * `extern`, and the files that include it link to these. Each `extern` line there needs its twin
 * here with the same template arguments; without it, the members used elsewhere are left undefined
 * at link time.
 */
#include "model/CPPDadosApontamentoRecurso.h"

template class PPDados<CPPDadosApontamentoRecursoOperacaoContador,
                       _REG_PP_APONTAMENTO_RECURSO_OPERACAO_CONTADORPS>;
template class T_Lista<CPPDadosApontamentoRecursoOperacaoContador>;
template class PPDados<CPPDadosApontamentoRecursoOperacaoQuantidade,
                       _REG_PP_APONTAMENTO_RECURSO_OPERACAO_QUANTIDADEPS>;
template class T_Lista<CPPDadosApontamentoRecursoOperacaoQuantidade>;
template class PPDados<CPPDadosApontamentoRecursoOperacaoIntervalo,
                       _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS>;
template class T_Lista<CPPDadosApontamentoRecursoOperacaoIntervalo>;
template class PPDados<CPPDadosApontamentoRecursoOperacaoDetalhe,
                       _REG_PP_APONTAMENTO_RECURSO_OPERACAO_DETALHEPS>;
template class T_Lista<CPPDadosApontamentoRecursoOperacaoDetalhe>;
template class PPDados<CPPDadosApontamentoRecursoOperacao, _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS>;
template class T_Lista<CPPDadosApontamentoRecursoOperacao>;
template class PPDados<CPPDadosApontamentoRecurso, _REG_PP_APONTAMENTO_RECURSOPS>;
template class T_Lista<CPPDadosApontamentoRecurso>;
template class PPDados<CPPDadosResumoApontamentoRecurso, _REG_PP_RESUMO_APONTAMENTO_RECURSOPS>;
template class T_Lista<CPPDadosResumoApontamentoRecurso>;
