// What the reports' benches share: a fresh company's family records and module masters, a layout
// "Bench" of the chosen columns, and a report object run as the reports handler runs it, without
// COM, failing the bench when it does not answer 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/bstr.h"

class CPPRelatorio;
class TQVBaseParaDados;

constexpr uint16_t kFilialBench = 1;
constexpr uint32_t kProdutoBench = 1;
// The reports' benches date everything on 15/01/2020, in January 2020.
uint16_t DiaBench();
constexpr uint16_t kMesAnoBench = (2020 - 1848) * 12 + 1;

template <class T>
T Zerado() {
  T registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

BSTR TextoLargo(const std::string& texto);

// The installation's report-definitions directory under `raiz`, with the layout "Bench" of
// `codigo` holding `colunas`.
void GravaLayoutBench(const std::string& raiz, const char* codigo, const std::vector<uint16_t>& colunas);

// Products 1 to `produtos` ("P1", ...) in unit "UN" (two unit decimals) and branch 1 in the family's
// stand-ins; an order type and a production operation saved through the module's classes, so that
// their files exist for the order handler.
void SemeiaFamiliaBench(uint32_t produtos = 1);

// Prepares and runs `relatorio` with `dados` as the reports handler does; a result other than 0
// prints the builder's last calls and fails the bench.
void RodaRelatorioBench(const char* codigo, CPPRelatorio& relatorio, TQVBaseParaDados& dados,
                        const std::string& saida);

// The same from the caller's detail record.
template <class Relatorio, class Dados, class Registro>
void RodaBench(const char* codigo, const Registro& registro, const std::string& saida) {
  Dados dados;
  dados.CopiarDe(&registro);
  Relatorio relatorio;
  RodaRelatorioBench(codigo, relatorio, dados, saida);
}
