/*
 * Compiles the order type, its user permissions and both list types once.
 */
#include "model/CPPDadosTipoOP.h"

template class PPDados<CPPDadosTipoOPUsuario, _REG_VARMO_TIPO_OP_USUARIOPS>;
template class T_Lista<CPPDadosTipoOPUsuario>;
template class PPDados<CPPDadosTipoOP, _REG_VARMO_TIPO_OPPS>;
template class T_Lista<CPPDadosTipoOP>;
