// The two ways in which the module compares a product position (_REG_POSICAO_PRODUTOPS: a product
// or service with its three grid items): the same position, as a cache key or a technical sheet's
// product; and a position against a filter's, where what the filter leaves at 0 matches anything.
#pragma once

#include "server/idl/VarmoRegistrosComuns.h"

// The same product and the same three grid items.
inline bool PPMesmaPosicao(const _REG_POSICAO_PRODUTOPS& a, const _REG_POSICAO_PRODUTOPS& b) {
  return a.lPonteiroProduto == b.lPonteiroProduto && a.iPonteiroItemGrade1 == b.iPonteiroItemGrade1 &&
         a.iPonteiroItemGrade2 == b.iPonteiroItemGrade2 && a.iPonteiroItemGrade3 == b.iPonteiroItemGrade3;
}

// Anything when the filter names no product; else the filter's product and each grid item that the
// filter names.
inline bool PPPosicaoNoFiltro(const _REG_POSICAO_PRODUTOPS& filtro, const _REG_POSICAO_PRODUTOPS& posicao) {
  if (!filtro.lPonteiroProduto) return true;
  if (filtro.lPonteiroProduto != posicao.lPonteiroProduto) return false;
  if (filtro.iPonteiroItemGrade1 && filtro.iPonteiroItemGrade1 != posicao.iPonteiroItemGrade1) return false;
  if (filtro.iPonteiroItemGrade2 && filtro.iPonteiroItemGrade2 != posicao.iPonteiroItemGrade2) return false;
  return !filtro.iPonteiroItemGrade3 || filtro.iPonteiroItemGrade3 == posicao.iPonteiroItemGrade3;
}
