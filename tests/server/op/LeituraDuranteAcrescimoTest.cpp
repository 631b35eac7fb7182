// A reader never takes another program's append under way for a cut record: writers of processes
// of their own append records to a period file, and reports to an order through GravaApontamento,
// while a reader of another process reads them all along, and not one read fails. The period file's
// records are longer than a page, so that most appends cross a page boundary, where the system
// shows the length of a write in progress.
//
// Nor does a reader take a killed operation being put back for a record past the end: a report
// killed at its end is put back by the next session, held where the movements' file is cut and
// the process's list still names the report, and a reader of another process reads the process's
// reports there. It must wait for the put-back and answer the reports without the killed one; a
// list that names a record really missing still answers past the end. When a second put-back,
// killed half way, follows the first, the reader reads again until the next operation puts it
// back, and only the lock's 50 s end that.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/CQVArqMarca.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "server/CPPArqEx.h"
#include "server/PPDiarioOperacao.h"
#include "server/op/CPPServidorOP.h"
#include "tests/crash/Queda.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/server/op/OrdemEntreProcessos.h"
#include "tests/support/EsperaFilhos.h"

namespace {

using namespace TesteOP;

constexpr int kEscritoresPeriodo = 2;
constexpr int kEscritoresApontamento = 2;
constexpr uint32_t kTamanhoRegistro = 5000;
constexpr int kMarcaPeriodo = 40;  // the period file's writers take turns under this lock
constexpr uint32_t kLeiturasPeriodo = 20000;
constexpr uint32_t kLeiturasOrdem = 400;  // of the order's reports, and of the order with them
constexpr uint32_t kApontamentosPorEscritor = 150;
// Appends of the period file that the reader sees in the course of its reads, at least: it reads on
// until they came, however the machine shares itself out (up to ten times its reads).
constexpr uint32_t kAcrescimosDuranteLeitura = 20;

struct Relato {
  OrdemUmProcesso ordem;
  std::atomic<bool> fim;
  std::atomic<uint32_t> leiturasPeriodo, leiturasOrdem, falhas, acrescimos, apontamentos;
  std::atomic<uint32_t> escritoresProntos;  // those that wrote their first: then the reader starts
  std::atomic<uint32_t> acrescimosDuranteLeitura;
  std::atomic<int32_t> primeiraFalha, erro;  // of a read; of a child
};

// What a writer or the reader runs in its child, on a clock of its own, with an order server of
// the test user's session.
template <class Filho, class Corpo>
[[noreturn]] void NoFilho(Filho& relato, Corpo corpo) {
  RelogioTempoReal relogio;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr;
  {
    CPPServidorOP op;
    hr = op.Inicializa(SessaoCompleta());
    if (hr == S_OK) hr = corpo(op);
    op.Finaliza();
  }
  if (FAILED(hr)) {
    relato.erro = hr;
    relato.fim = true;  // the others stop too
  }
  CoUninitialize();
  _exit(hr == S_OK ? 0 : 1);
}

// Appends one record after another, each under the period lock as the system's writers do, with a
// pause between them, so that the file grows by megabytes rather than hundreds of them.
HRESULT AcrescentaAoPeriodo(const std::string& diretorio, const std::string& nome, int escritor, Relato& relato) {
  const std::string registro(kTamanhoRegistro, static_cast<char>('a' + escritor));
  while (!relato.fim) {
    {
      CQVArqMarca marca;
      if (int erro = marca.Marca(diretorio.c_str(), kMarcaPeriodo)) return PPErroHResultMotor(erro);
      CPPArqEx arquivo;  // closed before the lock is let go
      uint32_t numero = 0;
      int erro = arquivo.Abre(nome.c_str(), 'G', kTamanhoRegistro, true, true);
      if (erro == 0) erro = arquivo.Grava(registro.data(), &numero);
      if (erro) return PPErroHResultMotor(erro);
    }
    if (++relato.acrescimos <= kEscritoresPeriodo) ++relato.escritoresProntos;
    Sleep(1);
  }
  return S_OK;
}

HRESULT ApontaNaOrdem(CPPServidorOP& op, Relato& relato) {
  const _REG_VARMO_OP_APONTAMENTO reg = Apontamento(relato.ordem);
  for (uint32_t n = 0; n < kApontamentosPorEscritor && !relato.fim; ++n) {
    uint32_t chave = 0;
    if (HRESULT hr = op.GravaApontamento(reg, &chave, 1)) return hr;
    if (n == 0) ++relato.escritoresProntos;
    ++relato.apontamentos;
  }
  return S_OK;
}

void Conta(Relato& relato, HRESULT hr) {
  if (hr == S_OK) return;
  int32_t nenhuma = 0;
  relato.primeiraFalha.compare_exchange_strong(nenhuma, hr);
  ++relato.falhas;
}

// The last record of the period file, through an open of its own each time, as another program's
// reader of the month opens it.
HRESULT LePeriodo(const std::string& nome) {
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(nome.c_str(), 'L', kTamanhoRegistro, false, true)) return PPErroHResultMotor(erro);
  const int32_t registros = arquivo.GetQuantidadeRegistros();
  std::string registro(kTamanhoRegistro, '\0');
  if (registros > 0)
    if (int erro = arquivo.Le(static_cast<uint32_t>(registros), registro.data())) return PPErroHResultMotor(erro);
  return S_OK;
}

// The order's reports of its process, then the order with its processes.
void LeOrdem(CPPServidorOP& op, Relato& relato) {
  _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
  Conta(relato, op.LeApontamentosProcesso(relato.ordem.chaveOP, 1, &lista));
  for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
  CoTaskMemFree(lista.pregApontamentos);
  _REG_VARMO_OPPS registro{};
  uint32_t chave = relato.ordem.chaveOP;
  Conta(relato, op.LePonteiros(1, &chave, &registro, CPPServidorOP::kLeProcessos));
  LiberaOP(registro);
  ++relato.leiturasOrdem;
}

// Starts once every writer wrote, so that the writes run beside the reads, and reads on until the
// period's writers appended enough meanwhile.
HRESULT Le(CPPServidorOP& op, const std::string& nome, Relato& relato) {
  while (relato.escritoresProntos < kEscritoresPeriodo + kEscritoresApontamento && !relato.fim) Sleep(1);
  const uint32_t intervalo = kLeiturasPeriodo / kLeiturasOrdem;
  const uint32_t antes = relato.acrescimos;
  while (!relato.fim && relato.leiturasPeriodo < 10 * kLeiturasPeriodo &&
         (relato.leiturasPeriodo < kLeiturasPeriodo || relato.acrescimos - antes < kAcrescimosDuranteLeitura)) {
    Conta(relato, LePeriodo(nome));
    if (++relato.leiturasPeriodo % intervalo == 0) LeOrdem(op, relato);
  }
  relato.acrescimosDuranteLeitura = relato.acrescimos - antes;
  relato.fim = true;
  return S_OK;
}

class LeituraDuranteAcrescimo : public OrdemEntreProcessos {};

TEST_F(LeituraDuranteAcrescimo, NoReadOfAnotherProcessFailsWhileWritersAppend) {
  ASSERT_NO_FATAL_FAILURE(PreparaEmpresa());
  Partilhado<Relato> relato;
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HRESULT hr = GravaOrdemUmProcesso(&relato->ordem);
        CoUninitialize();
        return hr;
      },
      std::chrono::minutes(5)));
  const std::string diretorio = empresa_.Diretorio();
  const std::string periodo = diretorio + MesOP::Nome("PPLE", kMes);
  empresa_.Escreve(MesOP::Nome("PPLE", kMes), std::string(kTamanhoRegistro, '\0'));
  std::vector<pid_t> filhos;
  for (int escritor = 0; escritor < kEscritoresPeriodo + kEscritoresApontamento; ++escritor) {
    filhos.push_back(fork());
    ASSERT_GE(filhos.back(), 0);
    if (filhos.back() != 0) continue;
    if (escritor < kEscritoresPeriodo)
      NoFilho(*relato, [&](CPPServidorOP&) { return AcrescentaAoPeriodo(diretorio, periodo, escritor, *relato); });
    NoFilho(*relato, [&](CPPServidorOP& op) { return ApontaNaOrdem(op, *relato); });
  }
  filhos.push_back(fork());
  ASSERT_GE(filhos.back(), 0);
  if (filhos.back() == 0) NoFilho(*relato, [&](CPPServidorOP& op) { return Le(op, periodo, *relato); });
  ASSERT_NO_FATAL_FAILURE(EsperaFilhos(filhos, std::chrono::minutes(5)));

  EXPECT_EQ(relato->erro.load(), S_OK);
  EXPECT_GE(relato->leiturasPeriodo.load(), kLeiturasPeriodo);
  EXPECT_GE(relato->leiturasOrdem.load(), kLeiturasOrdem);
  EXPECT_EQ(relato->falhas.load(), 0u) << "first: 0x" << std::hex << relato->primeiraFalha.load();
  EXPECT_GE(relato->acrescimosDuranteLeitura.load(), kAcrescimosDuranteLeitura);
  EXPECT_GT(relato->apontamentos.load(), 0u);
  std::cout << relato->acrescimos.load() << " records and " << relato->apontamentos.load() << " reports appended\n";
}

// ---------------------------------------------------------------------------------------------------
// A reader beside a put-back

constexpr auto kLimiteReposicao = std::chrono::minutes(2);

struct RelatoReposicao {
  OrdemUmProcesso ordem;
  std::atomic<bool> fim;               // a child failed
  std::atomic<int32_t> erro;           // of a child
  std::atomic<bool> sessaoAberta;      // the reader's
  std::atomic<bool> reposicaoParada;   // the put-back holds, the movements' file cut
  std::atomic<bool> reposicaoSegue;
  std::atomic<bool> reposicaoMorre;    // the put-back dies there instead
  std::atomic<bool> leia;              // the reader's word to read
  std::atomic<bool> leitorEspera;      // the reader waits on its clock: for the order lock
  std::atomic<bool> leitorSegue;       // the put-back has ended: its clock may move on
  std::atomic<uint32_t> relogioAte;    // how far its clock may move then (ms), 0 for no end
  std::atomic<uint32_t> relogioMovido;
  std::atomic<bool> releu;             // its clock reached relogioAte: it read again, and again
  std::atomic<bool> lido;
  std::atomic<int32_t> hrLeitura;
  std::atomic<int32_t> apontamentosLidos;
};

RelatoReposicao* g_reposicao = nullptr;

// The killed report: dies as its journal is emptied, all its records written.
DWORD MorreAoEsvaziarDiario(const char* chamada, const char* caminho) {
  if (std::strcmp(chamada, "SetEndOfFile") == 0 && std::strstr(caminho, kPPArquivoDiarioOperacao)) raise(SIGKILL);
  return ERROR_SUCCESS;
}

// The put-back goes newest change first: the target, the movements (PPME) cut, then the item
// (PPIT), the process's list, the report. It holds at the item's write, whose file the reader
// does not read, or dies there.
DWORD ParaNoItem(const char* chamada, const char* caminho) {
  static bool parada = false;
  if (parada || std::strcmp(chamada, "WriteFile") != 0) return ERROR_SUCCESS;
  if (!std::strstr(caminho, MesOP::Nome("PPIT", kMes).c_str())) return ERROR_SUCCESS;
  parada = true;
  if (g_reposicao->reposicaoMorre) raise(SIGKILL);
  g_reposicao->reposicaoParada = true;
  if (!EsperaSinal(g_reposicao->reposicaoSegue)) raise(SIGKILL);
  return ERROR_SUCCESS;
}

// The reader: its session opened, and the process's reports read once, before the kill (the read
// makes the month's files that the reports did not need: the put-back holds the control file that
// their making waits for); then, on a clock that only it moves, the process's reports, read on a
// thread of their own so that this one sees when the read waits.
[[noreturn]] void LeitorDaReposicao(RelatoReposicao& relato) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = S_OK;
  {
    CPPServidorOP op;
    const auto le = [&] {
      _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
      relato.hrLeitura = op.LeApontamentosProcesso(relato.ordem.chaveOP, 1, &lista);
      relato.apontamentosLidos = lista.lQuantidade;
      for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
      CoTaskMemFree(lista.pregApontamentos);
    };
    hr = op.Inicializa(SessaoCompleta());
    if (hr == S_OK) le();
    relato.sessaoAberta = true;
    if (hr == S_OK && EsperaSinal(relato.leia)) {
      TestClock relogio(TestClock::SleepMode::kBlocks);
      std::thread leitor([&] {
        le();
        relato.lido = true;
      });
      std::thread vigia([&] {
        relogio.AwaitWaiters(1);
        relato.leitorEspera = true;
      });
      vigia.detach();  // never ends when the read does not wait
      if (EsperaSinal(relato.leitorEspera, &relato.lido) && !relato.lido && EsperaSinal(relato.leitorSegue)) {
        // 100 ms a millisecond, and in step with real time over the lock's last second, so that a
        // read costs its clock what it costs in real time there, however loaded the machine.
        for (uint32_t movido = 0; !relato.lido; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
          if (relato.relogioAte && movido >= relato.relogioAte) {
            relato.releu = true;
            continue;
          }
          const uint32_t passo = movido + 1000 < CQVArqMarca::kEsperaMarca ? 100 : 1;
          relogio.Advance(passo);
          relato.relogioMovido = movido += passo;
        }
      }
      leitor.join();
    }
    op.Finaliza();
  }
  if (FAILED(hr)) relato.erro = hr;
  _exit(hr == S_OK ? 0 : 1);
}

// A report of the order that consumes from stock, by a child with that file change observer
// (nullptr: none); the child's wait status.
int ApontaEmFilho(RelatoReposicao& relato, FileChangeObserver observador) {
  const pid_t filho = Forka([&] {
    NoFilho(relato, [&](CPPServidorOP& op) {
      SetFileChangeObserver(observador);
      ApontamentoComConsumo apontamento(relato.ordem);
      uint32_t chave = 0;
      return op.GravaApontamento(apontamento.reg, &chave, 1);
    });
  });
  return filho > 0 ? EsperaFilhos(std::vector<pid_t>{filho}, kLimiteReposicao)[0] : -1;
}

bool Morto(int estado) { return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL; }

// The next session, which puts back what a killed report left: held (or killed) at the item.
pid_t Repoe(RelatoReposicao& relato) {
  return Forka([&] {
    SetFileChangeObserver(ParaNoItem);
    NoFilho(relato, [](CPPServidorOP&) { return S_OK; });
  });
}

// Once the order is saved: a report that stays, the reader's session opened (*leitor), a report
// killed as its journal is emptied, the next session (*reposicao) putting it back and held where
// the process's list names a report that the movements' file no longer holds, and the reader's
// read then, which waits for the order lock (leitorEspera) or has answered (lido).
void AteLeituraNaReposicao(RelatoReposicao& relato, const std::string& diretorio, pid_t* leitor, pid_t* reposicao) {
  ASSERT_EQ(ApontaEmFilho(relato, nullptr), 0) << "a report that stays";
  *leitor = Forka([&] { LeitorDaReposicao(relato); });
  ASSERT_GT(*leitor, 0);
  ASSERT_TRUE(EsperaSinal(relato.sessaoAberta));

  const int fim = ApontaEmFilho(relato, MorreAoEsvaziarDiario);
  ASSERT_TRUE(Morto(fim)) << "the report was not killed: " << fim;
  ASSERT_TRUE(PPDiarioOPComEntradas(diretorio.c_str()));

  *reposicao = Repoe(relato);
  ASSERT_GT(*reposicao, 0);
  ASSERT_TRUE(EsperaSinal(relato.reposicaoParada));
  relato.leia = true;
  ASSERT_TRUE(EsperaSinal(relato.leitorEspera, &relato.lido));
}

TEST_F(LeituraDuranteAcrescimo, AReaderBesideAPutBackWaitsForItInsteadOfMeetingARecordPastTheEnd) {
  Partilhado<RelatoReposicao> relato;
  g_reposicao = &*relato;
  ASSERT_NO_FATAL_FAILURE(PreparaOrdem(&relato->ordem));  // the reader sees the order's branch
  const std::string diretorio = empresa_.Diretorio();
  pid_t filhoLeitor = 0, filhoReposicao = 0;
  ASSERT_NO_FATAL_FAILURE(AteLeituraNaReposicao(*relato, diretorio, &filhoLeitor, &filhoReposicao));
  const bool bEsperou = relato->leitorEspera;
  relato->reposicaoSegue = true;
  const std::vector<int> reposicao = EsperaFilhos(std::vector<pid_t>{filhoReposicao}, kLimiteReposicao);
  relato->leitorSegue = true;
  std::vector<int> leitor;
  ASSERT_NO_FATAL_FAILURE(leitor = EsperaFilhos(std::vector<pid_t>{filhoLeitor}, kLimiteReposicao));

  EXPECT_EQ(reposicao[0], 0) << "the put-back's session";
  EXPECT_EQ(leitor[0], 0) << "the reader's session";
  EXPECT_EQ(relato->erro.load(), S_OK);
  EXPECT_TRUE(bEsperou) << "the read did not meet the put-back: it answered 0x" << std::hex
                        << relato->hrLeitura.load();
  EXPECT_EQ(relato->hrLeitura.load(), S_OK);
  EXPECT_EQ(relato->apontamentosLidos.load(), 1) << "the killed report is put back";
  EXPECT_FALSE(PPDiarioOPComEntradas(diretorio.c_str()));

  // A list that names a record really missing, with no put-back: the movements' file cut short of
  // the report's.
  empresa_.Escreve(MesOP::Nome("PPME", kMes), "");
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CPPServidorOP op;
        HRESULT hr = op.Inicializa(SessaoCompleta());
        _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
        if (hr == S_OK) relato->hrLeitura = op.LeApontamentosProcesso(relato->ordem.chaveOP, 1, &lista);
        op.Finaliza();
        CoUninitialize();
        return hr;
      },
      kLimiteReposicao));
  EXPECT_EQ(relato->hrLeitura.load(), PPErroHResult(kQVErroFimArquivo));
}

// ---------------------------------------------------------------------------------------------------
// A reader beside one put-back after another

// A killed report, and the put-back of the next session killed where the process's list names the
// report and the movements' file no longer holds its movement: what a reader then meets stays
// until a later operation or session puts it back.
void ReposicaoMorta(RelatoReposicao& relato) {
  ASSERT_TRUE(Morto(ApontaEmFilho(relato, MorreAoEsvaziarDiario))) << "the report";
  relato.reposicaoMorre = true;
  const pid_t reposicao = Repoe(relato);
  ASSERT_GT(reposicao, 0);
  ASSERT_TRUE(Morto(EsperaFilhos(std::vector<pid_t>{reposicao}, kLimiteReposicao)[0])) << "its put-back";
}

// A report killed and its put-back killed half way: the reader, taking the lock, finds their
// entries, reads again and again meets the missing record, and goes on reading (its clock moves
// 10 s meanwhile) until the next report puts them back. It then answers S_OK, with the reports that
// stand. With nobody to put them back, it answers past the end once the lock's 50 s are over. (A
// reader that met one put-back and waited for it: the case above. Its read may end as soon as that
// put-back does, before a second one, however its clock is held.) It answers at its first look at
// the journal once 50 s of its clock have passed, a pause (100 ms) and a read after the look before,
// and no wait for a dead holder's files adds to them.
TEST_F(LeituraDuranteAcrescimo, AReaderReadsAgainForAsLongAsAPutBackExplainsTheMissingRecord) {
  Partilhado<RelatoReposicao> relato;
  g_reposicao = &*relato;
  ASSERT_NO_FATAL_FAILURE(PreparaOrdem(&relato->ordem));
  const std::string diretorio = empresa_.Diretorio();
  ASSERT_EQ(ApontaEmFilho(*relato, nullptr), 0) << "a report that stays";
  pid_t filhoLeitor = Forka([&] { LeitorDaReposicao(*relato); });
  ASSERT_GT(filhoLeitor, 0);
  ASSERT_TRUE(EsperaSinal(relato->sessaoAberta));

  ASSERT_NO_FATAL_FAILURE(ReposicaoMorta(*relato));
  relato->relogioAte = 10000;
  relato->leia = true;
  relato->leitorSegue = true;
  ASSERT_TRUE(EsperaSinal(relato->releu, &relato->lido));
  EXPECT_FALSE(relato->lido) << "answered 0x" << std::hex << relato->hrLeitura.load()
                             << " beside the killed put-back's entries";
  EXPECT_EQ(ApontaEmFilho(*relato, nullptr), 0) << "the next report, which puts the killed one back";
  relato->relogioAte = 0;
  EXPECT_EQ(EsperaFilhos(std::vector<pid_t>{filhoLeitor}, kLimiteReposicao)[0], 0) << "the reader's session";
  EXPECT_EQ(relato->erro.load(), S_OK);
  EXPECT_EQ(relato->hrLeitura.load(), S_OK);
  // The first report, with the last or without it as the read came after it or before it (reads
  // take no lock), the killed one put back.
  EXPECT_GE(relato->apontamentosLidos.load(), 1);
  EXPECT_LE(relato->apontamentosLidos.load(), 2);
  EXPECT_FALSE(PPDiarioOPComEntradas(diretorio.c_str()));

  // Nobody puts them back: the reader stops at the end of the lock's wait.
  Partilhado<RelatoReposicao> sozinho;
  g_reposicao = &*sozinho;
  sozinho->ordem = relato->ordem;
  filhoLeitor = Forka([&] { LeitorDaReposicao(*sozinho); });
  ASSERT_GT(filhoLeitor, 0);
  ASSERT_TRUE(EsperaSinal(sozinho->sessaoAberta));
  ASSERT_NO_FATAL_FAILURE(ReposicaoMorta(*sozinho));
  sozinho->leia = true;
  sozinho->leitorSegue = true;
  EXPECT_EQ(EsperaFilhos(std::vector<pid_t>{filhoLeitor}, kLimiteReposicao)[0], 0) << "the reader's session";
  EXPECT_EQ(sozinho->hrLeitura.load(), PPErroHResult(kQVErroFimArquivo));
  EXPECT_GE(sozinho->relogioMovido.load(), CQVArqMarca::kEsperaMarca) << "it read again while the entries stood";
  EXPECT_LT(sozinho->relogioMovido.load(), CQVArqMarca::kEsperaMarca + 1000);
}

}  // namespace
