/*
 * Compiles the plant section mirror and its list once.
 */
#include "model/CPPDadosSecao.h"

template class PPDados<CPPDadosSecao, _REG_PP_SECAOPS>;
template class T_Lista<CPPDadosSecao>;
