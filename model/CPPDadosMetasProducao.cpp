/*
 * Instantiates the target, its key and the replication request, each with its own list type and
 * none holding another object.
 */
#include "model/CPPDadosMetasProducao.h"

template class PPDados<CPPDadosMetasProducao, _REG_PP_META_PRODUCAOPS>;
template class T_Lista<CPPDadosMetasProducao>;
template class PPDados<CPPDadosKeyMetaProducao, _REG_PP_KEY_META_PRODUCAOPS>;
template class T_Lista<CPPDadosKeyMetaProducao>;
template class PPDados<CPPDadosReplicarMetaProducao, _REG_PP_REPLICAR_META_PRODUCAOPS>;
template class T_Lista<CPPDadosReplicarMetaProducao>;
