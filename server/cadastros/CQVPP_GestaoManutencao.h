// The COM object of QVPP_GestaoManutencao: the frame (server/CPPObjetoCOM.h) around one
// maintenance-order handler, every method forwarded unchanged; COM writers take lock 13.
// Inicializa (the version check) and FuncaoGenerica are the frame's.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"

// Hands each call of a COM client to the maintenance-order handler as a lambda given to the frame,
// and the lambda's result is the handler's own. What differs between the methods is the treatment
// of dates before that step. The period searches and SetFiltro limit their ranges first and then
// go through Chama, while Grava declares the dates of its record and goes through ChamaComDatas.
class CQVPP_GestaoManutencao
    : public CPPObjetoCOM<IQVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao, CPPServidorGestaoManutencao> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegPS); });
  }
  HRESULT BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    // Runs before Chama on this method's own copies of the two days; the lambda captures them by
    // reference, so the handler searches the limited period.
    PPLimitaPeriodo(usDataInicial, usDataFinal);
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosPeriodo(usDataInicial, usDataFinal, pRegPS); });
  }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisponibilidade,
                                       _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    // The record came by value, so limiting its ranges in place leaves the caller's data alone.
    PPLimitaFaixas(regDisponibilidade);
    return Chama([&](auto& tratador) { return tratador.BuscaPonteirosPeriodoRecurso(regDisponibilidade, pRegPS); });
  }
  HRESULT LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_MANUTENCAOPS* pRegPS, uint16_t usTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.LePonteiros(lQtd, plPntrs, pRegPS, usTipoLeitura); });
  }
  HRESULT Grava(uint32_t lPntrIn, _REG_PP_MANUTENCAOPS RegPS, uint32_t* plPntrOut) override {
    // The emission is today's: the record's is not read.
    const auto datas = PPDatasChamada().DiaOuNenhum(RegPS.usDataInicio).DiaOuNenhum(RegPS.usDataFim);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.Grava(lPntrIn, RegPS, plPntrOut); });
  }
  HRESULT Remove(uint32_t lPntrIn) override {
    return Chama([&](auto& tratador) { return tratador.Remove(lPntrIn); });
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS RegPS) override {
    // BuscaPonteiros receives no range of its own, so the ranges of a filter have to be limited
    // here, before the handler gets them.
    PPLimitaFaixas(RegPS);
    return Chama([&](auto& tratador) { return tratador.SetFiltro(RegPS); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  // This signature has no cUtilizaFiltro, so the call needs no ExisteComFiltro and the handler's
  // filter is not touched here.
  HRESULT Existe(BSTR bsChave, uint32_t* plPntr) override {
    return Chama([&](auto& tratador) { return tratador.Existe(bsChave, plPntr); });
  }
};
