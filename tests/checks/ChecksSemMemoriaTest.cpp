// One whole run of the checks with reparar, as a host runs it, out of memory at each of its
// allocations in turn (VarreduraAlocacao.h): the production-report check's company, whose run
// walks every group of master data, the order and its reports, with the record zero of the
// settings' branch list damaged so that the run has a repair to write. No point may end the
// process; the session answers 0 with the company's files as after and the whole run's lines, or a
// negative result with them as before or with the repairs made before it, which the next session
// with memory enough finishes as the whole run does (a repair is whole, and runs keep nothing
// between them).
//
// One more sweep runs the put-back of a killed order save that the checks do before the version
// check opens its files, out of memory at each allocation from the emptying of the save's journal
// to the end of the version check: the run must answer the memory failure, or 0 with the whole
// run's lines, and leave the journal empty; never a damaged journal that is whole.
//
// The host is the one a program in C would be: the lines go into room made before the session, so
// that what fails is the library's allocation, never the host's; and an exception that leaves an
// entry point ends the process, as it would end the program that called it. In CI the run tries
// about kPontosCI points at a stride; QV_PASSO_ALOCACAO=1 tries every one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CQVDiarioOperacao.h"
#include "platform/com/apartment.h"
#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "tests/checks/EmpresaChecksApontamentos.h"
#include "tests/checks/HostChecks.h"
#include "tests/server/FalhaDeAlocacao.h"
#include "tests/server/VarreduraAlocacao.h"
#include "tests/support/EsperaFilhos.h"

namespace ChecksSemMemoriaTest {

namespace {

constexpr uint32_t kPontosCI = 12;
constexpr const char* kArquivoDanificado = "PPMSIAEF.DAT";
// Room for every line of the run, made before it.
constexpr size_t kEspacoLinhas = 64 * 1024;

// The lines a host keeps, one "<level> <text>\n" each, in text whose room is made before the
// session: appending within it allocates nothing.
struct LinhasHost {
  std::string texto;
  bool bSemEspaco = false;

  static int Mensagem(void* contexto, int nivel, const char* linha) noexcept {
    auto& linhas = *static_cast<LinhasHost*>(contexto);
    char prefixo[16];
    const int tamanhoPrefixo = std::snprintf(prefixo, sizeof prefixo, "%d ", nivel);
    const size_t tamanho = static_cast<size_t>(tamanhoPrefixo) + std::char_traits<char>::length(linha) + 1;
    if (linhas.texto.size() + tamanho > linhas.texto.capacity()) {
      linhas.bSemEspaco = true;
      return 0;
    }
    linhas.texto.append(prefixo, static_cast<size_t>(tamanhoPrefixo)).append(linha).push_back('\n');
    return 0;
  }
  static int Progresso(void*) noexcept { return 0; }
};

std::string TextoLinhas(const std::vector<LinhaCheck>& linhas) {
  std::string texto;
  for (const LinhaCheck& linha : linhas) texto += std::to_string(linha.nivel) + " " + linha.texto + "\n";
  return texto;
}

// One session as a host in C runs it: Inicializa, one Excutar, Finaliza. The first negative result
// is the session's.
int32_t SessaoHost(const HostChecks& host, LinhasHost& linhas, bool reparar) noexcept {
  linhas.texto.clear();
  linhas.bSemEspaco = false;
  void* handle = nullptr;
  int32_t resultado = host.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  if (resultado >= 0)
    resultado = host.Excutar(handle, &LinhasHost::Mensagem, &LinhasHost::Progresso, &linhas, reparar ? 1 : 0);
  const int32_t fim = host.Finaliza(&handle);
  return resultado < 0 ? resultado : fim < 0 ? fim : resultado;
}

// The host of the child that runs the points.
std::unique_ptr<HostChecks> g_host;
LinhasHost g_linhas;

HRESULT AbreHost() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  g_host = std::make_unique<HostChecks>();
  g_linhas.texto.reserve(kEspacoLinhas);
  return g_host->Carrega() ? S_OK : E_FAIL;
}

class ChecksSemMemoria : public EmpresaChecksApontamentos {
 protected:
  // The company is seeded in a child, since seeding starts the server's run and the stand-ins',
  // and the sweep must fork from a process that started no thread. Here the same classes are
  // linked (which starts nothing) for the children to start.
  void SetUp() override {
    esperadas_ = TextoLinhas(
        LinhasRun({{"M E S T R E", Erros({"Registro zero do arquivo PPMSIAEF.DAT contém informações!"})}}));
    esperadasReparado_ = TextoLinhas(LinhasRun());
    caminhoDanificado_ = empresa_.GetInstalacao().dir().path() + "/empresas/TESTE/PP/" + kArquivoDanificado;
    ASSERT_NO_FATAL_FAILURE(CorreFilho(
        [this]() -> HRESULT {
          EmpresaChecksApontamentos::SetUp();
          if (HasFatalFailure()) return E_FAIL;
          // A first run creates, empty, the files the company lacks: the run swept creates none.
          if (host_.Sessao(Instalacao::kEmpresa, true) != 0) return E_FAIL;
          EscreveByte(kArquivoDanificado, 3, 1);
          // The lines of the whole run, which a run without reparar sends as well, changing nothing.
          LinhasHost linhas;
          linhas.texto.reserve(kEspacoLinhas);
          const int32_t resultado = SessaoHost(host_, linhas, false);
          EXPECT_EQ(resultado, 0);
          EXPECT_EQ(linhas.texto, esperadas_);
          return resultado == 0 && linhas.texto == esperadas_ ? S_OK : E_FAIL;
        },
        std::chrono::minutes(5)));
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_EQ(historico_.Register(), S_OK);
    ASSERT_EQ(filiais_.Registra(), S_OK);
    ASSERT_EQ(base_.Registra(), S_OK);
    ASSERT_EQ(estoque_.Registra(), S_OK);
    ASSERT_NO_FATAL_FAILURE(RegistraServidor());
  }

  // The session's result; S_FALSE when it answers 0 without the lines of a whole run over the
  // company as the session found it: the repair's line, or none once a session that ran out of
  // memory after the repair left it done.
  HRESULT Chama() const {
    const std::string& esperadas = RegistroZeroDanificado() ? esperadas_ : esperadasReparado_;
    const int32_t resultado = SessaoHost(*g_host, g_linhas, true);
    if (resultado == 0 && (g_linhas.bSemEspaco || g_linhas.texto != esperadas)) return S_FALSE;
    return resultado;
  }

  // Read without allocating, so that the point stays the library's.
  bool RegistroZeroDanificado() const {
    const int arquivo = open(caminhoDanificado_.c_str(), O_RDONLY);
    char byte = 0;
    const bool danificado = arquivo >= 0 && pread(arquivo, &byte, 1, 3) == 1 && byte != 0;
    if (arquivo >= 0) close(arquivo);
    return danificado;
  }

  // The company's data files; the lines are the session's answer, not part of what it stores.
  EstadoVarredura Estado() const {
    EstadoVarredura estado = Arquivos();
    estado.erase(kArquivoControle);
    return estado;
  }

  std::string esperadas_;
  std::string esperadasReparado_;
  std::string caminhoDanificado_;
};

TEST_F(ChecksSemMemoria, ARunThatRunsOutAnswersItAndTheNextRunEndsAsAWholeOne) {
  const auto antes = Arquivos();
  const CenarioAlocacao cenario{.nome = "checks run with reparar",
                                .abre = &AbreHost,
                                .chama = [this] { return Chama(); },
                                .estado = [this] { return Estado(); },
                                .restaura = [this, antes] { empresa_.Restaura(antes); },
                                .historico = nullptr,
                                .sufixosAuditoria = {},
                                .retomavel = true};
  ContagemAlocacao c;
  ASSERT_NO_FATAL_FAILURE(c = VarreAlocacoes(cenario, kPontosCI));
  // The run's allocations are the library's: a count this size shows that the failure reaches it.
  EXPECT_GT(c.alocacoes, 1000u);
}

// The memory failure at the emptying of the put-back's journal: the file layer's change observer
// arms it on the thread that cuts the journal, which is the checks' own (the put-back runs in a
// session of the order server that the check opens); the host disarms it when the version check
// has ended, at the title of the next step.
struct FalhaNoEsvaziamento {
  static inline uint32_t alocacao = 0;  // the allocation after the cut that fails; 0: none
  static inline std::string titulo;     // of the step after the version check, in Windows-1252
  static inline bool disparou = false;  // the failure happened before that title
  static inline bool chegou = false;    // the title came

  static DWORD AntesDaMudanca(const char* chamada, const char* caminho) {
    if (alocacao != 0 && std::strcmp(chamada, "SetEndOfFile") == 0 && std::strstr(caminho, "PPOPERACAO.DIA")) {
      FalhaDeAlocacao::Arma(alocacao);
      alocacao = 0;
    }
    return ERROR_SUCCESS;
  }
  static int Mensagem(void* contexto, int nivel, const char* linha) noexcept {
    if (nivel == 0 && !chegou && titulo == linha) {
      chegou = true;
      disparou = FalhaDeAlocacao::Desarma();
    }
    return LinhasHost::Mensagem(contexto, nivel, linha);
  }
};

// A killed order save's journal, its beginning written: its put-back changes nothing but the
// journal, which it empties.
HRESULT DeixaDiario(const std::string& diario) {
  CQVDiarioOperacao operacao;
  CQVDiarioLido deixado;
  if (HRESULT hr = operacao.Abre(diario.c_str(), deixado); FAILED(hr)) return hr;
  return operacao.Inicia('O', 0);
}

TEST_F(ChecksSemMemoria, APutBackThatRunsOutAfterEmptyingItsJournalAnswersTheMemoryFailureAndNoDamagedJournal) {
  const std::string diario = empresa_.GetInstalacao().dir().path() + "/empresas/TESTE/PP/PPOPERACAO.DIA";
  const std::string esperadas = esperadas_;
  // In a child, as the sweep's: the test process starts no server thread.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&]() -> HRESULT {
        if (FAILED(AbreHost())) return E_FAIL;
        FalhaNoEsvaziamento::titulo = AnsiFromUtf8("M E S T R E");
        SetFileChangeObserver(&FalhaNoEsvaziamento::AntesDaMudanca);
        int erros = 0;
        uint32_t pontos = 0;
        for (uint32_t alocacao = 1;; ++alocacao) {
          if (HRESULT hr = DeixaDiario(diario); FAILED(hr)) return hr;
          FalhaNoEsvaziamento::alocacao = alocacao;
          FalhaNoEsvaziamento::chegou = FalhaNoEsvaziamento::disparou = false;
          g_linhas.texto.clear();
          void* handle = nullptr;
          int32_t resultado = g_host->Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
          if (resultado >= 0)
            resultado = g_host->Excutar(handle, &FalhaNoEsvaziamento::Mensagem, &LinhasHost::Progresso, &g_linhas, 0);
          g_host->Finaliza(&handle);
          const bool disparou = FalhaNoEsvaziamento::chegou ? FalhaNoEsvaziamento::disparou : FalhaDeAlocacao::Desarma();
          std::error_code erro;
          const bool vazio = std::filesystem::file_size(diario, erro) == 0 && !erro;
          // Past the version check with no failure: the points are done.
          if (!disparou) {
            if (FalhaNoEsvaziamento::alocacao != 0) {
              std::fprintf(stderr, "the journal was never emptied\n");
              return E_FAIL;
            }
            break;
          }
          ++pontos;
          const bool inteira = resultado == 0 && g_linhas.texto == esperadas;
          const bool semMemoria = resultado == E_OUTOFMEMORY && g_linhas.texto.find("\n2 ") == std::string::npos &&
                                  g_linhas.texto.rfind("2 ", 0) == std::string::npos;
          if ((inteira || semMemoria) && vazio) continue;
          ++erros;
          std::fprintf(stderr, "allocation %u after the journal's cut: 0x%08x, journal %s, lines:\n%s", alocacao,
                       static_cast<uint32_t>(resultado), vazio ? "empty" : "not empty",
                       Utf8FromAnsi(g_linhas.texto).c_str());
        }
        std::fprintf(stderr, "%u points from the journal's cut to the end of the version check\n", pontos);
        return pontos > 0 && erros == 0 ? S_OK : E_FAIL;
      },
      std::chrono::minutes(10)));
}

}  // namespace

}  // namespace ChecksSemMemoriaTest
