/*
 * Reads an input against the product being made and works out its total quantity. DeveConverter
 * links the calls: GetInsumo sets it, and both forms of GetQuantidadeTotal read it, so a total
 * belongs to the input read last.
 */
#include "rules/calculo/CPPControleInsumo.h"

#include "model/CPPDadosMestre.h"
#include "rules/PPQuantidade.h"

namespace {
namespace ControleInsumo {

// The reading kind of an input: inputs are always products.
constexpr char kTipoProduto = 'P';

}  // namespace ControleInsumo
}  // namespace

int32_t CPPControleInsumo::SetPosicaoProduto(_REG_POSICAO_PRODUTOPS posicao, unsigned char tipo) {
  int32_t hr = 0;
  if (posicao.lPonteiroProduto != 0) {
    hr = LeProdutoServico(posicao, &Produto, static_cast<char>(tipo), 0);
    if (FAILED(hr)) return hr;
  } else {
    Produto.Limpar();
  }
  DeveConverter = false;
  return hr;
}

int32_t CPPControleInsumo::GetInsumo(_REG_POSICAO_PRODUTOPS posicao, CPPDadosInfoProdServ* insumo) {
  DeveConverter = false;
  if (insumo == nullptr) return E_POINTER;
  insumo->Limpar();
  // Without a product being made there is no unit to convert to, so no input is read.
  if (Produto.GetCodigo().IsEmpty()) return 0;

  const int32_t hr = LeProdutoServico(posicao, insumo, ControleInsumo::kTipoProduto, 0);
  if (FAILED(hr)) return hr;
  // An input that is not packaging leaves here, which spares the read of the master settings.
  if (insumo->GetDadosProduto().GetEmbalagem() == 0) return hr;

  CPPDadosMestre mestre;
  const int32_t hrMestre = LeBufferMestrePP(&mestre);
  if (SUCCEEDED(hrMestre) && mestre.GetTratarInsumoEmbalagem() != 0) {
    DeveConverter = true;
    // Only the caller's copy of the input takes the new unit and decimals.
    insumo->SetUnidadeMedida(Produto.GetUnidadeMedida());
    insumo->SetCasasDecimais(Produto.GetCasasDecimais());
  }
  return hrMestre;
}

int32_t CPPControleInsumo::GetQuantidadeTotal(CQVCurrencyEx a, CQVCurrencyEx b, CQVCurrencyEx& total) const {
  CY resultado{};
  // b is passed before a. With a = 10 and b = 4 the answer is 2.5 when converting and 40
  // otherwise.
  if (!PPQuantidadeInsumo(b.GetValorBruto(), a.GetValorBruto(), DeveConverter, 4, resultado.int64))
    return kPPErroValorExcedeCampo;
  total = resultado;
  return 0;
}

CQVCurrencyEx CPPControleInsumo::GetQuantidadeTotal(CQVCurrencyEx a, CQVCurrencyEx b) const {
  CQVCurrencyEx total(CYDeInt64(0));
  // A refusal leaves total at the 0 set above.
  static_cast<void>(GetQuantidadeTotal(a, b, total));  // past the field: 0, declared above
  return CQVCurrencyEx(false, kQVModoArredonda, total);
}
