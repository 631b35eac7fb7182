// The check entry points and the run, through the library loaded by name over the fixture company.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/codepage.h"
#include "platform/win32/file.h"
#include "server/PPTextosStatus.h"
#include "tests/checks/HostChecks.h"
#include "tests/server/EmpresaAtualizacao.h"

namespace CPP_QVCheckTest {

namespace {

using CPP_QVCheckHost = ChecksHost;

// A disk that is full for one change of one file: the change's call and the file's name.
struct DiscoCheio {
  static inline const char* chamada = nullptr;
  static inline const char* arquivo = nullptr;
  static DWORD AntesDaMudanca(const char* mudanca, const char* caminho) {
    const char* nome = std::strrchr(caminho, '/');
    const bool esta = std::strcmp(mudanca, chamada) == 0 && std::strcmp(nome ? nome + 1 : caminho, arquivo) == 0;
    return esta ? ERROR_DISK_FULL : ERROR_SUCCESS;
  }
};

}  // namespace

TEST_F(CPP_QVCheckHost, ACleanCompanyRunsSilentlyAndChangesNothing) {
  const auto antes = Arquivos();
  EXPECT_EQ(Roda(true), 0);
  EXPECT_EQ(host_.linhas, LinhasRun());
  EXPECT_EQ(host_.progresso, 2) << "the version and the settings records: no other check finds one";
  // A file that a check opens and the company lacks is created empty.
  EsperaSemMudanca(antes, Arquivos());
}

// The clean company has no maintenance plan, and so no plans' text files: the run makes them. A
// full disk at the making of one (its creation, or the write of its signature) has the plans'
// check say which file it could not make, with the checks' line for a file they cannot open, and
// nothing else.
TEST_F(CPP_QVCheckHost, AFullDiskAtTheMakingOfAMissingPlansTextFileNamesTheFileAndNothingElse) {
  const auto antes = Arquivos();
  for (const char* arquivo : {"PPPLMNDT.DAT", "PPPMCODS.DAT"}) {
    ASSERT_EQ(antes.count(arquivo), 0u) << arquivo;
    for (const char* chamada : {"CreateFileA", "WriteFile"}) {
      SCOPED_TRACE(std::string(chamada) + " " + arquivo);
      DiscoCheio::chamada = chamada;
      DiscoCheio::arquivo = arquivo;
      SetFileChangeObserver(&DiscoCheio::AntesDaMudanca);
      const int resultado = Roda();
      SetFileChangeObserver(nullptr);
      EXPECT_EQ(resultado, 0);
      EXPECT_EQ(host_.linhas,
                LinhasRun({{"P L A N O  D E  M A N U T E N Ç Ã O",
                            {{2, "Não foi possível abrir o arquivo "_ansi + empresa_.Diretorio() + arquivo + "!"}}}}));
      empresa_.Restaura(antes);
    }
  }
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
