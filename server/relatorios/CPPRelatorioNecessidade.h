// The requirements report ("NCP"): one line per production requirement that the order handler's
// requirement filter selects, in the handler's order, with its branch, product, date, quantities
// and kind. The report adds its lines itself (no generic loop).
#pragma once

#include <cstdint>

#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosNecessidade.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioNecessidade : public CPPRelatorio {
 public:
  CPPRelatorioNecessidade();
  ~CPPRelatorioNecessidade() override;

  CString GetCodigoRelatorio() override { return "NCP"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  // The row the columns print (the table's text functions read it).
  const CPPDadosNecessidade& GetNecessidade() const { return necessidade_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  void LimpaLinha();

  CPPDadosNecessidade necessidade_;
  CPPDadosFilial filial_;
  CPPDadosInfoProdServ produto_;
};
