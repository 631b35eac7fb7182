// What the two source files of the forecast calculator share (CPPCalculoPrevisaoProducao.cpp with
// the forecast and the booking of the open orders, CPPCalculoPrevisaoProducaoCapacidade.cpp with
// the capacity calculations): the exact currency arithmetic of hours and units, an order's programmed
// quantity, a report's hours, the task-allocated arrays of the results and the key of a product's
// sheet. Not for use outside the calculator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"

namespace pp_previsao {

inline constexpr int64_t kUm = 10000;  // 1.0 as a raw currency value

// Currency quotients, four decimals: a / b exact and rounded half away from zero (57 units at 800
// an hour are 0,0713 h). False when the quotient passes the field (1e12 units at 0,0001 an hour),
// which ends the calculation with kPPErroValorExcedeCampo; b must not be 0.
inline bool Quociente(int64_t a, int64_t b, int64_t& quociente) { return PPProdutoQuociente(a, kUm, b, 1, quociente); }

// P: the order's items together; false when the sum passes the field.
inline bool QuantidadeProgramada(const _REG_VARMO_OPPS& op, int64_t& total) {
  total = 0;
  for (uint16_t i = 0; i < op.usQtdItens && op.pregItens; ++i)
    if (!PPSoma(total, op.pregItens[i].vQuantidadeProgramada.int64, total)) return false;
  return true;
}

inline int64_t HorasApontamento(uint16_t usDataInicio, uint16_t usHoraInicio, uint16_t usDataFim, uint16_t usHoraFim) {
  return PPCalculaHoras(usDataInicio, usHoraInicio, usDataFim, usHoraFim).GetValorBruto();
}

// A zeroed array from the task allocator; none for a count of 0.
template <class T>
HRESULT AlocaArray(size_t quantidade, T** ppArray) {
  *ppArray = nullptr;
  if (!quantidade) return S_OK;
  auto* array = static_cast<T*>(CoTaskMemAlloc(quantidade * sizeof(T)));
  if (!array) return E_OUTOFMEMORY;
  std::memset(static_cast<void*>(array), 0, quantidade * sizeof(T));
  *ppArray = array;
  return S_OK;
}

// The key of a product's sheet as composed for the calculations: without explosion.
inline _REG_VARMO_KEY_FICHA_TECNICAPS ChaveFicha(_REG_POSICAO_PRODUTOPS posicao, int32_t lColecao, int32_t lFluxo,
                                                 uint16_t usFilial, uint8_t cTipo) {
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico = posicao;
  chave.lPonteiroColecao = lColecao;
  chave.lPonteiroFluxoProcesso = lFluxo;
  chave.usPonteiroFilial = usFilial;
  chave.cTipoProdutoServico = cTipo;
  return chave;
}

inline void LiberaPonteiros(uint32_t* plPonteiros) { CoTaskMemFree(plPonteiros); }
inline void LiberaPonteiros(int32_t* plPonteiros) { CoTaskMemFree(plPonteiros); }

}  // namespace pp_previsao
