// The daily flow of the run command, through the server's classes on a company of a temporary
// installation (clock pinned at 10/05/2024): the state after each change of the order, the removal
// that puts the order back as after its first report, the value of its entry and the averages, the
// stop at the first failure, and two processes running the flow at once on one company. The fixture's TearDown checks that no
// task-allocator block is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "demo/FluxoPrincipal.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/family/base/CadastrosDF.h"
#include "tests/crash/Queda.h"
#include "tests/demo/EmpresaFluxo.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/Instalacao.h"

namespace {

TEST_F(Fluxo, EachStepChangesWhatItShouldAndTheRemovalPutsTheOrderBackAsAfterTheFirstReport) {
  ResultadoFluxo r;
  std::ostringstream saida;
  ASSERT_EQ(ExecutaFluxo(Parametros(), r, saida), S_OK) << saida.str();
  const std::string texto = saida.str();
  EXPECT_EQ(r.ulChaveOP, QVMontaChave(QVDataParaMesAno(DiaFixado()), 1));
  EXPECT_EQ(r.lNumeroOP, 1u) << "the order type numbers its first order 1";
  EXPECT_NE(texto.find("order 0524-000001, number 1"), std::string::npos) << texto;
  EXPECT_EQ(r.ulApontamentosEncontrados, 2u) << "both reports of the order";
  EXPECT_EQ(r.ulApontamentosProcesso2, 1u);

  EXPECT_EQ(r.inicio, (EstadoFluxo{kInsumoInicial, kProdutoInicial, 0, 0, 0, 0, 0, 0})) << "before the order";
  EsperaEstadosDoFluxo(r);
}

// What the order's entry is worth and what it does to the averages, by hand from the seed's figures
// (SementeFluxo.h: the input at 12.34, the product at 10.50) and the flow's (FluxoPrincipal.h: the
// machine at 42.50 an hour, the last process 3.75 a unit). The first report takes 2.5 of the input
// at its average, 30.85, and keeps the machine for an hour, 42.50; the entry's 9 good units of the
// order's 10 bear 9/10 of both, and the last process's cost for each of them.
TEST_F(Fluxo, TheEntryIsValuedFromTheSeedsCostsAndItsRemovalBringsTheAveragesBack) {
  ResultadoFluxo r;
  std::ostringstream saida;
  ASSERT_EQ(ExecutaFluxo(Parametros(), r, saida), S_OK) << saida.str();
  const std::string texto = saida.str();
  constexpr int64_t kInsumo = 1234000000, kProdutoAntes = 1050000000;  // x 10^8
  EXPECT_EQ(r.valorEntrada.v8PercentualApontado.int64, 90000000);
  EXPECT_EQ(r.valorEntrada.v8ValorCustoDireto.int64, 3375000000);   // 9 x 3.75
  EXPECT_EQ(r.valorEntrada.v8ValorCustoIndireto.int64, 3825000000); // 0.9 x 42.50
  EXPECT_EQ(r.valorEntrada.v8ValorCustoInsumos.int64, 2776500000);  // 0.9 x 2.5 x 12.34
  EXPECT_EQ(r.v8ValorUnitarioEntrada, 1108500000);                  // 99.765 / 9
  EXPECT_NE(texto.find("entry of 9 units: share reported 0.90000000, direct cost 33.75000000, indirect cost "
                       "38.25000000, inputs 27.76500000; unit value 11.08500000"),
            std::string::npos)
      << texto;

  // An issue leaves the input's average; the entry raises the product's to (5 x 10.50 + 9 x 11.085)
  // / 14 = 10.876071428..., and taking it back, (14 x 10.87607143 - 99.765) / 5 = 10.500000004,
  // brings it back to 10.50.
  const MediasFluxo antes{kInsumo, kProdutoAntes};
  const MediasFluxo aposEntrada{kInsumo, 1087607143};
  EXPECT_EQ(r.mediasInicio, antes);
  EXPECT_EQ(r.mediasAposPrimeiro, antes);
  EXPECT_EQ(r.mediasAposSegundo, aposEntrada);
  EXPECT_EQ(r.mediasAposRemocao, antes);
  EXPECT_NE(texto.find("average unit cost: input 12.34000000, product 10.87607143"), std::string::npos) << texto;
  EXPECT_EQ(r.aposRemocao, r.aposPrimeiro);
}

// A report that the server refuses ends the flow there with its HRESULT: nothing after it runs and
// the order stays as its first report left it.
TEST_F(Fluxo, TheFirstFailureEndsTheFlowWithItsHresult) {
  ObjetosFluxo objetos;
  CadastrosFluxo cadastros;
  std::ostringstream saida;
  ASSERT_EQ(objetos.Cria(Parametros(), saida), S_OK) << saida.str();
  ASSERT_EQ(CadastraFluxo(objetos, Parametros(), cadastros, saida), S_OK) << saida.str();
  CadastrosFluxo semOperacao = cadastros;
  semOperacao.lOperacao = 99;
  ResultadoFluxo r;
  std::ostringstream falha;
  EXPECT_TRUE(FAILED(ExecutaOrdemFluxo(objetos, Parametros(), semOperacao, r, falha)));
  const std::string texto = falha.str();
  EXPECT_NE(texto.find("GravaApontamento -> 0x8"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("5. What was reported"), std::string::npos) << texto;
  EXPECT_EQ(r.ulChavesApontamentos[0], 0u);
  EstadoFluxo estado;
  ASSERT_EQ(LeEstadoFluxo(objetos, Parametros(), cadastros, r.ulChaveOP, estado), S_OK);
  EXPECT_EQ(estado, r.aposOP);
}

bool Listado(const std::string& controle, const std::string& nome) {
  for (size_t i = 0; i + 32 <= controle.size(); i += 32)
    if (controle.compare(i, 32, nome + std::string(32 - nome.size(), '\0')) == 0) return true;
  return false;
}

// A master file that an earlier first session began to make and left empty and unlisted (its
// creation ran out of memory between making the file and listing it) is finished by the next
// session as a first session leaves it, each of those the first session makes; one left with its
// header and unlisted is listed, its bytes kept.
TEST_F(Fluxo, TheNextSessionFinishesAMasterFileThatAnEarlierOneLeftEmptyOrUnlisted) {
  const char* const arquivos[] = {"PPPRCREC.DAT", "PPFTCABE.DAT", "PPFTPROC.DAT", "PPFTPROD.DAT",
                                  "PPFTGRPR.DAT", "PPFTPTLR.DAT", "PPFTETQT.DAT", "PPFTPPFT.DAT"};
  // The first session of the flow's classes, in a child (no server thread runs in this process).
  const auto PrimeiraSessao = [] {
    CorreFilho(
        [] {
          CoInitializeEx(nullptr, COINIT_MULTITHREADED);
          ObjetosFluxo objetos;
          std::ostringstream saida;
          return objetos.Cria(Parametros(), saida);
        },
        std::chrono::minutes(2));
  };
  const auto antes = empresa_.ArquivosModulos();
  ASSERT_NO_FATAL_FAILURE(PrimeiraSessao());
  const auto normal = empresa_.ArquivosModulos();
  for (const char* arquivo : arquivos) {
    ASSERT_TRUE(normal.count(std::string("PP/") + arquivo)) << arquivo;
    ASSERT_TRUE(Listado(normal.at("PP/QVCTLARQ.DAT"), arquivo)) << arquivo;
  }
  for (const bool bVazio : {true, false}) {
    for (const char* arquivo : arquivos) {
      SCOPED_TRACE(std::string(arquivo) + (bVazio ? " empty" : " with its header"));
      const std::string relativo = std::string("PP/") + arquivo;
      empresa_.RestauraModulos(antes);
      empresa_.Escreve(arquivo, bVazio ? std::string() : normal.at(relativo));
      ASSERT_NO_FATAL_FAILURE(PrimeiraSessao());
      const auto depois = empresa_.ArquivosModulos();
      EXPECT_EQ(depois.at(relativo), normal.at(relativo));
      EXPECT_TRUE(Listado(depois.at("PP/QVCTLARQ.DAT"), arquivo));
    }
  }
}

// What the racing children report to the parent.
struct Corridas {
  HRESULT cadastro;
  ResultadoFluxo resultados[2];
};

// Step 1 once, from a child of its own; then two children run steps 2 to 6 at once on the company.
TEST_F(Fluxo, TwoProcessesRunTheFlowAtOnceNumberingEachOrderOnceAndTheBalancesAddUp) {
  Partilhado<Corridas> relato;
  auto cadastra = [](ObjetosFluxo& objetos, CadastrosFluxo& cadastros, std::ostream& saida) {
    const HRESULT hr = objetos.Cria(Parametros(), saida);
    return FAILED(hr) ? hr : CadastraFluxo(objetos, Parametros(), cadastros, saida);
  };
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ObjetosFluxo objetos;
    CadastrosFluxo cadastros;
    std::ostringstream saida;
    relato->cadastro = cadastra(objetos, cadastros, saida);
    _exit(relato->cadastro == S_OK ? 0 : 1);
  }
  std::vector<int> estados;
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span<const pid_t>(&filho, 1), std::chrono::minutes(2)));
  ASSERT_TRUE(WIFEXITED(estados[0]) && WEXITSTATUS(estados[0]) == 0) << std::hex << relato->cadastro;

  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [&](int indice, const std::function<void()>& barreira) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ObjetosFluxo objetos;
        CadastrosFluxo cadastros;
        std::ostringstream saida;
        const HRESULT hr = cadastra(objetos, cadastros, saida);
        barreira();
        return FAILED(hr) ? hr : ExecutaOrdemFluxo(objetos, Parametros(), cadastros, relato->resultados[indice], saida);
      },
      std::chrono::minutes(10), std::chrono::seconds(120)));

  const ResultadoFluxo& a = relato->resultados[0];
  const ResultadoFluxo& b = relato->resultados[1];
  EXPECT_NE(a.ulChaveOP, b.ulChaveOP);
  EXPECT_EQ(std::min(a.lNumeroOP, b.lNumeroOP), 1u);
  EXPECT_EQ(std::max(a.lNumeroOP, b.lNumeroOP), 2u);
  for (const ResultadoFluxo* r : {&a, &b}) {
    EXPECT_EQ(r->ulApontamentosEncontrados, 2u) << "only its own order's reports";
    EXPECT_EQ(r->aposRemocao.cSituacao, 2);
  }
  // Each order took its input and gave back its entry and scrap with the removal; each holds its
  // reservation again.
  const EstadoFluxo esperado{kInsumoInicial - 2 * kConsumo, kProdutoInicial, 0, 2 * kConsumo, 0, 0, 0, 0};
  EXPECT_EQ(EstadoEmpresa(), esperado);
}

// The flow's order is due five days on, and forecast to end then; from 29/12/2026 that passes the
// window, and it is due on its last day, 31/12/2026, where five days on would be the day number 65385.
// A year before, the five days end in 2026.
TEST(FluxoOrdem, TheOrderIsDueFiveDaysOnOrOnTheWindowsLastDay) {
  struct Caso {
    WORD dia, ano;
    uint16_t esperada;
  } casos[] = {
      {29, 2026, QVMontaData(31, 12, 2026)},
      {31, 2026, QVMontaData(31, 12, 2026)},
      {26, 2026, QVMontaData(31, 12, 2026)},
      {29, 2025, QVMontaData(3, 1, 2026)},
      {31, 2025, QVMontaData(5, 1, 2026)},
  };
  Instalacao instalacao;
  TestClock relogio;
  for (const Caso& caso : casos) {
    relogio.SetLocalTime(SYSTEMTIME{caso.ano, 12, 0, caso.dia, 10, 0, 0, 0});
    const OrdemFluxo ordem(ParametrosFluxo{}, CadastrosFluxo{});
    EXPECT_EQ(ordem.itens[0].usDataEmissao, QVMontaData(caso.dia, 12, caso.ano)) << caso.dia << "/12/" << caso.ano;
    EXPECT_EQ(ordem.itens[0].usDataEntrega, caso.esperada) << caso.dia << "/12/" << caso.ano;
    EXPECT_EQ(ordem.reg.usDataPrevisaoConclusao, caso.esperada) << caso.dia << "/12/" << caso.ano;
  }
}

}  // namespace
