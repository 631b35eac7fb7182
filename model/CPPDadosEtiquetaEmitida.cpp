/*
 * Generates the issued-label record and list code declared extern.
 */
#include "model/CPPDadosEtiquetaEmitida.h"

template class PPDados<CPPDadosEtiquetaEmitida, _REG_PP_OP_ETIQUETA_EMITIDAPS>;
template class T_Lista<CPPDadosEtiquetaEmitida>;
