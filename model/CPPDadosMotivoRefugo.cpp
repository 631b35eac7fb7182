/*
 * Provides the scrap reason's template code that its header declares extern.
 */
#include "model/CPPDadosMotivoRefugo.h"

template class PPDados<CPPDadosMotivoRefugo, _REG_PP_MOTIVO_REFUGOPS>;
template class T_Lista<CPPDadosMotivoRefugo>;
