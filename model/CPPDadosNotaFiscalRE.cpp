/*
 * Instantiates the short receipt invoice, with no CopiarPara to compile.
 */
#include "model/CPPDadosNotaFiscalRE.h"

template class PPDados<CPPDadosNotaFiscalRE, tagREG_ENTRADA_LIGHTPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosNotaFiscalRE>;
