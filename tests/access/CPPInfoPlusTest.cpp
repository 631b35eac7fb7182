// The extra-information links of a record through the library's stand-in: the header of a process,
// loading a record's link, writing and copying it, the session's connection and callbacks.
#include "access/CPPInfoPlus.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/family/comum/ConsultaFamilia.h"
#include "tests/support/EsperaFilhos.h"
#include "tests/support/Instalacao.h"

namespace {

// The link that the library holds for (header position, key): its first two values, or "nenhum".
std::string Guardado(int32_t posicao, uint32_t chave) {
  CIEVinculo vinculo;
  // Any result but S_OK becomes "nenhum", so a failed lookup and an absent link read alike here.
  if (BuscaVinculoByOrigem({posicao, chave}, vinculo) != S_OK) return "nenhum";
  return vinculo.GetCampo(0) + "/" + vinculo.GetCampo(1);
}

std::string Valores(const CIEVinculo& vinculo) { return vinculo.GetCampo(0) + "/" + vinculo.GetCampo(1); }

class CPPInfoPlusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header has to exist before SetFlagProcesso runs below, because that call looks it up by
    // process. The position returned in posicao_ is the first half of the key under which the
    // tests later search for links.
    ASSERT_EQ(CadastroInfoExtras::DefineHeader("TESTE", IE_PROCESSO_ORDEM_PRODUCAO, {"Cliente", "Lote"}, &posicao_),
              S_OK);
    info_.Inicializa(Instalacao::kEmpresa, 7, 1234);
    info_.SetFlagProcesso(IE_PROCESSO_ORDEM_PRODUCAO);
    ASSERT_EQ(info_.GetHeaderInfoPlus().GetPosicao(), posicao_);
  }

  // Writes the values for the record through the object, as an editing program does.
  void Grava(uint32_t chave, const std::string& cliente, const std::string& lote) {
    // The new link replaces whatever info_ held, so a test that needs a loaded record must load it
    // after calling this.
    CIEVinculo vinculo;
    vinculo.SetCampo(0, cliente);
    vinculo.SetCampo(1, lote);
    info_.SetVinculo(vinculo);
    info_.GravaInfoPlus(chave);
  }

  // Members are destroyed in reverse order, so info_ goes first and the installation outlives it.
  Instalacao instalacao_;
  int32_t posicao_ = 0;
  CPPInfoPlus info_;
};

}  // namespace

TEST_F(CPPInfoPlusTest, LoadsAndWritesTheLinkOfARecordUnderTheProcesssHeader) {
  Grava(5, "ACME", "L1");
  EXPECT_EQ(Guardado(posicao_, 5), "ACME/L1");

  // Emptying the object first means the values seen after the load can only have come from the
  // library.
  info_.SetVinculo(CIEVinculo());
  info_.SetDadosInfoPlus(5);
  EXPECT_EQ(Valores(info_.GetVinculo()), "ACME/L1");
  EXPECT_EQ(info_.GetVinculo().GetOrigem().ulChave, 5u);

  // A record without a link leaves nothing of the one loaded before.
  info_.SetDadosInfoPlus(6);
  EXPECT_TRUE(info_.GetVinculo().IsCamposVazios());
}

TEST_F(CPPInfoPlusTest, AProcessWithoutAHeaderClearsTheHeaderLeavesTheLinkAndWritesNothing) {
  Grava(5, "ACME", "L1");
  info_.SetDadosInfoPlus(5);

  info_.SetFlagProcesso(IE_PROCESSO_RECURSO);
  EXPECT_EQ(info_.GetHeaderInfoPlus().GetPosicao(), 0);
  EXPECT_EQ(info_.GetHeaderInfoPlus().GetQtdCampos(), 0);
  // With a header, loading record 6 would empty the link, as the test above shows; without one the
  // load leaves record 5's values in place.
  info_.SetDadosInfoPlus(6);
  EXPECT_EQ(Valores(info_.GetVinculo()), "ACME/L1");

  info_.GravaInfoPlus(7);
  info_.CopiarInfoPlus(5, 8);
  // The header position is now 0, so a stray write would most likely land under (0, key); the next
  // check covers the former header's position for record 7.
  for (const uint32_t chave : {5u, 7u, 8u}) EXPECT_EQ(Guardado(0, chave), "nenhum") << chave;
  EXPECT_EQ(Guardado(posicao_, 7), "nenhum");
}

TEST_F(CPPInfoPlusTest, AnEmptyLinkWritesNothingEvenWhenTheRecordHadValues) {
  Grava(5, "ACME", "L1");
  info_.SetDadosInfoPlus(5);
  // GetVinculo gives access to the object's own link, so these calls blank it in place. Blanking
  // both values and writing does not erase what is stored: record 5 keeps "ACME/L1".
  info_.GetVinculo().SetCampo(0, "");
  info_.GetVinculo().SetCampo(1, "");
  info_.GravaInfoPlus(5);
  EXPECT_EQ(Guardado(posicao_, 5), "ACME/L1");

  info_.SetVinculo(CIEVinculo());
  info_.GravaInfoPlus(6);
  EXPECT_EQ(Guardado(posicao_, 6), "nenhum");
}

TEST_F(CPPInfoPlusTest, CopyingGivesTheTargetTheOriginsValuesOrNothing) {
  Grava(5, "ACME", "L1");

  info_.CopiarInfoPlus(5, 8);
  EXPECT_EQ(Guardado(posicao_, 8), "ACME/L1");
  EXPECT_EQ(Guardado(posicao_, 5), "ACME/L1");

  // The link of record 5 is still loaded when the copy from record 6 (without one) starts.
  info_.CopiarInfoPlus(6, 9);
  // A copy that wrote the link already in memory, instead of reading the origin's, would give
  // record 9 "ACME/L1" here.
  EXPECT_EQ(Guardado(posicao_, 9), "nenhum");
  EXPECT_TRUE(info_.GetVinculo().IsCamposVazios());
}

TEST_F(CPPInfoPlusTest, ASecondInicializaClosesTheConnectionBeforeOpeningItAgain) {
  Grava(5, "ACME", "L1");
  info_.SetDadosInfoPlus(5);
  // The count is shared by the whole process, so the checks compare against this starting value:
  // one more after the second Inicializa, two more after Finaliza.
  const int fechamentos = CadastroInfoExtras::Fechamentos();

  info_.Inicializa(Instalacao::kEmpresa, 8, 99);
  EXPECT_EQ(CadastroInfoExtras::Fechamentos(), fechamentos + 1);
  EXPECT_TRUE(info_.GetConexaoInfoPlus().GetAberta());
  const InicializacaoFamilia aberta = CadastroInfoExtras::Biblioteca().Inicializacoes().back();
  EXPECT_EQ(aberta.empresa, "TESTE");
  EXPECT_EQ(aberta.usuario, 8);
  EXPECT_EQ(aberta.sessao, 99);
  // Inicializa also drops the header, so SetFlagProcesso must be called again before any load or
  // write.
  EXPECT_EQ(info_.GetHeaderInfoPlus().GetPosicao(), 0);
  EXPECT_TRUE(info_.GetVinculo().IsCamposVazios());

  // The new connection serves the library.
  info_.SetFlagProcesso(IE_PROCESSO_ORDEM_PRODUCAO);
  info_.SetDadosInfoPlus(5);
  EXPECT_EQ(Valores(info_.GetVinculo()), "ACME/L1");

  EXPECT_EQ(info_.Finaliza(), 0);
  EXPECT_FALSE(info_.GetConexaoInfoPlus().GetAberta());
  EXPECT_EQ(CadastroInfoExtras::Fechamentos(), fechamentos + 2);
  EXPECT_EQ(info_.GetHeaderInfoPlus().GetPosicao(), 0);
  EXPECT_TRUE(info_.GetVinculo().IsCamposVazios());
  EXPECT_FALSE(info_.GetInicializado());
}

TEST_F(CPPInfoPlusTest, TheCallbacksAnswerTheSession) {
  IIEIntegracao& integracao = info_;
  EXPECT_EQ(integracao.IEGetChave(), 0u);
  EXPECT_EQ(integracao.IEGetProcesso(), IE_PROCESSO_ORDEM_PRODUCAO);
  EXPECT_STREQ(integracao.IEGetEmpresa(), "TESTE");
  EXPECT_EQ(integracao.IEGetUsuario(), 7);
  EXPECT_EQ(integracao.IEGetNumeroSessao(), 1234);

  // A record is loaded first so that the zero key is checked on a used object, not only on a fresh
  // one.
  info_.SetDadosInfoPlus(5);
  info_.Finaliza();
  EXPECT_EQ(integracao.IEGetChave(), 0u);
  EXPECT_STREQ(integracao.IEGetEmpresa(), "");
  EXPECT_EQ(integracao.IEGetUsuario(), 0);
  EXPECT_EQ(integracao.IEGetNumeroSessao(), 0);
}

TEST_F(CPPInfoPlusTest, ALinkWrittenByOneProcessIsReadByAnother) {
  // The parent closes its connection before forking, so the children do not start with a copy of
  // an open one.
  info_.Finaliza();
  // Each child works with an object of its own and leaves with 0 when it did what it should.
  const auto filho = [](const std::function<bool(CPPInfoPlus&)>& trabalho) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    CPPInfoPlus info;
    info.Inicializa(Instalacao::kEmpresa, 7, static_cast<int32_t>(getpid()));
    info.SetFlagProcesso(IE_PROCESSO_ORDEM_PRODUCAO);
    // _exit ends the child without running destructors or exit handlers, so it never tears down
    // the fixture that the parent still uses.
    _exit(trabalho(info) ? 0 : 1);
  };
  const pid_t escritor = filho([](CPPInfoPlus& info) {
    CIEVinculo vinculo;
    vinculo.SetCampo(0, "ACME");
    vinculo.SetCampo(1, "L1");
    info.SetVinculo(vinculo);
    info.GravaInfoPlus(5);
    // The writer reports success merely for reaching the end; whether the values arrived is judged
    // by the reader.
    return true;
  });
  ASSERT_GT(escritor, 0);
  std::vector<int> estados;
  // Waiting here keeps the order: the reader starts only after the writer has ended. A fatal
  // failure in the wait stops the test before estados[0] is read.
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span(&escritor, 1), std::chrono::minutes(2)));
  ASSERT_EQ(estados[0], 0);

  const pid_t leitor = filho([](CPPInfoPlus& info) {
    info.SetDadosInfoPlus(5);
    return Valores(info.GetVinculo()) == "ACME/L1";
  });
  ASSERT_GT(leitor, 0);
  ASSERT_NO_FATAL_FAILURE(estados = EsperaFilhos(std::span(&leitor, 1), std::chrono::minutes(2)));
  EXPECT_EQ(estados[0], 0);
}
