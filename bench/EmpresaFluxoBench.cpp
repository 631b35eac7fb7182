#include "bench/EmpresaFluxoBench.h"

#include "bench/Bench.h"
#include "bench/RelogioBench.h"
#include "demo/SementeFluxo.h"
#include "foundation/QVData.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/filiais/ServidorFiliais.h"

namespace {

constexpr uint32_t kProduto = 1, kInsumo = 2;
constexpr uint16_t kFilial = 1;
constexpr int64_t kUm = 10000;

// Branch 1 of the company and storage place 1 at it, which the orders' records name.
void SemeiaFilial() {
  if (const HRESULT hr = ServidorFiliais::GravaEmpresa(EmpresaBench::kEmpresa, "Bench")) Falha("GravaEmpresa", hr);
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(EmpresaBench::kEmpresa, {__MIDL___MIDL_itf_Brisel_0000_0003{}}))
    Falha("GravaFiliais", hr);
  CadastroEstoqueES estoque;
  LocalES local{};
  local.iPonteiroFilial = kFilial;
  estoque.locais = {local};
  if (const HRESULT hr = GravaCadastroEstoqueES(EmpresaBench::kEmpresa, estoque)) Falha("GravaCadastroEstoqueES", hr);
}

char** ArgvDe(const char* programa) {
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
  const int64_t insumo = (static_cast<int64_t>(ordens) * 3 + 100) * kUm;
  const SementeFluxo semente{QVMontaData(1, 5, 2024), QVMontaData(31, 5, 2024), insumo, 5 * kUm};
  if (HRESULT hr = SemeiaFluxo(ParametrosFluxoBench(), semente)) Falha("the company's seed", hr);
  SemeiaFilial();
}

SessaoFluxoBench::SessaoFluxoBench() {
  std::ostream nada(nullptr);
  if (HRESULT hr = objetos.Cria(ParametrosFluxoBench(), nada)) Falha("the flow's objects", hr);
  if (HRESULT hr = CadastraFluxo(objetos, ParametrosFluxoBench(), cadastros, nada)) Falha("the master data", hr);
}

void SessaoFluxoBench::Ordem(std::ostream& saida) {
  ResultadoFluxo resultado;
  if (HRESULT hr = ExecutaOrdemFluxo(objetos, ParametrosFluxoBench(), cadastros, resultado, saida))
    Falha("the flow", hr);
}
