/*
 * Instantiates the order and its items; process steps are instantiated elsewhere.
 */
#include "model/CPPDadosOP.h"

template class PPDados<CPPDadosOPItem, _REG_VARMO_OP_ITEMPS>;
template class T_Lista<CPPDadosOPItem>;
template class PPDados<CPPDadosOP, _REG_VARMO_OPPS>;
template class T_Lista<CPPDadosOP>;
