// What the two listings of production reports share ("API", in-house reports, and "APE", reports of
// outsourced processing): the report filter handed unchanged to the order handler, the search of
// the reports with the listing's read mask, the report's order and its master data, and the
// columns of the order's data (102-105, 201-227). Each listing declares its own columns, the reads
// they need and its read mask, and adds its lines from its build routine.
//
// An order is read once per run, however many of its reports the listing prints: the orders read
// are kept, by key, until the report object is destroyed.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOPProcessoApontamento.h"
#include "model/CPPDadosOperacaoProducao.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosTipoOP.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioApontamento : public CPPRelatorio {
 public:
  // The reads of the report level that the chosen columns need; a listing numbers its own reads
  // from kLePrimeiraPropria up.
  static constexpr uint32_t kLeColecao = 1u << 0;
  static constexpr uint32_t kLeProcesso = 1u << 1;
  static constexpr uint32_t kLeOperacao = 1u << 2;
  static constexpr uint32_t kLeProduto = 1u << 3;
  static constexpr uint32_t kLeTipoOP = 1u << 4;
  static constexpr uint32_t kLeFluxo = 1u << 5;
  static constexpr uint32_t kLeFilial = 1u << 6;
  static constexpr uint32_t kLePrimeiraPropria = 1u << 7;

  CPPRelatorioApontamento();
  ~CPPRelatorioApontamento() override;

  const CPPDadosOPProcessoApontamento& GetApontamento() const { return apontamento_; }
  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosColecao& GetColecao() const { return colecao_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosOperacaoProducao& GetOperacao() const { return operacao_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 protected:
  // The reports the filter selects, with the listing's read mask; the list's records are the
  // caller's to free (LiberaApontamentos). The report key, order, dates... pass unchanged.
  int32_t BuscaApontamentos(uint16_t usTipoLeitura, _REG_VARMO_LISTA_OP_APONTAMENTOS* lista);
  static void LiberaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* lista);
  // The column flags and, with an extra-information column, the builder's process.
  template <class Relatorio, size_t N>
  uint32_t PreparaColunas(const PPColunaRelatorio<Relatorio> (&colunas)[N]) {
    if (CampoEscolhidoEntre(9001, 9005)) Montagem().GetRelatorioInfoExtras().SetProcesso(17);
    return Necessidades(colunas) | NecessidadesOP();
  }
  // Empties the report level of the row.
  void LimpaApontamento();
  // Reads the order of the row's report (once per run) and the master data of the report level
  // that `leituras` asks for.
  int32_t CarregaApontamento(uint32_t leituras);
  // A column of the order's data, or an extra-information column of the order, or an empty text
  // of width 1: the end of both listings' writers.
  int32_t EscreveColunaOP(uint16_t usCodigo);
  // The kind of a column of the order's data; 1 (text) for any other.
  static uint8_t TipoColunaOP(uint16_t usCodigo);

  CPPDadosOPProcessoApontamento apontamento_;

 private:
  uint32_t NecessidadesOP();
  int32_t LeOP(uint32_t ulChaveOP);

  CPPDadosOP op_;
  CPPDadosColecao colecao_;
  CPPDadosProcesso processo_;
  CPPDadosOperacaoProducao operacao_;
  CPPDadosInfoProdServ produto_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CPPDadosFilial filial_;
  std::unordered_map<uint32_t, CPPDadosOP> ordensLidas_;
};
