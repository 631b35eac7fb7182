/*
 * Compiles the templates of the chart account once, in the CopiarDe-only form.
 */
#include "model/CPPDadosPlanoDF.h"

template class PPDados<CPPDadosPlanoDF, _RegContaPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosPlanoDF>;
