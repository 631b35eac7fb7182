// The next taker of the order lock after its holder was killed. The system closes a killed
// process's descriptors one after the other, the lock file's maybe long before the journal's and
// those of the data files that the holder kept against other writers. Here a report dies before
// each of its changes in turn, slowly: it lets go at once of its locks (as the system does, their
// records left behind), of the file whose change was under way and of everything outside the
// company's data directory, and of the rest only once the next taker has waited a while, one file
// after the other, and then it is killed. The next taker, a report of another process or a session
// opened after the kill, meets those files still held by the dying holder under the lock that it
// has taken: it must wait for them and answer S_OK, the killed report put back, as if the holder
// had let go of everything at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/sharing.h"
#include "server/PPDiarioOperacao.h"
#include "server/op/CPPServidorOP.h"
#include "tests/crash/Queda.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/server/op/OrdemEntreProcessos.h"
#include "tests/support/EsperaFilhos.h"

namespace {

constexpr auto kLimite = std::chrono::minutes(2);
// The taker's clock moves this far after its first wait before the dead holder's files begin to
// go: far past the few retries of a plain open, well within the lock's 50 s.
constexpr uint32_t kEsperaTomador = 2000;            // ms
constexpr uint32_t kRelogioAntesDeSoltar = 40000;    // ms: the taker's clock stops here until they go

struct Relato {
  OrdemUmProcesso ordem;
  int mataNa;                       // the change of the killed report before which it dies
  int mudancas;                     // of the killed report, counted in its process
  bool efetivado;                   // the killed report emptied its journal: it had taken effect
  char diretorio[PATH_MAX + 1];     // the company's data directory as the system names it, with "/"
  std::atomic<bool> sessaoAberta;   // the taker's, when it opens one before the kill
  std::atomic<bool> morrendo;       // the holder let go of its locks and dies
  std::atomic<bool> siga;           // the holder is dying: the taker goes on
  std::atomic<bool> esperou;        // the taker waits on its clock
  std::atomic<uint32_t> relogio;    // how far the taker's clock moved since then
  std::atomic<bool> fim;            // the taker's call has answered
  std::atomic<bool> solto;          // the dead holder's files have all gone
  std::atomic<int32_t> hr;          // the taker's call
  std::atomic<int32_t> apontamentos;  // of the order's process, read by the taker after its call
  std::atomic<int32_t> hrLeitura;     // that read's
};

Relato* g_relato = nullptr;
int g_descritores = 0;  // the process's limit: the descriptors that a child looks at

// Ready for the run killed before its change `mataNa`.
void Prepara(Relato& relato, int mataNa) {
  relato.mataNa = mataNa;
  relato.mudancas = 0;
  relato.efetivado = false;
  for (std::atomic<bool>* sinal :
       {&relato.sessaoAberta, &relato.morrendo, &relato.siga, &relato.esperou, &relato.fim, &relato.solto})
    *sinal = false;
  relato.relogio = 0;
  relato.hr = E_FAIL;
  relato.apontamentos = -1;
  relato.hrLeitura = E_FAIL;
}

void Pausa() {
  const timespec milissegundo{0, 1000000};
  nanosleep(&milissegundo, nullptr);
}

char g_emMudanca[PATH_MAX];  // the file whose change was under way when the holder died

// The holder's death at its change: its first thread ends, so that it counts as ending as a killed
// process does; then it lets go of the lock files and of the file whose change was under way,
// keeps the other files of the data directory, waits for the taker, lets them go in turn and is
// killed. Its descriptors close as the system's would, under the file layer, which never runs again.
[[noreturn]] void MorreDevagar(const char* emMudanca) {
  std::snprintf(g_emMudanca, sizeof g_emMudanca, "%s", emMudanca);
  TerminaDevagar([] {
    const size_t prefixo = std::strlen(g_relato->diretorio);
    for (int fd = 0; fd < g_descritores; ++fd) {
      char ligacao[32];
      std::snprintf(ligacao, sizeof ligacao, "/proc/self/fd/%d", fd);
      char alvo[PATH_MAX];
      const ssize_t tamanho = readlink(ligacao, alvo, sizeof alvo - 1);
      if (tamanho < 0) continue;
      alvo[tamanho] = '\0';
      const bool mantem = std::strncmp(alvo, g_relato->diretorio, prefixo) == 0 && !std::strstr(alvo, "XXMARCA") &&
                          std::strcmp(alvo, g_emMudanca) != 0;
      if (!mantem) close(fd);
    }
    g_relato->morrendo = true;
    for (int espera = 0; !g_relato->fim && g_relato->relogio < kEsperaTomador && espera < 120000; ++espera) Pausa();
    // A killed process's thread closes its descriptors as it exits, and the taker keeps trying while
    // it does; this one lives on, so each descriptor's locks go before it leaves the list.
    for (int fd = 0; fd < g_descritores; ++fd) {
      DropEveryLock(fd);
      if (close(fd) == 0) Pausa();
    }
    g_relato->solto = true;
    raise(SIGKILL);
  });
}

DWORD MorreDeixandoArquivos(const char* chamada, const char* caminho) {
  if (++g_relato->mudancas < g_relato->mataNa) {
    if (std::strcmp(chamada, "SetEndOfFile") == 0 && std::strstr(caminho, kPPArquivoDiarioOperacao))
      g_relato->efetivado = true;
    return ERROR_SUCCESS;
  }
  MorreDevagar(caminho);
}

// The report killed at its change mataNa (it ends when it makes fewer).
[[noreturn]] void Segurador(Relato& relato) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr;
  {
    CPPServidorOP op;
    hr = op.Inicializa(SessaoCompleta());
    ApontamentoComConsumo apontamento(relato.ordem);
    uint32_t chave = 0;
    SetFileChangeObserver(MorreDeixandoArquivos);
    if (hr == S_OK) hr = op.GravaApontamento(apontamento.reg, &chave, 1);
    SetFileChangeObserver(nullptr);
    op.Finaliza();
  }
  CoUninitialize();
  _exit(hr == S_OK ? 0 : 1);
}

// Runs the call on a thread of its own, on a clock that stands until the call first waits on it,
// then moves fast until the dying holder begins to let go of its files, and in step with real time
// from then on, as the system's release of them runs (never past kRelogioAntesDeSoltar before they
// are all gone).
HRESULT ComRelogioDoTomador(Relato& relato, const std::function<HRESULT()>& chamada) {
  SYSTEMTIME agora;
  GetLocalTime(&agora);
  TestClock relogio(TestClock::SleepMode::kBlocks);
  relogio.SetLocalTime(agora);
  HRESULT hr = E_FAIL;
  std::thread tomador([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    hr = chamada();
    CoUninitialize();
    relato.fim = true;
  });
  std::thread([&relogio, &relato] {
    relogio.AwaitWaiters(1);
    relato.esperou = true;
  }).detach();  // never ends when the call does not wait: the process leaves with _exit
  uint32_t movido = 0;
  while (!relato.fim) {
    const bool solto = relato.solto;
    if (relato.esperou && (solto || movido < kRelogioAntesDeSoltar)) {
      const uint32_t passo = movido < kEsperaTomador ? 10 : 1;
      relogio.Advance(passo);
      movido += passo;
      relato.relogio = movido;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  tomador.join();
  return hr;
}

// The next taker: a report through a session opened before the kill, or a session opened after it.
[[noreturn]] void Tomador(Relato& relato, bool bSessao) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = S_OK;
  {
    CPPServidorOP op;
    if (!bSessao) hr = op.Inicializa(SessaoCompleta());
    relato.sessaoAberta = true;
    if (hr == S_OK && !EsperaSinal(relato.siga)) hr = E_FAIL;
    if (hr == S_OK) {
      const _REG_VARMO_OP_APONTAMENTO reg = Apontamento(relato.ordem);
      hr = ComRelogioDoTomador(relato, [&] {
        uint32_t chave = 0;
        return bSessao ? op.Inicializa(SessaoCompleta()) : op.GravaApontamento(reg, &chave, 1);
      });
    }
    relato.hr = hr;
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    // Read once the dying holder is gone: a read takes no lock, and only this test's holder dies slowly.
    if (hr == S_OK && !EsperaSinal(relato.solto)) hr = E_FAIL;
    if (hr == S_OK) relato.hrLeitura = hr = op.LeApontamentosProcesso(relato.ordem.chaveOP, 1, &lista);
    relato.apontamentos = hr == S_OK ? lista.lQuantidade : -1;
    for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
    CoTaskMemFree(lista.pregApontamentos);
    op.Finaliza();
  }
  CoUninitialize();
  _exit(hr == S_OK ? 0 : 1);
}

// Until the holder lets go of its locks to die, or ends without dying (its state in *estado).
bool EsperaMorrendoOuFim(pid_t segurador, int* estado) {
  const auto limite = std::chrono::steady_clock::now() + kLimite;
  while (std::chrono::steady_clock::now() < limite) {
    if (g_relato->morrendo) return true;
    if (waitpid(segurador, estado, WNOHANG) == segurador) return true;
    Pausa();
  }
  return false;
}

class TomadaAposQueda : public OrdemEntreProcessos {};

TEST_F(TomadaAposQueda, TheNextTakerOfTheOrderLockWaitsForTheFilesThatAKilledHolderStillHolds) {
  Partilhado<Relato> relato;
  g_relato = &*relato;
  ASSERT_NO_FATAL_FAILURE(PreparaOrdem(&relato->ordem));
  const std::string dados = empresa_.GetInstalacao().dir().path() + "/empresas/TESTE/PP";
  char resolvido[PATH_MAX];
  ASSERT_NE(realpath(dados.c_str(), resolvido), nullptr);
  std::snprintf(relato->diretorio, sizeof relato->diretorio, "%s/", resolvido);
  rlimit limite{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limite), 0);
  g_descritores = static_cast<int>(std::min<rlim_t>(limite.rlim_cur, 65536));
  // Every kill point from the same company: the order without reports.
  const auto inicial = empresa_.ArquivosModulos();

  int pontos = 0, esperas = 0;
  for (int mataNa = 1;; ++mataNa) {
    SCOPED_TRACE("killed before its change " + std::to_string(mataNa));
    empresa_.RestauraModulos(inicial);
    Prepara(*relato, mataNa);
    const bool bSessao = mataNa % 2 == 0;
    const pid_t tomador = Forka([&] { Tomador(*relato, bSessao); });
    ASSERT_GT(tomador, 0);
    ASSERT_TRUE(EsperaSinal(relato->sessaoAberta));
    const pid_t segurador = Forka([&] { Segurador(*relato); });
    ASSERT_GT(segurador, 0);
    int estado = 0;
    ASSERT_TRUE(EsperaMorrendoOuFim(segurador, &estado));
    if (!relato->morrendo) {
      // Every change made: the report stands, and the kill points are all behind.
      kill(tomador, SIGKILL);
      EsperaFilhos(std::vector<pid_t>{tomador}, kLimite);
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the report run whole";
      break;
    }
    relato->siga = true;
    std::vector<int> fim;
    ASSERT_NO_FATAL_FAILURE(fim = EsperaFilhos(std::vector<pid_t>{segurador}, kLimite));
    EXPECT_TRUE(WIFSIGNALED(fim[0])) << "the holder died";
    ASSERT_NO_FATAL_FAILURE(fim = EsperaFilhos(std::vector<pid_t>{tomador}, kLimite));
    ASSERT_TRUE(EsperaSinal(relato->solto)) << "the dead holder's files never went";
    EXPECT_EQ(relato->hr.load(), S_OK) << std::hex << relato->hr.load();
    EXPECT_EQ(relato->apontamentos.load(), (bSessao ? 0 : 1) + (relato->efetivado ? 1 : 0))
        << "the killed report put back (or whole once its journal was emptied), the taker's standing; read "
        << std::hex << relato->hrLeitura.load();
    EXPECT_TRUE(WIFEXITED(fim[0]) && WEXITSTATUS(fim[0]) == 0);
    EXPECT_FALSE(PPDiarioOPComEntradas(empresa_.Diretorio().c_str()));
    ++pontos;
    esperas += relato->esperou ? 1 : 0;
    if (HasFailure()) break;
  }
  EXPECT_GT(pontos, 10);
  EXPECT_GT(esperas, 0);
  std::cout << pontos << " kill points; the taker waited on its clock at " << esperas << "\n";
}

}  // namespace
