// Seeded import files through the import library, the text file, the converters and the importers
// (ImportacaoFuzz.h: resources, technical sheets and production reports), a fixed number of inputs
// each; and the bad
// inputs that must never crash nor save part of a record, through the resource importer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/importacao/CPPImportacaoRecurso.h"
#include "tests/fuzz/ImportacaoFuzz.h"

namespace ImportacaoFuzzTest {

namespace {

constexpr int kLeituras = 120;
constexpr int kArquivosTexto = 300;
constexpr int kConversoes = 80;
constexpr int kImportacoes = 60;
// A sheet file holds several lines a record, and its records are read back through the sheet class.
constexpr int kImportacoesFichas = 40;
// Each report is checked, posted and saved through the order class as it is read.
constexpr int kImportacoesApontamentos = 30;

TEST_F(ImportacaoFuzz, TheLibraryReadsDamagedFilesAndValidNumbersExactly) { ExercitaLeitor(kLeituras); }

TEST_F(ImportacaoFuzz, TheTextFileCountsTheLibrarysLines) { ExercitaArquivoTexto(kArquivosTexto); }

TEST_F(ImportacaoFuzz, TheConvertersLogExactlyTheBadTexts) { ExercitaConversores(kConversoes); }

TEST_F(ImportacaoFuzz, AnImportAnswers1ExactlyWhenNothingWasLoggedAndSavesNothingAfterAnError) {
  ExercitaImportadores(kImportacoes, "REC");
}

TEST_F(ImportacaoFuzz, ASheetImportAnswers1ExactlyWhenNothingWasLoggedAndSavesNothingAfterAnError) {
  ExercitaImportadores(kImportacoesFichas, "FTP");
}

TEST_F(ImportacaoFuzz, AReportImportAnswers1ExactlyWhenNothingWasLoggedAndSavesWhatTheCopyMarks) {
  ExercitaImportadores(kImportacoesApontamentos, "APP");
}

// ---- Fixed bad inputs -------------------------------------------------------------------------------

class ImportacaoRecursoEntradaRuim : public ImportacaoFuzz {
 protected:
  static LeiauteImportacao Leiaute() {
    LeiauteImportacao leiaute;
    leiaute.nome = "RUIM";
    const char* const nomes[] = {"Codigo", "Descricao", "Filial", "Tipo", "Secao", "Setup", "Custo",
                                 "Centro", "Capacidade", "Eficiencia", "Detalhe", "Ativo", "TipoRecurso"};
    for (WORD campo = 1; campo <= 13; ++campo) leiaute.campos.push_back({campo, 'R', nomes[campo - 1], campo + 1, 0});
    return leiaute;
  }
  // A valid resource line of kind 1 with the fields given replaced.
  static std::string Linha(const std::string& codigo, std::vector<std::pair<int, std::string>> trocas = {}) {
    std::vector<std::string> campos = {"R",  codigo, "Prensa", "01",  "1",  "S1", "", "12,5",
                                       "3.01", "100", "95",   "", "S", "TR1"};
    for (const auto& [campo, texto] : trocas) campos[campo] = texto;
    std::string linha;
    for (size_t i = 0; i < campos.size(); ++i) linha += (i ? ";" : "") + campos[i];
    return linha;
  }
};

TEST_F(ImportacaoRecursoEntradaRuim, NeitherCrashesNorSavesAnyRecordAndLogsTheBadLine) {
  struct Caso {
    const char* nome;
    std::string bytes;
    int linhaComErro;  // from 1
  };
  const std::string valida = Linha("ZOK") + "\r\n";
  std::string comNulo = Linha("ZNUL", {{7, std::string("1\0" "5", 3)}});
  comNulo.insert(0, std::string(1, '\0') + ";ignorada\n");  // a line whose letter is NUL: ignored
  const std::vector<Caso> casos = {
      {"a file cut mid-line", valida + Linha("ZCORTE").substr(0, 20), 2},
      {"a 100,000-character line", valida + Linha("ZLONGA", {{9, std::string(100000, '7')}}) + "\n", 2},
      {"a 100,000-character line of separators", valida + "R" + std::string(100000, ';') + "\n", 2},
      {"NUL bytes in a number", valida + comNulo + "\n", 3},
      {"bad UTF-8 after a byte-order mark",
       "\xEF\xBB\xBF" + valida + Linha("ZUTF", {{3, "0\xC3\x28"}, {9, "1\xFF\xFE"}}) + "\n", 2},
      {"30-digit numbers",
       valida + Linha("Z30", {{4, std::string(30, '9')}, {7, "123456789012345678901234567890"},
                              {9, "123456789012345678901234567890,5"}, {10, std::string(30, '1')}}) +
           "\n",
       2},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::vector<ImportadorFuzz> tabela = ImportadoresFuzz();
    const std::string antes = tabela.front().gravados();
    std::unique_ptr<CPPImportacaoV3> importador = tabela.front().cria();
    const ExecucaoImportacao execucao = Executa(*importador, "REC", Leiaute(), caso.bytes);
    importador.reset();
    ConfereExecucao(execucao, caso.nome);
    EXPECT_EQ(execucao.resultado, 0);
    bool naLinha = false;
    for (const std::string& entrada : execucao.entradas)
      naLinha |= entrada.rfind("Linha " + std::to_string(caso.linhaComErro) + ":", 0) == 0;
    EXPECT_TRUE(naLinha) << execucao.log;
    EXPECT_EQ(tabela.front().gravados(), antes) << "a record was saved";
  }
}

// The valid line of the table above imports on its own, so that each case fails by its bad line.
TEST_F(ImportacaoRecursoEntradaRuim, TheValidLineAloneIsSaved) {
  const std::vector<ImportadorFuzz> tabela = ImportadoresFuzz();
  const std::string antes = tabela.front().gravados();
  std::unique_ptr<CPPImportacaoV3> importador = tabela.front().cria();
  const ExecucaoImportacao execucao = Executa(*importador, "REC", Leiaute(), Linha("ZOK") + "\r\n");
  importador.reset();
  ConfereExecucao(execucao, "valid");
  EXPECT_EQ(execucao.resultado, 1) << execucao.log;
  EXPECT_NE(tabela.front().gravados(), antes);
}

}  // namespace

}  // namespace ImportacaoFuzzTest
