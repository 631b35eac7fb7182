/*
 * Compiles the record base and list templates of the sales order, its items and their releases
 * once.
 */
#include "model/CPPDadosPedidoFT.h"

// The second argument is the compact record kept here, the last the sales module's record that
// CopiarDe reads; both must match the header.
template class PPDados<CPPDadosPedidoItemLiberacaoFT, PPRegistroPedidoItemLiberacaoFT,
                       PPSentido::SoCopiarDe, tagREG_LIBERACAO_ITENS_PEDIDOPS>;
template class T_Lista<CPPDadosPedidoItemLiberacaoFT>;
template class PPDados<CPPDadosPedidoItemFT, PPRegistroPedidoItemFT, PPSentido::SoCopiarDe,
                       tagREG_ITENSPEDIDOPS>;
template class T_Lista<CPPDadosPedidoItemFT>;
template class PPDados<CPPDadosPedidoFT, PPRegistroPedidoFT, PPSentido::SoCopiarDe,
                       tagREG_PEDIDOPS>;
template class T_Lista<CPPDadosPedidoFT>;
