/*
 * Fills an order's header objects from the master-data cache, and brings 8-decimal costs down to
 * the currency type's four decimals.
 */
#include "server/relatorios/PPColunasOP.h"

#include "rules/PPQuantidade.h"

// An object whose bit is unset stays untouched and keeps what it held; a failure skips the later
// reads.
int32_t PPLeDadosCabecalhoOP(CPPBufferDados& buffer, uint32_t leituras, const CPPDadosOP& op, CPPDadosFilial* filial,
                             CPPDadosInfoProdServ* produto, CPPDadosTipoOP* tipoOP, CPPDadosFluxo* fluxo) {
  int32_t hr = 0;
  if (leituras & kPPLeFilial) {
    hr = buffer.LeBufferFilial(op.GetPonteiroFilial(), filial);
    if (hr < 0) return hr;
  }
  if (leituras & kPPLeProduto) {
    hr = buffer.LeBufferProdutoServico(op.GetPosicaoProdutoServico(), produto,
                                       static_cast<char>(op.GetTipoProdutoServico()), 0);
    if (hr < 0) return hr;
  }
  if (leituras & kPPLeTipoOP) {
    hr = buffer.LeBufferTipoOP(op.GetPonteiroTipoOP(), tipoOP, 0);
    if (hr < 0) return hr;
  }
  if (leituras & kPPLeFluxo) hr = buffer.LeBufferFluxo(op.GetPonteiroFluxoProcesso(), fluxo);
  return hr;
}

bool PPCustoEmCentavos(CY v8Custo, CY& centavos) {
  CY arredondado{};
  // On failure centavos keeps its old value.
  if (!PPArredondaOitoCasas(v8Custo, 2, arredondado)) return false;
  // A cost of 1.23500000 is held as 123500000, rounds to 124000000 and becomes 12400, which CY
  // reads as 1.2400.
  centavos.int64 = arredondado.int64 / 10000;  // whole cents of 10^-8: the quotient is exact
  return true;
}
