/*
 * Generates the receive-only category record template and its list template.
 */
#include "model/CPPDadosCategoria.h"

template class PPDados<CPPDadosCategoria, _REG_CATEGORIAS_PS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosCategoria>;
