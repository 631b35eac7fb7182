/*
 * Compiles the record base and list templates of the maintenance plan, its components and its
 * schedule once.
 */
#include "model/CPPDadosPlanoManutencao.h"

template class PPDados<CPPDadosPlanoManutencaoComponente, _REG_PP_PLANO_MANUTENCAO_COMPONENTEPS>;
template class T_Lista<CPPDadosPlanoManutencaoComponente>;
// The resources of a process also use this schedule class for their stops, so they depend on this
// pair too.
template class PPDados<CPPDadosPlanoManutencaoProgramacao, _REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS>;
template class T_Lista<CPPDadosPlanoManutencaoProgramacao>;
template class PPDados<CPPDadosPlanoManutencao, _REG_PP_PLANO_MANUTENCAOPS>;
template class T_Lista<CPPDadosPlanoManutencao>;
