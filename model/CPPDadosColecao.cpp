/*
 * Generates the project record and list code the header declares extern.
 */
#include "model/CPPDadosColecao.h"

template class PPDados<CPPDadosColecao, _REG_PP_COLECAOPS>;
template class T_Lista<CPPDadosColecao>;
