// The run command's reports (demo/RelatoriosDemo.h) on a company of a temporary installation seeded
// as the run command seeds DEMO: the layouts hold every column of each report in its table's order
// and open in the report builder; PSF through QVPP_Relatorios writes the files whose paths it
// prints.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "demo/RelatoriosDemo.h"
#include "demo/SementeDemo.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/VersoesAntigasOP.h"

namespace {

bool ExisteArquivo(const std::string& caminho) {
  struct stat info;
  return stat(caminho.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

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
  // As the run command installs DEMO: the branch server's company record, and the records that
  // live in the stand-ins of these modules too.
  for (const char* modulo : {"ES", "FT", "CM"}) RegistraDiretorioModulo(empresa_.GetInstalacao(), modulo);
  ASSERT_EQ(ServidorFiliais::GravaEmpresa(Instalacao::kEmpresa, "Malharia Teste Ltda"), S_OK);
  ASSERT_EQ(SemeiaDemo(Instalacao::kEmpresa, DiaFixado()), S_OK);
  std::ostringstream saida;
  std::vector<std::string> layouts;
  ASSERT_EQ(GravaLayoutsDemo(layouts, saida), S_OK) << saida.str();
  RegistraServidor();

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

}  // namespace
