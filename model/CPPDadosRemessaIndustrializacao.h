// A shipment of inputs to an outside processor (remessa para industrialização), tied to a
// production order and its report, with one CPPDadosRemessaInsumo per input sent. Pattern and
// ownership: PPDadosBase.h.
#pragma once

#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// One input sent with a shipment: the product, the batch and location references, the total
// quantity and the unit value. It is defined ahead of the shipment because the shipment's PP_LISTA
// names it as element type. It declares no PP_PARTES, having no child lists of its own.
class CPPDadosRemessaInsumo : public PPDados<CPPDadosRemessaInsumo, _REG_PP_REMESSA_INSUMOPS> {
 public:
  PP_CAMPO(PosicaoProduto, regPosicaoProduto)
  PP_CAMPO(LoteES, regLoteES)
  PP_CAMPO(QuantidadeTotal, vQuantidadeTotal)
  PP_CAMPO(ValorUnitario, v8ValorUnitario)
  PP_CAMPO(PonteiroLoteES, lPonteiroLoteES)
  PP_CAMPO(PonteiroVolumeES, lPonteiroVolumeES)
  PP_CAMPO(PonteiroForLote, lPonteiroForLote)
  PP_CAMPO(PonteiroForEPTETPE, lPonteiroForEPTETPE)
  PP_CAMPO(PonteiroCliEPTETPE, lPonteiroCliEPTETPE)
  PP_CAMPO(PonteiroLocal, lPonteiroLocal)
  PP_CAMPO(PonteiroUnidadeMedida, usPonteiroUnidadeMedida)
  PP_TEXTO(Descricao, szDescricao)
  PP_CAMPO(TipoEstoque, cTipoEstoque)
  PP_CAMPO(TipoProducao, cTipoProducao)
  PP_CAMPO(EhProdutoNaoCadastrado, cEhProdutoNaoCadastrado)
  PP_CAMPO(EhProdutoFinal, cEhProdutoFinal)
  PP_CAMPO(QuantidadeCasasDecimaisEstoque, cQuantidadeCasasDecimaisEstoque)
};

// The shipment with its order, report and invoice keys. PP_LISTA ties the record's count
// usQtdInsumos and array pregRemessaInsumo to the list Insumo, and PP_PARTES names that list as a
// part of the object. QtdInsumos is an accessor on the same count field in the record, so take the
// number of inputs from the list itself.
class CPPDadosRemessaIndustrializacao
    : public PPDados<CPPDadosRemessaIndustrializacao, _REG_PP_REMESSA_INDUSTRIALIZACAOPS> {
 public:
  PP_CAMPO(ChaveApontamentoOP, ulChaveApontamentoOP)
  PP_CAMPO(ChaveOP, ulChaveOP)
  PP_CAMPO(ChaveRemessa, ulChaveRemessa)
  PP_CAMPO(ChaveFaturaRemessa, ulChaveFaturaRemessa)
  PP_CAMPO(PonteiroClassificacao, lPonteiroClassificacao)
  PP_CAMPO(PonteiroFornecedor, lPonteiroFornecedor)
  PP_CAMPO(PonteiroHistorico, usPonteiroHistorico)
  PP_CAMPO(PonteiroCFOP, usPonteiroCFOP)
  PP_CAMPO(PonteiroFilial, usPonteiroFilial)
  PP_CAMPO(DataEmissaoRemessa, usDataEmissaoRemessa)
  PP_CAMPO(HoraEmissaoRemessa, usHoraEmissaoRemessa)
  PP_CAMPO(QtdInsumos, usQtdInsumos)
  PP_CAMPO(StatusFaturamento, cStatusFaturamento)
  PP_CAMPO(EnviarProdutoFinal, cEnviarProdutoFinal)
  PP_LISTA(Insumo, CPPDadosRemessaInsumo, usQtdInsumos, pregRemessaInsumo)
  PP_PARTES(Insumo)
};

// These declarations keep including units from instantiating the templates themselves; the
// definitions are in the .cpp. A pair added here needs its twin there, or the link fails.
extern template class PPDados<CPPDadosRemessaInsumo, _REG_PP_REMESSA_INSUMOPS>;
extern template class T_Lista<CPPDadosRemessaInsumo>;
extern template class PPDados<CPPDadosRemessaIndustrializacao, _REG_PP_REMESSA_INDUSTRIALIZACAOPS>;
extern template class T_Lista<CPPDadosRemessaIndustrializacao>;
