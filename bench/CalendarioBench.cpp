// The calendar handler: the default calendar of a new company (its first Inicializa appends 8,035
// days and 264 months), then reading a year of days month by month as the working-day counts do
// (BuscaQtdDiasCalendario and LeDatasCalendario for each month), repeated. Each prints its time.
//
// The company "BENCH" starts without calendar files; the handler is initialised as another handler
// initialises it (no client flag: no version check), so only the handler's own work is timed.
//
// Usage: bench_calendario [repetitions] [directory]. The directory (default: a fresh one under
// TMPDIR or /tmp) holds a registry file of its own and the company's directory; all of it is
// removed at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "foundation/QVData.h"
#include "server/cadastros/CPPServidorCalendario.h"

namespace {

// The days of the twelve months of 2024 in calendar 1; their count.
uint32_t LeAno(CPPServidorCalendario& calendario) {
  uint32_t total = 0;
  std::vector<_REG_PP_DATA_CALENDARIOPS> dias(31);
  for (int mes = 1; mes <= 12; ++mes) {
    uint16_t quantidade = 0;
    uint32_t primeiro = 0;
    if (const HRESULT hr = calendario.BuscaQtdDiasCalendario(1, QVMontaMesAno(mes, 2024), &quantidade, &primeiro))
      Falha("BuscaQtdDiasCalendario", hr);
    if (quantidade > dias.size()) Falha("BuscaQtdDiasCalendario: days", quantidade);
    if (const HRESULT hr = calendario.LeDatasCalendario(primeiro, quantidade, dias.data()))
      Falha("LeDatasCalendario", hr);
    total += quantidade;
  }
  return total;
}

void Mede(uint32_t repeticoes) {
  CPPServidorCalendario calendario;
  Relogio::time_point inicio = Relogio::now();
  if (const HRESULT hr = calendario.Inicializa(EmpresaBench::Sessao(), 0)) Falha("Inicializa", hr);
  Mostra("Inicializa of a new company (default calendar)", 8035, inicio);

  inicio = Relogio::now();
  uint32_t dias = 0;
  for (uint32_t i = 0; i < repeticoes; ++i) dias += LeAno(calendario);
  if (dias != 366 * repeticoes) Falha("days read", static_cast<long>(dias));
  char titulo[64];
  std::snprintf(titulo, sizeof titulo, "a year of days by month, %u times", repeticoes);
  Mostra(titulo, dias, inicio);
  calendario.Finaliza();
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t repeticoes = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000;
  if (repeticoes == 0 || repeticoes > 1000000) Falha("repetitions (1 to 1000000)", repeticoes);
  const EmpresaBench empresa(argc, argv);
  Mede(repeticoes);
  return 0;
}
