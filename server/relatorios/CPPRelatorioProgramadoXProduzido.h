// The planned-versus-produced report ("PXP"): per production order (concluded or interrupted, as
// the order handler's report option selects), the quantity programmed on its items against the
// quantity produced, optionally only the orders where the two differ; in the handler's order.
#pragma once

#include <cstdint>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosTipoOP.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioProgramadoXProduzido : public CPPRelatorio {
 public:
  CPPRelatorioProgramadoXProduzido();
  ~CPPRelatorioProgramadoXProduzido() override;

  CString GetCodigoRelatorio() override { return "PXP"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }
  CY GetProgramado() const { return programado_; }
  CY GetProduzido() const { return produzido_; }
  CY GetDiferenca() const { return diferenca_; }

 private:
  void LimpaLinha();
  // The order's programmed and produced quantities and their difference; false when one passes the
  // field.
  bool SomaItens();

  CPPDadosOP op_;
  CPPDadosFilial filial_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CPPDadosInfoProdServ produto_;
  CY programado_{};
  CY produzido_{};
  CY diferenca_{};
};
