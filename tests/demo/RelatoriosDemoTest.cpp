// The run command's reports (demo/RelatoriosDemo.h) on a company of a temporary installation seeded
// as the run command seeds DEMO: the layouts hold every column of each report in its table's order
// and open in the report builder; PSF through QVPP_Relatorios writes the files whose paths it
// prints; after the daily flow, PSF and API open in the browser under their titles and headings
// (the screenshots stay in relatorios-navegador/ of the directory the test runs in). And the
// installation's date is its override's whatever the machine's: a machine past the stored files'
// window runs a posting of another process, the daily flow and a report on the installation's day,
// and an installation dated past it gets the clock's error from each, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "demo/RelatoriosDemo.h"
#include "demo/SementeDemo.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/family/comum/RelogioInstalacao.h"
#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "platform/family/vendas/ServidorVendas.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/Navegador.h"
#include "tests/support/VersoesAntigasOP.h"

namespace RelatoriosDemoTest {

namespace {

bool ExisteArquivo(const std::string& caminho) {
  struct stat info;
  return stat(caminho.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string LeArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), {});
}

constexpr SYSTEMTIME kMaquinaEm2031{2031, 1, 0, 1, 9, 0, 0, 0};

class RelatoriosDemo : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    if (HasFatalFailure()) return;
    Instalacao& instalacao = empresa_.GetInstalacao();
    instalacao.dir().Write("relatorios/.keep", "");
    instalacao.dir().Write("saida/.keep", "");
    instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao.dir().windows_path() + "relatorios\\");
  }

  // DEMO's records as the run command installs them: the branch server's company record, and the
  // records that live in the stand-ins of these modules too; then the layouts and the server.
  void SemeiaComoORun(std::ostream& saida) {
    for (const char* modulo : {"ES", "FT", "CM"}) RegistraDiretorioModulo(empresa_.GetInstalacao(), modulo);
    ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Malharia Teste Ltda"), S_OK);
    ASSERT_EQ(SemeiaDemo(Instalacao::kEmpresa, DiaFixado()), S_OK);
    std::vector<std::string> layouts;
    ASSERT_EQ(GravaLayoutsDemo(layouts, saida), S_OK);
    RegistraServidor();
  }

  // The machine's clock at `maquina` and the installation's believing `instalacao` from then on.
  void PoeRelogios(const SYSTEMTIME& maquina, const SYSTEMTIME& instalacao) {
    empresa_.Relogio().SetLocalTime(maquina);
    empresa_.GetInstalacao().GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                        "QV_DATETIME", OverrideDesdeAgora(instalacao));
  }

  // The run command's company with the machine in 2031 and the installation on DiaFixado(), at
  // 10:00, as the flow's stand-ins registered.
  void SemeiaComMaquinaEm2031(std::ostream& saida) {
    PoeRelogios(kMaquinaEm2031, SYSTEMTIME{2024, 5, 0, 10, 10, 0, 0, 0});
    ASSERT_EQ(estoque_.Registra(), S_OK);
    ASSERT_EQ(vendas_.Registra(), S_OK);
    ASSERT_NO_FATAL_FAILURE(SemeiaComoORun(saida));
  }

  // One unit of the flow's input into its branch, dated today, posted by another process through
  // the inventory's class: that process's answer.
  static HRESULT EntradaDeOutroProcesso() {
    IQVES_Movimento* movimento = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_QVES_Movimento, nullptr, CLSCTX_LOCAL_SERVER, IID_IQVES_Movimento,
                                  reinterpret_cast<void**>(&movimento));
    if (FAILED(hr)) return hr;
    BSTR empresa = SysAllocString(u"TESTE");
    hr = movimento->Inicializa(empresa, kUsuarioTeste, kSessaoTeste, kESModuloProducao);
    SysFreeString(empresa);
    _REG_ES_MOVIMENTOPS entrada{};
    entrada.cTipoMovimento = 11;
    entrada.vQuantidade.int64 = 10000;
    entrada.regPosicaoProduto = {kDemoMalha, 0, 0, 0};
    entrada.iPonteiroFilial = kDemoFilial;
    entrada.iPonteiroLocalArmazenagem = kDemoAlmoxarifado;
    uint32_t numero = 0;
    if (SUCCEEDED(hr)) hr = movimento->GravaMovimento(0, entrada, nullptr, &numero);
    movimento->Release();
    return hr;
  }

  // The movements that the inventory keeps for the month of `dia`.
  std::vector<MovimentoGravadoES> MovimentosDoMes(uint16_t dia) {
    // The inventory names its monthly files by months since 1848.
    int d, m, a;
    QVSeparaData(dia, &d, &m, &a);
    const std::string bytes =
        empresa_.GetInstalacao().dir().Read("empresas/TESTE/ES/MV" + std::to_string((a - 1848) * 12 + m) + ".DAT");
    std::vector<MovimentoGravadoES> movimentos(bytes.size() / sizeof(MovimentoGravadoES));
    std::memcpy(movimentos.data(), bytes.data(), movimentos.size() * sizeof(MovimentoGravadoES));
    return movimentos;
  }

  // What the daily flow moves stock and reads sales orders through; they outlive the server that
  // TearDown ends.
  ServidorEstoque estoque_;
  ServidorVendas vendas_;
};

TEST_F(RelatoriosDemo, LayoutsHoldEveryColumnInOrderAndThePrintedFilesExist) {
  std::ostringstream saida;
  std::vector<std::string> arquivos;
  ASSERT_EQ(GravaLayoutsDemo(arquivos, saida), S_OK) << saida.str();
  ASSERT_EQ(arquivos.size(), kRelatoriosDemo.size()) << saida.str();
  for (size_t i = 0; i < arquivos.size(); ++i) {
    const ColunasRelatorioDemo& relatorio = kRelatoriosDemo[i];
    SCOPED_TRACE(relatorio.codigo);
    EXPECT_TRUE(ExisteArquivo(arquivos[i])) << arquivos[i];
    EXPECT_NE(saida.str().find(arquivos[i]), std::string::npos) << saida.str();

    CMontaRelatorio montagem;
    ASSERT_EQ(montagem.AbreRelatorio(Instalacao::kEmpresa, 1, 1, "", "PP", relatorio.codigo, "saida", kLayoutDemo, 0),
              0);
    std::vector<uint16_t> esperadas;
    for (const auto& [usPrimeira, usUltima] : relatorio.faixas)
      for (uint16_t coluna = usPrimeira; coluna <= usUltima; ++coluna) esperadas.push_back(coluna);
    std::vector<uint16_t> escolhidas(montagem.GetQtdeCampos());
    for (uint16_t coluna = 0; coluna < escolhidas.size(); ++coluna) montagem.GetCampoEscolhido(coluna, escolhidas[coluna]);
    EXPECT_EQ(escolhidas, esperadas);
    montagem.FechaRelatorio();
  }
}

TEST_F(RelatoriosDemo, ProductsWithoutASheetThroughCOMWriteThePrintedFiles) {
  std::ostringstream saida;
  ASSERT_NO_FATAL_FAILURE(SemeiaComoORun(saida)) << saida.str();

  const TempDir& dir = empresa_.GetInstalacao().dir();
  std::vector<std::string> arquivos;
  ASSERT_EQ(RelatorioPSFDemo(Instalacao::kEmpresa, "Malharia Teste Ltda", dir.windows_path() + "saida\\TESTE_PSF",
                             arquivos, saida),
            S_OK)
      << saida.str();
  const std::vector<std::string> esperados = {dir.path() + "/saida/TESTE_PSF.html", dir.path() + "/saida/TESTE_PSF.txt"};
  ASSERT_EQ(arquivos, esperados) << saida.str();
  for (const std::string& arquivo : arquivos) {
    EXPECT_TRUE(ExisteArquivo(arquivo)) << arquivo;
    EXPECT_NE(saida.str().find(arquivo), std::string::npos) << saida.str();
  }
  // No technical sheet was seeded: the shirt is listed, under the layout's name.
  const std::string texto = dir.Read("saida/TESTE_PSF.txt");
  EXPECT_NE(texto.find("Camiseta basica"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Padr\xC3\xA3o"), std::string::npos) << texto;
}

// As a planner opens them: each report's page carries its title and the headings of its columns,
// each heading with its column's code as tooltip.
TEST_F(RelatoriosDemo, TheRunCommandsReportsOpenInTheBrowserWithTheirTitlesAndHeadings) {
  const std::string navegador = ProcuraNavegador();
  ASSERT_FALSE(navegador.empty()) << "chromium is not installed: run scripts/setup.sh, which installs it";
  ASSERT_EQ(estoque_.Registra(), S_OK);
  ASSERT_EQ(vendas_.Registra(), S_OK);
  std::ostringstream saida;
  ASSERT_NO_FATAL_FAILURE(SemeiaComoORun(saida)) << saida.str();
  ResultadoFluxo fluxo;
  ASSERT_EQ(ExecutaFluxo(ParametrosFluxoDemo(Instalacao::kEmpresa), fluxo, saida), S_OK) << saida.str();

  const TempDir& dir = empresa_.GetInstalacao().dir();
  std::vector<std::string> arquivos;
  ASSERT_EQ(RelatorioPSFDemo(Instalacao::kEmpresa, "Malharia Teste Ltda", dir.windows_path() + "saida\\DEMO_PSF",
                             arquivos, saida),
            S_OK)
      << saida.str();
  ASSERT_EQ(RelatorioAPIDemo(Instalacao::kEmpresa, "Malharia Teste Ltda", dir.windows_path() + "saida\\DEMO_API",
                             arquivos, saida),
            S_OK)
      << saida.str();

  struct Relatorio {
    const char* nome;
    const char* titulo;
    const char* cabecalho;
  };
  const Relatorio relatorios[] = {
      {"DEMO_PSF", "<h1>Produtos sem ficha técnica (PSF)</h1>", "<th title=\"104\">Descrição</th>"},
      {"DEMO_API", "<h1>Apontamentos internos (API)</h1>",
       "<th class=\"direita\" title=\"112\">Quantidade apontada</th>"},
  };
  const std::string telas = DiretorioSaidaTeste("relatorios-navegador");
  for (const Relatorio& r : relatorios) {
    SCOPED_TRACE(r.nome);
    const std::string url = "file://" + dir.path() + "/saida/" + r.nome + ".html";
    const std::string base = dir.path() + "/" + r.nome;
    const std::string png = telas + "/" + r.nome + ".png";
    ExecucaoNavegador dom(navegador, base + "-perfil-dom", "--dump-dom", url, base + ".dom", base + ".dom.err");
    ExecucaoNavegador tela(navegador, base + "-perfil-tela", "--screenshot=" + png, url, base + ".tela",
                           base + ".tela.err");
    ASSERT_EQ(dom.Espera(), 0) << LeArquivo(base + ".dom.err");
    ASSERT_EQ(tela.Espera(), 0) << LeArquivo(base + ".tela.err");
    const std::string pagina = LeArquivo(base + ".dom");
    EXPECT_NE(pagina.find(r.titulo), std::string::npos) << pagina;
    EXPECT_NE(pagina.find(r.cabecalho), std::string::npos) << pagina;
    ASSERT_NO_FATAL_FAILURE(ConfereTelaNavegador(LeArquivo(png), r.nome));
  }
}

TEST_F(RelatoriosDemo, AMachinePast2026RunsOnTheInstallationsDate) {
  std::ostringstream saida;
  ASSERT_NO_FATAL_FAILURE(SemeiaComMaquinaEm2031(saida)) << saida.str();

  ASSERT_NO_FATAL_FAILURE(CorreFilho(EntradaDeOutroProcesso, std::chrono::seconds(60)));
  const std::vector<MovimentoGravadoES> movimentos = MovimentosDoMes(DiaFixado());
  ASSERT_FALSE(movimentos.empty());
  const _REG_ES_MOVIMENTOPS postado = movimentos.back().regMovimento;
  EXPECT_EQ(postado.iDataMovimento, DiaFixado()) << "a movement without a date is today's";
  EXPECT_EQ(postado.iDataInclusao, DiaFixado());
  EXPECT_GE(postado.iHoraInclusao, 10 * 60);

  ResultadoFluxo fluxo;
  ASSERT_EQ(ExecutaFluxo(ParametrosFluxoDemo(Instalacao::kEmpresa), fluxo, saida), S_OK) << saida.str();
  EXPECT_EQ(fluxo.ulChaveOP, QVMontaChave(QVDataParaMesAno(DiaFixado()), 1)) << "numbered in the installation's month";
  EXPECT_EQ(fluxo.aposSegundo.cSituacao, 49) << "the order concluded";

  const TempDir& dir = empresa_.GetInstalacao().dir();
  std::vector<std::string> arquivos;
  ASSERT_EQ(RelatorioAPIDemo(Instalacao::kEmpresa, "Malharia Teste Ltda", dir.windows_path() + "saida\\API",
                             arquivos, saida),
            S_OK)
      << saida.str();
  const std::string texto = dir.Read("saida/API.txt");
  EXPECT_NE(texto.find("Emiss\xC3\xA3o: 10/05/2024 10:"), std::string::npos) << texto;
}

TEST_F(RelatoriosDemo, AnInstallationDatedPast2026GetsTheClocksErrorNeverACrash) {
  std::ostringstream saida;
  ASSERT_NO_FATAL_FAILURE(SemeiaComMaquinaEm2031(saida)) << saida.str();
  {
    // The company had its sessions inside the window, as an installation that ran before its date
    // passed it: the flow's classes open, and the flow itself meets the clock.
    ObjetosFluxo anteriores;
    ASSERT_EQ(anteriores.Cria(ParametrosFluxoDemo(Instalacao::kEmpresa), saida), S_OK) << saida.str();
  }
  PoeRelogios(kMaquinaEm2031, SYSTEMTIME{2027, 3, 0, 1, 10, 0, 0, 0});

  ASSERT_NO_FATAL_FAILURE(CorreFilho(
      [] {
        const HRESULT hr = EntradaDeOutroProcesso();
        return hr == HRESULT_FROM_WIN32(1901) ? S_OK : (FAILED(hr) ? hr : E_FAIL);
      },
      std::chrono::seconds(60)));
  EXPECT_TRUE(MovimentosDoMes(Dia(1, 3, 1927)).empty()) << "nothing posted on a day of 1927";

  ResultadoFluxo fluxo;
  EXPECT_EQ(ExecutaFluxo(ParametrosFluxoDemo(Instalacao::kEmpresa), fluxo, saida), kQVErroRelogio) << saida.str();
  EXPECT_NE(saida.str().find("the installation's clock: GetCurrentTime_LocalFileTime: data atual fora"),
            std::string::npos)
      << saida.str();
  EXPECT_EQ(fluxo.ulChaveOP, 0u) << "no order was saved";

  const TempDir& dir = empresa_.GetInstalacao().dir();
  std::vector<std::string> arquivos;
  EXPECT_TRUE(FAILED(RelatorioPSFDemo(Instalacao::kEmpresa, "Malharia Teste Ltda", dir.windows_path() + "saida\\PSF",
                                      arquivos, saida)))
      << saida.str();
  EXPECT_TRUE(arquivos.empty());
}

}  // namespace

}  // namespace RelatoriosDemoTest
