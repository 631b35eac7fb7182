#include "server/relatorios/PPColunasOP.h"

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

CQVCurrencyEx PPCustoEmCentavos(CY v8Custo) {
  CQVCurrencyEx8 custo(v8Custo);
  custo.SetPrecisao(2, true);
  CY quatroCasas;
  quatroCasas.int64 = custo.GetValorBruto() / 10000;
  return CQVCurrencyEx(quatroCasas);
}
