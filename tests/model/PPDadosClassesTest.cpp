// What single classes add to the pattern: embedded objects, the value beside the report's record,
// the movement's arrays of the inventory module, the occupancy records, the target keys, the
// filters' fields without accessors, the balance list and the scrap report.
#include <gtest/gtest.h>

#include <cstring>

#include "model/CPPDadosApontamentoRefugo.h"
#include "model/CPPDadosApontamentoRetornoIndustrializacao.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "model/CPPDadosMetasProducao.h"
#include "model/CPPDadosNecessidade.h"
#include "model/CPPDadosOcupacaoFabrica.h"
#include "model/CPPDadosSaldoProdutoES.h"
#include "platform/com/taskmem.h"
#include "tests/model/ArvoreRegistro.h"
#include "tests/model/OrdemExemplo.h"
#include "tests/support/CamposTeste.h"

namespace PPDadosClassesTest {

namespace {

// The tolerance index lives in the object beside its record. It starts at -1, copy construction
// and assignment carry it, and the record has no place for it, so a value stored through a record
// is lost.
TEST(CPPDadosOPProcessoApontamento, IdxToleranciaTravelsWithCopiesButNeverThroughTheRecord) {
  CPPDadosOPProcessoApontamento apontamento;
  EXPECT_EQ(apontamento.GetIdxTolerancia(), -1);
  EXPECT_EQ(apontamento.GetMovimentoRefugo().GetQuantidadeContabil(), 0);

  apontamento.SetIdxTolerancia(3);
  CPPDadosOPProcessoApontamento atribuido;
  atribuido = apontamento;
  EXPECT_EQ(atribuido.GetIdxTolerancia(), 3);
  EXPECT_EQ(CPPDadosOPProcessoApontamento(apontamento).GetIdxTolerancia(), 3);

  // Writing the object to a record and reading that same record back into it still turns 3 into
  // -1. CopiarDe resets the index instead of leaving the old value, so a caller that needs it must
  // set it again after reading.
  _REG_VARMO_OP_APONTAMENTO registro;
  apontamento.CopiarPara(&registro);
  apontamento.CopiarDe(&registro);
  EXPECT_EQ(apontamento.GetIdxTolerancia(), -1);
  CPPDadosOPProcessoApontamento::LiberaArraysDeCopiarPara(&registro);
}

// An embedded movement is stored by value when it is set and written with arrays of its own.
// MontaMovimento(1, 3) gives one accounting entry holding three entries one level below, the shape
// that the record must show.
TEST(CPPDadosOPProcessoApontamento, EmbeddedObjectsAreCopiesAndWriteTheirOwnArrays) {
  CPPDadosOPMovimento refugo = MontaMovimento(1, 3);
  CPPDadosOPProcessoApontamento apontamento;
  apontamento.SetMovimentoRefugo(refugo);
  // The local movement now has two entries and another document text. The embedded one must keep
  // one entry and "DOC", which fails if the setter shares the list or the text with its argument.
  refugo.AdicionaContabil(CPPDadosMovimentoContabilizacao());
  refugo.SetDocumento("outro");
  EXPECT_EQ(apontamento.GetMovimentoRefugo().GetQuantidadeContabil(), 1);
  EXPECT_STREQ(apontamento.GetMovimentoRefugo().GetDocumento(), "DOC");

  _REG_VARMO_OP_APONTAMENTO registro;
  apontamento.CopiarPara(&registro);
  EXPECT_EQ(registro.regMovimentoRefugo.iQuantidadeContabil, 1);
  EXPECT_EQ(registro.regMovimentoRefugo.pregContabil[0].iQuantidadeGerencial, 3);
  EXPECT_EQ(registro.regRemessaIndustrializacao.usQtdInsumos, 0);

  CPPDadosOPProcessoApontamento lido;
  lido.CopiarDe(&registro);
  EXPECT_EQ(lido.GetMovimentoRefugo().GetRefContabil(0).GetQuantidadeGerencial(), 3);
  // The static release works on the record alone and needs no object. It must also reset the
  // embedded movement's pointer to null, so that the record no longer points at freed memory.
  CPPDadosOPProcessoApontamento::LiberaArraysDeCopiarPara(&registro);
  EXPECT_EQ(Campo(registro.regMovimentoRefugo.pregContabil), nullptr);
}

// A return goes from client to server and back out, and each of the three records has to own its
// arrays. The count of task allocator blocks taken first shows whether the server's blocks were
// all given back.
TEST(CPPDadosApontamentoRetornoIndustrializacao, RebuildsTheReturnsArraysFromTheEmbeddedReturn) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  CPPDadosApontamentoRetornoIndustrializacao modelo;
  CPPDadosRetornoIndustrializacaoExterna retorno;
  retorno.AdicionaMovimento(MontaMovimento(1, 1));
  modelo.SetRetorno(retorno);
  modelo.SetChaveOP(42);
  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS cliente = Zerado<decltype(cliente)>();
  modelo.CopiarPara(&cliente);

  // The plain assignment brings over the scalar fields such as the order key, but also the
  // client's array pointers. CopiaComoServidor must follow at once to give servidor separate
  // arrays; otherwise both records would release the same memory.
  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS servidor = cliente;
  CopiaComoServidor(&cliente.regRetorno, &servidor.regRetorno, kFormaRetorno);
  CPPDadosApontamentoRetornoIndustrializacao lido;
  lido.CopiarDe(&servidor);
  EXPECT_EQ(lido.GetRetorno().GetQuantidadeMovimento(), 1);
  EXPECT_EQ(lido.GetChaveOP(), 42u);

  _REG_VARMO_APONTAMENTO_RETORNO_INDUSTRIALIZACAOPS saida;
  lido.CopiarPara(&saida);
  // The output must not reuse the server's array, because servidor is released below while saida
  // is still in use and is released by a different function. The tree comparison then checks that
  // the contents match although the addresses differ.
  EXPECT_NE(Campo(saida.regRetorno.pregMovimentos),
            Campo(servidor.regRetorno.pregMovimentos));
  EXPECT_EQ(DiferencaEntreArvores(&cliente.regRetorno, &saida.regRetorno, kFormaRetorno), "");

  // The client and output records still hold their arrays when the count is compared. The count
  // can only match if arrays made by CopiarPara are not among the counted blocks, which is why the
  // two kinds of record have separate release functions.
  CPPDadosApontamentoRetornoIndustrializacao::LiberaArraysDoServidor(&servidor);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
  CPPDadosApontamentoRetornoIndustrializacao::LiberaArraysDeCopiarPara(&saida);
  CPPDadosApontamentoRetornoIndustrializacao::LiberaArraysDeCopiarPara(&cliente);
}

// MontaRetorno supplies two stock movements, one industrializer with three orders, two imported
// keys and a scrap movement with one accounting entry. The scrap movement is embedded in the
// record rather than listed, so its inner arrays need their own check.
TEST(CPPDadosRetornoIndustrializacaoExterna, WritesTheScrapMovementWithArraysOfItsOwn) {
  CPPDadosRetornoIndustrializacaoExterna modelo = MontaRetorno();
  _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS cliente = Zerado<decltype(cliente)>();
  modelo.CopiarPara(&cliente);
  EXPECT_EQ(cliente.usQtdMvtoEstoque, 2);
  EXPECT_EQ(cliente.usQtdIndustrializadores, 1);
  EXPECT_EQ(cliente.pregIndustrializadores[0].usQtdOP, 3);
  // This stops the test when the count is wrong, because the next line reads index 1 of the key
  // list and would run past a shorter array.
  ASSERT_EQ(cliente.usQtdChaveApontamentoImportado, 2);
  EXPECT_EQ(cliente.plistaChaveApontamentoImportado[1], 12u);

  _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS servidor;
  CopiaComoServidor(&cliente, &servidor, kFormaRetorno);
  CPPDadosRetornoIndustrializacaoExterna lido;
  lido.CopiarDe(&servidor);
  _REG_VARMO_RETORNO_INDUSTRIALIZACAO_EXTERNAPS saida = Zerado<decltype(saida)>();
  lido.CopiarPara(&saida);
  ASSERT_EQ(saida.regMovimentoRefugo.iQuantidadeContabil, 1);
  // The embedded scrap movement is the place where a plain struct copy would carry the server's
  // pointer into the output. Both records are released at the end, so a shared address would be
  // freed twice.
  EXPECT_NE(Campo(saida.regMovimentoRefugo.pregContabil),
            Campo(servidor.regMovimentoRefugo.pregContabil));
  EXPECT_EQ(DiferencaEntreArvores(&cliente, &saida, kFormaRetorno), "");

  CPPDadosRetornoIndustrializacaoExterna::LiberaArraysDoServidor(&servidor);
  CPPDadosRetornoIndustrializacaoExterna::LiberaArraysDeCopiarPara(&saida);
  CPPDadosRetornoIndustrializacaoExterna::LiberaArraysDeCopiarPara(&cliente);
}

// The inventory module's composition and reference arrays of a movement belong to whoever read
// the movement; no copy may keep their addresses once that reader has freed them.
TEST(CPPDadosOPMovimento, KeepsNoAddressOfTheInventoryArraysItDoesNotManage) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  _REG_ES_MOVIMENTOPS cliente = Zerado<_REG_ES_MOVIMENTOPS>();
  MontaMovimento(2, 3).CopiarPara(&cliente);
  // These two arrays are automatic variables that stand in for what the inventory module would
  // attach. CopiarPara does not supply them, so their counts and addresses are put into the client
  // record by hand.
  _REG_ES_COMPOSICAO_PRODUTOPS composicao[2] = {};
  _REG_ES_MOV_REFERENCIAPS referencia[1] = {{77}};
  cliente.iQtdItensComposicao = 2;
  cliente.pregComposicao = composicao;
  cliente.iQtdMovsReferencia = 1;
  cliente.pregMovReferencia = referencia;
  _REG_ES_MOVIMENTOPS servidor;
  // The five arrays copied are the accounting array, one inner array for each of its two entries,
  // the composition array and the reference array: 1 + 2 + 1 + 1.
  ASSERT_EQ(CopiaComoServidor(&cliente, &servidor, kFormaMovimento), 5);

  CPPDadosOPMovimento lido;
  lido.CopiarDe(&servidor);
  // Release takes place before the object is used again. It must free all five blocks, including
  // the two kinds the object ignored, or the count would stay above its starting value.
  CPPDadosOPMovimento::LiberaArraysDoServidor(&servidor);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
  EXPECT_EQ(Campo(servidor.pregComposicao), nullptr);

  CPPDadosOPMovimento copia(lido);
  for (const CPPDadosOPMovimento* movimento : {&lido, &copia}) {
    _REG_ES_MOVIMENTOPS saida;
    // Filling the record with 0xCD makes the zero counts and null pointers below meaningful:
    // CopiarPara has to write them itself, since nothing in the record is zero beforehand.
    std::memset(static_cast<void*>(&saida), 0xCD, sizeof(saida));
    movimento->CopiarPara(&saida);
    EXPECT_EQ(saida.iQtdItensComposicao, 0);
    EXPECT_EQ(Campo(saida.pregComposicao), nullptr);
    EXPECT_EQ(saida.iQtdMovsReferencia, 0);
    EXPECT_EQ(Campo(saida.pregMovReferencia), nullptr);
    EXPECT_EQ(saida.iQuantidadeContabil, 2);
    CPPDadosOPMovimento::LiberaArraysDeCopiarPara(&saida);
  }
  // The composition and reference arrays were never allocated, so they are detached before the
  // client record is released. The release must not be able to reach memory on the stack.
  cliente.pregComposicao = nullptr;
  cliente.pregMovReferencia = nullptr;
  CPPDadosOPMovimento::LiberaArraysDeCopiarPara(&cliente);
}

// Two counts exist side by side. GetQuantidadeContabil gives the current length of the list, while
// GetQtdContabil gives the number held in the record copy since the last CopiarDe. Adding an entry
// moves the first from 2 to 3 and leaves the second at 2.
TEST(CPPDadosOPMovimento, AnAddedEntryCountsInTheListButNotInTheRecordCopy) {
  _REG_ES_MOVIMENTOPS registro = Zerado<_REG_ES_MOVIMENTOPS>();
  MontaMovimento(2, 3).CopiarPara(&registro);
  CPPDadosOPMovimento lido;
  lido.CopiarDe(&registro);
  CPPDadosOPMovimento::LiberaArraysDeCopiarPara(&registro);
  EXPECT_EQ(lido.GetQuantidadeContabil(), 2);
  EXPECT_EQ(lido.GetQtdContabil(), 2);
  EXPECT_EQ(lido.GetRefContabil(1).GetQuantidadeGerencial(), 3);

  lido.AdicionaContabil(CPPDadosMovimentoContabilizacao());
  EXPECT_EQ(lido.GetQuantidadeContabil(), 3);
  EXPECT_EQ(lido.GetQtdContabil(), 2);
  // CopiarPara writes the list's length, 3, and not the record copy's 2. The first entry keeps its
  // three inner entries, and the added empty one is written as a zero count with a null pointer.
  lido.CopiarPara(&registro);
  EXPECT_EQ(registro.iQuantidadeContabil, 3);
  EXPECT_EQ(registro.pregContabil[0].iQuantidadeGerencial, 3);
  EXPECT_EQ(registro.pregContabil[2].iQuantidadeGerencial, 0);
  EXPECT_EQ(Campo(registro.pregContabil[2].pregGerencial), nullptr);
  CPPDadosOPMovimento::LiberaArraysDeCopiarPara(&registro);
}

TEST(CPPDadosOcupacaoFabrica, TwoLevelsOfArraysAndTheReservedBytesCarriedThrough) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  CPPDadosOcupacaoFabrica ocupacao;
  // One process gets orders with keys 1 to 3 and a second gets none, so the record shows both a
  // filled inner array and an empty one. Index 2 of the first process must therefore hold key 3.
  CPPDadosOcupacaoFabricaProcesso comOrdens;
  for (uint32_t chave = 1; chave <= 3; ++chave) {
    CPPDadosOcupacaoFabricaOP op;
    op.SetChaveOP(chave);
    comOrdens.AdicionaOP(op);
  }
  ocupacao.AdicionaProcesso(comOrdens);
  ocupacao.AdicionaProcesso(CPPDadosOcupacaoFabricaProcesso());
  _REG_PP_OCUPACAO_FABRICA_OUTPS cliente;
  ocupacao.CopiarPara(&cliente);
  ASSERT_EQ(cliente.usQtdProcessos, 2);
  EXPECT_EQ(cliente.pregProcessos[0].usQtdOPs, 3);
  EXPECT_EQ(cliente.pregProcessos[0].pregOPs[2].ulChaveOP, 3u);
  EXPECT_EQ(cliente.pregProcessos[1].usQtdOPs, 0);
  EXPECT_EQ(Campo(cliente.pregProcessos[1].pregOPs), nullptr);
  // The last of the 32 reserved bytes is checked on a fresh object, so a copy that clears just
  // part of the block would be noticed.
  EXPECT_EQ(cliente.pregProcessos[0].cFiller[31], 0);

  // The server's forecast fills the reserved bytes; the report's copy carries them unchanged.
  std::memset(cliente.pregProcessos[1].cFiller, 0x5A, 32);
  _REG_PP_OCUPACAO_FABRICA_OUTPS servidor;
  CopiaComoServidor(&cliente, &servidor, kFormaOcupacao);
  CPPDadosOcupacaoFabrica lida;
  lida.CopiarDe(&servidor);
  CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(&servidor);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
  _REG_PP_OCUPACAO_FABRICA_OUTPS saida;
  // The record is written by a temporary copy that is gone before the comparison. The arrays in
  // saida must therefore belong to the record and not to the object that wrote them.
  CPPDadosOcupacaoFabrica(lida).CopiarPara(&saida);
  EXPECT_EQ(DiferencaEntreArvores(&cliente, &saida, kFormaOcupacao), "");
  CPPDadosOcupacaoFabrica::LiberaArraysDeCopiarPara(&saida);
  CPPDadosOcupacaoFabrica::LiberaArraysDeCopiarPara(&cliente);
}

// SetMesAno and SetPonteiroFilial write into the key nested inside the record, which is why the
// values appear under regKey. A whole key, in contrast, is handed out by value.
TEST(CPPDadosMetasProducao, KeyFieldsAreReachedInPlaceAndKeysAreCopies) {
  CPPDadosMetasProducao meta;
  meta.SetMesAno(2125);
  meta.SetPonteiroFilial(4);
  _REG_PP_META_PRODUCAOPS registro;
  meta.CopiarPara(&registro);
  EXPECT_EQ(registro.regKey.usMesAno, 2125);
  EXPECT_EQ(registro.regKey.ulPonteiroFilial, 4u);

  CPPDadosReplicarMetaProducao replicar;
  _REG_PP_KEY_META_PRODUCAOPS origem = replicar.GetKeyOrigem();
  // Changing the returned key touches a local copy, so the object still reports 0. The change
  // takes effect once the key is passed to SetKeyOrigem.
  origem.usMesAno = 2126;
  EXPECT_EQ(replicar.GetKeyOrigem().usMesAno, 0);
  replicar.SetKeyOrigem(origem);
  EXPECT_EQ(replicar.GetKeyOrigem().usMesAno, 2126);
}

TEST(CPPDadosFiltroApontamento, FieldsWithoutAccessorsTravelThroughTheRecordCopy) {
  // Both records start zeroed because memcmp compares every byte, including any that the copy
  // might not write. A difference can then come only from a field that was lost or altered.
  _REG_VARMO_FILTRO_APONTAMENTOPS entrada = Zerado<_REG_VARMO_FILTRO_APONTAMENTOPS>();
  entrada.ulChaveOPInicial = 5;
  entrada.cEntradaPendenteES = 1;
  entrada.lPonteiroMotivoRefugo = 8;
  CPPDadosFiltroApontamento filtro;
  filtro.CopiarDe(&entrada);
  _REG_VARMO_FILTRO_APONTAMENTOPS saida = Zerado<_REG_VARMO_FILTRO_APONTAMENTOPS>();
  CPPDadosFiltroApontamento(filtro).CopiarPara(&saida);
  EXPECT_EQ(std::memcmp(&entrada, &saida, sizeof(entrada)), 0);

  // The output still holds 5, 1 and 8 from the previous write, so the zeros expected afterwards
  // prove that Limpar cleared these fields and that CopiarPara overwrote them.
  filtro.Limpar();
  filtro.CopiarPara(&saida);
  EXPECT_EQ(saida.ulChaveOPInicial, 0u);
  EXPECT_EQ(saida.cEntradaPendenteES, 0);
  EXPECT_EQ(Campo(saida.lPonteiroMotivoRefugo), 0);
}

TEST(CPPDadosNecessidade, TheGeneratorReferenceComesBackWhole) {
  CPPDadosNecessidade necessidade;
  // The value packs 123456 above a low byte of 7, giving 31604743, which fits a signed 32-bit
  // integer. Losing either the low byte or the upper bits on the way through would change the
  // result.
  const _QV_DMC_ps quemGerou = {static_cast<int32_t>((123456u << 8) | 7u), 2125};
  necessidade.SetRegQuemGerou(quemGerou);
  EXPECT_EQ(necessidade.GetRegQuemGerou().lChaveModulo, quemGerou.lChaveModulo);
  EXPECT_EQ(necessidade.GetRegQuemGerou().iData, 2125);
}

TEST(CPPDadosListaSaldosProdutosES, ReadsTheBalancesOfAServerAnswer) {
  const int32_t blocosAntes = TaskMemoryOutstandingBlocks();
  _REG_ES_LISTA_SALDOS_PRODUTOSPS resposta;
  resposta.lQuantidade = 2;
  // The array comes from the task allocator because LiberaArraysDoServidor returns it there. That
  // memory arrives uninitialised, hence the memset before single fields are filled in.
  resposta.pregSaldos = static_cast<_REG_ES_SALDOS_PRODUTOSPS*>(
      CoTaskMemAlloc(2 * sizeof(_REG_ES_SALDOS_PRODUTOSPS)));
  std::memset(static_cast<void*>(resposta.pregSaldos), 0, 2 * sizeof(_REG_ES_SALDOS_PRODUTOSPS));
  // Values go into the second balance alone, so reading index 1 back also checks the step between
  // elements. A CY counts ten-thousandths, which makes 125000 stand for 12.5.
  resposta.pregSaldos[1].regPosicaoProduto.lPonteiroProduto = 31;
  resposta.pregSaldos[1].v8ValorUnitario = Valor(125000);

  CPPDadosListaSaldosProdutosES saldos;
  saldos.CopiarDe(&resposta);
  CPPDadosListaSaldosProdutosES::LiberaArraysDoServidor(&resposta);
  EXPECT_EQ(TaskMemoryOutstandingBlocks(), blocosAntes);
  ASSERT_EQ(saldos.GetQuantidadeSaldosProdutos(), 2);
  const _REG_ES_SALDOS_PRODUTOSPS segundo = saldos.GetSaldosProdutos(1).GetSaldoProduto();
  EXPECT_EQ(segundo.regPosicaoProduto.lPonteiroProduto, 31u);
  EXPECT_EQ(segundo.v8ValorUnitario.int64, 125000);
}

// The scrap report combines plain values, two lists and an embedded movement. The test fills all
// of these, takes a copy, then damages and clears the original to show that nothing is shared.
TEST(CPPDadosApontamentoRefugo, ClearsAndCopiesItsOwnValuesListsAndMovement) {
  CPPDadosApontamentoRefugo refugo;
  EXPECT_EQ(refugo.GetQuantidadeApontada().int64, 0);
  EXPECT_EQ(refugo.GetChaveOP(), 0u);
  EXPECT_EQ(refugo.GetQuantidadeInsumo() + refugo.GetQuantidadeRecurso(), 0);
  EXPECT_EQ(refugo.GetDadosMovimento().GetQuantidadeContabil(), 0);

  refugo.SetChaveOP(9);
  refugo.SetPonteiroMotivoRefugo(3);
  refugo.AdicionaInsumo(MontaMovimento(1, 1));
  refugo.AdicionaRecurso(MontaRecurso());
  refugo.SetDadosMovimento(MontaMovimento(2, 0));
  CPPDadosApontamentoRefugo copia(refugo);
  // Deleting an operation inside the original's resource reaches one level below the list. The
  // copy must still report one operation, so copying the list has to copy what its elements
  // contain as well.
  refugo.GetRefRecurso(0).DeletarOperacao(0);
  refugo.Limpar();
  EXPECT_EQ(refugo.GetChaveOP(), 0u);
  EXPECT_EQ(refugo.GetQuantidadeInsumo(), 0);
  EXPECT_EQ(refugo.GetDadosMovimento().GetQuantidadeContabil(), 0);

  EXPECT_EQ(copia.GetChaveOP(), 9u);
  EXPECT_EQ(copia.GetPonteiroMotivoRefugo(), 3);
  EXPECT_EQ(copia.GetRefInsumo(0).GetQuantidadeContabil(), 1);
  EXPECT_EQ(copia.GetRefRecurso(0).GetQuantidadeOperacao(), 1);
  EXPECT_EQ(copia.GetDadosMovimento().GetQuantidadeContabil(), 2);
}

}  // namespace

}  // namespace PPDadosClassesTest
