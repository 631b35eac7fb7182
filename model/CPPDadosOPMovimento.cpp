/*
 * Instantiates the three levels of the movement tree, from the management splits through the
 * accounting entries to the movement itself.
 */
#include "model/CPPDadosOPMovimento.h"

template class PPDados<CPPDadosMovimentoContabilizacaoGerencial, _REG_ES_GERENCIALPS>;
template class T_Lista<CPPDadosMovimentoContabilizacaoGerencial>;
template class PPDados<CPPDadosMovimentoContabilizacao, _REG_ES_CONTABILIZACAOPS>;
template class T_Lista<CPPDadosMovimentoContabilizacao>;
template class PPDados<CPPDadosOPMovimento, _REG_ES_MOVIMENTOPS>;
template class T_Lista<CPPDadosOPMovimento>;
