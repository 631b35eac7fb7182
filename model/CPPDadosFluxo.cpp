/*
 * Holds the single instantiation of the flow and of its process steps.
 */
#include "model/CPPDadosFluxo.h"

template class PPDados<CPPDadosFluxoProcesso, _REG_VARMO_FLUXO_PROCESSOPS>;
template class T_Lista<CPPDadosFluxoProcesso>;
template class PPDados<CPPDadosFluxo, _REG_VARMO_FLUXOPS>;
template class T_Lista<CPPDadosFluxo>;
