/*
 * Compiles the record base and list templates of the factory occupancy once, for its three levels:
 * the order on a process, the process and the whole picture.
 */
#include "model/CPPDadosOcupacaoFabrica.h"

template class PPDados<CPPDadosOcupacaoFabricaOP, _REG_PP_OCUPACAO_FABRICA_OP_OUTPS>;
template class T_Lista<CPPDadosOcupacaoFabricaOP>;
template class PPDados<CPPDadosOcupacaoFabricaProcesso, _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS>;
template class T_Lista<CPPDadosOcupacaoFabricaProcesso>;
template class PPDados<CPPDadosOcupacaoFabrica, _REG_PP_OCUPACAO_FABRICA_OUTPS>;
template class T_Lista<CPPDadosOcupacaoFabrica>;
