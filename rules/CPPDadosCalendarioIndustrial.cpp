/*
 * Holds the one compiled copy of the calendar's record and list templates, which the header
 * declares extern so that the units including it do not instantiate them again.
 */
#include "rules/CPPDadosCalendarioIndustrial.h"

template class PPDados<CPPDadosCalendarioIndustrialData, _REG_PP_DATA_CALENDARIOPS>;
template class T_Lista<CPPDadosCalendarioIndustrialData>;
// The arguments must match the header's extern line exactly; a declaration left without its
// definition here can fail at link time.
template class PPDados<CPPDadosCalendarioIndustrialMesAno, PPValoresCalendarioIndustrialMesAno,
                       PPSentido::Nenhum>;
template class T_Lista<CPPDadosCalendarioIndustrialMesAno>;
template class PPDados<CPPDadosCalendarioIndustrial, PPValoresCalendarioIndustrial, PPSentido::Nenhum>;
template class T_Lista<CPPDadosCalendarioIndustrial>;
template class PPDados<CPPDadosCalendarioIndustrialFiltro, PPValoresCalendarioIndustrialFiltro,
                       PPSentido::Nenhum>;
template class T_Lista<CPPDadosCalendarioIndustrialFiltro>;
template class PPDados<CPPDadosCalendarioIndustrialResposta, PPValoresCalendarioIndustrialResposta,
                       PPSentido::Nenhum>;
template class T_Lista<CPPDadosCalendarioIndustrialResposta>;
