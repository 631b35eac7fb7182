// The capacity report ("CPC"): for a list of products and services and a range of days, every
// routing sheet of those items with the capacity that the production forecast gives it over the
// range; one line per sheet, or per process of the sheet when process columns are chosen (the
// first process on the sheet's line, the others subordinate lines or full lines as the layout
// prints them).
//
// A type-'T' item stands for the products (services) that the base system groups under it. A
// sheet is reported once for every item it matches, whatever its active flag. The calculator's
// positive answer for a sheet without processes is no failure: the sheet gets its one line.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosProcesso.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPCalculoPrevisaoProducao;

class CPPRelatorioCapacidade : public CPPRelatorio {
 public:
  CPPRelatorioCapacidade();
  ~CPPRelatorioCapacidade() override;

  CString GetCodigoRelatorio() override { return "CPC"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraAcima200(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override;
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  uint16_t GetNroDias() const { return usNroDias_; }
  const CQVCurrencyEx& GetQuantidade() const { return quantidade_; }
  const CQVCurrencyEx& GetDiasUteis() const { return diasUteis_; }
  const CQVCurrencyEx& GetCapacidadeDia() const { return capacidadeDia_; }
  const CQVCurrencyEx& GetCapacidadeTotal() const { return capacidadeTotal_; }
  const CQVCurrencyEx& GetCapacidadeHora() const { return capacidadeHora_; }
  const CQVCurrencyEx& GetQuantidadeProcesso() const { return quantidadeProcesso_; }

 private:
  void LimpaProduto();
  void LimpaProcesso();
  int32_t ExpandeItens(CPPDadosDetRelatorioCapacidade& detalhe);
  // The members that a type-'T' product or service groups, appended as items of their own.
  int32_t ExpandeAgrupamento(const CPPDadosDetRelatorioCapacidadeProduto& item, bool bProduto);
  int32_t ColetaFichas();
  int32_t RelataFicha(CPPCalculoPrevisaoProducao& calculo, const CPPDadosFichaTecnica& ficha, uint32_t leituras);

  CPPDadosFilial filial_;
  CPPDadosFluxo fluxo_;
  CPPDadosInfoProdServ produto_;
  CPPDadosProcesso processo_;
  uint16_t usNroDias_ = 0;
  CQVCurrencyEx quantidade_;
  CQVCurrencyEx diasUteis_;
  CQVCurrencyEx capacidadeDia_;
  CQVCurrencyEx capacidadeTotal_;
  CQVCurrencyEx capacidadeHora_;
  CQVCurrencyEx quantidadeProcesso_;

  std::vector<CPPDadosDetRelatorioCapacidadeProduto> itens_;
  std::vector<CPPDadosFichaTecnica> fichas_;
};
