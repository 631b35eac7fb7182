/*
 * Exercises CQVArqEx, which keeps fixed-length records behind a header record 0 and answers with
 * result codes. The tests write files byte by byte through the fixture, act through one or more
 * engine objects, then compare the code, the bytes on disk and the name noted for the last
 * failure. A spy subclass overrides the physical operations to count them and make them fail,
 * which shows the retries and the block cache that results alone would hide. State outside the
 * objects matters too: the note, the control file's list of names, and a mark of writes shared by
 * the whole process.
 */
#include "foundation/CQVArqEx.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/win32/clock.h"
#include "platform/win32/file.h"
#include "platform/win32/registry.h"
#include "tests/foundation/DiretorioDados.h"

namespace CQVArqExTest {

namespace {

// Counts the engine's physical operations, makes the open, the write, the seek or the close fail
// with a chosen cause a number of times, and can pretend that the file is as long as
// `comprimentoFingido`.
class ArquivoEspiao : public CQVArqEx {
 public:
  // The next `vezes` operations fail with `causa`, and those after them pass. The defaults make
  // nothing fail.
  struct Falha {
    int causa = CFileException::none;
    int vezes = 0;
  };

  BOOL Open(const char* nome, UINT flags, CFileException* erro) override {
    // Counted before the failure is decided, so the count is of attempts, not of files opened.
    ++aberturas;
    if (Dispara(falhaAbertura)) {
      if (erro) *erro = CFileException(falhaAbertura.causa, -1, nome);
      return FALSE;
    }
    return CQVArqEx::Open(nome, flags, erro);
  }
  UINT Read(void* buffer, UINT quantidade) override {
    ++leituras;
    return CQVArqEx::Read(buffer, quantidade);
  }
  void Write(const void* dados, UINT quantidade) override {
    ++escritas;
    // Thrown before the real write, so a failed attempt leaves no byte in the file.
    if (Dispara(falhaEscrita)) CFileException::Throw(falhaEscrita.causa);
    CQVArqEx::Write(dados, quantidade);
  }
  ULONGLONG GetLength() const override {
    ++comprimentos;
    // Zero stands for no pretence: the real length is given.
    return comprimentoFingido ? comprimentoFingido : CQVArqEx::GetLength();
  }
  ULONGLONG Seek(LONGLONG deslocamento, UINT origem) override {
    if (Dispara(falhaPosicao)) CFileException::Throw(falhaPosicao.causa);
    // Gives the pretended end without moving the real position, so that both ways of asking for
    // the length agree.
    if (comprimentoFingido && origem == end) return comprimentoFingido;
    return CQVArqEx::Seek(deslocamento, origem);
  }
  void Close() override {
    // The file is really closed first: a failure made here is reported by a close that did release
    // the file.
    CQVArqEx::Close();
    if (Dispara(falhaFechamento)) CFileException::Throw(falhaFechamento.causa);
  }

  int aberturas = 0, leituras = 0, escritas = 0;
  mutable int comprimentos = 0;
  Falha falhaAbertura, falhaEscrita, falhaPosicao, falhaFechamento;
  ULONGLONG comprimentoFingido = 0;

 private:
  static bool Dispara(Falha& falha) {
    // With 29 failures left, the 30th attempt is the first to pass; the tables of retries below
    // rest on this.
    if (falha.vezes == 0) return false;
    --falha.vezes;
    return true;
  }
};

class CQVArqExTest : public ::testing::Test {
 protected:
  // The byte that fills record n of the files of CriaArquivo: the header is zero.
  static char ByteDo(uint32_t n) { return n == 0 ? 0 : static_cast<char>('a' + n % 26); }
  // A file of `quantidade` records of L bytes after a zero header.
  std::string CriaArquivo(const std::string& nome, uint32_t tamanho, uint32_t quantidade) {
    std::string bytes;
    // The bound is inclusive because record 0 is the header: 3 records of 8 bytes make a file of
    // 32 bytes. The letters repeat every 26 records, so records 1 and 27 both hold 'b'.
    for (uint32_t n = 0; n <= quantidade; ++n) bytes += Registro(tamanho, ByteDo(n));
    dados.Escreve(nome, bytes);
    return dados.Caminho(nome);
  }
  static std::string Lido(CQVArqEx& arquivo, uint32_t registro, int* resultado = nullptr) {
    // The '?' filling shows up in the comparison when a read fails or brings too little, even
    // where the caller doesn't ask for the result code.
    std::string buffer(arquivo.GetTamanhoRegistro(), '?');
    const int lido = arquivo.Le(registro, buffer.data());
    if (resultado) *resultado = lido;
    return buffer;
  }

  DiretorioDados dados;
};

TEST_F(CQVArqExTest, MissingFileIsCreatedWithOneZeroRecordAndAppendsNumberFromOne) {
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(dados.Caminho("NOVO.DAT").c_str(), 'G', 16, true, false), 0);
  EXPECT_EQ(dados.Le("NOVO.DAT"), Registro(16, 0));
  const std::string um = Registro(16, '1'), dois = Registro(16, '2');
  // A record number of zero asks Grava for an append, and the variable then receives the number
  // given to the record.
  uint32_t primeiro = 0, segundo = 0;
  EXPECT_EQ(arquivo.Grava(um.data(), &primeiro), 0);
  EXPECT_EQ(arquivo.Grava(dois.data(), &segundo), 0);
  EXPECT_EQ(primeiro, 1u);
  EXPECT_EQ(segundo, 2u);
  EXPECT_EQ(arquivo.GetQuantidadeRegistros(), 2);
  EXPECT_EQ(dados.Le("NOVO.DAT"), Registro(16, 0) + um + dois);
  EXPECT_EQ(Lido(arquivo, 2), dois);

  // The one-shot helpers open, act and close.
  EXPECT_EQ(arquivo.Fecha(), 0);
  uint32_t terceiro = 0;
  CQVArqEx avulso;
  // This object was never opened: the helper takes the path and the record length itself, and
  // finds two records after the header, so the new one is number 3.
  EXPECT_EQ(avulso.GravaRegistro(dados.Caminho("NOVO.DAT").c_str(), um.data(), 16, &terceiro, false), 0);
  EXPECT_EQ(terceiro, 3u);
  std::string lido(16, '?');
  EXPECT_EQ(avulso.LeRegistro(dados.Caminho("NOVO.DAT").c_str(), 2, lido.data(), 16), 0);
  EXPECT_EQ(lido, dois);
  EXPECT_FALSE(avulso.EstaAberto());
}

TEST_F(CQVArqExTest, ModeCCreatesAnEmptyFileWhereAnAppendIsRecordZero) {
  const std::string nome = CriaArquivo("CRIADO.DAT", 8, 3);
  CQVArqEx arquivo;
  // Mode 'C' empties the file of four records that was there and writes no header, unlike the
  // creation of a missing file in mode 'G'. The first append therefore lands at offset 0 and is
  // given number 0.
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'C', 8, false, false), 0);
  EXPECT_EQ(dados.Le("CRIADO.DAT"), "");
  const std::string cabecalho = Registro(8, 'H');
  uint32_t numero = 0;
  EXPECT_EQ(arquivo.Grava(cabecalho.data(), &numero), 0);
  EXPECT_EQ(numero, 0u);
  EXPECT_EQ(dados.Le("CRIADO.DAT"), cabecalho);
}

// What a creator killed between making a file and writing its header leaves. An append there would
// land in record 0, the header, and be numbered 0.
TEST_F(CQVArqExTest, EmptyFileHasNoRecordsForReadersAndGetsItsHeaderAtTheOpenForWriting) {
  dados.Escreve("VAZIO.DAT", "");
  const std::string nome = dados.Caminho("VAZIO.DAT");
  CQVArqEx leitura;
  // Creation is allowed here, yet a reader leaves the empty file as it is; only the open for
  // writing below adds the header.
  ASSERT_EQ(leitura.Abre(nome.c_str(), 'L', 8, true, true), 0);
  EXPECT_EQ(leitura.GetQuantidadeRegistros(), 0);
  // A value that no count can have, so that the zero below is known to come from the call.
  int32_t quantidade = -7;
  EXPECT_EQ(QVGetQuantidadeRegistrosArquivo(nome.c_str(), 8, &quantidade), 0);
  EXPECT_EQ(quantidade, 0);
  EXPECT_EQ(dados.Le("VAZIO.DAT"), "");  // a reader writes nothing

  CQVArqEx gravacao;
  ASSERT_EQ(gravacao.Abre(nome.c_str(), 'G', 8, false, true), 0);
  EXPECT_EQ(dados.Le("VAZIO.DAT"), Registro(8, 0));
  const std::string registro = Registro(8, 'r');
  uint32_t numero = 0;
  EXPECT_EQ(gravacao.Grava(registro.data(), &numero), 0);
  EXPECT_EQ(numero, 1u);
  EXPECT_EQ(dados.Le("VAZIO.DAT"), Registro(8, 0) + registro);
  // The reader was opened while the file was empty and still counts the new record: 16 bytes / 8,
  // less the header, is 1. The count follows the file, not its state at the open.
  EXPECT_EQ(leitura.GetQuantidadeRegistros(), 1);
}

// Dies at its first write, which is the header of the file it has just made.
class CriadorMorto : public CQVArqEx {
 public:
  // SIGKILL cannot be caught, so no destructor or error path of the creator runs and the file
  // stays just as a crash leaves it.
  void Write(const void*, UINT) override { kill(getpid(), SIGKILL); }
};

TEST_F(CQVArqExTest, FileOfACreatorKilledBeforeItsHeaderIsCompletedAndListedByTheNextWriter) {
  const std::string nome = dados.Caminho("MORTO.DAT");
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    CriadorMorto criador;
    criador.Abre(nome.c_str(), 'G', 8, true, true);
    // Reached only if the header was never written. The child then ends normally, which the check
    // for the signal below turns into a failure, and it never goes on to run the tests of its
    // parent.
    _exit(0);
  }
  int estado = 0;
  ASSERT_EQ(waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
  ASSERT_TRUE(dados.Existe("MORTO.DAT"));
  ASSERT_EQ(dados.Le("MORTO.DAT"), "");

  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 8, true, true), 0);
  const std::string registro = Registro(8, 'r');
  uint32_t numero = 0;
  EXPECT_EQ(arquivo.Grava(registro.data(), &numero), 0);
  EXPECT_EQ(numero, 1u);
  EXPECT_EQ(dados.Le("MORTO.DAT"), Registro(8, 0) + registro);

  // Listed as its creation would have listed it: once gone, it is missing, not made anew.
  ASSERT_EQ(arquivo.Fecha(), 0);
  std::filesystem::remove(dados.Linux("MORTO.DAT"));
  CQVArqEx depois;
  EXPECT_EQ(depois.Abre(nome.c_str(), 'G', 8, true, true), 16055);
}

// A writer that finds the file empty completes its creation under the control file, which a creator
// of that very file may hold: it waits for it without holding the file, so that the creator gets
// the file in the meantime instead of both waiting until their attempts run out.
TEST_F(CQVArqExTest, AWriterCompletingACreationWaitsForTheControlFileWithoutHoldingTheFile) {
  CQVArqEx outro;  // makes the control file
  ASSERT_EQ(outro.Abre(dados.Caminho("OUTRO.DAT").c_str(), 'G', 8, true, false), 0);
  ASSERT_EQ(outro.Fecha(), 0);
  dados.Escreve("VAZIO.DAT", "");
  const std::string nome = dados.Caminho("VAZIO.DAT");
  // Opens a file as a creator would hold it, for reading and writing while others may only read.
  // It fails as long as somebody else holds the file for writing.
  const auto abre = [](const std::string& caminho) {
    return CreateFileA(caminho.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
  };
  HANDLE controle = abre(dados.Caminho("QVCTLARQ.DAT"));  // a creator's, before it makes its file
  ASSERT_NE(controle, INVALID_HANDLE_VALUE);

  // With this mode a thread that sleeps on the clock stays blocked until the test advances it, so
  // the writer can be stopped between two of its attempts. The clock is replaced before the writer
  // starts.
  TestClock relogio(TestClock::SleepMode::kBlocks);
  std::atomic<bool> aberto{false};
  int resultado = -1;
  // Declared outside the thread, since the file must still be open when its content is checked and
  // is closed only later.
  CQVArqEx gravacao;
  std::thread escritor([&] {
    resultado = gravacao.Abre(nome.c_str(), 'G', 8, true, true);
    aberto = true;
  });
  relogio.AwaitWaiters(1);  // the writer waits for the control file
  HANDLE criador = abre(nome);
  EXPECT_NE(criador, INVALID_HANDLE_VALUE) << "the waiting writer holds the file";
  // Closed before the control file is released, so that the writer finds the file free once its
  // turn comes.
  if (criador != INVALID_HANDLE_VALUE) CloseHandle(criador);
  CloseHandle(controle);
  // The number of pauses the writer still needs isn't known here, so the clock moves 1 ms at a
  // time until the open ends. The real sleep gives the writer time to run between the steps.
  while (!aberto) {
    relogio.Advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  escritor.join();

  ASSERT_EQ(resultado, 0);
  EXPECT_EQ(dados.Le("VAZIO.DAT"), Registro(8, 0));
  ASSERT_EQ(gravacao.Fecha(), 0);
  std::filesystem::remove(dados.Linux("VAZIO.DAT"));
  CQVArqEx depois;
  EXPECT_EQ(depois.Abre(nome.c_str(), 'G', 8, true, true), 16055) << "listed as its creation would have listed it";
}

// An append cut short by a crash leaves a partial last record. The next append must give back a
// number that reads back what it wrote, and no byte already in the file may be overwritten.
TEST_F(CQVArqExTest, AppendAfterATornAppendStartsAtTheNextWholeRecordAndNotesTheFile) {
  const std::string nome = CriaArquivo("RASGADO.DAT", 8, 2);
  // 24 bytes of header and two records, then 3 bytes of a record 3 that was cut short: 27 in all.
  const std::string antes = dados.Le("RASGADO.DAT") + "ccc";
  dados.Escreve("RASGADO.DAT", antes);
  CQVArqEx outro;
  // The failed open puts another name in the note. The check after the next open shows that
  // opening the torn file changes nothing there, and the later one that the append does.
  ASSERT_EQ(outro.Abre(dados.Caminho("ANTES.DAT").c_str(), 'L', 8, false, true), 16055);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 8, false, true), 0);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "ANTES.DAT");

  const std::string registro = Registro(8, 'n'), seguinte = Registro(8, 's');
  uint32_t numero = 0, proximo = 0;
  EXPECT_EQ(arquivo.Grava(registro.data(), &numero), 0);
  // 27 bytes reach into record 3, so the append starts at offset 32, which is record 4. The five
  // bytes between are filled with zeros and the three torn ones are kept.
  EXPECT_EQ(numero, 4u);
  EXPECT_EQ(Lido(arquivo, numero), registro);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "RASGADO.DAT");
  EXPECT_EQ(arquivo.Grava(seguinte.data(), &proximo), 0);
  EXPECT_EQ(proximo, 5u);
  EXPECT_EQ(dados.Le("RASGADO.DAT"), antes + std::string(5, 0) + registro + seguinte);
  // 27 + 5 + 8 + 8 = 48 bytes, or six records less the header: the torn record 3, now padded, is
  // counted.
  EXPECT_EQ(arquivo.GetQuantidadeRegistros(), 5);
}

TEST_F(CQVArqExTest, AcrescentaAppendsSeveralRecordsAsAppendsOneByOneWould) {
  const std::string nome = CriaArquivo("VARIOS.DAT", 8, 2);
  dados.Escreve("VARIOS.DAT", dados.Le("VARIOS.DAT") + "ccc");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 8, false, true), 0);
  EXPECT_EQ(Lido(arquivo, 2), Registro(8, ByteDo(2)));  // cached, to be read again after the append
  const std::string registros = Registro(8, 'x') + Registro(8, 'y') + Registro(8, 'z');
  const std::string antes = dados.Le("VARIOS.DAT");
  uint32_t primeiro = 0;
  EXPECT_EQ(arquivo.Acrescenta(registros.data(), 3, &primeiro), 0);
  // Only the first number is given back; the others follow it, so 'x', 'y' and 'z' are records 4,
  // 5 and 6. The file is padded once, before the first of them.
  EXPECT_EQ(primeiro, 4u);
  EXPECT_EQ(dados.Le("VARIOS.DAT"), antes + std::string(5, 0) + registros);
  EXPECT_EQ(Lido(arquivo, 5), Registro(8, 'y'));
  EXPECT_EQ(dados.NotaErros("Arquivo"), "VARIOS.DAT");
}

TEST_F(CQVArqExTest, ReadPastEndGives16021AndNotesTheFile) {
  const std::string nome = CriaArquivo("CURTO.DAT", 8, 3);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
  int resultado = 0;
  Lido(arquivo, arquivo.GetQuantidadeRegistros() + 1, &resultado);
  EXPECT_EQ(resultado, 16021);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "CURTO.DAT");
  EXPECT_EQ(dados.NotaErros("Usuario"), "0");
  // The failed read does no harm to the object: a record inside the file still reads well
  // afterwards.
  EXPECT_EQ(Lido(arquivo, 3), Registro(8, ByteDo(3)));
}

// A block read asks the file for nothing but the read: what it brings back says where the file ends.
TEST_F(CQVArqExTest, BlockReadsAskNoLengthAndStillFindTheEnd) {
  const std::string nome = CriaArquivo("SEMTAMANHO.DAT", 8, 3);
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
  EXPECT_EQ(Lido(arquivo, 2), Registro(8, ByteDo(2)));
  // Without this the second read might be answered from the block already held, and the test would
  // not show how the engine finds the end.
  arquivo.InvalidaCache();
  int resultado = 0;
  // Record 4 would start at offset 32, exactly where the file ends, so the read brings nothing
  // back.
  Lido(arquivo, 4, &resultado);
  EXPECT_EQ(resultado, 16021);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "SEMTAMANHO.DAT");
  EXPECT_EQ(arquivo.leituras, 2);
  EXPECT_EQ(arquivo.comprimentos, 0);
}

TEST_F(CQVArqExTest, RewritesInPlaceAndWritesBeyondTheEndWithZerosBetween) {
  const std::string nome = CriaArquivo("REGRAVA.DAT", 4, 6);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 4, false, true), 0);
  uint32_t numero = 5;
  EXPECT_EQ(arquivo.Grava("XXXX", &numero), 0);
  EXPECT_EQ(numero, 5u);
  // Header and six records, as before: the rewrite of record 5 adds nothing to the file.
  EXPECT_EQ(arquivo.GetTamanho(), 7u * 4);
  EXPECT_EQ(Lido(arquivo, 5), "XXXX");

  // The file ends at 28 and record 9 starts at 36, so the gap of 8 bytes becomes the zeroed
  // records 7 and 8.
  numero = 9;
  EXPECT_EQ(arquivo.Grava("YYYY", &numero), 0);
  EXPECT_EQ(numero, 9u);
  EXPECT_EQ(arquivo.GetQuantidadeRegistros(), 9);
  EXPECT_EQ(Lido(arquivo, 7), Registro(4, 0));
  EXPECT_EQ(Lido(arquivo, 8), Registro(4, 0));
  EXPECT_EQ(Lido(arquivo, 9), "YYYY");
}

TEST_F(CQVArqExTest, WrappedRecordNumbersNeverReachAnotherRecord) {
  // 0x00800001 x 512 is 4 GiB + 512: in 32 bits it would be record 1.
  const uint32_t numeroLongo = 0x00800001;
  const std::string nome = CriaArquivo("LONGE.DAT", 512, 3);
  const std::string antes = dados.Le("LONGE.DAT");
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 512, false, true), 0);
  int resultado = 0;
  Lido(arquivo, numeroLongo, &resultado);
  EXPECT_EQ(resultado, 16021);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "LONGE.DAT");
  uint32_t numero = numeroLongo;
  const std::string registro = Registro(512, 'Z');
  // A write beyond the end is normally allowed and fills the gap with zeros. An offset that 32
  // bits cannot hold is refused instead, with the number and the file left as they were.
  EXPECT_EQ(arquivo.Grava(registro.data(), &numero), 16021);
  EXPECT_EQ(numero, numeroLongo);
  EXPECT_EQ(dados.Le("LONGE.DAT"), antes);
}

TEST_F(CQVArqExTest, RangesReachingPastFourGigabytesAreBeyondTheEndAndWriteNothing) {
  constexpr uint32_t L = 512;
  constexpr uint32_t kUltimoQueNaoCabe = 0xFFFFFE00u / L;  // offset 0xFFFFFE00 + 512 = 2^32
  const std::string nome = CriaArquivo("ENORME.DAT", L, 1);
  const std::string registro = Registro(L, 'Z');
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', L, false, true), 0);
  // The next whole record after this end would start at 2^32 itself, so an append of a record
  // cannot fit; 512 loose bytes from here would pass 2^32 as well.
  arquivo.comprimentoFingido = 0xFFFFFF00u;  // the file claims to end 256 bytes below 4 GiB

  int resultado = 0;
  Lido(arquivo, kUltimoQueNaoCabe, &resultado);
  EXPECT_EQ(resultado, 16021);
  // Zero makes the first and the last of these writes appends, while the other addresses the
  // record whose end is exactly 2^32. The limit is thus met by each way of writing.
  uint32_t acrescimo = 0, regravacao = kUltimoQueNaoCabe, bytes = 0;
  EXPECT_EQ(arquivo.Grava(registro.data(), &acrescimo), 16021);
  EXPECT_EQ(arquivo.Grava(registro.data(), &regravacao), 16021);
  // This method answers with an HRESULT: the same engine code, 16021, under the failure prefix
  // 0x80040000.
  EXPECT_EQ(arquivo.GravaBytes(L, registro.data(), &bytes), static_cast<HRESULT>(0x80040000u | 16021));
  EXPECT_EQ(arquivo.Acrescenta(registro.data(), 1, &acrescimo), 16021);
  // The spy shows that no write was even tried; the real file, still two records long, confirms
  // it.
  EXPECT_EQ(arquivo.escritas, 0);
  EXPECT_EQ(dados.Le("ENORME.DAT").size(), 2u * L);
}

TEST_F(CQVArqExTest, RecordLengthMustBeFrom1To32768) {
  // One byte is enough, since the open doesn't compare the length of the file with that of a
  // record: 32768 is accepted here too. Of the refused lengths, 70000 would pass as 4464 if it
  // were cut to 16 bits.
  const std::string nome = CriaArquivo("TAMANHO.DAT", 1, 0);
  struct Caso {
    uint32_t tamanho;
    int resultado;
  } casos[] = {{0, 16179}, {32769, 16179}, {70000, 16179}, {1, 0}, {32768, 0}};
  for (const Caso& caso : casos) {
    CQVArqEx arquivo;
    EXPECT_EQ(arquivo.Abre(nome.c_str(), 'L', caso.tamanho, false, true), caso.resultado) << caso.tamanho;
    EXPECT_EQ(arquivo.EstaAberto(), caso.resultado == 0) << caso.tamanho;
  }
}

TEST_F(CQVArqExTest, CacheBlockHoldsFloorOf32768ByLRecords) {
  // 32768 / 512 = 64 and 32768 / 32768 = 1 exactly. With 88 the quotient is 372.36, so a block
  // holds 372 whole records, 32736 bytes, and never part of one.
  struct Caso {
    uint32_t tamanho, porBloco;
  } casos[] = {{512, 64}, {88, 372}, {32768, 1}};
  for (const Caso& caso : casos) {
    // One record more than a block holds besides the header, so that record `porBloco`, the first
    // outside the first block, exists.
    const std::string nome = CriaArquivo("BLOCO.DAT", caso.tamanho, caso.porBloco + 1);
    ArquivoEspiao arquivo;
    ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', caso.tamanho, false, true), 0);
    // Records 0 to porBloco - 1, the header among them, must all come from the one physical read.
    for (uint32_t n = 0; n < caso.porBloco; ++n) Lido(arquivo, n);
    EXPECT_EQ(Lido(arquivo, caso.porBloco - 1), Registro(caso.tamanho, ByteDo(caso.porBloco - 1)));
    EXPECT_EQ(arquivo.leituras, 1) << caso.tamanho;
    EXPECT_EQ(Lido(arquivo, caso.porBloco), Registro(caso.tamanho, ByteDo(caso.porBloco)));
    EXPECT_EQ(arquivo.leituras, 2) << caso.tamanho;
  }
}

TEST_F(CQVArqExTest, BlockExpiresWhenOlderThan60000Ms) {
  const std::string nome = CriaArquivo("EXPIRA.DAT", 8, 10);
  // A block aged exactly 60000 ms is still served and one a millisecond older is read again. With
  // expiry switched off, even ten times that age changes nothing.
  struct Caso {
    DWORD idade;
    bool expira;
    bool relido;
  } casos[] = {{60000, true, false}, {60001, true, true}, {600000, false, false}};
  for (const Caso& caso : casos) {
    TestClock relogio;
    ArquivoEspiao arquivo;
    arquivo.SetExpiraCache(caso.expira);
    ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
    Lido(arquivo, 1);
    relogio.Advance(caso.idade);
    // The content is the same whether the block is read again or not, so only the count of
    // physical reads below tells the cases apart.
    EXPECT_EQ(Lido(arquivo, 2), Registro(8, ByteDo(2)));
    EXPECT_EQ(arquivo.leituras, caso.relido ? 2 : 1) << caso.idade;
  }
}

TEST_F(CQVArqExTest, WriteOnAnyObjectMakesOthersReadAgainUntilTheNextBlockRead) {
  const std::string nome = CriaArquivo("PARTILHA.DAT", 8, 4);
  ArquivoEspiao escritor, leitor;
  ASSERT_EQ(escritor.Abre(nome.c_str(), 'G', 8, false, true), 0);
  ASSERT_EQ(leitor.Abre(nome.c_str(), 'L', 8, false, true), 0);
  EXPECT_EQ(Lido(leitor, 2), Registro(8, ByteDo(2)));
  EXPECT_EQ(leitor.leituras, 1);

  uint32_t numero = 2;
  const std::string novo = Registro(8, 'Z');
  ASSERT_EQ(escritor.Grava(novo.data(), &numero), 0);
  EXPECT_EQ(Lido(leitor, 2), novo);  // read again, although its block is young
  EXPECT_EQ(leitor.leituras, 2);

  // The rule is process-wide and coarse: once any object reads a block, the others trust theirs
  // again for the rest of their 60 seconds, even a block older than the last write.
  const std::string outro = Registro(8, 'Y');
  ASSERT_EQ(escritor.Grava(outro.data(), &numero), 0);
  Lido(escritor, 1);
  EXPECT_EQ(Lido(leitor, 2), novo);
  EXPECT_EQ(leitor.leituras, 2);
}

TEST_F(CQVArqExTest, ReadAfterFechaIsServedFromTheCacheWithoutReopening) {
  const std::string nome = CriaArquivo("FECHADO.DAT", 8, 4);
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
  // Only record 1 is asked for, but the whole small file comes into the block. That is why record
  // 3 can be served after the close.
  Lido(arquivo, 1);
  ASSERT_EQ(arquivo.Fecha(), 0);
  EXPECT_EQ(Lido(arquivo, 3), Registro(8, ByteDo(3)));
  EXPECT_FALSE(arquivo.EstaAberto());
  EXPECT_EQ(arquivo.aberturas, 1);
}

TEST_F(CQVArqExTest, AbreWithAnotherNameDoesNotReopenUntilFecha) {
  const std::string primeiro = CriaArquivo("PRIMEIRO.DAT", 8, 2);
  dados.Escreve("SEGUNDO.DAT", Registro(8, 0) + Registro(8, 'S'));
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(primeiro.c_str(), 'L', 8, false, true), 0);
  // Success here doesn't mean that the second file is open: the object keeps the first until
  // Fecha, and takes the new name for its next open.
  EXPECT_EQ(arquivo.Abre(dados.Caminho("SEGUNDO.DAT").c_str(), 'L', 8, false, true), 0);
  EXPECT_EQ(arquivo.aberturas, 1);
  EXPECT_EQ(Lido(arquivo, 1), Registro(8, ByteDo(1)));  // still the first file

  ASSERT_EQ(arquivo.Fecha(), 0);
  // No Abre comes between Fecha and this read: the read opens the file by the name given last, and
  // doesn't serve the block of the first file for it.
  EXPECT_EQ(Lido(arquivo, 1), Registro(8, 'S'));
  EXPECT_EQ(arquivo.aberturas, 2);
}

TEST_F(CQVArqExTest, MissingFileWithoutCreateGives16055AfterOneAttempt) {
  ArquivoEspiao arquivo;
  EXPECT_EQ(arquivo.Abre(dados.Caminho("FALTA.DAT").c_str(), 'L', 8, false, false), 16055);
  // A missing file ends the open at once; it isn't among the causes that are tried again.
  EXPECT_EQ(arquivo.aberturas, 1);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "FALTA.DAT");
  EXPECT_FALSE(dados.Existe("FALTA.DAT"));
  // -1 says that the count could not be had, unlike the 0 of an empty file. The size has no such
  // value and gives 0.
  EXPECT_EQ(arquivo.GetQuantidadeRegistros(), -1);
  EXPECT_EQ(arquivo.GetTamanho(), 0u);
}

TEST_F(CQVArqExTest, OpenFailuresRetryOrEndAsTheirCauseSays) {
  const std::string nome = CriaArquivo("ABRE.DAT", 8, 1);
  // Causes that may pass by themselves get 30 attempts: 29 failures still end in success, and a
  // 30th gives the code of the cause. The last three causes end the open at the first failure.
  struct Caso {
    int causa, vezes, resultado, aberturas;
  } casos[] = {
      {CFileException::sharingViolation, 29, 0, 30},     {CFileException::sharingViolation, 30, 16110, 30},
      {CFileException::tooManyOpenFiles, 30, 16071, 30}, {CFileException::accessDenied, 30, 16080, 30},
      {CFileException::lockViolation, 30, 16128, 30},    {CFileException::diskFull, 30, 16136, 30},
      {CFileException::genericException, 30, 16144, 30}, {CFileException::hardIO, 30, 16144, 30},
      {CFileException::badPath, 1, 16063, 1},            {CFileException::invalidFile, 1, 16098, 1},
      {CFileException::directoryFull, 1, 16101, 1},
  };
  // The pauses between the attempts run on this clock, so the rows with 30 attempts take no real
  // time.
  TestClock relogio;
  for (const Caso& caso : casos) {
    ArquivoEspiao arquivo;
    arquivo.falhaAbertura = {caso.causa, caso.vezes};
    EXPECT_EQ(arquivo.Abre(nome.c_str(), 'G', 8, false, true), caso.resultado) << caso.causa << "x" << caso.vezes;
    EXPECT_EQ(arquivo.aberturas, caso.aberturas) << caso.causa << "x" << caso.vezes;
  }
}

TEST_F(CQVArqExTest, ReadOnlyFileDeniedForWritingGives16081) {
  const std::string nome = CriaArquivo("LEITURA.DAT", 8, 1);
  ASSERT_TRUE(SetFileAttributesA(nome.c_str(), FILE_ATTRIBUTE_READONLY));
  TestClock relogio;
  CQVArqEx gravacao, leitura;
  // A file that carries the read-only attribute has a code of its own, apart from the 16080 that a
  // denied access gives in the table above. Reading it is still allowed.
  EXPECT_EQ(gravacao.Abre(nome.c_str(), 'G', 8, false, true), 16081);
  EXPECT_EQ(leitura.Abre(nome.c_str(), 'L', 8, false, true), 0);
}

TEST_F(CQVArqExTest, WriteFailuresRetryOrEndAsTheirCauseSays) {
  // The division differs from that of the open: hardIO, tried 30 times there and ended as 16144,
  // stops a write at once with 16039. A full disk is retried in both.
  struct Caso {
    int causa, vezes, resultado, escritas;
  } casos[] = {
      {CFileException::diskFull, 29, 0, 30},          {CFileException::diskFull, 30, 16136, 30},
      {CFileException::sharingViolation, 30, 16110, 30}, {CFileException::accessDenied, 30, 16080, 30},
      {CFileException::lockViolation, 30, 16128, 30}, {CFileException::genericException, 30, 16144, 30},
      {CFileException::hardIO, 1, 16039, 1},          {CFileException::badSeek, 1, 16012, 1},
      {CFileException::fileNotFound, 1, 16055, 1},    {CFileException::badPath, 1, 16063, 1},
      {CFileException::invalidFile, 1, 16098, 1},
  };
  for (const Caso& caso : casos) {
    // Made anew for each case with the header only, so that a record left by the case before
    // cannot pass for this one's.
    const std::string nome = CriaArquivo("GRAVA.DAT", 8, 0);
    ArquivoEspiao arquivo;
    ASSERT_EQ(arquivo.Abre(nome.c_str(), 'G', 8, false, true), 0);
    // Set after the open, so that the attempts counted are those of Grava alone.
    arquivo.falhaEscrita = {caso.causa, caso.vezes};
    uint32_t numero = 0;
    const std::string registro = Registro(8, 'W');
    EXPECT_EQ(arquivo.Grava(registro.data(), &numero), caso.resultado) << caso.causa << "x" << caso.vezes;
    EXPECT_EQ(arquivo.escritas, caso.escritas) << caso.causa << "x" << caso.vezes;
    // After a failure the file holds just its header, and after a success the record stands once,
    // however many attempts it took.
    EXPECT_EQ(dados.Le("GRAVA.DAT"), Registro(8, 0) + (caso.resultado ? "" : registro));
    if (caso.resultado == 0) {
      EXPECT_EQ(numero, 1u);
    }
  }
}

TEST_F(CQVArqExTest, PosicionaByMode) {
  const std::string nome = CriaArquivo("POSICAO.DAT", 8, 2);
  CQVArqEx arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, false), 0);
  // 'F' goes to the end and gives it, 3 x 8 = 24. 'I' goes to the start whatever the offset, and
  // 'P' to the offset, of which 23 is the last that holds a byte. Neither gives the position back:
  // the value becomes 0. An unknown mode leaves it at 99.
  struct Caso {
    char modo;
    uint32_t deslocamento;
    int resultado;
    uint32_t valor;
  } casos[] = {{'F', 0, 0, 24}, {'I', 5, 0, 0}, {'P', 23, 0, 0}, {'P', 24, 16021, 0}, {'X', 0, 16179, 99}};
  for (const Caso& caso : casos) {
    uint32_t valor = 99;
    EXPECT_EQ(arquivo.Posiciona(caso.modo, caso.deslocamento, &valor), caso.resultado) << caso.modo;
    EXPECT_EQ(valor, caso.valor) << caso.modo;
  }
  char byte = 0;
  uint32_t ignorado;
  ASSERT_EQ(arquivo.Posiciona('P', 8, &ignorado), 0);
  EXPECT_EQ(arquivo.LeBytes(1, &byte), 0);
  // Offset 8 is the first byte of record 1, which CriaArquivo fills with 'b'. This shows that 'P'
  // really moved, which its value of 0 does not.
  EXPECT_EQ(byte, 'b');
}

// Running into the end is how scans stop: only the other failures name the file in the note.
TEST_F(CQVArqExTest, PositionAndCloseFailuresNoteTheFileUnlessTheEndWasReached) {
  const std::string nome = CriaArquivo("NOTA.DAT", 8, 2);
  enum Operacao { kPosiciona, kFecha };
  // Reaching the end has different codes, 16021 from a positioning and 16144 from a close, but
  // leaves the note alone in both.
  struct Caso {
    Operacao operacao;
    int causa, resultado;
    const char* nota;
  } casos[] = {
      {kPosiciona, CFileException::endOfFile, 16021, "ANTES.DAT"},
      {kPosiciona, CFileException::hardIO, 16039, "NOTA.DAT"},
      {kFecha, CFileException::endOfFile, 16144, "ANTES.DAT"},
      {kFecha, CFileException::sharingViolation, 16110, "NOTA.DAT"},
  };
  for (const Caso& caso : casos) {
    CQVArqEx anterior;
    // Plants a known name in the note before each case, so that "ANTES.DAT" afterwards proves that
    // the failure wrote nothing.
    ASSERT_EQ(anterior.Abre(dados.Caminho("ANTES.DAT").c_str(), 'L', 8, false, true), 16055);
    ArquivoEspiao arquivo;
    ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
    uint32_t valor = 0;
    if (caso.operacao == kPosiciona) {
      arquivo.falhaPosicao = {caso.causa, 1};
      EXPECT_EQ(arquivo.Posiciona('I', 0, &valor), caso.resultado) << caso.causa;
    } else {
      arquivo.falhaFechamento = {caso.causa, 1};
      EXPECT_EQ(arquivo.Fecha(), caso.resultado) << caso.causa;
    }
    EXPECT_EQ(dados.NotaErros("Arquivo"), caso.nota) << caso.operacao << " " << caso.causa;
  }
}

// The length said the record was there, but the file was cut before the read reached it.
TEST_F(CQVArqExTest, RecordCutAwayBeforeItsReadIsPastTheEndAndNoted) {
  const std::string nome = CriaArquivo("CORTADO.DAT", 8, 2);
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 8, false, true), 0);
  // Five records by the pretended length, so record 3 seems to be there. The real file ends at 24,
  // the very offset where that record would start.
  arquivo.comprimentoFingido = 5 * 8;
  int resultado = 0;
  Lido(arquivo, 3, &resultado);
  EXPECT_EQ(resultado, 16021);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "CORTADO.DAT");
}

TEST_F(CQVArqExTest, AlocaCacheTotalLoadsTheRestOfTheFileInOneRead) {
  const std::string nome = CriaArquivo("TOTAL.DAT", 128, 600);  // 256 records per block
  ArquivoEspiao arquivo;
  ASSERT_EQ(arquivo.Abre(nome.c_str(), 'L', 128, false, true), 0);
  // Asked before the first read. In blocks of 256 the 601 records would need three physical reads,
  // and the count below allows only one for all of them.
  EXPECT_EQ(arquivo.AlocaCacheTotal(), 0);
  for (uint32_t n = 0; n <= 600; n += 50) Lido(arquivo, n);
  EXPECT_EQ(Lido(arquivo, 600), Registro(128, ByteDo(600)));
  EXPECT_EQ(arquivo.leituras, 1);
}

TEST_F(CQVArqExTest, ErrosNoteKindsAndItsClearingByTheCreateOpen) {
  CQVArqEx falha, criacao;
  EXPECT_EQ(falha.Abre(dados.Caminho("X.DAT").c_str(), 'L', 8, false, true), 16055);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "X.DAT");
  // A kind that RegistraErro doesn't know is refused with the code that a bad record length or a
  // bad positioning mode also gives.
  EXPECT_EQ(falha.RegistraErro('Z'), 16179);

  EXPECT_EQ(criacao.Abre(dados.Caminho("OUTRO.DAT").c_str(), 'C', 8, false, true), 0);
  EXPECT_EQ(dados.NotaErros("Arquivo"), "X.DAT");  // another file's note stays
  ASSERT_EQ(criacao.Fecha(), 0);
  // Only the creation of the very file that the note names clears it, and the cleared name is a
  // single blank, not an empty text.
  EXPECT_EQ(criacao.Abre(dados.Caminho("X.DAT").c_str(), 'C', 8, false, true), 0);
  EXPECT_EQ(dados.NotaErros("Arquivo"), " ");
  EXPECT_EQ(dados.NotaErros("Usuario"), "0");
}

// The note is asked first: one that is already as an open for creation or a failure would leave
// it is not taken under the registry writers' lock, which another process may hold for long.
TEST_F(CQVArqExTest, ANoteThatNeedsNoChangeWaitsForNoRegistryWriter) {
  CQVArqEx falha, criacao;
  // The first failure writes the note while the lock is still free; the same failure repeated
  // below then finds nothing to change.
  ASSERT_EQ(falha.Abre(dados.Caminho("X.DAT").c_str(), 'L', 8, false, true), 16055);
  const int trava = open((RegistryFilePath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(trava, 0);
  // An flock belongs to the open file description, so the engine's own descriptor would wait for
  // this one even inside the same process. The test can thus stand for another process.
  ASSERT_EQ(flock(trava, LOCK_EX), 0);
  // Run on another thread, so that an engine waiting for the lock shows as a timeout and not as a
  // test that hangs.
  auto semTrava = std::async(std::launch::async, [&] {
    const int repetida = falha.Abre(dados.Caminho("X.DAT").c_str(), 'L', 8, false, true);
    return std::make_pair(repetida, criacao.Abre(dados.Caminho("OUTRO.DAT").c_str(), 'C', 8, false, true));
  });
  const bool concluida = semTrava.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // Closing the descriptor drops the lock. It comes before get(), which would otherwise never
  // return if the engine were waiting.
  close(trava);
  EXPECT_TRUE(concluida);
  EXPECT_EQ(semTrava.get(), std::make_pair(16055, 0));
  EXPECT_EQ(dados.NotaErros("Arquivo"), "X.DAT");
  EXPECT_EQ(dados.NotaErros("Usuario"), "0");
}

TEST_F(CQVArqExTest, TextsAreAppendedWithTheirTerminatorAndReadBackUpToIt) {
  const std::string nome = dados.Caminho("TEXTOS.DAT");
  CQVArqEx arquivo;
  // 99 is no offset of this small file, so each value checked below, the zero of the empty text
  // too, was set by its call.
  uint32_t primeiro = 99, segundo = 99, vazio = 99;
  EXPECT_EQ(arquivo.GravaTextoArquivo(nome.c_str(), "abc", &primeiro), 0);
  EXPECT_EQ(arquivo.GravaTextoArquivo(nome.c_str(), "de", &segundo), 0);
  EXPECT_EQ(arquivo.GravaTextoArquivo(nome.c_str(), "", &vazio), 0);
  EXPECT_EQ(primeiro, 1u);  // after the new file's zero byte: offset 0 means "no text"
  // 1 + 3 + 1 = 5: the terminator is stored with the text, and the next one starts right after it.
  // The empty text adds nothing, so the file ends at 8 bytes.
  EXPECT_EQ(segundo, 5u);
  EXPECT_EQ(vazio, 0u);
  EXPECT_EQ(dados.Le("TEXTOS.DAT"), std::string("\0abc\0de\0", 8));

  char texto[8];
  // Reads up to the size of the buffer from offset 1, which takes in the text that follows;
  // whatever comes after the first terminator is cleared.
  EXPECT_EQ(arquivo.LeTextoArquivo(nome.c_str(), sizeof texto, primeiro, texto), 0);
  EXPECT_EQ(std::string(texto, sizeof texto), std::string("abc\0\0\0\0\0", 8));  // "de" zeroed
  EXPECT_EQ(arquivo.LeTextoArquivo(nome.c_str(), sizeof texto, segundo, texto), 0);
  EXPECT_EQ(std::string(texto, sizeof texto), std::string("de\0\0\0\0\0\0", 8));  // short read
}

TEST_F(CQVArqExTest, ByteHelpersAppendOrWriteInsideTheFile) {
  CQVArqEx arquivo;
  // A record length of 1 makes the created header a single zero byte, so that no append starts at
  // offset 0, the value that asks for an append.
  ASSERT_EQ(arquivo.Abre(dados.Caminho("BYTES.DAT").c_str(), 'G', 1, true, true), 0);
  uint32_t deslocamento = 0;
  EXPECT_EQ(arquivo.GravaBytes(3, "abc", &deslocamento), 0);
  EXPECT_EQ(deslocamento, 1u);
  deslocamento = 2;
  EXPECT_EQ(arquivo.GravaBytes(1, "X", &deslocamento), 0);
  EXPECT_EQ(deslocamento, 2u);
  // The file has 4 bytes, so offset 4 is its end. Grava would write a record there; GravaBytes
  // accepts only a place inside the file, or zero for an append.
  deslocamento = 4;
  EXPECT_EQ(arquivo.GravaBytes(1, "Y", &deslocamento), static_cast<HRESULT>(0x80040000u | 16021));
  EXPECT_EQ(dados.Le("BYTES.DAT"), std::string("\0aXc", 4));

  char lidos[4] = {};
  // Ten bytes are asked for where only three are left: those three are delivered, and a short read
  // still counts as success.
  EXPECT_EQ(arquivo.LeBytesPosicao(10, 1, lidos), 0);
  EXPECT_EQ(std::string(lidos, 3), "aXc");
  uint32_t ignorado;
  ASSERT_EQ(arquivo.Posiciona('I', 0, &ignorado), 0);
  EXPECT_EQ(arquivo.LeBytes(4, lidos), 0);
  // The read before took all four bytes and moved the position to the end. Only a read that finds
  // nothing at all gives 16021.
  EXPECT_EQ(arquivo.LeBytes(1, lidos), 16021);
}

TEST_F(CQVArqExTest, FileChecksAndCounts) {
  dados.Escreve("INTEIRO.DAT", Registro(24, 0));
  dados.Escreve("RASGADO.DAT", Registro(25, 0));
  CQVArqEx arquivo;
  EXPECT_EQ(arquivo.VerificaArquivo(dados.Caminho("INTEIRO.DAT").c_str(), 8, true), 0);
  // 25 bytes are three records of 8 and one byte over. The last argument decides whether that
  // remainder is a failure, as the next call shows.
  EXPECT_EQ(arquivo.VerificaArquivo(dados.Caminho("RASGADO.DAT").c_str(), 8, true),
            static_cast<HRESULT>(0x80040000u | 16230));
  EXPECT_EQ(arquivo.VerificaArquivo(dados.Caminho("RASGADO.DAT").c_str(), 8, false), 0);
  EXPECT_EQ(arquivo.GetTamanhoArquivo(dados.Caminho("RASGADO.DAT").c_str(), 8), 25u);

  int32_t quantidade = -7;
  EXPECT_EQ(QVGetQuantidadeRegistrosArquivo(dados.Caminho("INTEIRO.DAT").c_str(), 8, &quantidade), 0);
  // 24 / 8 = 3 records, less the header.
  EXPECT_EQ(quantidade, 2);
  // A missing file is no failure here: it counts as no records, and the 2 of the call before is
  // replaced. A missing directory does fail, with the HRESULT of Win32 error 3, path not found.
  EXPECT_EQ(QVGetQuantidadeRegistrosArquivo(dados.Caminho("FALTA.DAT").c_str(), 8, &quantidade), 0);
  EXPECT_EQ(quantidade, 0);
  EXPECT_EQ(QVGetQuantidadeRegistrosArquivo((dados.Diretorio() + "NAO\\FALTA.DAT").c_str(), 8, &quantidade),
            static_cast<HRESULT>(0x80070003u));

  // The file was written in capitals: the case of a name makes no difference.
  EXPECT_TRUE(QVTestaExistenciaArquivo(dados.Caminho("inteiro.dat").c_str()));
  EXPECT_FALSE(QVTestaExistenciaArquivo(dados.Caminho("FALTA.DAT").c_str()));
  CQVArqEx exclusivo;  // a file held by a writer is still there
  ASSERT_EQ(exclusivo.Abre(dados.Caminho("INTEIRO.DAT").c_str(), 'G', 8, false, true), 0);
  EXPECT_TRUE(QVTestaExistenciaArquivo(dados.Caminho("INTEIRO.DAT").c_str()));
}

}  // namespace

}  // namespace CQVArqExTest
