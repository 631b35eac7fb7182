// The follow-up of sales orders and requirements ("APN"): what the open production orders do for
// the sales orders and requirements they serve. The items of the selected orders are grouped by a
// key made of the grouping columns the user chose (collection, document, customer, delivery date,
// municipality, branch, item type) with the product position, and each group prints its produced,
// invoiced and pending quantities and, when chosen, the product's stock balance. The report adds
// its lines itself, one per group, in the groups' map order, and has no subordinate lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/CQVCurrencyEx.h"
#include "model/CPPDadosColecao.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosMunicipio.h"
#include "model/CPPDadosPlanoDF.h"
#include "model/CPPDadosSaldoProdutoES.h"
#include "server/relatorios/CPPRelatorio.h"
#include "server/relatorios/PPMapaGruposRelatorio.h"

#pragma pack(push, 2)

// The key of a group, compared field by field. A grouping column not chosen leaves its field 0.
struct CPPChaveAcompanhamentoPedNec {
  uint32_t ulPonteiroColecao;
  uint32_t ulDocumento;  // the first non-zero of requirement or sales order, customer, municipality, delivery date
  uint32_t ulPonteiroProduto;
  uint16_t usItemGrade1;
  uint16_t usItemGrade2;
  uint16_t usItemGrade3;
  uint16_t usPonteiroFilial;
  uint8_t cTipoItem;
  uint8_t cTipoProdutoServico;
  uint8_t cFiller[2];
};
static_assert(sizeof(CPPChaveAcompanhamentoPedNec) == 24);
static_assert(offsetof(CPPChaveAcompanhamentoPedNec, usItemGrade1) == 12);
static_assert(offsetof(CPPChaveAcompanhamentoPedNec, usPonteiroFilial) == 18);
static_assert(offsetof(CPPChaveAcompanhamentoPedNec, cTipoItem) == 20);

// A group: the fields of its first item, as the grouping columns left them, and its totals.
struct CPPTotalAcompanhamentoPedNec {
  uint32_t ulPonteiroColecao;
  uint32_t lPonteiroPedidoNecessidade;
  int32_t lPonteiroCliente;
  _REG_POSICAO_PRODUTOPS regPosicaoProdutoServico;
  uint16_t usPonteiroMunicipio;
  uint16_t usPonteiroFilial;
  uint16_t usIdxItemPedido;
  uint16_t usDataEntrega;
  uint8_t cTipoItem;
  uint8_t cTipoProdutoServico;
  CY vQuantidadeProduzida;
  CY vQuantidadeFaturada;
  CY vQuantidadePendente;
};
static_assert(sizeof(CPPTotalAcompanhamentoPedNec) == 56);
static_assert(offsetof(CPPTotalAcompanhamentoPedNec, regPosicaoProdutoServico) == 12);
static_assert(offsetof(CPPTotalAcompanhamentoPedNec, usPonteiroMunicipio) == 22);
static_assert(offsetof(CPPTotalAcompanhamentoPedNec, cTipoItem) == 30);
static_assert(offsetof(CPPTotalAcompanhamentoPedNec, vQuantidadeProduzida) == 32);
static_assert(offsetof(CPPTotalAcompanhamentoPedNec, vQuantidadePendente) == 48);

#pragma pack(pop)

template <>
struct PPChaveGrupo<CPPChaveAcompanhamentoPedNec> {
  static uint32_t Cadeia(const CPPChaveAcompanhamentoPedNec& c) {
    return (c.ulPonteiroColecao << 26) | ((c.ulDocumento & 0x3F) << 20) | ((c.ulPonteiroProduto & 0x1FFF) << 7) |
           ((c.usPonteiroFilial & 0xFu) << 3) | (c.cTipoItem & 7u);
  }
  static size_t Indice(const CPPChaveAcompanhamentoPedNec& c);
  static bool Igual(const CPPChaveAcompanhamentoPedNec& a, const CPPChaveAcompanhamentoPedNec& b);
};

class CPPRelatorioAcompanhamentoPedNec : public CPPRelatorio {
 public:
  // The table of the groups: 17 chains. The lines print in the table's order, chain by chain, so
  // the count decides the order of the report's lines.
  static constexpr uint32_t kCadeiasGrupos = 17;

  CPPRelatorioAcompanhamentoPedNec();
  ~CPPRelatorioAcompanhamentoPedNec() override;

  CString GetCodigoRelatorio() override { return "APN"; }
  int32_t Monta() override;
  bool EhCampoExtra(uint16_t usCodigo) override { return NenhumCampoExtra(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override;
  int32_t EscreveCampoExtra(uint16_t, int32_t) override { return 0; }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  // The line the columns print (the table's text functions read it).
  const CPPTotalAcompanhamentoPedNec& GetTotal() const { return total_; }
  const CPPDadosColecao& GetColecao() const { return colecao_; }
  const CPPDadosPlanoDF& GetCliente() const { return cliente_; }
  const CPPDadosMunicipio& GetMunicipio() const { return municipio_; }
  const CPPDadosInfoProdServ& GetProduto() const { return produto_; }
  const CPPDadosFilial& GetFilial() const { return filial_; }
  const CPPDadosSaldoProdutoES& GetSaldo() const { return saldo_; }
  bool QuatroDigitos() const { return GetDataQuatroDigitos(); }

 private:
  using Grupos = PPMapaGruposRelatorio<CPPChaveAcompanhamentoPedNec, CPPTotalAcompanhamentoPedNec>;

  // The orders' items into the groups.
  int32_t AgrupaItens(uint32_t leituras, Grupos& grupos);
  // One order's items of the branch asked for (0: any) into the groups.
  int32_t AgrupaOrdem(uint32_t leituras, uint16_t usFilial, CPPDadosOP& op, Grupos& grupos);
  // One group: what its line shows, then the line.
  int32_t AdicionaGrupo(uint32_t leituras, const CPPTotalAcompanhamentoPedNec& total);
  void LimpaLinha();

  CPPTotalAcompanhamentoPedNec total_{};
  CPPDadosColecao colecao_;
  CPPDadosPlanoDF cliente_;
  CPPDadosMunicipio municipio_;
  CPPDadosInfoProdServ produto_;
  CPPDadosFilial filial_;
  CPPDadosSaldoProdutoES saldo_;
};
