/*
 * Gives the requirement's base and list templates their one definition.
 */
#include "model/CPPDadosNecessidade.h"

template class PPDados<CPPDadosNecessidade, _REG_VARMO_OP_NECESSIDADE>;
template class T_Lista<CPPDadosNecessidade>;
