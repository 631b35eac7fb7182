// The resource-capacity report ("REC"): for a section, process, resource, branch and range of
// days, the hours of each resource that the production forecast works out and, when order or
// process columns are chosen, the orders that load it. The build collects every row first; the
// base's line loop prints them, a resource's later orders as subordinate lines of its first when
// the layout prints them.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosRecurso.h"
#include "model/CPPDadosSecao.h"
#include "model/CPPDadosTipoOP.h"
#include "platform/family/base/RegistrosCadastros.h"
#include "platform/family/filiais/RegistrosFilial.h"
#include "server/relatorios/CPPRelatorio.h"

struct _REG_PP_CAPACIDADE_RECURSO_LINHAPS;
struct _REG_PP_CAPACIDADE_RECURSO_OPPS;

// One row: the resource part (main columns) and the order part (detail columns).
struct PPLinhaCapacidadeRecurso {
  CPPDadosRecurso recurso;
  CPPDadosSecao secao;
  __MIDL___MIDL_itf_Brisel_0000_0003 regFilial{};
  _RegContaPS regConta{};
  CQVCurrencyEx valoresRecurso[4];
  uint16_t usQtdOPs = 0;

  int32_t lPosicaoRecurso = 0;  // the resource whose main line the order part continues
  CPPDadosOP op;
  CPPDadosTipoOP tipoOP;
  CPPDadosFluxo fluxo;
  CPPDadosProcesso processo;
  CQVCurrencyEx valoresOP[7];

  void LimpaRecurso();
  void LimpaOP();
};

class CPPRelatorioCapacidadeRecurso : public CPPRelatorio {
 public:
  CPPRelatorioCapacidadeRecurso();
  ~CPPRelatorioCapacidadeRecurso() override;

  CString GetCodigoRelatorio() override { return "REC"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;
  int32_t GetQtdeLinhas() override { return static_cast<int32_t>(linhas_.size()); }
  bool TemLinhaSubordinada(int32_t lLinha) override;

  const PPLinhaCapacidadeRecurso& Linha() const { return linhas_[static_cast<size_t>(lLinhaEscrita_)]; }
  // The row's order, for the order columns that the order reports share.
  const CPPDadosOP& GetOP() const { return Linha().op; }
  const CPPDadosTipoOP& GetTipoOP() const { return Linha().tipoOP; }
  const CPPDadosFluxo& GetFluxo() const { return Linha().fluxo; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  int32_t AdicionaRecurso(const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& entrada);
  int32_t LeRecurso(const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& entrada, PPLinhaCapacidadeRecurso& linha);
  int32_t LeOP(const _REG_PP_CAPACIDADE_RECURSO_OPPS& entrada, PPLinhaCapacidadeRecurso& linha);

  std::vector<PPLinhaCapacidadeRecurso> linhas_;
  int32_t lLinhaEscrita_ = 0;
  int32_t lPosicaoPrincipal_ = 0;  // the resource of the main line being printed
};
