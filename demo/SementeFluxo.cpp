/*
 * Builds the records for a flow in four stages: the open period, the catalogue of one unit and two
 * products, a price for each product, then the opening stock. Each stage returns at the first
 * nonzero HRESULT, so what the earlier ones stored stays in place.
 */
#include "demo/SementeFluxo.h"

#include <cstdio>
#include <cstring>

#include "platform/family/base/ProdutoDF.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"

namespace {

_REG_PRODUTOPS Produto(uint32_t ponteiro, const char* codigo) {
  _REG_PRODUTOPS produto;
  std::memset(static_cast<void*>(&produto), 0, sizeof produto);
  produto.lPonteiroProduto = static_cast<int32_t>(ponteiro);
  std::snprintf(produto.szCodigo, sizeof produto.szCodigo, "%s", codigo);
  std::snprintf(produto.szNome, sizeof produto.szNome, "%s", codigo);
  produto.cTipo = 'P';
  // One-based: it names the single unit that SemeiaFluxo puts first in the catalogue.
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  produto.cQuantidadeCasasDecimaisEstoque = 3;
  return produto;
}

SaldoInicialES Saldo(const ParametrosFluxo& p, uint32_t produto, int64_t quantidade, int64_t valor) {
  // The zeroed key leaves the grid items at 0, matching Produto, which gives its products no grid.
  SaldoInicialES saldo{};
  saldo.regChave.regPosicaoProduto.lPonteiroProduto = produto;
  saldo.regChave.iPonteiroFilial = p.usFilial;
  saldo.regChave.iPonteiroLocalArmazenagem = p.usLocal;
  // Both numbers arrive already scaled: 12.5 units are 125000, and a cost of 12.34 is 1234000000.
  saldo.vQuantidade.int64 = quantidade;
  saldo.v8ValorUnitario.int64 = valor;
  return saldo;
}

}  // namespace

HRESULT SemeiaFluxo(const ParametrosFluxo& p, const SementeFluxo& semente) {
  if (HRESULT hr = ServidorFiliais::GravaPeriodo(p.empresa, {semente.usInicioPeriodo, semente.usFimPeriodo, {}}))
    return hr;
  CadastroProdutosDF cadastro;
  _REG_UNIDADES_MEDIDAPS unidade;
  std::memset(static_cast<void*>(&unidade), 0, sizeof unidade);
  std::snprintf(unidade.szCodigo, sizeof unidade.szCodigo, "UN");
  cadastro.unidades = {unidade};
  cadastro.produtos = {Produto(p.ulProduto, "CAMISA"), Produto(p.ulInsumo, "TECIDO")};
  if (HRESULT hr = GravaCadastroProdutosDF(p.empresa, cadastro)) return hr;
  for (uint32_t produto : {p.ulInsumo, p.ulProduto}) {
    // The catalogue above carries no prices, so each product gets its entry under table 1 here,
    // with an empty value.
    if (HRESULT hr = GravaPrecoDF(p.empresa, 'P', produto, 1, {})) return hr;
  }
  return GravaSaldosIniciaisES(p.empresa, {Saldo(p, p.ulInsumo, semente.vSaldoInsumo, semente.v8ValorInsumo),
                                           Saldo(p, p.ulProduto, semente.vSaldoProduto, semente.v8ValorProduto)});
}
