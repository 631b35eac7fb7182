// The COM object of QVPP_MetasProducao: the frame (server/CPPObjetoCOM.h) around one production-
// targets handler. Inicializa (the version check, then the handler's with the client flag) and
// FuncaoGenerica (not supported) are the frame's; every other method is forwarded unchanged but
// BuscaRegistrosFiltrado, which lists under the filter of the call and puts the client's filter
// back afterwards.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorMetasProducao.h"

class CQVPP_MetasProducao
    : public CPPObjetoCOM<IQVPP_MetasProducao, IID_IQVPP_MetasProducao, CPPServidorMetasProducao> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  HRESULT Grava(uint32_t ulChave, _REG_PP_META_PRODUCAOPS regMetaProducaops, uint32_t* pulChave) override {
    return ChamaComDatas(DatasDe(regMetaProducaops),
                         [&](auto& tratador) { return tratador.Grava(ulChave, regMetaProducaops, pulChave); });
  }
  HRESULT Remove(uint32_t ulChave) override {
    return Chama([&](auto& tratador) { return tratador.Remove(ulChave); });
  }
  HRESULT LePonteiros(uint32_t ulQtd, uint32_t* pulChaves, _REG_PP_META_PRODUCAOPS* pregMetasProducaops,
                      uint16_t usTipoLeitura) override {
    return Chama(
        [&](auto& tratador) { return tratador.LePonteiros(ulQtd, pulChaves, pregMetasProducaops, usTipoLeitura); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pListaChavesps) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pListaChavesps); });
  }
  HRESULT BuscaRegistros(_LISTA_REG_PP_META_PRODUCAOPS* pListaMetasProducaops, uint16_t usTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.BuscaRegistros(pListaMetasProducaops, usTipoLeitura); });
  }
  HRESULT BuscaRegistrosFiltrado(_REG_PP_FILTRO_META_PRODUCAOPS regFiltrops,
                                 _LISTA_REG_PP_META_PRODUCAOPS* pListaMetasProducaops,
                                 uint16_t usTipoLeitura) override {
    PPLimitaFaixas(regFiltrops);
    return SobOutroFiltro(
        [&](auto& tratador) { tratador.SetFiltro(regFiltrops); },
        [&](auto& tratador) { return tratador.BuscaRegistros(pListaMetasProducaops, usTipoLeitura); });
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_META_PRODUCAOPS regFiltrops) override {
    PPLimitaFaixas(regFiltrops);
    return Chama([&](auto& tratador) { return tratador.SetFiltro(regFiltrops); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  HRESULT CalcularMetasProducao(_REG_PP_FILTRO_CALCULO_META_PRODUCAOPS regFiltrops) override {
    // Not a search: the handler takes a month outside the open period, which lies in the window, as
    // the period's own bound, so a range wholly past the window recalculates the period as any
    // range outside it does.
    return Chama([&](auto& tratador) { return tratador.CalcularMetasProducao(regFiltrops); });
  }
  HRESULT ApontarMetaProducao(_REG_PP_META_PRODUCAOPS regMetaProducaops) override {
    return ChamaComDatas(DatasDe(regMetaProducaops),
                         [&](auto& tratador) { return tratador.ApontarMetaProducao(regMetaProducaops); });
  }
  HRESULT ReplicarMetasProducao(_REG_PP_REPLICAR_META_PRODUCAOPS regReplicarMetasProducaops) override {
    const auto datas = PPDatasChamada()
                           .MesOuNenhum(regReplicarMetasProducaops.regKeyOrigem.usMesAno)
                           .MesOuNenhum(regReplicarMetasProducaops.regKeyDestino.usMesAno);
    return ChamaComDatas(
        datas, [&](auto& tratador) { return tratador.ReplicarMetasProducao(regReplicarMetasProducaops); });
  }
  HRESULT BuscaDadoParaGrafico(_REG_PP_FILTRO_META_PRODUCAOPS regFiltrops,
                               _LISTA_REG_PP_META_PRODUCAOPS* pListaMetasProducaops) override {
    PPLimitaFaixas(regFiltrops);
    return Chama([&](auto& tratador) { return tratador.BuscaDadoParaGrafico(regFiltrops, pListaMetasProducaops); });
  }

 private:
  // A target's month: 0 is left to the handler's check of the open months.
  static PPDatasChamada DatasDe(const _REG_PP_META_PRODUCAOPS& meta) {
    return PPDatasChamada().MesOuNenhum(meta.regKey.usMesAno);
  }
};
