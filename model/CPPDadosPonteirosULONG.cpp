/*
 * Compiles the record base and list templates of the record number set once.
 */
#include "model/CPPDadosPonteirosULONG.h"

template class PPDados<CPPDadosPonteirosULONG, _REG_VARMO_PONTEIROS_ULONGPS>;
template class T_Lista<CPPDadosPonteirosULONG>;
