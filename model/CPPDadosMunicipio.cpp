/*
 * Instantiates the municipality as a receive-only copy of its record.
 */
#include "model/CPPDadosMunicipio.h"

template class PPDados<CPPDadosMunicipio, _REG_MUNICIPIO_PS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosMunicipio>;
