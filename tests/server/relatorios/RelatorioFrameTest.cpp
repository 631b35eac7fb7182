// The report frame (CPPRelatorio) with a report of the test's own over a company whose sessions
// open: both ways of adding lines (the generic loop and AdicionaLinhaRelatorio from the build), the
// subordinate lines, the routing of column codes to the two writers, the period head, the results
// 0, 99 and the first failure with the builder's state at each, the columns declared on the first
// lines only, and whole outputs (transcript, text, HTML) against golden files.
//
// The golden files are written by a run with QV_GRAVA_GOLDEN=1 (checked by eye before they are kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/win32/codepage.h"
#include "server/relatorios/CPPRelatorio.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/Golden.h"

namespace RelatorioFrameTest {

namespace {

constexpr HRESULT kFalhaMonta = static_cast<HRESULT>(0x80040700);
constexpr HRESULT kFalhaColuna = static_cast<HRESULT>(0x80040701);
constexpr HRESULT kFalhaResumo = static_cast<HRESULT>(0x80040702);
constexpr HRESULT kFalhaAbre = static_cast<HRESULT>(0x80070005);
constexpr HRESULT kFalhaGera = static_cast<HRESULT>(0x80070070);

// The open period of the fixture's branch.
constexpr uint16_t kInicioPeriodo = 63000;
constexpr uint16_t kFimPeriodo = 63030;

struct LinhaTeste {
  bool subordinada;
  const char* texto;  // Windows-1252
  int quantidade;
};

// A report of the test's own: main lines with their subordinate lines, written through the generic
// loop or added from its build, with a column table as the system's reports declare theirs.
class RelatorioTeste : public CPPRelatorio {
 public:
  std::vector<LinhaTeste> linhas;
  bool usaLaco = true;
  int32_t resultadoMonta = 0;
  int32_t resultadoResumo = 0;
  uint16_t codigoFalho = 0;  // the writers answer kFalhaColuna for this column
  bool periodo = false;
  uint16_t usPeriodoInicial = 0, usPeriodoFinal = 0;

  // What reached the writers: "<slot>:<code>@<line>".
  std::vector<std::string> escritas;
  bool montou = false;
  size_t atual = 0;

  CString GetCodigoRelatorio() override { return "TST"; }

  int32_t Monta() override {
    montou = true;
    if (periodo) SetCabecalhoPeriodo(usPeriodoInicial, usPeriodoFinal);
    if (resultadoMonta < 0 || usaLaco) return resultadoMonta;
    SetUsaLaco(false);
    for (size_t i = 0; i < linhas.size(); ++i) {
      SetModoSubordinado(linhas[i].subordinada);
      if (!linhas[i].subordinada) SetTemLinhaSub(SeguidaDeSubordinada(i));
      const int32_t hr = AdicionaLinhaRelatorio();
      if (hr < 0) return hr;
      IncrementaLinhaAtual();
    }
    SetModoSubordinado(false);
    return 0;
  }

  bool EhCampoExtra(uint16_t usCodigo) override { return CampoExtraEntre200e9000(usCodigo); }
  int32_t EscreveCampo(uint16_t usCodigo, int32_t lLinha) override { return Escreve(7, usCodigo, lLinha); }
  int32_t EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) override { return Escreve(8, usCodigo, lLinha); }
  void AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) override;

  int32_t GetQtdeLinhas() override { return static_cast<int32_t>(linhas.size()); }
  bool TemLinhaSubordinada(int32_t lLinha) override { return linhas[static_cast<size_t>(lLinha)].subordinada; }
  int32_t ResumoFiltro() override {
    Montagem().AdicionaLinhaResumoDeFiltro("Somente pendentes");
    return resultadoResumo;
  }

  const LinhaTeste& Atual() const { return linhas[atual]; }

 private:
  bool SeguidaDeSubordinada(size_t i) const { return i + 1 < linhas.size() && linhas[i + 1].subordinada; }

  int32_t Escreve(int slot, uint16_t usCodigo, int32_t lLinha) {
    escritas.push_back(std::to_string(slot) + ":" + std::to_string(usCodigo) + "@" + std::to_string(lLinha));
    if (usCodigo == codigoFalho) return kFalhaColuna;
    atual = static_cast<size_t>(lLinha);
    // In the loop the main line's writer tells whether subordinate lines follow it.
    if (usaLaco && slot == 7) SetTemLinhaSub(SeguidaDeSubordinada(atual));
    if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
      return AdicionaInfoExtra(usCodigo, static_cast<uint32_t>(lLinha + 1));
    EscreveColunaTabela(kColunas, usCodigo, *this);
    return 0;
  }

  static const PPColunaRelatorio<RelatorioTeste> kColunas[6];
};

CString Texto(const RelatorioTeste& r) { return r.Atual().texto; }
CString Quantidade(const RelatorioTeste& r) { return std::to_string(r.Atual().quantidade).c_str(); }
CString Marca(const RelatorioTeste& r) { return r.Atual().subordinada ? "s" : "p"; }

const PPColunaRelatorio<RelatorioTeste> RelatorioTeste::kColunas[6] = {
    {101, 12, kTipoCampoTexto, 0, &Texto},     {102, 6, kTipoCampoQuantidade, 0, &Quantidade},
    {200, 1, kTipoCampoTexto, 0, &Marca},      {201, 12, kTipoCampoTexto, 0, &Texto},
    {8999, 6, kTipoCampoQuantidade, 0, &Quantidade}, {9000, 1, kTipoCampoTexto, 0, &Marca},
};

void RelatorioTeste::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(kColunas, usCodigo));
}

// Two orders, the first with two items, the second with one.
std::vector<LinhaTeste> Pedidos() {
  return {{false, "OP-1", 12},
          {true, "Tecido", 3},
          {true, "Botão"_ansi, 40},
          {false, "OP-2 <b>&", 7},
          {true, "Linha", 2}};
}

bool Comeca(const std::string& linha, const std::string& prefixo) { return linha.rfind(prefixo, 0) == 0; }

int Conta(const std::vector<std::string>& transcricao, const std::string& prefixo) {
  return static_cast<int>(std::count_if(transcricao.begin(), transcricao.end(),
                                        [&](const std::string& l) { return Comeca(l, prefixo); }));
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream conteudo;
  conteudo << arquivo.rdbuf();
  return conteudo.str();
}

class RelatorioFrame : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    if (HasFatalFailure()) return;
    // Four-digit years in reports (byte 33 of the settings record).
    std::string mestre = empresa_.Le("PPMESTRE.DAT");
    ASSERT_GE(mestre.size(), 34u);
    mestre[33] = 1;
    empresa_.Escreve("PPMESTRE.DAT", mestre);
    const Instalacao& instalacao = empresa_.GetInstalacao();
    instalacao.dir().Write("relatorios/.keep", "");
    instalacao.dir().Write("saida/.keep", "");
    instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao.dir().windows_path() + "relatorios\\");
    Layout("Completo", {101, 102, 201, 8999}, true, false);
    CadastroRelatorios::InjetaAbreRelatorio(0);
    CadastroRelatorios::InjetaGeraRelatorio(0);
    CadastroRelatorios::LimpaTranscricao();
  }
  void TearDown() override {
    CadastroRelatorios::InjetaAbreRelatorio(0);
    CadastroRelatorios::InjetaGeraRelatorio(0);
    EmpresaCadastros::TearDown();
  }

  static void Layout(const char* nome, std::vector<uint16_t> colunas, bool linhaSubordinada, bool resumoFiltro) {
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", "TST", {nome, colunas, linhaSubordinada, resumoFiltro}));
  }

  std::string Saida() { return empresa_.GetInstalacao().dir().windows_path() + "saida\\relatorio"; }
  std::string SaidaLinux(const char* extensao) {
    return empresa_.GetInstalacao().dir().path() + "/saida/relatorio" + extensao;
  }
  bool HaSaida() {
    return std::ifstream(SaidaLinux(".html")).good() || std::ifstream(SaidaLinux(".txt")).good();
  }

  // Prepara with the fixture's session, the output name, "Fábrica Teste" and the layout.
  void Prepara(RelatorioTeste& relatorio, const char* layout = "Completo") {
    const BSTR arquivo = PPEmpresaBSTR(Saida().c_str());
    const BSTR empresa = PPEmpresaBSTR("Fábrica Teste"_ansi);
    const BSTR selecionado = PPEmpresaBSTR(layout);
    relatorio.Prepara(SessaoTeste(), arquivo, empresa, selecionado);
    SysFreeString(arquivo);
    SysFreeString(empresa);
    SysFreeString(selecionado);
  }

  int32_t Corre(RelatorioTeste& relatorio, const char* layout = "Completo") {
    Prepara(relatorio, layout);
    return relatorio.Executa(nullptr);
  }

  // The transcript with the installation's directory replaced, so that it compares across runs.
  std::vector<std::string> Transcricao() {
    std::vector<std::string> linhas = CadastroRelatorios::Transcricao();
    std::string diretorio;  // as the transcript quotes it: each backslash escaped
    for (char c : empresa_.GetInstalacao().dir().windows_path()) diretorio += c == '\\' ? "\\\\" : std::string(1, c);
    for (std::string& linha : linhas)
      for (size_t pos; (pos = linha.find(diretorio)) != std::string::npos;)
        linha.replace(pos, diretorio.size(), "<dir>/");
    return linhas;
  }

  static void ComparaGolden(const std::string& nome, const std::string& obtido) {
    ::ComparaGolden(QV_GOLDEN_RELATORIOS, nome, obtido);
  }
};

// ---- No line ---------------------------------------------------------------------------------------

TEST_F(RelatorioFrame, AReportWithoutLinesAnswers99ClosedWithoutGeneratingOrWriting) {
  for (bool usaLaco : {true, false}) {
    CadastroRelatorios::LimpaTranscricao();
    RelatorioTeste relatorio;
    relatorio.usaLaco = usaLaco;
    EXPECT_EQ(Corre(relatorio), kPPRelatorioSemLinhas) << usaLaco;
    const std::vector<std::string> transcricao = Transcricao();
    ASSERT_FALSE(transcricao.empty());
    EXPECT_EQ(transcricao.back(), "FechaRelatorio()") << usaLaco;
    EXPECT_EQ(Conta(transcricao, "GeraRelatorio"), 0) << usaLaco;
    EXPECT_EQ(Conta(transcricao, "InicializaLinha"), 0) << usaLaco;
    EXPECT_FALSE(HaSaida()) << usaLaco;
  }
}

// ---- Subordinate lines -------------------------------------------------------------------------------

TEST_F(RelatorioFrame, WithoutTheLayoutsSubordinateLinesTheyAreCountedButNotWritten) {
  Layout("SemSub", {101, 102, 201}, false, false);
  RelatorioTeste relatorio;
  relatorio.usaLaco = false;
  relatorio.linhas = Pedidos();
  EXPECT_EQ(Corre(relatorio, "SemSub"), 0);
  const std::vector<std::string> transcricao = Transcricao();
  EXPECT_EQ(Conta(transcricao, "InicializaLinha()"), 2);
  EXPECT_EQ(Conta(transcricao, "InicializaLinhaSubordinada"), 0);
  EXPECT_EQ(Conta(transcricao, "GeraRelatorio() = 0"), 1);
  // Only the main lines (0 and 3) reached the writers.
  for (const std::string& escrita : relatorio.escritas)
    EXPECT_TRUE(escrita.ends_with("@0") || escrita.ends_with("@3")) << escrita;
  EXPECT_EQ(relatorio.escritas.size(), 6u);
}

// A subordinate line with no main line open adds nothing, but it is a line of the report: the report
// is generated (0), not "no line" (99).
TEST_F(RelatorioFrame, ASubordinateLineWithoutAMainLineIsCountedNotWritten) {
  RelatorioTeste relatorio;
  relatorio.usaLaco = false;
  relatorio.linhas = {{true, "Solta", 1}};
  EXPECT_EQ(Corre(relatorio), 0);
  const std::vector<std::string> transcricao = Transcricao();
  EXPECT_EQ(Conta(transcricao, "InicializaLinha"), 0);
  EXPECT_EQ(Conta(transcricao, "GeraRelatorio() = 0"), 1);
  EXPECT_TRUE(relatorio.escritas.empty());
}

// ---- Columns -----------------------------------------------------------------------------------------

TEST_F(RelatorioFrame, UnderTheSharedTestOnly201And8999GoToTheSecondWriter) {
  Layout("Limites", {200, 201, 8999, 9000}, true, false);
  RelatorioTeste relatorio;
  relatorio.linhas = {{false, "OP-1", 1}};
  EXPECT_EQ(Corre(relatorio, "Limites"), 0);
  EXPECT_EQ(relatorio.escritas, (std::vector<std::string>{"7:200@0", "8:201@0", "8:8999@0", "7:9000@0"}));
  EXPECT_TRUE(CPPRelatorio::CampoExtraAcima200(9000));
  EXPECT_FALSE(CPPRelatorio::CampoExtraAcima200(200));
}

// The columns are declared with the first main line and the first subordinate line only, also the
// extra-information column, through whichever way the lines are added.
TEST_F(RelatorioFrame, ColumnsAreDeclaredOnTheFirstMainAndFirstSubordinateLineOnly) {
  Layout("ComExtra", {101, 9001, 8999}, true, false);
  for (bool usaLaco : {true, false}) {
    CadastroRelatorios::LimpaTranscricao();
    RelatorioTeste relatorio;
    relatorio.usaLaco = usaLaco;
    relatorio.linhas = Pedidos();
    EXPECT_EQ(Corre(relatorio, "ComExtra"), 0) << usaLaco;
    std::vector<std::string> declaradas;
    int principais = 0, subordinadas = 0;
    bool subordinada = false;
    for (const std::string& linha : Transcricao()) {
      if (linha == "InicializaLinha()") ++principais, subordinada = false;
      if (linha == "InicializaLinhaSubordinada()") ++subordinadas, subordinada = true;
      if (Comeca(linha, "AdicionaDetalhe"))
        declaradas.push_back((subordinada ? "s" : "p") +
                             std::to_string(subordinada ? subordinadas : principais) + " " + linha);
    }
    EXPECT_EQ(principais, 2);
    EXPECT_EQ(subordinadas, 3);
    ASSERT_EQ(declaradas.size(), 6u) << usaLaco;
    for (size_t i = 0; i < declaradas.size(); ++i)
      EXPECT_TRUE(Comeca(declaradas[i], i < 3 ? "p1 " : "s1 ")) << usaLaco << " " << declaradas[i];
    EXPECT_EQ(Conta(declaradas, "p1 AdicionaDetalhePorInformacaoExtra(9001)"), 1) << usaLaco;
    EXPECT_EQ(Conta(declaradas, "s1 AdicionaDetalhePorInformacaoExtra(9001)"), 1) << usaLaco;
  }
}

// ---- The period head ----------------------------------------------------------------------------------

TEST_F(RelatorioFrame, AZeroDayOfThePeriodTakesTheMasterSettingsBound) {
  struct Caso {
    uint16_t inicial, final;
    std::string esperado;
  };
  const Caso casos[] = {
      {0, 0, "SetCabecalhoPeriodo(63000, 63030, true)"},
      {63010, 0, "SetCabecalhoPeriodo(63010, 63030, true)"},
      {0, 63020, "SetCabecalhoPeriodo(63000, 63020, true)"},
      {63005, 63006, "SetCabecalhoPeriodo(63005, 63006, true)"},
  };
  static_assert(kInicioPeriodo == 63000 && kFimPeriodo == 63030);
  for (const Caso& caso : casos) {
    CadastroRelatorios::LimpaTranscricao();
    RelatorioTeste relatorio;
    relatorio.periodo = true;
    relatorio.usPeriodoInicial = caso.inicial;
    relatorio.usPeriodoFinal = caso.final;
    Corre(relatorio);
    EXPECT_EQ(Conta(Transcricao(), caso.esperado), 1) << caso.esperado;
  }
}

// The set-up does not look at the settings read: without the settings file the report still runs,
// with the flags of a zeroed record (two-digit years).
TEST_F(RelatorioFrame, WithoutTheSettingsTheReportRunsWithTwoDigitYears) {
  empresa_.Apaga("PPMESTRE.DAT");
  RelatorioTeste relatorio;
  relatorio.linhas = Pedidos();
  relatorio.periodo = true;
  relatorio.usPeriodoInicial = 63005;
  relatorio.usPeriodoFinal = 63006;
  EXPECT_EQ(Corre(relatorio), 0);
  EXPECT_EQ(Conta(Transcricao(), "SetCabecalhoPeriodo(63005, 63006, false)"), 1);
}

// ---- Failures ----------------------------------------------------------------------------------------

TEST_F(RelatorioFrame, AFailedOpenIsReturnedBeforeTheBuild) {
  CadastroRelatorios::InjetaAbreRelatorio(kFalhaAbre);
  RelatorioTeste relatorio;
  relatorio.linhas = Pedidos();
  EXPECT_EQ(Corre(relatorio), kFalhaAbre);
  EXPECT_FALSE(relatorio.montou);
  const std::vector<std::string> transcricao = Transcricao();
  ASSERT_EQ(transcricao.size(), 1u);
  EXPECT_TRUE(Comeca(transcricao[0], "AbreRelatorio(\"TESTE\", 7, 4242, \"Fábrica Teste\", \"PP\", \"TST\", "))
      << transcricao[0];
}

// A negative result of the build, of the line loop (a column writer) or of the filter summary ends
// the run with it: nothing generated, no file, the builder still open until the report goes.
TEST_F(RelatorioFrame, ABuildLoopOrSummaryFailureIsReturnedWithoutAFile) {
  Layout("Resumo", {101, 102, 201, 8999}, true, true);
  struct Caso {
    const char* nome;
    bool usaLaco;
    int32_t monta, resumo;
    uint16_t codigoFalho;
    HRESULT esperado;
  };
  const Caso casos[] = {
      {"build", true, kFalhaMonta, 0, 0, kFalhaMonta},
      {"main column in the loop", true, 0, 0, 102, kFalhaColuna},
      {"subordinate column in the loop", true, 0, 0, 201, kFalhaColuna},
      {"column of an added line", false, 0, 0, 8999, kFalhaColuna},
      {"summary", true, 0, kFalhaResumo, 0, kFalhaResumo},
  };
  for (const Caso& caso : casos) {
    CadastroRelatorios::LimpaTranscricao();
    {
      RelatorioTeste relatorio;
      relatorio.linhas = Pedidos();
      relatorio.usaLaco = caso.usaLaco;
      relatorio.resultadoMonta = caso.monta;
      relatorio.resultadoResumo = caso.resumo;
      relatorio.codigoFalho = caso.codigoFalho;
      EXPECT_EQ(Corre(relatorio, "Resumo"), caso.esperado) << caso.nome;
      const std::vector<std::string> transcricao = Transcricao();
      EXPECT_EQ(Conta(transcricao, "GeraRelatorio"), 0) << caso.nome;
      EXPECT_EQ(Conta(transcricao, "FechaRelatorio"), 0) << caso.nome << ": left open while the report lives";
    }
    EXPECT_FALSE(HaSaida()) << caso.nome;
  }
}

TEST_F(RelatorioFrame, AFailedGenerationIsReturnedAfterClosing) {
  CadastroRelatorios::InjetaGeraRelatorio(kFalhaGera);
  RelatorioTeste relatorio;
  relatorio.linhas = Pedidos();
  EXPECT_EQ(Corre(relatorio), kFalhaGera);
  const std::vector<std::string> transcricao = Transcricao();
  ASSERT_GE(transcricao.size(), 2u);
  EXPECT_TRUE(Comeca(transcricao[transcricao.size() - 2], "GeraRelatorio() = ")) << transcricao[transcricao.size() - 2];
  EXPECT_EQ(transcricao.back(), "FechaRelatorio()");
  EXPECT_FALSE(HaSaida());
}

// ---- Whole outputs -------------------------------------------------------------------------------------

// The same report through each way of adding lines: the transcripts differ only where the frame's
// calls do, the text and the HTML are the same.
TEST_F(RelatorioFrame, ASmallReportThroughEachLinePathMatchesItsGoldenFiles) {
  Layout("Resumo", {101, 102, 201, 8999}, true, true);
  std::string textos[2], htmls[2];
  for (bool usaLaco : {true, false}) {
    CadastroRelatorios::LimpaTranscricao();
    RelatorioTeste relatorio;
    relatorio.linhas = Pedidos();
    relatorio.usaLaco = usaLaco;
    relatorio.periodo = true;
    EXPECT_EQ(Corre(relatorio, "Resumo"), 0);
    const std::string caminho = usaLaco ? "laco" : "adiciona";
    std::string transcricao;
    for (const std::string& linha : Transcricao()) transcricao += linha + "\n";
    ComparaGolden(caminho + ".transcricao.txt", transcricao);
    textos[usaLaco] = LeArquivo(SaidaLinux(".txt"));
    htmls[usaLaco] = LeArquivo(SaidaLinux(".html"));
    ComparaGolden(caminho + ".txt", textos[usaLaco]);
    ComparaGolden(caminho + ".html", htmls[usaLaco]);
  }
  EXPECT_EQ(textos[0], textos[1]);
  EXPECT_EQ(htmls[0], htmls[1]);
}

}  // namespace

}  // namespace RelatorioFrameTest
