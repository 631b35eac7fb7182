/*
 * Generates the record and list templates of the technical sheet and of everything nested in it.
 * The pairs run from the innermost record, the grid correspondence, out to the sheet, in the
 * header's order. Each level needs both templates, one for its record and one for lists of it.
 */
#include "model/CPPDadosFichaTecnica.h"

template class PPDados<CPPDadosFichaTecnicaGradesProduto, _REG_PP_GRADE_PRODUTO_FICHAPS>;
template class T_Lista<CPPDadosFichaTecnicaGradesProduto>;
template class PPDados<CPPDadosFichaTecnicaProduto, _REG_VARMO_PRODUTO_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosFichaTecnicaProduto>;
template class PPDados<CPPDadosFichaTecnicaTolerancia, _REG_VARMO_TOLERANCIA_PARA_APONTAMENTOPS>;
template class T_Lista<CPPDadosFichaTecnicaTolerancia>;
template class PPDados<CPPDadosFichaTecnicaImagem, _REG_PP_IMAGEM_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosFichaTecnicaImagem>;
template class PPDados<CPPDadosFichaTecnicaEtiqueta, _REG_PP_ETIQUETA_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosFichaTecnicaEtiqueta>;
template class PPDados<CPPDadosFichaTecnicaProcesso, _REG_VARMO_PROCESSO_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosFichaTecnicaProcesso>;
template class PPDados<CPPDadosFichaTecnica, _REG_VARMO_FICHA_TECNICAPS>;
template class T_Lista<CPPDadosFichaTecnica>;
