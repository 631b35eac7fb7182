// The hours-record report ("RHR"): for one month, the hour balance of each process of a flow in a
// branch as the production forecast's factory occupation gives it, and below each process the
// orders that load it with their planned and executed hours. The second and later orders of a
// process are subordinate lines with the process columns empty when the layout prints them.
//
// The available balance subtracts the carried balance, so a negative carried balance raises it.
#pragma once

#include <cstdint>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOcupacaoFabrica.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosTipoOP.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioRegistroHoras : public CPPRelatorio {
 public:
  CPPRelatorioRegistroHoras();
  ~CPPRelatorioRegistroHoras() override;

  CString GetCodigoRelatorio() override { return "RHR"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosOcupacaoFabricaProcesso& GetOcupacaoProcesso() const { return ocupacaoProcesso_; }
  CY GetSaldoTransportado() const { return saldoTransportado_; }
  CY GetSaldoDisponivel() const { return saldoDisponivel_; }
  CY GetHorasRestantes() const { return horasRestantes_; }
  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosOcupacaoFabricaOP& GetOcupacaoOP() const { return ocupacaoOP_; }
  // The order's planned hours less those done.
  CY GetHorasFaltantesOP() const { return horasFaltantesOP_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  void LimpaProcesso();
  void LimpaOP();
  int32_t RelataProcesso(CPPDadosOcupacaoFabricaProcesso& ocupacao, uint32_t leituras);
  // The process's balances; false when one passes the field.
  bool CalculaSaldos(const CPPDadosOcupacaoFabricaProcesso& ocupacao);
  int32_t LeOP(uint32_t leituras);

  CPPDadosProcesso processo_;
  CPPDadosOcupacaoFabricaProcesso ocupacaoProcesso_;
  CY saldoTransportado_{};
  CY saldoDisponivel_{};
  CY horasRestantes_{};
  CPPDadosOP op_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CPPDadosOcupacaoFabricaOP ocupacaoOP_;
  CY horasFaltantesOP_{};
};
