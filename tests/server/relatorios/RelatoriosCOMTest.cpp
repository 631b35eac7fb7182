// The reports class through COM, created by activation from the registered server: the version
// check of Inicializa, the handler's guard before it, FuncaoGenerica, the methods whose reports are
// still to come, and the session that a report runs with. Whether a call reached a report shows in
// the builder's transcript: the report opens the builder with the session's company and its code.
// The reports' own results are their tests'; here the builder finds no layout file for the report,
// so the call ends with the builder's answer at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/classobject.h"
#include "platform/family/gavrel/CMontaRelatorio.h"
#include "server/idl/Varmo.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

namespace RelatoriosCOMTest {

namespace {

constexpr HRESULT kVersaoRecusada = static_cast<HRESULT>(0x8004068D);
constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80040631);
constexpr HRESULT kSemFuncao = static_cast<HRESULT>(0x80040001);
constexpr HRESULT kSemArquivoLayouts = static_cast<HRESULT>(0x80070002);

class RelatoriosCOM : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    if (HasFatalFailure()) return;
    const Instalacao& instalacao = empresa_.GetInstalacao();
    instalacao.dir().Write("relatorios/.keep", "");
    instalacao.GravaValor("SOFTWARE\\QV Rivovoda", "Relatorios", instalacao.dir().windows_path() + "relatorios\\");
    RegistraServidor();
    CadastroRelatorios::LimpaTranscricao();
    arquivo_ = SysAllocString(u"relatorio");
    empresa_nome_ = SysAllocString(u"Fábrica");
    layout_ = SysAllocString(u"Completo");
  }
  void TearDown() override {
    for (IQVPP_Relatorios* objeto : objetos_) objeto->Release();
    SysFreeString(arquivo_);
    SysFreeString(empresa_nome_);
    SysFreeString(layout_);
    EmpresaCadastros::TearDown();
  }

  // An object of the class through CoCreateInstanceEx, not initialised.
  IQVPP_Relatorios* Cria() {
    MULTI_QI resultado{&IID_IQVPP_Relatorios, nullptr, E_FAIL};
    EXPECT_EQ(CoCreateInstanceEx(CLSID_QVPP_Relatorios, nullptr, CLSCTX_LOCAL_SERVER, nullptr, 1, &resultado), S_OK);
    EXPECT_EQ(resultado.hr, S_OK);
    auto* objeto = static_cast<IQVPP_Relatorios*>(static_cast<void*>(resultado.pItf));
    if (objeto) objetos_.push_back(objeto);
    return objeto;
  }

  HRESULT ProdutoSemFicha(IQVPP_Relatorios* objeto) {
    return objeto->RelatorioProdutoSemFichaTecnica(arquivo_, empresa_nome_, layout_,
                                                   _REG_PP_DET_RELATORIO_PRODUTO_SEM_FICHAPS{});
  }

  // The builder's openings since the last look, each cut after its fourth argument (company, user,
  // session, company name) and the report code, e.g. `"TESTE", 7, 4242, "Fábrica" PSF`.
  static std::vector<std::string> Aberturas() {
    std::vector<std::string> aberturas;
    for (const std::string& linha : CadastroRelatorios::Transcricao()) {
      if (linha.rfind("AbreRelatorio(", 0) != 0) continue;
      const size_t modulo = linha.find(", \"PP\", ");
      if (modulo == std::string::npos) {
        aberturas.push_back(linha);
        continue;
      }
      const size_t codigo = modulo + std::strlen(", \"PP\", \"");
      aberturas.push_back(linha.substr(14, modulo - 14) + " " + linha.substr(codigo, 3));
    }
    CadastroRelatorios::LimpaTranscricao();
    return aberturas;
  }

  std::vector<IQVPP_Relatorios*> objetos_;
  BSTR arquivo_ = nullptr;
  BSTR empresa_nome_ = nullptr;
  BSTR layout_ = nullptr;
};

TEST_F(RelatoriosCOM, ARefusedVersionLeavesItUninitialisedAndNothingIsBuilt) {
  IQVPP_Relatorios* relatorios = Cria();
  ASSERT_NE(relatorios, nullptr);
  EXPECT_EQ(ProdutoSemFicha(relatorios), kNaoInicializado);
  EXPECT_EQ(relatorios->Inicializa(SessaoTeste(), 63), kVersaoRecusada);
  EXPECT_EQ(ProdutoSemFicha(relatorios), kNaoInicializado);
  EXPECT_EQ(relatorios->Inicializa(SessaoTeste(), 65), kVersaoRecusada);
  EXPECT_EQ(ProdutoSemFicha(relatorios), kNaoInicializado);
  EXPECT_TRUE(Aberturas().empty());
}

TEST_F(RelatoriosCOM, Version64ReachesTheReportWhateverCInicializarCompletoHolds) {
  for (uint8_t completo : {0, 1}) {
    IQVPP_Relatorios* relatorios = Cria();
    ASSERT_NE(relatorios, nullptr);
    _REG_VARMO_INICIALIZAPS sessao = SessaoTeste();
    sessao.cInicializarCompleto = completo;
    EXPECT_EQ(relatorios->Inicializa(sessao, 64), S_OK);
    EXPECT_EQ(ProdutoSemFicha(relatorios), kSemArquivoLayouts) << int{completo};
    EXPECT_EQ(Aberturas(), std::vector<std::string>{"\"TESTE\", 7, 4242, \"Fábrica\" PSF"}) << int{completo};
  }
}

TEST_F(RelatoriosCOM, ASecondInicializaReportsTheNewCompany) {
  const Instalacao& instalacao = empresa_.GetInstalacao();
  instalacao.dir().Write("empresas/OUTRA/PP/.keep", "");
  instalacao.GravaValor("SOFTWARE\\QV Rivovoda\\Empresas\\OUTRA", "PP",
                        instalacao.dir().windows_path() + "empresas\\OUTRA\\PP\\");
  IQVPP_Relatorios* relatorios = Cria();
  ASSERT_NE(relatorios, nullptr);
  ASSERT_EQ(relatorios->Inicializa(SessaoTeste(), 64), S_OK);
  EXPECT_EQ(ProdutoSemFicha(relatorios), kSemArquivoLayouts);
  _REG_VARMO_INICIALIZAPS outra = SessaoTeste();
  std::memset(outra.szEmpresa, 0, sizeof outra.szEmpresa);
  std::strcpy(outra.szEmpresa, "OUTRA");
  outra.usUsuario = 9;
  outra.lNumeroSessao = 77;
  ASSERT_EQ(relatorios->Inicializa(outra, 64), S_OK);
  EXPECT_EQ(ProdutoSemFicha(relatorios), kSemArquivoLayouts);
  EXPECT_EQ(Aberturas(), (std::vector<std::string>{"\"TESTE\", 7, 4242, \"Fábrica\" PSF",
                                                   "\"OUTRA\", 9, 77, \"Fábrica\" PSF"}));
}

TEST_F(RelatoriosCOM, FuncaoGenericaAnswers80040001AndLeavesTheOutputUntouched) {
  IQVPP_Relatorios* relatorios = Cria();
  ASSERT_NE(relatorios, nullptr);
  uint8_t bytes[4] = {1, 2, 3, 4};
  _REG_FUNCAO_GENERICA_VARMO entrada{sizeof bytes, bytes};
  _REG_FUNCAO_GENERICA_VARMO marcador{};
  for (bool inicializado : {false, true}) {
    if (inicializado) {
      ASSERT_EQ(relatorios->Inicializa(SessaoTeste(), 64), S_OK);
    }
    for (uint32_t funcao : {0u, 1u, 2u, 0xFFFFFFFFu}) {
      _REG_FUNCAO_GENERICA_VARMO* saida = &marcador;
      EXPECT_EQ(relatorios->FuncaoGenerica(funcao, entrada, &saida), kSemFuncao) << funcao;
      EXPECT_EQ(saida, &marcador) << funcao;
    }
  }
  EXPECT_TRUE(Aberturas().empty());
}

// A report made for one month is made only for a month of the window: month 0, 948 or 2149 would
// read as no hours (or a month of 1927) with S_OK. The guard in the middle and the window's ends
// reach the builder.
TEST_F(RelatoriosCOM, TheHoursReportOfAMonthOutsideTheWindowIsRefusedBeforeAnythingIsBuilt) {
  IQVPP_Relatorios* relatorios = Cria();
  ASSERT_NE(relatorios, nullptr);
  ASSERT_EQ(relatorios->Inicializa(SessaoTeste(), 64), S_OK);
  const struct {
    uint16_t usMesAno;
    bool bFeito;
  } casos[] = {{949, true}, {2148, true}, {1500, true}, {948, false}, {2149, false}, {0, false}, {65535, false}};
  for (const auto& caso : casos) {
    _REG_PP_DET_RELATORIO_REGISTRO_HORASPS detalhamento{};
    detalhamento.usMesAnoReferencia = caso.usMesAno;
    const HRESULT hr = relatorios->RelatorioRegistroHoras(arquivo_, empresa_nome_, layout_, detalhamento);
    EXPECT_EQ(hr, caso.bFeito ? kSemArquivoLayouts : PPErroHResult(1587)) << caso.usMesAno;
    EXPECT_EQ(Aberturas().size(), caso.bFeito ? 1u : 0u) << caso.usMesAno;
  }
}

}  // namespace

}  // namespace RelatoriosCOMTest
