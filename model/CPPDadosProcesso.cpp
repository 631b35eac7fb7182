/*
 * Compiles the templates of the process and its resources once; those of the stops come from
 * CPPDadosPlanoManutencao.cpp.
 */
#include "model/CPPDadosProcesso.h"

template class PPDados<CPPDadosProcessoRecurso, _REG_PP_PROCESSO_RECURSOPS>;
template class T_Lista<CPPDadosProcessoRecurso>;
template class PPDados<CPPDadosProcesso, _REG_VARMO_PROCESSOPS>;
template class T_Lista<CPPDadosProcesso>;
