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
  const CQVCurrencyEx& GetSaldoTransportado() const { return saldoTransportado_; }
  const CQVCurrencyEx& GetSaldoDisponivel() const { return saldoDisponivel_; }
  const CQVCurrencyEx& GetHorasRestantes() const { return horasRestantes_; }
  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosOcupacaoFabricaOP& GetOcupacaoOP() const { return ocupacaoOP_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  void LimpaProcesso();
  void LimpaOP();
  int32_t RelataProcesso(CPPDadosOcupacaoFabricaProcesso& ocupacao, uint32_t leituras);
  int32_t LeOP(uint32_t leituras);

  CPPDadosProcesso processo_;
  CPPDadosOcupacaoFabricaProcesso ocupacaoProcesso_;
  CQVCurrencyEx saldoTransportado_;
  CQVCurrencyEx saldoDisponivel_;
  CQVCurrencyEx horasRestantes_;
  CPPDadosOP op_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CPPDadosOcupacaoFabricaOP ocupacaoOP_;
};
