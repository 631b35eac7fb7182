// Production requirements: recording, cancelling and grouping them (PPNC, PPNA), reading and
// searching them through the order filter, and the two demand questions over sales orders,
// complement items, stock and requirements. Records are checked, and laid out where a test needs
// a state, at hand-written offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "platform/com/taskmem.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "platform/family/vendas/PedidoFT.h"
#include "platform/win32/codepage.h"
#include "tests/server/op/EmpresaOPFamilia.h"

using namespace TesteOP;

namespace {

constexpr uint32_t kTamanho = 128;  // a PPNC record
// A PPNA record: the member's quantity in 8 bytes, its key in 4, then 4 zero bytes. Record 0 is
// left blank, so members are numbered from 1.
constexpr uint32_t kTamanhoMembro = 16;
constexpr uint32_t kPedido = 500;  // client 77, branch 1

// Offsets of a PPNC record.
constexpr size_t kSolicitada = 0, kProgramada = 8, kProduzida = 16, kCancelada = 24, kRefugo = 32;
// kGrade1 is the first of three consecutive 16-bit grid items, at 68, 70 and 72. The branch
// follows directly at 74.
constexpr size_t kGeradora = 40, kProduto = 44, kColecao = 52, kGrade1 = 68, kFilialNC = 74;
constexpr size_t kUsuario = 76, kUsuarioCancel = 78, kEmissao = 80, kDataCancel = 82;
// The fields are packed without alignment: the grouped quantity takes bytes 114 to 121, the first
// member's record number 122 to 125, and the member count 126 and 127, which ends the 128-byte
// record.
constexpr size_t kTipo = 94, kRemovido = 95, kAgrupada = 114, kPrimeiroMembro = 122, kQtdMembros = 126;

// Fixture for the requirement tests. They call the server object op_ directly and compare the raw
// bytes it leaves in PPNC and PPNA. Poe patches those bytes to set up states that would otherwise
// need orders, reports or an interrupted operation. Quantities are given in whole units and scaled
// by kUm on the way in.
class Necessidade : public EmpresaOPFamilia {
 protected:
  // A new requirement of `unidades`, recorded under the lock; its key.
  uint32_t Nova(int64_t unidades, uint32_t produto = kProdutoFabricado, uint16_t filial = kFilial,
                int32_t colecao = 0, uint8_t tipo = 0) {
    _REG_VARMO_OP_NECESSIDADE reg{};
    reg.vQtdSolicitada.int64 = unidades * kUm;
    reg.regPosProduto.lPonteiroProduto = produto;
    reg.usPonteiroFilial = filial;
    reg.lPonteiroColecao = colecao;
    reg.cTipoRegistro = tipo;
    uint32_t chave = 0;
    // Key 0 asks for a new record, and the final 1 makes the call take the order lock itself.
    // EXPECT is used because ASSERT cannot leave a function that returns a value; a refused
    // recording therefore fails the test but still returns a key.
    EXPECT_EQ(op_.GravaNecessidade(0, reg, &chave, 1), S_OK);
    return chave;
  }
  // Splits the key into record number and month, because each month has its own file and
  // numbering. A key of April is thus read from April's file.
  std::string NC(uint32_t chave) const {
    return Registro("PPNC", kTamanho, QVGetNumeroDaChave(chave), QVGetMesAnoDaChave(chave));
  }
  // Writes straight into the file, past the server: no period check, no lock and no history line.
  // The length of `bytes` decides how much is overwritten, so a quantity needs Q, a day U16 and a
  // flag U8.
  void Poe(uint32_t chave, size_t deslocamento, const std::string& bytes) {
    Altera("PPNC", kTamanho, QVGetNumeroDaChave(chave), deslocamento, bytes, QVGetMesAnoDaChave(chave));
  }
  // Runs the search with the filter op_ currently holds. The server allocates the list with the
  // COM task allocator, so the keys are copied out before it is freed here.
  std::vector<uint32_t> Busca() {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(op_.BuscaPonteirosNecessidades(&lista), S_OK);
    std::vector<uint32_t> chaves(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
    CoTaskMemFree(lista.plPonteiro);
    return chaves;
  }
  // The filter stays set in op_ after the call, so a later plain Busca would still use it. Passing
  // {} puts the unrestricted search back.
  std::vector<uint32_t> BuscaCom(const _REG_VARMO_FILTROPS& filtro) {
    EXPECT_EQ(op_.SetFiltro(filtro), S_OK);
    return Busca();
  }
  // Takes the keys by value because the list structure needs a non-const pointer; the copy lives
  // until the call has returned. The order of the keys matters, as the member records follow it.
  HRESULT Agrupa(std::vector<uint32_t> chaves, uint32_t* grupo) {
    _REG_VARMO_PONTEIROS_ULONGPS lista{static_cast<uint32_t>(chaves.size()), chaves.data()};
    return op_.AgruparNecessidades(lista, grupo);
  }
  // Turns on sales-order integration for the company, with the other parameters zero. Inicializa
  // runs again after the parameters are stored, so that op_ starts from the new settings. An
  // ASSERT failing here leaves only this helper, not the calling test.
  void IntegraPedidos() {
    _REG_CN_PARAMETROSPS parametros{};
    parametros.cIntegraPedidos = 1;
    ASSERT_EQ(ServidorFiliais::GravaParametros(Instalacao::kEmpresa, parametros), S_OK);
    ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
  }
  // What the item still has open is its quantity less the served, cancelled and programmed ones:
  // 20, 3, 2 and 5 leave 10. The delivery day is fixed at ten days after the test's day, which the
  // candidate test checks.
  static ItemPedidoSemeadoFT ItemPedido(uint32_t produto, int64_t quantidade, int64_t atendida, int64_t cancelada,
                                        int64_t programada) {
    ItemPedidoSemeadoFT item;
    item.regItem.regPosProdutoServico.lPonteiroProduto = produto;
    item.regItem.vQuantidade.int64 = quantidade * kUm;
    item.regItem.vQuantidadeAtendida.int64 = atendida * kUm;
    item.regItem.vQuantidadeCancelada.int64 = cancelada * kUm;
    item.regItem.vQuantidadeProgramada.int64 = programada * kUm;
    item.regItem.iDataEntrega = DiaFixado() + 10;
    return item;
  }
  // The client 77, municipality 33, emission two days back and purchase order text are fixed here
  // and expected again, field by field, by the candidate test. Changing one means changing both.
  static PedidoSemeadoFT Pedido(uint32_t chave, uint16_t filial, std::vector<ItemPedidoSemeadoFT> itens) {
    PedidoSemeadoFT pedido;
    pedido.ulChave = chave;
    pedido.regPedido.lPonteiroCliente = 77;
    pedido.regPedido.iPonteiroFilial = filial;
    pedido.regPedido.iPonteiroMunicipio = 33;
    pedido.regPedido.iDataEmissao = DiaFixado() - 2;
    std::memcpy(pedido.regPedido.szOrdemCompraCliente, "PC-9", 4);
    pedido.itens = std::move(itens);
    return pedido;
  }
  // Writes an opening balance in storage place 1. The movement tests use the same name for reading
  // a balance; in this class it sets one.
  void Saldo(uint32_t produto, uint16_t filial, int64_t unidades) {
    SaldoInicialES saldo{};
    saldo.regChave.regPosicaoProduto.lPonteiroProduto = produto;
    saldo.regChave.iPonteiroFilial = filial;
    saldo.regChave.iPonteiroLocalArmazenagem = 1;
    saldo.vQuantidade.int64 = unidades * kUm;
    ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, {saldo}), S_OK);
  }
};

// ---------------------------------------------------------------------------------------------------
// Recording

TEST_F(Necessidade, NewRequirementIsAppendedInTodaysMonthWithItsFieldsAndHistoryLine) {
  // Each field gets a different value, so that one stored at another's offset would show up in the
  // byte checks below.
  _REG_VARMO_OP_NECESSIDADE reg{};
  reg.vQtdSolicitada.int64 = 12 * kUm;
  reg.vQtdProgramada.int64 = 5 * kUm;  // not taken: a new requirement starts with nothing programmed
  reg.lPonteiroOPGeradora = 9;
  // Product, then the three grid items 4, 5 and 6, which must land in that order at offsets 68, 70
  // and 72.
  reg.regPosProduto = {kProdutoFabricado, 4, 5, 6};
  reg.RegQuemGerou.lChaveModulo = 321;
  reg.RegQuemGerou.iData = DiaFixado() - 1;
  reg.lPonteiroColecao = 8;
  reg.usPonteiroFilial = 2;
  reg.cTipoRegistro = 2;
  // Not taken either: the record must carry the session's user, kUsuarioTeste, whatever the caller
  // sends.
  reg.usPonteiroUsuarioEmissao = 99;
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaNecessidade(0, reg, &chave, 1), S_OK);
  // The month's file does not exist yet, so the first requirement gets number 1; the key joins
  // that number with the month.
  EXPECT_EQ(chave, Chave(1));
  const std::string r = NC(chave);
  EXPECT_EQ(QDe(r, kSolicitada), 12 * kUm);
  EXPECT_EQ(QDe(r, kProgramada), 0);
  EXPECT_EQ(U32De(r, kGeradora), 9u);
  EXPECT_EQ(U32De(r, kProduto), kProdutoFabricado);
  EXPECT_EQ(U32De(r, 48), 321u);
  EXPECT_EQ(U32De(r, kColecao), 8u);
  EXPECT_EQ(U16De(r, kGrade1), 4);
  EXPECT_EQ(U16De(r, kGrade1 + 2), 5);
  EXPECT_EQ(U16De(r, kGrade1 + 4), 6);
  EXPECT_EQ(U16De(r, kFilialNC), 2);
  EXPECT_EQ(U16De(r, kUsuario), kUsuarioTeste);
  EXPECT_EQ(U16De(r, kEmissao), DiaFixado());
  EXPECT_EQ(U16De(r, 84), DiaFixado() - 1);
  EXPECT_EQ(U8De(r, kTipo), 2);
  // Guards the back() below, which is undefined on an empty list.
  ASSERT_FALSE(Linhas().empty());
  // The history is kept in the ANSI code page, where an accented letter is a single byte, so the
  // expected text is converted from the source's encoding before comparing.
  EXPECT_EQ(Linhas().back(),
            (LinhaCadastro{'I', std::string("Necessidade da produção "_ansi) +
                                    std::string(QVChaveParaTexto(chave))}));

  // Reading back checks the opposite mapping, from record to structure. The key is filled in as
  // well, so the caller can tell which requirement it holds.
  _REG_VARMO_OP_NECESSIDADE lido{};
  ASSERT_EQ(op_.LeNecessidade(chave, &lido), S_OK);
  EXPECT_EQ(lido.ulChave, chave);
  EXPECT_EQ(lido.vQtdSolicitada.int64, 12 * kUm);
  EXPECT_EQ(lido.regPosProduto.iPonteiroItemGrade3, 6);
  EXPECT_EQ(lido.RegQuemGerou.lChaveModulo, 321);
  EXPECT_EQ(lido.cTipoRegistro, 2);
}

// The generating document's day is of the window, or 0 (none): any other refuses the requirement
// through the class with 1587 and writes nothing, where it would be kept as a day of 1927.
TEST_F(Necessidade, ThroughTheClassAGeneratingDocumentsDayOutsideTheWindowIsRefusedUnwritten) {
  // These calls go through the class object instead of op_, since the day is checked on that path.
  // Its GravaNecessidade has no lock argument.
  const auto classe = CriaClasse();
  ASSERT_TRUE(classe);
  for (const DiaDaJanela& dia : DiasDaJanela()) {
    SCOPED_TRACE(dia.usDia);
    _REG_VARMO_OP_NECESSIDADE reg{};
    reg.vQtdSolicitada.int64 = 1 * kUm;
    reg.regPosProduto.lPonteiroProduto = kProdutoFabricado;
    reg.RegQuemGerou.lChaveModulo = 321;
    reg.RegQuemGerou.iData = dia.usDia;
    reg.usPonteiroFilial = 1;
    uint32_t chave = 0;
    // ConfereDia makes the call and compares its outcome with what the table says of the day, so
    // accepted and refused days share one loop.
    ConfereDia(dia, [&] { return classe->GravaNecessidade(0, reg, &chave); });
    // Only an accepted day has a record to look at; after a refusal there is no key to read with.
    if (dia.bAceito) {
      EXPECT_EQ(U16De(NC(chave), 84), dia.usDia);
    }
  }
}

TEST_F(Necessidade, RewritingChangesOnlyTheRequestedQuantityOfAManualRequirement) {
  const uint32_t manual = Nova(10);
  // A programmed quantity already present must survive the rewriting, as it belongs to the orders
  // that took the requirement up.
  Poe(manual, kProgramada, Q(3 * kUm));
  _REG_VARMO_OP_NECESSIDADE reg{};
  reg.vQtdSolicitada.int64 = 15 * kUm;
  // Another product and branch than the stored ones are sent on purpose; the image compared below
  // shows that neither is taken over.
  reg.regPosProduto.lPonteiroProduto = kProdutoInsumo;
  reg.usPonteiroFilial = 2;
  std::string antes = NC(manual);
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaNecessidade(manual, reg, &chave, 1), S_OK);
  EXPECT_EQ(chave, manual);
  // The expected record is the old one with its first 8 bytes changed from 10 to 15 units.
  // Comparing all 128 bytes also catches a change to a field nobody thought of.
  antes.replace(kSolicitada, 8, Q(15 * kUm));
  EXPECT_EQ(NC(manual), antes);
  // A rewrite is logged with 'A', while a new requirement and a cancellation are logged with 'I'.
  EXPECT_EQ(Linhas().back().operacao, 'A');

  // An order's requirement (kind 1) is the order's to change.
  const uint32_t daOP = Nova(4, kProdutoFabricado, kFilial, 0, 1);
  const std::string registro = NC(daOP);
  EXPECT_EQ(op_.GravaNecessidade(daOP, reg, &chave, 1), Erro(1589));
  // The refusal clears the output key, which still held the manual requirement's key from the call
  // before.
  EXPECT_EQ(chave, 0u);
  EXPECT_EQ(NC(daOP), registro);
}

TEST_F(Necessidade, RequirementRecordedOutsideTheOpenPeriodIsNeitherRewrittenNorCancelled) {
  const uint32_t chave = Nova(10);
  // Only the recording day is moved back to April; the record stays in May's file. The refusal
  // therefore depends on the day stored in the record and not on the month in its key.
  Poe(chave, kEmissao, U16(Dia(30, 4, 2024)));
  const std::string antes = NC(chave);
  _REG_VARMO_OP_NECESSIDADE reg{};
  reg.vQtdSolicitada.int64 = kUm;
  uint32_t saida = 0;
  EXPECT_EQ(op_.GravaNecessidade(chave, reg, &saida, 1), Erro(1649));
  EXPECT_EQ(op_.CancelaNecessidade(chave, 1), Erro(1649));
  EXPECT_EQ(NC(chave), antes);
}

TEST_F(Necessidade, WritersWaitForTheOrderLockUnlessTheCallerHoldsIt) {
  const uint32_t chave = Nova(10);
  const std::string antes = NC(chave);
  CQVArqMarca outro;
  // Another holder takes mark 29, the order lock, in the same directory. It keeps it to the end of
  // the test, including the last cancellation.
  ASSERT_EQ(outro.Marca(op_.GetDiretorio(), 29), 0);
  // The lock's 50 s go by on the replaced clock.
  EXPECT_EQ(op_.CancelaNecessidade(chave, 1), Erro(QVMensagemMarca(29, true)));
  uint32_t grupo = 0;
  // Agrupa has no argument for a lock already held: grouping takes the lock itself, so it meets
  // the same refusal.
  EXPECT_EQ(Agrupa({chave}, &grupo), Erro(QVMensagemMarca(29, true)));
  EXPECT_EQ(NC(chave), antes);
  // With 0 the caller declares that it already holds the lock, so the mark is not tried and the
  // cancellation goes through although `outro` still has it. Passing 0 without holding the lock
  // would let two writers into the file.
  EXPECT_EQ(op_.CancelaNecessidade(chave, 0), S_OK);
  EXPECT_NE(U16De(NC(chave), kDataCancel), 0);
}

TEST_F(Necessidade, EveryOperationRefusesBeforeInitialisation) {
  // A server object of its own, on which Inicializa was never called; the fixture's op_ is already
  // initialised and would not do.
  CPPServidorOP op;
  // Starts at a value other than 0, so that the check further down shows the refused calls clear
  // their output.
  uint32_t chave = 7;
  _REG_VARMO_OP_NECESSIDADE reg{};
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  uint32_t uma = Chave(1);
  _REG_VARMO_LISTA_QTDS_NECESSARIASPS qtds{};
  REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS itens{};
  EXPECT_EQ(op.GravaNecessidade(0, reg, &chave, 1), Erro(1585));
  EXPECT_EQ(op.CancelaNecessidade(uma, 1), Erro(1585));
  EXPECT_EQ(op.AgruparNecessidades({1, &uma}, &chave), Erro(1585));
  EXPECT_EQ(chave, 0u);
  EXPECT_EQ(op.LeNecessidade(uma, &reg), Erro(1585));
  EXPECT_EQ(op.LePonteirosNecessidades(1, &uma, &reg), Erro(1585));
  EXPECT_EQ(op.BuscaPonteirosNecessidades(&lista), Erro(1585));
  EXPECT_EQ(op.BuscaPonteirosNecessidadesPeriodo(1, 0xFFFF, &lista), Erro(1585));
  EXPECT_EQ(op.BuscaQtdsNecessarias({}, &qtds), Erro(1585));
  EXPECT_EQ(op.BuscaListaDadoPedido({}, &itens), Erro(1585));
  // The refusal has to come before any file is opened for writing, as opening could already create
  // the month's file.
  EXPECT_FALSE(empresa_.Existe(MesOP::Nome("PPNC", kMes)));
}

// ---------------------------------------------------------------------------------------------------
// Cancelling and grouping

TEST_F(Necessidade, CancellingSetsWhatIsLeftAsCancelledOnceAndKeyZeroDoesNothing) {
  // Key 0 means no requirement: it is answered with success, and the month's file is not even
  // created.
  EXPECT_EQ(op_.CancelaNecessidade(0, 1), S_OK);
  EXPECT_FALSE(empresa_.Existe(MesOP::Nome("PPNC", kMes)));

  const uint32_t chave = Nova(10);
  // Of 10 requested, 4 are programmed already and stay with their order, so cancelling can take
  // only the remaining 6.
  Poe(chave, kProgramada, Q(4 * kUm));
  ASSERT_EQ(op_.CancelaNecessidade(chave, 1), S_OK);
  const std::string r = NC(chave);
  EXPECT_EQ(QDe(r, kCancelada), 6 * kUm);
  EXPECT_EQ(U16De(r, kUsuarioCancel), kUsuarioTeste);
  EXPECT_EQ(U16De(r, kDataCancel), DiaFixado());
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'I', std::string("Cancelamento necessidade da produção "_ansi) +
                                                      std::string(QVChaveParaTexto(chave))}));
  // The second cancellation succeeds but must leave the record and the history as they are, so a
  // caller may repeat it freely.
  const size_t linhas = Linhas().size();
  EXPECT_EQ(op_.CancelaNecessidade(chave, 1), S_OK);
  EXPECT_EQ(NC(chave), r);
  EXPECT_EQ(Linhas().size(), linhas);
}

TEST_F(Necessidade, GroupingSumsTheMembersWhichStopBeingPending) {
  const uint32_t a = Nova(4);
  const uint32_t b = Nova(6);
  uint32_t grupo = 0;
  // The later requirement is given first, to show that members keep the caller's order and are not
  // sorted by key.
  ASSERT_EQ(Agrupa({b, a}, &grupo), S_OK);
  // The members took numbers 1 and 2 of the month; the group is an ordinary PPNC record of kind 3,
  // so it takes the next number, 3.
  EXPECT_EQ(grupo, Chave(3));
  const std::string g = NC(grupo);
  EXPECT_EQ(QDe(g, kSolicitada), 10 * kUm);
  EXPECT_EQ(U32De(g, kProduto), kProdutoFabricado);
  EXPECT_EQ(U16De(g, kFilialNC), kFilial);
  EXPECT_EQ(U16De(g, kUsuario), kUsuarioTeste);
  EXPECT_EQ(U16De(g, kEmissao), DiaFixado());
  EXPECT_EQ(U8De(g, kTipo), 3);
  // The group points at its members by the first record number and a count: records 1 and 2 of
  // PPNA, which therefore have to be consecutive.
  EXPECT_EQ(U32De(g, kPrimeiroMembro), 1u);
  EXPECT_EQ(U16De(g, kQtdMembros), 2);
  // The whole file is compared: blank record 0, then b with 6 units and a with 4, each as
  // quantity, key and 4 zero bytes.
  EXPECT_EQ(Arquivo("PPNA"), std::string(16, '\0') + Q(6 * kUm) + U32(b) + U32(0) + Q(4 * kUm) + U32(a) + U32(0));
  // Each member's whole balance moves into its grouped quantity: 4 requested less 4 grouped leaves
  // nothing open. This keeps the same demand from being counted in both member and group.
  EXPECT_EQ(QDe(NC(a), kAgrupada), 4 * kUm);
  EXPECT_EQ(QDe(NC(b), kAgrupada), 6 * kUm);
  const std::string membros = std::string(QVChaveParaTexto(b)) + ", " + std::string(QVChaveParaTexto(a));
  const std::string texto = "Agrupamento " + std::string(QVChaveParaTexto(grupo)) + " das necessiades: " + membros;
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'I', texto}));

  _REG_VARMO_FILTROPS pendentes{};
  pendentes.cNecessidadePendente = 1;
  // Only the group is still open, with 10 units; the members have 0 each.
  EXPECT_EQ(BuscaCom(pendentes), std::vector<uint32_t>{grupo});
}

TEST_F(Necessidade, CancellingAGroupGivesEachMemberItsShareBackOnlyOnce) {
  const uint32_t a = Nova(4);
  const uint32_t b = Nova(6);
  const uint32_t c = Nova(5);
  uint32_t grupo = 0;
  // The group requests 4 + 6 + 5 = 15 units.
  ASSERT_EQ(Agrupa({a, b, c}, &grupo), S_OK);
  // b was cancelled by hand while grouped; c got its share back from a cancellation cut short.
  ASSERT_EQ(op_.CancelaNecessidade(b, 1), S_OK);
  EXPECT_EQ(QDe(NC(b), kCancelada), 0);
  // Clearing the share by hand imitates a cancellation that had reached c but not yet finished the
  // group.
  Poe(c, kAgrupada, Q(0));

  // For a the share of 4 simply becomes open again. For b, already stamped as cancelled, the 6
  // units go to the cancelled quantity so that they do not return as demand. For c there is no
  // share left to give back.
  ASSERT_EQ(op_.CancelaNecessidade(grupo, 1), S_OK);
  EXPECT_EQ(QDe(NC(a), kAgrupada), 0);
  EXPECT_EQ(QDe(NC(a), kCancelada), 0);
  EXPECT_EQ(QDe(NC(b), kAgrupada), 0);
  EXPECT_EQ(QDe(NC(b), kCancelada), 6 * kUm) << "a member cancelled by hand receives it as cancelled";
  EXPECT_EQ(QDe(NC(c), kAgrupada), 0);
  EXPECT_EQ(QDe(NC(grupo), kCancelada), 15 * kUm);

  // The entire file is kept, so the repeat is checked against the group and all its members at
  // once.
  const std::string antes = Arquivo("PPNC");
  EXPECT_EQ(op_.CancelaNecessidade(grupo, 1), S_OK);
  EXPECT_EQ(Arquivo("PPNC"), antes) << "a second cancellation leaves the members alone";

  _REG_VARMO_FILTROPS pendentes{};
  pendentes.cNecessidadePendente = 1;
  // Open again are a with 4 and c with 5. The cancelled quantities absorb b's 6 units and the
  // group's 15.
  EXPECT_EQ(BuscaCom(pendentes), (std::vector<uint32_t>{a, c}));
}

TEST_F(Necessidade, GroupingRefusesAMemberThatCannotJoin) {
  struct Caso {
    const char* nome;
    uint32_t erro;
    size_t deslocamento;  // what the second member carries
    std::string bytes;
  };
  // The first member is sound in every case; the second carries one changed field. Q(1) is the
  // smallest quantity the field can hold, far below a whole unit, so any programmed or scrapped
  // amount is enough to refuse. The refusals fall into different errors: state 1592, period 1649,
  // mismatch with the first member 1589.
  const std::vector<Caso> casos = {
      {"removed", 1586, kRemovido, U8(1)},
      {"programmed", 1592, kProgramada, Q(1)},
      {"scrapped", 1592, kRefugo, Q(1)},
      {"cancelled by hand", 1592, kDataCancel, U16(DiaFixado())},
      {"grouped", 1592, kAgrupada, Q(kUm)},
      {"before the period", 1649, kEmissao, U16(Dia(2, 4, 2024))},
      {"another product", 1589, kProduto, U32(kProdutoInsumo)},
      {"another grid item", 1589, kGrade1 + 4, U16(3)},
      {"another collection", 1589, kColecao, U32(5)},
      {"another branch", 1589, kFilialNC, U16(2)},
      {"given twice", 1587, 0, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const uint32_t a = Nova(4);
    const uint32_t b = Nova(6);
    // An empty `bytes` marks the case that changes nothing and instead passes the first key twice.
    if (!caso.bytes.empty()) Poe(b, caso.deslocamento, caso.bytes);
    // Taken after the record was altered, and anew for each case, because the requirements of
    // earlier cases stay in the file.
    const std::string antes = Arquivo("PPNC");
    const size_t membros = QuantidadeRegistros("PPNA", kTamanhoMembro);
    uint32_t grupo = 99;
    EXPECT_EQ(Agrupa({a, caso.bytes.empty() ? a : b}, &grupo), Erro(caso.erro));
    EXPECT_EQ(grupo, 0u);
    EXPECT_EQ(Arquivo("PPNC"), antes) << "no group, no member marked";
    EXPECT_EQ(QuantidadeRegistros("PPNA", kTamanhoMembro), membros) << "no member record left";
  }
  uint32_t grupo = 0;
  // An empty list gets the same error as a repeated key: both are bad arguments, not bad records.
  EXPECT_EQ(Agrupa({}, &grupo), Erro(1587));
}

// ---------------------------------------------------------------------------------------------------
// Reading and searching

TEST_F(Necessidade, ReadingFollowsTheKeysAcrossMonths) {
  const uint32_t a = Nova(1);
  const uint32_t b = Nova(2);
  // A requirement of April, written as another writer would.
  const uint16_t abril = kMes - 1;
  // Only the requested quantity is filled in; the other 120 bytes are zero, the recording day
  // included. That missing day matters for the period search at the end.
  const uint32_t registro = Anexa("PPNC", kTamanho, Q(3 * kUm) + std::string(kTamanho - 8, '\0'), abril);
  const uint32_t c = Chave(registro, abril);
  // Months are mixed and the keys are out of order, so the results must follow the list given, not
  // the order in the files.
  const uint32_t chaves[] = {b, c, a};
  _REG_VARMO_OP_NECESSIDADE lidos[3];
  ASSERT_EQ(op_.LePonteirosNecessidades(3, chaves, lidos), S_OK);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lidos[i].ulChave, chaves[i]);
  EXPECT_EQ(lidos[0].vQtdSolicitada.int64, 2 * kUm);
  EXPECT_EQ(lidos[1].vQtdSolicitada.int64, 3 * kUm);
  EXPECT_EQ(lidos[2].vQtdSolicitada.int64, kUm);
  // A count of 0 succeeds without touching either pointer.
  EXPECT_EQ(op_.LePonteirosNecessidades(0, nullptr, nullptr), S_OK);

  _REG_VARMO_OP_NECESSIDADE lido{};
  EXPECT_EQ(op_.LeNecessidade(Chave(9), &lido), Erro(16021)) << "past the end";
  EXPECT_NE(op_.LeNecessidade(Chave(1, kMes - 2), &lido), S_OK) << "a month without requirements";
  // Reading must not create the file of a month that has none.
  EXPECT_FALSE(empresa_.Existe(MesOP::Nome("PPNC", kMes - 2)));

  // The period search starts at the period's first day: April's is not listed.
  EXPECT_EQ(Busca(), (std::vector<uint32_t>{a, b}));
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  // The range now begins on 1 April and so takes in April's file. Its record is still left out,
  // because its recording day of 0 lies before the range.
  ASSERT_EQ(op_.BuscaPonteirosNecessidadesPeriodo(Dia(1, 4, 2024), DiaFixado(), &lista), S_OK);
  EXPECT_EQ(lista.lQtd, 2u) << "April's record has no recording date";
  CoTaskMemFree(lista.plPonteiro);
}

TEST_F(Necessidade, StateFlagsOfTheFilterPassARequirementInAnyOfTheMarkedStates) {
  // Builds a requirement of 10 units and overwrites the given quantities. Since the requested
  // figure is the same everywhere, the states differ only in how those 10 are divided up.
  auto com = [&](std::vector<std::pair<size_t, int64_t>> quantidades) {
    const uint32_t chave = Nova(10);
    for (const auto& [deslocamento, unidades] : quantidades) Poe(chave, deslocamento, Q(unidades * kUm));
    return chave;
  };
  // 10 less 4 programmed leaves 6 open.
  const uint32_t pendente = com({{kProgramada, 4}});
  // 8 programmed and 2 cancelled use up the 10, so nothing is open, but only 3 of the 8 are
  // produced yet.
  const uint32_t programada = com({{kProgramada, 8}, {kCancelada, 2}, {kProduzida, 3}});
  // 7 produced, 1 scrapped and 2 cancelled make up the 10, so nothing is left to produce. Scrap
  // counts towards completion here.
  const uint32_t atendida = com({{kProgramada, 10}, {kProduzida, 7}, {kRefugo, 1}, {kCancelada, 2}});
  const uint32_t cancelada = com({{kCancelada, 10}});
  const uint32_t agrupada = com({{kAgrupada, 10}});
  struct Caso {
    // A pointer to the filter's flag, so that one loop can switch on a different flag for each
    // case.
    uint8_t _REG_VARMO_FILTROPS::*flag;
    std::vector<uint32_t> esperadas;
  };
  const std::vector<Caso> casos = {
      {&_REG_VARMO_FILTROPS::cNecessidadePendente, {pendente}},
      {&_REG_VARMO_FILTROPS::cNecessidadeProgramada, {programada}},
      {&_REG_VARMO_FILTROPS::cNecessidadeAtendida, {atendida}},
      {&_REG_VARMO_FILTROPS::cNecessidadeCancelada, {cancelada}},
      {&_REG_VARMO_FILTROPS::cNecessidadeAgrupada, {agrupada}},
  };
  for (const Caso& caso : casos) {
    _REG_VARMO_FILTROPS filtro{};
    filtro.*caso.flag = 1;
    EXPECT_EQ(BuscaCom(filtro), caso.esperadas) << caso.esperadas[0];
  }
  // Two marked states widen the search: a requirement passes if it is in either of them.
  _REG_VARMO_FILTROPS dois{};
  dois.cNecessidadePendente = dois.cNecessidadeCancelada = 1;
  EXPECT_EQ(BuscaCom(dois), (std::vector<uint32_t>{pendente, cancelada}));
  // With no state marked the flags do not restrict anything, and the list comes in record order.
  EXPECT_EQ(BuscaCom({}), (std::vector<uint32_t>{pendente, programada, atendida, cancelada, agrupada}));
}

TEST_F(Necessidade, FilterFieldsNarrowTheListAndServicesListNothing) {
  const uint32_t manual = Nova(1);
  // Differs from the first in product, branch, collection and kind, so each filter field can tell
  // the two apart.
  const uint32_t outra = Nova(1, kProdutoInsumo, 2, 6, 2);
  const uint32_t removida = Nova(1);
  Poe(removida, kRemovido, U8(1));
  Nova(1, kProdutoFabricado, 3);  // of a branch the user may not see
  struct Caso {
    const char* nome;
    std::function<void(_REG_VARMO_FILTROPS&)> define;
    std::vector<uint32_t> esperadas;
  };
  // The origin is a bit mask in which bit n stands for record kind n: 0x4 is bit 2 and finds the
  // requirement of kind 2, while 0x9 has bits 0 and 3 and finds kind 0 and would find a group. The
  // removed requirement and the one of branch 3 appear in no case, not even without a filter.
  const std::vector<Caso> casos = {
      {"nothing", [](_REG_VARMO_FILTROPS&) {}, {manual, outra}},
      {"services", [](_REG_VARMO_FILTROPS& f) { f.cTipoProdutoServico = 'S'; }, {}},
      {"services among both", [](_REG_VARMO_FILTROPS& f) { f.cFiltroProdutoServico = 3; }, {}},
      {"product", [](_REG_VARMO_FILTROPS& f) { f.regPosicaoProdutoServico = {kProdutoInsumo, 0, 0, 0}; }, {outra}},
      {"grid item", [](_REG_VARMO_FILTROPS& f) {
         // The product matches but the stored grid item is 0, so asking for grid item 1 finds
         // nothing.
         f.regPosicaoProdutoServico = {kProdutoFabricado, 1, 0, 0};
       }, {}},
      {"branch", [](_REG_VARMO_FILTROPS& f) { f.usPonteiroFilial = kFilial; }, {manual}},
      {"collection", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroColecao = 6; }, {outra}},
      {"origin MRP", [](_REG_VARMO_FILTROPS& f) { f.cOrigemNecessidade = 0x4; }, {outra}},
      {"origin NP or group", [](_REG_VARMO_FILTROPS& f) { f.cOrigemNecessidade = 0x9; }, {manual}},
      {"emitted tomorrow on", [](_REG_VARMO_FILTROPS& f) { f.usDataEmissaoInicial = DiaFixado() + 1; }, {}},
      {"emitted up to today", [](_REG_VARMO_FILTROPS& f) { f.usDataEmissaoFinal = DiaFixado(); }, {manual, outra}},
  };
  for (const Caso& caso : casos) {
    _REG_VARMO_FILTROPS filtro{};
    caso.define(filtro);
    EXPECT_EQ(BuscaCom(filtro), caso.esperadas) << caso.nome;
  }
}

// A requirement made by an order passes a filter's sales order and client through the order's
// sales-order items.
TEST_F(Necessidade, SalesOrderAndClientOfTheFilterAreTheGeneratingOrdersOnes) {
  const PedidoSemeadoFT pedido = Pedido(kPedido, kFilial, {ItemPedido(kProdutoFabricado, 1, 0, 0, 0)});
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa, {pedido}), S_OK);
  IntegraPedidos();
  // Order 1 of the month with one item (offsets 64, 110), of sales order 500 (item 32, 56).
  Anexa("PPIT", 90, std::string(32, '\0') + U32(kPedido) + std::string(20, '\0') + U8(3) + std::string(33, '\0'));
  // The pieces add up to the 256-byte record: 64 zeros, the first item's number, 42 zeros, which
  // brings the item count to offset 110, then 144 zeros. It points at the PPIT record above, whose
  // kind 3 marks a sales-order item.
  Anexa("PPOP", 256, std::string(64, '\0') + U32(1) + std::string(42, '\0') + U16(1) + std::string(144, '\0'));
  const uint32_t daOP = Nova(1, kProdutoFabricado, kFilial, 0, 1);
  // The requirement stores only the order's number; the month is the requirement's own, so 1 means
  // order 1 of the same month.
  Poe(daOP, kGeradora, U32(1));
  Nova(1, kProdutoFabricado, kFilial, 0, 1);  // an order's requirement without its order
  Nova(1);                                      // a manual requirement has no sales order
  struct Caso {
    uint32_t pedido;
    int32_t cliente;
    std::vector<uint32_t> esperadas;
  };
  // The last case sets both fields, and both must match. Each value is also tried with one that
  // does not fit: sales order 600 and client 88.
  for (const Caso& caso : std::vector<Caso>{{kPedido, 0, {daOP}},
                                            {600, 0, {}},
                                            {0, 77, {daOP}},
                                            {0, 88, {}},
                                            {kPedido, 77, {daOP}}}) {
    _REG_VARMO_FILTROPS filtro{};
    filtro.lChavePedido = caso.pedido;
    filtro.lPonteiroCliente = caso.cliente;
    EXPECT_EQ(BuscaCom(filtro), caso.esperadas) << caso.pedido << " " << caso.cliente;
  }
  // A sales order that cannot be read lets nothing pass.
  vendas_.Pedido.FalhaMetodo("LePedido", 1, E_FAIL);
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroCliente = 77;
  EXPECT_EQ(BuscaCom(filtro), std::vector<uint32_t>{});
}

// ---------------------------------------------------------------------------------------------------
// The demand

TEST_F(Necessidade, RequiredQuantitiesAddSalesOrdersAndRequirementsLessComplementsAndStock) {
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa,
                           {Pedido(kPedido, kFilial,
                                   {ItemPedido(kProdutoFabricado, 20, 3, 2, 5),  // open 10
                                    ItemPedido(kProdutoTerceiros, 7, 0, 0, 0)}),  // bought, not made
                            Pedido(501, 2, {ItemPedido(kProdutoFabricado, 2, 0, 0, 0)})}),  // stock covers it
            S_OK);
  // Balances are kept per branch: the 3 units reduce the demand of the first branch, and the 5 of
  // branch 2 cover the 2 units of sales order 501 completely.
  Saldo(kProdutoFabricado, kFilial, 3);
  Saldo(kProdutoFabricado, 2, 5);
  IntegraPedidos();
  // Makes items of complement orders count against the demand; the order recorded next supplies 4
  // units of it.
  DefineMestre([](PPRegistroMestre& mestre) { mestre.cConsiderarComplementoNaDemanda = 1; });
  OPTeste complemento = NovaOP({ProcessoOP{processos_[0]}}, {ItemOP{kProdutoFabricado, Quantidade(4)}});
  ASSERT_NE(GravaNova(complemento), 0u);
  Nova(6);
  uint32_t grupo = 0;
  ASSERT_EQ(Agrupa({Nova(1), Nova(3)}, &grupo), S_OK);  // counted once, through the group
  Nova(100, kProdutoFabricado, kFilial, 0, 1);          // an order's requirement without its order
  Nova(5, kProdutoInsumo, 2);

  _REG_VARMO_LISTA_QTDS_NECESSARIASPS lista{};
  ASSERT_EQ(op_.BuscaQtdsNecessarias({}, &lista), S_OK);
  // Two lines remain: the manufactured product in the first branch and the input in branch 2.
  // Branch 2 gets no line for the manufactured product, since its stock exceeds its demand.
  ASSERT_EQ(lista.lQuantidade, 2);
  const _REG_VARMO_QTDS_NECESSARIASPS& fabricado = lista.pRegQtdsNecessarias[0];
  EXPECT_EQ(fabricado.regPosicaoProduto.lPonteiroProduto, kProdutoFabricado);
  EXPECT_EQ(fabricado.usFilial, kFilial);
  EXPECT_EQ(fabricado.lPonteiroColecao, 0);
  // 10 open on the sales order, less 4 in the complement order and 3 in stock, plus 6 from the
  // single requirement and 4 from the group: 13.
  EXPECT_EQ(fabricado.vSaldoProduzir.int64, (10 - 4 - 3 + 6 + 4) * kUm);
  EXPECT_EQ(fabricado.vSaldoProduzirComQuebra.int64, 20 * kUm);
  EXPECT_EQ(fabricado.vQuantidadePedidos.int64, 20 * kUm);
  EXPECT_EQ(fabricado.vQuantidadeNecessidadeProducao.int64, 20 * kUm);
  EXPECT_EQ(fabricado.vQuantidadeComplemento.int64, 4 * kUm);
  EXPECT_EQ(fabricado.vQuantidadeEstoque.int64, 0);
  const _REG_VARMO_QTDS_NECESSARIASPS& insumo = lista.pRegQtdsNecessarias[1];
  EXPECT_EQ(insumo.regPosicaoProduto.lPonteiroProduto, kProdutoInsumo);
  EXPECT_EQ(insumo.usFilial, 2);
  EXPECT_EQ(insumo.vSaldoProduzir.int64, 5 * kUm);
  // The caller owns the returned array. It is freed before the same structure goes into the next
  // call, which overwrites the pointer.
  CoTaskMemFree(lista.pRegQtdsNecessarias);

  // Requirements alone; then sales orders alone, whose failing server ends the question.
  _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
  filtro.cLerNecessidades = 1;
  filtro.regPosicaoProduto.lPonteiroProduto = kProdutoFabricado;
  ASSERT_EQ(op_.BuscaQtdsNecessarias(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 1);
  // Only the 6 and the group's 4 count. With just the requirements asked for, neither the
  // complement nor the stock is deducted.
  EXPECT_EQ(lista.pRegQtdsNecessarias[0].vSaldoProduzir.int64, 10 * kUm);
  CoTaskMemFree(lista.pRegQtdsNecessarias);
  filtro = {};
  filtro.cLerPedidos = 1;
  vendas_.Pedido.FalhaMetodo("BuscaPonteiros", 1, E_FAIL);
  EXPECT_EQ(op_.BuscaQtdsNecessarias(filtro, &lista), E_FAIL);
  EXPECT_EQ(lista.lQuantidade, 0);
  // The structure still held the pointer freed above, so the failing call has to overwrite it with
  // null; otherwise a caller freeing the list after an error would free it twice.
  EXPECT_EQ(lista.pRegQtdsNecessarias, nullptr);
}

TEST_F(Necessidade, RequiredQuantitiesSeparateCollectionsOnlyWhenAsked) {
  Nova(2, kProdutoFabricado, kFilial, 5);
  Nova(3, kProdutoFabricado, kFilial, 6);
  _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
  _REG_VARMO_LISTA_QTDS_NECESSARIASPS lista{};
  ASSERT_EQ(op_.BuscaQtdsNecessarias(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 1);
  // Without separation the 2 units of collection 5 and the 3 of collection 6 are added into one
  // line.
  EXPECT_EQ(lista.pRegQtdsNecessarias[0].vSaldoProduzir.int64, 5 * kUm);
  CoTaskMemFree(lista.pRegQtdsNecessarias);
  filtro.cSepararColecoes = 1;
  ASSERT_EQ(op_.BuscaQtdsNecessarias(filtro, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 2);
  EXPECT_EQ(lista.pRegQtdsNecessarias[1].lPonteiroColecao, 6);
  EXPECT_EQ(lista.pRegQtdsNecessarias[1].vSaldoProduzir.int64, 3 * kUm);
  CoTaskMemFree(lista.pRegQtdsNecessarias);
}

TEST_F(Necessidade, OrderItemCandidatesAreSalesOrderItemsThenRequirements) {
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa,
                           {Pedido(kPedido, kFilial,
                                   {ItemPedido(kProdutoTerceiros, 9, 0, 0, 0),  // another product
                                    ItemPedido(kProdutoFabricado, 12, 1, 1, 0),
                                    ItemPedido(kProdutoFabricado, 2, 2, 0, 0)})}),  // nothing open
            S_OK);
  IntegraPedidos();
  const uint32_t necessidade = Nova(6);
  // Leaves 4 of the 6 units open, the figure expected for the requirement candidate.
  Poe(necessidade, kProgramada, Q(2 * kUm));
  Poe(necessidade, kGeradora, U32(4));
  // This one and the next differ from the question in a single point, product or branch, and must
  // both stay out.
  Nova(6, kProdutoInsumo);
  Nova(6, kProdutoFabricado, 2);

  _REG_VARMO_KEY_ITEM_PEDIDO_OPPS chave{};
  chave.regPosicaoProdutoServico.lPonteiroProduto = kProdutoFabricado;
  // Restricts the sales orders to this client. Requirements have no client and are listed
  // regardless.
  chave.lPonteiroForEPTETPE = 77;
  chave.usPonteiroFilial = kFilial;
  REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS lista{};
  ASSERT_EQ(op_.BuscaListaDadoPedido(chave, &lista), S_OK);
  ASSERT_EQ(lista.lQuantidade, 2);
  const _REG_VARMO_OP_ITEMPS& pedido = lista.pRegDadoItemPedidoOP[0];
  EXPECT_EQ(pedido.vQuantidadeSaldo.int64, 10 * kUm);
  // The quantity to programme is proposed as the whole open balance, here 12 - 1 - 1 = 10.
  EXPECT_EQ(pedido.vQuantidadeProgramada.int64, 10 * kUm);
  EXPECT_EQ(pedido.lPonteiroPedidoNecessidade, kPedido);
  EXPECT_EQ(pedido.lPonteiroCliente, 77);
  EXPECT_EQ(pedido.regPosicaoProdutoServico.lPonteiroProduto, kProdutoFabricado);
  EXPECT_EQ(pedido.usPonteiroFilial, kFilial);
  EXPECT_EQ(pedido.usPonteiroMunicipio, 33);
  EXPECT_EQ(pedido.usDataEntrega, DiaFixado() + 10);
  EXPECT_EQ(pedido.usDataEmissao, DiaFixado() - 2);
  // The index counts from 0 within the sales order, other products' items included, so it is 1
  // although this is the first candidate.
  EXPECT_EQ(pedido.usIdxItemPedido, 1);
  EXPECT_EQ(std::string(pedido.cOrdemCompraCliente), "PC-9");
  EXPECT_EQ(pedido.cTipoItem, 3);
  EXPECT_EQ(pedido.cTipoProdutoServico, 'P');
  const _REG_VARMO_OP_ITEMPS& requisito = lista.pRegDadoItemPedidoOP[1];
  EXPECT_EQ(requisito.vQuantidadeSaldo.int64, 4 * kUm);
  EXPECT_EQ(requisito.vQuantidadeProgramada.int64, 4 * kUm);
  EXPECT_EQ(requisito.lPonteiroPedidoNecessidade, necessidade);
  // The stored number 4 comes back as a full key, completed with the requirement's month.
  EXPECT_EQ(requisito.lPonteiroOPGeradora, Chave(4));
  EXPECT_EQ(requisito.usPonteiroFilial, kFilial);
  EXPECT_EQ(requisito.usDataEmissao, DiaFixado());
  EXPECT_EQ(requisito.lPonteiroCliente, 0);
  EXPECT_EQ(requisito.cTipoItem, 2);
  EXPECT_EQ(requisito.cTipoProdutoServico, 'P');
  CoTaskMemFree(lista.pRegDadoItemPedidoOP);

  // The stored order filter plays no part.
  _REG_VARMO_FILTROPS servicos{};
  servicos.cTipoProdutoServico = 'S';
  ASSERT_EQ(op_.SetFiltro(servicos), S_OK);
  chave.lPonteiroColecao = 3;  // requirements of another collection
  ASSERT_EQ(op_.BuscaListaDadoPedido(chave, &lista), S_OK);
  // The collection narrows the requirements alone: the only one for this product and branch has
  // collection 0 and drops out, while the sales-order item stays.
  EXPECT_EQ(lista.lQuantidade, 1);
  CoTaskMemFree(lista.pRegDadoItemPedidoOP);
}


// A balance that passes its field, from stored figures that each fit (requested at the largest
// count, programmed -1): what hands the figure on refuses with 0x8004042A, and the filter still
// weighs it exactly as open.
TEST_F(Necessidade, ABalancePastItsFieldIsRefusedWhereItIsHandedOnAndWeighedExactlyByTheFilter) {
  const uint32_t necessidade = Nova(1);
  // Requested less programmed is INT64_MAX + 1, one more than a signed 64-bit field can hold. The
  // figures are written past the server, and the sales-order item gets the same pair.
  Poe(necessidade, kSolicitada, Q(INT64_MAX));
  Poe(necessidade, kProgramada, Q(-1));
  ItemPedidoSemeadoFT item = ItemPedido(kProdutoFabricado, 0, 0, 0, 0);
  item.regItem.vQuantidade.int64 = INT64_MAX;
  item.regItem.vQuantidadeProgramada.int64 = -1;
  ASSERT_EQ(GravaPedidosFT(Instalacao::kEmpresa, {Pedido(kPedido, kFilial, {item})}), S_OK);
  IntegraPedidos();

  const HRESULT kExcede = static_cast<HRESULT>(0x8004042A);
  _REG_VARMO_LISTA_QTDS_NECESSARIASPS demanda{};
  for (const auto& [caso, lerPedidos] : {std::pair{"requirements' demand", false}, {"sales orders' demand", true}}) {
    _REG_PP_FILTRO_QTDS_NECESSARIASPS filtro{};
    (lerPedidos ? filtro.cLerPedidos : filtro.cLerNecessidades) = 1;
    EXPECT_EQ(op_.BuscaQtdsNecessarias(filtro, &demanda), kExcede) << caso;
    EXPECT_EQ(demanda.pRegQtdsNecessarias, nullptr) << caso;
  }
  _REG_VARMO_KEY_ITEM_PEDIDO_OPPS chave{};
  chave.regPosicaoProdutoServico.lPonteiroProduto = kProdutoFabricado;
  // The branch is left at 0, which does not restrict the question, so the records of the first
  // branch are still reached.
  chave.lPonteiroForEPTETPE = 77;
  REG_VARMO_LISTA_DADO_ITEM_PEDIDO_OPPS candidatos{};
  EXPECT_EQ(op_.BuscaListaDadoPedido(chave, &candidatos), kExcede) << "a sales-order item";
  // No sales order belongs to client 78, so this refusal can come only from the requirement's
  // balance.
  chave.lPonteiroForEPTETPE = 78;
  EXPECT_EQ(op_.BuscaListaDadoPedido(chave, &candidatos), kExcede) << "another client's: the requirement";
  EXPECT_EQ(candidatos.pRegDadoItemPedidoOP, nullptr);

  _REG_VARMO_FILTROPS pendentes{};
  pendentes.cNecessidadePendente = 1;
  EXPECT_EQ(BuscaCom(pendentes), std::vector<uint32_t>{necessidade});
}

}  // namespace
