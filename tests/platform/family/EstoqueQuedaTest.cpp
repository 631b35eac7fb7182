// Posters of the inventory stand-in in several processes (fork, no exec): two at once lose no
// movement and number none twice, one killed with SIGKILL at random moments leaves every
// movement either counted in its balance or absent, never one without the other, and so does one
// killed at each change of the posting that starts the store's journal anew.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/family/estoque/ArmazemEstoque.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/win32/file.h"
#include "tests/crash/Queda.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/support/EsperaFilhos.h"

namespace EstoqueQuedaTest {

namespace {

constexpr uint16_t kDia = 64451;  // 15/06/2024, the installation's day (FamiliaSemeada)
constexpr uint16_t kMes = 2118;
constexpr unsigned kVida = 20000;  // us: the longest a poster lives after its first movement
// The store's journal starts anew past this length (some 60 movements) instead of 1 MB, so that
// the posters meet its restart many times in every run, and are killed in it now and then.
constexpr uint32_t kLimiteDiario = 32768;

_REG_ES_MOVIMENTOPS Entrada(uint32_t serie) {
  _REG_ES_MOVIMENTOPS m;
  std::memset(&m, 0, sizeof m);
  m.cTipoMovimento = 11;
  m.vQuantidade.int64 = int64_t(serie % 5 + 1) * 10000;
  m.regPosicaoProduto = {500, 0, 0, 0};
  m.iPonteiroFilial = 1;
  m.iPonteiroLocalArmazenagem = 2;
  m.iDataMovimento = kDia;
  m.lChaveQuemGerou = static_cast<int32_t>(serie);
  return m;
}

// The changes that a process makes on disk, as "WriteFile ESTOQUE.JNL".
std::vector<std::string> mudancasVistas;

DWORD AnotaMudanca(const char* mudanca, const char* caminho) {
  mudancasVistas.push_back(std::string(mudanca) + " " + std::filesystem::path(caminho).filename().string());
  return ERROR_SUCCESS;
}

// Kills the process right before its change number `mudancasAteQueda` from now.
int mudancasAteQueda = 0;

DWORD MataAntesDaMudanca(const char*, const char*) {
  if (--mudancasAteQueda == 0) kill(getpid(), SIGKILL);
  return ERROR_SUCCESS;
}

class EstoqueProcessos : public FamiliaSemeada<ServidorEstoque> {
 protected:
  void SetUp() override {
    FamiliaSemeada::SetUp();
    limiteAntes_ = ArmazemEstoque::DefineLimiteDiarioParaTestes(kLimiteDiario);
    movimento_ = Cria<IQVES_Movimento>(CLSID_QVES_Movimento, IID_IQVES_Movimento);
    ASSERT_NE(movimento_, nullptr);
    BSTR empresa = SysAllocString(u"TESTE");
    ASSERT_EQ(movimento_->Inicializa(empresa, 7, 1234, kESModuloProducao), S_OK);
    SysFreeString(empresa);
  }
  void TearDown() override {
    if (movimento_) movimento_->Release();
    ArmazemEstoque::DefineLimiteDiarioParaTestes(limiteAntes_);
    FamiliaSemeada::TearDown();
  }

  HRESULT Grava(uint32_t serie) {
    BSTR texto = SysAllocString(u"Entrada ref. OP 0624-000001");
    uint32_t numero = 0;
    const HRESULT hr = movimento_->GravaMovimento(0, Entrada(serie), texto, &numero);
    SysFreeString(texto);
    return hr;
  }

  // Posts `vezes` movements numbered from `primeira`, counting each success in `feitos`; in a
  // child process.
  [[noreturn]] void Posta(uint32_t primeira, uint32_t vezes, std::atomic<uint32_t>* feitos) {
    for (uint32_t i = 0; i < vezes; ++i) {
      if (FAILED(Grava(primeira + i))) _exit(1);
      if (feitos) ++*feitos;
    }
    _exit(0);
  }

  // The balance of the position as the server answers it (the first read after a kill also
  // finishes a change that the kill left applied in part).
  int64_t Saldo() {
    int64_t saldo = 0;
    EXPECT_EQ(LeSaldo(saldo), S_OK);
    return saldo;
  }
  HRESULT LeSaldo(int64_t& saldo) {
    _REG_ES_CHAVE_SALDOPS chave;
    std::memset(&chave, 0, sizeof chave);
    chave.regPosicaoProduto = {500, 0, 0, 0};
    chave.iPonteiroFilial = 1;
    _REG_ES_SALDO_POSICAOPS lido;
    std::memset(&lido, 0, sizeof lido);
    const HRESULT hr = movimento_->LeSaldoPosicao(chave, &lido, 0, 0);
    saldo = lido.vSaldoTipoEstoque0.int64;
    return hr;
  }

  // The movements of the month as the file holds them.
  std::vector<MovimentoGravadoES> Movimentos() {
    // Read whole at once: the file grows with every kill, and it is read twice a kill.
    std::ifstream arquivo(Estoque() / "MV2118.DAT", std::ios::binary | std::ios::ate);
    if (!arquivo) return {};
    const auto tamanho = static_cast<size_t>(arquivo.tellg());
    EXPECT_EQ(tamanho % sizeof(MovimentoGravadoES), 0u);
    std::vector<MovimentoGravadoES> movimentos(tamanho / sizeof(MovimentoGravadoES));
    arquivo.seekg(0);
    arquivo.read(reinterpret_cast<char*>(movimentos.data()), static_cast<std::streamsize>(movimentos.size() * sizeof(MovimentoGravadoES)));
    EXPECT_TRUE(arquivo) << "the movements' file changed while it was read";
    return movimentos;
  }

  static int64_t Soma(const std::vector<MovimentoGravadoES>& movimentos) {
    int64_t soma = 0;
    for (const MovimentoGravadoES& m : movimentos) soma += m.regMovimento.vQuantidade.int64;
    return soma;
  }

  // The balance as a reader of another process that had used the directory answers it: a child,
  // so that a reader that never answers fails the test instead of holding it.
  void SaldoDeOutroLeitor(int64_t& saldo) {
    struct Resposta {
      HRESULT hr;
      int64_t saldo;
    };
    Partilhado<Resposta> resposta;
    const pid_t leitor = fork();
    ASSERT_GE(leitor, 0);
    if (leitor == 0) {
      resposta->hr = LeSaldo(resposta->saldo);
      _exit(0);
    }
    int estado = 0;
    ASSERT_NO_FATAL_FAILURE(estado = EsperaFilhos({&leitor, 1}, std::chrono::seconds(60))[0]);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    ASSERT_EQ(resposta->hr, S_OK);
    saldo = resposta->saldo;
  }

  // The movements on file are the first `feitos` postings, each once and numbered in turn, and
  // `saldo` is their sum.
  void ConfereMovimentos(uint32_t feitos, int64_t saldo) {
    const std::vector<MovimentoGravadoES> movimentos = Movimentos();
    ASSERT_EQ(movimentos.size(), feitos);
    for (size_t i = 0; i < movimentos.size(); ++i) {
      EXPECT_EQ(movimentos[i].regMovimento.lPosicao, static_cast<int32_t>(i + 1));
      EXPECT_EQ(movimentos[i].regMovimento.lChaveQuemGerou, static_cast<int32_t>(i + 1));
    }
    EXPECT_EQ(saldo, Soma(movimentos));
  }

  // Empties the company's inventory directory (its files deleted under the store's held handles,
  // which find them gone), as a new company's.
  void EsvaziaEstoque() {
    namespace fs = std::filesystem;
    for (const fs::directory_entry& arquivo : fs::directory_iterator(Estoque()))
      if (arquivo.path().filename() != ".keep") fs::remove(arquivo.path());
  }

  std::filesystem::path Estoque() const { return std::filesystem::path(instalacao_.dir().path()) / "empresas/TESTE/ES"; }

  IQVES_Movimento* movimento_ = nullptr;
  uint32_t limiteAntes_ = 0;
};

TEST_F(EstoqueProcessos, TwoPostersAtOnceLoseNoMovementAndNumberNoneTwice) {
  const uint32_t vezes = static_cast<uint32_t>(QuantidadeNestaMaquina(1000));
  pid_t filhos[2];
  for (int i = 0; i < 2; ++i) {
    filhos[i] = fork();
    ASSERT_GE(filhos[i], 0);
    if (filhos[i] == 0) Posta(1 + i * vezes, vezes, nullptr);
  }
  for (const pid_t filho : filhos) {
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  }

  const std::vector<MovimentoGravadoES> movimentos = Movimentos();
  ASSERT_EQ(movimentos.size(), 2 * vezes);
  std::vector<bool> vistos(2 * vezes + 1, false);
  for (size_t i = 0; i < movimentos.size(); ++i) {
    EXPECT_EQ(movimentos[i].regMovimento.lPosicao, static_cast<int32_t>(i + 1));  // its number
    const auto serie = static_cast<uint32_t>(movimentos[i].regMovimento.lChaveQuemGerou);
    ASSERT_TRUE(serie >= 1 && serie <= 2 * vezes && !vistos[serie]) << serie;
    vistos[serie] = true;
  }
  EXPECT_EQ(Saldo(), Soma(movimentos));
  _REG_ES_MOVIMENTOPS lido;
  EXPECT_EQ(movimento_->LeMovimento((2 * vezes) << 12 | kMes, &lido), S_OK);
  EXPECT_EQ(movimento_->LeMovimento((2 * vezes + 1) << 12 | kMes, &lido), kFamiliaNaoEncontrado);
}

TEST_F(EstoqueProcessos, PosterKilledAtRandomLeavesEachMovementCountedInItsBalanceOrAbsent) {
  const int quedas = QuantidadeNestaMaquina(300);
  Partilhado<std::atomic<uint32_t>> feitos;
  std::mt19937 acaso(20260619);
  int emCurso = 0;  // kills that caught a movement done but not yet reported
  uint32_t serie = 1;
  for (int queda = 0; queda < quedas; ++queda) {
    const uint32_t antes = static_cast<uint32_t>(Movimentos().size());
    *feitos = 0;
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) Posta(serie, 1000000, &*feitos);
    // The kill lands at a random moment after the poster's first movement, however slow its start.
    for (int espera = 0; *feitos == 0 && espera < 50000; ++espera) usleep(100);
    usleep(acaso() % kVida);
    kill(filho, SIGKILL);
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the poster stopped by itself";

    const int64_t saldo = Saldo();
    const std::vector<MovimentoGravadoES> movimentos = Movimentos();
    const uint32_t relatados = antes + *feitos;
    ASSERT_GE(movimentos.size(), relatados) << "a reported movement was lost at kill " << queda;
    ASSERT_LE(movimentos.size(), relatados + 1) << "kill " << queda;
    emCurso += movimentos.size() > relatados;
    ASSERT_EQ(saldo, Soma(movimentos)) << "kill " << queda;
    serie += 1000000;
  }
  std::printf("%d kills, %zu movements, %d done but not yet reported when killed\n", quedas, Movimentos().size(),
              emCurso);
}

// The journal starts anew in the posting that takes it past its limit (a few movements' worth
// here): its entry, its writes, every entry applied again, the data files synced, then the header
// written before the cut. A poster killed before each of that posting's changes, or right after
// the cut (before the next posting's first), leaves the posting absent when its entry was not yet
// written, else counted once: as a reader of another process that had used the directory answers,
// and after the next posting.
TEST_F(EstoqueProcessos, PosterKilledAtEachChangeOfTheJournalsRestartLeavesEveryMovementCountedOnce) {
  ArmazemEstoque::DefineLimiteDiarioParaTestes(2048);
  const std::filesystem::path diario = Estoque() / "ESTOQUE.JNL";
  ASSERT_EQ(Saldo(), 0);  // this process has used the directory

  // Postings from an empty directory up to the one after which the journal is its header alone,
  // with that one's changes.
  EsvaziaEstoque();
  uint32_t reinicio = 0;
  for (uint32_t serie = 1; serie <= 50 && reinicio == 0; ++serie) {
    mudancasVistas.clear();
    SetFileChangeObserver(AnotaMudanca);
    const HRESULT hr = Grava(serie);
    SetFileChangeObserver(nullptr);
    ASSERT_EQ(hr, S_OK);
    if (serie > 1 && std::filesystem::file_size(diario) == 16) reinicio = serie;
  }
  ASSERT_NE(reinicio, 0u) << "the journal never started anew";
  const std::vector<std::string> mudancas = mudancasVistas;
  ASSERT_GE(mudancas.size(), 3u);
  EXPECT_EQ(mudancas.front(), "WriteFile ESTOQUE.JNL");
  EXPECT_EQ(mudancas[mudancas.size() - 2], "WriteFile ESTOQUE.JNL");
  EXPECT_EQ(mudancas.back(), "SetEndOfFile ESTOQUE.JNL");

  for (size_t queda = 1; queda <= mudancas.size() + 1; ++queda) {
    SCOPED_TRACE("killed before change " + std::to_string(queda) + " of the posting that restarts the journal" +
                 (queda <= mudancas.size() ? ", " + mudancas[queda - 1] : ", after the cut"));
    EsvaziaEstoque();
    for (uint32_t serie = 1; serie < reinicio; ++serie) ASSERT_EQ(Grava(serie), S_OK);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      mudancasAteQueda = static_cast<int>(queda);
      SetFileChangeObserver(MataAntesDaMudanca);
      Grava(reinicio);
      Grava(reinicio + 1);
      _exit(1);
    }
    int estado = 0;
    ASSERT_NO_FATAL_FAILURE(estado = EsperaFilhos({&filho, 1}, std::chrono::seconds(60))[0]);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the poster was not killed";

    const uint32_t feitos = queda == 1 ? reinicio - 1 : reinicio;
    int64_t saldo = 0;
    ASSERT_NO_FATAL_FAILURE(SaldoDeOutroLeitor(saldo));
    ASSERT_NO_FATAL_FAILURE(ConfereMovimentos(feitos, saldo));
    ASSERT_EQ(Grava(feitos + 1), S_OK);
    ASSERT_NO_FATAL_FAILURE(ConfereMovimentos(feitos + 1, Saldo()));
  }
  std::printf("the journal starts anew at posting %u, in %zu changes, each killed\n", reinicio, mudancas.size());
}

}  // namespace

}  // namespace EstoqueQuedaTest
