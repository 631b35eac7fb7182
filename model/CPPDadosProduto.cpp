/*
 * Supplies the single compiled copy of the product, service, grid and price-item mirrors and their
 * lists, which the header declares extern. Units that include the header link against these
 * definitions.
 */
#include "model/CPPDadosProduto.h"

template class PPDados<CPPDadosProduto, _REG_PRODUTOPS>;
template class T_Lista<CPPDadosProduto>;
template class PPDados<CPPDadosReferenciaGrade, _REG_REFERENCIA_GRADEPS>;
template class T_Lista<CPPDadosReferenciaGrade>;
template class PPDados<CPPDadosServico, _REG_SERVICOSPS>;
template class T_Lista<CPPDadosServico>;
template class PPDados<CPPDadosItemTabelaPreco, _REG_ITEM_TAB_PRECOSPS>;
template class T_Lista<CPPDadosItemTabelaPreco>;
template class PPDados<CPPDadosGradeProduto, _REG_ITENS_GRADE_PRODUTOPS>;
template class T_Lista<CPPDadosGradeProduto>;
