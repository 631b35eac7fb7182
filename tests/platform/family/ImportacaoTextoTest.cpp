// The text-import library's stand-in: layouts kept per module and function, files split into lines
// as the module's text-file class splits them, typed field values, the '*' and '#' line types, the
// UTF-8 log and the import dialog with its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/family/salvik/CFazImportacaoDlgV3.h"
#include "platform/family/salvik/CImportacaoV3.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/family/salvik/LinhasTexto.h"
#include "platform/win32/codepage.h"
#include "tests/support/Instalacao.h"

namespace {

// Runs the text importer from layout to log: a layout is stored per company, module and function,
// an input file is written into a temporary installation, and an importer reads lines and typed
// fields from the two. A run needs Inicializa, SetArquivo and SetFormato before IniciaImportacao
// and is closed with FimImportacaoLog. Lines are indexed from 0 when read, while the log prints
// the number it is given and leaves it out for 0. Layout and field texts are code page bytes,
// whereas the log, the dialog's script and its records are UTF-8. The dialog tests replace the
// user with a script object that works while it is in scope.
const char kLeiautes[] = "empresas/TESTE/DF/LEIAUTE_PP_REC.TXT";
// The name under which a writer leaves the complete new content before renaming it over kLeiautes.
const char kLeiautesNovo[] = "empresas/TESTE/DF/LEIAUTE_PP_REC.NEW";
// Three bytes long, which is why the checks look for the first logged text at offset 3.
constexpr const char* kBom = "\xEF\xBB\xBF";

// Positions count from 1. A delimited layout counts columns, with the letter in the first, and has
// no use for largura, given as 0; a fixed one counts characters.
CampoLeiaute Campo(WORD numero, char letra, int coluna, int largura, std::string nome) {
  CampoLeiaute campo;
  campo.numero = numero, campo.letra = letra, campo.coluna = coluna, campo.largura = largura, campo.nome = nome;
  return campo;
}

// "R;<value>;<text>;<text>": field 1 is the value under test, fields 2 and 3 only need columns.
LeiauteImportacao Delimitado(std::string nome = "Padrao") {
  // The separators keep their defaults, which the tests rely on as ';' between columns and ',' for
  // decimals.
  LeiauteImportacao leiaute;
  leiaute.nome = std::move(nome);
  // The literal is split because 'd' is a hexadecimal digit and would otherwise join the escape
  // \xF3. The last field has no name, so that its number has to stand in for it.
  leiaute.campos = {Campo(1, 'R', 2, 0, "Valor"), Campo(2, 'R', 3, 0, "C\xF3" "digo"), Campo(3, 'R', 4, 0, "")};
  return leiaute;
}

// Letter at character 1, field 1 in characters 2-4, field 2 in 5-6.
LeiauteImportacao Fixo() {
  LeiauteImportacao leiaute;
  leiaute.nome = "Fixo";
  leiaute.delimitado = false;
  // Differs from the delimited layout's comma, so "1.5" is a number here and is refused there.
  leiaute.separadorDecimal = '.';
  leiaute.campos = {Campo(1, 'R', 2, 3, "Quantidade"), Campo(2, 'R', 5, 2, "Sigla")};
  return leiaute;
}

// Makes the two base class setters public, so that a test can choose file and layout without the
// dialog.
class Importador : public CImportacaoV3 {
 public:
  using CImportacaoEx::SetArquivo;
  using CImportacaoEx::SetFormato;
};

class ImportacaoTextoTest : public ::testing::Test {
 protected:
  // False means that the layout was refused. The default function leads to the file named in
  // kLeiautes.
  bool Semeia(const LeiauteImportacao& leiaute, const char* funcao = "REC") const {
    return GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", funcao, leiaute);
  }

  // Writes the file and starts a run on it with the layout.
  void Inicia(Importador& importador, const std::string& bytes, const char* formato = "Padrao",
              const char* arquivo = "entrada.txt") const {
    instalacao_.dir().Write(arquivo, bytes);
    // These are the company, module and function under which IniciaImportacao looks up the layout,
    // so they have to be set before it.
    importador.Inicializa("PP", "REC", Instalacao::kEmpresa, 7, 1234);
    importador.SetArquivo(CString(Caminho(arquivo)));
    importador.SetFormato(formato);
    importador.IniciaImportacao();
  }

  // The directory's path already ends in a separator, so relativo must not begin with one.
  std::string Caminho(const std::string& relativo) const { return instalacao_.dir().windows_path() + relativo; }

  // The default is the name that a run on entrada.txt derives for its log.
  std::string Log(const char* arquivo = "entrada.log") const { return instalacao_.dir().Read(arquivo); }

  // GoogleTest builds a new fixture for each test, so no layout or log passes from one test to the
  // next.
  Instalacao instalacao_;
};

TEST(LinhasTexto, SplitsAsTheTextFileClassDoes) {
  const struct {
    std::string bytes;
    std::vector<std::string> linhas;
  } casos[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\n\nb", {"a", "", "", "b"}},                      // blank lines kept, last line unterminated
      {"a\n  b c \t", {"a", "b c"}},                             // the unterminated last piece trimmed
      {"a\n \t \r", {"a"}},                                      // a blank last piece adds no line
      {"a\r\r\nb", {"a\r", "b"}},                                // only the CR right before LF goes
      {"  x  \n", {"  x  "}},                                    // terminated lines are kept as they are
      {"\xEF\xBB\xBF" "Ol\xC3\xA1\nx", {"Ol\xE1", "x"}},         // the mark: UTF-8 to the code page
      {"\xEF\xBB\xBF" "\xC3\n\xE2\x82\xAC", {"?", "\x80"}},      // bad UTF-8 after the mark
      {"Ol\xE1\n", {"Ol\xE1"}},                                  // without the mark, bytes as they are
      {"\xEF\xBB", {"\xEF\xBB"}},                                // 2 bytes: no mark
      {"\xEF\xBB\xBF", {}},
      {"", {}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  // Two steps: the first handles the mark and gives code page text, the second cuts it into lines.
  // After a mark, the lone C3 is no complete character and becomes '?', while E2 82 AC, the euro
  // sign, becomes the single byte 80.
  for (const auto& caso : casos)
    EXPECT_EQ(SeparaLinhasImportacao(TextoDoArquivoImportacao(caso.bytes)), caso.linhas) << caso.bytes;
}

TEST_F(ImportacaoTextoTest, LayoutsAreSeededReplacedAndFoundWithoutRegardToCase) {
  ASSERT_TRUE(Semeia(Delimitado("Padrao")));
  LeiauteImportacao outro = Fixo();
  outro.nome = "Outro";
  ASSERT_TRUE(Semeia(outro));
  // Equal to the first name but for case, so it replaces that layout and takes over the new
  // spelling instead of adding a third.
  LeiauteImportacao trocado = Delimitado("PADRAO");
  // Tab, dot and position 3 all differ from the first layout, so reading them back shows that they
  // were stored. The removed field must be gone as well, which leaves two.
  trocado.separador = '\t';
  trocado.separadorDecimal = '.';
  trocado.posicaoLetra = 3;
  trocado.campos.pop_back();
  ASSERT_TRUE(Semeia(trocado));

  LeiauteImportacao lido;
  ASSERT_TRUE(LeLeiauteImportacao("TESTE", "PP", "REC", "padrao", lido));
  EXPECT_EQ(lido.nome, "PADRAO");
  EXPECT_EQ(lido.separador, '\t');
  EXPECT_EQ(lido.separadorDecimal, '.');
  EXPECT_EQ(lido.posicaoLetra, 3);
  ASSERT_EQ(lido.campos.size(), 2u);
  EXPECT_EQ(lido.campos[1].nome, "C\xF3" "digo");
  EXPECT_EQ(lido.campos[1].coluna, 3);
  ASSERT_TRUE(LeLeiauteImportacao("TESTE", "pp", "rec", "OUTRO", lido));  // the other layout kept
  EXPECT_FALSE(lido.delimitado);
  EXPECT_EQ(lido.campos[0].largura, 3);

  EXPECT_FALSE(LeLeiauteImportacao("TESTE", "PP", "REC", "Nenhum", lido));
  EXPECT_FALSE(LeLeiauteImportacao("TESTE", "PP", "FTP", "Padrao", lido));  // per function
  EXPECT_FALSE(LeLeiauteImportacao("OUTRA", "PP", "REC", "Padrao", lido));
  EXPECT_FALSE(Semeia(Delimitado(""), "REC"));
  // The function becomes part of the file's name, so one that holds a path is refused.
  EXPECT_FALSE(GravaLeiauteImportacao("TESTE", "PP", "..\\X", Delimitado()));
  LeiauteImportacao repetido = Delimitado("Repetido");
  repetido.campos.push_back(Campo(1, 'S', 5, 0, "Outro"));  // a field number belongs to one letter
  EXPECT_FALSE(Semeia(repetido));
}

TEST_F(ImportacaoTextoTest, ADamagedLayoutFileIsRefusedWholeAndNotOverwritten) {
  ASSERT_TRUE(Semeia(Delimitado()));
  // The intact bytes of the layout file, unrelated to the mark in kBom.
  const std::string bom = instalacao_.dir().Read(kLeiautes);
  LeiauteImportacao lido;
  // Four kinds of damage: the last three bytes cut, half the file cut, one letter changed at the
  // same length, and nothing left. The changed letter shows that checking the length alone would
  // not do.
  for (const std::string& danificado : {bom.substr(0, bom.size() - 3), bom.substr(0, bom.size() / 2),
                                        std::string(bom).replace(bom.find("Valor"), 1, "X"), std::string()}) {
    instalacao_.dir().Write(kLeiautes, danificado);
    EXPECT_FALSE(LeLeiauteImportacao("TESTE", "PP", "REC", "Padrao", lido)) << danificado;
    EXPECT_FALSE(Semeia(Fixo()));  // would lose the layouts that the damage hides
    // Compares byte for byte: the refused write must leave even the damaged content in place.
    EXPECT_EQ(instalacao_.dir().Read(kLeiautes), danificado);
  }
  // A complete new file whose rename a dead writer left undone is the committed content; a cut one
  // is ignored.
  instalacao_.dir().Write(kLeiautesNovo, bom);
  // The main file is still empty from the loop's last turn, so this layout can come only from the
  // new file.
  EXPECT_TRUE(LeLeiauteImportacao("TESTE", "PP", "REC", "Padrao", lido));
  // The write has to build on the content of the new file; otherwise Padrao would be lost when
  // Fixo is added.
  ASSERT_TRUE(Semeia(Fixo()));
  EXPECT_TRUE(LeLeiauteImportacao("TESTE", "PP", "REC", "Fixo", lido));
  EXPECT_TRUE(LeLeiauteImportacao("TESTE", "PP", "REC", "Padrao", lido));
  // Only 20 bytes of a new file: the reader has to pass over it and use the main file, which by
  // now holds Fixo.
  instalacao_.dir().Write(kLeiautesNovo, bom.substr(0, 20));
  EXPECT_TRUE(LeLeiauteImportacao("TESTE", "PP", "REC", "Fixo", lido));
}

TEST_F(ImportacaoTextoTest, LinesCountAsTheTextFileClassCountsThem) {
  ASSERT_TRUE(Semeia(Delimitado()));
  const struct {
    std::string bytes;
    // The fourth case has five lines because its final blank one is terminated: R;1, two empty
    // lines, R;2 and the two spaces. In the last but one, the blank rest has no line end and does
    // not count.
    int linhas;
  } casos[] = {{"R;1\r\nR;2\r\n", 2}, {"R;1\nR;2", 2}, {"\xEF\xBB\xBFR;1\n\n\nR;2\n  \n", 5}, {"R;1\n \t ", 1}, {"", 0}};
  for (const auto& caso : casos) {
    Importador importador;
    Inicia(importador, caso.bytes);
    EXPECT_EQ(importador.GetNumeroLinhas(), caso.linhas) << caso.bytes;
    // Holds for the empty file too: no lines is a valid run, unlike a file that cannot be read.
    EXPECT_FALSE(importador.GetDeuErro());
    importador.FimImportacaoLog();
  }
}

TEST_F(ImportacaoTextoTest, AMissingFileOrLayoutGivesNoLinesAndAnEntryAtLineZero) {
  ASSERT_TRUE(Semeia(Delimitado()));
  instalacao_.dir().Write("existe.txt", "R;1\nR;2\n");
  const struct {
    const char* arquivo;
    const char* formato;
    const char* texto;
  } casos[] = {{"falta.txt", "Padrao", "Não foi possível ler o arquivo"},
               {"existe.txt", "Nenhum", "Leiaute \"Nenhum\" não encontrado"}};
  for (const auto& caso : casos) {
    Importador importador;
    // Inicia is not used because it would create the very file that has to be missing.
    importador.Inicializa("PP", "REC", "TESTE", 7, 1234);
    importador.SetArquivo(CString(Caminho(caso.arquivo)));
    importador.SetFormato(caso.formato);
    importador.IniciaImportacao();
    importador.FimImportacaoLog();
    EXPECT_EQ(importador.GetNumeroLinhas(), 0);
    EXPECT_TRUE(importador.GetDeuErro());
    // With no lines, index 0 is already out of range and gets the type of a line to skip.
    EXPECT_EQ(importador.GetTipoLinha(0), '*');
    // Both names end in a three-letter extension, so exchanging the last three characters gives
    // the log's name.
    std::string log = instalacao_.dir().Read(std::string(caso.arquivo).replace(strlen(caso.arquivo) - 3, 3, "log"));
    ASSERT_EQ(log.substr(0, 3), kBom);
    EXPECT_EQ(log.find(caso.texto), 3u) << log;  // line 0: the text alone
    EXPECT_EQ(log.find("Linha"), std::string::npos);
  }
}

TEST_F(ImportacaoTextoTest, LineTypesMarkBlankCommentedAndIncompleteLines) {
  ASSERT_TRUE(Semeia(Delimitado()));
  ASSERT_TRUE(Semeia(Fixo()));
  const struct {
    const char* formato;
    const char* linha;
    // The type expected without and with the check for missing fields. "R;1;A" has three columns
    // but field 3 sits in column 4, so the check turns 'R' into '#'.
    char tipo, rejeitada;
  } casos[] = {
      {"Padrao", "R;1;A;B", 'R', 'R'},
      {"Padrao", "  R ;1;A;B", 'R', 'R'},  // the first non-blank character of the letter's column
      {"Padrao", "R;1;A;", 'R', 'R'},      // an empty last column still is a column
      {"Padrao", "R;1;A", 'R', '#'},       // fewer columns than the letter's last field
      {"Padrao", "R", 'R', '#'},
      {"Padrao", "X;1", 'X', 'X'},         // a letter without fields: nothing to miss
      {"Padrao", ";1;2;3", ' ', ' '},
      {"Padrao", " \t ", '*', '*'},
      {"Padrao", "* RegistroInserido: R;1;A;B", '*', '*'},
      {"Padrao", "*R;1;A;B", '*', '*'},
      {"Fixo", "R123AB", 'R', 'R'},
      {"Fixo", "R123AB  extra", 'R', 'R'},
      {"Fixo", "R123A", 'R', '#'},         // shorter than the end of the last field
      {"Fixo", "X1", 'X', 'X'},
      {"Fixo", " R123AB", ' ', ' '},
  };
  for (const auto& caso : casos) {
    Importador importador;
    // The first line end keeps a blank case from being dropped as an unterminated rest, the second
    // adds an empty line, so each case gives two lines.
    Inicia(importador, std::string(caso.linha) + "\n\n", caso.formato);
    ASSERT_EQ(importador.GetNumeroLinhas(), 2) << caso.linha;
    EXPECT_EQ(importador.GetTipoLinha(0), caso.tipo) << caso.linha;
    EXPECT_EQ(importador.GetTipoLinha(0, false), caso.tipo) << caso.linha;
    EXPECT_EQ(importador.GetTipoLinha(0, true), caso.rejeitada) << caso.linha;
    EXPECT_EQ(importador.GetTipoLinha(1, true), '*');  // the empty line
    for (int fora : {-1, 2, 1000000}) EXPECT_EQ(importador.GetTipoLinha(fora, true), '*');
    importador.FimImportacaoLog();
  }
}

// One file, one case per line: field 1 of line i holds the text of case i.
class CamposTest : public ImportacaoTextoTest {
 protected:
  // Takes each test's own case type, which needs only a texto member. That text must not hold ';'
  // or a line end, or the columns and line numbers would shift.
  template <typename Caso>
  void Carrega(const std::vector<Caso>& casos) {
    ASSERT_TRUE(Semeia(Delimitado()));
    std::string arquivo;
    for (const Caso& caso : casos) arquivo += std::string("R;") + caso.texto + ";A;B\n";
    Inicia(importador_, arquivo);
    // Index i has to be both case and line; one line too few or too many would compare values with
    // the wrong case.
    ASSERT_EQ(importador_.GetNumeroLinhas(), static_cast<int>(casos.size()));
  }
  // The log lies in the installation, so the run is closed while that still exists.
  void TearDown() override { importador_.FimImportacaoLog(); }

  Importador importador_;
};

// Too large for every integer type read here, yet about 1.2e29 and so within the range of a float.
const std::string k30Digitos = "123456789012345678901234567890";

TEST_F(CamposTest, IntegersAcceptDigitsOnlyWithinTheirRange) {
  struct Caso {
    std::string texto;
    bool lidoLong;
    long valorLong;
    bool lidoWord;
    WORD valorWord;
  };
  // The limits are those of 32 bits even where long is wider: 2147483647 is read and 2147483648 is
  // not. "-0" fails as a WORD although its value is zero, so the minus sign alone is enough to
  // refuse it.
  const std::vector<Caso> casos = {
      {"123", true, 123, true, 123},
      {" 42 ", true, 42, true, 42},
      {"+7", true, 7, true, 7},
      {"-45", true, -45, false, 0},  // a negative WORD
      {"-0", true, 0, false, 0},
      {"", true, -99, true, 99},     // empty: the default
      {"65535", true, 65535, true, 65535},
      {"65536", true, 65536, false, 0},
      {"2147483647", true, 2147483647, false, 0},
      {"-2147483648", true, -2147483647 - 1, false, 0},
      {"2147483648", false, 0, false, 0},
      {k30Digitos, false, 0, false, 0},
      {"12a", false, 0, false, 0},
      {"1,0", false, 0, false, 0},
      {"1 2", false, 0, false, 0},
      {"-", false, 0, false, 0},
      {"0x10", false, 0, false, 0},
  };
  Carrega(casos);
  for (size_t i = 0; i < casos.size(); ++i) {
    // 555 is neither an expected value nor a default, so it shows whether a refused read wrote
    // anything.
    long valorLong = 555;
    WORD valorWord = 555;
    // The type of the variable and of the default selects the conversion; the same text is read
    // once as long and once as WORD.
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valorLong, -99L), casos[i].lidoLong) << casos[i].texto;
    EXPECT_EQ(valorLong, casos[i].lidoLong ? casos[i].valorLong : 555) << casos[i].texto;  // untouched on false
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valorWord, WORD{99}), casos[i].lidoWord) << casos[i].texto;
    EXPECT_EQ(valorWord, casos[i].lidoWord ? casos[i].valorWord : 555) << casos[i].texto;
  }
}

TEST_F(CamposTest, RealsTakeTheLayoutsDecimalSeparator) {
  struct Caso {
    std::string texto;
    bool lidoDouble;
    double valorDouble;
    bool lidoFloat;
    float valorFloat;
  };
  // A float ends near 3.4e38, so 1e39 is read only as a double; a double ends near 1.8e308, so
  // 1e400 is read as neither. The comma is the default decimal separator, which makes "1.5"
  // invalid.
  const std::vector<Caso> casos = {
      {"1,5", true, 1.5, true, 1.5f},
      {"-0,25", true, -0.25, true, -0.25f},
      {",5", true, 0.5, true, 0.5f},
      {"12", true, 12, true, 12},
      {"", true, 3.25, true, 3.25f},
      {k30Digitos, true, 1.2345678901234568e29, true, 1.2345678901234568e29f},
      {"1" + std::string(39, '0'), true, 1e39, false, 0},  // beyond float
      {"1" + std::string(400, '0'), false, 0, false, 0},   // beyond double
      {"1.5", false, 0, false, 0},                         // not this layout's separator
      {"1,5,0", false, 0, false, 0},
      {"1e5", false, 0, false, 0},
      {"abc", false, 0, false, 0},
      {",", false, 0, false, 0},
  };
  Carrega(casos);
  for (size_t i = 0; i < casos.size(); ++i) {
    double valorDouble = 555;
    float valorFloat = 555;
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valorDouble, 3.25), casos[i].lidoDouble) << casos[i].texto;
    // Compared exactly: a value such as 1.5 has an exact binary form, and the 17 digits expected
    // for the long number identify one double.
    EXPECT_EQ(valorDouble, casos[i].lidoDouble ? casos[i].valorDouble : 555) << casos[i].texto;
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valorFloat, 3.25f), casos[i].lidoFloat) << casos[i].texto;
    EXPECT_EQ(valorFloat, casos[i].lidoFloat ? casos[i].valorFloat : 555) << casos[i].texto;
  }
}

TEST_F(CamposTest, CurrencyRoundsHalfAwayFromZeroToTheDecimalsAsked) {
  struct Caso {
    std::string texto;
    WORD decimais;
    bool lido;
    // In CY's units of one ten-thousandth, whatever number of decimals is asked: "0,125" with two
    // decimals rounds to 0,13 and gives 1300.
    int64_t valor;
  };
  // Halves such as 1,23445 have no exact binary form, so a detour through double could not be
  // relied on to see the tie. The largest value ends in 5807; 58075 needs a fifth decimal rounded,
  // which goes up to 5808 and no longer fits.
  const std::vector<Caso> casos = {
      {"1,23456", 4, true, 12346},
      {"1,23445", 4, true, 12345},  // half: away from zero, never to even
      {"2,5", 0, true, 30000},
      {"-2,5", 0, true, -30000},
      {"0,125", 2, true, 1300},
      {"-0,125", 2, true, -1300},
      {"0,124999", 2, true, 1200},
      {"1,99995", 4, true, 20000},
      {"1,56789", 6, true, 15679},  // at most four decimals
      {"7", 4, true, 70000},
      {"", 4, true, 4242},
      {"922337203685477,5807", 4, true, INT64_MAX},
      {"-922337203685477,5807", 4, true, -INT64_MAX},
      {"922337203685477,5808", 4, false, 0},
      {"922337203685477,58075", 4, false, 0},  // rounds up past the largest value
      {k30Digitos, 4, false, 0},
      {"1.5", 4, false, 0},
      {"R$ 1,00", 4, false, 0},
  };
  Carrega(casos);
  for (size_t i = 0; i < casos.size(); ++i) {
    // Both are raw units, so the default of 4242 stands for 0,4242 and comes back as 4242 for an
    // empty field.
    CY valor = CYDeInt64(555), padrao = CYDeInt64(4242);
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valor, padrao, casos[i].decimais), casos[i].lido)
        << casos[i].texto;
    EXPECT_EQ(valor.int64, casos[i].lido ? casos[i].valor : 555) << casos[i].texto;
  }
}

TEST_F(CamposTest, EightDecimalValuesGiveTheRawCount) {
  struct Caso {
    std::string texto;
    bool lido;
    int64_t valor;
  };
  // The unit is one hundred-millionth: "1,123456785" is 112345678.5 units and rounds away from
  // zero to 112345679, while the slightly smaller "1,123456784999" gives 112345678.
  const std::vector<Caso> casos = {
      {"1,123456785", true, 112345679},
      {"-1,123456785", true, -112345679},
      {"1,123456784999", true, 112345678},
      {"0,00000001", true, 1},
      {"3", true, 300000000},
      {"", true, 77},
      {"92233720368,54775807", true, INT64_MAX},
      {"92233720368,54775808", false, 0},
      {k30Digitos, false, 0},
      {"1,2x", false, 0},
  };
  Carrega(casos);
  for (size_t i = 0; i < casos.size(); ++i) {
    LONGLONG valor = 555;
    // The default is a raw count as well: an empty field gives 77, not 77 times the scale.
    EXPECT_EQ(importador_.GetCampo(1, static_cast<long>(i), valor, LONGLONG{77}), casos[i].lido) << casos[i].texto;
    EXPECT_EQ(valor, casos[i].lido ? casos[i].valor : 555) << casos[i].texto;
  }
}

TEST_F(CamposTest, TextsAndDates) {
  struct Caso {
    std::string texto;
    std::string valor;
    bool data;
    int dia, mes, ano;
  };
  // Each row is read as text and as a date. Text loses its outer blanks but keeps the inner one. A
  // date may have a one-digit day or month but needs a four-digit year and has to exist: 29/02
  // passes in 2024 and fails in 2023.
  const std::vector<Caso> casos = {
      {"  M\xE1quina 1 \t", "M\xE1quina 1", false, 0, 0, 0},
      {"", "padr\xE3o", false, 0, 0, 0},
      {"29/02/2024", "29/02/2024", true, 29, 2, 2024},
      {"1/3/1927", "1/3/1927", true, 1, 3, 1927},
      {"29/02/2023", "29/02/2023", false, 0, 0, 0},
      {"31/04/2020", "31/04/2020", false, 0, 0, 0},
      {"01/13/2020", "01/13/2020", false, 0, 0, 0},
      {"01/01/20", "01/01/20", false, 0, 0, 0},
      {"aa/01/2020", "aa/01/2020", false, 0, 0, 0},
  };
  Carrega(casos);
  for (size_t i = 0; i < casos.size(); ++i) {
    CString texto = "x";
    // Reading as text succeeds even for impossible dates, and an empty field succeeds with the
    // default.
    EXPECT_TRUE(importador_.GetCampo(1, static_cast<long>(i), texto, CString("padr\xE3o")));
    EXPECT_EQ(texto.str(), casos[i].valor);
    // The three -1 values must survive a refused date together, so no part of it may be stored
    // before the whole is accepted.
    int dia = -1, mes = -1, ano = -1;
    EXPECT_EQ(importador_.GetCampoData(1, static_cast<long>(i), dia, mes, ano), casos[i].data) << casos[i].texto;
    const std::vector<int> esperado =
        casos[i].data ? std::vector<int>{casos[i].dia, casos[i].mes, casos[i].ano} : std::vector<int>{-1, -1, -1};
    EXPECT_EQ(std::vector<int>({dia, mes, ano}), esperado) << casos[i].texto;
  }
}

TEST_F(ImportacaoTextoTest, FieldsOutsideTheLayoutOrTheLineAreNotRead) {
  ASSERT_TRUE(Semeia(Delimitado()));
  ASSERT_TRUE(Semeia(Fixo()));
  {
    Importador importador;
    // The first line stops at column 3, one short of field 3; the second has enough columns, but
    // its letter has no fields in the layout.
    Inicia(importador, "R;5;A\nX;5;A;B\n");
    long valor = 1;
    CString texto = "y";
    // A line that is too short still gives the fields it does have.
    EXPECT_TRUE(importador.GetCampo(1, 0, valor, 0L));
    EXPECT_EQ(valor, 5);
    EXPECT_FALSE(importador.GetCampo(3, 0, texto, CString("d")));   // beyond the line
    EXPECT_FALSE(importador.GetCampo(9, 0, texto, CString("d")));   // not in the layout
    EXPECT_FALSE(importador.GetCampo(1, 1, valor, 0L));             // a line of another letter
    EXPECT_FALSE(importador.GetCampo(1, 2, valor, 0L));             // no such line
    EXPECT_FALSE(importador.GetCampo(1, -1, valor, 0L));
    // The default "d" is for an empty field; one that does not exist leaves the variable alone.
    EXPECT_EQ(texto.str(), "y");
    EXPECT_EQ(importador.TaNoLeiaute(3), 1);
    EXPECT_EQ(importador.TaNoLeiaute(9), 0);
    EXPECT_EQ(importador.GetNomeCampo(2).str(), "C\xF3" "digo");
    EXPECT_EQ(importador.GetNomeCampo(3).str(), "3");  // no display name: the number
    EXPECT_EQ(importador.GetNomeCampo(9).str(), "9");
    importador.FimImportacaoLog();
  }
  Importador importador;
  // In the first line characters 2-4 are "1.5" and 5-6 are "AB". In the second, " 12" is trimmed
  // and read as 12, but field 2 would need a sixth character and the line has five.
  Inicia(importador, "R1.5AB\nR 12A\n", "Fixo");
  double quantidade = 0;
  CString sigla;
  EXPECT_TRUE(importador.GetCampo(1, 0, quantidade, 0.0));
  EXPECT_EQ(quantidade, 1.5);
  EXPECT_TRUE(importador.GetCampo(2, 0, sigla, CString()));
  EXPECT_EQ(sigla.str(), "AB");
  EXPECT_TRUE(importador.GetCampo(1, 1, quantidade, 0.0));
  EXPECT_EQ(quantidade, 12);
  EXPECT_FALSE(importador.GetCampo(2, 1, sigla, CString()));  // cut: the field is not whole
  importador.FimImportacaoLog();
}

TEST_F(ImportacaoTextoTest, TheLogIsUtf8WithMarkWrittenAsItGoesAndItsCopyReimportsUnchanged) {
  ASSERT_TRUE(Semeia(Delimitado()));
  // Bytes that are hard to carry through UTF-8 and back: 80 is the euro sign, and 81 has no
  // character assigned in Windows-1252. The middle line looks like a comment and must return as
  // one.
  const std::string linhas[] = {"R;1,5;M\xE1quina \x80;B", "* RegistroInserido: R;2;A;B", "R;3;\x81\xFF;B"};
  Importador importador;
  Inicia(importador, linhas[0] + "\r\n" + linhas[1] + "\n" + linhas[2]);
  EXPECT_EQ(importador.GetFileLog().str(), Caminho("entrada.log"));
  // A warning sets only its own flag and adds "Aviso: " to the text; an error sets the other flag
  // and adds nothing but the line.
  importador.AvisoLog(2, "Aten\xE7\xE3o");
  EXPECT_TRUE(importador.GetDeuAviso());
  EXPECT_FALSE(importador.GetDeuErro());
  importador.ErrorLog(3, "C\xF3" "digo inv\xE1lido");
  EXPECT_TRUE(importador.GetDeuErro());
  // On disk before the run ends: a crash keeps what was logged.
  EXPECT_EQ(Log(), std::string(kBom) + "Linha 2: Aviso: Atenção\r\nLinha 3: Código inválido\r\n");
  // With line number 0 the text is logged without a prefix, which makes the log a file that can be
  // imported again.
  for (const std::string& linha : linhas) importador.ErrorLog(0, CString(linha));
  importador.FimImportacaoLog();

  // The log re-imported: its copy's lines come out as the file's lines.
  Importador reimportador;
  reimportador.Inicializa("PP", "REC", "TESTE", 7, 1234);
  reimportador.SetArquivo(CString(Caminho("entrada.log")));
  reimportador.SetFormato("Padrao");
  // Needed before the start: the name derived from entrada.log would be entrada.log itself, the
  // file being read.
  reimportador.SetPathLog(CString(Caminho("reimportacao.log")));
  reimportador.IniciaImportacao();
  reimportador.FimImportacaoLog();
  // The two messages logged first plus the three copied lines.
  ASSERT_EQ(reimportador.GetNumeroLinhas(), 5);
  for (int i = 0; i < 3; ++i) {
    CString texto;
    // The copies begin at index 2, after the two messages; the middle one keeps its '*' type and
    // is not read for fields.
    EXPECT_EQ(reimportador.GetTipoLinha(2 + i), i == 1 ? '*' : 'R');
    if (i != 1) {
      EXPECT_TRUE(reimportador.GetCampo(2, 2 + i, texto, CString()));
      EXPECT_EQ(texto.str(), i == 0 ? "M\xE1quina \x80" : "\x81\xFF");
    }
  }
  // A run that logs nothing still leaves a log with the mark alone.
  EXPECT_EQ(Log("reimportacao.log"), kBom);
  EXPECT_FALSE(reimportador.GetDeuErro());
}

TEST_F(ImportacaoTextoTest, TheLogNameReplacesTheExtension) {
  const struct {
    const char* arquivo;
    const char* log;
  } casos[] = {{"\\d\\x.txt", "\\d\\x.log"}, {"\\d.v\\x", "\\d.v\\x.log"}, {"\\d\\x.a.TXT", "\\d\\x.a.log"}, {"", ""}};
  for (const auto& caso : casos) {
    Importador importador;
    // The name follows from the path alone, before any run. Only the last extension is replaced, a
    // dot in a directory's name is not one, and an empty path gives an empty name.
    importador.SetArquivo(caso.arquivo);
    EXPECT_EQ(importador.GeraNomeLog().str(), caso.log);
    EXPECT_EQ(importador.GetFileLog().str(), caso.log);
  }
}

TEST_F(ImportacaoTextoTest, BadInputNeverCrashes) {
  ASSERT_TRUE(Semeia(Delimitado()));
  ASSERT_TRUE(Semeia(Fixo()));
  const std::string longa = "R;" + std::string(100000, '9') + ";A;B";
  const struct {
    const char* formato;
    std::string bytes;
    int linhas;
  } casos[] = {
      {"Padrao", std::string("R;\0;A\0;B\n\0\0\n", 12), 2},
      {"Padrao", longa + "\n" + longa, 2},
      {"Padrao", "\xEF\xBB\xBF" "R;\xFF\xFE;\xC3(;\xF0\x9F\n\xE2\x82", 2},
      {"Padrao", std::string(1000, ';'), 1},
      {"Fixo", std::string("\0R\0\0\0", 5) + "\n" + std::string(100000, 'R'), 2},
  };
  for (const auto& caso : casos) {
    Importador importador;
    Inicia(importador, caso.bytes, caso.formato);
    ASSERT_EQ(importador.GetNumeroLinhas(), caso.linhas);
    for (int linha = 0; linha < caso.linhas; ++linha) {
      // Called only to see that it returns; the type itself is not checked for these inputs.
      importador.GetTipoLinha(linha, true);
      // Runs from 0 to 4, past both ends of the field numbers, which are 1 to 3 in one layout and
      // 1 to 2 in the other.
      for (WORD campo = 0; campo < 5; ++campo) {
        long l = 0;
        WORD w = 0;
        double d = 0;
        float f = 0;
        CY cy = CYDeInt64(0);
        LONGLONG v8 = 0;
        CString s;
        int dia, mes, ano;
        const bool lidos[] = {importador.GetCampo(campo, linha, l, 0L), importador.GetCampo(campo, linha, w, WORD{0}),
                              importador.GetCampo(campo, linha, d, 0.0), importador.GetCampo(campo, linha, f, 0.0f),
                              importador.GetCampo(campo, linha, cy, cy, 4), importador.GetCampo(campo, linha, v8, v8),
                              importador.GetCampo(campo, linha, s, CString()),
                              importador.GetCampoData(campo, linha, dia, mes, ano)};
        if (campo == 0 || campo > 3) {
          // No layout here has these numbers, so not one of the eight conversions may report a
          // value.
          EXPECT_EQ(std::count(std::begin(lidos), std::end(lidos), true), 0);
        }
      }
    }
    importador.FimImportacaoLog();
  }
  // 100,000 digits: no number of any type, yet whole as a text.
  Importador importador;
  Inicia(importador, longa);
  double d = 1;
  EXPECT_FALSE(importador.GetCampo(1, 0, d, 0.0));
  CString s;
  // Length alone does not make a field invalid; the same digits that no number type can hold come
  // back complete.
  EXPECT_TRUE(importador.GetCampo(1, 0, s, CString()));
  EXPECT_EQ(s.GetLength(), 100000);
  importador.FimImportacaoLog();
}

TEST_F(ImportacaoTextoTest, TheDialogAnswersOkOnlyWhenTheImportCouldStart) {
  ASSERT_TRUE(Semeia(Delimitado()));
  instalacao_.dir().Write("existe.txt", "R;1\n");
  instalacao_.dir().Write("pasta/.keep", "");
  const struct {
    std::string arquivo;
    const char* formato;
    int deveExistir;
    // The values of IDOK, 1, and IDCANCEL, 2. Setting deveExistir to 0 excuses a missing file but
    // never a missing layout, and a directory does not count as a file.
    int resposta;
  } casos[] = {
      {Caminho("existe.txt"), "padrao", 1, 1}, {Caminho("falta.txt"), "Padrao", 1, 2},
      {Caminho("falta.txt"), "Padrao", 0, 1},  {Caminho("existe.txt"), "Nenhum", 1, 2},
      {Caminho("existe.txt"), "Nenhum", 0, 2}, {Caminho("pasta"), "Padrao", 1, 2},
      {"", "Padrao", 1, 2},
  };
  // Holds no answers, so the dialog decides each case itself while the script still records it.
  DialogoImportacaoRoteiro roteiro;
  for (const auto& caso : casos) {
    CFazImportacaoDlgV3 dialogo;
    dialogo.Inicializa("TESTE", 7, 1234);
    dialogo.SetModulo("PP");
    dialogo.SetFuncao("REC");
    dialogo.SetArquivo(CString(caso.arquivo));
    dialogo.SetFormato(caso.formato);
    dialogo.SetArquivoDeveExistir(caso.deveExistir);
    EXPECT_EQ(dialogo.DoModal(), caso.resposta) << caso.arquivo << " " << caso.formato;
    EXPECT_EQ(dialogo.GetNomeArquivo().str(), caso.arquivo);
    // The spelling given is returned: "padrao" finds the layout Padrao but is not replaced by its
    // stored name.
    EXPECT_EQ(dialogo.GetFormato().str(), caso.formato);
  }
  EXPECT_EQ(roteiro.vistos().size(), std::size(casos));
}

TEST_F(ImportacaoTextoTest, TheDialogScriptAnswersInOrderAndNests) {
  DialogoImportacaoRoteiro externo;
  // Created last, so it takes the dialogs; the outer script must end up having seen none.
  DialogoImportacaoRoteiro roteiro;
  roteiro.Confirma("\\outro\\arquivo.txt", "Leiaute B\xC3\xA1sico");
  roteiro.Cancela();
  roteiro.Confirma();

  CFazImportacaoDlgV3 dialogo;
  dialogo.Inicializa("TESTE", 7, 1234);
  dialogo.SetTitulo("Importa\xE7\xE3o de Recursos");
  dialogo.SetModulo("PP");
  dialogo.SetFuncao("REC");
  dialogo.SetArquivo("\\dados\\r.txt");
  dialogo.SetFormato("Padrao");
  EXPECT_EQ(dialogo.DoModal(), 1);
  EXPECT_EQ(dialogo.GetNomeArquivo().str(), "\\outro\\arquivo.txt");
  EXPECT_EQ(dialogo.GetFormato().str(), "Leiaute B\xE1sico");
  // From here on a missing file no longer matters, so the fourth answer depends on the layout
  // alone.
  dialogo.SetArquivoDeveExistir(0);
  EXPECT_EQ(dialogo.DoModal(), 2);
  EXPECT_EQ(dialogo.DoModal(), 1);  // confirms the names it has
  EXPECT_EQ(dialogo.GetFormato().str(), "Leiaute B\xE1sico");
  EXPECT_EQ(dialogo.DoModal(), 2);  // the script ran out: decides (no such layout)

  const std::vector<DialogoImportacaoVisto> vistos = roteiro.vistos();
  ASSERT_EQ(vistos.size(), 4u);
  // The title was set in code page bytes and is recorded as UTF-8.
  EXPECT_EQ(vistos[0].titulo, "Importação de Recursos");
  EXPECT_EQ(vistos[0].modulo, "PP");
  EXPECT_EQ(vistos[0].funcao, "REC");
  EXPECT_EQ(vistos[0].arquivo, "\\dados\\r.txt");  // what it was given, not what the user chose
  EXPECT_EQ(vistos[0].formato, "Padrao");
  // Not set before the first dialog, so 1 is the default.
  EXPECT_EQ(vistos[0].arquivoDeveExistir, 1);
  EXPECT_EQ(vistos[1].arquivoDeveExistir, 0);
  EXPECT_EQ(vistos[2].formato, "Leiaute Básico");
  // The fourth answer is recorded like the others, though the dialog and not the script gave it.
  EXPECT_EQ(std::vector<int>({vistos[0].resposta, vistos[1].resposta, vistos[2].resposta, vistos[3].resposta}),
            std::vector<int>({1, 2, 1, 2}));
  EXPECT_TRUE(externo.vistos().empty());
}

TEST_F(ImportacaoTextoTest, WithoutAScriptTheDialogWritesToStandardError) {
  ASSERT_TRUE(Semeia(Delimitado()));
  instalacao_.dir().Write("existe.txt", "R;1\n");
  // No script object is in scope, so the dialog decides from the file and layout, both present
  // here, and reports on standard error.
  CFazImportacaoDlgV3 dialogo;
  dialogo.Inicializa("TESTE", 7, 1234);
  dialogo.SetTitulo("Importa\xE7\xE3o de Recursos");
  dialogo.SetModulo("PP");
  dialogo.SetFuncao("REC");
  dialogo.SetArquivo(CString(Caminho("existe.txt")));
  dialogo.SetFormato("Padrao");
  testing::internal::CaptureStderr();
  const int resposta = dialogo.DoModal();
  // Ends the capture before the checks, so that their own messages are not swallowed.
  const std::string escrito = testing::internal::GetCapturedStderr();
  EXPECT_EQ(resposta, 1);
  EXPECT_NE(escrito.find("Importação de Recursos"), std::string::npos) << escrito;
  EXPECT_NE(escrito.find("existe.txt"), std::string::npos) << escrito;
  EXPECT_NE(escrito.find("Padrao"), std::string::npos) << escrito;
}

}  // namespace
