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
// list that names a record really missing still answers past the end.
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

// A report of 0.01 of the order's only process, which enters the product into stock.
_REG_VARMO_OP_APONTAMENTO Apontamento(const OrdemUmProcesso& ordem) {
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = ordem.chaveOP;
  reg.lPonteiroProcesso = 1;
  reg.lPonteiroOperacaoProducao = ordem.operacao;
  reg.vQuantidadeApontada.int64 = kUm / 100;
  reg.cTipoProducao = 1;
  reg.cTipoItem = 1;
  reg.usDataApontamentoInicio = reg.usDataApontamentoFim = DiaFixado();
  reg.usHoraApontamentoInicio = 8 * 60;
  reg.usHoraApontamentoFim = 9 * 60;
  return reg;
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
  std::atomic<bool> leia;              // the reader's word to read
  std::atomic<bool> leitorEspera;      // the reader waits on its clock: for the order lock
  std::atomic<bool> leitorSegue;       // the put-back has ended: its clock may move on
  std::atomic<bool> lido;
  std::atomic<int32_t> hrLeitura;
  std::atomic<int32_t> apontamentosLidos;
};

RelatoReposicao* g_reposicao = nullptr;

// A report that consumes 0.01 of the product from stock: a movement of the inventory, listed in
// the month's movements (PPME), which the put-back cuts before it puts the process's list back.
struct ApontamentoComConsumo {
  explicit ApontamentoComConsumo(const OrdemUmProcesso& ordem) : reg(Apontamento(ordem)) {
    consumo.regPosicaoProduto.lPonteiroProduto = 1;
    consumo.vQuantidade.int64 = kUm / 100;
    consumo.cTipoMovimento = 12;
    consumo.iPonteiroFilial = 1;
    consumo.iPonteiroLocalArmazenagem = 1;
    consumo.iDataMovimento = DiaFixado();
    reg.usQtdMvtoEstoque = 1;
    reg.pregMovimentos = &consumo;
  }
  ApontamentoComConsumo(const ApontamentoComConsumo&) = delete;
  ApontamentoComConsumo& operator=(const ApontamentoComConsumo&) = delete;

  _REG_ES_MOVIMENTOPS consumo{};
  _REG_VARMO_OP_APONTAMENTO reg;
};

// Until the flag is set (or the other one, when given), in real time, or the time runs out.
bool EsperaSinal(const std::atomic<bool>& sinal, const std::atomic<bool>* outro = nullptr) {
  const auto fim = std::chrono::steady_clock::now() + kLimiteReposicao;
  while (!sinal && !(outro && *outro)) {
    if (std::chrono::steady_clock::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The killed report: dies as its journal is emptied, all its records written.
DWORD MorreAoEsvaziarDiario(const char* chamada, const char* caminho) {
  if (std::strcmp(chamada, "SetEndOfFile") == 0 && std::strstr(caminho, kPPArquivoDiarioOperacao)) raise(SIGKILL);
  return ERROR_SUCCESS;
}

// The put-back goes newest change first: the target, the movements (PPME) cut, then the item
// (PPIT), the process's list, the report. It holds at the item's write, whose file the reader
// does not read.
DWORD ParaNoItem(const char* chamada, const char* caminho) {
  static bool parada = false;
  if (parada || std::strcmp(chamada, "WriteFile") != 0) return ERROR_SUCCESS;
  if (!std::strstr(caminho, MesOP::Nome("PPIT", kMes).c_str())) return ERROR_SUCCESS;
  parada = true;
  g_reposicao->reposicaoParada = true;
  if (!EsperaSinal(g_reposicao->reposicaoSegue)) raise(SIGKILL);
  return ERROR_SUCCESS;
}

// The reader: its session opened before the kill; then, on a clock that only it moves, the
// process's reports, read on a thread of their own so that this one sees when the read waits.
[[noreturn]] void LeitorDaReposicao(RelatoReposicao& relato) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = S_OK;
  {
    CPPServidorOP op;
    hr = op.Inicializa(SessaoCompleta());
    relato.sessaoAberta = true;
    if (hr == S_OK && EsperaSinal(relato.leia)) {
      TestClock relogio(TestClock::SleepMode::kBlocks);
      std::thread leitor([&] {
        _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
        relato.hrLeitura = op.LeApontamentosProcesso(relato.ordem.chaveOP, 1, &lista);
        relato.apontamentosLidos = lista.lQuantidade;
        for (int32_t i = 0; i < lista.lQuantidade; ++i) LiberaRegistroApontamento(&lista.pregApontamentos[i], 0);
        CoTaskMemFree(lista.pregApontamentos);
        relato.lido = true;
      });
      std::thread vigia([&] {
        relogio.AwaitWaiters(1);
        relato.leitorEspera = true;
      });
      vigia.detach();  // never ends when the read does not wait
      if (EsperaSinal(relato.leitorEspera, &relato.lido) && !relato.lido && EsperaSinal(relato.leitorSegue)) {
        while (!relato.lido) {
          relogio.Advance(100);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      leitor.join();
    }
    op.Finaliza();
  }
  if (FAILED(hr)) relato.erro = hr;
  _exit(hr == S_OK ? 0 : 1);
}

template <class Corpo>
pid_t Forka(Corpo corpo) {
  const pid_t filho = fork();
  if (filho == 0) {
    corpo();
    _exit(1);
  }
  return filho;
}

TEST_F(LeituraDuranteAcrescimo, AReaderBesideAPutBackWaitsForItInsteadOfMeetingARecordPastTheEnd) {
  ASSERT_NO_FATAL_FAILURE(PreparaEmpresa());
  ASSERT_NO_FATAL_FAILURE(DefineAcessoTotal(false, {1}));  // the reader sees the order's branch
  Partilhado<RelatoReposicao> relato;
  g_reposicao = &*relato;
  // The order with a report that stays.
  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        HRESULT hr = GravaOrdemUmProcesso(&relato->ordem);
        CPPServidorOP op;
        if (hr == S_OK) hr = op.Inicializa(SessaoCompleta());
        uint32_t chave = 0;
        ApontamentoComConsumo apontamento(relato->ordem);
        if (hr == S_OK) hr = op.GravaApontamento(apontamento.reg, &chave, 1);
        op.Finaliza();
        CoUninitialize();
        return hr;
      },
      kLimiteReposicao));
  const std::string diretorio = empresa_.Diretorio();
  std::vector<pid_t> filhos{Forka([&] { LeitorDaReposicao(*relato); })};
  ASSERT_GT(filhos.back(), 0);
  ASSERT_TRUE(EsperaSinal(relato->sessaoAberta));

  const pid_t morto = Forka([&] {
    NoFilho(*relato, [&](CPPServidorOP& op) {
      SetFileChangeObserver(MorreAoEsvaziarDiario);
      ApontamentoComConsumo apontamento(relato->ordem);
      uint32_t chave = 0;
      return op.GravaApontamento(apontamento.reg, &chave, 1);
    });
  });
  ASSERT_GT(morto, 0);
  const std::vector<int> fim = EsperaFilhos(std::vector<pid_t>{morto}, kLimiteReposicao);
  ASSERT_TRUE(WIFSIGNALED(fim[0]) && WTERMSIG(fim[0]) == SIGKILL) << "the report was not killed: " << fim[0];
  ASSERT_TRUE(PPDiarioOPComEntradas(diretorio.c_str()));

  // The next session puts it back, and holds.
  filhos.push_back(Forka([&] {
    SetFileChangeObserver(ParaNoItem);
    NoFilho(*relato, [](CPPServidorOP&) { return S_OK; });
  }));
  ASSERT_GT(filhos.back(), 0);
  ASSERT_TRUE(EsperaSinal(relato->reposicaoParada));
  relato->leia = true;
  ASSERT_TRUE(EsperaSinal(relato->leitorEspera, &relato->lido));
  const bool bEsperou = relato->leitorEspera;
  relato->reposicaoSegue = true;
  const std::vector<int> reposicao = EsperaFilhos(std::vector<pid_t>{filhos.back()}, kLimiteReposicao);
  relato->leitorSegue = true;
  filhos.pop_back();
  std::vector<int> leitor;
  ASSERT_NO_FATAL_FAILURE(leitor = EsperaFilhos(filhos, kLimiteReposicao));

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

}  // namespace
