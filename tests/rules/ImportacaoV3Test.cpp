// The import framework over the import library, with an importer of its own: records opened by 'R'
// lines (code, description, an 8-decimal cost, a 4-decimal capacity), detail lines 'D' that add to
// the current record, a rule that refuses the codes it is told to, and a save that records and can
// refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/QVData.h"
#include "model/CPPDadosRecurso.h"
#include "platform/family/salvik/CFazImportacaoDlgV3.h"
#include "platform/family/salvik/LeiauteImportacao.h"
#include "platform/win32/codepage.h"
#include "platform/win32/shell.h"
#include "rules/CPPTrataDados.h"
#include "rules/importacao/PPImportacaoRegistros.h"
#include "tests/support/Instalacao.h"

namespace ImportacaoV3Test {

namespace {

// Runs a small importer through the import framework from file to log: a test writes a file into a
// temporary installation, calls ExecutaImportacao and compares the result, the saved records and
// the log on disk. The fixture seeds the message catalogue and the layout first, since the
// importer finds both through the installation. TrataLinha turns lines into records, the rule then
// accepts or refuses each by its code, and Grava collects what gets through. Tests steer failures
// by filling `falhas` and `recusados` after the importer is created and before it runs.
constexpr const char* kFuncao = "TST";
// Keys that tie the layout to the LeCampo calls, not column positions: the detail is field 11 but
// sits in column 2 of its 'D' line.
constexpr WORD kCodigo = 1, kDescricao = 2, kCusto = 3, kCapacidade = 4, kDetalhe = 11;

// Refuses a record whose code it was given, with every code listed (accumulating); a negative
// code stands for a server call that failed with that HRESULT, which carries no message code.
class RegraTeste : public CPPTrataDados {
 public:
  // Keyed by record code, with the codes reported in the order listed. An empty key matches a
  // record that never got a code.
  std::map<std::string, std::vector<int32_t>> falhas;

 protected:
  void AtualizaTipoOperacao(TQVBaseParaDados*) override {}
  // A record whose code is not listed passes. A listed one is always refused, but only after its
  // codes have been accumulated, so a single record can give several log lines.
  bool Consistir(TQVBaseParaDados* dados) override {
    // The cast holds because the importer below is instantiated with CPPDadosRecurso as its record
    // type.
    auto falha = falhas.find(static_cast<CPPDadosRecurso*>(dados)->GetCodigo().str());
    if (falha == falhas.end()) return true;
    for (int32_t codigo : falha->second) {
      DefineErro(codigo < 0 ? 0 : codigo);
      // Assigned on each pass, even to 0, so that the HRESULT of one entry does not stay on the
      // next. With {1, 0x80070005, 4} the passes give message 1, then message 0 with the HRESULT,
      // then message 4 with hr 0.
      UltimoErro().hr = codigo < 0 ? codigo : 0;
      // When no more errors can be accumulated the rest of the list is dropped; the record is
      // refused all the same.
      if (!AdicionaAcumuladoMsgErro()) return false;
    }
    return false;
  }
};

class ImportadorTeste : public PPImportacaoRegistros<RegraTeste, CPPDadosRecurso> {
 public:
  // The function name must be the one under which SetUp stores the layout. Both names also reach
  // the dialog.
  ImportadorTeste() : PPImportacaoRegistros("Importação de Teste", kFuncao) {}

  // Reads the fields of one line into registroAtual. A field that LeCampo cannot deliver is
  // skipped, so its setter never runs with a leftover value from the shared `texto`.
  void TrataLinha() override {
    // Counted before the letter is looked at, so the total is that of lines handed over, whatever
    // they hold.
    ++linhasTratadas;
    switch (GetTipoLinha(GetLinhaAtual(), false)) {
      case 'R': {
        // Must come before the first LeCampo: the fields read next belong to the new record, not
        // to the one before it.
        AbreRegistro();
        CString texto;
        if (LeCampo(kCodigo, texto)) registroAtual.SetCodigo(texto);
        if (LeCampo(kDescricao, texto)) registroAtual.SetDescricao(texto);
        CQVCurrencyEx8 custo;
        if (LeCampo(kCusto, custo)) registroAtual.Setv8Custo(custo.GetCY());
        CY capacidade{};
        // The 4 is the number of decimals: "2,5" is stored as 25000.
        if (LeCampo(kCapacidade, capacidade, 4)) registroAtual.SetCapacidade(capacidade);
        SetSemRegistro(false);
        break;
      }
      case 'D': {
        // Keeps the current record, so a 'D' after the 'R' of A1 sets the detail of A1. With no
        // 'R' before it, the line begins a record that has no code.
        ContinuaRegistro();
        CString texto;
        if (LeCampo(kDetalhe, texto)) registroAtual.SetDetalhe(texto);
        SetSemRegistro(false);
        break;
      }
      default:
        break;
    }
  }

  // The run's traces, read by the tests: lines handled, codes that Grava must refuse, and records
  // saved in order.
  int linhasTratadas = 0;
  std::set<std::string> recusados;
  std::vector<_REG_PP_RECURSOPS> gravados;

 protected:
  // The key by which records count as duplicates. It is the code as written, so "B2" and "b2" do
  // not collide.
  std::string ChaveRegistro(const CPPDadosRecurso& recurso) const override { return recurso.GetCodigo().str(); }
  // A refused record returns before the push, so `gravados` holds saved records only.
  int32_t Grava(_REG_PP_RECURSOPS& registro) override {
    if (recusados.count(registro.szCodigo)) return E_FAIL;
    gravados.push_back(registro);
    return S_OK;
  }
};

// The catalogue and the layout's names are stored in the system's code page, while the literals
// here are UTF-8. Log lines come back in UTF-8 and are compared without conversion.
std::string Ansi(const char* utf8) { return AnsiFromUtf8(utf8); }

class ImportacaoV3 : public ::testing::Test {
 protected:
  void SetUp() override {
    instalacao_.GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "QV_DATETIME",
                           "1;15/01/2024;10:00:00:000;15/01/2024;09:00:00:000");
    // Holds the messages that the expected log lines quote: 1 and 4 are raised through `falhas`,
    // the others by the import itself.
    instalacao_.GravaCatalogo(Ansi(
        "0000001 O código é obrigatório.\r\n"
        "0000004 A descrição é obrigatória.\r\n"
        "0000026 Este registro aparece mais de uma vez no arquivo.\r\n"
        "0000027 Não foi possível gravar o registro.\r\n"
        "0000033 Linha rejeitada: não contém todos os campos do leiaute.\r\n"));
    LeiauteImportacao leiaute;
    leiaute.nome = "PADRAO";
    // Each entry gives field number, line letter, name and column; column 1 is the letter itself.
    // The name is what the log prints when a field cannot be loaded or converted, hence the
    // accented one in the code page.
    leiaute.campos = {{kCodigo, 'R', "Codigo", 2, 0},   {kDescricao, 'R', Ansi("Descrição"), 3, 0},
                      {kCusto, 'R', "Custo", 4, 0},     {kCapacidade, 'R', "Capacidade", 5, 0},
                      {kDetalhe, 'D', "Detalhe", 2, 0}};
    // An assertion that fails here keeps the test body from running without a layout.
    ASSERT_TRUE(GravaLeiauteImportacao(Instalacao::kEmpresa, "PP", kFuncao, leiaute));
  }

  // The file written with these bytes and an importer initialised for it and the layout.
  ImportadorTeste& Importador(const std::string& bytes, const std::string& arquivo = "imp.txt") {
    instalacao_.dir().Write(arquivo, bytes);
    // Held by pointer so that the returned reference stays valid when a later call makes the
    // vector grow; one test uses two importers side by side.
    importadores_.push_back(std::make_unique<ImportadorTeste>());
    ImportadorTeste& importador = *importadores_.back();
    importador.InicializaImportacao(Instalacao::kEmpresa, 7, 1234);
    // The folder path already ends in its separator, so the name is simply appended.
    importador.SetArquivo(CString(instalacao_.dir().windows_path() + arquivo));
    importador.SetFormato("PADRAO");
    return importador;
  }
  // The log's lines in UTF-8, the mark dropped.
  std::vector<std::string> Log(const std::string& arquivo = "imp.log") const {
    // Unlike LinhasDoLog, empty lines are kept, so positions counted from the end match the file.
    // A file shorter than the mark gives no lines.
    std::string bytes = instalacao_.dir().Read(arquivo);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::string> linhas;
    size_t inicio = 3;
    for (size_t fim; (fim = bytes.find('\n', inicio)) != std::string::npos; inicio = fim + 1) {
      std::string linha = bytes.substr(inicio, fim - inicio);
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      linhas.push_back(linha);
    }
    // A last line without a line end is still returned.
    if (inicio < bytes.size()) linhas.push_back(bytes.substr(inicio));
    return linhas;
  }
  // Compares whole lines: a message with another line number or extra text does not match.
  static bool Contem(const std::vector<std::string>& log, const std::string& linha) {
    return std::find(log.begin(), log.end(), linha) != log.end();
  }
  static std::vector<std::string> Codigos(const ImportadorTeste& importador) {
    std::vector<std::string> codigos;
    for (const auto& registro : importador.gravados) codigos.push_back(registro.szCodigo);
    return codigos;
  }

  Instalacao instalacao_;
  // Declared after the installation and therefore destroyed before it.
  std::vector<std::unique_ptr<ImportadorTeste>> importadores_;
};

// Two records from five lines: the 'D' completes A1, and the blank and '*' lines between them do
// not disturb the order.
TEST_F(ImportacaoV3, ACleanFileSavesEveryRecordInOrderWithItsFields) {
  ShellExecuteCapture shell;
  ImportadorTeste& importador =
      Importador("R;A1;Primeiro;1,23456789;2,5\r\nD;detalhe de A1\r\n\r\n* comentario\r\nR;B2;Segundo;;\r\n");
  EXPECT_EQ(importador.ExecutaImportacao(), 1);
  ASSERT_EQ(Codigos(importador), (std::vector<std::string>{"A1", "B2"}));
  const _REG_PP_RECURSOPS& a1 = importador.gravados[0];
  EXPECT_STREQ(a1.szDescricao, "Primeiro");
  EXPECT_STREQ(a1.szDetalhe, "detalhe de A1");
  // Eight decimals: 1,23456789 is held as 123456789.
  EXPECT_EQ(a1.v8Custo.int64, 123456789);
  EXPECT_EQ(a1.vCapacidade.int64, 25000);
  // B2's cost column is present but empty, which gives 0 and is no error.
  EXPECT_EQ(importador.gravados[1].v8Custo.int64, 0);
  // Blank and '*' lines reach no handler.
  EXPECT_EQ(importador.linhasTratadas, 3);
  // A run without errors does not open its log.
  EXPECT_TRUE(shell.requests().empty());
}

// Covers a commented-out 'R' line, an empty line, one of spaces alone and a lone '*'.
TEST_F(ImportacaoV3, AFileOfSkippedLinesRunsNoHandlerAndSucceeds) {
  ImportadorTeste& importador = Importador("* R;A1;x;;\r\n\r\n   \r\n*\r\n");
  EXPECT_EQ(importador.ExecutaImportacao(), 1);
  EXPECT_EQ(importador.linhasTratadas, 0);
  EXPECT_TRUE(importador.gravados.empty());
}

TEST_F(ImportacaoV3, ErrorsGoToTheRecordsFirstLineCountingFromOneAndNothingIsSaved) {
  ImportadorTeste& importador = Importador("R;A1;Um;;\r\nD;x\r\nR;B2;;;\r\nD;y\r\nR;C3;Tres;abc;\r\n");
  // Cast to int32_t, 0x80070005 turns negative, which the rule reads as a failed server call
  // between two ordinary messages.
  importador.falhas["B2"] = {1, static_cast<int32_t>(0x80070005), 4};
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  // A1 is valid and is not saved either: an error in any record stops all the saves.
  EXPECT_TRUE(importador.gravados.empty());
  const auto log = Log();
  EXPECT_TRUE(Contem(log, "Linha 3: O código é obrigatório."));
  EXPECT_TRUE(Contem(log, "Linha 3: Falha ao consultar o servidor (0x80070005)."));
  EXPECT_TRUE(Contem(log, "Linha 3: A descrição é obrigatória."));
  // A field that cannot be read is logged at its own line, never saved as 0.
  EXPECT_TRUE(Contem(log, "Linha 5: Não foi possível carregar o campo Custo"));
  // Nothing was saved, so the log carries no copy of the file.
  EXPECT_FALSE(Contem(log, "Registro a serem corrigidos"));
}

TEST_F(ImportacaoV3, DuplicatesAreLoggedAtTheEarlierRecordsFirstLine) {
  ImportadorTeste& importador = Importador("R;A1;a;;\r\nR;B2;b;;\r\nR;A1;c;;\r\nR;b2;d;;\r\nR;B2;e;;\r\nR;A1;f;;\r\n");
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_TRUE(importador.gravados.empty());
  const auto log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Linha 1: Este registro aparece mais de uma vez no arquivo."), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Linha 2: Este registro aparece mais de uma vez no arquivo."), 1);
  // Codes that differ in case are different records.
  EXPECT_FALSE(Contem(log, "Linha 4: Este registro aparece mais de uma vez no arquivo."));
}

TEST_F(ImportacaoV3, ARejectedLineIsLoggedAndStillHandled) {
  // The 'R' line lacks the columns of capacity: rejected by the library, still read.
  ImportadorTeste& importador = Importador("R;A1;Um;1\r\nR;B2;Dois;;\r\n");
  // The short line alone makes the run fail, and with it B2 goes unsaved although its own line is
  // complete.
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_TRUE(Contem(Log(), "Linha 1: Linha rejeitada: não contém todos os campos do leiaute."));
  EXPECT_EQ(importador.linhasTratadas, 2);
  EXPECT_TRUE(importador.gravados.empty());
}

TEST_F(ImportacaoV3, ARecordBegunByALineThatDoesNotOpenOneGetsItsFirstLine) {
  ImportadorTeste& importador = Importador("D;sem abertura\r\nD;mais\r\nR;A1;a;;\r\nD;x\r\nR;B2;b;;\r\n");
  // The first two 'D' lines form one record without a code, which this entry refuses.
  importador.falhas[""] = {1};
  importador.falhas["B2"] = {4};
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_EQ(importador.GetLinhaRegistro(0), 0);
  EXPECT_EQ(importador.GetLinhaRegistro(1), 2);
  EXPECT_EQ(importador.GetLinhaRegistro(2), 4);
  EXPECT_EQ(importador.GetLinhaRegistro(3), -1);
  EXPECT_EQ(importador.GetLinhaRegistro(-1), -1);
  const auto log = Log();
  EXPECT_TRUE(Contem(log, "Linha 1: O código é obrigatório."));
  EXPECT_TRUE(Contem(log, "Linha 5: A descrição é obrigatória."));
}

TEST_F(ImportacaoV3, ARefusedSaveIsLoggedTheOthersAreSavedAndTheCopyImportsOnlyTheRest) {
  ShellExecuteCapture shell;
  const std::string arquivo = "* cabecalho\r\nR;A1;a;;\r\nD;da\r\nR;B2;b;;\r\nR;C3;c;;\r\nD;dc\r\n";
  ImportadorTeste& importador = Importador(arquivo);
  importador.recusados = {"B2"};
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_EQ(Codigos(importador), (std::vector<std::string>{"A1", "C3"}));

  const auto log = Log();
  EXPECT_TRUE(Contem(log, "Linha 4: Não foi possível gravar o registro."));
  // Lines of saved records, details included, get a prefix that begins with '*', which turns them
  // into comments for the next import.
  const std::vector<std::string> copia = {std::string(54, '-'),
                                          "Registro a serem corrigidos",
                                          std::string(54, '-'),
                                          "* cabecalho",
                                          "* RegistroInserido: R;A1;a;;",
                                          "* RegistroInserido: D;da",
                                          "R;B2;b;;",
                                          "* RegistroInserido: R;C3;c;;",
                                          "* RegistroInserido: D;dc"};
  // Guards the subtraction below, which would step before the log's beginning if it were shorter
  // than the copy.
  ASSERT_GE(log.size(), copia.size());
  EXPECT_EQ(std::vector<std::string>(log.end() - copia.size(), log.end()), copia);

  // The log was handed to the shell once, complete: the copy in it and closed.
  const auto pedidos = shell.requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].verb, "open");
  EXPECT_EQ(pedidos[0].file, instalacao_.dir().windows_path() + "imp.log");
  EXPECT_EQ(pedidos[0].show, SW_SHOWNORMAL);
  EXPECT_EQ(pedidos[0].contents, instalacao_.dir().Read("imp.log"));

  // The user imports the copy as it is: only the record that was not saved is.
  std::string copiaDoLog = "\xEF\xBB\xBF";
  // Starts at 3 to leave out the two rules and the title between them, which carry no '*'.
  for (size_t i = 3; i < copia.size(); ++i) copiaDoLog += copia[i] + "\r\n";
  ImportadorTeste& outro = Importador(copiaDoLog, "copia.txt");
  // This importer has an empty `recusados`, so B2 is now accepted.
  EXPECT_EQ(outro.ExecutaImportacao(), 1);
  EXPECT_EQ(Codigos(outro), std::vector<std::string>{"B2"});
}

TEST_F(ImportacaoV3, WithoutAbreLogTheShellIsNotAsked) {
  ShellExecuteCapture shell;
  // The repeated code makes the run fail, which is when the log would otherwise be opened.
  ImportadorTeste& importador = Importador("R;A1;a;;\r\nR;A1;b;;\r\n");
  importador.SetAbreLog(false);
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_TRUE(shell.requests().empty());
}

TEST_F(ImportacaoV3, AMissingFileIsLoggedAndGivesZero) {
  ImportadorTeste& importador = Importador("");
  // Importador has written an empty imp.txt; the name is then changed to one that was never
  // written.
  importador.SetArquivo(CString(instalacao_.dir().windows_path() + "nao_existe.txt"));
  importador.SetAbreLog(false);
  EXPECT_EQ(importador.ExecutaImportacao(), 0);
  EXPECT_EQ(importador.linhasTratadas, 0);
}

// A converter on line 1 of a run, its result and whether it logged "<name> possui valor inválido!".
struct CasoConversor {
  const char* texto;
  // Goes through the functions below, so that converters of different kinds fit one table with an
  // int result.
  int (*converte)(ImportadorTeste&, CString);
  // A negative value means that the result is not compared, only the logging.
  int esperado;
  bool registra;
};

// The wrappers all name the description field, so one log text serves the whole table.
int Data(ImportadorTeste& i, CString t) { return i.ConverteData(t, kDescricao); }
int Hora(ImportadorTeste& i, CString t) { return i.ConverteHora(t, kDescricao); }
int SimNao(ImportadorTeste& i, CString t) { return i.ConverteSimNao(t, kDescricao); }
int AtivoInativo(ImportadorTeste& i, CString t) { return i.ConverteAtivoInativo(t, kDescricao); }
int ProdutoServico(ImportadorTeste& i, CString t) { return i.ConverteProdutoServico(t, kDescricao); }

TEST_F(ImportacaoV3, ConvertersAndTheirFallbacks) {
  // Dates are day numbers: 28856 to 65380 covers the 36525 days from 01/01/1927 to 31/12/2026, and
  // a year outside moves by a century. Hours are minutes since midnight, so 08:30 gives 8 * 60 +
  // 30 = 510, with 0xFFFF for unreadable ones.
  const std::vector<CasoConversor> casos = {
      {"01/01/1927", Data, 28856, false},
      {"31/12/2026", Data, 65380, false},
      {"01/01/27", Data, 28856, false},
      {"29/02/2024", Data, QVMontaData(29, 2, 2024), false},
      {"31/12/1926", Data, 65380, true},  // the window reads 1926 as 2026: logged, number returned
      {"01/01/2027", Data, 28856, true},
      {"31/02/2020", Data, QVMontaData(29, 2, 2020), true},  // the day clamped
      {"32/13/2020", Data, -1, true},
      {"", Data, 0, true},
      {"08:30", Hora, 510, false},
      {" 8 ", Hora, 480, false},
      {"24:00", Hora, 0xFFFF, true},
      {"ab:cd", Hora, 0xFFFF, true},
      {"8h30", Hora, 0xFFFF, true},
      {"s", SimNao, 1, false},
      {"N", SimNao, 0, false},
      {"x", SimNao, 0, true},
      {"", SimNao, 0, true},
      {"a", AtivoInativo, 'A', false},
      {"I", AtivoInativo, 'I', false},
      {"", AtivoInativo, 'I', true},
      {"p", ProdutoServico, 'P', false},
      {"s", ProdutoServico, 'S', false},
      {"Q", ProdutoServico, 'P', true},
  };
  for (const CasoConversor& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // Drops the previous case's importer before imp.txt and its log are used again.
    importadores_.clear();
    ImportadorTeste& importador = Importador("R;A1;a;;\r\n");
    importador.IniciaImportacao();
    const int resultado = caso.converte(importador, CString(caso.texto));
    if (caso.esperado >= 0) {
      EXPECT_EQ(resultado, caso.esperado);
    }
    EXPECT_EQ(importador.GetDeuErro(), caso.registra);
    // The log must be finished before it is read back.
    importador.FimImportacaoLog();
    EXPECT_EQ(Contem(Log(), "Linha 1: Descrição possui valor inválido!"), caso.registra);
  }
}

TEST_F(ImportacaoV3, TheDialogIsShownWithTheImportersNamesAndItsChoiceIsTaken) {
  ImportadorTeste& importador = Importador("R;A1;a;;\r\n");
  const CString arquivo = importador.GetArquivo();
  DialogoImportacaoRoteiro roteiro;
  // The script answers the dialogs in this order: the first is cancelled, the second confirmed.
  roteiro.Cancela();
  roteiro.Confirma("\\outro\\arquivo.txt", "OUTRO");
  importador.SetArquivoDeveExistir(0);
  // A cancelled dialog gives 2 and leaves the file as it was; a confirmed one gives 1 and replaces
  // both file and layout.
  EXPECT_EQ(importador.MostraDialogo(), 2);
  EXPECT_EQ(importador.GetArquivo(), arquivo);
  EXPECT_EQ(importador.MostraDialogo(), 1);
  EXPECT_EQ(importador.GetArquivo(), CString("\\outro\\arquivo.txt"));
  EXPECT_EQ(importador.GetFormato(), CString("OUTRO"));
  const auto vistos = roteiro.vistos();
  ASSERT_EQ(vistos.size(), 2u);
  EXPECT_EQ(vistos[0].titulo, "Importação de Teste");
  EXPECT_EQ(vistos[0].modulo, "PP");
  EXPECT_EQ(vistos[0].funcao, kFuncao);
  EXPECT_EQ(vistos[0].arquivo, instalacao_.dir().windows_path() + "imp.txt");
  EXPECT_EQ(vistos[0].formato, "PADRAO");
  EXPECT_EQ(vistos[0].arquivoDeveExistir, 0);
}

}  // namespace

}  // namespace ImportacaoV3Test
