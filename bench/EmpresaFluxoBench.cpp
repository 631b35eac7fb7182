/*
 * Seeds a company in May 2024 and runs orders through the flow's objects; the seed, the master
 * data and each order share one set of parameters, so EmpresaFluxoBench comes before
 * SessaoFluxoBench.
 */
#include "bench/EmpresaFluxoBench.h"

#include "bench/Bench.h"
#include "bench/RelogioBench.h"
#include "demo/SementeFluxo.h"
#include "foundation/QVData.h"

namespace {

constexpr uint32_t kProduto = 1, kInsumo = 2;
constexpr uint16_t kFilial = 1;
constexpr int64_t kUm = 10000;

char** ArgvDe(const char* programa) {
  // Static, so the array outlives the call; argv[1] stays null, matching the count of 1 passed
  // with it.
  static char* argv[2];
  argv[0] = const_cast<char*>(programa);
  return argv;
}

}  // namespace

ParametrosFluxo ParametrosFluxoBench() {
  ParametrosFluxo parametros;
  parametros.empresa = EmpresaBench::kEmpresa;
  parametros.usUsuario = EmpresaBench::kUsuario;
  parametros.lSessao = 1;
  parametros.usFilial = kFilial;
  parametros.ulProduto = kProduto;
  parametros.ulInsumo = kInsumo;
  return parametros;
}

EmpresaFluxoBench::EmpresaFluxoBench(const char* programa, uint32_t ordens) : empresa(1, ArgvDe(programa)) {
  FixaRelogio(15, 5, 2024);
  empresa.IniciaSessoes();
  // Three units per order plus 100, in ten-thousandths: 20000 orders give 60100 units, held as
  // 601000000. The cast widens first, so the product can't wrap at 32 bits.
  const int64_t insumo = (static_cast<int64_t>(ordens) * 3 + 100) * kUm;
  const SementeFluxo semente{QVMontaData(1, 5, 2024), QVMontaData(31, 5, 2024), insumo, 5 * kUm};
  if (HRESULT hr = SemeiaFluxo(ParametrosFluxoBench(), semente)) Falha("the company's seed", hr);
  SemeiaFilialBench();
}

SessaoFluxoBench::SessaoFluxoBench() {
  // A stream with no buffer discards the flow's lines.
  std::ostream nada(nullptr);
  if (HRESULT hr = objetos.Cria(ParametrosFluxoBench(), nada)) Falha("the flow's objects", hr);
  if (HRESULT hr = CadastraFluxo(objetos, ParametrosFluxoBench(), cadastros, nada)) Falha("the master data", hr);
}

void SessaoFluxoBench::Ordem(std::ostream& saida) {
  ResultadoFluxo resultado;
  if (HRESULT hr = ExecutaOrdemFluxo(objetos, ParametrosFluxoBench(), cadastros, resultado, saida))
    Falha("the flow", hr);
}
