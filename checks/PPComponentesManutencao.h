// The component level of the maintenance plans and orders: both name their components (products
// and services) by a first record and a count, and report them in the same words.
#pragma once

#include <cstdint>

#include "checks/CPPCheckDeclaracao.h"
#include "platform/win32/codepage.h"

// The components of a parent whose first component is at `primeiro` and count at `quantidade`, in
// file `arquivo` of the pass, tested with `campos`.
constexpr PPNivelFilho PPNivelComponentesManutencao(uint16_t primeiro, int16_t quantidade, uint8_t arquivo,
                                                    PPTabela<PPCampoCheck> campos) {
  return {primeiro, quantidade, arquivo, "%s -> Componente: %i", " - ", "Não foi possível ler o componente!"_ansi,
          nullptr, kPPSemExclusao, campos, {}, 0, kPPSemCondicao, " - Referência inválida para os componentes!"_ansi};
}
