// The COM object of QVPP_MestrePP: the frame (CPPObjetoCOM.h) around one master-settings handler,
// every method forwarded unchanged. Inicializa (the version check) and FuncaoGenerica are the
// frame's; the handler's Inicializa takes the session record alone.
//
// Grava with the viewing flag on takes the viewing day as the day number that the orders', the
// requirements', the shipments' and the maintenance orders' lists start from: a day of the window.
// 0 is refused as well: the settings' check reports the flag without a day, and the lists would
// read it two ways (the orders' from the window's first day, the maintenance orders' as none).
// With the flag off the field is read by nothing and stored as given.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/CPPServidorMestrePP.h"

class CQVPP_MestrePP : public CPPObjetoCOM<IQVPP_MestrePP, IID_IQVPP_MestrePP, CPPServidorMestrePP> {
 public:
  HRESULT Grava(_REG_VARMO_MESTRE RegPS) override {
    PPDatasChamada datas;
    if (RegPS.cUsaDataVisualizacao) datas.Dia(RegPS.usDataVisualizacao);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.Grava(RegPS); });
  }
  HRESULT GravaInfApontExternoFiliais(uint16_t usQtd,
                                      _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS* pregInfApontExternoFiliaisPS,
                                      int32_t* plPntrOut) override {
    return Chama([&](auto& tratador) {
      return tratador.GravaInfApontExternoFiliais(usQtd, pregInfApontExternoFiliaisPS, plPntrOut);
    });
  }
  HRESULT Le(_REG_VARMO_MESTRE* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.Le(pRegPS); });
  }
  HRESULT LeListaInfApontExternoFiliais(_REG_PP_LISTA_MESTRE_INF_APONT_EXTERNO_FILIALPS* pRegListaPS) override {
    return Chama([&](auto& tratador) { return tratador.LeListaInfApontExternoFiliais(pRegListaPS); });
  }
  HRESULT LeVersao(_REG_PP_VERSAOPS* pregVersao) override {
    return Chama([&](auto& tratador) { return tratador.LeVersao(pregVersao); });
  }
  HRESULT BuscaInfoServidor(_REG_VARMO_INFO_SERVIDORPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaInfoServidor(pRegPS); });
  }
  HRESULT ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve, uint16_t* iNivelGradeEmUso) override {
    return Chama(
        [&](auto& tratador) { return tratador.ProdutoTeveMovimentacao(lPonteiroProduto, bTeve, iNivelGradeEmUso); });
  }
  HRESULT LeInfApontExternoFiliais(uint16_t usPntrFilial, _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeInfApontExternoFiliais(usPntrFilial, pRegPS); });
  }
};
