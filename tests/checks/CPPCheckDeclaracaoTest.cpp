// The declared walk: a small check of its own, declared here, over files written as bytes. Flat walk
// with field tests in order, a rule of the declaration's own, a dynamic reference, child levels
// with nesting, and the month walk with its second pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/codepage.h"
#include "tests/checks/CheckTeste.h"
#include "tests/support/TempDir.h"

namespace CPPCheckDeclaracaoTest {

namespace {

using namespace std::string_literals;

// A record of `tamanho` bytes with the given pieces put at their offsets.
struct Peca {
  size_t deslocamento;
  std::string bytes;
};
std::string Registro(size_t tamanho, std::initializer_list<Peca> pecas) {
  std::string registro(tamanho, '\0');
  for (const Peca& p : pecas) registro.replace(p.deslocamento, p.bytes.size(), p.bytes);
  return registro;
}
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16)); }

// ---- The flat check ----
// Parent (32 bytes): 0 code[6], 6 description[8], 14 deletion flag, 15 flag, 16 first child,
// 20 number of children, 22 delivery day, 24 text pointer, 28 filler[4].
// Child (8 bytes): 0 minutes, 2 month number, 4 grandchild (single reference).
// Grandchild (4 bytes): 0 active/inactive indicator, 1 filler[3].

// A rule by kind: a record of kind 1 (the flag) is not delivered before day 30000.
void EntregaDoTipo(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista) {
  uint16_t dia;
  std::memcpy(&dia, registro + 22, sizeof dia);
  if (registro[15] == 1 && dia < 30000) check.Lista(lista).Add("Entrega anterior ao tipo!");
}

constexpr PPArquivoCheck kArquivosPlano[] = {
    {"PAI.DAT", 32}, {"FILHO.DAT", 8}, {"NETO.DAT", 4}, {"TEXTO.DAT", 0}};
constexpr PPArgumentoIdentidade kCodigoRegistro[] = {{PPArgumento::kTexto, 0, 6}, {PPArgumento::kRegistro}};
constexpr PPCampoCheck kCamposPai[] = {
    {0, 6, PPRegra::kCodigo},
    {6, 8, PPRegra::kTexto, "Descrição"_ansi},
    {15, 1, PPRegra::kFlag, "Flag"},
    {22, 2, PPRegra::kData, "Entrega", kPPObrigatorio},
    {0, 0, PPRegra::kFuncao, nullptr, 0, 0, EntregaDoTipo},
    {24, 4, PPRegra::kReferenciaDinamica, "Texto", 0, 3},
    {28, 4, PPRegra::kZerosBytes, "Filler"},
};
constexpr PPCampoCheck kCamposFilho[] = {
    {0, 2, PPRegra::kHora, "Hora"},
    {2, 2, PPRegra::kMesAno, "Mês"_ansi},
};
constexpr PPCampoCheck kCamposNeto[] = {
    {0, 1, PPRegra::kAtivoInativo},
    {1, 3, PPRegra::kZerosBytes, "Filler"},
};
constexpr PPNivelFilho kNetos[] = {
    {4, kPPReferenciaUnica, 2, "%s -> Neto: %i", " - ", nullptr, nullptr, kPPSemExclusao, kCamposNeto},
};
constexpr PPNivelFilho kFilhos[] = {
    {16, 20, 1, "%s -> Item: %i", " - ", nullptr, "Não existem itens vinculados!"_ansi, kPPSemExclusao, kCamposFilho,
     kNetos},
};
constexpr PPPassagem kPassagemPlano[] = {
    {kArquivosPlano, 14, true, {"Código: %s; Registro: %i"_ansi, kCodigoRegistro}, kCamposPai, kFilhos},
};
constexpr PPDeclaracaoCheck kCheckPlano{"T E S T E", PPPercurso::kPlano, kPassagemPlano};

class CheckDeclaracao : public ::testing::Test {
 protected:
  void Escreve(const char* nome, std::initializer_list<std::string> registros) const {
    std::string bytes;
    for (const std::string& r : registros) bytes += r;
    dir_.Write(nome, bytes);
  }
  std::vector<LinhaHost> Roda(const PPDeclaracaoCheck& declaracao) {
    CheckDeclaradoAvulso check(declaracao, host_);
    EXPECT_EQ(check.GetTitulo(), CString(declaracao.titulo));
    check.Roda(dir_.windows_path());
    return host_.linhas;
  }

  TestClock relogio_;
  TempDir dir_;
  Host host_;
};

TEST_F(CheckDeclaracao, AFlatWalkTestsFieldsInOrderAndChildrenUnderTheirContext) {
  auto pai = [](const char* codigo, const char* descricao, char exclusao, char flag, uint32_t primeiro,
                uint16_t quantidade, uint16_t dia, uint32_t texto, const std::string& filler = "") {
    return Registro(32, {{0, codigo}, {6, descricao}, {14, std::string(1, exclusao)}, {15, std::string(1, flag)},
                         {16, U32(primeiro)}, {20, U16(quantidade)}, {22, U16(dia)}, {24, U32(texto)},
                         {28, filler}});
  };
  Escreve("PAI.DAT", {std::string(32, '\0'),
                      pai("A1", "Um", 0, 0, 1, 1, 30000, 0),             // clean, one child and its grandchild
                      pai("a2", "", 0, 2, 2, 2, 0, 500),                 // faults of its own and of its children
                      pai("zz", "", 1, 9, 0, 0, 1, 0, "ffff"),           // deleted: not examined
                      pai("A1", "Q", 0, 1, 0, 0, 29000, 0),              // repeated code, no children, rule of kind
                      pai("B5", "C", 0, 0, 0xFFFFFFFF, 2, 30000, 0)});   // children past 32 bits
  Escreve("FILHO.DAT", {std::string(8, '\0'), Registro(8, {{0, U16(60)}, {2, U16(1000)}, {4, U32(1)}}),
                        Registro(8, {{0, U16(1440)}, {2, U16(0)}, {4, U32(2)}})});
  Escreve("NETO.DAT", {std::string(4, '\0'), "A\0\0\0"s, "X\0\1\0"s});

  const std::string r2 = "Código: a2; Registro: 2"_ansi;
  const std::vector<LinhaHost> esperado = {
      {0, r2},
      {2, "Código contém letras minúsculas! a2"_ansi},
      {2, "Descrição não informado(a)!"_ansi},
      {2, "Flag - inválido!"_ansi},
      {2, "Entrega não informada!"_ansi},
      {2, "Texto não foi lido!"_ansi},
      {2, r2 + " -> Item: 2 - Hora inválida!"_ansi},
      {2, r2 + " -> Item: 2 -> Neto: 2 - Indicador de ativo/inativo inválido!"_ansi},
      {2, r2 + " -> Item: 2 -> Neto: 2 - Filler contém informações!"_ansi},
      // Read into a cleared record: the failed read does not test item 2 again.
      {2, r2 + " -> Item: 3 - Não foi possível ler o registro!"_ansi},
      {0, "Código: A1; Registro: 4"_ansi},
      {2, "Código repetido!"_ansi},
      {2, "Entrega anterior ao tipo!"},
      {2, "Não existem itens vinculados!"_ansi},
      {0, "Código: B5; Registro: 5"_ansi},
      {2, "Código: B5; Registro: 5 -> Item: -1 - Não foi possível ler o registro!"_ansi},
      // first + 1 is past 32 bits: no record, not record 0 (which would pass).
      {2, "Código: B5; Registro: 5 -> Item: 0 - Não foi possível ler o registro!"_ansi},
  };
  EXPECT_EQ(Roda(kCheckPlano), esperado);
  EXPECT_EQ(host_.progresso, 5 + 2 + 3 + 2) << "each record, child and grandchild examined";
  EXPECT_EQ(dir_.Read("TEXTO.DAT"), "QV") << "the missing text file is created with its signature";
}

TEST_F(CheckDeclaracao, AFailedOpeningEndsAFlatWalkWithItsLine) {
  Escreve("PAI.DAT", {std::string(32, '\0'), Registro(32, {{0, "a"}})});
  Escreve("FILHO.DAT", {std::string(9, '\0')});
  EXPECT_EQ(Roda(kCheckPlano), (std::vector<LinhaHost>{{2, "Arquivo FILHO.DAT desalinhado!"}}));
  EXPECT_EQ(host_.progresso, 0);
  EXPECT_EQ(dir_.Read("NETO.DAT"), "") << "the files after the failed one are not opened";
}

// ---- The month walk ----
// Records (8 bytes): 0 day, 2 filler[6]. Issued labels, second pass (4 bytes): 0 flag, 1 filler[3].

constexpr PPArquivoCheck kArquivosMes[] = {{"PPTS", 8}};
constexpr PPArquivoCheck kArquivosEtiqueta[] = {{"PPTE", 4}};
constexpr PPArgumentoIdentidade kChave[] = {{PPArgumento::kChave}};
constexpr PPCampoCheck kCamposMes[] = {
    {0, 2, PPRegra::kData, "Data", kPPObrigatorio},
    {2, 6, PPRegra::kZerosBytes, "Filler"},
};
constexpr PPCampoCheck kCamposEtiqueta[] = {{0, 1, PPRegra::kFlag, "Flag"}};
constexpr PPPassagem kPassagensMes[] = {
    {kArquivosMes, kPPSemExclusao, false, {"Registro: %s", kChave}, kCamposMes},
    {kArquivosEtiqueta, kPPSemExclusao, false, {"Etiqueta: %s", kChave}, kCamposEtiqueta},
};
constexpr PPDeclaracaoCheck kCheckMes{"M E S", PPPercurso::kMeses, kPassagensMes};

// Two-digit years name each month of the window once: 0127 is January 1927 only, walked first.
TEST_F(CheckDeclaracao, AMonthWalkVisitsTheMonthsOfTheWindowThenItsSecondPass) {
  const std::string zero(8, '\0');
  Escreve("PPTS0127.DAT", {zero, Registro(8, {{0, U16(1)}})});                               // month 949
  Escreve("PPTS0150.DAT", {zero, "x"});                                                    // misaligned
  Escreve("PPTS1226.DAT", {zero, Registro(8, {{0, U16(30000)}}), zero});                   // month 2148
  Escreve("PPTE0127.DAT", {std::string(4, '\0'), "\3\0\0\0"s});
  const std::vector<LinhaHost> esperado = {
      {0, "Registro: 0127-000001"}, {2, "Data inválida!"_ansi},
      {2, "Arquivo PPTS0150.DAT desalinhado!"},
      {0, "Registro: 1226-000002"}, {2, "Data não informada!"_ansi},
      {0, "Etiqueta: 0127-000001"}, {2, "Flag - inválido!"_ansi},
  };
  EXPECT_EQ(Roda(kCheckMes), esperado);
  EXPECT_EQ(host_.progresso, 1 + 2 + 1);
  EXPECT_EQ(dir_.Read("PPTE1226.DAT"), "") << "a month without its file is passed over, not created";
}

// ---- A level walked among the fields ----
// Parent (12 bytes): 0 first child, 4 number of children, 6 day, 8 a record number of the month.
// Child (2 bytes): 0 day, required.

constexpr PPArquivoCheck kArquivosNivel[] = {{"PPVN", 12}, {"PPVF", 2}};
constexpr PPCampoCheck kCamposDia[] = {{0, 2, PPRegra::kData, "Data", kPPObrigatorio}};
constexpr PPNivelFilho kNivelDias{0, 4, 1, "%s -> Filho: %i", " - ", "Filho ilegível!"_ansi,
                                  "Filhos inconsistentes!", kPPSemExclusao, kCamposDia, {},
                                  kPPFilhoOpcional | kPPFilhoLeituraEncerra};
constexpr PPCampoCheck kCamposNivel[] = {
    {0, 0, PPRegra::kNivel, nullptr, 0, 0, nullptr, nullptr, &kNivelDias},
    {6, 2, PPRegra::kData, "Dia", kPPObrigatorio},
};
constexpr PPArgumentoIdentidade kChaveDiaCampo[] = {
    {PPArgumento::kChave}, {PPArgumento::kData, 6, 2}, {PPArgumento::kChaveCampo, 8, 4}};
constexpr PPPassagem kPassagemNivel[] = {
    {kArquivosNivel, kPPSemExclusao, false, {"Pai %s em %s de %s", kChaveDiaCampo}, kCamposNivel},
};
constexpr PPDeclaracaoCheck kCheckNivel{"N I V E L", PPPercurso::kMeses, kPassagemNivel};

// The level's lines come before the fields after it, behind an empty parent context; a child that
// cannot be read is not tested; no children at all is silent, half a reference is not.
TEST_F(CheckDeclaracao, ALevelAmongTheFieldsReportsInTheirOrderAndAnOptionalOneMayBeAbsent) {
  const uint16_t dia = 28856;  // 01/01/1927
  auto pai = [](uint32_t primeiro, uint16_t quantidade, uint16_t diaPai, uint32_t registro) {
    return Registro(12, {{0, U32(primeiro)}, {4, U16(quantidade)}, {6, U16(diaPai)}, {8, U32(registro)}});
  };
  Escreve("PPVN0310.DAT", {std::string(12, '\0'), pai(1, 2, 0, 7), pai(0, 0, dia, 7), pai(5, 0, dia, 0)});
  Escreve("PPVF0310.DAT", {std::string(2, '\0'), U16(0)});
  const std::vector<LinhaHost> esperado = {
      {0, "Pai 0310-000001 em 00/00/00 de 0310-000007"},
      {2, " -> Filho: 1 - Data não informada!"_ansi},
      {2, " -> Filho: 2 - Filho ilegível!"_ansi},
      {2, "Dia não informada!"_ansi},
      {0, "Pai 0310-000003 em 01/01/27 de 0310-000000"},
      {2, "Filhos inconsistentes!"},
  };
  EXPECT_EQ(Roda(kCheckNivel), esperado);
  EXPECT_EQ(host_.progresso, 3 + 2);
}

// ---- A reference of three numbers ----
// Parent (8 bytes): 0 first child, 4 number of children, 6 kind of the children (all three or none).
// Child (2 bytes): 0 an unsigned quantity, not zero.

constexpr PPArquivoCheck kArquivosTrio[] = {{"TRIO.DAT", 8}, {"ITEM.DAT", 2}};
constexpr PPArgumentoIdentidade kSoRegistro[] = {{PPArgumento::kRegistro}};
constexpr PPCampoCheck kCamposItem[] = {
    {0, 2, PPRegra::kValor, "Quantidade", kPPNaoZero | kPPNaoNegativo | kPPSemSinal},
};
constexpr PPNivelFilho kItensTrio[] = {
    {0, 4, 1, "%s -> Item: %i", " - ", nullptr, nullptr, kPPSemExclusao, kCamposItem, {}, 0, kPPSemCondicao,
     " - Referência parcial!"_ansi, 6},
};
constexpr PPPassagem kPassagemTrio[] = {
    {kArquivosTrio, kPPSemExclusao, false, {"Registro: %i", kSoRegistro}, {}, kItensTrio},
};
constexpr PPDeclaracaoCheck kCheckTrio{"T R I O", PPPercurso::kPlano, kPassagemTrio};

TEST_F(CheckDeclaracao, AThreeNumberReferenceIsWholeOrAbsentAndUnsignedValuesAreNeverNegative) {
  auto pai = [](uint32_t primeiro, uint16_t quantidade, uint16_t tipo) {
    return Registro(8, {{0, U32(primeiro)}, {4, U16(quantidade)}, {6, U16(tipo)}});
  };
  Escreve("TRIO.DAT", {std::string(8, '\0'), pai(0, 0, 0), pai(1, 2, 0), pai(0, 0, 5), pai(1, 2, 5)});
  Escreve("ITEM.DAT", {std::string(2, '\0'), U16(0x8000), U16(0)});
  const std::vector<LinhaHost> esperado = {
      {0, "Registro: 2"}, {2, "Registro: 2 - Referência parcial!"_ansi},
      {0, "Registro: 3"}, {2, "Registro: 3 - Referência parcial!"_ansi},
      {0, "Registro: 4"}, {2, "Registro: 4 -> Item: 2 - Quantidade contém valor zero!"_ansi},
  };
  EXPECT_EQ(Roda(kCheckTrio), esperado);
}

}  // namespace

}  // namespace CPPCheckDeclaracaoTest
