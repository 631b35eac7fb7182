/*
 * Compiles the record base and list templates of the process step and its input, resource, image
 * and label classes once, matching the extern declarations in the header; without these lines,
 * code using them can fail to link.
 */
#include "model/CPPDadosOPProcesso.h"

template class PPDados<CPPDadosOPProcessoInsumo, _REG_VARMO_OP_PROCESSO_INSUMOPS>;
template class T_Lista<CPPDadosOPProcessoInsumo>;
template class PPDados<CPPDadosOPProcessoRecurso, _REG_PP_OP_RECURSOPS>;
template class T_Lista<CPPDadosOPProcessoRecurso>;
template class PPDados<CPPDadosOPProcessoImagem, _REG_PP_OP_PROCESSO_IMAGEMPS>;
template class T_Lista<CPPDadosOPProcessoImagem>;
template class PPDados<CPPDadosOPProcessoEtiqueta, _REG_PP_OP_PROCESSO_ETIQUETAPS>;
template class T_Lista<CPPDadosOPProcessoEtiqueta>;
template class PPDados<CPPDadosOPProcesso, _REG_VARMO_OP_PROCESSOPS>;
template class T_Lista<CPPDadosOPProcesso>;
