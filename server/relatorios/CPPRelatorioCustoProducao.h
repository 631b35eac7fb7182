// The production-cost report ("CPR"): per concluded or interrupted production order that passes the
// filter, its quantities and its forecast and realised costs from the order-cost calculation,
// rounded to cents; with detail columns, the stock movements of its production reports and of
// their outsourced returns follow, summed per product into one line each.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosTipoOP.h"
#include "rules/calculo/CPPCalculoCustoOP.h"
#include "server/relatorios/CPPRelatorio.h"
#include "server/relatorios/PPMapaGruposRelatorio.h"

template <>
struct PPChaveGrupo<_REG_POSICAO_PRODUTOPS> {
  static uint32_t Cadeia(const _REG_POSICAO_PRODUTOPS&) { return 0; }
  static size_t Indice(const _REG_POSICAO_PRODUTOPS& posicao);
  static bool Igual(const _REG_POSICAO_PRODUTOPS& a, const _REG_POSICAO_PRODUTOPS& b);
};

// The movements of one order summed per product position, walked in the order each product first
// appeared.
struct PPMovimentosProduto {
  CY quantidade{};
  CY valor{};
};
using PPAgregadoMovimentos = PPMapaGruposRelatorio<_REG_POSICAO_PRODUTOPS, PPMovimentosProduto>;

class CPPRelatorioCustoProducao : public CPPRelatorio {
 public:
  CPPRelatorioCustoProducao();
  ~CPPRelatorioCustoProducao() override;

  CString GetCodigoRelatorio() override { return "CPR"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }
  CY GetProgramado() const { return programado_; }
  // Inputs, direct, indirect and their total, each in cents.
  const CY (&GetPrevisto() const)[4] { return previsto_; }
  const CY (&GetRealizado() const)[4] { return realizado_; }
  const CPPDadosInfoProdServ& GetProdutoMovimento() const { return produtoMovimento_; }
  CY GetQuantidadeMovimento() const { return quantidadeMovimento_; }
  CY GetValorMovimento() const { return valorMovimento_; }

 private:
  void LimpaOP();
  void LimpaMovimento();
  // The lines of one order record; the first negative result.
  int32_t RelataOrdem(const _REG_VARMO_OPPS& registro, uint32_t leituras);
  // The order's stock-type-0 movements of its reports and their returns into agregado_; false when
  // a sum passes the field.
  bool AgregaMovimentos(CPPDadosOP& op);
  // One line per aggregated product, or the order's own line when there is none.
  int32_t AdicionaLinhasMovimentos();

  CPPDadosOP op_;
  CPPDadosFilial filial_;
  CPPDadosInfoProdServ produto_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CY programado_{};
  CY previsto_[4]{};
  CY realizado_[4]{};
  CPPDadosInfoProdServ produtoMovimento_;
  CY quantidadeMovimento_{};
  CY valorMovimento_{};
  CPPCalculoCustoOP calculo_;
  PPAgregadoMovimentos agregado_{1};
};
