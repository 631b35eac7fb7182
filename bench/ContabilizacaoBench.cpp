// The accounting posting of production: type-12 movements (10,000 by default) posted on a branch
// whose grid has three lines (two entries, one of them split by the management apportionment, and
// a line that is not posted), each entry checked by the accounting-integration stand-in. Posted
// first with a new object per movement, initialised for each (as the production-report rule does),
// then all with one object; prints movements per second of both and their ratio, which says what
// the servers' creation and initialisation cost the rule per movement.
//
// Usage: bench_contabilizacao [movements] [directory]. The directory (default: a fresh one under
// TMPDIR or /tmp) holds a registry file of its own and the company's module directories; both are
// removed at the end.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "bench/RelogioBench.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/com/taskmem.h"
#include "platform/family/ServidoresFamilia.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/contabil/IntegracaoContabil.h"
#include "platform/family/kelmar/CRateioGerencial.h"
#include "platform/win32/path.h"
#include "platform/win32/registry.h"
#include "rules/contabilizacao/CESContabilizacao.h"

namespace {

// The registry key and the directory names in main spell this name out as BENCH, so a change here
// has to be made there too.
constexpr const char* kEmpresa = "BENCH";
constexpr uint16_t kFilial = 1;
constexpr uint16_t kGrade = 16;

// Zeroes the whole object, padding included, so it suits only types for which all-zero bytes are a
// valid value; a type with a vector or string member must not be built this way.
template <class Registro>
Registro Zerado() {
  Registro registro;
  std::memset(static_cast<void*>(&registro), 0, sizeof registro);
  return registro;
}

_REG_CT_LINHA_GRADEPS Linha(uint16_t debito, uint16_t credito, uint8_t campoValor) {
  auto linha = Zerado<_REG_CT_LINHA_GRADEPS>();
  linha.usContaDebito = debito;
  linha.usContaCredito = credito;
  linha.usHistorico = 1;
  linha.cCampoValor = campoValor;
  linha.cItensComplemento[0] = 1;
  linha.cItensComplemento[1] = 2;
  linha.cItensComplemento[2] = 6;
  return linha;
}

// The records refer to each other by number: the branch's grid slot names kGrade, the grid's lines
// name accounts 11, 12 and 50, and the apportionment names account 50. The module directories must
// be in the registry and the family registered before this runs.
void Semeia(uint16_t dia) {
  CadastroEstoqueES estoque;
  LocalES local = Zerado<LocalES>();
  local.regLocal.lPonteiroContaEstoque = 21;
  local.iPonteiroFilial = kFilial;
  estoque.locais = {local};
  auto mestre = Zerado<_REG_ES_MESTREPS>();
  mestre.cContabilizaProducao = 1;
  mestre.cContabilizaFilialPropria = 1;
  estoque.mestre = {mestre};
  auto grades = Zerado<_REG_ES_GRADES_CONTABILIZACAOPS>();
  grades.iPonteiroFilial = kFilial;
  grades.iGrade[7] = kGrade;  // type 12
  estoque.grades = {grades};
  if (const HRESULT hr = GravaCadastroEstoqueES(kEmpresa, estoque); FAILED(hr)) Falha("GravaCadastroEstoqueES", hr);
  auto filial = Zerado<__MIDL___MIDL_itf_Brisel_0000_0003>();
  filial.iCodigo = kFilial;
  if (const HRESULT hr = ServidorFiliais::GravaFiliais(kEmpresa, {filial}); FAILED(hr)) Falha("GravaFiliais", hr);
  if (const HRESULT hr = ServidorFiliais::GravaParametros(kEmpresa, Zerado<_REG_CN_PARAMETROSPS>()); FAILED(hr))
    Falha("GravaParametros", hr);
  if (const HRESULT hr = GravaConfiguracaoPlanoDF(kEmpresa, kPlanoContabil, Zerado<_REG_DF_CONFIGURACAO_PLANOPS>());
      FAILED(hr))
    Falha("GravaConfiguracaoPlanoDF", hr);
  ContaRateioGerencial rateio{};
  // Account 50 is the debit of the grid's second line, so that entry is shared 60 to 40 between
  // 901 and 902. These are the two management entries Posta expects on entry 1.
  rateio.iContaContabil = 50;
  rateio.cQuantidadePartes = 2;
  rateio.partes[0] = {901, 60};
  rateio.partes[1] = {902, 40};
  if (const HRESULT hr = RateioGerencialKelmar::Grava(kEmpresa, {rateio}); FAILED(hr)) Falha("RateioGerencial", hr);

  GradeContabilCT grade;
  grade.usCodigo = kGrade;
  // The first two lines become entries 0 and 1; the third repeats the accounts of the first with
  // value field 99 and posts nothing. Adding or reordering lines changes what Posta has to check.
  grade.linhas = {Linha(11, 12, 1), Linha(50, 12, 2), Linha(11, 12, 99)};
  if (const HRESULT hr = GravaGradeContabilCT(kEmpresa, grade); FAILED(hr)) Falha("GravaGradeContabilCT", hr);
  if (const HRESULT hr = GravaPeriodoContabilCT(kEmpresa, {static_cast<uint16_t>(dia - 100), dia, 0, 0}); FAILED(hr))
    Falha("GravaPeriodoContabilCT", hr);
  std::vector<ContaIntegracaoCT> contas;
  // These are the accounts the grid's lines debit or credit; an account new to a line belongs here
  // as well, since each entry is checked by the integration.
  for (uint16_t conta : {11, 12, 50}) contas.push_back({conta, 1, 0});
  if (const HRESULT hr = GravaContasIntegracaoCT(kEmpresa, contas); FAILED(hr)) Falha("GravaContasIntegracaoCT", hr);
}

_REG_ES_MOVIMENTOPS Movimento(uint16_t dia, uint32_t i) {
  auto mov = Zerado<_REG_ES_MOVIMENTOPS>();
  mov.cTipoMovimento = 12;
  mov.iPonteiroFilial = kFilial;
  mov.iPonteiroLocalArmazenagem = 1;
  mov.iDataMovimento = dia;
  mov.regPosicaoProduto.lPonteiroProduto = 1;
  std::snprintf(mov.cDocumento, sizeof mov.cDocumento, "%u", i + 1);
  // A CY counts ten-thousandths, so movement 0 is worth 100.0000 and movement 25 is worth
  // 100.0025, while the inputs' value stays at 50.0000.
  mov.vValorTotal.int64 = 100 * 10000 + i;
  mov.vValorTotalInsumos.int64 = 50 * 10000;
  return mov;
}

// One posting and the caller's release of what it left; ends the run on a failure.
void Posta(CESContabilizacao& contabilizacao, uint16_t dia, uint32_t i, BSTR complemento) {
  _REG_ES_MOVIMENTOPS mov = Movimento(dia, i);
  CString mensagem;
  if (!contabilizacao.Contabilizar(&mov, complemento, mensagem)) {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(mensagem));
    Falha("Contabilizar", static_cast<long>(i));
  }
  // The count is tested first, so entry 1 is read only when there are exactly two entries.
  if (mov.iQuantidadeContabil != 2 || mov.pregContabil[1].iQuantidadeGerencial != 2)
    Falha("entries posted", mov.iQuantidadeContabil);
  // Each entry's management array is freed before the entry array, which holds the pointers to
  // them. A block missed here would show in main's count of outstanding blocks.
  for (uint16_t k = 0; k < mov.iQuantidadeContabil; ++k) CoTaskMemFree(mov.pregContabil[k].pregGerencial);
  CoTaskMemFree(mov.pregContabil);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t total = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  // strtoul gives 0 for text that is not a number, so such an argument stops here like a plain 0.
  if (total == 0) Falha("movement count", 0);
  const std::string diretorio = DiretorioDoBench(argc, argv);
  // Set before the first registry value is written, so that the company's entries go to the
  // bench's own file.
  setenv("QV_REGISTRY", (diretorio + "/registry.reg").c_str(), 1);
  for (const char* modulo : {"DF", "ES", "CN", "CT"}) {
    const std::string caminho = diretorio + "/BENCH/" + modulo;
    std::filesystem::create_directories(caminho);
    GravaValorRegistro("SOFTWARE\\QV Rivovoda\\Empresas\\BENCH", modulo, SystemPathOf(caminho) + "\\");
  }
  // The clock is held on the date the movements carry, which is also the end of the seeded period,
  // so the day of the run plays no part.
  FixaRelogio(15, 6, 2026);
  const uint16_t dia = QVMontaData(15, 6, 2026);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    // The enclosing block ends before CoUninitialize, so the family's servers are destroyed while
    // COM is still initialised.
    auto familia = std::make_unique<ServidoresFamilia>();
    if (const HRESULT hr = familia->Registra(); FAILED(hr)) Falha("Registra", hr);
    Semeia(dia);
    const BSTR complemento = SysAllocString(u"Baixa ref. OP 0626-000001");
    // Taken after the seeding and the complement's allocation, so that only blocks left by the
    // postings can change the count.
    const int32_t blocos = TaskMemoryOutstandingBlocks();

    auto inicio = Relogio::now();
    for (uint32_t i = 0; i < total; ++i) {
      // Construction, Inicializa and destruction all fall inside the timed loop here; the second
      // measurement pays for them once.
      CESContabilizacao contabilizacao;
      if (const HRESULT hr = contabilizacao.Inicializa(kEmpresa, 1, 1); FAILED(hr)) Falha("Inicializa", hr);
      contabilizacao.SetIgnoraVerificacaoGerencial(0);
      Posta(contabilizacao, dia, i, complemento);
    }
    const double porObjeto = total / Segundos(inicio);

    inicio = Relogio::now();
    {
      CESContabilizacao contabilizacao;
      if (const HRESULT hr = contabilizacao.Inicializa(kEmpresa, 1, 1); FAILED(hr)) Falha("Inicializa", hr);
      contabilizacao.SetIgnoraVerificacaoGerencial(0);
      for (uint32_t i = 0; i < total; ++i) Posta(contabilizacao, dia, i, complemento);
    }
    const double umObjeto = total / Segundos(inicio);
    // Both measurements' objects are gone by now, so a difference is memory that a posting left
    // behind. The complement is freed only afterwards because it was already allocated when the
    // first count was taken.
    if (TaskMemoryOutstandingBlocks() != blocos) Falha("task-allocator blocks left", TaskMemoryOutstandingBlocks() - blocos);
    SysFreeString(complemento);

    std::printf("%-44s %9u movements %12.0f /s\n", "type-12 postings, a new object each", total, porObjeto);
    std::printf("%-44s %9u movements %12.0f /s\n", "type-12 postings, one object", total, umObjeto);
    // With 10,000 movements in 4 s and then in 2 s, the rates are 2,500 and 5,000 per second and
    // the ratio is 2.00: half of the first time went on the objects.
    std::printf("%-44s %9.2f\n", "one object / a new object each", umObjeto / porObjeto);
  }
  CoUninitialize();
  std::filesystem::remove_all(diretorio + "/BENCH");
  std::filesystem::remove(diretorio + "/registry.reg");
  // A directory given as the second argument stays, without the bench's own files; a fresh one is
  // removed whole.
  if (argc <= 2) std::filesystem::remove_all(diretorio);
  return 0;
}
