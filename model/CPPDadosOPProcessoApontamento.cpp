/*
 * Compiles the record base and list templates of the production report once for the program.
 */
#include "model/CPPDadosOPProcessoApontamento.h"

template class PPDados<CPPDadosOPProcessoApontamento, _REG_VARMO_OP_APONTAMENTO>;
template class T_Lista<CPPDadosOPProcessoApontamento>;
