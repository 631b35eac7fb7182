/*
 * Instantiates the maintenance order and its components, the element type of the order's list.
 */
#include "model/CPPDadosGestaoManutencao.h"

template class PPDados<CPPDadosGestaoManutencaoComponente, _REG_PP_MANUTENCAO_COMPONENTEPS>;
template class T_Lista<CPPDadosGestaoManutencaoComponente>;
template class PPDados<CPPDadosGestaoManutencao, _REG_PP_MANUTENCAOPS>;
template class T_Lista<CPPDadosGestaoManutencao>;
