// The maintenance orders' search by resource and period (BuscaPonteirosPeriodoRecurso), which walks
// every month that has a header file and tests each order's execution period against the asked one:
// one resource over one month, then over the 24 months, each three times. Prints the time, the
// headers gone through and the orders found. Each search also looks for the header file of every
// month from 01/1927 to 12/2026, a part that does not grow with the orders.
//
// The company "BENCH" (its clock pinned to 02/12/2024) holds 24 months, 01/2023 to 12/2024, of
// maintenance-order headers written straight into the month files: resources 1 .. 50 in turn,
// emitted on days 1 .. 28 of their month, started 0 to 2 days later (every seventh never started)
// and ended the same or the next day; every thirteenth cancelled and every seventeenth removed,
// which the search counts as any other.
//
// Usage: bench_gestao_manutencao [orders] [directory]. Default 10,000 orders (spread evenly over
// the months); "bench_gestao_manutencao 480" is a quick check.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "bench/Bench.h"
#include "bench/EmpresaBench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "server/CPPNomesArquivos.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"

namespace {

constexpr int kMeses = 24;
constexpr uint32_t kRecursos = 50;
constexpr uint32_t kRecursoBuscado = 7;
constexpr int kMesBuscado = 18;  // 06/2024, the 18th month from 01/2023

uint16_t Mes(int indice) { return static_cast<uint16_t>(QVMontaMesAno(1, 2023) + indice); }

// Order j of the company; its month is written by the caller.
PPDiscoManutencao Ordem(uint32_t j, uint16_t usMesAno) {
  PPDiscoManutencao ordem{};
  ordem.ulRecurso = 1 + j % kRecursos;
  ordem.ulPlano = j % 3 ? 1 + j % 20 : 0;
  ordem.usDataEmissao = static_cast<uint16_t>(QVMesAnoParaData(1, usMesAno) + j % 28);
  ordem.usHoraEmissao = 7 * 60;
  ordem.cTipoManutencao = static_cast<uint8_t>(1 + j % 2);
  ordem.cSituacao = j % 13 == 0 ? kPPManutencaoCancelada : kPPManutencaoNaoIniciada;
  ordem.cExcluido = j % 17 == 0 ? 1 : 0;
  if (j % 7 == 0) return ordem;
  ordem.usDataInicio = static_cast<uint16_t>(ordem.usDataEmissao + j % 3);
  ordem.usHoraInicio = static_cast<uint16_t>((8 + j % 8) * 60);
  ordem.usDataFim = static_cast<uint16_t>(ordem.usDataInicio + j % 2);
  ordem.usHoraFim = static_cast<uint16_t>(ordem.usHoraInicio + 90);
  ordem.cSituacao = j % 13 == 0 ? kPPManutencaoCancelada : kPPManutencaoIniciada;
  return ordem;
}

// Writes the months; the started orders of the searched resource in the searched month and in all.
std::pair<uint32_t, uint32_t> GravaMeses(const CString& diretorio, uint32_t ordens) {
  uint32_t noMes = 0;
  uint32_t emTodos = 0;
  uint32_t j = 0;
  for (int m = 0; m < kMeses; ++m) {
    ArquivoMes arquivo(CPPNomesArquivos::PrefixoManutencao(), sizeof(PPDiscoManutencao));
    const uint32_t ate = ordens * static_cast<uint32_t>(m + 1) / kMeses;
    for (; j < ate; ++j) {
      const PPDiscoManutencao ordem = Ordem(j, Mes(m));
      arquivo.Acrescenta(ordem);
      if (ordem.ulRecurso != kRecursoBuscado || !ordem.usDataInicio) continue;
      ++emTodos;
      if (m == kMesBuscado) ++noMes;
    }
    arquivo.Grava(diretorio, Mes(m));
  }
  return {noMes, emTodos};
}

// Three searches of the period; fails unless each finds `esperadas` orders.
void Busca(CPPServidorGestaoManutencao& gestao, uint16_t usInicio, uint16_t usFim, uint32_t ordens,
           uint32_t esperadas, const char* o_que) {
  _REG_PP_DISPONIBILIDADE_RECURSOPS periodo{kRecursoBuscado, usInicio, 0, usFim, 23 * 60 + 59};
  for (int vez = 0; vez < 3; ++vez) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    const Relogio::time_point inicio = Relogio::now();
    const HRESULT hr = gestao.BuscaPonteirosPeriodoRecurso(periodo, &lista);
    Mostra(o_que, ordens, inicio);
    CoTaskMemFree(lista.plPonteiro);
    if (hr) Falha("BuscaPonteirosPeriodoRecurso", hr);
    if (lista.lQtd != esperadas) Falha("orders found", static_cast<long>(lista.lQtd));
  }
  std::printf("  %u orders found\n", esperadas);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t ordens = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  if (ordens < kMeses || ordens > 24 * 100000) Falha("orders (24 to 2400000)", ordens);
  EmpresaBench empresa(argc, argv);
  FixaRelogio(2, 12, 2024);
  empresa.IniciaSessoes();

  Relogio::time_point inicio = Relogio::now();
  const auto [noMes, emTodos] = GravaMeses(empresa.Diretorio(), ordens);
  std::printf("%d months, %u maintenance orders of %u resources; written in %.2f s\n\n", kMeses, ordens, kRecursos,
              Segundos(inicio));

  CPPServidorGestaoManutencao gestao;
  if (const HRESULT hr = gestao.Inicializa(EmpresaBench::Sessao(), 0)) Falha("Inicializa", hr);
  const uint16_t usMes = Mes(kMesBuscado);
  Busca(gestao, QVMesAnoParaData(1, usMes), QVUltimoDiaDoMes(usMes), ordens, noMes,
        "BuscaPonteirosPeriodoRecurso, one resource, 06/2024");
  Busca(gestao, QVMesAnoParaData(1, Mes(0)), QVUltimoDiaDoMes(Mes(kMeses - 1)), ordens, emTodos,
        "BuscaPonteirosPeriodoRecurso, one resource, 24 months");
  gestao.Finaliza();
  return 0;
}
