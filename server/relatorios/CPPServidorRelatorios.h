// The reports handler behind QVPP_Relatorios. It keeps the caller's session and nothing else
// between calls; each report method turns the caller's detail record into its data class, builds
// a report object of its class, sets it up with the session and the call's three texts, runs it
// and returns what the run returned (0, 99 for a report without lines, or the first failure),
// adding no result of its own but 1585 before Inicializa and 1587, before anything is built, for
// an inputs-per-order list with a count and no array.
//
// Every report method is one line of PP_RELATORIOS: the method, its detail record, the data class
// built from the record and the report class.
//
// No lock: a client initialises an object before it reports with it, and concurrent report calls
// only read the stored session.
#pragma once

#include <cstdint>

#include "platform/com/bstr.h"
#include "server/idl/Varmo.h"

// method, detail record, data class, report class; in the interface's order.
#define PP_RELATORIOS(X)                                                              \
  X(RelatorioNecessidade, _REG_PP_DET_RELATORIO_NECESSIDADEPS,                        \
    CPPDadosDetRelatorioNecessidade, CPPRelatorioNecessidade)                         \
  X(RelatorioAcompanhamento, _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS,                  \
    CPPDadosDetRelatorioAcompanhamento, CPPRelatorioAcompanhamento)                   \
  X(RelatorioDemandaProducao, _REG_PP_DET_RELATORIO_DEMANDAPS,                        \
    CPPDadosDetRelatorioDemanda, CPPRelatorioDemandaProducao)                         \
  X(RelatorioProdutoSemFichaTecnica, _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS,       \
    CPPDadosDetRelatorioProdutoSemFicha, CPPRelatorioProdutoSemFichaTecnica)          \
  X(RelatorioFichaTecnica, _REG_PP_DET_RELATORIO_FICHA_TECNICAPS,                     \
    CPPDadosDetRelatorioFichaTecnica, CPPRelatorioFichaTecnica)                       \
  X(RelatorioProgramadoXProduzido, _REG_PP_DET_RELATORIO_PROG_X_PRODPS,               \
    CPPDadosDetRelatorioProgramadoXProduzido, CPPRelatorioProgramadoXProduzido)       \
  X(RelatorioApontamentoInterno, _REG_VARMO_FILTRO_APONTAMENTOPS,                     \
    CPPDadosFiltroApontamento, CPPRelatorioApontamentoInterno)                        \
  X(RelatorioApontamentoExterno, _REG_VARMO_FILTRO_APONTAMENTOPS,                     \
    CPPDadosFiltroApontamento, CPPRelatorioApontamentoExterno)                        \
  X(RelatorioPerdas, _REG_PP_DET_RELATORIO_PERDASPS,                                  \
    CPPDadosDetRelatorioPerdas, CPPRelatorioPerdas)                                   \
  X(RelatorioCustoProducao, _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS,                   \
    CPPDadosDetRelatorioCustoProducao, CPPRelatorioCustoProducao)                     \
  X(RelatorioCapacidade, _REG_PP_DET_RELATORIO_CAPACIDADEPS,                          \
    CPPDadosDetRelatorioCapacidade, CPPRelatorioCapacidade)                           \
  X(RelatorioRegistroHoras, _REG_PP_DET_RELATORIO_REGISTRO_HORASPS,                   \
    CPPDadosDetRelatorioRegistroHoras, CPPRelatorioRegistroHoras)                     \
  X(RelatorioCapacidadeRecurso, _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS,           \
    CPPDadosDetRelatorioCapacidadeRecursos, CPPRelatorioCapacidadeRecurso)            \
  X(RelatorioGestaoManutencao, _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS,             \
    CPPDadosDetRelatorioGestaoManutencao, CPPRelatorioGestaoManutencao)               \
  X(RelatorioCustoProjeto, _REG_PP_DET_RELATORIO_CUSTO_PROJETOPS,                     \
    CPPDadosDetRelatorioCustoProjeto, CPPRelatorioCustoProjeto)                       \
  X(RelatorioResumoIndustrializador, _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS, \
    CPPDadosDetRelatorioResumoIndustrializador, CPPRelatorioResumoIndustrializador)   \
  X(RelatorioInsumoPorOP, _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS,                      \
    CPPDadosDetRelatorioInsumoPorOP, CPPRelatorioInsumoPorOP)                         \
  X(RelatorioEncerramentoApontamentos, _REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS,  \
    CPPDadosDetRelatorioEncerramentoForcado, CPPRelatorioEncerramentoApontamentos)    \
  X(RelatorioAcompanhamentoPedNec, _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS,    \
    CPPDadosDetRelatorioAcompanhamentoPedNec, CPPRelatorioAcompanhamentoPedNec)       \
  X(RelatorioApontamentoRecurso, _REG_PP_FILTRO_APONTAMENTO_RECURSOPS,                \
    CPPDadosFiltroApontamentoRecurso, CPPRelatorioApontamentoRecurso)

class CPPServidorRelatorios {
 public:
  CPPServidorRelatorios() = default;
  CPPServidorRelatorios(const CPPServidorRelatorios&) = delete;
  CPPServidorRelatorios& operator=(const CPPServidorRelatorios&) = delete;

  // Keeps the whole session record (cInicializarCompleto is not read); always 0. A later call
  // replaces the session.
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS RegPS);

#define PP_DECLARA_RELATORIO(metodo, Registro, Dados, Relatorio)                                  \
  HRESULT metodo(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado, Registro regDetalhamento);
  PP_RELATORIOS(PP_DECLARA_RELATORIO)
#undef PP_DECLARA_RELATORIO

 private:
  // What every report method does: the detail record copied into its data object, and the report
  // prepared for the session and run on it.
  template <class Dados, class Relatorio, class Registro>
  HRESULT Relata(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado,
                 const Registro& regDetalhamento);

  _REG_VARMO_INICIALIZAPS m_regSessao{};
  int32_t m_bInicializado = 0;
};
