/*
 * Emits the batch's base and list template code, once.
 */
#include "model/CPPDadosLoteES.h"

template class PPDados<CPPDadosLoteES, _REG_ES_LOTEPS>;
template class T_Lista<CPPDadosLoteES>;
