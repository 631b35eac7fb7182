// The text file that the import framework copies into its log, and the time texts of the importers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CFile.h"
#include "rules/PPConversaoHora.h"
#include "rules/importacao/CArquivoTexto.h"
#include "tests/support/TempDir.h"

namespace ArquivoTextoTest {

namespace {

// Copies the lines into plain strings so that one comparison checks their text, count and order
// together.
std::vector<std::string> Linhas(const CArquivoTexto& arquivo) {
  std::vector<std::string> linhas;
  for (int i = 0; i < arquivo.GetLinhas().GetSize(); ++i) linhas.push_back(arquivo.GetLinhas()[i].str());
  return linhas;
}

struct CasoLinhas {
  const char* nome;
  std::string bytes;
  std::vector<std::string> linhas;
};

// Only an unterminated last piece is trimmed: "  R;2 \t" becomes "R;2", and a piece that trims to
// nothing adds no line, whereas an empty line that has its terminator is kept.
TEST(ArquivoTexto, SplitsLinesAsTheImportLibraryDoes) {
  const std::vector<CasoLinhas> casos = {
      {"crlf", "R;1\r\nR;2\r\n", {"R;1", "R;2"}},
      {"lf", "R;1\nR;2\n", {"R;1", "R;2"}},
      {"blank lines kept", "R;1\n\n\r\nR;2\n", {"R;1", "", "", "R;2"}},
      {"unterminated last line trimmed", "R;1\n  R;2 \t", {"R;1", "R;2"}},
      {"blank last piece adds no line", "R;1\n \t ", {"R;1"}},
      {"a CR inside a line stays", "R\r;1\n", {"R\r;1"}},
      // The mark is dropped and the rest read as UTF-8: "ção" in Windows-1252.
      {"mark", "\xEF\xBB\xBFR;a\xC3\xA7\xC3\xA3o\r\n", {"R;a\xE7\xE3o"}},
      // Without the mark the bytes are taken as they are.
      {"no mark", "R;a\xC3\xA7\n", {"R;a\xC3\xA7"}},
      {"one byte", "x", {"x"}},
      {"two bytes", "\r\n", {""}},
      {"two bytes of the mark", "\xEF\xBB", {"\xEF\xBB"}},
      {"empty", "", {}},
  };
  TempDir dir;
  for (const CasoLinhas& caso : casos) {
    SCOPED_TRACE(caso.nome);
    dir.Write("arquivo.txt", caso.bytes);
    // Declared inside the loop so that each case starts without lines and the previous object is
    // gone before the same file name is written again; a loaded object keeps the file closed to
    // writers.
    CArquivoTexto arquivo;
    ASSERT_TRUE(arquivo.Carrega(CString(dir.windows_path() + "arquivo.txt")));
    EXPECT_EQ(Linhas(arquivo), caso.linhas);
  }
}

TEST(ArquivoTexto, AMissingFileGivesFalseAndNoLines) {
  TempDir dir;
  dir.Write("arquivo.txt", "R;1\n");
  CArquivoTexto arquivo;
  // Loading one line first makes the final count meaningful: the failed load has to clear it, not
  // just leave a new object empty.
  ASSERT_TRUE(arquivo.Carrega(CString(dir.windows_path() + "arquivo.txt")));
  EXPECT_FALSE(arquivo.Carrega(CString(dir.windows_path() + "outro.txt")));
  EXPECT_EQ(arquivo.GetLinhas().GetSize(), 0);
}

TEST(ArquivoTexto, TheLoadedFileCanBeReadButNotWrittenByOthers) {
  TempDir dir;
  dir.Write("arquivo.txt", "R;1\n");
  const std::string nome = dir.windows_path() + "arquivo.txt";
  CArquivoTexto arquivo;
  ASSERT_TRUE(arquivo.Carrega(CString(nome)));
  CFile leitor, escritor;
  // Both openers deny nothing themselves, so the refusal of the writer can only come from the
  // share mode that the loaded object still holds.
  EXPECT_TRUE(leitor.Open(nome.c_str(), CFile::modeRead | CFile::shareDenyNone));
  CFileException erro;
  EXPECT_FALSE(escritor.Open(nome.c_str(), CFile::modeReadWrite | CFile::shareDenyNone, &erro));
  EXPECT_EQ(erro.m_cause, CFileException::sharingViolation);
}

TEST(ArquivoTexto, TextFromABufferEndsItsLinesWithTerminators) {
  std::string texto = "R;1\r\nR;2\nfim  ";
  CArquivoTexto arquivo;
  EXPECT_TRUE(arquivo.CarregaTexto(texto.size(), texto.data()));
  EXPECT_EQ(Linhas(arquivo), (std::vector<std::string>{"R;1", "R;2", "fim"}));
  // The split works in the caller's buffer: CR and LF each become a NUL, while the spaces after
  // "fim" stay although the line is trimmed. The length 14 is needed because a literal alone would
  // end at its first NUL.
  EXPECT_EQ(texto, std::string("R;1\0\0R;2\0fim  ", 14));
}

// Valid results end at 23 * 60 + 59 = 1439, so 0xFFFF cannot be mistaken for a time. Missing or
// non-numeric parts count as zero, and "8:3:0" gives 8 * 60 + 30 = 510, not 483.
TEST(ConversaoHora, MinutesOfTheDay) {
  const std::vector<std::pair<const char*, uint16_t>> casos = {
      {"08:30", 510},    {"23:59", 1439},  {"00:00", 0},       {"8", 480},        {":", 0},
      {"", 0},           {"24:00", 0xFFFF}, {"00:60", 0xFFFF}, {"8:3:0", 510},    {" 8: 30", 510},
      // A number that does not fit 16 bits is not read modulo 65536.
      {"65536:30", 0xFFFF}, {"0:65595", 0xFFFF}, {"123456789012345678901234567890:00", 0xFFFF},
      {"-1:00", 0xFFFF}, {"ab:cd", 0},
  };
  for (const auto& [texto, minutos] : casos) EXPECT_EQ(ConverteHoraEmMinutos(CString(texto)), minutos) << texto;
}

}  // namespace

}  // namespace ArquivoTextoTest
