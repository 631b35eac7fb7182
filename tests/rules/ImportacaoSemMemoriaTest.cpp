// The production-report import run through the host's entry points out of memory at each of its
// allocations in turn (VarreduraAlocacao.h), over the company of EmpresaApontamentos: a file of one
// report (its header, a resource and two stock entries of P50 at ALM), which a whole run checks,
// values (with the accounting entries of its stock entries worked out), posts to the inventory and
// saves through the order class.
//
// The file holds one report because the importer saves each report as it closes it and keeps those
// saved when a later one fails: a run out of memory at a second report would rightly leave the
// first one saved, which is neither the company before the import nor after it. With one report,
// an import that answers 0 must leave the company as it was, and one that answers 1 as a whole run
// leaves it (but for a history line whose write ran out of memory).
//
// The company is compared as ArquivosVigentes and EstoqueVigente see it: every file of its modules
// (the orders', the accounting side's, the history service's...) and what the inventory holds. The
// log goes beside the imported file, outside the company. In CI the sweep tries about kPontosCI
// points at a stride; QV_PASSO_ALOCACAO=1 tries every allocation.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/com/taskmem.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "rules/importacao/CPP_Importacao.h"
#include "tests/crash/Queda.h"
#include "tests/rules/EmpresaApontamentos.h"
#include "tests/rules/ImportacaoTeste.h"
#include "tests/server/VarreduraAlocacao.h"
#include "tests/server/op/EstoqueVigente.h"
#include "tests/support/EsperaFilhos.h"

namespace ImportacaoSemMemoriaTest {

namespace {

constexpr uint32_t kPontosCI = 12;
constexpr BYTE kApontamentos = 2;
constexpr BYTE kSemDialogo = 2;
constexpr const char* kHistorico = "HISTORICO/TESTE.LOG";
constexpr const char* kArquivo = "importa/entrada.txt";
constexpr std::string_view kAssinaturaTextos = "QV";  // CQVArqDyn.h

// The handle of the child that runs the points, kept between imports as a host keeps it.
CPP_Importacao* g_handle = nullptr;

class ImportacaoSemMemoria : public EmpresaApontamentos {
 protected:
  // The company is seeded through the module's classes, whose first creation starts the server's
  // run: a child seeds it, so that this process, which the sweep forks, starts no server or COM
  // thread. This process then only links the stand-ins and the server, which its children inherit.
  void SetUp() override {
    Partilhado<uint32_t> chaveOP;
    ASSERT_NO_FATAL_FAILURE(CorreFilho(
        [&]() -> HRESULT {
          EmpresaApontamentos::SetUp();
          if (HasFatalFailure() || !GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", "APP", LeiautePadrao()))
            return E_FAIL;
          *chaveOP = chaveOP_;
          return S_OK;
        },
        std::chrono::minutes(5)));
    chaveOP_ = *chaveOP;
    // Message n reads "Mensagem n", so that a log shown with a failure names what failed.
    empresa_.GetInstalacao().GravaCatalogo(CatalogoNumerado());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (HRESULT hr : {historico_.Register(), filiais_.Registra(), base_.Registra(), estoque_.Registra(),
                       contabil_.Registra()})
      ASSERT_EQ(hr, S_OK);
    ASSERT_NO_FATAL_FAILURE(RegistraServidor());
    blocos_ = TaskMemoryOutstandingBlocks();
  }

  // Writes the lines (UTF-8, LF after each) in the system's code page; the entry points' block.
  PP_IMPORTACAO_Parametros Arquivo(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& linha : linhas) texto += linha + "\n";
    empresa_.GetInstalacao().dir().Write(kArquivo, AnsiFromUtf8(texto));
    std::string caminho = empresa_.GetInstalacao().dir().windows_path() + kArquivo;
    for (char& c : caminho)
      if (c == '/') c = '\\';
    PP_IMPORTACAO_Parametros p;
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.szArquivo, caminho.c_str());
    std::strcpy(p.szFormato, "Padrao");
    p.cModo = kSemDialogo;
    p.cTipo = kApontamentos;
    return p;
  }

  // The lines of the log beside the imported file; none when the import wrote no log.
  std::vector<std::string> Log() const {
    const TempDir& dir = const_cast<EmpresaTeste&>(empresa_).GetInstalacao().dir();
    const std::string log = "importa/entrada.log";
    if (!std::filesystem::exists(dir.path() + "/" + log)) return {};
    return LinhasDoLog(dir.Read(log));
  }

  // The company as the comparison sees it, but for two files that hold nothing of it: the accounting
  // stand-in's journal, which notes every check of an entry that the rule makes before the save (the
  // entries themselves go with the inventory's movements), and a file of texts that holds its
  // signature alone, which a read of the month makes as it makes the month's other files.
  EstadoVarredura Estado() const {
    EstadoVarredura estado = ArquivosVigentes(empresa_.ArquivosModulos());
    estado.erase("CT/DIARIOCT.DAT");
    std::erase_if(estado, [](const auto& parte) { return parte.second == kAssinaturaTextos; });
    std::string estoque;
    for (const std::string& parte : EstoqueVigente()) estoque += parte;
    estado["ES standing"] = estoque;
    return estado;
  }
};

// The host's calls: the session opened once, in the child, then one import after another with the
// same block.
HRESULT AbreSessao() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(hr)) return hr;
  return PP_IMPORTACAO_Inicializa(&g_handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste) == 1 ? S_OK : E_FAIL;
}

// The import's answer as an HRESULT: S_OK for 1, 0x8004020r for another answer r. An exception is
// no answer that a host can take through a C entry point: it ends the child, as it would end the
// host, and the sweep counts it as a crash. Allocates nothing after the import, whose allocations
// alone the sweep means to fail.
HRESULT Importa(PP_IMPORTACAO_Parametros parametros) {
  int resultado = 0;
  try {
    resultado = PP_IMPORTACAO_FazImportacao(&g_handle, &parametros);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "an exception left PP_IMPORTACAO_FazImportacao: %s\n", e.what());
    std::abort();
  }
  return resultado == 1 ? S_OK : static_cast<HRESULT>(0x80040200u + static_cast<uint32_t>(resultado));
}

TEST_F(ImportacaoSemMemoria, AReportWithAResourceAndTwoEntries) {
  char dia[16];
  QVDataParaTexto(DiaFixado(), dia, true);
  const std::string op(QVChaveParaTexto(chaveOP_));
  const PP_IMPORTACAO_Parametros parametros =
      Arquivo({"P;" + op + ";P1;O;" + dia + ";10:30;" + dia + ";11:00;;;5;;;;Importado", "R;RA;N",
               "I;P50;;;;LOTE-1;;;;2;1,5;ALM;I", "I;P50;;;;LOTE-2;;;;1,25;1,5;ALM;E"});
  const auto antes = empresa_.ArquivosModulos();
  const EstadoVarredura estadoAntes = Estado();

  // With memory enough the file imports without a log and saves the report: the sweep's "after"
  // is a company that changed.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        const HRESULT hr = AbreSessao();
        return FAILED(hr) ? hr : Importa(parametros);
      },
      std::chrono::minutes(2)));
  EXPECT_EQ(Log(), std::vector<std::string>{}) << "the whole import logged";
  EXPECT_NE(Estado(), estadoAntes) << "the whole import saved nothing";
  empresa_.RestauraModulos(antes);
  ASSERT_EQ(Estado(), estadoAntes);

  const CenarioAlocacao cenario{.nome = "production-report import",
                                .abre = &AbreSessao,
                                .chama = [parametros] { return Importa(parametros); },
                                .estado = [this] { return Estado(); },
                                .restaura = [&] { empresa_.RestauraModulos(antes); },
                                .historico = kHistorico,
                                .sufixosAuditoria = {}};
  ASSERT_NO_FATAL_FAILURE(VarreAlocacoes(cenario, kPontosCI));
}

}  // namespace

}  // namespace ImportacaoSemMemoriaTest
