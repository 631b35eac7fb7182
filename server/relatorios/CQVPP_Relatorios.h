// The COM object of QVPP_Relatorios: the frame (server/CPPObjetoCOM.h) around one reports handler,
// each report method forwarded with the three texts as they came and a copy of the record, whose
// dates are held to the window first (DatasDe). Inicializa (the version check, then the session record alone) and FuncaoGenerica
// (0x80040001, output untouched) are the frame's.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/relatorios/CPPServidorRelatorios.h"

class CQVPP_Relatorios
    : public CPPObjetoCOM<IQVPP_Relatorios, IID_IQVPP_Relatorios, CPPServidorRelatorios> {
 public:
#define PP_ENCAMINHA_RELATORIO(metodo, Registro, Dados, Relatorio)                                              \
  HRESULT metodo(BSTR bsNomeArquivo, BSTR bsNomeEmpresa, BSTR bsRelatorioSelecionado, Registro regDetalhamento) \
      override {                                                                                                \
    return ChamaComDatas(DatasDe(regDetalhamento), [&](auto& tratador) {                                       \
      return tratador.metodo(bsNomeArquivo, bsNomeEmpresa, bsRelatorioSelecionado, regDetalhamento);            \
    });                                                                                                         \
  }
  PP_RELATORIOS(PP_ENCAMINHA_RELATORIO)
#undef PP_ENCAMINHA_RELATORIO

 private:
  // A report's ranges clamped to the window; the month of reference of a report that is made
  // for one month is of the window (no month is no report).
  template <class Registro>
  static PPDatasChamada DatasDe(Registro& regDetalhamento) {
    if constexpr (requires { PPLimitaFaixas(regDetalhamento); }) PPLimitaFaixas(regDetalhamento);
    PPDatasChamada datas;
    if constexpr (requires { regDetalhamento.usMesAnoReferencia; }) datas.Mes(regDetalhamento.usMesAnoReferencia);
    return datas;
  }
};
