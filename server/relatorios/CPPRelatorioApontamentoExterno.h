// The listing of reports of outsourced processing ("APE"): one line per report that the report
// filter selects, in the order handler's order, with the outgoing invoice of its shipment and its
// account, and, when return columns are chosen, one line per return from the outside processor
// (the first on the report's line, the others as its subordinate lines when the layout prints
// them, else as full lines that repeat the report). The forced-closing balance (what was sent less
// what came back, as the forced closing left it) is 0 until a return that closes by force and
// stays on the later returns of the same report.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosMotivoRefugo.h"
#include "model/CPPDadosNotaFiscalFT.h"
#include "model/CPPDadosNotaFiscalRE.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosRetornoIndustrializacaoExterna.h"
#include "server/relatorios/CPPRelatorioApontamento.h"

class CPPRelatorioApontamentoExterno : public CPPRelatorioApontamento {
 public:
  static constexpr uint32_t kLeContaRetorno = kLePrimeiraPropria << 0;
  static constexpr uint32_t kLeMotivoRefugo = kLePrimeiraPropria << 1;

  CPPRelatorioApontamentoExterno();
  ~CPPRelatorioApontamentoExterno() override;

  CString GetCodigoRelatorio() override { return "APE"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return usCodigo >= 401 && usCodigo <= 8999; }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosNotaFiscalFT& GetNota() const { return nota_; }
  const CPPDadosPlanoDF& GetContaNota() const { return contaNota_; }
  bool TemRetorno() const { return bTemRetorno_; }
  const CPPDadosRetornoIndustrializacaoExterna& GetRetorno() const { return retorno_; }
  const CPPDadosNotaFiscalRE& GetRecebimento() const { return recebimento_; }
  const CPPDadosPlanoDF& GetContaRetorno() const { return contaRetorno_; }
  const CPPDadosMotivoRefugo& GetMotivoRefugo() const { return motivoRefugo_; }
  CY GetSaldoEncerramento() const { return saldoEncerramento_; }

 private:
  void LimpaNivelApontamento();
  void LimpaNivelRetorno();
  // The report level of the row: its order and master data, the invoice and its account.
  int32_t CarregaNivelApontamento(uint32_t leituras);
  // The report's lines: one, or one per return.
  int32_t AdicionaLinhas(uint32_t leituras);
  int32_t CarregaRetorno(const CPPDadosRetornoIndustrializacaoExterna& retorno, uint32_t leituras);

  CPPDadosNotaFiscalFT nota_;
  CPPDadosPlanoDF contaNota_;
  bool bTemRetorno_ = false;
  CPPDadosRetornoIndustrializacaoExterna retorno_;
  CPPDadosNotaFiscalRE recebimento_;
  CPPDadosPlanoDF contaRetorno_;
  CPPDadosMotivoRefugo motivoRefugo_;
  CY saldo_{};
  CY saldoEncerramento_{};
};
