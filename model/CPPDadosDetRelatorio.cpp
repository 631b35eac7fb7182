/*
 * Generates the template code of the report request classes: for each class one PPDados
 * instantiation, which ties the class to its record, and one T_Lista instantiation. Each of these
 * lines answers an extern declaration in the header, which keeps other sources from generating the
 * same non-inline members. The class and record arguments must match the header's exactly, because
 * another combination is another type and leaves the extern one undefined at link time. The order
 * of the pairs carries no meaning.
 */
#include "model/CPPDadosDetRelatorio.h"

// Explicit instantiation compiles the template's members whether or not anything calls them, so an
// error for one record type shows up here and not in the first caller.
template class PPDados<CPPDadosDetRelatorioNecessidade, _REG_PP_DET_RELATORIO_NECESSIDADEPS>;
template class T_Lista<CPPDadosDetRelatorioNecessidade>;
template class PPDados<CPPDadosDetRelatorioAcompanhamento, _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS>;
template class T_Lista<CPPDadosDetRelatorioAcompanhamento>;
template class PPDados<CPPDadosDetRelatorioDemanda, _REG_PP_DET_RELATORIO_DEMANDAPS>;
template class T_Lista<CPPDadosDetRelatorioDemanda>;
template class PPDados<CPPDadosDetRelatorioProdutoSemFicha,
                       _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS>;
template class T_Lista<CPPDadosDetRelatorioProdutoSemFicha>;
template class PPDados<CPPDadosDetRelatorioFichaTecnica, _REG_PP_DET_RELATORIO_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosDetRelatorioFichaTecnica>;
template class PPDados<CPPDadosDetRelatorioProgramadoXProduzido,
                       _REG_PP_DET_RELATORIO_PROG_X_PRODPS>;
template class T_Lista<CPPDadosDetRelatorioProgramadoXProduzido>;
template class PPDados<CPPDadosDetRelatorioPerdas, _REG_PP_DET_RELATORIO_PERDASPS>;
template class T_Lista<CPPDadosDetRelatorioPerdas>;
template class PPDados<CPPDadosDetRelatorioCustoProducao, _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS>;
template class T_Lista<CPPDadosDetRelatorioCustoProducao>;
// An entry of the capacity request's product list has a record of its own, so it needs its own
// pair beside that of the request holding it.
template class PPDados<CPPDadosDetRelatorioCapacidadeProduto,
                       _REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS>;
template class T_Lista<CPPDadosDetRelatorioCapacidadeProduto>;
template class PPDados<CPPDadosDetRelatorioCapacidade, _REG_PP_DET_RELATORIO_CAPACIDADEPS>;
template class T_Lista<CPPDadosDetRelatorioCapacidade>;
template class PPDados<CPPDadosDetRelatorioRegistroHoras, _REG_PP_DET_RELATORIO_REGISTRO_HORASPS>;
template class T_Lista<CPPDadosDetRelatorioRegistroHoras>;
template class PPDados<CPPDadosDetRelatorioCapacidadeRecursos,
                       _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS>;
template class T_Lista<CPPDadosDetRelatorioCapacidadeRecursos>;
template class PPDados<CPPDadosDetRelatorioGestaoManutencao,
                       _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS>;
template class T_Lista<CPPDadosDetRelatorioGestaoManutencao>;
template class PPDados<CPPDadosDetRelatorioCustoProjeto, _REG_PP_DET_RELATORIO_CUSTO_PROJETOPS>;
template class T_Lista<CPPDadosDetRelatorioCustoProjeto>;
template class PPDados<CPPDadosDetRelatorioResumoIndustrializador,
                       _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS>;
template class T_Lista<CPPDadosDetRelatorioResumoIndustrializador>;
// CPPDadosPonteirosULONG, the type of this request's two embedded lists, gets no line here, as it
// is declared in its own header.
template class PPDados<CPPDadosDetRelatorioInsumoPorOP, _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS>;
template class T_Lista<CPPDadosDetRelatorioInsumoPorOP>;
template class PPDados<CPPDadosDetRelatorioEncerramentoForcado,
                       _REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS>;
template class T_Lista<CPPDadosDetRelatorioEncerramentoForcado>;
template class PPDados<CPPDadosDetRelatorioAcompanhamentoPedNec,
                       _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS>;
template class T_Lista<CPPDadosDetRelatorioAcompanhamentoPedNec>;
