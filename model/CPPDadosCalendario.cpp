/*
 * Generates the calendar and calendar-date template code that the header declares extern.
 */
#include "model/CPPDadosCalendario.h"

template class PPDados<CPPDadosCalendario, _REG_PP_CALENDARIOPS>;
template class T_Lista<CPPDadosCalendario>;
template class PPDados<CPPDadosDataCalendario, _REG_PP_DATA_CALENDARIOPS>;
template class T_Lista<CPPDadosDataCalendario>;
