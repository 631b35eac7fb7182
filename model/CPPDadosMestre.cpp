/*
 * Instantiates the master settings and the branch settings separately, since neither class holds
 * the other.
 */
#include "model/CPPDadosMestre.h"

template class PPDados<CPPDadosMestre, _REG_VARMO_MESTRE>;
template class T_Lista<CPPDadosMestre>;
template class PPDados<CPPDadosMestreInfApontExternoFilial,
                       _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS>;
template class T_Lista<CPPDadosMestreInfApontExternoFilial>;
