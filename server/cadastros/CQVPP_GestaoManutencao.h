// The COM object of QVPP_GestaoManutencao: the frame (server/CPPObjetoCOM.h) around one
// maintenance-order handler, every method forwarded unchanged; COM writers take lock 13.
// Inicializa (the version check) and FuncaoGenerica are the frame's.
#pragma once

#include "server/CPPObjetoCOM.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"

class CQVPP_GestaoManutencao
    : public CPPObjetoCOM<IQVPP_GestaoManutencao, IID_IQVPP_GestaoManutencao, CPPServidorGestaoManutencao> {
 public:
  HRESULT Finaliza() override { return Tratador().Finaliza(); }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override { return Tratador().BuscaPonteiros(pRegPS); }
  HRESULT BuscaPonteirosPeriodo(uint16_t usDataInicial, uint16_t usDataFinal,
                                _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Tratador().BuscaPonteirosPeriodo(usDataInicial, usDataFinal, pRegPS);
  }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS regDisponibilidade,
                                       _REG_VARMO_PONTEIROS_ULONGPS* pRegPS) override {
    return Tratador().BuscaPonteirosPeriodoRecurso(regDisponibilidade, pRegPS);
  }
  HRESULT LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_MANUTENCAOPS* pRegPS, uint16_t usTipoLeitura) override {
    return Tratador().LePonteiros(lQtd, plPntrs, pRegPS, usTipoLeitura);
  }
  HRESULT Grava(uint32_t lPntrIn, _REG_PP_MANUTENCAOPS RegPS, uint32_t* plPntrOut) override {
    return Tratador().Grava(lPntrIn, RegPS, plPntrOut);
  }
  HRESULT Remove(uint32_t lPntrIn) override { return Tratador().Remove(lPntrIn); }
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS RegPS) override { return Tratador().SetFiltro(RegPS); }
  HRESULT LimpaFiltro() override { return Tratador().LimpaFiltro(); }
  HRESULT Existe(BSTR bsChave, uint32_t* plPntr) override { return Tratador().Existe(bsChave, plPntr); }
};
