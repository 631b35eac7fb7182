/*
 * Compiles the shipment mirror, its input mirror and their lists once, matching the header's
 * extern declarations.
 */
#include "model/CPPDadosRemessaIndustrializacao.h"

template class PPDados<CPPDadosRemessaInsumo, _REG_PP_REMESSA_INSUMOPS>;
template class T_Lista<CPPDadosRemessaInsumo>;
template class PPDados<CPPDadosRemessaIndustrializacao, _REG_PP_REMESSA_INDUSTRIALIZACAOPS>;
template class T_Lista<CPPDadosRemessaIndustrializacao>;
