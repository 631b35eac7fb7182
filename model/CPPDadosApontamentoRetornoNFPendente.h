// A return from an outside processor whose invoice is still pending. Pattern: PPDadosBase.h.
#pragma once

#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// Holds one pending return as plain record fields, tied by keys to its report, order, outgoing
// invoice and shipment. It has no list or embedded object, and so no PP_PARTES.
class CPPDadosApontamentoRetornoNFPendente
    : public PPDados<CPPDadosApontamentoRetornoNFPendente,
                     _REG_PP_APONTAMENTO_RETORNO_NF_PENDENTEPS> {
 public:
  // The return and its recording each have a date and an hour: DataRetorno belongs with
  // HoraRetorno, DataGravacao with HoraGravacao.
  PP_CAMPO(QuantidadeRetornada, vQuantidadeRetornada)
  PP_CAMPO(ChaveRetornoNFPendente, ulChaveRetornoNFPendente)
  PP_CAMPO(ChaveApontamento, ulChaveApontamento)
  PP_CAMPO(ChaveNotaFiscalSaida, ulChaveNotaFiscalSaida)
  PP_CAMPO(ChaveOP, ulChaveOP)
  PP_CAMPO(ChaveRemessaIndustrializacao, ulChaveRemessaIndustrializacao)
  PP_CAMPO(PonteiroProcesso, lPonteiroProcesso)
  PP_CAMPO(PonteiroIndustrializador, lPonteiroIndustrializador)
  PP_CAMPO(PosicaoProdutoServico, regPosicaoProdutoServico)
  PP_CAMPO(DataRetorno, usDataRetorno)
  PP_CAMPO(HoraRetorno, usHoraRetorno)
  PP_CAMPO(DataGravacao, usDataGravacao)
  PP_CAMPO(HoraGravacao, usHoraGravacao)
  PP_CAMPO(TipoProdutoServico, cTipoProdutoServico)
};

// Must match the instantiations in the .cpp argument for argument.
extern template class PPDados<CPPDadosApontamentoRetornoNFPendente,
                              _REG_PP_APONTAMENTO_RETORNO_NF_PENDENTEPS>;
extern template class T_Lista<CPPDadosApontamentoRetornoNFPendente>;
