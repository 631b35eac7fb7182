// The listing of resource reports ("APR"): one line per summary of a resource report (what a
// machine or person recorded on an operation: a counter, a quantity, an interval, a detail) that
// the filter selects, in the order handler's order, with the resource, its branch, type and
// section, the process, operation, collection and supplements, and on demand the production report
// and its order. The production report's quantities print with the decimals of its order's
// product, so choosing one of them reads the order and its product.
#pragma once

#include <cstdint>

#include "model/CPPDadosApontamentoRecurso.h"
#include "model/CPPDadosCategoria.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosMotivoRefugo.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosOPProcessoApontamento.h"
#include "model/CPPDadosOperacaoProducao.h"
#include "model/CPPDadosProcesso.h"
#include "model/CPPDadosRecurso.h"
#include "model/CPPDadosSecao.h"
#include "model/CPPDadosTipoOP.h"
#include "model/CPPDadosTipoRecurso.h"
#include "server/relatorios/CPPRelatorio.h"

class CPPRelatorioApontamentoRecurso : public CPPRelatorio {
 public:
  // The reads that the chosen columns need.
  static constexpr uint32_t kLeOP = 1u << 0;
  static constexpr uint32_t kLeProduto = 1u << 1;
  static constexpr uint32_t kLeTipoOP = 1u << 2;
  static constexpr uint32_t kLeFluxo = 1u << 3;
  static constexpr uint32_t kLeApontamento = 1u << 4;
  static constexpr uint32_t kLeMotivoRefugo = 1u << 5;
  static constexpr uint32_t kLeFilial = 1u << 6;
  static constexpr uint32_t kLeTipoRecurso = 1u << 7;
  static constexpr uint32_t kLeSecao = 1u << 8;
  static constexpr uint32_t kLeProcesso = 1u << 9;
  static constexpr uint32_t kLeOperacao = 1u << 10;
  static constexpr uint32_t kLeColecao = 1u << 11;
  static constexpr uint32_t kLeSuplemento1 = 1u << 12;
  static constexpr uint32_t kLeSuplemento2 = 1u << 13;
  static constexpr uint32_t kLeSuplemento3 = 1u << 14;

  // The unit of a counter, a quantity or an interval: its code and the decimals to print.
  struct Unidade {
    CString codigo;
    int casas = 0;
  };

  CPPRelatorioApontamentoRecurso();
  ~CPPRelatorioApontamentoRecurso() override;

  CString GetCodigoRelatorio() override { return "APR"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  const CPPDadosResumoApontamentoRecurso& GetResumo() const { return resumo_; }
  const CPPDadosOP& GetOP() const { return op_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosTipoOP& GetTipoOP() const { return tipoOP_; }
  const CPPDadosFluxo& GetFluxo() const { return fluxo_; }
  const CPPDadosOPProcessoApontamento& GetApontamento() const { return apontamento_; }
  const CPPDadosMotivoRefugo& GetMotivoRefugo() const { return motivoRefugo_; }
  const CPPDadosRecurso& GetRecurso() const { return recurso_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosTipoRecurso& GetTipoRecurso() const { return tipoRecurso_; }
  const CPPDadosSecao& GetSecao() const { return secao_; }
  const CPPDadosProcesso& GetProcesso() const { return processo_; }
  const CPPDadosOperacaoProducao& GetOperacao() const { return operacao_; }
  const CPPDadosColecao& GetColecao() const { return colecao_; }
  const CPPDadosCategoria& GetSuplemento(int i) const { return suplementos_[i]; }
  // The first counter, quantity, interval and detail that the summary records; empty ones when it
  // records none.
  const CPPDadosApontamentoRecursoOperacaoContador& GetContador() const { return contador_; }
  const CPPDadosApontamentoRecursoOperacaoQuantidade& GetQuantidade() const { return quantidade_; }
  const CPPDadosApontamentoRecursoOperacaoIntervalo& GetIntervalo() const { return intervalo_; }
  const CPPDadosApontamentoRecursoOperacaoDetalhe& GetDetalheResumo() const { return detalhe_; }
  bool TemContador() const { return resumo_.GetQuantApontamentoContador() > 0; }
  bool TemQuantidade() const { return resumo_.GetQuantApontamentoQuantidade() > 0; }
  bool TemIntervalo() const { return resumo_.GetQuantApontamentoIntervalo() > 0; }
  bool TemDetalhe() const { return resumo_.GetQuantApontamentoDetalhe() > 0; }
  const Unidade& GetUnidadeContador() const { return unidadeContador_; }
  const Unidade& GetUnidadeQuantidade() const { return unidadeQuantidade_; }
  const Unidade& GetUnidadeIntervalo() const { return unidadeIntervalo_; }
  // The first counter's difference, and the first interval's length when it is one of values.
  CY GetDiferencaContador() const { return diferencaContador_; }
  CY GetDuracaoIntervalo() const { return duracaoIntervalo_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  void LimpaLinha();
  int32_t CarregaLinha(const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& registro, uint32_t leituras);
  int32_t CarregaCadastros(uint32_t leituras);
  // A unit of a product ('P') or of a service.
  int32_t LeUnidade(uint32_t ulPonteiro, uint8_t cProdutoServico, Unidade& unidade);

  CPPDadosResumoApontamentoRecurso resumo_;
  CPPDadosOP op_;
  CPPDadosInfoProdServ produto_;
  CPPDadosTipoOP tipoOP_;
  CPPDadosFluxo fluxo_;
  CPPDadosOPProcessoApontamento apontamento_;
  CPPDadosMotivoRefugo motivoRefugo_;
  CPPDadosRecurso recurso_;
  CPPDadosFilial filial_;
  CPPDadosTipoRecurso tipoRecurso_;
  CPPDadosSecao secao_;
  CPPDadosProcesso processo_;
  CPPDadosOperacaoProducao operacao_;
  CPPDadosColecao colecao_;
  CPPDadosCategoria suplementos_[3];
  CPPDadosApontamentoRecursoOperacaoContador contador_;
  CPPDadosApontamentoRecursoOperacaoQuantidade quantidade_;
  CPPDadosApontamentoRecursoOperacaoIntervalo intervalo_;
  CPPDadosApontamentoRecursoOperacaoDetalhe detalhe_;
  Unidade unidadeContador_;
  Unidade unidadeQuantidade_;
  Unidade unidadeIntervalo_;
  CY diferencaContador_{};
  CY duracaoIntervalo_{};
};
