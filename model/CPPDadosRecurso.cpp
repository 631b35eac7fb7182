/*
 * Holds the definitions behind the header's extern template lines for the resource, its counter
 * history records and the history list; including units link to them.
 */
#include "model/CPPDadosRecurso.h"

template class PPDados<CPPDadosRecurso, _REG_PP_RECURSOPS>;
template class T_Lista<CPPDadosRecurso>;
template class PPDados<CPPDadosRecursoHistoricoContador, _REG_PP_RECURSO_HISTORICO_CONTADORPS>;
template class T_Lista<CPPDadosRecursoHistoricoContador>;
template class PPDados<CPPDadosListaRecursoHistoricoContador,
                       _REG_PP_LISTA_RECURSO_HISTORICO_CONTADORPS>;
template class T_Lista<CPPDadosListaRecursoHistoricoContador>;
