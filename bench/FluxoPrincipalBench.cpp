// The module's daily flow (FluxoPrincipal.h) at two sizes of one month: for each count of orders a
// fresh company "BENCH" with its clock pinned to 15/05/2024 (every order falls in 05/2024), the
// master data once, then steps 2 to 6 for each order in turn through the server's COM classes. It
// prints, per count, the microseconds per order of each step and of all of them, and then the
// ratio of the larger count's figures to the smaller's: a flow whose cost per order does not grow
// with the month keeps every ratio near 1. Step 2 includes the state read before the order; each
// step includes the state the flow reads after it. Once per count, after the orders, the listings
// a planner runs over the month are timed in records (orders or reports of the month) per second:
// BuscaPonteiros of the month's orders, BuscaApontamentos of the month's reports, the orders that
// made the product's entry (BuscaOPGeradoraDaEntrada) and BuscaQtdsNecessarias of the product.
//
// Each count runs in a child process of its own (an installation, its server and its stand-ins
// live and end with it); the parent prints the ratios.
//
// With BENCH_FLUXO_MARCAS set in the environment, each step's start and each order's end are also
// written to stderr ("#passo N", "#fim"), one write each, so that a trace of the system calls
// (scripts/chamadas_fluxo.sh) can be cut by step.
//
// Usage: bench_fluxo [counts...]. Default: 1000 10000.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <ostream>
#include <vector>

#include <unistd.h>

#include "access/PPLiberaRegistro.h"
#include "bench/Bench.h"
#include "bench/EmpresaFluxoBench.h"
#include "foundation/QVData.h"
#include "platform/com/taskmem.h"
#include "server/idl/VarmoOPApontamento.h"

namespace {

constexpr int kPassos = 5;  // steps 2 to 6
const char* const kNomesPassos[kPassos] = {"2 order", "3 report 1", "4 value+rep2", "5 reads", "6 removal"};
constexpr int kListagens = 4;
const char* const kNomesListagens[kListagens] = {"BuscaPonteiros (orders)", "BuscaApontamentos (reports)",
                                                 "BuscaOPGeradoraDaEntrada (reports)",
                                                 "BuscaQtdsNecessarias (orders)"};

// What a child sends its parent: microseconds per order of each step and in total, then the
// listings' records per second.
struct Figuras {
  std::array<double, kPassos + 1> passos{};
  std::array<double, kListagens> listagens{};
};

// A stream that throws its text away but notes when each numbered step of the flow begins (its
// line "N. ..."), so that the flow's own output marks the steps' boundaries.
class MarcasPassos : public std::streambuf {
 public:
  MarcasPassos() : m_escreveMarcas(std::getenv("BENCH_FLUXO_MARCAS") != nullptr) {}
  void FimOrdem() const { Escreve("#fim\n"); }
  void Reinicia() {
    m_marcas.fill(Relogio::time_point{});
    m_inicioLinha = true;
  }
  Relogio::time_point Marca(int passo) const { return m_marcas[passo - 2]; }

 protected:
  int overflow(int c) override {
    if (m_inicioLinha && c >= '2' && c < '2' + kPassos) {
      m_marcas[c - '2'] = Relogio::now();
      char marca[] = "#passo N\n";
      marca[7] = static_cast<char>(c);
      Escreve(marca);
    }
    m_inicioLinha = c == '\n';
    return c;
  }

 private:
  void Escreve(const char* marca) const {
    if (m_escreveMarcas && write(STDERR_FILENO, marca, std::strlen(marca)) < 0) m_escreveMarcas = false;
  }

  mutable bool m_escreveMarcas;
  std::array<Relogio::time_point, kPassos> m_marcas{};
  bool m_inicioLinha = true;
};

double Micros(Relogio::time_point de, Relogio::time_point ate) {
  return std::chrono::duration<double, std::micro>(ate - de).count();
}

void Ordens(SessaoFluxoBench& sessao, uint32_t ordens, Figuras& figuras) {
  MarcasPassos marcas;
  std::ostream saida(&marcas);
  const Relogio::time_point inicio = Relogio::now();
  for (uint32_t i = 0; i < ordens; ++i) {
    marcas.Reinicia();
    const Relogio::time_point antes = Relogio::now();
    sessao.Ordem(saida);
    const Relogio::time_point depois = Relogio::now();
    marcas.FimOrdem();
    for (int p = 0; p < kPassos; ++p) {
      const Relogio::time_point de = p == 0 ? antes : marcas.Marca(p + 2);
      const Relogio::time_point ate = p + 1 < kPassos ? marcas.Marca(p + 3) : depois;
      figuras.passos[p] += Micros(de, ate);
    }
    if ((i + 1) % 1000 == 0) {
      std::printf("  %u orders, %.1f s\n", i + 1, Segundos(inicio));
      std::fflush(stdout);
    }
  }
  double total = 0;
  for (int p = 0; p < kPassos; ++p) total += figuras.passos[p] /= ordens;
  figuras.passos[kPassos] = total;
}

// Times one listing; its records per second over the month's `registros`.
template <class Chamada>
double Listagem(int indice, uint32_t registros, Chamada chamada) {
  const Relogio::time_point inicio = Relogio::now();
  const uint32_t achados = chamada();
  const double segundos = Segundos(inicio);
  std::printf("  %-36s %7u found over %7u records %8.3f s %12.0f records/s\n", kNomesListagens[indice], achados,
              registros, segundos, registros / segundos);
  return registros / segundos;
}

void Listagens(ObjetosFluxo& o, uint32_t ordens, Figuras& figuras) {
  const uint32_t relatos = 2 * ordens;
  const uint16_t mes1 = QVMontaData(1, 5, 2024), mes31 = QVMontaData(31, 5, 2024);
  figuras.listagens[0] = Listagem(0, ordens, [&] {
    _REG_VARMO_FILTROPS filtro{};
    filtro.usDataEmissaoInicial = mes1;
    filtro.usDataEmissaoFinal = mes31;
    if (HRESULT hr = o.op->SetFiltro(filtro)) Falha("SetFiltro", hr);
    _REG_VARMO_PONTEIROS_ULONGPS chaves{};
    if (HRESULT hr = o.op->BuscaPonteiros(&chaves)) Falha("BuscaPonteiros", hr);
    CoTaskMemFree(chaves.plPonteiro);
    return chaves.lQtd;
  });
  figuras.listagens[1] = Listagem(1, relatos, [&] {
    _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
    filtro.usDataInicial = mes1;
    filtro.usDataFinal = mes31;
    if (HRESULT hr = o.op->SetFiltroApontamento(filtro)) Falha("SetFiltroApontamento", hr);
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    if (HRESULT hr = o.op->BuscaApontamentos(&lista)) Falha("BuscaApontamentos", hr);
    for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    CoTaskMemFree(lista.pregApontamentos);
    return static_cast<uint32_t>(lista.lQuantidade);
  });
  figuras.listagens[2] = Listagem(2, relatos, [&] {
    _REG_PP_ENTRADA_PRODUCAOPS entrada{};
    entrada.regPosicaoProduto.lPonteiroProduto = ParametrosFluxoBench().ulProduto;
    _REG_VARMO_PONTEIROS_ULONGPS chaves{};
    if (HRESULT hr = o.op->BuscaOPGeradoraDaEntrada(entrada, &chaves); FAILED(hr)) Falha("BuscaOPGeradoraDaEntrada", hr);
    CoTaskMemFree(chaves.plPonteiro);
    return chaves.lQtd;
  });
  figuras.listagens[3] = Listagem(3, ordens, [&] {
    _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
    filtro.regPosicaoProduto.lPonteiroProduto = ParametrosFluxoBench().ulProduto;
    filtro.usDataEmissaoInicial = mes1;
    filtro.usDataEmissaoFinal = mes31;
    _REG_VARMO_LISTA_QTDS_NECESSARIASPS lista{};
    if (HRESULT hr = o.op->BuscaQtdsNecessarias(filtro, &lista); FAILED(hr)) Falha("BuscaQtdsNecessarias", hr);
    CoTaskMemFree(lista.pRegQtdsNecessarias);
    return static_cast<uint32_t>(lista.lQuantidade);
  });
}

// One count in this process: the company, the master data, the orders, the listings.
Figuras Mede(uint32_t ordens) {
  EmpresaFluxoBench empresa("bench_fluxo", ordens);
  SessaoFluxoBench sessao;
  Figuras figuras;
  Ordens(sessao, ordens, figuras);
  Listagens(sessao.objetos, ordens, figuras);
  return figuras;
}

void MostraPassos(const char* titulo, const std::array<double, kPassos + 1>& valores, const char* formato) {
  std::printf("%-24s", titulo);
  for (double v : valores) std::printf(formato, v);
  std::printf("\n");
}

// Runs one count in a child; its figures through a pipe.
Figuras MedeFilho(uint32_t ordens) {
  return NoFilho<Figuras>("the run of a count", [ordens] {
    std::printf("%u orders in one month\n", ordens);
    const Figuras figuras = Mede(ordens);
    MostraPassos("  us per order", figuras.passos, " %12.1f");
    return figuras;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint32_t> contagens;
  for (int i = 1; i < argc; ++i) contagens.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
  if (contagens.empty()) contagens = {1000, 10000};
  for (uint32_t n : contagens)
    if (n == 0 || n > 60000) Falha("orders per count (1 to 60000)", n);
  std::printf("%-24s", "");
  for (const char* nome : kNomesPassos) std::printf(" %12s", nome);
  std::printf(" %12s\n", "total");
  std::vector<Figuras> figuras;
  for (uint32_t n : contagens) figuras.push_back(MedeFilho(n));
  for (size_t i = 1; i < figuras.size(); ++i) {
    std::array<double, kPassos + 1> razao{};
    for (int p = 0; p <= kPassos; ++p) razao[p] = figuras[i].passos[p] / figuras[0].passos[p];
    char titulo[32];
    std::snprintf(titulo, sizeof titulo, "ratio %u / %u", contagens[i], contagens[0]);
    MostraPassos(titulo, razao, " %12.2f");
    for (int l = 0; l < kListagens; ++l)
      std::printf("  %-36s records/s ratio %.2f\n", kNomesListagens[l], figuras[i].listagens[l] / figuras[0].listagens[l]);
  }
  return 0;
}
