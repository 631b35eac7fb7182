// The COM object of QVPP_FichaTecnica: the frame (server/CPPObjetoCOM.h) around one technical-sheet
// handler, every method forwarded. Inicializa (the version check) and FuncaoGenerica are the
// frame's. A client never hands an open file set: the reads open their own. Existe has no filter
// switch and finds only sheets of the key's own collection (a client asking for a sheet without
// collection asks with collection 0). The forecast builds its calculator for the call.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"

class CQVPP_FichaTecnica
    : public CPPObjetoCOM<IQVPP_FichaTecnica, IID_IQVPP_FichaTecnica, CPPServidorFichaTecnica> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT SetFiltro(_REG_VARMO_FILTROPS RegPS) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT Grava(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS, int32_t* plPntrOut) override {
    const auto datas = PPDatasChamada().DiaOuNenhum(RegPS.usDataGravacao);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.Grava(lPntrIn, RegPS, plPntrOut); });
  }
  HRESULT GravaImagens(int32_t lPntrIn, _REG_VARMO_FICHA_TECNICAPS RegPS) override {
    return Chama([&](auto& tratador) { return tratador.GravaImagens(lPntrIn, RegPS); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegPS); });
  }
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPntrs, _REG_VARMO_FICHA_TECNICAPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LePonteiros(lQtd, plPntrs, pRegPS); });
  }
  HRESULT Existe(_REG_VARMO_KEY_FICHA_TECNICAPS RegPS, int32_t* plPntr) override {
    return Chama([&](auto& tratador) { return tratador.Existe(RegPS, plPntr, nullptr, 0); });
  }
  HRESULT Remove(int32_t lPntrIn) override {
    return Chama([&](auto& tratador) { return tratador.Remove(lPntrIn); });
  }
  HRESULT BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS, _REG_VARMO_FICHA_TECNICAPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaFichaProduto(regKeyPS, pRegPS); });
  }
  HRESULT SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS, _REG_VARMO_FICHA_TECNICAPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.SugerirFichaTecnica(regKeyPS, pRegPS); });
  }
  HRESULT CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS regIn, _REG_PP_PREV_PRODUCAO_OUTPS* pregOut) override {
    const auto datas = PPDatasChamada().DiaOuNenhum(regIn.usDataInicio);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.CalculaPrevisaoDeProducao(regIn, pregOut); });
  }
};
