// The COM object of QVPP_Calendario: the frame (server/CPPObjetoCOM.h) around one calendar handler,
// every method forwarded unchanged. Inicializa (the version check) and FuncaoGenerica are the
// frame's.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorCalendario.h"

class CQVPP_Calendario : public CPPObjetoCOM<IQVPP_Calendario, IID_IQVPP_Calendario, CPPServidorCalendario> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosCalendario(pRegPS); });
  }
  HRESULT LePonteirosCalendario(int32_t lQtd, uint32_t* plPntrs, _REG_PP_CALENDARIOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LePonteirosCalendario(lQtd, plPntrs, pRegPS); });
  }
  HRESULT Le(uint32_t lPntr, _REG_PP_CALENDARIOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.Le(lPntr, pRegPS); });
  }
  HRESULT BuscaQtdDiasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno, uint16_t* pusQuantidade,
                                 uint32_t* plPntrData) override {
    return Chama([&](auto& tratador) {
      return tratador.BuscaQtdDiasCalendario(lPntrCalendario, usMesAno, pusQuantidade, plPntrData);
    });
  }
  HRESULT LeDatasCalendario(uint32_t lPntrIn, uint16_t usQtd, _REG_PP_DATA_CALENDARIOPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.LeDatasCalendario(lPntrIn, usQtd, pRegPS); });
  }
  HRESULT GravaCalendario(uint32_t lPntrIn, _REG_PP_CALENDARIOPS RegPS, uint32_t* plPntrOut) override {
    return Chama([&](auto& tratador) { return tratador.GravaCalendario(lPntrIn, RegPS, plPntrOut); });
  }
  HRESULT GravaDatasCalendario(uint32_t lPntrCalendario, uint16_t usMesAno, uint16_t usQtd,
                               _REG_PP_DATA_CALENDARIOPS* pRegPS) override {
    // The month is the handler's to check (the calendars' months lie within the window).
    const auto datas = PPDatasChamada().Cada(
        pRegPS, usQtd, [](PPDatasChamada& d, const _REG_PP_DATA_CALENDARIOPS& dia) { d.Dia(dia.usData); });
    return ChamaComDatas(
        datas, [&](auto& tratador) { return tratador.GravaDatasCalendario(lPntrCalendario, usMesAno, usQtd, pRegPS); });
  }
  HRESULT GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO regAlteracaoMultiplaPS) override {
    // A change of days writes them and names its range in the history: refused, not clamped.
    const auto datas = PPDatasChamada()
                           .DiaOuNenhum(regAlteracaoMultiplaPS.usDataInicio)
                           .DiaOuNenhum(regAlteracaoMultiplaPS.usDataFim);
    return ChamaComDatas(datas,
                         [&](auto& tratador) { return tratador.GravaAlteracaoMultipla(regAlteracaoMultiplaPS); });
  }
};
