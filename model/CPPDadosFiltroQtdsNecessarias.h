// The filter of the required-quantities query of the production-order interface. Pattern:
// PPDadosBase.h.
#pragma once

#include "model/PPDadosBase.h"
#include "server/idl/Varmo.h"

// Every field here is a plain value of the record, so there is no PP_PARTES, which names lists,
// held objects and free texts.
class CPPDadosFiltroQtdsNecessarias
    : public PPDados<CPPDadosFiltroQtdsNecessarias, _REG_PP_FILTRO_QTDS_NECESSARIASPS> {
 public:
  PP_CAMPO(PosicaoProduto, regPosicaoProduto)
  PP_CAMPO(PonteiroCliente, lPonteiroCliente)
  PP_CAMPO(PonteiroColecao, lPonteiroColecao)
  PP_CAMPO(DataEmissaoInicial, usDataEmissaoInicial)
  PP_CAMPO(DataEmissaoFinal, usDataEmissaoFinal)
  PP_CAMPO(LerPedidos, cLerPedidos)
  PP_CAMPO(LerNecessidades, cLerNecessidades)
  PP_CAMPO(SepararColecoes, cSepararColecoes)
};

// Keeps each includer from instantiating these templates itself; the definitions come from the
// .cpp, which must be linked in.
extern template class PPDados<CPPDadosFiltroQtdsNecessarias, _REG_PP_FILTRO_QTDS_NECESSARIASPS>;
extern template class T_Lista<CPPDadosFiltroQtdsNecessarias>;
