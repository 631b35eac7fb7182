/*
 * Compiles the required-quantities mirror and its list once, for every including unit.
 */
#include "model/CPPDadosQtdsNecessarias.h"

template class PPDados<CPPDadosQtdsNecessarias, _REG_VARMO_QTDS_NECESSARIASPS>;
template class T_Lista<CPPDadosQtdsNecessarias>;
