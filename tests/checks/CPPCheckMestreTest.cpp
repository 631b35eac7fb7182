// The master-settings check over the fixture company: damage written as bytes at the record's
// offsets; its lines follow its header at level 2 and the run goes on (result 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "platform/family/base/CadastrosDF.h"
#include "tests/checks/HostChecks.h"

namespace CPPCheckMestreTest {

namespace {

// Damages one master record field by field and compares the lines the check sends with those
// expected. kCasos pairs field writes with their lines and kFlags pairs one-byte offsets with
// labels; the tests apply these through the fixture, call Roda and compare host_.linhas with the
// list that Linhas builds. The table cases share one file, so its clean bytes are put back after
// each. The other tests need more than a table entry: a replaced class, a stored barcode
// structure, a server that fails to start, a doubled record.
constexpr const char* kMestre = "PPMESTRE.DAT";

// In the order of the tests.
const std::pair<size_t, const char*> kFlags[] = {
    {28, "Permitir inserção manual de necessidades da produção"},
    {29, "Permitir cancelamento de necessidades da produção automáticas"},
    {30, "Gerar automaticamento necessidades da produção"},
    {31, "Permitir inclusão de itens de complemento nas OPs"},
    {33, "Formato de Datas nos Relatórios"},
    {35, "Liberar automaticamente os itens produzidos nos pedidos"},
    {60, "Utiliza inf. supl. Grupo 1"},
    {61, "Utiliza inf. supl. Grupo 2"},
    {62, "Utiliza inf. supl. Grupo 3"},
    {36, "Obriga inf. supl. Grupo 1"},
    {37, "Obriga inf. supl. Grupo 2"},
    {38, "Obriga inf. supl. Grupo 3"},
    {39, "Obriga informar número de lote nas entradas da produção"},
    {40, "Somente apontar OP com recursos definidos"},
    {43, "Solicitar nota ao faturamento"},
    {34, "Usa data visualização"},
    {41, "Permite alterar recurso no apontamento"},
    {42, "Considera lote de reposição"},
    {44, "Imprimir processo em página separada"},
    {45, "Utilizar projeto"},
    {46, "Utilizar etiqueta por processo"},
    {47, "Permitir cancelamento de remessas para industrialização"},
    {48, "Permitir retorno sem NF"},
    {49, "Exigir mensagem no encerramento forçado"},
    {50, "Imprimir etiqueta no processo final"},
    {56, "Somente apontar após definir recursos"},
    {51, "Emitir RI na OP"},
    {52, "Não executar pré-baixa na OP"},
    {53, "Utilizar calendário da produção como padrão"},
    {54, "Flag utilizar custo estimado do insumo nas previsões de custos"},
    {55, "Flag utilizar custo dos processos somente quando apontados"},
    {58, "Flag tratar insumos marcados como embalagem"},
    {59, "Flag considerar complemento no cálculo de demanda"},
};

struct Escrita {
  size_t offset;
  int tamanho;  // 1, 2 or 4 bytes
  // Held in 32 bits and cut to the field's width when written, so a two-byte value must not exceed
  // 65535.
  uint32_t valor;
};

struct CasoMestre {
  const char* nome;
  std::vector<Escrita> escritas;
  // UTF-8 texts in the order the check sends them; empty when the record must pass without a line.
  std::vector<const char*> linhas;
};

constexpr const char* kVisualizar = "Visualizar movimentos a partir de - inválido!";
constexpr const char* kImplantacao = "Mês e ano de implantação - inválido!";
constexpr const char* kNota = "Informações inválida sobre a emissão de nota ao faturamento!";
constexpr uint16_t kImplantacaoFixture = EmpresaChecks::kMesImplantacao;
constexpr uint16_t kAtual = EmpresaChecks::kMesAtual;
// The viewing field holds a day: the first day of the implantation's month and the last of the
// current one are the earliest and latest it may be.
const uint32_t kPrimeiroDia = QVMesAnoParaData(1, kImplantacaoFixture);
const uint32_t kUltimoDia = QVUltimoDiaDoMes(kAtual);

// Several rules join fields. The viewing day at 26 must be in range while the flag at 34 is set
// and 0 while it is clear, so clearing the flag alone still gives kVisualizar. The calendar flag
// at 53 and the pointer at 10 go together or not at all. Clearing 43 alone gives kNota; zeroing 18
// and 24 too silences it, and setting 47 then brings it back. A 3 at 24 is reported as branch
// record 2, one less than the value written.
const CasoMestre kCasos[] = {
    {"custo", {{32, 1, 1}}, {"Tipo de formação de custo de produção - inválido!"}},
    {"visualizacao zero", {{26, 2, 0}}, {kVisualizar}},
    {"visualizacao antes da implantacao", {{26, 2, kPrimeiroDia - 1}}, {kVisualizar}},
    {"visualizacao na implantacao", {{26, 2, kPrimeiroDia}}, {}},
    {"visualizacao no mes atual", {{26, 2, kUltimoDia}}, {}},
    {"visualizacao depois do mes atual", {{26, 2, kUltimoDia + 1}}, {kVisualizar}},
    {"visualizacao num numero de mes", {{26, 2, kAtual}}, {kVisualizar}},
    {"visualizacao 28855", {{26, 2, 28855}}, {kVisualizar}},
    {"visualizacao 28856, antes da implantacao", {{26, 2, 28856}}, {kVisualizar}},
    {"visualizacao 65380, depois do mes atual", {{26, 2, 65380}}, {kVisualizar}},
    {"visualizacao 65381", {{26, 2, 65381}}, {kVisualizar}},
    {"visualizacao 65535", {{26, 2, 65535}}, {kVisualizar}},
    {"visualizacao sem a flag", {{34, 1, 0}}, {kVisualizar}},
    {"sem visualizacao", {{34, 1, 0}, {26, 2, 0}}, {}},
    {"implantacao 948", {{22, 2, 948}}, {kImplantacao}},
    {"perda 3", {{57, 1, 3}}, {"Cálculo de perda nas pré-baixas - inválido!"}},
    {"codigo de barras desconhecido", {{14, 4, 2}}, {"Código de barras não cadastrado!"}},
    {"codigo de barras negativo", {{14, 4, 0xFFFFFFFFu}}, {}},
    {"calendario sem ponteiro", {{53, 1, 1}}, {"Ponteiro para calendário industrial não informado!"}},
    {"ponteiro sem calendario", {{10, 4, 3}}, {"Não informar ponteiro para calendário industrial!"}},
    {"calendario com ponteiro", {{53, 1, 1}, {10, 4, 3}}, {}},
    {"filiais sem nota", {{43, 1, 0}}, {kNota}},
    {"nada sem nota", {{43, 1, 0}, {18, 4, 0}, {24, 2, 0}}, {}},
    {"cancelamento sem nota", {{43, 1, 0}, {18, 4, 0}, {24, 2, 0}, {47, 1, 1}}, {kNota}},
    {"filiais alem do fim", {{24, 2, 3}}, {"Registro de filial 2", "Não foi possível ler o registro!"}},
    {"filler", {{200, 1, 1}}, {"Filler contém informações!"}},
};

class CPPCheckMestreHost : public ChecksHost {
 protected:
  // Picks the writer by width. The size must be 1, 2 or 4: with another one nothing is written and
  // the case would run over the clean record.
  void Escreve(const Escrita& escrita) {
    if (escrita.tamanho == 1) EscreveByte(kMestre, escrita.offset, static_cast<uint8_t>(escrita.valor));
    if (escrita.tamanho == 2) EscreveWord(kMestre, escrita.offset, static_cast<uint16_t>(escrita.valor));
    if (escrita.tamanho == 4) EscreveLong(kMestre, escrita.offset, escrita.valor);
  }
  // The lines of a run whose master check sends `erros`.
  static std::vector<LinhaCheck> Linhas(const std::vector<LinhaCheck>& erros) { return LinhasRun({{"M E S T R E", erros}}); }
};

}  // namespace

TEST_F(CPPCheckMestreHost, EachRuleSendsItsLineAndTheRunGoesOn) {
  // Saved once and written back after each case, so damage does not add up. The checks in the loop
  // are EXPECT, not ASSERT, so a mismatch still reaches the restoring write.
  const std::string limpo = empresa_.Le(kMestre);
  for (const CasoMestre& caso : kCasos) {
    SCOPED_TRACE(caso.nome);
    for (const Escrita& escrita : caso.escritas) Escreve(escrita);
    EXPECT_EQ(Roda(), 0);
    std::vector<LinhaCheck> erros;
    for (const char* linha : caso.linhas) erros.push_back(Erros({linha})[0]);
    EXPECT_EQ(host_.linhas, Linhas(erros));
    empresa_.Escreve(kMestre, limpo);
  }
}

// The real class would compute a missing month of implantation when the hub starts it.
TEST_F(CPPCheckMestreHost, AMissingMonthOfImplantationUnderTheRecordingClass) {
  // The class has to be replaced before the run; if that fails fatally the test ends here instead
  // of running with the real one.
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  // Offset 22 is the month of implantation. Zero gives the same single line as 948 does in kCasos,
  // and the viewing day adds none.
  EscreveWord(kMestre, 22, 0);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, Linhas(Erros({kImplantacao})));
}

TEST_F(CPPCheckMestreHost, TheThirtyThreeFlagsAt2GiveTheirLinesInOrder) {
  // The offsets are 28 to 62 without 32 and 57, which have their own cases in kCasos. At 2 the
  // flags at 34 and 43 still count as set: taken as clear, they would add the viewing and invoice
  // lines, as they do when 0 is written.
  for (const auto& [offset, rotulo] : kFlags) EscreveByte(kMestre, offset, 2);
  EXPECT_EQ(Roda(), 0);
  std::vector<LinhaCheck> erros;
  // The table's order is the expected order, so 60 to 62 come before 36 to 38. Labels are
  // converted because the lines received are ANSI.
  for (const auto& [offset, rotulo] : kFlags) erros.push_back({2, AnsiFromUtf8(rotulo) + " - inválido!"_ansi});
  // The calendar flag counts as set, without a calendar.
  erros.push_back(Erros({"Ponteiro para calendário industrial não informado!"})[0]);
  EXPECT_EQ(host_.linhas, Linhas(erros));
}

TEST_F(CPPCheckMestreHost, ABarcodeStructureOfAnotherKindOrWithoutItsServer) {
  std::vector<_REG_ESTRUTURA_CODIGO_BARRASPS> estruturas(1);
  // The structure exists, so the complaint is about its kind and not the "não cadastrado" line
  // that an unknown code gives.
  estruturas[0].iTipo = 4;
  ASSERT_EQ(GravaEstruturasCodigoBarrasDF(estruturas), S_OK);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, Linhas(Erros({"Tipo de código de barras - inválido!"})));

  // The structure of kind 4 is still stored, yet the server's line stands alone: the kind is not
  // judged once the server fails to start.
  base_.EstrCodBar.FalhaInicializacao(E_FAIL);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, Linhas(Erros({"Não foi possível acessar o servidor de códigos de barras!"})));
}

TEST_F(CPPCheckMestreHost, ASecondMasterRecordIsReported) {
  const std::string limpo = empresa_.Le(kMestre);
  // Both records are the clean one, so their number is the only thing wrong and a single line is
  // expected.
  empresa_.Escreve(kMestre, limpo + limpo);
  EXPECT_EQ(Roda(), 0);
  EXPECT_EQ(host_.linhas, Linhas(Erros({"Número inválido de registros no arquivo mestre!"})));
}

}  // namespace CPPCheckMestreTest
