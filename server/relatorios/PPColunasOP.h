// The columns of a production order's header that the order reports print alike (101 to 117) and
// the reads of the master-data cache that they need. A report with the accessors GetOP, GetFilial,
// GetProduto, GetTipoOP, GetFluxo and QuatroDigitos writes them from kColunasCabecalhoOP, reads
// what they need with PPLeDadosCabecalhoOP, and numbers its own reads from kPPLeituraPropria up.
#pragma once

#include <cstdint>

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

template <class Relatorio>
inline const PPColunaRelatorio<Relatorio> kColunasCabecalhoOP[] = {
    {101, 12, kTipoCampoChave, 0, [](const Relatorio& r) { return QVChaveParaTexto(r.GetOP().GetChaveOP()); }},
    {102, 6, kTipoCampoTexto, kPPLeFilial,
     [](const Relatorio& r) { return PPNumeroParaTexto(static_cast<uint16_t>(r.GetFilial().GetCodigo())); }},
    {103, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPInteiroParaTexto(r.GetOP().GetNumeroOP()); }},
    {104, 22, kTipoCampoTexto, kPPLeProduto, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {105, 122, kTipoCampoTexto, kPPLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {106, 52, kTipoCampoTexto, kPPLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {107, 52, kTipoCampoTexto, kPPLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {108, 52, kTipoCampoTexto, kPPLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {109, 12, kTipoCampoTexto, kPPLeTipoOP, [](const Relatorio& r) { return r.GetTipoOP().GetCodigo(); }},
    {110, 52, kTipoCampoTexto, kPPLeTipoOP, [](const Relatorio& r) { return r.GetTipoOP().GetDescricao(); }},
    {111, 12, kTipoCampoTexto, kPPLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetCodigo(); }},
    {112, 52, kTipoCampoTexto, kPPLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetDescricao(); }},
    {113, 12, kTipoCampoData, 0, [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataEmissao()); }},
    {114, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataConclusao()); }},
    {115, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataPrevisaoInicio()); }},
    {116, 12, kTipoCampoData, 0,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetOP().GetDataPrevisaoConclusao()); }},
    {117, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoSituacaoOP(static_cast<uint8_t>(r.GetOP().GetSituacao())); }},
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
// rounded to cents half away from zero.
CQVCurrencyEx PPCustoEmCentavos(CY v8Custo);
