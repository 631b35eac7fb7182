// The readers and the cache of resource types over a fake resource-type server (TipoRecursoFalso.h)
// that holds types written field by field from the record layouts: a type read with every nested
// list, what each reading kind brings, counts that come without their arrays, a removed or unknown
// type, the look-up by code, a failing or missing server, every block of the server given back,
// and the cache answering from memory after the first read until its timer drops it (on a replaced
// clock).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access/CPPBufferDados.h"
#include "platform/com/apartment.h"
#include "platform/com/taskmem.h"
#include "platform/win32/clock.h"
#include "tests/access/TipoRecursoFalso.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/Instalacao.h"

namespace {

// The failure the tests make the fake return; they expect this same value back from the readers,
// so a reader that translated or swallowed a server error would show.
constexpr HRESULT kNegado = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
constexpr uint32_t kPrensa = 7;
constexpr uint32_t kTorno = 12;
constexpr const char* kDetalhePrensa = "Trocar a matriz a cada turno";

// Type 7, "PRENSA": a machine (kind 2) whose reports are detailed, with two operations. Operation 31
// reports a counter (its definition record 3) and a detail; operation 32 a quantity and an interval.
TipoRecursoFalso::Tipo Prensa() {
  // Everything starts at zero, and the tests lean on it: a flag not set below, such as the
  // counter's suggestion of its initial value, is expected to read back as 0.
  TipoRecursoFalso::Tipo tipo{};
  tipo.registro.ulPosicao = kPrensa;
  Texto(tipo.registro.szCodigo, "PRENSA");
  Texto(tipo.registro.szDescricao, "Prensa hidraulica");
  Texto(tipo.registro.szDetalhamento, kDetalhePrensa);
  tipo.registro.cTipo = 2;
  tipo.registro.cDetalharApontamento = 1;
  tipo.quantidadeOperacoes = 2;

  TipoRecursoFalso::Operacao& corte = tipo.operacoes[0];
  corte.registro.ulPonteiroOperacaoProducao = 31;
  corte.registro.ulPonteiroApontaContador = 3;
  // The report flags decide which definitions an operation brings: with the counter and detail
  // flags set, the tests expect one counter, one detail, no quantity and no interval.
  corte.registro.cApontaContador = 1;
  corte.registro.cApontaDetalhe = 1;
  corte.contador.ulPonteiroUnidadeMedida = 4;
  corte.contador.usNumeroDigitos = 6;
  Texto(corte.contador.szNomeInicial, "Golpes no inicio");
  Texto(corte.contador.szNomeFinal, "Golpes no fim");
  corte.contador.cObrigatorio = 1;
  corte.contador.cAtualizarContadorRecurso = 1;
  corte.contador.cPodeInicialIgualFinal = 1;
  corte.contador.cUnidadeProdutoServico = 'P';
  corte.detalhe.usMaxCaracteres = 200;
  corte.detalhe.usMinCaracteres = 10;
  Texto(corte.detalhe.szNome, "Motivo");
  corte.detalhe.cObrigatorio = 1;

  TipoRecursoFalso::Operacao& ajuste = tipo.operacoes[1];
  ajuste.registro.ulPonteiroOperacaoProducao = 32;
  ajuste.registro.cApontaQuantidade = 1;
  ajuste.registro.cApontaIntervalo = 1;
  // The definitions carry units 4, 5 and 6, so a reader that filled one kind of definition from
  // another's record would give a wrong number.
  ajuste.quantidade.ulPonteiroUnidadeMedida = 5;
  Texto(ajuste.quantidade.szNome, "Pecas");
  ajuste.quantidade.cUnidadeProdutoServico = 'S';
  ajuste.intervalo.ulPonteiroUnidadeMedida = 6;
  Texto(ajuste.intervalo.szNomeInicial, "Inicio");
  Texto(ajuste.intervalo.szNomeFinal, "Fim");
  ajuste.intervalo.cObrigatorio = 1;
  ajuste.intervalo.cValorData = 1;
  ajuste.intervalo.cUnidadeProdutoServico = 'P';
  return tipo;
}

// Type 12, "TORNO": a person (kind 1), inactive, without operations.
TipoRecursoFalso::Tipo Torno() {
  TipoRecursoFalso::Tipo tipo{};
  tipo.registro.ulPosicao = kTorno;
  Texto(tipo.registro.szCodigo, "TORNO");
  Texto(tipo.registro.szDescricao, "Torneiro");
  tipo.registro.cTipo = 1;
  tipo.registro.cInativo = 1;
  return tipo;
}

// The readers are the cache's bases: one cache object serves the tests of both.
class TiposDeRecurso : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    servidor_.tipos[kPrensa] = Prensa();
    servidor_.tipos[kTorno] = Torno();
    buffer_.Inicializa(Instalacao::kEmpresa, 7, 1234);
    // Hands the buffer the fake, so that its readers call it instead of asking COM for a class
    // that the test installation does not register.
    buffer_.SetITipoRecurso(&servidor_);
    // The baseline is taken last, so blocks still held from the set-up are not charged to the
    // test.
    blocos_ = TaskMemoryOutstandingBlocks();
  }
  void TearDown() override {
    // Compared before Finaliza, so the readers must already have freed the server's blocks by
    // themselves; clean-up at the end cannot hide a leak.
    EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
    buffer_.Finaliza();
    // Only the fake's own reference may remain once the buffer is finalized. The interface is thus
    // given back while COM is still initialized.
    EXPECT_EQ(servidor_.referencias, 1u);
    CoUninitialize();
  }

  Instalacao instalacao_;
  TestClock relogio_;
  TipoRecursoFalso servidor_;
  // Declared after the installation, the clock and the server, and so destroyed before them: the
  // buffer does not outlive what it works with.
  CPPBufferDados buffer_;
  int32_t blocos_ = 0;
};

TEST_F(TiposDeRecurso, ReadsATypeWithEveryNestedListAndGivesEveryBlockBack) {
  CPPDadosTipoRecurso tipo;
  // Kind 5 combines 1, the detail text, with 4, the operations and their definitions, so a single
  // read fills every list checked below.
  ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 5), S_OK);
  EXPECT_EQ(servidor_.ultimaQuantidade, 1u);
  EXPECT_EQ(servidor_.ultimoPonteiro, kPrensa);
  EXPECT_EQ(servidor_.ultimoTipoLeitura, 5);
  // Checked while the object is still in use: the server's blocks are gone by now, so the strings
  // and lists read below must be the object's own copies.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);

  EXPECT_EQ(tipo.GetPosicao(), kPrensa);
  EXPECT_STREQ(tipo.GetCodigo(), "PRENSA");
  EXPECT_STREQ(tipo.GetDescricao(), "Prensa hidraulica");
  EXPECT_STREQ(tipo.GetDetalhamento(), kDetalhePrensa);
  EXPECT_EQ(tipo.GetTipo(), 2);
  EXPECT_EQ(tipo.GetDetalharApontamento(), 1);
  EXPECT_EQ(tipo.GetInativo(), 0);
  ASSERT_EQ(tipo.GetQuantidadeOperacao(), 2);

  const CPPDadosTipoRecursoOperacao corte = tipo.GetOperacao(0);
  EXPECT_EQ(corte.GetPonteiroOperacaoProducao(), 31u);
  EXPECT_EQ(corte.GetPonteiroApontaContador(), 3u);
  EXPECT_EQ(corte.GetApontaContador(), 1);
  EXPECT_EQ(corte.GetApontaQuantidade(), 0);
  // The lists for which the operation has no flag must come out empty, not as one zeroed
  // definition.
  EXPECT_EQ(corte.GetQuantidadeQuantidade(), 0);
  EXPECT_EQ(corte.GetQuantidadeIntervalo(), 0);
  // An ASSERT, because the next line takes element 0; with an empty list the test has to stop
  // here.
  ASSERT_EQ(corte.GetQuantidadeContador(), 1);
  const CPPDadosTipoRecursoOperacaoContador contador = corte.GetContador(0);
  EXPECT_EQ(contador.GetPonteiroUnidadeMedida(), 4u);
  EXPECT_EQ(contador.GetNumeroDigitos(), 6);
  EXPECT_STREQ(contador.GetNomeInicial(), "Golpes no inicio");
  EXPECT_STREQ(contador.GetNomeFinal(), "Golpes no fim");
  EXPECT_EQ(contador.GetObrigatorio(), 1);
  EXPECT_EQ(contador.GetAtualizarContadorRecurso(), 1);
  // Left at 0 between flags set to 1, so a field read one place off would show.
  EXPECT_EQ(contador.GetSugerirContadorInicial(), 0);
  EXPECT_EQ(contador.GetPodeInicialIgualFinal(), 1);
  EXPECT_EQ(contador.GetUnidadeProdutoServico(), 'P');
  ASSERT_EQ(corte.GetQuantidadeDetalhe(), 1);
  const CPPDadosTipoRecursoOperacaoDetalhe detalhe = corte.GetDetalhe(0);
  EXPECT_EQ(detalhe.GetMaxCaracteres(), 200);
  EXPECT_EQ(detalhe.GetMinCaracteres(), 10);
  EXPECT_STREQ(detalhe.GetNome(), "Motivo");
  EXPECT_EQ(detalhe.GetObrigatorio(), 1);

  const CPPDadosTipoRecursoOperacao ajuste = tipo.GetOperacao(1);
  EXPECT_EQ(ajuste.GetPonteiroOperacaoProducao(), 32u);
  EXPECT_EQ(ajuste.GetQuantidadeContador(), 0);
  EXPECT_EQ(ajuste.GetQuantidadeDetalhe(), 0);
  ASSERT_EQ(ajuste.GetQuantidadeQuantidade(), 1);
  const CPPDadosTipoRecursoOperacaoQuantidade quantidade = ajuste.GetQuantidade(0);
  EXPECT_EQ(quantidade.GetPonteiroUnidadeMedida(), 5u);
  EXPECT_STREQ(quantidade.GetNome(), "Pecas");
  EXPECT_EQ(quantidade.GetObrigatorio(), 0);
  EXPECT_EQ(quantidade.GetUnidadeProdutoServico(), 'S');
  ASSERT_EQ(ajuste.GetQuantidadeIntervalo(), 1);
  const CPPDadosTipoRecursoOperacaoIntervalo intervalo = ajuste.GetIntervalo(0);
  EXPECT_EQ(intervalo.GetPonteiroUnidadeMedida(), 6u);
  EXPECT_STREQ(intervalo.GetNomeInicial(), "Inicio");
  EXPECT_STREQ(intervalo.GetNomeFinal(), "Fim");
  EXPECT_EQ(intervalo.GetObrigatorio(), 1);
  EXPECT_EQ(intervalo.GetValorData(), 1);
  EXPECT_EQ(intervalo.GetUnidadeProdutoServico(), 'P');
}

// Kind 0 gets the operation count as stored without its array, and kind 1 too: the count stands
// beside a null array, which the release must leave alone.
TEST_F(TiposDeRecurso, TheReadingKindChoosesTheTextTheOperationsAndTheirDefinitions) {
  // The expectations treat the kind as a sum: 1 brings the detail text, 2 the operations alone, 4
  // the operations with their definitions. Kind 4 does not need 2 to bring operations, and 7 = 1 +
  // 2 + 4 brings everything.
  const struct {
    uint16_t tipoLeitura;
    const char* detalhamento;
    int operacoes;
    int contadoresDaPrimeira;
  } casos[] = {{0, "", 0, 0}, {1, kDetalhePrensa, 0, 0}, {2, "", 2, 0}, {4, "", 2, 1}, {7, kDetalhePrensa, 2, 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tipoLeitura);
    // A new object for each kind, so nothing left from the round before can satisfy a check.
    CPPDadosTipoRecurso tipo;
    ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, caso.tipoLeitura), S_OK);
    EXPECT_EQ(servidor_.ultimoTipoLeitura, caso.tipoLeitura);
    EXPECT_STREQ(tipo.GetCodigo(), "PRENSA");
    EXPECT_STREQ(tipo.GetDetalhamento(), caso.detalhamento);
    // For kinds 0 and 1 the server's record says 2 operations but there is no array; the object
    // must answer 0, or callers would index operations that were not read.
    ASSERT_EQ(tipo.GetQuantidadeOperacao(), caso.operacoes);
    if (caso.operacoes > 0) {
      EXPECT_EQ(tipo.GetOperacao(0).GetQuantidadeContador(), caso.contadoresDaPrimeira);
    }
    // Checked inside the loop, so that a leaked block is reported with the kind that leaked it.
    EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
  }
}

TEST_F(TiposDeRecurso, DefinitionCountsWithoutArraysReadAsNoDefinitionsAndFreeNothingThere) {
  servidor_.semArraysDefinicoes = true;
  CPPDadosTipoRecurso tipo;
  ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 4), S_OK);
  ASSERT_EQ(tipo.GetQuantidadeOperacao(), 2);
  for (int i = 0; i < 2; ++i) {
    const CPPDadosTipoRecursoOperacao operacao = tipo.GetOperacao(i);
    // With the arrays present each operation would sum to 2: counter and detail for the first,
    // quantity and interval for the second. Here the counts come without arrays, and the object
    // must not repeat them.
    EXPECT_EQ(operacao.GetQuantidadeContador() + operacao.GetQuantidadeQuantidade() +
                  operacao.GetQuantidadeIntervalo() + operacao.GetQuantidadeDetalhe(),
              0);
  }
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
}

TEST_F(TiposDeRecurso, AFailureComesBackUnchangedWithTheObjectClearedAndTheServersArraysFreed) {
  CPPDadosTipoRecurso tipo;
  // Fills the object first; otherwise the empty code and the zero count after the failure would
  // prove nothing.
  ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 7), S_OK);
  // The server fails after handing out the operations and their definitions.
  servidor_.falhaLe = kNegado;
  EXPECT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 7), kNegado);
  EXPECT_STREQ(tipo.GetCodigo(), "");
  EXPECT_EQ(tipo.GetQuantidadeOperacao(), 0);
  // The reader owns whatever the server handed out, even when the call failed, and must free it on
  // that path too.
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);
}

TEST_F(TiposDeRecurso, ARemovedOrUnknownTypeAnswersTheServersRefusalWithTheObjectCleared) {
  servidor_.tipos[kPrensa].removido = true;
  // One pointer is of a type marked removed, the other of a type the server does not hold; both
  // must end in the same refusal.
  for (const uint32_t ponteiro : {kPrensa, 99u}) {
    SCOPED_TRACE(ponteiro);
    CPPDadosTipoRecurso tipo;
    // The object is filled from the other type, since the first is already removed. Its kind is 1,
    // so the 0 expected below can only come from clearing.
    ASSERT_EQ(buffer_.LeTipoRecurso(kTorno, &tipo, 7), S_OK);
    EXPECT_EQ(buffer_.LeTipoRecurso(ponteiro, &tipo, 7), TipoRecursoFalso::kRemovido);
    EXPECT_STREQ(tipo.GetCodigo(), "");
    EXPECT_EQ(tipo.GetTipo(), 0);
  }
}

TEST_F(TiposDeRecurso, WithoutItsServerTheReadersAnswerTheHubsErrorAndClearTheObject) {
  // No class of the module is registered in the test installation.
  CPPBufferDados semServidor;
  // This buffer is given no server, so the readers have to obtain one through COM, which answers
  // that the class is not registered.
  semServidor.Inicializa(Instalacao::kEmpresa, 7, 1234);
  CPPDadosTipoRecurso tipo;
  ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 0), S_OK);
  EXPECT_EQ(semServidor.LeTipoRecurso(kPrensa, &tipo, 0), REGDB_E_CLASSNOTREG);
  EXPECT_STREQ(tipo.GetCodigo(), "");

  // The failed read above emptied the object; it is filled again so that the look-up's own
  // clearing can be seen.
  ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 0), S_OK);
  // 55 belongs to no type here, so the 0 expected afterwards shows that the look-up wrote to the
  // pointer even though it failed.
  uint32_t ponteiro = 55;
  EXPECT_EQ(semServidor.ExisteTipoRecurso("PRENSA", ponteiro, &tipo, 0), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(ponteiro, 0u);
  EXPECT_STREQ(tipo.GetCodigo(), "");

  EXPECT_EQ(semServidor.LeBufferTipoRecurso(kPrensa, &tipo, 0), REGDB_E_CLASSNOTREG);
  // A load that fails leaves the cache marked as not loaded, so a later call would try the load
  // again.
  EXPECT_FALSE(semServidor.GetCarregadoTipoRecurso());
  semServidor.Finaliza();
}

// ---------------------------------------------------------------------------------------------
// The look-up by code.

TEST_F(TiposDeRecurso, ExisteFindsACodeWithoutRegardToCaseIgnoringTheFilterAndReadsWithTheKindGiven) {
  uint32_t ponteiro = 0;
  CPPDadosTipoRecurso tipo;
  ASSERT_EQ(buffer_.ExisteTipoRecurso("prensa", ponteiro, &tipo, 4), S_OK);
  EXPECT_EQ(ponteiro, kPrensa);
  EXPECT_EQ(servidor_.ultimoUtilizaFiltro, 0);
  // The look-up yields only a pointer; the entity then comes from a second call, the ordinary
  // read, with that pointer and the caller's kind.
  EXPECT_EQ(servidor_.ultimoPonteiro, kPrensa);
  EXPECT_EQ(servidor_.ultimoTipoLeitura, 4);
  EXPECT_STREQ(tipo.GetDescricao(), "Prensa hidraulica");
  ASSERT_EQ(tipo.GetQuantidadeOperacao(), 2);
  EXPECT_EQ(tipo.GetOperacao(1).GetQuantidadeIntervalo(), 1);

  // Without an object, the pointer only.
  const int leituras = servidor_.leituras;
  ASSERT_EQ(buffer_.ExisteTipoRecurso("Torno", ponteiro, nullptr, 4), S_OK);
  EXPECT_EQ(ponteiro, kTorno);
  // Kind 4 was passed, but with no object to fill it is ignored and the server is not asked for a
  // read.
  EXPECT_EQ(servidor_.leituras, leituras);
}

TEST_F(TiposDeRecurso, ExisteOfAnAbsentOrRemovedCodeGivesPointerZeroAndAClearObjectWithoutReading) {
  servidor_.tipos[kTorno].removido = true;
  for (const char* codigo : {"FRESA", "TORNO"}) {
    SCOPED_TRACE(codigo);
    CPPDadosTipoRecurso tipo;
    ASSERT_EQ(buffer_.LeTipoRecurso(kPrensa, &tipo, 0), S_OK);
    const int leituras = servidor_.leituras;
    uint32_t ponteiro = 55;
    // A code not found is a success, not an error: callers must test the pointer for 0 and not
    // rely on the result alone.
    EXPECT_EQ(buffer_.ExisteTipoRecurso(codigo, ponteiro, &tipo, 4), S_OK);
    EXPECT_EQ(ponteiro, 0u);
    EXPECT_STREQ(tipo.GetCodigo(), "");
    EXPECT_EQ(servidor_.leituras, leituras);
  }
}

TEST_F(TiposDeRecurso, ExisteGivesBackTheFailureOfTheLookUpOrOfTheRead) {
  CPPDadosTipoRecurso tipo;
  uint32_t ponteiro = 55;
  servidor_.falhaExiste = kNegado;
  EXPECT_EQ(buffer_.ExisteTipoRecurso("PRENSA", ponteiro, &tipo, 4), kNegado);
  EXPECT_EQ(ponteiro, 0u);
  // When the look-up itself fails there is no pointer to read with, so the read must not be
  // attempted.
  EXPECT_EQ(servidor_.leituras, 0);

  servidor_.falhaExiste = S_OK;
  servidor_.falhaLe = kNegado;
  EXPECT_EQ(buffer_.ExisteTipoRecurso("PRENSA", ponteiro, &tipo, 4), kNegado);
  // The pointer was 0 after the call before, so 7 was written by this one. It stays set although
  // the read failed: a pointer other than 0 does not mean that the object was filled.
  EXPECT_EQ(ponteiro, kPrensa);
  EXPECT_STREQ(tipo.GetCodigo(), "");
}

// ---------------------------------------------------------------------------------------------
// The cache.

TEST_F(TiposDeRecurso, TheCacheIsSizedByTheServersPointersAndAnswersFromMemoryAfterTheFirstRead) {
  // 100 types that pass the server's filter: a table of 121 chains.
  for (uint32_t ponteiro = 100; ponteiro < 198; ++ponteiro) servidor_.tipos[ponteiro] = Torno();
  // The 98 types added above and the two from the set-up make the 100. Being copies of type 12,
  // they all carry its position in their records; only their keys in the fake differ.
  CPPDadosTipoRecurso tipo;
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  EXPECT_TRUE(buffer_.GetCarregadoTipoRecurso());
  EXPECT_EQ(buffer_.GetMapaTipoRecurso().GetTamanhoTabela(), 121u);
  // Loading only sizes the table. Of the 100 types just the one asked for is read and kept, which
  // is why one search and one read are expected.
  EXPECT_EQ(buffer_.GetMapaTipoRecurso().GetCount(), 1u);
  EXPECT_EQ(servidor_.buscas, 1);
  EXPECT_EQ(servidor_.leituras, 1);
  EXPECT_EQ(servidor_.ultimoTipoLeitura, 2);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocos_);

  // A hit calls no server, whatever the kind asked now: the entity stays as its first read left it.
  Texto(servidor_.tipos[kPrensa].registro.szDescricao, "Prensa nova");
  CPPDadosTipoRecurso outro;
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &outro, 4), S_OK);
  EXPECT_EQ(servidor_.buscas, 1);
  EXPECT_EQ(servidor_.leituras, 1);
  EXPECT_STREQ(outro.GetDescricao(), "Prensa hidraulica");
  ASSERT_EQ(outro.GetQuantidadeOperacao(), 2);
  EXPECT_EQ(outro.GetOperacao(0).GetPonteiroOperacaoProducao(), 31u);
  // Kind 4 would bring one counter, but the entity was first read with kind 2 and a hit does not
  // complete it. Code that needs the definitions depends on the kind of the first read.
  EXPECT_EQ(outro.GetOperacao(0).GetQuantidadeContador(), 0);

  // Another pointer is a miss, read and kept.
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kTorno, &outro, 2), S_OK);
  EXPECT_STREQ(outro.GetCodigo(), "TORNO");
  EXPECT_EQ(servidor_.leituras, 2);
  EXPECT_EQ(buffer_.GetMapaTipoRecurso().GetCount(), 2u);
}

TEST_F(TiposDeRecurso, TheCacheSeesAChangeOnlyAfterTheRefreshIntervalOrLimparBuffer) {
  // Turns on the timed refresh that the clock steps below exercise.
  buffer_.SetRefresh(true);
  CPPDadosTipoRecurso tipo;
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  Texto(servidor_.tipos[kPrensa].registro.szDescricao, "Prensa nova");

  // The limit itself still counts as fresh: at exactly 120000 after the load the old description
  // must come from memory.
  relogio_.Advance(120000);
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  EXPECT_STREQ(tipo.GetDescricao(), "Prensa hidraulica");
  EXPECT_EQ(servidor_.leituras, 1);

  // Total 120001, one past the limit. The hit just made at 120000 did not restart the interval, or
  // this single step would not be enough to drop the cache.
  relogio_.Advance(1);
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  EXPECT_STREQ(tipo.GetDescricao(), "Prensa nova");
  // The search runs again as well as the read: the refresh rebuilds the whole table, not just the
  // stale entry.
  EXPECT_EQ(servidor_.buscas, 2);
  EXPECT_EQ(servidor_.leituras, 2);

  Texto(servidor_.tipos[kPrensa].registro.szDescricao, "Prensa de novo");
  // The clock does not move here, so the new description below can only come from the explicit
  // clearing.
  buffer_.LimparBuffer(true);
  EXPECT_FALSE(buffer_.GetCarregadoTipoRecurso());
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  EXPECT_STREQ(tipo.GetDescricao(), "Prensa de novo");
  EXPECT_EQ(servidor_.leituras, 3);
}

TEST_F(TiposDeRecurso, AFailedLoadOrReadStoresNothingAndTheNextCallTriesAgain) {
  CPPDadosTipoRecurso tipo;
  servidor_.falhaBusca = kNegado;
  EXPECT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), kNegado);
  EXPECT_FALSE(buffer_.GetCarregadoTipoRecurso());
  // The load comes before the read, so a failed search ends the call without asking for the type.
  EXPECT_EQ(servidor_.leituras, 0);

  servidor_.falhaBusca = S_OK;
  servidor_.tipos[kPrensa].removido = true;
  EXPECT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), TipoRecursoFalso::kRemovido);
  // The load and the read fail separately: here the search succeeded, so the cache stays loaded,
  // but the refused type must leave no entry that later calls would take for a hit.
  EXPECT_TRUE(buffer_.GetCarregadoTipoRecurso());
  EXPECT_EQ(buffer_.GetMapaTipoRecurso().GetCount(), 0u);

  servidor_.tipos[kPrensa].removido = false;
  ASSERT_EQ(buffer_.LeBufferTipoRecurso(kPrensa, &tipo, 2), S_OK);
  EXPECT_STREQ(tipo.GetCodigo(), "PRENSA");
  EXPECT_EQ(buffer_.GetMapaTipoRecurso().GetCount(), 1u);
  // The failed search and the one that succeeded make 2. The last call added none, since the table
  // was already loaded and only the read had to be repeated.
  EXPECT_EQ(servidor_.buscas, 2);
}

}  // namespace
