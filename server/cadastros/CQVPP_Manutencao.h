// The COM object of QVPP_Manutencao: the frame (server/CPPObjetoCOM.h) around one maintenance-plan
// handler, every method forwarded. Inicializa (the version check) and FuncaoGenerica are the
// frame's. Existe needs no bracket: with cUtilizaFiltro other than 1 the handler itself drops only
// the active byte of its filter, keeping the plan and resource parts. A client's update of a plan
// takes lock 12.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorManutencao.h"

class CQVPP_Manutencao : public CPPObjetoCOM<IQVPP_Manutencao, IID_IQVPP_Manutencao, CPPServidorManutencao> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT GravaListaPlanoManutencao(int32_t lPonteiroRecurso, uint16_t usQuant,
                                    _REG_PP_PLANO_MANUTENCAOPS* pregManutencaoPS) override {
    const auto datas = PPDatasChamada().Cada(pregManutencaoPS, usQuant, DeclaraDatas);
    return ChamaComDatas(datas, [&](auto& tratador) {
      return tratador.GravaListaPlanoManutencao(lPonteiroRecurso, usQuant, pregManutencaoPS);
    });
  }
  HRESULT Grava(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS regManutencaoPS, int32_t* plPntrOut) override {
    PPDatasChamada datas;
    DeclaraDatas(datas, regManutencaoPS);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.Grava(lPntrIn, regManutencaoPS, plPntrOut); });
  }
  HRESULT Remove(int32_t lPntrIn, uint8_t cSohConsistencia) override {
    return Chama([&](auto& tratador) { return tratador.Remove(lPntrIn, cSohConsistencia); });
  }
  HRESULT Existe(BSTR bsCodigo, int32_t* plPntrOut, uint8_t cUtilizaFiltro) override {
    return Chama([&](auto& tratador) { return tratador.Existe(bsCodigo, plPntrOut, cUtilizaFiltro); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegPonteirosPS) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegPonteirosPS); });
  }
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_PP_PLANO_MANUTENCAOPS* pregMantencaoPS,
                      uint8_t cTipoLeitura) override {
    return Chama(
        [&](auto& tratador) { return tratador.LePonteiros(lQtd, plPonteiros, pregMantencaoPS, cTipoLeitura); });
  }
  HRESULT Le(int32_t lPntrIn, _REG_PP_PLANO_MANUTENCAOPS* pregMantencaoPS, uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.Le(lPntrIn, pregMantencaoPS, cTipoLeitura); });
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_PLANO_MANUTENCAOPS regFiltrops) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(regFiltrops); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS RegPS) override {
    const auto datas = PPDatasChamada().DiaOuNenhum(RegPS.usDataUltimaManutencao);
    return ChamaComDatas(datas, [&](auto& tratador) { return tratador.AtualizaPlanoManutencao(RegPS, 1); });
  }
  HRESULT BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS regFiltro,
                                    _REG_PP_LISTA_PLANO_MANUTENCAOPS* pRegListaPS, uint8_t cTipoLeitura) override {
    return Chama(
        [&](auto& tratador) { return tratador.BuscaListaPlanoManutencao(regFiltro, pRegListaPS, cTipoLeitura); });
  }

 private:
  // The dates that a save stores (the next maintenance is worked out, never read from the record).
  static void DeclaraDatas(PPDatasChamada& datas, const _REG_PP_PLANO_MANUTENCAOPS& plano) {
    datas.DiaOuNenhum(plano.usDataInicio).DiaOuNenhum(plano.usDataUltimaManutencao);
  }
};
