/*
 * Compiles the filter's base and list templates once for the program.
 */
#include "model/CPPDadosFiltroQtdsNecessarias.h"

template class PPDados<CPPDadosFiltroQtdsNecessarias, _REG_PP_FILTRO_QTDS_NECESSARIASPS>;
template class T_Lista<CPPDadosFiltroQtdsNecessarias>;
