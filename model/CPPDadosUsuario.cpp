/*
 * Instantiates the user class's record base and its list once.
 */
#include "model/CPPDadosUsuario.h"

template class PPDados<CPPDadosUsuario, REGUSU_PS, PPSentido::SoCopiarDe>;
template class T_Lista<CPPDadosUsuario>;
