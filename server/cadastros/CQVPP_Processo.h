// The COM object of QVPP_Processo: the frame (server/CPPObjetoCOM.h) around one process handler,
// every method forwarded unchanged. Inicializa (the version check, then the handler's with the
// client flag) and FuncaoGenerica are the frame's; Existe with cUtilizaFiltro other than 1 runs
// with the handler's filter cleared and gives it back afterwards.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorProcesso.h"

class CQVPP_Processo : public CPPObjetoCOM<IQVPP_Processo, IID_IQVPP_Processo, CPPServidorProcesso> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT Grava(int32_t lPntrIn, _REG_VARMO_PROCESSOPS RegPS, int32_t* plPntrOut) override {
    return Chama([&](auto& tratador) { return tratador.Grava(lPntrIn, RegPS, plPntrOut); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegPS); });
  }
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_PROCESSOPS* pRegPS, uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.LePonteiros(lQtd, plPntrs, pRegPS, cTipoLeitura); });
  }
  HRESULT Existe(BSTR bsCodigo, int32_t* plPntr, uint8_t cUtilizaFiltro) override {
    return ExisteComFiltro(cUtilizaFiltro,
                           [&](auto& tratador) { return tratador.Existe(bsCodigo, plPntr, cUtilizaFiltro); });
  }
  HRESULT Remove(int32_t lPntrIn) override {
    return Chama([&](auto& tratador) { return tratador.Remove(lPntrIn); });
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT Le(int32_t lPntr, _REG_VARMO_PROCESSOPS* pRegPS, uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.Le(lPntr, pRegPS, cTipoLeitura); });
  }
};
