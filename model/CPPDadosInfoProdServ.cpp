/*
 * Instantiates the summary with PPSentido::Nenhum, hence with neither copy direction.
 */
#include "model/CPPDadosInfoProdServ.h"

template class PPDados<CPPDadosInfoProdServ, PPValoresInfoProdServ, PPSentido::Nenhum>;
template class T_Lista<CPPDadosInfoProdServ>;
