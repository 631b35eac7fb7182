// The COM object of QVPP_FluxoProcesso: the frame (server/CPPObjetoCOM.h) around one flow handler,
// every method forwarded unchanged. Inicializa (the version check, then the handler's with the
// client flag) and FuncaoGenerica are the frame's; ExisteFluxo with cUtilizaFiltro other than 1
// runs with the handler's filter cleared and gives it back afterwards.
//
// BuscaPntrsProcessosValidos has no search behind it: it answers 0x80040001 with an empty list, so
// that no caller takes an empty list for a search that ran.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"

class CQVPP_FluxoProcesso
    : public CPPObjetoCOM<IQVPP_FluxoProcesso, IID_IQVPP_FluxoProcesso, CPPServidorFluxoProcesso> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT GravaFluxo(int32_t lPntrIn, _REG_VARMO_FLUXOPS RegPS, int32_t* plPntrOut) override {
    return Chama([&](auto& tratador) { return tratador.GravaFluxo(lPntrIn, RegPS, plPntrOut); });
  }
  HRESULT BuscaPntrsFluxo(_REG_VARMO_PONTEIROSPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPntrsFluxo(pRegPS); });
  }
  HRESULT LePntrsFluxo(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FLUXOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LePntrsFluxo(lQtd, plPntrs, pRegPS); });
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT ExisteFluxo(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) override {
    return ExisteComFiltro(cUtilizaFiltro,
                           [&](auto& tratador) { return tratador.ExisteFluxo(bsCodigo, plPntr, cUtilizaFiltro); });
  }
  HRESULT RemoveFluxo(int32_t lPntrIn) override {
    return Chama([&](auto& tratador) { return tratador.RemoveFluxo(lPntrIn); });
  }
  HRESULT BuscaPntrsProcessosValidos(_REG_VARMO_PONTEIROSPS* pRegPS) override {
    if (!pRegPS) return E_POINTER;
    *pRegPS = _REG_VARMO_PONTEIROSPS{};
    return kPPFuncaoGenericaAusente;
  }
  HRESULT Le(int32_t lPntr, _REG_VARMO_FLUXOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.Le(lPntr, pRegPS); });
  }
};
