// The maintenance-management report ("MNT"): the maintenance orders that the maintenance handler's
// filter selects, with resource, plan (preventive orders only), requester, dates, times, kind,
// situation and closing counter, and when component columns are chosen each order's components
// (products or services, quantities and the internal requisition that serves them). The build turns
// every order and component into a row of ready texts; the generic line loop writes them, an
// order's further components as subordinate lines under it.
//
// Resources, plans and requesters are read once per report, however many orders name them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioGestaoManutencao : public CPPRelatorio {
 public:
  // One row: the order's texts, then a component's (empty for an order without them).
  struct Linha {
    CString chave, descricao, codigoRecurso, nomeRecurso, codigoPlano, nomePlano, numeroRequisitante,
        nomeRequisitante, horaEmissao, horaInicio, horaFim, dataEmissao, dataInicio, dataFim, tipo, situacao,
        contador;
    CString chaveComponente, tipoComponente, codigoProduto, nomeProduto, grade1, grade2, grade3, requisitada,
        atendida, consumida, unidade, chaveRequisicao, situacaoRequisicao;
  };

  CPPRelatorioGestaoManutencao();
  ~CPPRelatorioGestaoManutencao() override;

  CString GetCodigoRelatorio() override { return "MNT"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraEntre200e9000(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;
  int32_t GetQtdeLinhas() override { return static_cast<int32_t>(linhas_.size()); }
  bool TemLinhaSubordinada(int32_t lLinha) override;

  const Linha& GetLinha() const { return linhas_[linhaAtual_]; }

 private:
  // The order's own texts: resource, plan, requester, dates and times, kind, situation, counter.
  int32_t PreenchePrincipal(const _REG_PP_MANUTENCAOPS& manutencao, Linha& linha);
  int32_t PreencheComponente(const _REG_PP_MANUTENCAO_COMPONENTEPS& componente, Linha& linha);
  int32_t Contador(const _REG_PP_RECURSOPS& recurso, CY valor, CString& texto);
  int32_t LeRecurso(int32_t lPonteiro, const _REG_PP_RECURSOPS** recurso);
  int32_t LePlano(int32_t lPonteiro, const _REG_PP_PLANO_MANUTENCAOPS** plano);
  int32_t LeRequisitante(int32_t lPonteiro, const tagREG_REQUERENTEPS** requisitante);
  int32_t EscreveInfoExtra(uint16_t usCodigo, const CString& chave);
  void LiberaManutencoes();

  std::vector<Linha> linhas_;
  std::vector<_REG_PP_MANUTENCAOPS> manutencoes_;
  _REG_PP_DET_RELATORIO_GESTAO_MANUTENCAOPS filtro_{};
  CString chaveAtual_;
  size_t linhaAtual_ = 0;
  std::map<int32_t, _REG_PP_RECURSOPS> recursos_;
  std::map<int32_t, _REG_PP_PLANO_MANUTENCAOPS> planos_;
  std::map<int32_t, tagREG_REQUERENTEPS> requisitantes_;
};
