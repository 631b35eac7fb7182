/*
 * Compiles the requisition tree once: the components of items and of attendances, the attendances,
 * the items and the requisition, each with its list type. Explicit instantiation compiles the
 * ordinary members of PPDados even where nobody calls them, so a record that does not fit the base
 * fails here.
 */
#include "model/CPPDadosRequisicaoInterna.h"

template class PPDados<CPPDadosRequisicaoInternaItemComposicao, _REG_COMPOSICAO_ITEM_REQUISICAOPS>;
template class T_Lista<CPPDadosRequisicaoInternaItemComposicao>;
template class PPDados<CPPDadosRequisicaoInternaItemAtendimentoComposicao,
                       _REG_ATENDIMENTO_COMPOSICAOPS>;
template class T_Lista<CPPDadosRequisicaoInternaItemAtendimentoComposicao>;
template class PPDados<CPPDadosRequisicaoInternaItemAtendimento, _REG_ATENDIMENTOPS>;
template class T_Lista<CPPDadosRequisicaoInternaItemAtendimento>;
template class PPDados<CPPDadosRequisicaoInternaItem, _REG_ITEMREQUISICAOINTERNAPS>;
template class T_Lista<CPPDadosRequisicaoInternaItem>;
template class PPDados<CPPDadosRequisicaoInterna, _REG_REQUISICAOINTERNAPS>;
template class T_Lista<CPPDadosRequisicaoInterna>;
