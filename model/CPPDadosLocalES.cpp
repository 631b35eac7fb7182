/*
 * Instantiates the stock location and its list, with CopiarDe only.
 */
#include "model/CPPDadosLocalES.h"

template class PPDados<CPPDadosLocalES, _REG_ES_LOCAISPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosLocalES>;
