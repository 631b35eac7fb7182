// The request details of the module's reports: one class per detail record of the reports
// interface (the selection of one report: period, branch, product or service, order type, flow,
// project and the report's own flags). A caller fills a request field by field and produces the
// record with CopiarPara; each report handler of the server reads the record it receives with
// CopiarDe and the selection through the getters. Every class has a Get/Set pair per record field
// except the fillers; the capacity request holds its products as a list (ProdutoServico), and the
// input-by-order request holds its orders and processes as two embedded number lists (ListaOP,
// ListaProcesso) instead of field accessors. Pattern and ownership: PPDadosBase.h.
#pragma once

#include "model/CPPDadosPonteirosULONG.h"
#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// Selects needs by product, branch and issue period. The pending, programmed, met and cancelled
// flags are separate fields, so one request can ask for several states at once;
// NecessidadeAgrupada is a further flag and not a fifth state.
class CPPDadosDetRelatorioNecessidade
    : public PPDados<CPPDadosDetRelatorioNecessidade, _REG_PP_DET_RELATORIO_NECESSIDADEPS> {
 public:
  // PP_CAMPO names just the accessor and the record field; PP_CAMPO_COMO also names the type the
  // accessor works in, here char for the five flags. OrigemNecessidade is declared without one.
  PP_CAMPO(PosicaoProduto, regPosicaoProduto)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO_COMO(char, NecessidadePendente, cNecessidadePendente)
  PP_CAMPO_COMO(char, NecessidadeProgramada, cNecessidadeProgramada)
  PP_CAMPO_COMO(char, NecessidadeAtendida, cNecessidadeAtendida)
  PP_CAMPO_COMO(char, NecessidadeCancelada, cNecessidadeCancelada)
  PP_CAMPO_COMO(char, NecessidadeAgrupada, cNecessidadeAgrupada)
  PP_CAMPO(OrigemNecessidade, cOrigemNecessidade)
};

// Selects production orders for the follow-up report. Six separate flags cover the order states,
// so a request can combine them, for example OPIniciada with OPSuspensa and the other four off.
// CPPDadosDetRelatorioAcompanhamentoPedNec is a similar selection without the process and without
// these states.
class CPPDadosDetRelatorioAcompanhamento
    : public PPDados<CPPDadosDetRelatorioAcompanhamento, _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS> {
 public:
  // The position can refer to a product or to a service, and TipoProdutoServico goes with it to
  // tell which, so set the two together. The same pairing recurs in the other requests that have
  // PosicaoProdutoServico.
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroProjeto, lPonteiroProjeto)
  PP_CAMPO(PonteiroTipoOP, lPonteiroTipoOP)
  PP_CAMPO(PonteiroProcesso, lPonteiroProcesso)
  PP_CAMPO(PonteiroFluxoProcesso, lPonteiroFluxoProcesso)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO(OPNaoIniciada, cOPNaoIniciada)
  PP_CAMPO(OPIniciada, cOPIniciada)
  PP_CAMPO(OPSuspensa, cOPSuspensa)
  PP_CAMPO(OPInterrompida, cOPInterrompida)
  PP_CAMPO(OPConcluida, cOPConcluida)
  PP_CAMPO(OPCancelada, cOPCancelada)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutos, cFiltroProdutos)
  PP_CAMPO(FiltroServicos, cFiltroServicos)
};

// Selects demand by product, project, customer and issue period. Pedido and Necessidade are
// independent flags, so orders and needs can both be asked for in one request.
class CPPDadosDetRelatorioDemanda
    : public PPDados<CPPDadosDetRelatorioDemanda, _REG_PP_DET_RELATORIO_DEMANDAPS> {
 public:
  // The project goes in PonteiroColecao, as the records call a project a collection. The position
  // here is of a product alone, so there is no TipoProdutoServico to set with it.
  PP_CAMPO(PosicaoProduto, regPosicaoProduto)
  PP_CAMPO(PonteiroColecao, lPonteiroColecao)
  PP_CAMPO(PonteiroCliente, lPonteiroCliente)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO_COMO(char, Pedido, cPedido)
  PP_CAMPO_COMO(char, Necessidade, cNecessidade)
  PP_CAMPO(BaseNosInsumos, cBaseNosInsumos)
};

// Has neither a period nor a project: the branch and the product or service are the whole
// selection.
class CPPDadosDetRelatorioProdutoSemFicha
    : public PPDados<CPPDadosDetRelatorioProdutoSemFicha,
                     _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS> {
 public:
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
};

// Selects technical sheets, again without a period. A single FiltroProdutoServico stands where the
// order reports have FiltroProdutos and FiltroServicos.
class CPPDadosDetRelatorioFichaTecnica
    : public PPDados<CPPDadosDetRelatorioFichaTecnica, _REG_PP_DET_RELATORIO_FICHA_TECNICAPS> {
 public:
  // The flow accessor is plural here, PonteiroFluxoProcessos, where other requests say
  // PonteiroFluxoProcesso or PonteiroFluxo; code carried over from another report has to be
  // renamed to compile.
  PP_CAMPO(PonteiroColecao, lPonteiroColecao)
  PP_CAMPO(PonteiroFluxoProcessos, lPonteiroFluxoProcessos)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(Recursivo, cRecursivo)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutoServico, cFiltroProdutoServico)
};

// Selects orders to compare what was programmed with what was produced. It has no order state
// flags; ApenasOPComDiferenca is the field that limits the result to orders where the two differ.
class CPPDadosDetRelatorioProgramadoXProduzido
    : public PPDados<CPPDadosDetRelatorioProgramadoXProduzido,
                     _REG_PP_DET_RELATORIO_PROG_X_PRODPS> {
 public:
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroTipoOP, lPonteiroTipoOP)
  PP_CAMPO(PonteiroFluxoProcesso, lPonteiroFluxoProcesso)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO_COMO(char, ApenasOPComDiferenca, cApenasOPComDiferenca)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutos, cFiltroProdutos)
  PP_CAMPO(FiltroServicos, cFiltroServicos)
};

// Selects losses by product, project, order type, flow, process, branch and period.
class CPPDadosDetRelatorioPerdas
    : public PPDados<CPPDadosDetRelatorioPerdas, _REG_PP_DET_RELATORIO_PERDASPS> {
 public:
  // The project comes from a ul field while the order type, flow and process come from l fields,
  // so do not assume one common type when moving these values to or from another request.
  PP_CAMPO(PosicaoProduto, regPosicaoProduto)
  PP_CAMPO(PonteiroProjeto, ulPonteiroProjeto)
  PP_CAMPO(PonteiroTipoOP, lPonteiroTipoOP)
  PP_CAMPO(PonteiroFluxoProcesso, lPonteiroFluxoProcesso)
  PP_CAMPO(PonteiroProcesso, lPonteiroProcesso)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
};

// Selects orders for the production cost report, by the general criteria or by one order through
// ChaveOP.
class CPPDadosDetRelatorioCustoProducao
    : public PPDados<CPPDadosDetRelatorioCustoProducao, _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS> {
 public:
  // The order key is lChaveOP in this record but ulChaveOP in the summary and forced-closing ones;
  // take the type from the record when sharing code between them.
  PP_CAMPO(ChaveOP, lChaveOP)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroTipoOP, lPonteiroTipoOP)
  PP_CAMPO(PonteiroFluxoProcesso, lPonteiroFluxoProcesso)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutos, cFiltroProdutos)
  PP_CAMPO(FiltroServicos, cFiltroServicos)
};

// One entry of the product list in CPPDadosDetRelatorioCapacidade. It has to be defined before
// that class, which names it in PP_LISTA. The project is held per entry, so products of different
// projects can go in the same request.
class CPPDadosDetRelatorioCapacidadeProduto
    : public PPDados<CPPDadosDetRelatorioCapacidadeProduto,
                     _REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS> {
 public:
  PP_CAMPO(PonteiroColecao, lPonteiroColecao)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
};

// The one request here with a list of variable length: the period applies to the whole request,
// while project and product or service vary by entry.
class CPPDadosDetRelatorioCapacidade
    : public PPDados<CPPDadosDetRelatorioCapacidade, _REG_PP_DET_RELATORIO_CAPACIDADEPS> {
 public:
  // usQtdProdutosServicos is both the field behind the QtdProdutosServicos accessor and the count
  // PP_LISTA pairs with pregProdutosServicos, so in a record the two must agree: three entries go
  // with a count of 3. PP_PARTES has to name the list too, as it does for each list or embedded
  // part in these headers.
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(QtdProdutosServicos, usQtdProdutosServicos)
  PP_LISTA(ProdutoServico, CPPDadosDetRelatorioCapacidadeProduto, usQtdProdutosServicos,
           pregProdutosServicos)
  PP_PARTES(ProdutoServico)
};

// The period is a single month-and-year field, MesAnoReferencia, not a pair of dates, so one
// request covers one reference month.
class CPPDadosDetRelatorioRegistroHoras
    : public PPDados<CPPDadosDetRelatorioRegistroHoras, _REG_PP_DET_RELATORIO_REGISTRO_HORASPS> {
 public:
  PP_CAMPO(PonteiroFluxo, lPonteiroFluxo)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(MesAnoReferencia, usMesAnoReferencia)
};

// Selects resources by section, process, branch and period. It has no product list, unlike
// CPPDadosDetRelatorioCapacidade, and its dates are named DataInicio and DataFim instead of
// DataInicial and DataFinal.
class CPPDadosDetRelatorioCapacidadeRecursos
    : public PPDados<CPPDadosDetRelatorioCapacidadeRecursos,
                     _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS> {
 public:
  PP_CAMPO(PonteiroSecao, lPonteiroSecao)
  PP_CAMPO(PonteiroProcesso, lPonteiroProcesso)
  PP_CAMPO(PonteiroRecurso, lPonteiroRecurso)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicio, usDataInicio)
  PP_CAMPO(DataFim, usDataFim)
};

// Selects maintenance by plan, resource, requester, branch, type and situation. It carries two
// separate periods, one for issue and one for execution; filling one leaves the other as it was.
class CPPDadosDetRelatorioGestaoManutencao
    : public PPDados<CPPDadosDetRelatorioGestaoManutencao,
                     _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS> {
 public:
  PP_CAMPO(PonteiroPlanoManutencao, lPonteiroPlanoManutencao)
  PP_CAMPO(PonteiroRecurso, lPonteiroRecurso)
  PP_CAMPO(PonteiroRequisitante, lPonteiroRequisitante)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO(DataExecucaoInicial, usDataExecucaoInicial)
  PP_CAMPO(DataExecucaoFinal, usDataExecucaoFinal)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(TipoManutencao, cTipoManutencao)
  PP_CAMPO(SituacaoManutencao, cSituacaoManutencao)
};

// The project is the whole selection, and it goes in PonteiroColecao although sibling requests
// call the same idea PonteiroProjeto.
class CPPDadosDetRelatorioCustoProjeto
    : public PPDados<CPPDadosDetRelatorioCustoProjeto, _REG_PP_DET_RELATORIO_CUSTO_PROJETOPS> {
 public:
  PP_CAMPO(PonteiroColecao, lPonteiroColecao)
};

// Selects the work of outside manufacturers, named through PonteiroFornecedor; the forced-closing
// request calls its own field PonteiroIndustrializador.
class CPPDadosDetRelatorioResumoIndustrializador
    : public PPDados<CPPDadosDetRelatorioResumoIndustrializador,
                     _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS> {
 public:
  // QuebrarPaginaProjeto concerns the layout of the report, a page break by project, and not which
  // orders are selected.
  PP_CAMPO(ChaveOP, ulChaveOP)
  PP_CAMPO(PonteiroProjeto, lPonteiroProjeto)
  PP_CAMPO(PonteiroFornecedor, lPonteiroFornecedor)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(QuebrarPaginaProjeto, cQuebrarPaginaProjeto)
};

// Selects by explicit lists of orders and processes, with no branch, period or product field of
// its own.
class CPPDadosDetRelatorioInsumoPorOP
    : public PPDados<CPPDadosDetRelatorioInsumoPorOP, _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS> {
 public:
  // Both lists have the same type, so the compiler cannot tell them apart: order keys put in
  // ListaProcesso would compile and travel in regListaProcesso. Both must stay in PP_PARTES.
  PP_EMBUTIDO(ListaOP, CPPDadosPonteirosULONG, regListaOP)
  PP_EMBUTIDO(ListaProcesso, CPPDadosPonteirosULONG, regListaProcesso)
  PP_PARTES(ListaOP, ListaProcesso)
};

// The widest selection of orders here: besides project, type, flow and process it has the section,
// three supplementary pointers and the outside manufacturer.
class CPPDadosDetRelatorioEncerramentoForcado
    : public PPDados<CPPDadosDetRelatorioEncerramentoForcado,
                     _REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS> {
 public:
  // The order key and the pointers come from ul fields, except the branch, which is a us field;
  // the matching fields of the follow-up request are l fields.
  PP_CAMPO(ChaveOP, ulChaveOP)
  PP_CAMPO(PonteiroProjeto, ulPonteiroProjeto)
  PP_CAMPO(PonteiroTipoOP, ulPonteiroTipoOP)
  PP_CAMPO(PonteiroFluxo, ulPonteiroFluxo)
  PP_CAMPO(PonteiroProcesso, ulPonteiroProcesso)
  PP_CAMPO(PonteiroSecao, ulPonteiroSecao)
  PP_CAMPO(PonteiroSupl1, ulPonteiroSupl1)
  PP_CAMPO(PonteiroSupl2, ulPonteiroSupl2)
  PP_CAMPO(PonteiroSupl3, ulPonteiroSupl3)
  PP_CAMPO(PonteiroIndustrializador, ulPonteiroIndustrializador)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutos, cFiltroProdutos)
  PP_CAMPO(FiltroServicos, cFiltroServicos)
};

// Selects by project, order type, flow, product or service, branch and period for the follow-up of
// orders and needs.
class CPPDadosDetRelatorioAcompanhamentoPedNec
    : public PPDados<CPPDadosDetRelatorioAcompanhamentoPedNec,
                     _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS> {
 public:
  // The flow is PonteiroFluxo and the dates are DataInicial and DataFinal, where
  // CPPDadosDetRelatorioAcompanhamento has PonteiroFluxoProcesso and DataEmissaoInicial and
  // DataEmissaoFinal.
  PP_CAMPO(PonteiroProjeto, ulPonteiroProjeto)
  PP_CAMPO(PonteiroTipoOP, ulPonteiroTipoOP)
  PP_CAMPO(PonteiroFluxo, ulPonteiroFluxo)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataInicial, usDataInicial)
  PP_CAMPO(DataFinal, usDataFinal)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
  PP_CAMPO(FiltroProdutos, cFiltroProdutos)
  PP_CAMPO(FiltroServicos, cFiltroServicos)
};

// From here on, sources that include this header rely on the .cpp for the non-inline members of
// these templates. The record named here must be the one in the class's base, or the declaration
// covers an unrelated type.
extern template class PPDados<CPPDadosDetRelatorioNecessidade, _REG_PP_DET_RELATORIO_NECESSIDADEPS>;
extern template class T_Lista<CPPDadosDetRelatorioNecessidade>;
extern template class PPDados<CPPDadosDetRelatorioAcompanhamento,
                              _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS>;
extern template class T_Lista<CPPDadosDetRelatorioAcompanhamento>;
extern template class PPDados<CPPDadosDetRelatorioDemanda, _REG_PP_DET_RELATORIO_DEMANDAPS>;
extern template class T_Lista<CPPDadosDetRelatorioDemanda>;
extern template class PPDados<CPPDadosDetRelatorioProdutoSemFicha,
                              _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS>;
extern template class T_Lista<CPPDadosDetRelatorioProdutoSemFicha>;
extern template class PPDados<CPPDadosDetRelatorioFichaTecnica,
                              _REG_PP_DET_RELATORIO_FICHA_TECNICAPS>;
extern template class T_Lista<CPPDadosDetRelatorioFichaTecnica>;
extern template class PPDados<CPPDadosDetRelatorioProgramadoXProduzido,
                              _REG_PP_DET_RELATORIO_PROG_X_PRODPS>;
extern template class T_Lista<CPPDadosDetRelatorioProgramadoXProduzido>;
extern template class PPDados<CPPDadosDetRelatorioPerdas, _REG_PP_DET_RELATORIO_PERDASPS>;
extern template class T_Lista<CPPDadosDetRelatorioPerdas>;
extern template class PPDados<CPPDadosDetRelatorioCustoProducao,
                              _REG_PP_DET_RELATORIO_CUSTO_PRODUCAOPS>;
extern template class T_Lista<CPPDadosDetRelatorioCustoProducao>;
// The list entry is declared apart from the request that holds it, since it is a PPDados class
// with its own record and its own T_Lista.
extern template class PPDados<CPPDadosDetRelatorioCapacidadeProduto,
                              _REG_PP_DET_RELATORIO_CAPACIDADE_PRODUTOPS>;
extern template class T_Lista<CPPDadosDetRelatorioCapacidadeProduto>;
extern template class PPDados<CPPDadosDetRelatorioCapacidade, _REG_PP_DET_RELATORIO_CAPACIDADEPS>;
extern template class T_Lista<CPPDadosDetRelatorioCapacidade>;
extern template class PPDados<CPPDadosDetRelatorioRegistroHoras,
                              _REG_PP_DET_RELATORIO_REGISTRO_HORASPS>;
extern template class T_Lista<CPPDadosDetRelatorioRegistroHoras>;
extern template class PPDados<CPPDadosDetRelatorioCapacidadeRecursos,
                              _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS>;
extern template class T_Lista<CPPDadosDetRelatorioCapacidadeRecursos>;
extern template class PPDados<CPPDadosDetRelatorioGestaoManutencao,
                              _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS>;
extern template class T_Lista<CPPDadosDetRelatorioGestaoManutencao>;
extern template class PPDados<CPPDadosDetRelatorioCustoProjeto,
                              _REG_PP_DET_RELATORIO_CUSTO_PROJETOPS>;
extern template class T_Lista<CPPDadosDetRelatorioCustoProjeto>;
extern template class PPDados<CPPDadosDetRelatorioResumoIndustrializador,
                              _REG_PP_DET_RELATORIO_RESUMO_INDUSTRIALIZADORPS>;
extern template class T_Lista<CPPDadosDetRelatorioResumoIndustrializador>;
extern template class PPDados<CPPDadosDetRelatorioInsumoPorOP,
                              _REG_PP_DET_RELATORIO_INSUMO_POR_OPPS>;
extern template class T_Lista<CPPDadosDetRelatorioInsumoPorOP>;
extern template class PPDados<CPPDadosDetRelatorioEncerramentoForcado,
                              _REG_PP_DET_RELATORIO_ENCERRAMENTO_FORCADOPS>;
extern template class T_Lista<CPPDadosDetRelatorioEncerramentoForcado>;
// A new request class needs four lines: its PPDados and T_Lista declarations here and the same
// two, without extern, in the .cpp. A declaration without its counterpart there can end in an
// unresolved symbol.
extern template class PPDados<CPPDadosDetRelatorioAcompanhamentoPedNec,
                              _REG_PP_DET_RELATORIO_ACOMPANHAMENTO_PED_NECPS>;
extern template class T_Lista<CPPDadosDetRelatorioAcompanhamentoPedNec>;
