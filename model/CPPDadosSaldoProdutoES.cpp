/*
 * Compiles the balance query's filter, balance and answer once. The filter keeps the default
 * direction, while the other two repeat the header's SoCopiarDe, which is part of their type.
 */
#include "model/CPPDadosSaldoProdutoES.h"

template class PPDados<CPPDadosFiltroSaldoProdutoES, _REG_ES_FILTRO_SALDOS_PRODUTOPS>;
template class T_Lista<CPPDadosFiltroSaldoProdutoES>;
template class PPDados<CPPDadosSaldoProdutoES, _REG_ES_SALDOS_PRODUTOSPS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosSaldoProdutoES>;
template class PPDados<CPPDadosListaSaldosProdutosES, _REG_ES_LISTA_SALDOS_PRODUTOSPS,
                       PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosListaSaldosProdutosES>;
