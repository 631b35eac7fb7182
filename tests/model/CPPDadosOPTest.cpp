// The production-order tree through CopiarPara and CopiarDe: equality after the round trip, the two
// counts of each child kind, deep copies and who frees which array.
#include "model/CPPDadosOP.h"

#include <gtest/gtest.h>

#include "platform/com/taskmem.h"
#include "tests/model/ArvoreRegistro.h"
#include "tests/model/OrdemExemplo.h"

namespace CPPDadosOPTest {

namespace {

// A record that CopiarPara filled, freed with the release of CopiarPara when the test ends.
struct RegistroDaOrdem {
  // The braces zero the record, so the destructor meets null arrays rather than stray addresses if
  // a test ends before filling it. One object owns the arrays: a copy of this struct would hold
  // the same addresses and release them twice.
  _REG_VARMO_OPPS registro{};
  ~RegistroDaOrdem() { CPPDadosOP::LiberaArraysDeCopiarPara(&registro); }
  _REG_VARMO_OPPS* operator->() { return &registro; }
};

// Compares two generations of records: the one written from the built order and the one written
// after reading that back. Equality shows only that CopiarDe loses nothing CopiarPara wrote; a
// field that CopiarPara itself dropped would be missing from both. The checks on each level below
// therefore compare against what MontaOrdem put in.
TEST(CPPDadosOP, SevenLevelOrderComesBackEqualThroughCopiarParaAndCopiarDe) {
  const CPPDadosOP ordem = MontaOrdem();
  RegistroDaOrdem ida;
  ordem.CopiarPara(&ida.registro);

  CPPDadosOP volta;
  volta.CopiarDe(&ida.registro);
  RegistroDaOrdem deNovo;
  volta.CopiarPara(&deNovo.registro);
  EXPECT_EQ(DiferencaEntreArvores(&ida.registro, &deNovo.registro, kFormaOP), "");

  // The record, level by level.
  ASSERT_EQ(ida->usQtdProcessos, 2);
  // The counts are asserted before the code indexes the arrays. A failed ASSERT leaves the test,
  // and the destructors still release the records.
  ASSERT_EQ(ida->usQtdItens, 1);
  const _REG_VARMO_OP_PROCESSOPS& primeiro = ida->pregProcessos[0];
  EXPECT_EQ(primeiro.usQuantidadeInsumos, 1);
  EXPECT_EQ(primeiro.usQuantidadeRecursos, 1);
  EXPECT_EQ(primeiro.usQtdImagens, 1);
  EXPECT_EQ(primeiro.usQtdEtiquetas, 1);
  ASSERT_EQ(primeiro.usQuantidadeApontamentosSimples, 1);
  ASSERT_EQ(primeiro.usQuantidadeApontamentos, 1);
  const _REG_VARMO_OP_PROCESSOPS& segundo = ida->pregProcessos[1];
  EXPECT_EQ(segundo.usQuantidadeInsumos + segundo.usQuantidadeRecursos + segundo.usQtdImagens +
                segundo.usQtdEtiquetas + segundo.usQuantidadeApontamentosSimples +
                segundo.usQuantidadeApontamentos,
            0);
  // An empty list is written as a null array field together with its zero count, not as an
  // allocation of no elements.
  EXPECT_TRUE(segundo.pregInsumos == nullptr && segundo.pregRecursos == nullptr &&
              segundo.pregImagens == nullptr && segundo.pregEtiquetas == nullptr &&
              segundo.pregApontamentosSimples == nullptr && segundo.pregApontamentos == nullptr);

  // The simple report is the bare one, the full report the one with movements: never mixed.
  EXPECT_EQ(primeiro.pregApontamentosSimples[0].usQtdMvtoEstoque, 0);
  const _REG_VARMO_OP_APONTAMENTO& apontamento = primeiro.pregApontamentos[0];
  EXPECT_EQ(apontamento.usQtdMvtoEntrada, 1);
  EXPECT_EQ(apontamento.usQtdMvtoEstoque, 2);
  EXPECT_EQ(apontamento.usQtdRetornoIndustExt, 1);
  EXPECT_EQ(apontamento.usQtdRecursosNaoApontados, 1);
  EXPECT_EQ(apontamento.usQtdRecursos, 1);
  ASSERT_EQ(apontamento.usQtdChaveApontamentoImportado, 2);
  // The keys come from MontaApontamento in the order they were added, 7 before 9.
  EXPECT_EQ(apontamento.plistaChaveApontamentoImportado[0], 7u);
  EXPECT_EQ(apontamento.plistaChaveApontamentoImportado[1], 9u);
  EXPECT_EQ(apontamento.pregRecursos[0].usQuantidadeApontamentoOperacao, 1);
  const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao =
      apontamento.pregRecursos[0].pregOperacoes[0];
  EXPECT_EQ(operacao.usQuantApontamentoContador, 2);
  EXPECT_EQ(operacao.usQuantApontamentoQuantidade, 1);

  // Seventh level: order, process step, report, return, movement, accounting entry, split. The
  // entry's record copy held a stale count; CopiarPara wrote the list's.
  const _REG_ES_CONTABILIZACAOPS& contabil =
      apontamento.pregRetornoIndustrializacao[0].pregMovimentos[0].pregContabil[0];
  EXPECT_EQ(contabil.iQuantidadeGerencial, 2);
  EXPECT_NE(Campo(contabil.pregGerencial), nullptr);

  // After CopiarDe both counts agree, down to the seventh level.
  CPPDadosMovimentoContabilizacao& lido = volta.GetRefProcesso(0)
                                              .GetRefApontamento(0)
                                              .GetRefRetornoIndustrializacao(0)
                                              .GetRefMovimento(0)
                                              .GetRefContabil(0);
  // Two counters are compared: GetQuantidadeGerencial follows the list, GetQtdGerencial returns
  // the count kept in the record copy. MontaMovimento left a running number in the latter; after
  // CopiarDe both are 2.
  EXPECT_EQ(lido.GetQuantidadeGerencial(), 2);
  EXPECT_EQ(lido.GetQtdGerencial(), 2);
}

// Follows the two counts when they disagree. A record count of 5 with no item in the list is
// written as 0 with a null array, since the list decides what goes out.
TEST(CPPDadosOP, TheRecordCountIsSetOnlyByCopiarDeAndCopiarParaWritesTheListCount) {
  CPPDadosOP ordem;
  ordem.SetQtdItens(5);
  RegistroDaOrdem semItens;
  ordem.CopiarPara(&semItens.registro);
  EXPECT_EQ(semItens->usQtdItens, 0);
  EXPECT_EQ(Campo(semItens->pregItens), nullptr);

  ordem.AdicionaProcesso(CPPDadosOPProcesso());
  ordem.AdicionaProcesso(CPPDadosOPProcesso());
  RegistroDaOrdem dois;
  ordem.CopiarPara(&dois.registro);
  CPPDadosOP lida;
  lida.CopiarDe(&dois.registro);
  EXPECT_EQ(lida.GetQuantidadeProcesso(), 2);
  EXPECT_EQ(lida.GetQtdProcessos(), 2);
  EXPECT_EQ(lida.GetQtdItens(), 0);  // the 5 of the other object's copy never travels

  // Adding to the list leaves the record count as CopiarDe set it: the list holds 3, the record
  // copy still says 2, and CopiarPara writes 3.
  lida.AdicionaProcesso(CPPDadosOPProcesso());
  EXPECT_EQ(lida.GetQuantidadeProcesso(), 3);
  EXPECT_EQ(lida.GetQtdProcessos(), 2);
  RegistroDaOrdem tres;
  lida.CopiarPara(&tres.registro);
  EXPECT_EQ(tres->usQtdProcessos, 3);
}

// Takes one copy by constructor, one by assignment and one by Copiar, changes each deep in the
// tree and then checks that the original still writes the same bytes as before.
TEST(CPPDadosOP, CopiesAreDeepAtEveryLevel) {
  CPPDadosOP original = MontaOrdem();
  RegistroDaOrdem antes;
  original.CopiarPara(&antes.registro);

  CPPDadosOP copia(original);
  CPPDadosOP atribuida;
  atribuida = original;
  CPPDadosOP copiada;
  copiada.Copiar(&original);
  for (CPPDadosOP* outra : {&copia, &atribuida, &copiada}) {
    // The changes cover a text field, an added child and a removed child. A child shared with the
    // original at any level on these paths would carry the change back to it.
    CPPDadosApontamentoRecursoOperacao& operacao =
        outra->GetRefProcesso(0).GetRefApontamento(0).GetRefRecurso(0).GetRefOperacao(0);
    operacao.GetRefContador(0).SetNomeFinal("mudou");
    operacao.AdicionaDetalhe(CPPDadosApontamentoRecursoOperacaoDetalhe());
    outra->GetRefProcesso(0).GetRefApontamento(0).GetRefRetornoIndustrializacao(0)
        .DeletarMovimento(0);

    RegistroDaOrdem mudada;
    outra->CopiarPara(&mudada.registro);
    // The difference must show here: if the edits never reached the copy, the final comparison of
    // the original would pass without proving anything.
    EXPECT_NE(DiferencaEntreArvores(&antes.registro, &mudada.registro, kFormaOP), "");
  }
  RegistroDaOrdem depois;
  original.CopiarPara(&depois.registro);
  EXPECT_EQ(DiferencaEntreArvores(&antes.registro, &depois.registro, kFormaOP), "");

  // An assignment that emptied its own lists before reading the source would leave 0 steps here
  // instead of 2.
  CPPDadosOP& mesma = atribuida;
  atribuida = mesma;  // assigning an object to itself keeps it
  EXPECT_EQ(atribuida.GetQuantidadeProcesso(), 2);
}

// Two kinds of arrays are in play, each with its own release: those of CopiarPara go through
// LiberaArraysDeCopiarPara, those from the task allocator through LiberaArraysDoServidor. They
// must not be exchanged.
TEST(CPPDadosOP, AServerTreeIsReadWithCopiarDeAndEveryTaskAllocatorBlockIsFreedOnce) {
  // The baseline is taken first and only differences from it are compared, so blocks outstanding
  // from elsewhere do not matter.
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  const CPPDadosOP ordem = MontaOrdem();
  RegistroDaOrdem cliente;
  ordem.CopiarPara(&cliente.registro);

  _REG_VARMO_OPPS servidor;
  const int arrays = CopiaComoServidor(&cliente.registro, &servidor, kFormaOP);
  // The order and its first step alone account for 2 + 6 = 8 arrays, so more than 20 requires the
  // copy to have gone down into the full report.
  ASSERT_GT(arrays, 20);
  // Equality also shows that the arrays CopiarPara made for `cliente` are not task allocator
  // blocks.
  ASSERT_EQ(TaskMemoryOutstandingBlocks() - blocosAntes, arrays);

  CPPDadosOP lida;
  lida.CopiarDe(&servidor);
  // The server tree is released before `lida` is used again, so the comparison below works only if
  // CopiarDe copied the arrays instead of keeping their addresses.
  CPPDadosOP::LiberaArraysDoServidor(&servidor);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
  EXPECT_EQ(servidor.usQtdProcessos, 0);
  EXPECT_EQ(Campo(servidor.pregProcessos), nullptr);

  // The reference is `cliente`, since the arrays of `servidor` are gone by now.
  RegistroDaOrdem relida;
  lida.CopiarPara(&relida.registro);
  EXPECT_EQ(DiferencaEntreArvores(&cliente.registro, &relida.registro, kFormaOP), "");
}

TEST(CPPDadosOP, FreshOrderAnswersZeroAndEmptyTexts) {
  const CPPDadosOP ordem;
  EXPECT_EQ(ordem.GetQuantidadeProcesso(), 0);
  EXPECT_EQ(ordem.GetQuantidadeItem(), 0);
  // The number zero, not the character '0'; a filled order holds a character here, such as the '2'
  // of MontaOrdem.
  EXPECT_EQ(ordem.GetSituacao(), 0);
  EXPECT_TRUE(ordem.GetObservacao().IsEmpty());
  EXPECT_TRUE(ordem.GetNumeroLote().IsEmpty());
}

}  // namespace

}  // namespace CPPDadosOPTest
