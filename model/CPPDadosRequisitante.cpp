/*
 * Compiles the requester mirror and its list once, in the receive-only form.
 */
#include "model/CPPDadosRequisitante.h"

// SoCopiarDe has to match the header's argument; without it this would name a different
// specialization.
template class PPDados<CPPDadosRequisitante, tagREG_REQUERENTEPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosRequisitante>;
