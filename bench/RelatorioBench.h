// What the reports' benches share: a fresh company's family records and module masters, a layout
// "Bench" of the chosen columns, and a report object run as the reports handler runs it, without
// COM, failing the bench when it does not answer 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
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

// The same, timed: prints "<code> over <quantidade> <registros>: <ms> ms per <registro>" and
// answers the milliseconds per record.
template <class Relatorio, class Dados, class Registro>
double MedeBench(const char* codigo, const Registro& registro, const std::string& saida, uint32_t quantidade,
                 const char* registros, const char* umRegistro) {
  const Relogio::time_point inicio = Relogio::now();
  RodaBench<Relatorio, Dados>(codigo, registro, saida);
  const double ms = Segundos(inicio) * 1000 / quantidade;
  std::printf("%s over %u %s: %.3f ms per %s\n", codigo, quantidade, registros, ms, umRegistro);
  return ms;
}

// A fresh company of one size of a reports' bench: EmpresaBench with the clock pinned on
// DiaBench(), its sessions started and the family seeded; `saida` is the stem of the report files
// in a directory of its own, which the destructor removes.
struct EmpresaRelatorioBench {
  explicit EmpresaRelatorioBench(const char* programa);
  ~EmpresaRelatorioBench();
  EmpresaRelatorioBench(const EmpresaRelatorioBench&) = delete;
  EmpresaRelatorioBench& operator=(const EmpresaRelatorioBench&) = delete;

  EmpresaBench empresa;
  std::string raiz;
  std::string saida;
};

// One report a bench times at two sizes: its code and what the sizes count ("orders", "order").
struct RelatorioComparadoBench {
  const char* codigo;
  const char* registros;
  const char* umRegistro;
};

// Reads the smaller and larger sizes from argv[indice] and argv[indice + 1] (up to `maximo`),
// runs `mede` at each, which answers the milliseconds per record of each report of `relatorios`
// in their order, and prints how each report's time per record grows. Answers main's result.
int ComparaTamanhosBench(int argc, char** argv, int indice, uint32_t menor, uint32_t maior, uint32_t maximo,
                         const std::vector<RelatorioComparadoBench>& relatorios,
                         const std::function<std::vector<double>(uint32_t)>& mede);
