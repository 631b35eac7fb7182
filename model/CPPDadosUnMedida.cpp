/*
 * Compiles the base and list templates of both unit classes once, for every including file.
 */
#include "model/CPPDadosUnMedida.h"

template class PPDados<CPPDadosUnMedida, _REG_UNIDADES_MEDIDAPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosUnMedida>;
template class PPDados<CPPDadosUnServico, _REG_UNIDADES_MEDIDA_SERVICOSPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosUnServico>;
