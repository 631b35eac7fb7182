// The columns of a production order that the order reports print alike, each written once
// (PPColunaOP) whatever code a report gives it; the header columns 101 to 117 of the cost and
// planned-versus-produced reports (kColunasCabecalhoOP) and the reads of the master-data cache
// that they need. A report with the accessors GetOP, GetFilial, GetProduto, GetTipoOP, GetFluxo
// and QuatroDigitos writes them from its table, reads what they need with PPLeDadosCabecalhoOP,
// and numbers its own reads from kPPLeituraPropria up.
#pragma once

#include <cstdint>
#include <tuple>

#include "access/CPPBufferDados.h"
#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosInfoProdServ.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosTipoOP.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/CPPRelatorio.h"

constexpr uint32_t kPPLeFilial = 1;
constexpr uint32_t kPPLeProduto = 2;
constexpr uint32_t kPPLeTipoOP = 4;
constexpr uint32_t kPPLeFluxo = 8;
constexpr uint32_t kPPLeituraPropria = 16;

// The columns of an order that the order reports print alike, each made for the code under which
// a report prints it and the reads that the report numbers for it; a report's table lists them
// beside its own. "SeHouver": empty on a row without an order.
template <class Relatorio>
struct PPColunaOP {
  using Coluna = PPColunaRelatorio<Relatorio>;

  static constexpr Coluna Chave(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoChave, leituras,
            [](const Relatorio& r) { return QVChaveParaTexto(r.GetOP().GetChaveOP()); }};
  }
  static constexpr Coluna ChaveSeHouver(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoChave, leituras, [](const Relatorio& r) {
              return r.GetOP().GetChaveOP() ? QVChaveParaTexto(r.GetOP().GetChaveOP()) : CString();
            }};
  }
  static constexpr Coluna Numero(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 8, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return PPInteiroParaTexto(r.GetOP().GetNumeroOP()); }};
  }
  static constexpr Coluna NumeroSeHouver(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 8, kTipoCampoTexto, leituras, [](const Relatorio& r) {
              return r.GetOP().GetChaveOP() ? PPInteiroParaTexto(r.GetOP().GetNumeroOP()) : CString();
            }};
  }
  static constexpr Coluna CodigoFilial(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 6, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return PPInteiroParaTexto(r.GetFilial().GetCodigo()); }};
  }
  static constexpr Coluna CodigoProduto(uint16_t usCodigo, uint32_t leituras) {
    return DoProduto<&CPPDadosInfoProdServ::GetCodigo>(usCodigo, 22, leituras);
  }
  static constexpr Coluna ClassificacaoProduto(uint16_t usCodigo, uint32_t leituras) {
    return DoProduto<&CPPDadosInfoProdServ::GetClassificacao>(usCodigo, 30, leituras);
  }
  static constexpr Coluna NomeProduto(uint16_t usCodigo, uint32_t leituras) {
    return DoProduto<&CPPDadosInfoProdServ::GetNomeProdServ>(usCodigo, 122, leituras);
  }
  // Grid item 1, 2 or 3 of the order's product: its code and its name.
  template <int Item>
  static constexpr Coluna CodigoItemGrade(uint16_t usCodigo, uint32_t leituras) {
    constexpr auto kCodigos = std::make_tuple(&CPPDadosInfoProdServ::GetCodigoItemGrade1,
                                              &CPPDadosInfoProdServ::GetCodigoItemGrade2,
                                              &CPPDadosInfoProdServ::GetCodigoItemGrade3);
    return DoProduto<std::get<Item - 1>(kCodigos)>(usCodigo, 6, leituras);
  }
  template <int Item>
  static constexpr Coluna NomeItemGrade(uint16_t usCodigo, uint32_t leituras) {
    constexpr auto kNomes = std::make_tuple(&CPPDadosInfoProdServ::GetNomeItemGrade1,
                                            &CPPDadosInfoProdServ::GetNomeItemGrade2,
                                            &CPPDadosInfoProdServ::GetNomeItemGrade3);
    return DoProduto<std::get<Item - 1>(kNomes)>(usCodigo, 52, leituras);
  }
  static constexpr Coluna CodigoTipoOP(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoTexto, leituras, [](const Relatorio& r) { return CString(r.GetTipoOP().GetCodigo()); }};
  }
  static constexpr Coluna DescricaoTipoOP(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 52, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return CString(r.GetTipoOP().GetDescricao()); }};
  }
  static constexpr Coluna CodigoFluxo(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoTexto, leituras, [](const Relatorio& r) { return CString(r.GetFluxo().GetCodigo()); }};
  }
  static constexpr Coluna DescricaoFluxo(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 52, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return CString(r.GetFluxo().GetDescricao()); }};
  }
  // A date of the order (`Data` its getter), "00/00/00" for none, or empty for none.
  template <auto Data>
  static constexpr Coluna DataOP(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoData, leituras,
            [](const Relatorio& r) { return PPDataRelatorio(r, (r.GetOP().*Data)()); }};
  }
  template <auto Data>
  static constexpr Coluna DataOPOuVazio(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 12, kTipoCampoData, leituras,
            [](const Relatorio& r) { return PPDataOuVazio(r, (r.GetOP().*Data)()); }};
  }
  // The time beside a date of the order; empty beside none.
  template <auto Data, auto Hora>
  static constexpr Coluna HoraOP(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 6, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return CPPRelatorio::TextoHora((r.GetOP().*Data)(), (r.GetOP().*Hora)()); }};
  }
  static constexpr Coluna Situacao(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 30, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return PPTextoSituacaoOP(static_cast<uint8_t>(r.GetOP().GetSituacao())); }};
  }
  static constexpr Coluna SituacaoSeHouver(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 30, kTipoCampoTexto, leituras, [](const Relatorio& r) {
              return r.GetOP().GetChaveOP() ? PPTextoSituacaoOP(static_cast<uint8_t>(r.GetOP().GetSituacao()))
                                            : CString();
            }};
  }
  static constexpr Coluna Reprocesso(uint16_t usCodigo, uint32_t leituras) {
    return {usCodigo, 30, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return PPTextoOPReprocesso(r.GetOP().GetOPReprocesso()); }};
  }

 private:
  template <auto Texto>
  static constexpr Coluna DoProduto(uint16_t usCodigo, uint16_t usLargura, uint32_t leituras) {
    return {usCodigo, usLargura, kTipoCampoTexto, leituras,
            [](const Relatorio& r) { return CString((r.GetProduto().*Texto)()); }};
  }
};

// Columns 101 to 117 of the order's header as the cost and planned-versus-produced reports print
// them, for a report with the accessors GetOP, GetFilial, GetProduto, GetTipoOP, GetFluxo and
// QuatroDigitos, which reads what they need with PPLeDadosCabecalhoOP.
template <class Relatorio>
inline const PPColunaRelatorio<Relatorio> kColunasCabecalhoOP[] = {
    PPColunaOP<Relatorio>::Chave(101, 0),
    PPColunaOP<Relatorio>::CodigoFilial(102, kPPLeFilial),
    PPColunaOP<Relatorio>::Numero(103, 0),
    PPColunaOP<Relatorio>::CodigoProduto(104, kPPLeProduto),
    PPColunaOP<Relatorio>::NomeProduto(105, kPPLeProduto),
    PPColunaOP<Relatorio>::template NomeItemGrade<1>(106, kPPLeProduto),
    PPColunaOP<Relatorio>::template NomeItemGrade<2>(107, kPPLeProduto),
    PPColunaOP<Relatorio>::template NomeItemGrade<3>(108, kPPLeProduto),
    PPColunaOP<Relatorio>::CodigoTipoOP(109, kPPLeTipoOP),
    PPColunaOP<Relatorio>::DescricaoTipoOP(110, kPPLeTipoOP),
    PPColunaOP<Relatorio>::CodigoFluxo(111, kPPLeFluxo),
    PPColunaOP<Relatorio>::DescricaoFluxo(112, kPPLeFluxo),
    PPColunaOP<Relatorio>::template DataOP<&CPPDadosOP::GetDataEmissao>(113, 0),
    PPColunaOP<Relatorio>::template DataOP<&CPPDadosOP::GetDataConclusao>(114, 0),
    PPColunaOP<Relatorio>::template DataOP<&CPPDadosOP::GetDataPrevisaoInicio>(115, 0),
    PPColunaOP<Relatorio>::template DataOP<&CPPDadosOP::GetDataPrevisaoConclusao>(116, 0),
    PPColunaOP<Relatorio>::Situacao(117, 0),
};

// Columns 201 to 206 of the product or service that the report's accessor `Produto` gives: code,
// name, the three grid items' names and the unit.
template <class Relatorio, const CPPDadosInfoProdServ& (Relatorio::*Produto)() const>
inline const PPColunaRelatorio<Relatorio> kColunasProdutoDetalhe[] = {
    {201, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetCodigo(); }},
    {202, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetNomeProdServ(); }},
    {203, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetNomeItemGrade1(); }},
    {204, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetNomeItemGrade2(); }},
    {205, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetNomeItemGrade3(); }},
    {206, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return (r.*Produto)().GetUnidadeMedida(); }},
};

// The branch, product or service, order type and flow of the order, as `leituras` asks; the
// first negative result.
int32_t PPLeDadosCabecalhoOP(CPPBufferDados& buffer, uint32_t leituras, const CPPDadosOP& op, CPPDadosFilial* filial,
                             CPPDadosInfoProdServ* produto, CPPDadosTipoOP* tipoOP, CPPDadosFluxo* fluxo);

// An 8-decimal cost of the cost calculation as the cost reports print and add it: four decimals,
// rounded to cents half away from zero, exact. False when the rounding passes the field.
bool PPCustoEmCentavos(CY v8Custo, CY& centavos);
