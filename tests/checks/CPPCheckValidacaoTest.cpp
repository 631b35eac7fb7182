// The value validators of the checks, their texts and helpers: each rule's bounds, the one line a
// failure appends (Windows-1252 bytes) and where it goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks/CPPCheck.h"
#include "model/PPDescricoesCodigos.h"
#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "tests/checks/CheckTeste.h"
#include "tests/support/TempDir.h"

namespace CPPCheckValidacaoTest {

namespace {

// GoogleTest builds a new fixture for each test, so the codes that check_ has seen and its pending
// lines do not pass from one test to the next. Within one test the cases of a table share check_,
// so their order can matter.
class CheckValidacao : public ::testing::Test {
 protected:
  // The result of one validation and the lines it appended to a list of its own.
  struct Resultado {
    bool passou;
    std::vector<std::string> linhas;
  };
  // Runs one validator against a list made for this call alone, so the lines returned are those of
  // that call and none left by an earlier case. The validator has to hand the list on; without it
  // the line would go to the pending list of check_ and be missing here.
  Resultado Valida(const std::function<bool(CStringArray*)>& validacao) {
    CStringArray lista;
    const bool passou = validacao(&lista);
    return {passou, Linhas(lista)};
  }

  TestClock relogio_;
  Host host_;
  // Declared after host_ because members are built in order of declaration and this one takes
  // host_ when it is built.
  CheckAvulso check_{host_};
};

using Linhas_ = std::vector<std::string>;

// Both ends of the window are valid: 28856 to 65380 is 36525 days, one hundred years with their 25
// leap days. Day 0 stands apart as "not informed" and fails only when the date is mandatory, with
// a text of its own.
TEST_F(CheckValidacao, DatesLieInTheWindowOfTheStoredDays) {
  struct Caso {
    uint16_t dia;
    bool obrigatorio;
    Linhas_ linhas;
  } casos[] = {
      {0, false, {}},
      {0, true, {"Entrega não informada!"_ansi}},
      {28855, false, {"Entrega inválida!"_ansi}},
      {28856, true, {}},
      {65380, false, {}},
      {65381, false, {"Entrega inválida!"_ansi}},
  };
  for (const Caso& caso : casos) {
    const Resultado r = Valida([&](CStringArray* l) { return check_.ValidaData(caso.dia, "Entrega", caso.obrigatorio, l); });
    EXPECT_EQ(r.linhas, caso.linhas) << caso.dia;
    EXPECT_EQ(r.passou, caso.linhas.empty()) << caso.dia;
  }
}

// Times run from 0 to 1439, the minutes of one day (24 * 60 = 1440). Months run from 949 to 2148,
// which is 1200 months or one hundred years, and 0 also passes, as an empty month.
TEST_F(CheckValidacao, TimesAndMonthsHaveTheirBounds) {
  struct Caso {
    // The lambdas have different types, so std::function lets calls to different validators share
    // one table.
    std::function<bool(CStringArray*)> validacao;
    Linhas_ linhas;
  } casos[] = {
      {[&](CStringArray* l) { return check_.ValidaHora(0, "Hora", l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaHora(1439, "Hora", l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaHora(1440, "Hora", l); }, {"Hora inválida!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaMesAno(0, "Mês"_ansi, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaMesAno(948, "Mês"_ansi, l); }, {"Mês inválido!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaMesAno(949, "Mês"_ansi, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaMesAno(2148, "Mês"_ansi, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaMesAno(2149, "Mês"_ansi, l); }, {"Mês inválido!"_ansi}},
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Resultado r = Valida(casos[i].validacao);
    EXPECT_EQ(r.linhas, casos[i].linhas) << i;
    EXPECT_EQ(r.passou, casos[i].linhas.empty()) << i;
  }
}

// The order of the table matters at its end: the first "AB" passes and the second, the same code
// under the next record number, is the repeated one. The earlier " AB" and "AB " fail on their
// blanks and do not take "AB" from it. With somentePresenca only an empty code fails, so "ab"
// passes. The failing text ends with the code itself, hence two blanks before AB in the " AB"
// case: the separator and the code's own.
TEST_F(CheckValidacao, CodesAreUpperCaseWithoutOuterBlanksAndSeenOnce) {
  struct Caso {
    const char* codigo;  // Windows-1252
    bool somentePresenca;
    bool passa;
    Linhas_ linhas;
  } casos[] = {
      {"", false, false, {"Código não informado!"_ansi}},
      {"", true, false, {"Código não informado!"_ansi}},
      {" AB", false, false, {"Código contém espaços!  AB"_ansi}},
      {"AB ", false, false, {"Código contém espaços! AB "_ansi}},
      {"Ab", false, false, {"Código contém letras minúsculas! Ab"_ansi}},
      {"aç"_ansi, false, false, {"Código contém letras minúsculas! aç"_ansi}},
      {"Éç"_ansi, false, false, {"Código contém letras minúsculas! Éç"_ansi}},
      {"ab", true, true, {}},
      {"A B", false, true, {}},
      {"ÀÇ"_ansi, false, true, {}},
      {"AB", false, true, {}},
      {"AB", false, false, {"Código repetido!"_ansi}},
  };
  int32_t registro = 0;
  for (const Caso& caso : casos) {
    // registro goes up once per case because Valida calls the lambda once; the two "AB" cases are
    // records 11 and 12.
    const Resultado r = Valida(
        [&](CStringArray* l) { return check_.ValidaCodigo(++registro, caso.codigo, caso.somentePresenca, l); });
    // The code is in Windows-1252, so it is converted to be readable in the failure message.
    EXPECT_EQ(r.linhas, caso.linhas) << Utf8FromAnsi(caso.codigo);
    EXPECT_EQ(r.passou, caso.passa) << Utf8FromAnsi(caso.codigo);
  }
}

// The answer is the reverse of the other validators: true means that the code was already seen.
// The calls therefore go straight to check_ with one shared list, which ends with a single line
// although three calls were made.
TEST_F(CheckValidacao, ARepeatedCodeAnswersTrueAndTheFirstRecordKeepsIt) {
  CStringArray lista;
  EXPECT_FALSE(check_.ValidaCodigoRepetido("X1", 4, &lista));
  EXPECT_TRUE(check_.ValidaCodigoRepetido("X1", 9, &lista));
  EXPECT_FALSE(check_.ValidaCodigoRepetido("X2", 9, &lista));
  EXPECT_EQ(Linhas(lista), Linhas_{"Código repetido!"_ansi});
}

TEST_F(CheckValidacao, ValuesFlagsAndIndicators) {
  CY menosUm{}, zero{};
  // CY counts ten-thousandths, so this is -0.0001, the negative value closest to zero.
  menosUm.int64 = -1;
  // In ValidaValor the first switch governs zero and the second negatives: -1 passes once the
  // second is off, and 0 passes once the first is off. ValidaValorMoeda has a switch for zero
  // only, so a negative amount is reported even with it off.
  struct Caso {
    std::function<bool(CStringArray*)> validacao;
    Linhas_ linhas;
  } casos[] = {
      {[&](CStringArray* l) { return check_.ValidaValor(-1, "Qtd", true, true, l); }, {"Qtd contém valor negativo!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaValor(-1, "Qtd", true, false, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaValor(0, "Qtd", true, true, l); }, {"Qtd contém valor zero!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaValor(0, "Qtd", false, true, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaValorMoeda(menosUm, "Custo", false, l); },
       {"Custo contém valor negativo!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaValorMoeda(zero, "Custo", true, l); }, {"Custo contém valor zero!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaValorMoeda(zero, "Custo", false, l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaFlag(1, "Flag", l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaFlag(2, "Flag", l); }, {"Flag - inválido!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaTexto("", "Descrição"_ansi, l); },
       {"Descrição não informado(a)!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaAtivoInativo('I', l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaAtivoInativo('X', l); }, {"Indicador de ativo/inativo inválido!"_ansi}},
      {[&](CStringArray* l) { return check_.ValidaOperacaoParada('S', l); }, {}},
      {[&](CStringArray* l) { return check_.ValidaOperacaoParada('A', l); },
       {"Indicador de operação/parada inválido!"_ansi}},
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Resultado r = Valida(casos[i].validacao);
    EXPECT_EQ(r.linhas, casos[i].linhas) << i;
    EXPECT_EQ(r.passou, casos[i].linhas.empty()) << i;
  }
}

// The size is in bytes, but only whole values are tested and the rest is ignored. Five bytes as
// words are 5 / 2 = 2 words, so the 5 in the last byte goes unseen, while ValidaZerosBytes finds
// it. With size 7 there is no whole currency value (7 / 8 = 0), so the area passes, as does one of
// size 0.
TEST_F(CheckValidacao, ZeroAreasAreTestedInWholeValues) {
  const uint8_t ultimoSolto[] = {0, 0, 0, 0, 5};              // 5 bytes: two words, the last byte left
  const uint8_t longSolto[] = {0, 0, 0, 0, 0, 0, 7};          // 7 bytes: one long
  const uint8_t moedaCheia[] = {0, 0, 0, 0, 0, 0, 0, 1, 9};   // 9 bytes: one currency value, not zero
  // The first word is zero and the second is not, so the test has to go past the first value.
  const uint8_t palavraCheia[] = {0, 0, 1, 0};
  struct Caso {
    std::function<bool(CStringArray*)> validacao;
    bool passa;
  } casos[] = {
      {[&](CStringArray* l) { return check_.ValidaZerosWords(ultimoSolto, 5, "Filler", l); }, true},
      {[&](CStringArray* l) { return check_.ValidaZerosWords(palavraCheia, 4, "Filler", l); }, false},
      {[&](CStringArray* l) { return check_.ValidaZerosLongs(longSolto, 7, "Filler", l); }, true},
      {[&](CStringArray* l) { return check_.ValidaZerosMoedas(moedaCheia, 9, "Filler", l); }, false},
      {[&](CStringArray* l) { return check_.ValidaZerosMoedas(moedaCheia, 7, "Filler", l); }, true},
      {[&](CStringArray* l) { return check_.ValidaZerosBytes(ultimoSolto, 5, "Filler", l); }, false},
      {[&](CStringArray* l) { return check_.ValidaZerosBytes(ultimoSolto, 0, "Filler", l); }, true},
  };
  for (size_t i = 0; i < std::size(casos); ++i) {
    const Resultado r = Valida(casos[i].validacao);
    EXPECT_EQ(r.passou, casos[i].passa) << i;
    EXPECT_EQ(r.linhas, casos[i].passa ? Linhas_{} : Linhas_{"Filler contém informações!"_ansi}) << i;
  }
}

// Here the result and the lines disagree: a line is appended and the validation still passes. A
// caller that looks only at the result will not notice the invalid kind.
TEST_F(CheckValidacao, AnInvalidProductOrServiceKindIsOnlyNoted) {
  const _REG_POSICAO_PRODUTOPS posicao{};
  const Resultado r = Valida([&](CStringArray* l) { return check_.ValidaProdutoServico('X', 0, posicao, false, false, false, l); });
  EXPECT_TRUE(r.passou);
  EXPECT_EQ(r.linhas, Linhas_{"Tipo produto/serviço inválido!"_ansi});
}

TEST_F(CheckValidacao, ANullListIsThePendingListAndTheHostSeesItOnlyWhenSent) {
  // Without a list argument the line joins the pending lines of check_, where it waits for
  // EnviaRegistro.
  EXPECT_FALSE(check_.ValidaFlag(3, "Flag"));
  EXPECT_TRUE(check_.TemErros());
  EXPECT_EQ(Linhas(*check_.GetErros()), Linhas_{"Flag - inválido!"_ansi});
  EXPECT_TRUE(host_.linhas.empty());
  // Sends the record's heading at level 0, then the pending lines at level 2, and empties the
  // pending list so that they are not sent again under the next record.
  check_.EnviaRegistro("Registro: 1");
  EXPECT_EQ(host_.linhas, (std::vector<LinhaHost>{{0, "Registro: 1"}, {2, "Flag - inválido!"_ansi}}));
  EXPECT_FALSE(check_.TemErros());
  check_.EnviaRegistro("Registro: 2");
  EXPECT_EQ(host_.linhas.size(), 2u) << "a record without lines sends nothing";
}

// The offsets come from the layout of the file: texts start at 2, after the signature, and each
// has a two-byte length before its characters. "abc" takes 2 + 3 = 5 bytes, so the empty text lies
// at 7 and the file ends at 9. Offset 7 reads a length of zero, a null reference; offset 8 has one
// byte left and 9 has none, so the length cannot be read.
TEST_F(CheckValidacao, DynamicReferencesReadTheLengthAtTheirOffset) {
  TempDir dir;
  const std::string caminho = dir.windows_path() + "PPOPPDET.DAT";
  uint32_t texto = 0, vazio = 0;
  {
    CQVArqDyn arquivo(caminho.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    arquivo.Grava(&texto, "abc", 3);
    arquivo.Grava(&vazio, "", 0);
  }
  // The offsets in the table below are fixed numbers, so the test stops here if the texts were
  // stored elsewhere.
  ASSERT_EQ(texto, 2u);
  ASSERT_EQ(vazio, 7u);  // the file ends at 9
  CQVArqDyn arquivo(caminho.c_str(), CFile::modeRead | CFile::shareDenyNone);
  struct Caso {
    int32_t ponteiro;
    bool obrigatorio;
    Linhas_ linhas;
  } casos[] = {
      {0, false, {}},  // reads the signature
      {0, true, {"Detalhamento não informado!"_ansi}},
      {2, true, {}},
      {7, false, {"Detalhamento possui uma referência nula!"_ansi}},
      {8, false, {"Detalhamento não foi lido!"_ansi}},
      {9, false, {"Detalhamento não foi lido!"_ansi}},
      {static_cast<int32_t>(0xFFFFFFF0), false, {"Detalhamento não foi lido!"_ansi}},
  };
  for (const Caso& caso : casos) {
    const Resultado r = Valida([&](CStringArray* l) {
      return check_.ValidaReferenciaDinamica(arquivo, caso.ponteiro, "Detalhamento", caso.obrigatorio, l);
    });
    EXPECT_EQ(r.linhas, caso.linhas) << caso.ponteiro;
    EXPECT_EQ(r.passou, caso.linhas.empty()) << caso.ponteiro;
  }
}

// A code without a text gives an empty string, even when it lies below a known one, as 2 does for
// the process status.
TEST(CheckTextos, StatusAndKindTextsInWindows1252) {
  EXPECT_EQ(GetDescricaoSituacaoOP(49), CString("Concluída c/ perda"_ansi));
  EXPECT_EQ(GetDescricaoSituacaoOP(3), CString(""));
  EXPECT_EQ(GetDescricaoSituacaoProcesso(3), CString("Em produção"_ansi));
  EXPECT_EQ(GetDescricaoSituacaoProcesso(2), CString(""));
  EXPECT_EQ(GetDescricaoSituacaoGestaoManutencao(2), CString("Não Iniciada"_ansi));
  EXPECT_EQ(GetDescricaoSituacaoGestaoManutencao(3), CString(""));
  EXPECT_EQ(GetDescricaoTipoItem(4), CString("Reprocesso"));
  EXPECT_EQ(GetDescricaoTipoRecurso(2), CString("Máquina"_ansi));
  EXPECT_EQ(GetDescricaoControleManutencao(3), CString("Período OU Contador"_ansi));
  EXPECT_EQ(GetDescricaoPeriodicidade(9), CString("Anual"));
  EXPECT_EQ(GetDescricaoTipoManutencao(0), CString(""));
  EXPECT_EQ(GetDescricaoTipoRegistro(3), CString("Agrupamento"));
  EXPECT_EQ(GetDescricaoTipoProdutoServico('S'), CString("Serviço"_ansi));
  EXPECT_EQ(GetDescricaoTipoMovimentoApontamento(3), CString("Transito entre OPs em diferentes industrializadores"));
  EXPECT_EQ(GetDescricaoTipoMovimentoApontamento(5), CString("Importação"_ansi));
  EXPECT_EQ(GetDescricaoTipoMovimentoApontamento(6), CString(""));
}

// The two dates are the ends of the window that ValidaData accepts; as it spans one hundred years,
// a two-digit year is enough to tell them apart. RemoveEspacos strips the outer blanks and keeps
// the inner one.
TEST(CheckTextos, HelpersOfTheChecks) {
  EXPECT_EQ(TextoData(28856), CString("01/01/27"));
  EXPECT_EQ(TextoData(65380), CString("31/12/26"));
  EXPECT_EQ(RemoveEspacos("  A B  "), CString("A B"));
  // In Windows-1252 most accented capitals lie 0x20 below their small letters, but those of š, œ,
  // ž and ÿ do not. ß, ÷ and µ have no capital there and must stay: subtracting 0x20 would turn ÷
  // into ×.
  EXPECT_EQ(PPMaiusculasAnsi("aßçÿšœž÷µ1"_ansi), CString("AßÇŸŠŒŽ÷µ1"_ansi));
  // The top bit alone decides: 0x7F has the other seven set and still answers false.
  EXPECT_TRUE(CPPCheck::GetFlagLerParadas(0x81));
  EXPECT_FALSE(CPPCheck::GetFlagLerParadas(0x7F));
}

}  // namespace

}  // namespace CPPCheckValidacaoTest
