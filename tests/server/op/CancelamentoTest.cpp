// Cancelling and interrupting orders, seen through the month's files, the sales-order and
// inventory stand-ins, the internal requisitions of the base system's stand-in, the history and a
// fake targets class.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVRelogio.h"
#include "platform/com/classobject.h"
#include "platform/family/base/RequisicaoInternaDF.h"
#include "platform/family/comum/TabelaFamilia.h"
#include "platform/family/vendas/PedidoFT.h"
#include "server/idl/Varmo.h"
#include "server/op/PPCodigosOP.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/server/op/EmpresaOPFamilia.h"
#include "tests/server/op/OrdemEntreProcessos.h"
#include "tests/crash/Queda.h"
#include "tests/support/EsperaFilhos.h"

namespace {

using namespace TesteOP;

// Record lengths in bytes, handed to Registro, Altera and Anexa with the file's name. Record n
// begins at n times the length: order number 1 in PPOP takes bytes 256 to 511. The offsets used in
// the tests count from the start of a record.
constexpr uint32_t kOP = 256, kPR = 128, kMT = 128, kIT = 90, kAP = 200, kNC = 128, kRM = 60;
constexpr uint32_t kPedido = 77;

class Cancelamento : public EmpresaOPFamilia {
 protected:
  void SetUp() override {
    // Registered before the base fixture sets up, so whatever that set-up creates already finds
    // the fake targets class.
    ASSERT_EQ(metas_.Registro(), S_OK);
    EmpresaOPFamilia::SetUp();
  }

  // An order on the three processes, the first with an input of 10 units of a third party's product.
  uint32_t Ordem(const std::vector<ItemOP>& itens = {{kProdutoFabricado, Quantidade(10)}}) {
    OPTeste op = NovaOP({{processos_[0], true, {{kProdutoTerceiros, Quantidade(1), Quantidade(10)}}},
                         {processos_[1], true},
                         {processos_[2], true}},
                        itens);
    return GravaNova(op);
  }

  std::string Cabecalho(uint32_t chave) const { return Registro("PPOP", kOP, QVGetNumeroDaChave(chave)); }
  // Offset 64 of the order's header holds the number of its first PPIT record, and its items
  // follow one another, so item i is that number plus i.
  std::string Item(uint32_t chave, uint32_t i) const { return Registro("PPIT", kIT, U32De(Cabecalho(chave), 64) + i); }
  // Offset 60 of the header works the same way for the processes: first PPPR record plus i, in the
  // order in which Ordem listed them.
  uint32_t RegistroProcesso(uint32_t chave, uint32_t i) const { return U32De(Cabecalho(chave), 60) + i; }
  std::string Processo(uint32_t chave, uint32_t i) const { return Registro("PPPR", kPR, RegistroProcesso(chave, i)); }
  // Offset 48 of a process record leads to its first input. Process 0 is the one read because
  // Ordem gives an input to that one alone.
  std::string Insumo(uint32_t chave) const { return Registro("PPMT", kMT, U32De(Processo(chave, 0), 48)); }
  // Writes the status byte straight into the month's file, past the server. Nothing else follows
  // the change: processes, items and reservations stay as GravaNova left them, so a test that
  // needs them to agree must set them too.
  void Situacao(uint32_t chave, uint8_t situacao) { Altera("PPOP", kOP, QVGetNumeroDaChave(chave), 170, U8(situacao)); }
  void SituacaoProcesso(uint32_t chave, uint32_t i, uint8_t situacao) {
    Altera("PPPR", kPR, RegistroProcesso(chave, i), 95, U8(situacao));
  }
  // The month's order files, to see that a refusal changed none of them.
  std::string Ordens() const { return Arquivo("PPOP") + Arquivo("PPIT") + Arquivo("PPPR") + Arquivo("PPMT"); }

  // The reservations the inventory stand-in holds for the order.
  size_t Reservas(uint32_t chave) {
    std::vector<ReservaGravadaES> reservas;
    EXPECT_EQ(LeReservasES(Instalacao::kEmpresa, reservas), S_OK);
    return std::count_if(reservas.begin(), reservas.end(),
                         [&](const ReservaGravadaES& reserva) { return reserva.ulChave == chave; });
  }

  void IntegraPedidos() {
    // The sales order has to be on disk before op_ is initialised again, and both must come before
    // an order that names kPedido in its items.
    ASSERT_NO_FATAL_FAILURE(SemeiaPedidoIntegrado(kPedido));
    ASSERT_EQ(op_.Inicializa(Sessao()), S_OK);
  }
  int64_t ProgramadaPedido(uint16_t indice) {
    TabelaFamilia tabela(empresa_.GetInstalacao().dir().windows_path() + "empresas\\TESTE\\FT\\ITENSPED.DAT",
                         sizeof(ItemPedidoFT));
    TabelaFamilia::Registros registros;
    EXPECT_EQ(tabela.Le(registros), S_OK);
    for (const TabelaFamilia::Registro& bytes : registros) {
      ItemPedidoFT item;
      // Copied into a real ItemPedidoFT instead of casting the buffer, which need not be aligned
      // for the structure. The table was opened with sizeof(ItemPedidoFT), so each record has the
      // bytes this copy takes.
      std::memcpy(static_cast<void*>(&item), bytes.data(), sizeof item);
      if (item.ulChave == kPedido && item.usIndice == indice) return item.regItem.vQuantidadeProgramada.int64;
    }
    // A missing item fails the test here, and the -1 returned matches none of the quantities the
    // tests expect.
    ADD_FAILURE() << "no item " << indice;
    return -1;
  }
  // A requirement of the month, emitted today, of `solicitada` units.
  uint32_t Necessidade(int64_t solicitada) {
    // Eight bytes of requested quantity, then 120 zero bytes to fill the 128 of the record. The
    // zeros matter: offset 8, the quantity already programmed, and offset 82, the day of
    // cancelling, both start empty.
    std::string registro = Q(solicitada * kUm) + std::string(kNC - 8, '\0');
    // Offset 80 takes the day of emission, two bytes wide. The replacement has the same length, so
    // the record keeps its size.
    registro.replace(80, 2, U16(DiaFixado()));
    return Anexa("PPNC", kNC, registro);
  }
  uint8_t StatusRequisicao(uint32_t chave) const {
    std::vector<RequisicaoInternaDF> requisicoes;
    EXPECT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
    for (const RequisicaoInternaDF& requisicao : requisicoes)
      if (requisicao.regRequisicao.ulChave == chave) return requisicao.regRequisicao.cStatusPrincipal;
    // An unknown key is a failure of its own. The 0xff keeps it from passing for status 0, which
    // the tests read as untouched.
    ADD_FAILURE() << "no requisition " << chave;
    return 0xff;
  }

  // In the base system's stand-in: requisition 5 open, requisition 6 in use (main status 1).
  void RequisicoesAbertaEEmUso() {
    std::vector<RequisicaoInternaDF> requisicoes(2);
    requisicoes[0].regRequisicao.ulChave = 5;
    requisicoes[1].regRequisicao.ulChave = 6;
    requisicoes[1].regRequisicao.cStatusPrincipal = 1;
    ASSERT_EQ(GravaRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  }

  HRESULT Interrompe(uint32_t chave, const std::string& observacao = "") {
    // Each char is widened to one wchar_t and then cut to one 16-bit unit, because OLECHAR is
    // treated here as 16 bits wide whatever the size of wchar_t. This carries plain ASCII texts,
    // not UTF-8 sequences.
    const std::wstring largo(observacao.begin(), observacao.end());
    std::u16string texto(largo.begin(), largo.end());
    // An empty observation becomes a BSTR of length zero, not a null one. This helper owns the
    // string and frees it once the call is back, whatever the call answered.
    BSTR bs = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(texto.data()), static_cast<UINT>(texto.size()));
    const HRESULT hr = op_.InterromperOP(chave, bs);
    SysFreeString(bs);
    return hr;
  }

  MetasFalsas metas_;  // the targets' class
};

// ---------------------------------------------------------------------------------------------------
// Refusals

TEST_F(Cancelamento, EachRefusalAnswersItsCodeAndChangesNoOrder) {
  const uint32_t chave = Ordem();
  // A server object on which Inicializa was not called. The key passed to it is a good one, so
  // 1585 can come only from the absent session.
  CPPServidorOP semSessao;
  const uint32_t nula = 0;
  EXPECT_EQ(semSessao.Cancela(1, &chave, 1), Erro(1585));
  EXPECT_EQ(semSessao.InterromperOP(chave, nullptr), Erro(1585));
  // An empty list and a list holding a zero key get the same answer, 1587, as does an interruption
  // with key zero.
  EXPECT_EQ(op_.Cancela(0, &chave, 1), Erro(1587));
  EXPECT_EQ(op_.Cancela(1, &nula, 1), Erro(1587));
  EXPECT_EQ(op_.InterromperOP(0, nullptr), Erro(1587));

  struct Caso {
    const char* caso;
    std::function<void()> prepara;
    // S_OK in either column means that the operation is allowed in that state. The loop then skips
    // the call, since it would succeed and change the files that the case compares.
    HRESULT cancela, interrompe;
  };
  const Caso casos[] = {
      {"not started", [] {}, S_OK, Erro(1594)},
      {"started", [&] { Situacao(chave, kSituacaoIniciada); }, Erro(1594), S_OK},
      {"suspended", [&] { Situacao(chave, kSituacaoSuspensa); }, Erro(1594), S_OK},
      {"concluded", [&] { Situacao(chave, kSituacaoConcluida); }, Erro(1594), Erro(1594)},
      {"interrupted", [&] { Situacao(chave, kSituacaoInterrompida); }, Erro(1594), Erro(1594)},
      {"cancelled", [&] { Situacao(chave, kSituacaoCancelada); }, Erro(1594), Erro(1594)},
      {"started reprocess order",
       [&] {
         // The order is set to started as well, because a started order can otherwise be
         // interrupted, as the second case says. The refusal therefore comes from byte 174, which
         // marks the reprocess order.
         Situacao(chave, kSituacaoIniciada);
         Altera("PPOP", kOP, QVGetNumeroDaChave(chave), 174, U8(1));
       },
       Erro(1594), Erro(1594)},
      {"emitted before the open period",
       [&] { Altera("PPOP", kOP, QVGetNumeroDaChave(chave), 126, U16(Dia(30, 4, 2024))); }, Erro(1649), Erro(1649)},
      {"removed", [&] { Altera("PPOP", kOP, QVGetNumeroDaChave(chave), 171, U8(1)); }, Erro(1586), Erro(1586)},
  };
  const std::string original = Arquivo("PPOP");
  for (const Caso& caso : casos) {
    // Each case starts from the order as it was created; otherwise the flags of earlier cases
    // would pile up. Restoring PPOP is enough because the cases write to no other file.
    empresa_.Escreve(MesOP::Nome("PPOP", kMes), original);
    caso.prepara();
    // Taken after the case has made its own change, so the comparison sees just what the refused
    // call did.
    const std::string antes = Ordens();
    if (caso.cancela != S_OK) {
      EXPECT_EQ(op_.Cancela(1, &chave, 1), caso.cancela) << caso.caso;
      EXPECT_EQ(Ordens(), antes) << caso.caso;
    }
    if (caso.interrompe != S_OK) {
      EXPECT_EQ(Interrompe(chave), caso.interrompe) << caso.caso;
      EXPECT_EQ(Ordens(), antes) << caso.caso;
    }
  }
  // A key in the month before the test's, which has no orders. This gets 16021 and not the 1586 of
  // an order that was removed.
  const uint32_t semOrdens = Chave(1, kMes - 1);
  EXPECT_EQ(op_.Cancela(1, &semOrdens, 1), Erro(16021));
  EXPECT_EQ(op_.InterromperOP(semOrdens, nullptr), Erro(16021));
}

TEST_F(Cancelamento, ASecondOrderInTwoRefusesTheListBeforeAnyOrderChanges) {
  std::vector<RequisicaoInternaDF> requisicoes(1);
  requisicoes[0].regRequisicao.ulChave = 5;
  ASSERT_EQ(GravaRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  const uint32_t chaves[] = {Ordem(), Ordem()};
  // Offset 40 of the header holds the key of the order's internal requisition. The first order
  // could be cancelled by itself, requisition included, so it is the started second order that
  // refuses the list.
  Altera("PPOP", kOP, QVGetNumeroDaChave(chaves[0]), 40, U32(5));
  Situacao(chaves[1], kSituacaoIniciada);
  const std::string antes = Ordens();
  const size_t reservas = Reservas(chaves[0]);

  EXPECT_EQ(op_.Cancela(2, chaves, 1), Erro(1594));
  EXPECT_EQ(Ordens(), antes);
  EXPECT_EQ(Reservas(chaves[0]), reservas);
  EXPECT_EQ(StatusRequisicao(5), 0) << "only asked whether it could be cancelled";
}

TEST_F(Cancelamento, ARequisitionInUseRefusesTheCancellationAndAnOpenOneIsCancelledWithTheOrder) {
  ASSERT_NO_FATAL_FAILURE(RequisicoesAbertaEEmUso());
  const uint32_t chaves[] = {Ordem(), Ordem()};
  Altera("PPOP", kOP, QVGetNumeroDaChave(chaves[0]), 40, U32(5));
  Altera("PPOP", kOP, QVGetNumeroDaChave(chaves[1]), 40, U32(6));
  const std::string antes = Ordens();

  // Requisition 5 is open and comes first in the list, yet it must keep status 0 when requisition
  // 6 refuses. Cancelling the requisitions one by one while checking them would leave the first at
  // 3.
  EXPECT_EQ(op_.Cancela(2, chaves, 1), Erro(1588));
  EXPECT_EQ(Ordens(), antes);
  EXPECT_EQ(StatusRequisicao(5), 0);

  // A count of 1 takes just the first key of the same array, the order with the open requisition.
  ASSERT_EQ(op_.Cancela(1, chaves, 1), S_OK);
  EXPECT_EQ(StatusRequisicao(5), 3);
  EXPECT_EQ(U8De(Cabecalho(chaves[0]), 170), kSituacaoCancelada);
}

TEST_F(Cancelamento, InterruptionCancelsTheOrdersRequisitionAndOneInUseRefusesItBeforeAnyChange) {
  ASSERT_NO_FATAL_FAILURE(RequisicoesAbertaEEmUso());
  const uint32_t aberta = Ordem(), emUso = Ordem();
  // Started and suspended are the two states that allow an interruption, so the refusal below is
  // due to requisition 6 and not to the state of its order.
  Situacao(aberta, kSituacaoIniciada);
  Situacao(emUso, kSituacaoSuspensa);
  Altera("PPOP", kOP, QVGetNumeroDaChave(aberta), 40, U32(5));
  Altera("PPOP", kOP, QVGetNumeroDaChave(emUso), 40, U32(6));
  const std::string antes = Ordens();
  const size_t reservas = Reservas(emUso);
  // Without a reservation to lose, the unchanged count checked after the refusal would prove
  // nothing.
  ASSERT_GT(reservas, 0u);

  EXPECT_EQ(Interrompe(emUso), Erro(1588));
  EXPECT_EQ(Ordens(), antes);
  EXPECT_EQ(Reservas(emUso), reservas);
  EXPECT_EQ(StatusRequisicao(6), 1);

  ASSERT_EQ(Interrompe(aberta), S_OK);
  EXPECT_EQ(U8De(Cabecalho(aberta), 170), kSituacaoInterrompida);
  EXPECT_EQ(StatusRequisicao(5), 3) << "the interrupted order's requisition is closed";
  EXPECT_EQ(StatusRequisicao(6), 1);
}

// ---------------------------------------------------------------------------------------------------
// Cancela

TEST_F(Cancelamento, CancellingGivesBackItemsInputsRequirementsAndReservations) {
  IntegraPedidos();
  // Requirement of 8 units, of which the order's second item programs 5. Cancelling must bring
  // offset 8 of this record from 5 back to 0.
  const uint32_t pedida = Necessidade(8);
  const uint32_t doInsumo = Necessidade(10);
  // One item for each origin: 30 units for item 1 of the sales order, 5 for the requirement and 2
  // tied to nothing, which have nowhere to be given back to.
  const uint32_t chave = Ordem({{kProdutoFabricado, Quantidade(30), kItemPedido, kPedido, 1},
                                {kProdutoFabricado, Quantidade(5), kItemNecessidade, Chave(pedida)},
                                {kProdutoFabricado, Quantidade(2)}});
  // Ties the order's input to its own requirement by writing the record number at offset 52 of the
  // input. Cancelling the order must then date that requirement as cancelled.
  Altera("PPMT", kMT, U32De(Processo(chave, 0), 48), 52, U32(doInsumo));
  // Two of the sales order's 30 were cancelled on the order since.
  Altera("PPIT", kIT, U32De(Cabecalho(chave), 64), 24, Q(2 * kUm));
  ASSERT_EQ(ProgramadaPedido(1), 30 * kUm);
  ASSERT_EQ(QDe(Registro("PPNC", kNC, pedida), 8), 5 * kUm);
  ASSERT_GT(Reservas(chave), 0u);
  const size_t linhas = Linhas().size();

  ASSERT_EQ(op_.Cancela(1, &chave, 1), S_OK);

  const std::string cabecalho = Cabecalho(chave);
  EXPECT_EQ(U8De(cabecalho, 170), kSituacaoCancelada);
  EXPECT_EQ(U16De(cabecalho, 114), 7);
  EXPECT_EQ(U16De(cabecalho, 146), DiaFixado());
  EXPECT_EQ(U16De(cabecalho, 148), QVGetMinutosAtual());
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U8De(Processo(chave, i), 95), kSituacaoCancelada) << i;
    EXPECT_EQ(U8De(Item(chave, i), 58), 1) << "item " << i << " cancelled";
  }
  EXPECT_EQ(ProgramadaPedido(1), 2 * kUm) << "the 28 still open given back";
  EXPECT_EQ(QDe(Registro("PPNC", kNC, pedida), 8), 0);
  EXPECT_EQ(U8De(Insumo(chave), 96), 1);
  EXPECT_EQ(U16De(Registro("PPNC", kNC, doInsumo), 82), DiaFixado()) << "the input's requirement cancelled";
  EXPECT_EQ(Reservas(chave), 0u);
  const std::vector<LinhaCadastro> depois = Linhas();
  ASSERT_GT(depois.size(), linhas);
  // The key prints as month and year, then a six-digit number: 0524-000001. The cancellation may
  // add more than one history line, but this one has to be the last.
  EXPECT_EQ(depois.back(), (LinhaCadastro{'I', "Cancelamento OP: 0524-" + std::string(5, '0') + "1 - Filial: 1 - "
                                                   "Projeto: 0 - Produto: 1-0-0-0 - Tipo OP: " +
                                                   std::to_string(tipoOP_) + " - Fluxo: 0"}));

  // Cancelled once: a second time is refused and gives nothing back again.
  EXPECT_EQ(op_.Cancela(1, &chave, 1), Erro(1594));
  EXPECT_EQ(ProgramadaPedido(1), 2 * kUm);
}

// The sales server refuses the second item's difference after it took the first's: the first is
// given back to the sales order again, the cancellation answers the refusal with nothing changed,
// and run again it gives each item back once.
TEST_F(Cancelamento, ACancellationBrokenOffIsPutBackAndRunAgainGivesBackOnce) {
  IntegraPedidos();
  // The order's first item points at sales item 1 and its second at sales item 0. Sales item 1 is
  // therefore the one reduced and then put back, while sales item 0 meets the refusal.
  const uint32_t chave = Ordem({{kProdutoFabricado, Quantidade(30), kItemPedido, kPedido, 1},
                                {kProdutoFabricado, Quantidade(20), kItemPedido, kPedido, 0}});
  ASSERT_EQ(ProgramadaPedido(0), 20 * kUm);
  ASSERT_EQ(ProgramadaPedido(1), 30 * kUm);
  // The failure spares the first call and strikes once. The calls after it work again, which both
  // the putting back and the second run depend on.
  vendas_.Pedido.FalhaMetodo("AtualizaQuantidadesProgramadas", 1, E_FAIL, 1);
  // Taken after the order exists and compared file by file, so any trace of the broken-off run
  // would show up by name.
  const auto antes = empresa_.ArquivosModulos();
  const auto estoqueAntes = EstoqueVigente();
  EXPECT_EQ(op_.Cancela(1, &chave, 1), E_FAIL);
  EXPECT_EQ(empresa_.MudadosDesde(antes), std::vector<std::string>{});
  EXPECT_EQ(EstoqueVigente(), estoqueAntes);
  EXPECT_EQ(ProgramadaPedido(1), 30 * kUm);
  EXPECT_EQ(ProgramadaPedido(0), 20 * kUm);
  EXPECT_EQ(U8De(Cabecalho(chave), 170), kSituacaoNaoIniciada);

  ASSERT_EQ(op_.Cancela(1, &chave, 1), S_OK);
  EXPECT_EQ(ProgramadaPedido(1), 0);
  EXPECT_EQ(ProgramadaPedido(0), 0);
  EXPECT_EQ(U8De(Cabecalho(chave), 170), kSituacaoCancelada);
}

// ---------------------------------------------------------------------------------------------------
// Shared steps

TEST_F(Cancelamento, InterruptionCarriesConcludedRunningAndNotStartedProcesses) {
  struct Caso {
    uint8_t antes[3], depois[3];
  };
  // Statuses 49 and 50 stay; 2, 3, 4, 5 and 61 become 62; a 1 becomes 99. The exception is {50, 1,
  // 2}: its middle process is at 1 while the next is already at 2, and it ends at 62 rather than
  // 99.
  const Caso casos[] = {
      {{50, 3, 1}, {50, 62, 99}}, {{49, 4, 1}, {49, 62, 99}}, {{50, 50, 61}, {50, 50, 62}},
      {{5, 1, 1}, {62, 99, 99}},  {{50, 1, 2}, {50, 62, 62}}, {{1, 1, 1}, {99, 99, 99}},
      // An interruption broken off after its processes, run again.
      {{50, 62, 99}, {50, 62, 99}},
  };
  for (const Caso& caso : casos) {
    // A new order for each case, as an order once interrupted refuses to be interrupted again.
    const uint32_t chave = Ordem();
    // The order itself must be started even when its three processes are all at 1, or the
    // interruption would answer 1594 before reaching them.
    Situacao(chave, kSituacaoIniciada);
    for (uint32_t i = 0; i < 3; ++i) SituacaoProcesso(chave, i, caso.antes[i]);
    ASSERT_EQ(Interrompe(chave), S_OK);
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(U8De(Processo(chave, i), 95), caso.depois[i])
          << int{caso.antes[0]} << "," << int{caso.antes[1]} << "," << int{caso.antes[2]} << " process " << i;
    }
  }
}

TEST_F(Cancelamento, InterruptionSetsTheOrderAsideAndNoLaterSaveRebuildsItsReservations) {
  IntegraPedidos();
  const uint32_t chave = Ordem({{kProdutoFabricado, Quantidade(30), kItemPedido, kPedido, 1}});
  Situacao(chave, kSituacaoIniciada);
  SituacaoProcesso(chave, 0, kSituacaoEmProducao);
  // Offset 8 of the item is the produced quantity. With 12 of 30 made, the interruption gives back
  // 18 and the sales order keeps 12 programmed.
  Altera("PPIT", kIT, U32De(Cabecalho(chave), 64), 8, Q(12 * kUm));  // 12 produced
  // The status and the produced quantity were written past the server, so the reservations are
  // brought up to date with them before the interruption has to remove them.
  ASSERT_EQ(op_.AtualizaReservasOP(chave), S_OK);
  ASSERT_GT(Reservas(chave), 0u);
  const size_t linhas = Linhas().size();

  ASSERT_EQ(Interrompe(chave), S_OK);
  const std::string cabecalho = Cabecalho(chave);
  EXPECT_EQ(U8De(cabecalho, 170), kSituacaoInterrompida);
  EXPECT_EQ(U16De(cabecalho, 114), 7);
  EXPECT_EQ(U16De(cabecalho, 150), DiaFixado());
  EXPECT_EQ(U16De(cabecalho, 152), QVGetMinutosAtual());
  EXPECT_EQ(ProgramadaPedido(1), 12 * kUm) << "what was produced stays programmed";
  EXPECT_EQ(U8De(Insumo(chave), 96), 1);
  EXPECT_EQ(Reservas(chave), 0u);
  ASSERT_EQ(Linhas().size(), linhas + 1);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'I', "Interrompida a OP " + std::string(QVChaveParaTexto(chave))}));

  OPTeste op = NovaOP({{processos_[0], true}}, {{kProdutoFabricado, Quantidade(10)}});
  uint32_t saida = 0;
  // Saving over an interrupted order is refused, whereas the reservation update below answers S_OK
  // and still reserves nothing. Callers of that update get no error for an order set aside.
  EXPECT_EQ(op_.GravaOP(chave, op.Registro(), &saida, 1), Erro(1592));
  EXPECT_EQ(op_.AtualizaReservasOP(chave), S_OK);
  EXPECT_EQ(Reservas(chave), 0u);
  EXPECT_EQ(Interrompe(chave), Erro(1594));
}

TEST_F(Cancelamento, AnEmptyObservationKeepsTheFormerTextAndAnotherBecomesANewText) {
  OPTeste op = NovaOP({{processos_[0], true}}, {{kProdutoFabricado, Quantidade(10)}});
  std::strcpy(op.cabecalho.szObservacao, "ANTES");
  const uint32_t vazia = GravaNova(op);
  const uint32_t escrita = GravaNova(op);
  // Offset 24 of the header is the position of the observation in PPIE, in bytes; zero would mean
  // that there is no text to keep.
  const uint32_t texto = U32De(Cabecalho(vazia), 24);
  ASSERT_NE(texto, 0u);
  Situacao(vazia, kSituacaoIniciada);
  Situacao(escrita, kSituacaoSuspensa);

  ASSERT_EQ(Interrompe(vazia, ""), S_OK);
  EXPECT_EQ(U32De(Cabecalho(vazia), 24), texto);

  const std::string antes = Arquivo("PPIE");
  ASSERT_EQ(Interrompe(escrita, "PAROU POR FALTA"), S_OK);
  const uint32_t novo = U32De(Cabecalho(escrita), 24);
  // The new text starts where the file used to end, so the pointers other orders hold into PPIE
  // stay good.
  EXPECT_EQ(novo, antes.size()) << "appended";
  const std::string depois = Arquivo("PPIE");
  EXPECT_EQ(depois.substr(0, antes.size()), antes) << "the former texts stay";
  // A text is stored as a two-byte length and its characters: 15, then the 15 of the observation.
  // Nothing may follow, since the comparison runs to the end of the file.
  EXPECT_EQ(depois.substr(novo), U16(15) + "PAROU POR FALTA");
}

TEST_F(Cancelamento, InterruptionClosesTheOrdersShipmentsNotInvoiced) {
  const uint32_t chave = Ordem();
  const uint32_t outra = Ordem();
  Situacao(chave, kSituacaoIniciada);
  auto remessa = [&](uint32_t ordem, uint8_t estado) {
    // The pieces add up to the 60 bytes of a record: 4 + 4 + 28 + 1 + 23. The order's key lands at
    // offset 4 and the state at offset 36, where the checks read it.
    return Anexa("PPRM", kRM, U32(0) + U32(ordem) + std::string(28, '\0') + U8(estado) + std::string(23, '\0'));
  };
  const uint32_t pendente = remessa(chave, 1), faturada = remessa(chave, 2), cancelada = remessa(chave, 8),
                 deOutra = remessa(outra, 1);

  ASSERT_EQ(Interrompe(chave), S_OK);
  // States 1 and 8 of the interrupted order both end at 0, and state 2 stays. The other order's
  // shipment, also in state 1, shows that the change is limited by the order's key.
  EXPECT_EQ(U8De(Registro("PPRM", kRM, pendente), 36), 0);
  EXPECT_EQ(U8De(Registro("PPRM", kRM, faturada), 36), 2);
  EXPECT_EQ(U8De(Registro("PPRM", kRM, cancelada), 36), 0);
  EXPECT_EQ(U8De(Registro("PPRM", kRM, deOutra), 36), 1);
}

// ---------------------------------------------------------------------------------------------------
// Reprocessing

TEST_F(Cancelamento, ACancelledReprocessOrderRestoresItsOriginReportAndPostsItsTarget) {
  OPTeste dados = NovaOP({{processos_[0], true}, {processos_[1], true}}, {{kProdutoFabricado, Quantidade(10)}});
  const uint32_t origem = GravaNova(dados);
  auto relato = [&](int32_t processo, int64_t quantidade) {
    return Apontamento(origem, processo, operacao_, quantidade * kUm);
  };
  uint32_t chave = 0;
  ASSERT_EQ(op_.GravaApontamento(relato(processos_[0], 6), &chave, 1), S_OK);
  // The first process reports 6 good units and then these 4 sent to reprocessing, which together
  // make the order's 10. The flag makes the server create a second order for the 4.
  _REG_VARMO_OP_APONTAMENTO reprocessar = relato(processos_[0], 4);
  reprocessar.cGerouReprocesso = 1;
  uint32_t chaveOrigem = 0;
  ASSERT_EQ(op_.GravaApontamento(reprocessar, &chaveOrigem, 1), S_OK);
  // The second process has now reported the 6 units that reached it and waits for the other 4,
  // hence the reprocessing status asserted below.
  ASSERT_EQ(op_.GravaApontamento(relato(processos_[1], 6), &chave, 1), S_OK);
  const uint32_t nOrigem = QVGetNumeroDaChave(chaveOrigem);
  // Offset 136 of the origin report holds the key of the reprocess order it gave rise to. Offset
  // 32 is the quantity that has come back from it, still zero at this point.
  const uint32_t nova = U32De(Registro("PPAP", kAP, nOrigem), 136);
  ASSERT_NE(nova, 0u);
  ASSERT_EQ(U8De(Processo(origem, 1), 95), kSituacaoEmReprocesso);
  ASSERT_EQ(QDe(Registro("PPAP", kAP, nOrigem), 32), 0);

  ASSERT_EQ(op_.Cancela(1, &nova, 1), S_OK);
  EXPECT_EQ(U8De(Cabecalho(nova), 170), kSituacaoCancelada);
  EXPECT_EQ(QDe(Registro("PPAP", kAP, nOrigem), 32), 4 * kUm) << "all of it counts as back";
  EXPECT_EQ(U8De(Processo(origem, 1), 95), kSituacaoEmProducao) << "no more reprocessing to wait for";
  // A single posting in the whole test: the three reports added none, and the cancellation posted
  // the 4 units.
  ASSERT_EQ(metas_.apontadas.size(), 1u);
  const _REG_PP_META_PRODUCAOPS& meta = metas_.apontadas[0];
  EXPECT_EQ(meta.regKey.ulPonteiroFilial, kFilial);
  EXPECT_EQ(meta.regKey.ulPonteiroProjeto, 0u);
  EXPECT_EQ(meta.regKey.usMesAno, kMes);
  EXPECT_EQ(meta.regKey.regPosicaoProdutoServico.lPonteiroProduto, kProdutoFabricado);
  EXPECT_EQ(meta.regKey.cTipoProdutoServico, 'P');
  EXPECT_EQ(meta.vQuantProduzida.int64, 4 * kUm);
}

// ---------------------------------------------------------------------------------------------------
// Two processes

struct RelatoDoisProcessos {
  // Shared by the parent and its forked children. The members that two running children use to
  // signal each other, and the results the parent reads, are atomic.
  std::atomic<int32_t> hrPreparo, hrApontamento, hrCancela;
  std::atomic<bool> apontadorTemMarca, cancelamentoComecou;
  // Plain members will do here: the first child writes them, and the parent waits for its end
  // before it forks the two that read them.
  uint32_t chaveOP;
  int32_t operacao;
};

bool Espera(const std::atomic<bool>& sinal) {
  // The limit of two minutes is below the five the parent allows. If the other child dies, this
  // one goes on and records its result instead of hanging; the callers do not look at the returned
  // value.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!sinal && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return sinal;
}

// The first child: the production operation and an order of one receiving process, not started.
[[noreturn]] void PreparaNoFilho(RelatoDoisProcessos& relato) {
  RelogioTempoReal relogio;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  OrdemUmProcesso ordem{};
  const HRESULT hr = GravaOrdemUmProcesso(&ordem);
  relato.operacao = ordem.operacao;
  relato.chaveOP = ordem.chaveOP;
  relato.hrPreparo = hr;
  CoUninitialize();
  // _exit leaves without running the exit handlers and static destructors copied from the parent,
  // and so without going on with the test run inside the child.
  _exit(hr == S_OK ? 0 : 1);
}

// The reporting child records its report inside the lock it took first; the cancelling child
// starts while that lock is held.
[[noreturn]] void ConcorreNoFilho(bool bApontamento, const std::string& diretorio, RelatoDoisProcessos& relato) {
  RelogioTempoReal relogio;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  HRESULT hr = S_OK;
  {
    // The inner block destroys the server object before CoUninitialize is called.
    CPPServidorOP op;
    hr = op.Inicializa(SessaoCompleta());
    if (bApontamento) {
      CQVArqMarca marca;
      if (hr == S_OK) hr = PPErroHResultMotor(marca.Marca(diretorio.c_str(), kPPMarcaOP));
      // Raised even if taking the lock failed, so that the other child does not sit out its whole
      // wait; the failure reaches the parent through hrApontamento.
      relato.apontadorTemMarca = true;
      Espera(relato.cancelamentoComecou);
      // The signal is raised just before Cancela is called, so it cannot tell that the call is
      // already waiting. The pause makes the overlap likely. A cancellation arriving later still
      // finds the order started and gets the same answer.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the cancellation waits by now
      uint32_t chave = 0;
      if (hr == S_OK) hr = op.GravaApontamento(Apontamento(relato.chaveOP, 1, relato.operacao, 4 * kUm), &chave, 0);
      relato.hrApontamento = hr;
    } else {
      Espera(relato.apontadorTemMarca);
      relato.cancelamentoComecou = true;
      const uint32_t chave = relato.chaveOP;
      if (hr == S_OK) hr = op.Cancela(1, &chave, 1);
      relato.hrCancela = hr;
    }
    op.Finaliza();
  }
  CoUninitialize();
  // The exit code is zero even when the operation failed, because the parent judges the two
  // results stored in relato.
  _exit(0);
}

class CancelamentoDoisProcessos : public OrdemEntreProcessos {};

TEST_F(CancelamentoDoisProcessos, ACancellationWaitsForAReportOfTheOrderAndThenFindsItStarted) {
  // Set up on disk only: the parent starts no server or COM thread before the children exist.
  ASSERT_NO_FATAL_FAILURE(PreparaEmpresa());
  Partilhado<RelatoDoisProcessos> relato;
  // An array of one, the form in which EsperaFilhos is also given the two children further on.
  const pid_t preparo[] = {fork()};
  ASSERT_GE(preparo[0], 0);
  if (preparo[0] == 0) PreparaNoFilho(*relato);
  ASSERT_NO_FATAL_FAILURE(EsperaFilhos(preparo, std::chrono::minutes(5)));
  ASSERT_EQ(relato->hrPreparo.load(), S_OK);

  pid_t filhos[2];
  for (int indice = 0; indice < 2; ++indice) {
    filhos[indice] = fork();
    ASSERT_GE(filhos[indice], 0);
    // Index 0 reports and index 1 cancels. The function does not return, so the loop goes round in
    // the parent alone.
    if (filhos[indice] == 0) ConcorreNoFilho(indice == 0, empresa_.Diretorio(), *relato);
  }
  ASSERT_NO_FATAL_FAILURE(EsperaFilhos(filhos, std::chrono::minutes(5)));
  EXPECT_EQ(relato->hrApontamento.load(), S_OK);
  EXPECT_EQ(relato->hrCancela.load(), Erro(1594)) << "it read the order only once the report was in";
  const std::string ordens = empresa_.Le(MesOP::Nome("PPOP", kMes));
  // Orders count from 1 and record 0 comes before them, so a file with one order has at least two
  // records. The check keeps substr below from starting past the end.
  ASSERT_GE(ordens.size(), 2u * kOP);
  EXPECT_EQ(U8De(ordens.substr(kOP * QVGetNumeroDaChave(relato->chaveOP), kOP), 170), kSituacaoIniciada);
}

}  // namespace
