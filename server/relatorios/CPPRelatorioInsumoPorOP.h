// The inputs of a set of production orders ("IOP"): one line per input product (and per lot when a
// lot column is chosen) with the quantity with scrap that the orders' processes need, optionally
// only those of chosen processes, that quantity in the product's purchase unit, and lot data. The
// orders are read through the module's order class (IQVPP_OP) of the report's hub. The lines
// follow the totals map (chains in table order, each from its newest input), not the orders; the
// filter summary lists the orders and processes asked for. No subordinate lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "access/CPPBufferDados.h"
#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosLoteES.h"
#include "model/CPPDadosUnMedida.h"
#include "server/relatorios/CPPRelatorio.h"
#include "server/relatorios/PPMapaGruposRelatorio.h"

class CPPDadosOP;

// An input's key is laid out as a stock balance's: the product position and, at 12, its lot.
template <>
struct PPChaveGrupo<_REG_ES_KEY_SALDOS_PRODUTOSPS> {
  static uint32_t Cadeia(const _REG_ES_KEY_SALDOS_PRODUTOSPS& c) {
    return PPChaveMapa<_REG_ES_KEY_SALDOS_PRODUTOSPS>::Hash(c);
  }
  static size_t Indice(const _REG_ES_KEY_SALDOS_PRODUTOSPS& c);
  static bool Igual(const _REG_ES_KEY_SALDOS_PRODUTOSPS& a, const _REG_ES_KEY_SALDOS_PRODUTOSPS& b) {
    return PPChaveMapa<_REG_ES_KEY_SALDOS_PRODUTOSPS>::Igual(a, b);
  }
};

class CPPRelatorioInsumoPorOP : public CPPRelatorio {
 public:
  CPPRelatorioInsumoPorOP();
  ~CPPRelatorioInsumoPorOP() override;

  CString GetCodigoRelatorio() override { return "IOP"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;
  int32_t ResumoFiltro() override;

  // The line the columns print (the table's text functions read it).
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosUnMedida& GetUnidadeCompra() const { return unidadeCompra_; }
  const CPPDadosLoteES& GetLote() const { return lote_; }
  const CQVCurrencyEx& GetQuantidade() const { return quantidade_; }
  const CQVCurrencyEx& GetQuantidadeCompra() const { return quantidadeCompra_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  using Totais = PPMapaGruposRelatorio<_REG_ES_KEY_SALDOS_PRODUTOSPS, CY>;

  // The orders of the list, in its order.
  int32_t LeOrdens(std::vector<CPPDadosOP>& ordens);
  // The inputs of the kept processes, totalled by key; false when a total passes the field.
  bool TotalizaInsumos(std::vector<CPPDadosOP>& ordens, Totais& totais);
  // One total: what its line shows, then the line.
  int32_t AdicionaTotal(const _REG_ES_KEY_SALDOS_PRODUTOSPS& chave, CY total);
  void LimpaLinha();

  CPPDadosInfoProdServ produto_;
  CPPDadosUnMedida unidadeCompra_;
  CPPDadosLoteES lote_;
  CQVCurrencyEx quantidade_;
  CQVCurrencyEx quantidadeCompra_;
  bool bColunasLote_ = false;
};
