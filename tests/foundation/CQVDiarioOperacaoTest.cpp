// The operation journal on its own: what an operation that dies leaves in it, what the reader
// takes of it, and how the files are put back. A journal object that goes away without Esvazia is
// the operation that a kill stopped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CQVArqControle.h"
#include "foundation/CQVArqDyn.h"
#include "foundation/CQVArqEx.h"
#include "foundation/CQVArqMarca.h"
#include "foundation/CQVDiarioOperacao.h"
#include "foundation/QVCaminho.h"
#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "tests/crash/Queda.h"
#include "tests/foundation/DiariosAlterados.h"
#include "tests/foundation/DiretorioDados.h"
#include "tests/foundation/NoRelogio.h"
#include "tests/server/FalhaDeAlocacao.h"

namespace CQVDiarioOperacaoTest {

namespace {

constexpr uint32_t kTamanho = 40;

class DiarioOperacao : public ::testing::Test {
 protected:
  void SetUp() override {
    dados_.Escreve("PPAP0524.DAT", Registro(kTamanho, 0) + Registro(kTamanho, 'a') + Registro(kTamanho, 'b'));
    dados_.Escreve("PPTX0524.DAT", std::string("QV") + '\x03' + '\0' + "xyz");
    antes_ = Arquivos();
  }

  std::string Arquivos() const { return dados_.Le("PPAP0524.DAT") + "|" + dados_.Le("PPTX0524.DAT"); }
  CString Diario() const { return CString(dados_.Caminho("PPOPERACAO.DIA").c_str()); }

  // An operation that rewrites record 1 twice, appends two records, creates a file and rewrites the
  // text in place and by an append, then dies.
  void OperacaoMorta(uint8_t operacao) {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
    ASSERT_EQ(diario.Inicia(operacao, 7), S_OK);
    ASSERT_EQ(QVNotaDiario('P', "\x01\x10\0\0", 4), S_OK);
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPAP0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
    for (char c : {'x', 'y'}) {
      uint32_t registro = 1;
      ASSERT_EQ(arquivo.Grava(Registro(kTamanho, c).data(), &registro), 0);
    }
    for (int i = 0; i < 2; ++i) {
      uint32_t registro = 0;
      ASSERT_EQ(arquivo.Grava(Registro(kTamanho, 'n').data(), &registro), 0);
    }
    CQVArqEx novo;
    ASSERT_EQ(novo.Abre(dados_.Caminho("PPNV0524.DAT").c_str(), 'G', kTamanho, true, true), 0);
    CQVArqDyn textos(dados_.Caminho("PPTX0524.DAT").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    uint32_t ponteiro = 2;
    textos.Grava(&ponteiro, "abc", 3);
    textos.Grava(&ponteiro, "longer", 6);
  }

  // The journal of those bytes is damage: the reader refuses it, and the opener refuses it and
  // leaves it as it is.
  void Refusado(const std::string& bytes, const std::string& caso) const {
    dados_.Escreve("PPOPERACAO.DIA", bytes);
    CQVDiarioLido lido;
    EXPECT_EQ(CQVDiarioOperacao::Le(Diario(), lido), HRESULT_FROM_WIN32(ERROR_FILE_INVALID)) << caso;
    CQVDiarioOperacao aberto;
    EXPECT_EQ(aberto.Abre(Diario(), lido), HRESULT_FROM_WIN32(ERROR_FILE_INVALID)) << caso;
    EXPECT_EQ(dados_.Le("PPOPERACAO.DIA"), bytes) << caso << ": left as it is";
  }

  DiretorioDados dados_;
  std::string antes_;
};

TEST_F(DiarioOperacao, WhatAKilledOperationWroteIsPutBackAndItsPostingsAreRead) {
  OperacaoMorta('G');
  ASSERT_NE(Arquivos(), antes_);
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  ASSERT_FALSE(lido.entradas.empty());
  EXPECT_EQ(lido.entradas.front().tipo, CQVDiarioOperacao::kInicio);
  EXPECT_EQ(lido.entradas.front().dados, (std::vector<uint8_t>{'G', 7, 0, 0, 0}));
  EXPECT_EQ(lido.entradas[1].tipo, 'P');
  ASSERT_TRUE(dados_.Existe("PPNV0524.DAT"));
  EXPECT_EQ(CQVDiarioOperacao::Restaura(lido), S_OK);
  EXPECT_EQ(Arquivos(), antes_);
  EXPECT_FALSE(dados_.Existe("PPNV0524.DAT")) << "created by the operation, so gone with it";
  // Putting back twice is putting back once: a resolution killed half way runs again.
  EXPECT_EQ(CQVDiarioOperacao::Restaura(lido), S_OK);
  EXPECT_EQ(Arquivos(), antes_);
}

// Another program holds a file that the put-back needs: the checks, which hold each data file
// against writers while they walk it, or a reader, whose open denies the deletion of the file that
// the operation made. The put-back tries it again for a second of the clock: let go within it, the
// files go back; held on, it answers the module's sharing error (16110) after that second, never
// the system's sharing violation at once, and the journal stays for the next resolution.
TEST_F(DiarioOperacao, APutBackTriesAFileThatAnotherProgramHoldsForASecondThenAnswersTheModulesError) {
  constexpr DWORD kNunca = 3 * CQVArqControle::kEsperaOcupado;
  const struct {
    const char* arquivo;
    UINT segura;
    DWORD soltaApos;  // ms of the put-back's clock
  } casos[] = {
      {"PPAP0524.DAT", CFile::modeRead | CFile::shareDenyWrite, 500},
      {"PPAP0524.DAT", CFile::modeRead | CFile::shareDenyWrite, kNunca},
      {"PPNV0524.DAT", CFile::modeRead | CFile::shareDenyNone, 500},
      {"PPNV0524.DAT", CFile::modeRead | CFile::shareDenyNone, kNunca},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.arquivo) + " let go after " + std::to_string(caso.soltaApos));
    std::filesystem::remove(dados_.Linux("PPOPERACAO.DIA"));
    SetUp();
    ASSERT_NO_FATAL_FAILURE(OperacaoMorta('G'));
    CQVDiarioLido lido;
    ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
    CFile outro;
    ASSERT_TRUE(outro.Open(dados_.Caminho(caso.arquivo).c_str(), caso.segura));
    TestClock relogio(TestClock::SleepMode::kBlocks);
    HRESULT hr = E_FAIL;
    DWORD espera = 0;
    NoRelogio(
        relogio,
        [&] {
          const DWORD inicio = GetTickCount();
          hr = CQVDiarioOperacao::Restaura(lido);
          espera = GetTickCount() - inicio;
        },
        [&](DWORD movido) {
          if (movido == caso.soltaApos) outro.Close();
        });
    if (caso.soltaApos < CQVArqControle::kEsperaOcupado) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_GE(espera, caso.soltaApos);
      EXPECT_EQ(Arquivos(), antes_);
      EXPECT_FALSE(dados_.Existe("PPNV0524.DAT"));
    } else {
      EXPECT_EQ(hr, static_cast<HRESULT>(0x80040000u | kQVErroCompartilhamento));
      EXPECT_GE(espera, CQVArqControle::kEsperaOcupado);
      EXPECT_LT(espera, CQVArqControle::kEsperaOcupado + 100);
      EXPECT_TRUE(dados_.Existe("PPOPERACAO.DIA"));
    }
  }
}

TEST_F(DiarioOperacao, AnEntryCutByTheKillIsDroppedAndTheNextGenerationGoesAfterTheWholeOnes) {
  OperacaoMorta('R');
  const std::string diario = dados_.Le("PPOPERACAO.DIA");
  dados_.Escreve("PPOPERACAO.DIA", diario + diario.substr(0, 10));
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  const size_t inteiras = lido.entradas.size();

  // A resolution puts the files back, begins its own generation and writes again before dying.
  ASSERT_EQ(CQVDiarioOperacao::Restaura(lido), S_OK);
  {
    CQVDiarioOperacao resolucao;
    CQVDiarioLido deixado;
    ASSERT_EQ(resolucao.Abre(Diario(), deixado), S_OK);
    EXPECT_EQ(deixado.entradas.size(), inteiras);
    EXPECT_EQ(dados_.Le("PPOPERACAO.DIA"), diario) << "the cut entry is cut off";
    ASSERT_EQ(resolucao.Inicia('R', 7), S_OK);
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPAP0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
    uint32_t registro = 2;
    ASSERT_EQ(arquivo.Grava(Registro(kTamanho, 'z').data(), &registro), 0);
  }
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  EXPECT_GT(lido.entradas.size(), inteiras + 1);
  EXPECT_EQ(CQVDiarioOperacao::Restaura(lido), S_OK);
  EXPECT_EQ(Arquivos(), antes_);
}

std::vector<std::string> g_escritas;

// The files that the writes go to, in order.
DWORD AnotaEscrita(const char* mudanca, const char* caminho) {
  if (std::string(mudanca) == "WriteFile") g_escritas.push_back(std::filesystem::path(caminho).filename().string());
  return ERROR_SUCCESS;
}

// The first write of a file needs its first length and the image of the bytes it covers: one write
// of the journal holds both, before the write of the file, and a kill that cuts it anywhere leaves
// the entries before the cut whole and the cut one dropped.
TEST_F(DiarioOperacao, TheEntriesThatGuardAWriteGoInOneWriteAndACutAnywhereDropsOnlyTheCutEntry) {
  {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPAP0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
    ASSERT_EQ(diario.Inicia('G', 7), S_OK);
    g_escritas.clear();
    const FileChangeObserver anterior = SetFileChangeObserver(AnotaEscrita);
    uint32_t registro = 1;
    const int gravado = arquivo.Grava(Registro(kTamanho, 'x').data(), &registro);
    SetFileChangeObserver(anterior);
    ASSERT_EQ(gravado, 0);
  }
  EXPECT_EQ(g_escritas, (std::vector<std::string>{"PPOPERACAO.DIA", "PPAP0524.DAT"}));
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  std::vector<uint8_t> tipos;
  std::vector<size_t> fins;
  size_t fim = 0;
  for (const CQVDiarioLido::Entrada& entrada : lido.entradas) {
    tipos.push_back(entrada.tipo);
    fins.push_back(fim += 12 + 1 + entrada.dados.size());
  }
  EXPECT_EQ(tipos, (std::vector<uint8_t>{CQVDiarioOperacao::kInicio, CQVDiarioOperacao::kTamanho,
                                         CQVDiarioOperacao::kImagem}));

  const std::string diario = dados_.Le("PPOPERACAO.DIA");
  ASSERT_EQ(diario.size(), fim);
  for (size_t corte = 0; corte <= diario.size(); ++corte) {
    dados_.Escreve("PPOPERACAO.DIA", diario.substr(0, corte));
    CQVDiarioLido cortado;
    ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), cortado), S_OK) << corte;
    const auto inteiras = static_cast<size_t>(std::upper_bound(fins.begin(), fins.end(), corte) - fins.begin());
    ASSERT_EQ(cortado.entradas.size(), inteiras) << corte;
    for (size_t i = 0; i < inteiras; ++i) EXPECT_EQ(cortado.entradas[i].dados, lido.entradas[i].dados) << corte;
  }
}

TEST_F(DiarioOperacao, AnOperationThatEndsLeavesAnEmptyJournalAndWritesAfterItAreNotJournaled) {
  CQVDiarioOperacao diario;
  CQVDiarioLido deixado;
  ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
  EXPECT_TRUE(deixado.entradas.empty());
  ASSERT_EQ(diario.Inicia('O', 0), S_OK);
  EXPECT_EQ(CQVDiarioOperacao::Atual(), &diario);
  ASSERT_EQ(diario.Esvazia(), S_OK);
  EXPECT_EQ(CQVDiarioOperacao::Atual(), nullptr);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPAP0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
  uint32_t registro = 1;
  ASSERT_EQ(arquivo.Grava(Registro(kTamanho, 'q').data(), &registro), 0);
  EXPECT_EQ(dados_.Le("PPOPERACAO.DIA"), "");
  CQVDiarioLido lido;
  EXPECT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  EXPECT_TRUE(lido.entradas.empty());
}

TEST_F(DiarioOperacao, AJournalNoOperationWritesIsRefused) {
  OperacaoMorta('O');
  const std::string diario = dados_.Le("PPOPERACAO.DIA");
  // The same bytes from the second entry on: whole entries, but no beginning.
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
  const size_t primeira = 12 + 1 + lido.entradas.front().dados.size();
  dados_.Escreve("PPOPERACAO.DIA", diario.substr(primeira));
  EXPECT_EQ(CQVDiarioOperacao::Le(Diario(), lido), HRESULT_FROM_WIN32(ERROR_FILE_INVALID));
  CQVDiarioOperacao aberto;
  EXPECT_EQ(aberto.Abre(Diario(), lido), HRESULT_FROM_WIN32(ERROR_FILE_INVALID));
}

// A kill cuts only the last append short, so that after the whole entries there is one cut entry or
// nothing. Any byte of a journal that a killed operation left changed, and each change of the
// table, is damage: the reader refuses it, and the opener refuses it and leaves it as it is, where
// it would read the entries before the change as a shorter journal. A kill's cuts read as the
// entries before the last, which the opener cuts the journal back to.
TEST_F(DiarioOperacao, AChangedByteIsDamageAndOnlyAKillsCutReadsAsAShorterJournal) {
  OperacaoMorta('G');
  const std::string diario = dados_.Le("PPOPERACAO.DIA");
  CQVDiarioLido inteiro;
  ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), inteiro), S_OK);
  size_t antesDaUltima = 0;
  for (size_t i = 0; i + 1 < inteiro.entradas.size(); ++i) antesDaUltima += 12 + 1 + inteiro.entradas[i].dados.size();
  for (size_t posicao = 0; posicao < diario.size(); ++posicao)
    Refusado(DiariosAlterados::Troca(diario, posicao), "byte " + std::to_string(posicao));
  const std::vector<DiarioAlterado> alteracoes = AlteracoesDoDiario(diario);
  ASSERT_FALSE(alteracoes.empty());
  for (const DiarioAlterado& alteracao : alteracoes) {
    if (alteracao.danificado) {
      Refusado(alteracao.bytes, alteracao.nome);
      continue;
    }
    dados_.Escreve("PPOPERACAO.DIA", alteracao.bytes);
    CQVDiarioLido lido;
    ASSERT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK) << alteracao.nome;
    EXPECT_EQ(lido.entradas.size() + 1, inteiro.entradas.size()) << alteracao.nome;
    CQVDiarioOperacao aberto;
    ASSERT_EQ(aberto.Abre(Diario(), lido), S_OK) << alteracao.nome;
    EXPECT_EQ(dados_.Le("PPOPERACAO.DIA"), diario.substr(0, antesDaUltima)) << alteracao.nome;
  }
}

// What a kill leaves after the whole entries is a strict prefix of its last append, and nothing
// after it. So a byte lost from or added to the size of an entry with whole ones after it (the size
// then runs past the end, over the whole entries, as a cut entry's does), and one to three bytes
// lost from the last entry's checksum or payload (no bytes complete its checksum then), are damage.
// The journal holds notes alone, the same bytes at every run: some bytes complete the checksum of an
// entry that lost three by a chance of one in 2^8, which those bytes settle once for all.
TEST_F(DiarioOperacao, BytesLostOrAddedWhereNoKillCutsAreDamage) {
  {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
    ASSERT_EQ(diario.Inicia('O', 7), S_OK);
    for (uint32_t tamanho : {4u, 300u, 40u}) {
      std::vector<uint8_t> nota(tamanho);
      for (uint32_t i = 0; i < tamanho; ++i) nota[i] = static_cast<uint8_t>(i * 37 + tamanho);
      ASSERT_EQ(QVNotaDiario('P', nota.data(), tamanho), S_OK);
    }
  }
  using DiariosAlterados::Com;
  using DiariosAlterados::Sem;
  const std::string diario = dados_.Le("PPOPERACAO.DIA");
  const std::vector<size_t> inicios = DiariosAlterados::Inicios(diario);
  ASSERT_EQ(inicios.size(), 5u);
  ASSERT_EQ(inicios.back(), diario.size());
  for (size_t entrada = 0; entrada + 2 < inicios.size(); ++entrada) {
    for (size_t posicao = inicios[entrada] + 4; posicao < inicios[entrada] + 8; ++posicao) {
      const std::string onde = " at " + std::to_string(posicao);
      Refusado(Sem(diario, posicao, 1), "a byte lost" + onde);
      for (char mais : {'\0', '\xFF'}) Refusado(Com(diario, posicao, mais), "a byte added" + onde);
    }
  }
  // Lost from the file's last bytes they are a kill's cut.
  const size_t ultima = inicios[inicios.size() - 2];
  for (size_t perdidos = 1; perdidos <= 3; ++perdidos) {
    for (size_t posicao = ultima + 8; posicao + perdidos < diario.size(); ++posicao)
      Refusado(Sem(diario, posicao, perdidos), std::to_string(perdidos) + " lost at " + std::to_string(posicao));
  }
}

// A device that fails an append of the journal part way: the kernel writes `escritos` bytes of it and
// refuses the rest, as a full disk does (the file-size limit), and the device refuses the next
// `cortesRecusados` cuts of the journal, the first of them the file layer's cut back of those bytes.
namespace AcrescimoQueFalha {

bool armado = false;
size_t escritos = 0;
int cortesRecusados = 0;
rlimit limite{};  // the process's own, put back at every change

DWORD AntesDaMudanca(const char* mudanca, const char* caminho) {
  setrlimit(RLIMIT_FSIZE, &limite);
  if (std::filesystem::path(caminho).filename() != "PPOPERACAO.DIA") return ERROR_SUCCESS;
  const std::string qual(mudanca);
  if (qual == "WriteFile" && armado) {
    armado = false;
    rlimit curto = limite;
    curto.rlim_cur = std::filesystem::file_size(caminho) + escritos;
    setrlimit(RLIMIT_FSIZE, &curto);
  } else if (qual == "SetEndOfFile" && cortesRecusados > 0) {
    --cortesRecusados;
    return ERROR_GEN_FAILURE;
  }
  return ERROR_SUCCESS;
}

// For a test's length: the observer set, SIGXFSZ ignored (the kernel's answer to a write past the
// limit), both and the limit put back at its end.
class Observado {
 public:
  Observado() : sinal_(signal(SIGXFSZ, SIG_IGN)), anterior_(SetFileChangeObserver(AntesDaMudanca)) {
    getrlimit(RLIMIT_FSIZE, &limite);
  }
  ~Observado() {
    SetFileChangeObserver(anterior_);
    setrlimit(RLIMIT_FSIZE, &limite);
    signal(SIGXFSZ, sinal_);
  }

 private:
  sighandler_t sinal_;
  FileChangeObserver anterior_;
};

}  // namespace AcrescimoQueFalha

std::vector<uint8_t> Tipos(const CQVDiarioLido& lido) {
  std::vector<uint8_t> tipos;
  for (const CQVDiarioLido::Entrada& entrada : lido.entradas) tipos.push_back(entrada.tipo);
  return tipos;
}

// An append that fails at any of its bytes, on a device that refuses the file layer's cut back of
// what it wrote: the journal cuts it back before it appends again, and appends nothing while the
// device refuses that cut too, so that no later append half covers it. The failed operation is
// resolved: its journal read whole, the resolution's own generation appended (or refused), and the
// resolution stops and dies. The next session reads the journal and goes on after its whole entries.
TEST_F(DiarioOperacao, AnAppendThatFailsPartWayIsCutBackBeforeAnythingElseIsWritten) {
  namespace falha = AcrescimoQueFalha;
  std::vector<uint8_t> nota(100);
  for (size_t i = 0; i < nota.size(); ++i) nota[i] = static_cast<uint8_t>(i * 37);
  const struct {
    const char* nome;
    int cortesRecusados;
  } casos[] = {
      {"the layer's cut refused", 1},
      {"the journal's first cut refused too", 2},
      {"every cut refused", 1000},
  };
  const std::vector<uint8_t> operacao{CQVDiarioOperacao::kInicio, 'P'};
  const std::vector<uint8_t> resolvida{CQVDiarioOperacao::kInicio, 'P', CQVDiarioOperacao::kInicio, 'P'};
  falha::Observado observado;
  for (const auto& caso : casos) {
    for (size_t escritos = 0; escritos < 12 + 1 + nota.size(); ++escritos) {
      SCOPED_TRACE(std::string(caso.nome) + ", failing after " + std::to_string(escritos) + " bytes");
      dados_.Escreve("PPOPERACAO.DIA", "");
      const bool bRecusada = caso.cortesRecusados > 2 && escritos > 0;
      {
        CQVDiarioOperacao diario;
        CQVDiarioLido lido;
        ASSERT_EQ(diario.Abre(Diario(), lido), S_OK);
        ASSERT_EQ(diario.Inicia('O', 7), S_OK);
        ASSERT_EQ(diario.Nota('P', "\1\0\0\0", 4), S_OK);
        falha::armado = true;
        falha::escritos = escritos;
        falha::cortesRecusados = caso.cortesRecusados;
        EXPECT_EQ(diario.Nota('P', nota.data(), static_cast<uint32_t>(nota.size())),
                  HRESULT_FROM_WIN32(ERROR_DISK_FULL));
        ASSERT_EQ(diario.Interrompe(lido), S_OK);
        EXPECT_EQ(Tipos(lido), operacao);
        EXPECT_EQ(diario.Inicia('O', 8), bRecusada ? HRESULT_FROM_WIN32(ERROR_GEN_FAILURE) : S_OK);
        if (!bRecusada) {
          EXPECT_EQ(diario.Nota('P', "\2\0\0\0", 4), S_OK);
        }
        ASSERT_EQ(diario.Interrompe(lido), S_OK);
        EXPECT_EQ(Tipos(lido), bRecusada ? operacao : resolvida);
      }
      falha::cortesRecusados = 0;
      CQVDiarioOperacao sessao;
      CQVDiarioLido deixado;
      ASSERT_EQ(sessao.Abre(Diario(), deixado), S_OK);
      EXPECT_EQ(Tipos(deixado), bRecusada ? operacao : resolvida);
      ASSERT_EQ(sessao.Inicia('O', 9), S_OK);
      CQVDiarioLido lido;
      ASSERT_EQ(sessao.Interrompe(lido), S_OK);
      EXPECT_EQ(lido.entradas.size(), deixado.entradas.size() + 1);
    }
  }
}

// The journal's appends take no data-range lock: a reader in another process, at any moment of a
// stream of operations, finds a journal that it can take (whole entries from a beginning, a cut
// last one dropped), never one that it refuses.
TEST_F(DiarioOperacao, AReaderBesideTheAppendsOfLiveOperationsNeverFindsADamagedJournal) {
  // The writer goes on until the reader has read that often beside it, whoever the machine runs
  // first (a cap ends a reader that never gets to read).
  constexpr int kLeituras = 200, kOperacoesNoMaximo = 100000;
  Partilhado<std::atomic<int>> leituras;
  const pid_t escritor = fork();
  ASSERT_GE(escritor, 0);
  if (escritor == 0) {
    const std::vector<uint8_t> nota(5000, 0x5A);  // longer than a page: an append in several steps
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    bool certo = diario.Abre(Diario(), deixado) == S_OK;
    for (int operacao = 0; certo && (operacao < 200 || *leituras < kLeituras) && operacao < kOperacoesNoMaximo;
         ++operacao) {
      certo = diario.Inicia('O', operacao) == S_OK;
      for (int i = 0; certo && i < 5; ++i) certo = QVNotaDiario('P', nota.data(), 1 + 1000 * i) == S_OK;
      certo = certo && diario.Esvazia() == S_OK;
    }
    _exit(certo ? 0 : 1);
  }
  int recusas = 0, status = 0;
  while (waitpid(escritor, &status, WNOHANG) == 0) {
    CQVDiarioLido lido;
    if (FAILED(CQVDiarioOperacao::Le(Diario(), lido))) ++recusas;
    ++*leituras;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(leituras->load(), kLeituras);
  EXPECT_EQ(recusas, 0);
}

// Memory that runs out in a call of the journal, at any of its allocations, is answered and never
// thrown, and as the memory failure: a journal that the system cannot open or read for want of
// memory answers E_OUTOFMEMORY too, never a Win32 error of its own that a caller may take for a
// failing or damaged journal.
TEST_F(DiarioOperacao, ACallShortOfMemoryAnswersTheMemoryFailureAndThrowsNothing) {
  OperacaoMorta('G');
  const std::string deixado = dados_.Le("PPOPERACAO.DIA");
  const CString caminho = Diario();  // made before any failure is armed
  CQVDiarioLido lido;
  ASSERT_EQ(CQVDiarioOperacao::Le(caminho, lido), S_OK);
  // The calls of an open journal run on one opened before the failure is armed.
  std::unique_ptr<CQVDiarioOperacao> aberto;
  const auto abre = [&] {
    aberto = std::make_unique<CQVDiarioOperacao>();
    CQVDiarioLido deixadoAberto;
    ASSERT_EQ(aberto->Abre(caminho, deixadoAberto), S_OK);
  };
  struct Caso {
    const char* nome;
    bool bAberto;
    std::function<HRESULT()> chama;
  };
  const Caso casos[] = {
      {"Le", false, [&] {
         CQVDiarioLido outro;
         return CQVDiarioOperacao::Le(caminho, outro);
       }},
      {"Abre", false, [&] {
         CQVDiarioOperacao diario;
         CQVDiarioLido outro;
         return diario.Abre(caminho, outro);
       }},
      {"Restaura", false, [&] { return CQVDiarioOperacao::Restaura(lido); }},
      {"Inicia", true, [&] { return aberto->Inicia('O', 1); }},
      {"Nota", true, [&] { return aberto->Nota('P', "\x01\x10\0\0", 4); }},
      {"Interrompe", true, [&] {
         CQVDiarioLido outro;
         return aberto->Interrompe(outro);
       }},
  };
  for (const Caso& caso : casos) {
    int respondidas = 0;
    for (uint32_t alocacao = 1;; ++alocacao) {
      dados_.Escreve("PPOPERACAO.DIA", deixado);
      if (caso.bAberto) {
        ASSERT_NO_FATAL_FAILURE(abre());
      }
      FalhaDeAlocacao::Arma(alocacao);
      HRESULT hr = S_OK;
      bool bLancou = false;
      try {
        hr = caso.chama();
      } catch (...) {
        bLancou = true;
      }
      const bool bFalhou = FalhaDeAlocacao::Desarma();
      aberto.reset();
      EXPECT_FALSE(bLancou) << caso.nome << ", allocation " << alocacao;
      if (!bFalhou) {
        EXPECT_EQ(hr, S_OK) << caso.nome << " with memory enough";
        break;
      }
      if (hr == S_OK) continue;
      EXPECT_EQ(hr, E_OUTOFMEMORY) << caso.nome << ", allocation " << alocacao;
      ++respondidas;
    }
    EXPECT_GT(respondidas, 0) << caso.nome;
  }
}

TEST_F(DiarioOperacao, NoJournalIsNothingToResolve) {
  CQVDiarioLido lido;
  EXPECT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_FALSE);
  EXPECT_TRUE(lido.entradas.empty());
}

// A file of another lock: 40-byte records with a field at 8..15, under lock 6 of the directory.
const CQVGuardaArquivo kGuardado{6, kTamanho, {{8, 8}}};
const CQVGuardaArquivo kControle{CQVGuardaArquivo::kPropria, CQVArqControle::kTamanhoNome, {}};

const CQVGuardaArquivo* Guardas(const char* caminho) {
  const std::string nome(static_cast<const char*>(QVGetNomeArquivo(caminho)));
  if (nome == "PPGU0524.DAT" || nome == "PPGN0524.DAT") return &kGuardado;
  return nome == "QVCTLARQ.DAT" ? &kControle : nullptr;
}

std::string NomeControle(const std::string& nome) {
  return nome + std::string(CQVArqControle::kTamanhoNome - nome.size(), '\0');
}

// An operation writes a file of another lock and the directory's control file, which another
// program changes too; the rollback puts back what the operation wrote and only that.
class DiarioGuardado : public DiarioOperacao {
 protected:
  void SetUp() override {
    DiarioOperacao::SetUp();
    dados_.Escreve("PPGU0524.DAT", Registro(kTamanho, 0) + Registro(kTamanho, 'a') + Registro(kTamanho, 'b'));
    dados_.Escreve("QVCTLARQ.DAT", Registro(CQVArqControle::kTamanhoNome, 0) + NomeControle("PPGU0524.DAT"));
  }

  // Record 1: its first byte and its field rewritten; record 3 appended; PPNV0524.DAT created,
  // which lists it in the control file. The operation dies.
  void OperacaoMorta() {
    CQVDiarioOperacao diario;
    CQVDiarioLido deixado;
    ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
    ASSERT_EQ(diario.Inicia('O', 0, Guardas), S_OK);
    CQVArqEx arquivo;
    ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPGU0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
    uint32_t registro = 1;
    ASSERT_EQ(arquivo.Grava(Registro1('y', 'x').data(), &registro), 0);
    registro = 0;
    ASSERT_EQ(arquivo.Grava(Registro(kTamanho, 'n').data(), &registro), 0);
    CQVArqEx novo;
    ASSERT_EQ(novo.Abre(dados_.Caminho("PPNV0524.DAT").c_str(), 'G', kTamanho, true, true), 0);
  }

  // Record 1 with its first byte and its field as given, the rest 'a'.
  static std::string Registro1(char primeiro, char campo) {
    std::string registro = Registro(kTamanho, 'a');
    registro[0] = primeiro;
    registro.replace(8, 8, 8, campo);
    return registro;
  }

  CQVDiarioLido Lido() const {
    CQVDiarioLido lido;
    EXPECT_EQ(CQVDiarioOperacao::Le(Diario(), lido), S_OK);
    return lido;
  }
};

TEST_F(DiarioGuardado, WithNobodyElseBetweenTheRollbackPutsEveryByteBack) {
  const std::string guardado = dados_.Le("PPGU0524.DAT");
  const std::string controle = dados_.Le("QVCTLARQ.DAT");
  OperacaoMorta();
  ASSERT_EQ(dados_.Le("QVCTLARQ.DAT"), controle + NomeControle("PPNV0524.DAT"));
  const CQVDiarioLido lido = Lido();
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(CQVDiarioOperacao::Restaura(lido, Guardas), S_OK);
    EXPECT_EQ(dados_.Le("PPGU0524.DAT"), guardado) << vez;
    EXPECT_EQ(dados_.Le("QVCTLARQ.DAT"), controle) << "its own entry was the last one: cut off";
    EXPECT_FALSE(dados_.Existe("PPNV0524.DAT"));
  }
}

// Another program lists and creates a file of its own after the kill: the control file, which no
// lock keeps, keeps its entry and loses only the operation's, zeroed in place; the guarded file,
// which nobody writes before the journal is resolved, goes back byte for byte.
TEST_F(DiarioGuardado, AfterAKillOnlyTheOperationsOwnControlEntryGoesAndTheGuardedFileGoesBackWhole) {
  const std::string guardado = dados_.Le("PPGU0524.DAT");
  OperacaoMorta();
  dados_.Escreve("QVCTLARQ.DAT", dados_.Le("QVCTLARQ.DAT") + NomeControle("PPOUTRO.DAT"));
  dados_.Escreve("PPOUTRO.DAT", Registro(kTamanho, 0));
  const CQVDiarioLido lido = Lido();
  const std::string controle = Registro(CQVArqControle::kTamanhoNome, 0) + NomeControle("PPGU0524.DAT") +
                               Registro(CQVArqControle::kTamanhoNome, 0) + NomeControle("PPOUTRO.DAT");
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_EQ(CQVDiarioOperacao::Restaura(lido, Guardas), S_OK);
    EXPECT_EQ(dados_.Le("PPGU0524.DAT"), guardado) << vez;
    EXPECT_EQ(dados_.Le("QVCTLARQ.DAT"), controle) << "the operation's entry zeroed, the other's kept";
    EXPECT_FALSE(dados_.Existe("PPNV0524.DAT"));
    EXPECT_TRUE(dados_.Existe("PPOUTRO.DAT"));
  }
}

// An operation killed right before it makes a file, which another program makes before the
// resolution: a data file, listed in the control file, or a text file, which no control file
// lists. The resolution leaves it to that program, with what it holds.
TEST_F(DiarioGuardado, AFileThatAnotherProgramMadeAfterTheOperationDiedBeforeMakingItStays) {
  const struct {
    const char* nome;
    void (*faz)(const std::string& caminho);
  } casos[] = {
      {"PPME0524.DAT",
       [](const std::string& caminho) {
         CQVArqEx arquivo;
         ASSERT_EQ(arquivo.Abre(caminho.c_str(), 'L', kTamanho, true, true), 0);
       }},
      {"PPIE0524.DAT",
       [](const std::string& caminho) {
         CQVArqDyn(caminho.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite).Fecha();
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string caminho = dados_.Caminho(caso.nome);
    dados_.Escreve("PPOPERACAO.DIA", "");
    {
      CQVDiarioOperacao diario;
      CQVDiarioLido deixado;
      ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
      ASSERT_EQ(diario.Inicia('O', 0, Guardas), S_OK);
      ASSERT_EQ(diario.AntesDeCriar(caminho.c_str()), 0);
    }
    ASSERT_NO_FATAL_FAILURE(caso.faz(caminho));
    const std::string feito = dados_.Le(caso.nome);
    const std::string controle = dados_.Le("QVCTLARQ.DAT");
    ASSERT_FALSE(feito.empty());
    EXPECT_EQ(CQVDiarioOperacao::Restaura(Lido(), Guardas), S_OK);
    ASSERT_TRUE(dados_.Existe(caso.nome));
    EXPECT_EQ(dados_.Le(caso.nome), feito);
    EXPECT_EQ(dados_.Le("QVCTLARQ.DAT"), controle);
  }
}

// A data file that the operation made and had not listed yet when it died goes with it, written
// (its header) or not yet (killed right after making it), unless a creator that had found it
// missing, and waited for the control file that the operation held, listed it after the kill:
// then it is that creator's, and stays. So for a file of the module lock and for a guarded one,
// whose writes are put back one by one (its header too: it stays empty, as a creation that the
// next open for writing completes).
TEST_F(DiarioGuardado, AFileThatTheOperationMadeGoesUnlessAnotherProgramListedIt) {
  for (const char* nome : {"PPNV0524.DAT", "PPGN0524.DAT"}) {
    const std::string caminho = dados_.Caminho(nome);
    const bool bGuardado = Guardas(caminho.c_str()) != nullptr;
    for (bool bEscrito : {true, false}) {
      for (bool bListado : {false, true}) {
        SCOPED_TRACE(std::string(nome) + (bEscrito ? ", its header written, " : ", never written, ") +
                     (bListado ? "listed by another" : "unlisted"));
        dados_.Escreve("PPOPERACAO.DIA", "");
        {
          CQVDiarioOperacao diario;
          CQVDiarioLido deixado;
          ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
          ASSERT_EQ(diario.Inicia('O', 0, Guardas), S_OK);
          if (bEscrito) {
            CQVArqEx novo;
            novo.SetUsaArquivoControle(false);  // made, and the listing never comes
            ASSERT_EQ(novo.Abre(caminho.c_str(), 'G', kTamanho, true, true), 0);
          } else {
            ASSERT_EQ(diario.AntesDeCriar(caminho.c_str()), 0);
            dados_.Escreve(nome, "");
          }
        }
        if (bListado) dados_.Escreve("QVCTLARQ.DAT", dados_.Le("QVCTLARQ.DAT") + NomeControle(nome));
        const std::string feito = bGuardado ? "" : dados_.Le(nome);
        for (int vez = 0; vez < 2; ++vez) {
          EXPECT_EQ(CQVDiarioOperacao::Restaura(Lido(), Guardas), S_OK);
          EXPECT_EQ(dados_.Existe(nome), bListado) << vez;
        }
        if (bListado) {
          EXPECT_EQ(dados_.Le(nome), feito);
          dados_.Escreve("QVCTLARQ.DAT", Registro(CQVArqControle::kTamanhoNome, 0) + NomeControle("PPGU0524.DAT"));
          std::filesystem::remove(dados_.Linux(nome));
        }
      }
    }
  }
}

// The lock of a guarded file is the operation's from its first write there to its end: another
// thread meets it held after the writer let it go, the operation's own thread takes it at once
// under any spelling of its name, and the journal emptied lets it go. The writer hands it over
// without allocating: a destructor that lets it go for want of memory would end the process.
TEST_F(DiarioGuardado, AGuardedFilesLockIsKeptFromItsFirstWriteToTheOperationsEnd) {
  TestClock relogio;  // the other thread's 50-second wait passes at once
  const std::string diretorio = dados_.Caminho("");
  const auto outraThread = [&] {
    int erro = -1;
    std::thread([&] {
      CQVArqMarca marca;
      erro = marca.Marca(diretorio.c_str(), kGuardado.numeroMarca);
    }).join();
    return erro;
  };
  CQVDiarioOperacao diario;
  CQVDiarioLido deixado;
  ASSERT_EQ(diario.Abre(Diario(), deixado), S_OK);
  ASSERT_EQ(diario.Inicia('O', 0, Guardas), S_OK);
  EXPECT_EQ(outraThread(), 0) << "free before the first write";
  {
    CQVArqMarca marca;
    ASSERT_EQ(marca.Marca(diretorio.c_str(), kGuardado.numeroMarca), 0);
    {
      CQVArqEx arquivo;
      ASSERT_EQ(arquivo.Abre(dados_.Caminho("PPGU0524.DAT").c_str(), 'G', kTamanho, false, true), 0);
      uint32_t registro = 1;
      ASSERT_EQ(arquivo.Grava(Registro1('y', 'x').data(), &registro), 0);
    }
    FalhaDeAlocacao::Arma(1);
    EXPECT_EQ(marca.Desmarca(), 0);
    EXPECT_FALSE(FalhaDeAlocacao::Desarma()) << "the hand-over allocated";
  }
  EXPECT_EQ(outraThread(), QVMensagemMarca(kGuardado.numeroMarca, true)) << "kept after its writer let it go";
  // Lower case, and the other separator but for the last one, which the lock file's name follows.
  std::string outraGrafia = diretorio;
  std::transform(outraGrafia.begin(), outraGrafia.end() - 1, outraGrafia.begin(), [](char c) {
    return c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  for (const std::string& grafia : {diretorio, outraGrafia}) {
    CQVArqMarca denovo;
    EXPECT_EQ(denovo.Marca(grafia.c_str(), kGuardado.numeroMarca), 0) << "the operation's thread, as " << grafia;
  }
  ASSERT_EQ(diario.Esvazia(), S_OK);
  EXPECT_EQ(outraThread(), 0) << "free once the operation ended";
}

// The journal keeps of a guarded file only the part of a write that changes it, its fields whole.
TEST_F(DiarioGuardado, AWriteIsJournaledFromItsFirstChangedByteToItsLastWithItsFieldsWhole) {
  OperacaoMorta();
  const CQVDiarioLido lido = Lido();
  std::vector<std::vector<uint8_t>> registros;
  for (const CQVDiarioLido::Entrada& entrada : lido.entradas)
    if (entrada.tipo == CQVDiarioOperacao::kRegistro) registros.push_back(entrada.dados);
  ASSERT_GE(registros.size(), 2u);
  const auto le32 = [](const std::vector<uint8_t>& dados, size_t posicao) {
    uint32_t valor;
    std::memcpy(&valor, dados.data() + posicao, 4);
    return valor;
  };
  uint64_t deslocamento = 0;
  std::memcpy(&deslocamento, registros[0].data(), 8);
  EXPECT_EQ(deslocamento, kTamanho) << "record 1 from its first byte";
  EXPECT_EQ(le32(registros[0], 8), 16u) << "to the end of its field";
  EXPECT_EQ(le32(registros[0], 12), 16u) << "all of it there before";
  EXPECT_EQ(le32(registros[1], 8), kTamanho) << "an append whole";
  EXPECT_EQ(le32(registros[1], 12), 0u);
}

}  // namespace

}  // namespace CQVDiarioOperacaoTest
