/*
 * Instantiates the short sales invoice, which is filled through CopiarDe alone.
 */
#include "model/CPPDadosNotaFiscalFT.h"

template class PPDados<CPPDadosNotaFiscalFT, tagREG_NOTA_LIGHTPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosNotaFiscalFT>;
