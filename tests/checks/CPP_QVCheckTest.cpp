// The check entry points and the run, through the library loaded by name over the fixture company.
#include <gtest/gtest.h>

#include "server/PPTextosStatus.h"
#include "tests/checks/HostChecks.h"
#include "tests/server/EmpresaAtualizacao.h"

namespace CPP_QVCheckTest {

namespace {

using CPP_QVCheckHost = ChecksHost;

}  // namespace

TEST_F(CPP_QVCheckHost, ACleanCompanyRunsSilentlyAndChangesNothing) {
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.progresso, 2) << "the version and the settings records: no other check finds one";
  // A file that a check opens and the company lacks is created empty.
  EsperaSemMudanca(antes, Arquivos());
}

TEST_F(CPP_QVCheckHost, OneHandleServesTwoRunsAndASecondInicializaKeepsItWithTheNewCompany) {
  void* handle = nullptr;
  // A company that the installation does not know has no data directory: nothing is opened.
  ASSERT_EQ(host_.Inicializa(&handle, "NAOHA", kUsuarioTeste, kSessaoTeste), 0);
  ASSERT_NE(handle, nullptr);
  void* const primeiro = handle;
  EXPECT_EQ(host_.Executa(handle, false), PPErroHResult(975));
  EXPECT_EQ(host_.linhas, Cabecalho("V E R S Ã O"));

  ASSERT_EQ(host_.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 0);
  EXPECT_EQ(handle, primeiro);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(host_.Executa(handle, false), 0);
    EXPECT_EQ(host_.linhas, LinhasRun());
  }

  EXPECT_EQ(host_.Finaliza(&handle), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(host_.Finaliza(&handle), 0) << "on a variable that holds null";
  EXPECT_EQ(handle, nullptr);
}

TEST_F(CPP_QVCheckHost, NullArgumentsAreRefusedBeforeAnythingRuns) {
  EXPECT_EQ(host_.Executa(nullptr, true), 0);
  EXPECT_TRUE(host_.linhas.empty());
  EXPECT_EQ(host_.progresso, 0);
  EXPECT_EQ(host_.Inicializa(nullptr, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), E_POINTER);
  EXPECT_EQ(host_.Finaliza(nullptr), E_POINTER);
  void* handle = nullptr;
  EXPECT_EQ(host_.Inicializa(&handle, nullptr, kUsuarioTeste, kSessaoTeste), E_POINTER);
  EXPECT_EQ(handle, nullptr);

  // A record zero that the run would repair stays as it is without a message callback.
  EscreveByte("PPMSIAEF.DAT", 3, 1);
  const auto antes = Arquivos();
  ASSERT_EQ(host_.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 0);
  EXPECT_EQ(host_.Excutar(handle, nullptr, nullptr, nullptr, 1), E_POINTER);
  EXPECT_EQ(Arquivos(), antes);
  host_.Finaliza(&handle);
}

TEST_F(CPP_QVCheckHost, WithoutAProgressCallbackTheRunGoesOn) {
  void* handle = nullptr;
  ASSERT_EQ(host_.Inicializa(&handle, Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 0);
  host_.linhas.clear();
  EXPECT_EQ(host_.Excutar(handle, &Host::Mensagem, nullptr, static_cast<Host*>(&host_), 0), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  host_.Finaliza(&handle);
}

TEST_F(CPP_QVCheckHost, ARepairedRecordZeroIsStillReported) {
  EscreveByte("PPMSIAEF.DAT", 3, 1);
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(false), 0);
  const auto esperadas = LinhasRun({{"M E S T R E", Erros({"Registro zero do arquivo PPMSIAEF.DAT contém informações!"})}});
  EXPECT_EQ(host_.linhas, esperadas);
  SCOPED_TRACE("without reparar nothing changes");
  EsperaSemMudanca(antes, Arquivos());

  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, esperadas);
  EXPECT_EQ(empresa_.Le("PPMSIAEF.DAT").substr(0, 32), std::string(32, '\0'));
  EXPECT_EQ(empresa_.Le("PPMSIAEF.DAT").substr(32), antes.at("PPMSIAEF.DAT").substr(32));
}

TEST_F(CPP_QVCheckHost, AFailedStartOfTheSettingsClassEndsTheRunWithItsResult) {
  constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040123);
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  gravadora_->RespondeInicializa(3, kFalha);
  EXPECT_EQ(Roda(), kFalha);
  const std::vector<LinhaCheck> run = LinhasRun();
  EXPECT_EQ(host_.linhas, std::vector<LinhaCheck>(run.begin(), run.begin() + 6));
}

}  // namespace CPP_QVCheckTest
