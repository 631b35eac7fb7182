// The listing of in-house production reports ("API"): one line per report that the report filter
// selects, in the order handler's order, with the report's quantities, times, supplements, the
// stock location and lot of its first entry, its scrap and comments, and its order's data.
#pragma once

#include <cstdint>

#include "model/CPPDadosCategoria.h"
#include "model/CPPDadosLocalES.h"
#include "model/CPPDadosLoteES.h"
#include "model/CPPDadosMotivoRefugo.h"
#include "server/relatorios/CPPRelatorioApontamento.h"

class CPPRelatorioApontamentoInterno : public CPPRelatorioApontamento {
 public:
  static constexpr uint32_t kLeSuplemento1 = kLePrimeiraPropria << 0;
  static constexpr uint32_t kLeSuplemento2 = kLePrimeiraPropria << 1;
  static constexpr uint32_t kLeSuplemento3 = kLePrimeiraPropria << 2;
  static constexpr uint32_t kLeLocal = kLePrimeiraPropria << 3;
  static constexpr uint32_t kLeLote = kLePrimeiraPropria << 4;
  static constexpr uint32_t kLeMotivoRefugo = kLePrimeiraPropria << 5;

  CPPRelatorioApontamentoInterno();
  ~CPPRelatorioApontamentoInterno() override;

  CString GetCodigoRelatorio() override { return "API"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosCategoria& GetSuplemento(int i) const { return suplementos_[i]; }
  const CPPDadosLocalES& GetLocal() const { return local_; }
  const CPPDadosLoteES& GetLote() const { return lote_; }
  const CPPDadosMotivoRefugo& GetMotivoRefugo() const { return motivoRefugo_; }

 private:
  void LimpaLinha();
  int32_t CarregaLinha(const _REG_VARMO_OP_APONTAMENTO& registro, uint32_t leituras);

  CPPDadosCategoria suplementos_[3];
  CPPDadosLocalES local_;
  CPPDadosLoteES lote_;
  CPPDadosMotivoRefugo motivoRefugo_;
};
