/*
 * Generates the record and list templates of the order and resource filters the header declares
 * extern.
 */
#include "model/CPPDadosFiltroApontamento.h"

template class PPDados<CPPDadosFiltroApontamento, _REG_VARMO_FILTRO_APONTAMENTOPS>;
template class T_Lista<CPPDadosFiltroApontamento>;
template class PPDados<CPPDadosFiltroApontamentoRecurso, _REG_PP_FILTRO_APONTAMENTO_RECURSOPS>;
template class T_Lista<CPPDadosFiltroApontamentoRecurso>;
