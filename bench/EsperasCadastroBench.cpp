// The waits of a resource's read and save beside processes that record reports: in the main
// flow's company ("BENCH", 05/2024), 12 processes (or as many as asked) each run steps 2 to 6 of
// the daily flow for one order after another (the order, its two reports, the reads, the removal
// of the last report), none of which writes a resource, while one more process reads the flow's
// resource and saves it back renamed, as a screen does, once every 100 ms. After a warm-up of
// 10 s, for the seconds asked, it prints the count of saves and of orders made, and the median, the
// 90th percentile and the longest of the read, of the save and of both; a call that fails (a
// lock's time-out) is counted apart.
//
// Every process shares the company, as programs of one installation do. Run it on a quiet machine,
// or take its figures as upper bounds; the processes' count is what loads the order lock.
//
// Usage: bench_esperas_cadastro [seconds] [reporting processes]. Defaults: 120 12.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ostream>
#include <thread>
#include <vector>

#include "bench/Bench.h"
#include "bench/EmpresaFluxoBench.h"
#include "platform/com/apartment.h"

namespace {

constexpr uint32_t kOrdensSemeadas = 20000;  // the input's opening stock covers them
constexpr auto kAquecimento = std::chrono::seconds(10);
constexpr auto kIntervalo = std::chrono::milliseconds(100);
constexpr int kAmostras = 8192;

// What the children tell the parent, in memory that they share.
struct Partilhado {
  std::atomic<int> ordens;
  std::atomic<int> falhasOrdens;
  std::atomic<int> falhasSalvas;
  std::atomic<int> amostras;
  double leitura[kAmostras];  // seconds
  double salva[kAmostras];
};

// A child that opens the flow's objects in its own apartment and runs `corpo` on them.
template <class Corpo>
pid_t Lanca(Corpo corpo) {
  std::fflush(stdout);
  const pid_t filho = fork();
  if (filho < 0) Falha("fork", errno);
  if (filho == 0) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ObjetosFluxo objetos;
    std::ostream nada(nullptr);
    if (FAILED(objetos.Cria(ParametrosFluxoBench(), nada))) _exit(2);
    corpo(objetos);
    _exit(0);
  }
  return filho;
}

// Orders one after the other until `fim`; those that end after `inicio` are counted.
void Relata(ObjetosFluxo& objetos, const CadastrosFluxo& cadastros, Relogio::time_point inicio,
            Relogio::time_point fim, Partilhado& p) {
  std::ostream nada(nullptr);
  while (Relogio::now() < fim) {
    ResultadoFluxo resultado;
    const HRESULT hr = ExecutaOrdemFluxo(objetos, ParametrosFluxoBench(), cadastros, resultado, nada);
    if (Relogio::now() < inicio) continue;
    ++(hr == S_OK ? p.ordens : p.falhasOrdens);
  }
}

// The resource read and saved back renamed every kIntervalo from `inicio` to `fim`.
void Salva(ObjetosFluxo& objetos, const CadastrosFluxo& cadastros, Relogio::time_point inicio,
           Relogio::time_point fim, Partilhado& p) {
  std::this_thread::sleep_until(inicio);
  for (int i = 0; Relogio::now() < fim && p.amostras < kAmostras; ++i) {
    const Relogio::time_point antes = Relogio::now();
    _REG_PP_RECURSOPS recurso{};
    HRESULT hr = objetos.recursos->Le(cadastros.lRecurso, &recurso, 0);
    const double leitura = Segundos(antes);
    const Relogio::time_point meio = Relogio::now();
    if (SUCCEEDED(hr)) {
      std::snprintf(recurso.szDescricao, sizeof recurso.szDescricao, "MAQUINA %d", i);
      int32_t lPonteiro = 0;
      hr = objetos.recursos->Grava(cadastros.lRecurso, recurso, &lPonteiro);
    }
    if (FAILED(hr)) {
      ++p.falhasSalvas;
    } else {
      const int n = p.amostras;
      p.leitura[n] = leitura;
      p.salva[n] = Segundos(meio);
      p.amostras = n + 1;
    }
    std::this_thread::sleep_for(kIntervalo);
  }
}

void MostraDistribuicao(const char* o_que, std::vector<double> valores) {
  if (valores.empty()) return;
  std::sort(valores.begin(), valores.end());
  const auto quantil = [&](double q) { return valores[static_cast<size_t>(q * static_cast<double>(valores.size() - 1))]; };
  std::printf("  %-14s median %8.3f s   p90 %8.3f s   max %8.3f s\n", o_que, quantil(0.5), quantil(0.9), valores.back());
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t segundos = ContagemDoArgumento(argc, argv, 1, 120, 3600, "seconds");
  const uint32_t relatores = ContagemDoArgumento(argc, argv, 2, 12, 64, "reporting processes");
  // The whole run in a child, so that the company and its sessions end with it.
  BytesDoFilho("the run", [&] {
    EmpresaFluxoBench empresa("bench_esperas_cadastro", kOrdensSemeadas);
    const CadastrosFluxo cadastros = NoFilho<CadastrosFluxo>("the master data", [] { return SessaoFluxoBench().cadastros; });
    auto* p = static_cast<Partilhado*>(
        mmap(nullptr, sizeof(Partilhado), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (p == MAP_FAILED) Falha("mmap", errno);
    const Relogio::time_point inicio = Relogio::now() + kAquecimento;
    const Relogio::time_point fim = inicio + std::chrono::seconds(segundos);
    std::vector<pid_t> filhos;
    for (uint32_t i = 0; i < relatores; ++i)
      filhos.push_back(Lanca([&](ObjetosFluxo& o) { Relata(o, cadastros, inicio, fim, *p); }));
    filhos.push_back(Lanca([&](ObjetosFluxo& o) { Salva(o, cadastros, inicio, fim, *p); }));
    for (pid_t filho : filhos) {
      int estado = 0;
      waitpid(filho, &estado, 0);
      if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) Falha("a child", estado);
    }
    const int n = p->amostras;
    std::printf("%u reporting processes, %u s: %d orders made (%d failed), %d saves (%d failed)\n", relatores, segundos,
                p->ordens.load(), p->falhasOrdens.load(), n, p->falhasSalvas.load());
    std::vector<double> leituras(p->leitura, p->leitura + n), salvas(p->salva, p->salva + n), ambas;
    for (int i = 0; i < n; ++i) ambas.push_back(leituras[static_cast<size_t>(i)] + salvas[static_cast<size_t>(i)]);
    MostraDistribuicao("read (Le)", leituras);
    MostraDistribuicao("save (Grava)", salvas);
    MostraDistribuicao("read and save", ambas);
    return std::string();
  });
  return 0;
}
