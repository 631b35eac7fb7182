/*
 * Generates the receive-only branch record template and its list template.
 */
#include "model/CPPDadosFilial.h"

template class PPDados<CPPDadosFilial, __MIDL___MIDL_itf_Brisel_0000_0003, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosFilial>;
