// The COM object of QVPP_TipoRecurso: the frame (CPPObjetoCOM.h) around one resource-type handler,
// every method forwarded unchanged. Inicializa (the version check) and FuncaoGenerica are the
// frame's. Existe needs no filter bracket: the handler applies cUtilizaFiltro itself.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorTipoRecurso.h"

// Ties three things together for the frame: the interface clients call, its IID and the handler
// class that does the work. Each method here wraps one handler call in a generic lambda, gives it
// to Chama and returns the HRESULT of Chama as it comes. The lambdas capture by reference, so they
// are valid only while the method that made them is still running.
class CQVPP_TipoRecurso
    : public CPPObjetoCOM<IQVPP_TipoRecurso, IID_IQVPP_TipoRecurso, CPPServidorTipoRecurso> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  // Record pointers are unsigned 32-bit in this interface, input and output alike, while the
  // order-type object uses int32_t for them; code moved between the two must change the type of
  // the output variable too.
  HRESULT Grava(uint32_t ulPonteiro, _REG_PP_TIPO_RECURSOPS regTipoRecursops, uint32_t* pulPonteiroOut) override {
    return Chama([&](auto& tratador) { return tratador.Grava(ulPonteiro, regTipoRecursops, pulPonteiroOut); });
  }
  HRESULT Remove(uint32_t ulPonteiro) override {
    return Chama([&](auto& tratador) { return tratador.Remove(ulPonteiro); });
  }
  HRESULT LePonteiros(uint32_t ulQtd, uint32_t* pulPonteiros, _REG_PP_TIPO_RECURSOPS* pregTipoRecursops,
                      uint16_t usTipoLeitura) override {
    return Chama(
        [&](auto& tratador) { return tratador.LePonteiros(ulQtd, pulPonteiros, pregTipoRecursops, usTipoLeitura); });
  }
  HRESULT BuscaRegistros(_REG_PP_LISTA_TIPO_RECURSOPS* pListaTipoRecursops, uint16_t usTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.BuscaRegistros(pListaTipoRecursops, usTipoLeitura); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pListaPonteirosps) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pListaPonteirosps); });
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_TIPO_RECURSOPS regFiltrops) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(regFiltrops); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  // Chama receives nothing but the lambda, so the filter switch reaches the handler only as this
  // last argument.
  HRESULT Existe(BSTR bsCodigo, uint32_t* pulPosicao, uint8_t cUtilizaFiltro) override {
    return Chama([&](auto& tratador) { return tratador.Existe(bsCodigo, pulPosicao, cUtilizaFiltro); });
  }
};
