// The COM object of QVPP_Recursos: the frame (server/CPPObjetoCOM.h) around one resource handler,
// every method forwarded unchanged. Inicializa (the version check) and FuncaoGenerica are the
// frame's (for this class FuncaoGenerica answers 0 and writes nothing); Existe with cUtilizaFiltro
// other than 1 runs without the handler's 22-byte filter and leaves it as it was.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorRecursos.h"

// Hands each call of a COM client to the resource handler as a lambda given to the frame, whose
// result is the handler's own. Existe goes through ExisteComFiltro because its caller chooses
// whether the filter counts; the other methods go through Chama. No dates are declared and no
// ranges limited on the way, so records and filters reach the handler as they came.
class CQVPP_Recursos : public CPPObjetoCOM<IQVPP_Recursos, IID_IQVPP_Recursos, CPPServidorRecursos> {
 public:
  HRESULT Finaliza() override {
    return Chama([&](auto& tratador) { return tratador.Finaliza(); });
  }
  // The switch is used twice: ExisteComFiltro decides by it whether the filter applies, and the
  // handler receives it too. Just the value 1 keeps the filter, so 2 runs without it as 0 does.
  HRESULT Existe(BSTR bsCodigo, int32_t* plPntrOut, uint8_t cUtilizaFiltro) override {
    return ExisteComFiltro(cUtilizaFiltro,
                           [&](auto& tratador) { return tratador.Existe(bsCodigo, plPntrOut, cUtilizaFiltro); });
  }
  HRESULT VerificaMovimentoRecurso(int32_t lPonteiroRecursoIN, uint8_t* pcHouveMovimentoOUT) override {
    return Chama(
        [&](auto& tratador) { return tratador.VerificaMovimentoRecurso(lPonteiroRecursoIN, pcHouveMovimentoOUT); });
  }
  HRESULT Remove(int32_t lPntrIn) override {
    return Chama([&](auto& tratador) { return tratador.Remove(lPntrIn); });
  }
  // The lambda captures the by-value record and the other parameters by reference, so it must run
  // before this method returns.
  HRESULT Grava(int32_t lPntrIn, _REG_PP_RECURSOPS regInPS, int32_t* plPntrOut) override {
    return Chama([&](auto& tratador) { return tratador.Grava(lPntrIn, regInPS, plPntrOut); });
  }
  HRESULT Le(int32_t lPntr, _REG_PP_RECURSOPS* pRegRetornado, uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.Le(lPntr, pRegRetornado, cTipoLeitura); });
  }
  // lQtd is the one size passed on, for plPonteiros and pRegRetornoPS alike.
  HRESULT LePonteiros(int32_t lQtd, int32_t* plPonteiros, _REG_PP_RECURSOPS* pRegRetornoPS,
                      uint8_t cTipoLeitura) override {
    return Chama([&](auto& tratador) { return tratador.LePonteiros(lQtd, plPonteiros, pRegRetornoPS, cTipoLeitura); });
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS* pRegRetornado) override {
    return Chama([&](auto& tratador) { return tratador.BuscaPonteiros(pRegRetornado); });
  }
  HRESULT SetFiltro(_REG_PP_FILTRO_RECURSOPS regFiltrops) override {
    return Chama([&](auto& tratador) { return tratador.SetFiltro(regFiltrops); });
  }
  HRESULT LimpaFiltro() override {
    return Chama([&](auto& tratador) { return tratador.LimpaFiltro(); });
  }
  // No resource pointer is passed beside the record, unlike AtualizaContador, so the handler has
  // nothing but RegPS to work from.
  HRESULT AlteraManualContadorRecurso(_REG_PP_RECURSO_HISTORICO_CONTADORPS RegPS) override {
    return Chama([&](auto& tratador) { return tratador.AlteraManualContadorRecurso(RegPS); });
  }
  // The resource pointer is unsigned here and in AtualizaContador but int32_t in Le, Grava and
  // Remove; it is forwarded without conversion.
  HRESULT BuscaHistoricoAlteracaoManualContador(uint32_t ulPonteiroRecurso,
                                                _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS* pListaps) override {
    return Chama(
        [&](auto& tratador) { return tratador.BuscaHistoricoAlteracaoManualContador(ulPonteiroRecurso, pListaps); });
  }
  HRESULT AtualizaContador(uint32_t ulPonteiroRecurso,
                           _REG_PP_ATUALIZA_CONTADOR_RECURSOPS regAtualizacaops) override {
    return Chama([&](auto& tratador) { return tratador.AtualizaContador(ulPonteiroRecurso, regAtualizacaops); });
  }
};
