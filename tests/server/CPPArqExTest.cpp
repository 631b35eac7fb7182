/*
 * Exercises fixed-record files through CPPArqEx, variable-record text files through CQVArqDyn and
 * the PP functions, and two copies into text fields. The file tests plant bytes with
 * dados.Escreve, run the engine on the full path, and compare its answer and often the bytes read
 * back with dados.Le. A fixed-record file is one header record followed by records numbered from
 * 1, so a length that is no multiple of the record length is refused with 1722, unless an append
 * is under way. One test forks: a child pauses halfway through an append while the parent reads,
 * the two kept in step through shared memory.
 */
#include "server/CPPArqEx.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "server/PPTextosStatus.h"
#include "tests/crash/Queda.h"
#include "tests/foundation/DiretorioDados.h"

namespace CPPArqExTest {

namespace {

// gtest builds a new fixture for each test, so no test shares its DiretorioDados object with
// another.
class CPPArqExTest : public ::testing::Test {
 protected:
  DiretorioDados dados;
};

TEST_F(CPPArqExTest, FileOfPartialRecordsIsRefusedWith1722AtEveryOpen) {
  struct Caso {
    size_t bytes;
    uint32_t tamanho;
    int resultado;
  } casos[] = {{1025, 512, 1722}, {1024, 512, 0}, {1025, 64, 1722}, {1024, 64, 0}};
  for (const Caso& caso : casos) {
    const std::string conteudo(caso.bytes, 'r');
    dados.Escreve("PPTESTE.DAT", conteudo);
    const std::string nome = dados.Caminho("PPTESTE.DAT");
    CPPArqEx arquivo;
    EXPECT_EQ(arquivo.Abre(nome.c_str(), 'G', caso.tamanho, false, true), caso.resultado) << caso.bytes;
    EXPECT_EQ(arquivo.EstaAberto(), caso.resultado == 0) << caso.bytes;
    if (caso.resultado == 0) {
      // The header is not counted: 1024 bytes hold 1024 / 512 - 1 = 1 record of 512 bytes, or 1024
      // / 64 - 1 = 15 of 64.
      EXPECT_EQ(arquivo.GetQuantidadeRegistros(), static_cast<int32_t>(caso.bytes / caso.tamanho) - 1);
      continue;
    }
    // Refused again by every operation that opens it; nothing reaches the file.
    std::string registro(caso.tamanho, 'w');
    uint32_t numero = 0;
    EXPECT_EQ(arquivo.Grava(registro.data(), &numero), 1722);
    EXPECT_EQ(arquivo.Le(1, registro.data()), 1722);
    // The file was filled with 'r' and the buffer with 'w', so a record that got through would
    // show here.
    EXPECT_EQ(dados.Le("PPTESTE.DAT"), conteudo);
  }
}

// A record cut in the middle with nobody appending it: refused however it is read, also while a
// writer that does not append it holds the file open (a present writer is no append under way).
TEST_F(CPPArqExTest, ARecordReallyCutIsRefusedAlsoWithAWriterHoldingTheFile) {
  constexpr uint32_t kTamanho = 64;
  const std::string nome = dados.Caminho("PPCORTE.DAT");
  struct Caso {
    const char* nome;
    uint32_t registros;  // whole ones before the cut one, the header counted
    std::function<int()> le;
  } casos[] = {
      {"opened for reading", 3, [&] { return CPPArqEx().Abre(nome.c_str(), 'L', kTamanho, false, true); }},
      {"checked at a first read that fills its block", 1000,
       [&] {
         CPPArqEx arquivo;
         std::string registro(kTamanho, '\0');
         const int designado = arquivo.Designa(nome.c_str(), 'L', kTamanho, false);
         // An error of Designa becomes the result of the case, and Le runs only once the name is
         // accepted.
         return designado ? designado : arquivo.Le(1, registro.data());
       }},
      {"checked by VerificaArquivo", 3,
       [&] { return static_cast<int>(CQVArqEx().VerificaArquivo(nome.c_str(), kTamanho, true)); }},
  };
  for (const Caso& caso : casos) {
    // Half a record follows the whole ones: 3 * 64 + 32 = 224 bytes, or 1000 * 64 + 32 = 64032.
    dados.Escreve("PPCORTE.DAT", std::string(caso.registros * kTamanho + kTamanho / 2, 'r'));
    for (bool comEscritor : {false, true}) {
      // Declared inside the loop, so that the writer is gone before the next case rewrites the
      // file.
      CQVArqEx escritor;  // no check of its own: it keeps the file open for writing
      if (comEscritor) {
        ASSERT_EQ(escritor.Abre(nome.c_str(), 'G', kTamanho, false, true), 0);
      }
      // VerificaArquivo answers an HRESULT, 0x80040000 | 16230 = 0x80043F66, where the other two
      // give the plain number 1722. The case is recognised by its text, so the name here and in
      // the table must change together.
      const bool verifica = std::strcmp(caso.nome, "checked by VerificaArquivo") == 0;
      EXPECT_EQ(caso.le(), verifica ? static_cast<int>(0x80040000u | 16230) : 1722) << caso.nome << comEscritor;
    }
  }
}

// What an appending child and the reader tell each other, in memory shared across fork.
struct AcrescimoEmCurso {
  // The child raises metadeVisivel once the half record is in the file; the parent answers with
  // lendo before it looks at the file.
  std::atomic<bool> metadeVisivel, lendo;
  // 0 for a good append, the engine's error, or -1 when the record got an unexpected number.
  std::atomic<int> resultado;
};
constexpr uint32_t kTamanhoAcrescimo = 64;
// The observer receives only the change and the path, so it reaches the shared block through this
// pointer. It is set in the child after the fork and stays null in the parent.
AcrescimoEmCurso* g_acrescimo = nullptr;

// The appending child's observer of its write, which holds the range of the record by now: the
// record's first half reaches the file, as the system shows part of a write in progress, and the
// write goes on once the reader has had time to meet it.
DWORD MostraMetadeDoRegistro(const char* mudanca, const char* caminho) {
  // The rest runs at each WriteFile reported and adds half a record each time, so the child must
  // start from a file that already has its header and append just once.
  if (std::strcmp(mudanca, "WriteFile") != 0) return ERROR_SUCCESS;
  // Plain POSIX calls put the half at the end of the file without passing through the engine. Its
  // bytes are the same 'n' as the record being appended, so the half is a true beginning of that
  // record.
  const int fd = open(caminho, O_WRONLY | O_APPEND);
  const std::string metade(kTamanhoAcrescimo / 2, 'n');
  const bool escrita = fd >= 0 && write(fd, metade.data(), metade.size()) == static_cast<ssize_t>(metade.size());
  if (fd >= 0) close(fd);
  if (!escrita) return ERROR_GEN_FAILURE;
  g_acrescimo->metadeVisivel = true;
  // The limit keeps the child from waiting for ever if the parent ends without raising lendo.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!g_acrescimo->lendo && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // lendo is raised before the parent measures and opens the file, so this pause leaves the half
  // record there for it to meet.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return ERROR_SUCCESS;
}

TEST_F(CPPArqExTest, AReaderWaitsForAnotherProcesssAppendUnderWayInsteadOfRefusingTheFile) {
  const std::string nome = dados.Caminho("PPACRESCIMO.DAT");
  dados.Escreve("PPACRESCIMO.DAT", std::string(3 * kTamanhoAcrescimo, 'r'));
  const std::string novo(kTamanhoAcrescimo, 'n');
  Partilhado<AcrescimoEmCurso> acrescimo;
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    g_acrescimo = &*acrescimo;
    // Installed after the fork, so the parent's own file calls are not observed.
    SetFileChangeObserver(MostraMetadeDoRegistro);
    CPPArqEx escritor;
    uint32_t numero = 0;
    int resultado = escritor.Abre(nome.c_str(), 'G', kTamanhoAcrescimo, false, true);
    if (resultado == 0) resultado = escritor.Grava(novo.data(), &numero);
    // The file had three blocks, the header and records 1 and 2, so the append must be number 3.
    acrescimo->resultado = resultado == 0 && numero != 3 ? -1 : resultado;
    // _exit skips the rest of the test and the destructor of the fixture copied by fork, which
    // belong to the parent.
    _exit(0);
  }
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!acrescimo->metadeVisivel && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  acrescimo->lendo = true;
  EXPECT_EQ(dados.Le("PPACRESCIMO.DAT").size(), 3 * kTamanhoAcrescimo + kTamanhoAcrescimo / 2)
      << "the reader meets a record in part";

  CPPArqEx leitor;
  // At 224 bytes a plain check would give 1722; success means the open waited until the file had 4
  // * 64 = 256 bytes, that is 3 records after the header.
  EXPECT_EQ(leitor.Abre(nome.c_str(), 'L', kTamanhoAcrescimo, false, true), 0);
  EXPECT_EQ(leitor.GetQuantidadeRegistros(), 3);
  std::string lido(kTamanhoAcrescimo, '\0');
  EXPECT_EQ(leitor.Le(3, lido.data()), 0);
  EXPECT_EQ(lido, novo);
  // The reader can finish before the child stores its result, so the result is read only after the
  // child has ended.
  waitpid(filho, nullptr, 0);
  EXPECT_EQ(acrescimo->resultado.load(), 0);
}

// Left so by a creator killed before the header: the open for writing completes it before the
// check, and the first append is record 1.
TEST_F(CPPArqExTest, EmptyFileGetsItsHeaderAtTheOpenForWriting) {
  dados.Escreve("PPVAZIO.DAT", "");
  const std::string nome = dados.Caminho("PPVAZIO.DAT");
  CPPArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 64, false, true), 0);
  EXPECT_EQ(arquivo.GetQuantidadeRegistros(), 0);
  const std::string registro(64, 'r');
  uint32_t numero = 0;
  EXPECT_EQ(arquivo.Grava(registro.data(), &numero), 0);
  EXPECT_EQ(numero, 1u);
  EXPECT_EQ(dados.Le("PPVAZIO.DAT"), std::string(64, 0) + registro);
}

// Counts the length queries of the file.
class ArquivoContado : public CPPArqEx {
 public:
  // Overrides a virtual method, so the base class's own queries through it are counted too; the
  // length returned is unchanged.
  ULONGLONG GetLength() const override {
    ++comprimentos;
    return CPPArqEx::GetLength();
  }
  // Mutable because GetLength is const.
  mutable int comprimentos = 0;
};

// An open for writing keeps other writers out, so the length that completing the creation asked
// also serves the check of whole records; a later open asks again.
TEST_F(CPPArqExTest, AnOpenAsksTheLengthOnceAndTheNextOpenAsksAgain) {
  struct Caso {
    char modo;
    size_t bytes;
    int resultado;
  } casos[] = {{'G', 1024, 0}, {'G', 1025, 1722}, {'L', 1024, 0}, {'L', 1025, 1722}};
  for (const Caso& caso : casos) {
    dados.Escreve("PPTESTE.DAT", std::string(caso.bytes, 'r'));
    ArquivoContado arquivo;
    EXPECT_EQ(arquivo.Abre(dados.Caminho("PPTESTE.DAT").c_str(), caso.modo, 64, false, true), caso.resultado)
        << caso.modo << caso.bytes;
    EXPECT_EQ(arquivo.comprimentos, 1) << caso.modo << caso.bytes;
  }
  dados.Escreve("PPTESTE.DAT", std::string(1024, 'r'));
  const std::string nome = dados.Caminho("PPTESTE.DAT");
  CPPArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 64, false, true), 0);
  ASSERT_EQ(arquivo.Fecha(), 0);
  // One byte more than at the first open: a length of 1024 remembered by the same object would let
  // this file pass.
  dados.Escreve("PPTESTE.DAT", std::string(1025, 'r'));
  EXPECT_EQ(arquivo.Abre(nome.c_str(), 'L', 64, false, true), 1722);
}

TEST_F(CPPArqExTest, OpeningAVariableRecordFileCreatesItOrRefusesAForeignOne) {
  const std::string nome = dados.Caminho("PPTEXTO.DAT");
  CQVArqDyn arquivo;
  EXPECT_EQ(PPAbreArquivoDyn(nome.c_str(), &arquivo, CFile::modeRead | CFile::shareDenyNone), S_OK);
  // The missing file was created even though the open asked only for reading; a new one holds just
  // the signature.
  EXPECT_EQ(dados.Le("PPTEXTO.DAT"), "QV");
  EXPECT_EQ(PPFechaArquivoDyn(&arquivo), S_OK);

  dados.Escreve("ALHEIO.DAT", "textos sem assinatura");
  const std::string alheio = dados.Caminho("ALHEIO.DAT");
  // Creating over an existing file succeeds and leaves its bytes alone; the missing signature is
  // refused only at the open, with 1697.
  EXPECT_EQ(PPCriaArquivoDyn(alheio.c_str()), S_OK);
  EXPECT_EQ(PPAbreArquivoDyn(alheio.c_str(), &arquivo, CFile::modeReadWrite | CFile::shareDenyWrite),
            PPErroHResult(1697));
  EXPECT_EQ(dados.Le("ALHEIO.DAT"), "textos sem assinatura");

  EXPECT_EQ(PPCriaArquivoDyn((dados.Diretorio() + "NAO\\PPTEXTO.DAT").c_str()), PPErroHResult(1590));
}

TEST_F(CPPArqExTest, TextsAreWrittenInPlaceWhenTheyFitAndReadBackUpToAZero) {
  const std::string nome = dados.Caminho("PPTEXTO.DAT");
  ASSERT_EQ(PPCriaArquivoDyn(nome.c_str()), S_OK);
  uint32_t ponteiro = 0;
  EXPECT_EQ(PPGravaTextoArquivoDyn(nome.c_str(), "observação"_ansi, &ponteiro), S_OK);
  // The first text starts right after the two bytes of the signature.
  EXPECT_EQ(ponteiro, 2u);
  const std::string depoisDoPrimeiro = dados.Le("PPTEXTO.DAT");

  EXPECT_EQ(PPGravaTextoArquivoDyn(nome.c_str(), "", &ponteiro), S_OK);
  // Pointer 0 stands for no text: an empty text stores nothing, and reading at 0 further down
  // gives an empty string.
  EXPECT_EQ(ponteiro, 0u);
  EXPECT_EQ(dados.Le("PPTEXTO.DAT"), depoisDoPrimeiro);

  // The 5 characters of "curta" fit where the 10 of the first text were, so the pointer stays 2.
  // The next text has 25, does not fit and goes to the end, which is still at the old size because
  // "curta" added nothing.
  ponteiro = 2;
  EXPECT_EQ(PPGravaTextoArquivoDyn(nome.c_str(), "curta", &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, 2u);
  EXPECT_EQ(PPGravaTextoArquivoDyn(nome.c_str(), "uma observação mais longa"_ansi, &ponteiro), S_OK);
  EXPECT_EQ(ponteiro, depoisDoPrimeiro.size());

  CQVArqDyn arquivo;
  ASSERT_EQ(PPAbreArquivoDyn(nome.c_str(), &arquivo, CFile::modeReadWrite | CFile::shareDenyWrite), S_OK);
  // Starts with other content, so that each read is seen to replace it.
  CString texto = "resto";
  EXPECT_EQ(PPLeTextoDyn(&arquivo, ponteiro, texto), S_OK);
  EXPECT_STREQ(texto, "uma observação mais longa"_ansi);
  EXPECT_EQ(PPLeTextoDyn(&arquivo, 2, texto), S_OK);
  EXPECT_STREQ(texto, "curta");
  EXPECT_EQ(PPLeTextoDyn(&arquivo, 0, texto), S_OK);
  EXPECT_STREQ(texto, "");
  EXPECT_EQ(PPLeTextoDyn(&arquivo, 9999, texto), PPErroHResult(1698));

  uint32_t comZero = 0;
  // All 5 bytes are passed to the file, but the text read back stops at the zero. This Grava
  // reports failure by exception, not by a returned code.
  ASSERT_NO_THROW(arquivo.Grava(&comZero, "ab\0cd", 5));
  EXPECT_EQ(PPLeTextoDyn(&arquivo, comZero, texto), S_OK);
  EXPECT_STREQ(texto, "ab");
  // A pointer outside the file gives 1699 when writing, against 1698 when reading.
  uint32_t invalido = 9999;
  EXPECT_EQ(PPGravaTextoDyn(&arquivo, "x", &invalido), PPErroHResult(1699));
  EXPECT_EQ(PPFechaArquivoDyn(&arquivo), S_OK);

  EXPECT_EQ(PPGravaTextoArquivoDyn(dados.Caminho("FALTA.DAT").c_str(), "x", &ponteiro), PPErroHResult(1699));
}

// PPCopiaTexto cuts the text to leave room for a zero and does not touch what follows it: "abc" in
// 6 bytes leaves two '#'. PPCopiaTextoN fills the rest with zeros, but ten characters in a field
// of 10 leave no terminator. A null source counts as an empty text.
TEST(PPCopiaTexto, CopiesIntoFieldsWithoutPassingTheirEnd) {
  struct Caso {
    const char* origem;
    int tamanho;
    std::string copia, copiaN;
  } casos[] = {
      {"abc", 6, std::string("abc\0##", 6), std::string("abc\0\0\0", 6)},
      {"0123456789", 10, std::string("012345678\0", 10), "0123456789"},
      {"0123456789AB", 10, std::string("012345678\0", 10), "0123456789"},
      {nullptr, 3, std::string("\0##", 3), std::string("\0\0\0", 3)},
  };
  for (const Caso& caso : casos) {
    // Two bytes beyond the field keep their '#' unless a copy passes the end.
    std::string copia(caso.tamanho + 2, '#'), copiaN(caso.tamanho + 2, '#');
    PPCopiaTexto(copia.data(), caso.tamanho, caso.origem);
    PPCopiaTextoN(copiaN.data(), caso.tamanho, caso.origem);
    EXPECT_EQ(copia, caso.copia + "##") << caso.tamanho;
    EXPECT_EQ(copiaN, caso.copiaN + "##") << caso.tamanho;
  }
}

}  // namespace

}  // namespace CPPArqExTest
