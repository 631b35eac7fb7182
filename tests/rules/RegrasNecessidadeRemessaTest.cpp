// The requirement rule and the rule of shipments to outside processors, over a company whose
// requirements, orders and production reports are saved through the module's order class (reached
// through COM by the rules' hubs), with an open period around the pinned day. The requirement's
// situation and record-type texts; its checks in the order they are made, a stored requirement
// against the programmed and cancelled quantities the order class keeps, and the open period by
// today's date. A shipment: a change passes as it is; a new one against its production report, then
// its own fields and its inputs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "rules/CPPTrataDadosNecessidade.h"
#include "rules/CPPTrataDadosRemessaIndustrializacao.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"

namespace {

using PPMensagemErro = CPPServidores::PPMensagemErro;

constexpr uint8_t kItemNecessidade = 2;  // an order item that serves a requirement

// Adds to the company fixture an open period and helpers that write and read requirements and
// orders through the hub's order class. A rule that looks up a key thus meets a record whose
// programmed and cancelled quantities were worked out by that class, not filled in by the test.
class RegrasNecessidadeRemessa : public EmpresaRegras {
 protected:
  void SetUp() override {
    EmpresaRegras::SetUp();
    // An ASSERT that fails in the base SetUp leaves just that function, so the failure has to be
    // asked for here; going on would write the period over a company that was not set up.
    if (HasFatalFailure()) return;
    // May 2024 around the pinned 10/05/2024; read by each server as its session opens.
    ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {Dia(1, 5, 2024), Dia(31, 5, 2024), {}}), S_OK);
  }
  // A requirement by hand of the product without grids at branch 1.
  static CPPDadosNecessidade Necessidade(CY solicitada) {
    // The key and the record type keep their defaults, which the rule takes as a new requirement
    // made by hand. Tests that need a stored or generated one set those two fields afterwards.
    CPPDadosNecessidade necessidade;
    necessidade.SetQtdSolicitada(solicitada);
    necessidade.SetPonteiroFilial(kFilial);
    necessidade.SetPosicaoProduto({kProdutoSemGrade, 0, 0, 0});
    return necessidade;
  }
  // Saved through the order class; its key.
  uint32_t GravaNecessidade(const CPPDadosNecessidade& necessidade) {
    _REG_VARMO_OP_NECESSIDADE registro;
    necessidade.CopiarPara(&registro);
    uint32_t chave = 0;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. If the save fails, the test is marked as failed and goes on with whatever key is
    // held, 0 unless the call wrote one.
    EXPECT_EQ(hub_.GetIOP()->GravaNecessidade(0, registro, &chave), S_OK);
    return chave;
  }
  _REG_VARMO_OP_NECESSIDADE LeNecessidade(uint32_t chave) {
    // Zeroed first, so that a failed read hands back a record of zeros instead of stray memory;
    // the EXPECT below still reports the failure.
    auto registro = Zerado<_REG_VARMO_OP_NECESSIDADE>();
    EXPECT_EQ(hub_.GetIOP()->LeNecessidade(chave, &registro), S_OK);
    return registro;
  }

  using EmpresaRegras::GravaOP;
  // An order of one complement item.
  uint32_t GravaOP(CY programada) {
    auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
    // The balance starts equal to the programmed quantity, as nothing of the order has been
    // produced yet.
    item.vQuantidadeProgramada.int64 = item.vQuantidadeSaldo.int64 = programada.int64;
    item.cTipoItem = 1;  // a complement
    // Goes to the base class overload that takes an item. The using declaration above keeps that
    // overload visible; without it, this function of the same name would hide it.
    return GravaOP(item);
  }
};

// ---- Requirement: texts ----------------------------------------------------------------------------

TEST(SituacaoNecessidade, FollowsTheQuantitiesInTheOrderOfItsSteps) {
  // One set of quantities and the text expected for it. An empty {} in the table is a quantity of
  // zero.
  struct Caso {
    const char* nome;
    CY solicitada, programada, produzida, refugo, cancelada, agrupada;
    const char* situacao;
  };
  // Programmed and cancelled count together against the request: 6 + 4 = 10 gives "Programada",
  // while 9.9999 of 10 stays "Pendente". Produced and scrapped also add up, 8 + 2 = 10, and
  // producing 12 of 10 is still "Atendida". Programming 12 of 10 with nothing produced fits none
  // of the situations and gives the empty text.
  const Caso casos[] = {
      {"10 with 4 programmed", Unidades(10), Unidades(4), {}, {}, {}, {}, "Pendente"},
      {"a ten-thousandth still open", Unidades(10), Unidades(9, 9999), {}, {}, {}, {}, "Pendente"},
      {"10 programmed, nothing produced", Unidades(10), Unidades(10), {}, {}, {}, {}, "Programada"},
      {"6 programmed and 4 cancelled", Unidades(10), Unidades(6), {}, {}, Unidades(4), {}, "Programada"},
      {"10 programmed and produced", Unidades(10), Unidades(10), Unidades(10), {}, {}, {}, "Atendida"},
      {"8 produced and 2 scrapped", Unidades(10), Unidades(10), Unidades(8), Unidades(2), {}, {}, "Atendida"},
      {"produced beyond the request", Unidades(10), Unidades(10), Unidades(12), {}, {}, {}, "Atendida"},
      {"all cancelled", Unidades(10), {}, {}, {}, Unidades(10), {}, "Cancelada"},
      {"all grouped", Unidades(10), {}, {}, {}, {}, Unidades(10), "Agrupada"},
      {"programmed beyond the request", Unidades(10), Unidades(12), {}, {}, {}, {}, ""},
      {"8 produced, the other 2 cancelled", Unidades(10), Unidades(8), Unidades(8), {}, Unidades(2), {}, "Atendida"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosNecessidade necessidade;
    necessidade.SetQtdSolicitada(caso.solicitada);
    necessidade.SetQtdProgramada(caso.programada);
    necessidade.SetQtdProduzida(caso.produzida);
    necessidade.SetQtdRefugo(caso.refugo);
    necessidade.SetQtdCancelada(caso.cancelada);
    necessidade.SetQtdAgrupada(caso.agrupada);
    // Compares the characters and not the pointers. A null pointer would not match "", so the case
    // without a situation must return a real empty string.
    EXPECT_STREQ(CPPTrataDadosNecessidade::GetSituacao(necessidade), caso.situacao);
  }
}

TEST(TipoRegistroNecessidade, NamesWhoMadeTheRequirement) {
  const struct {
    char tipo;
    // The types are the numbers 0 to 3. 4 is the first value past them, and the character '0' is
    // the number 48, so both give an empty text instead of "NP".
    const char* texto;
  } casos[] = {{0, "NP"}, {1, "OP"}, {2, "MRP"}, {3, "Agrupamento"}, {4, ""}, {'0', ""}};
  for (const auto& caso : casos) EXPECT_STREQ(CPPTrataDadosNecessidade::GetTipoRegistro(caso.tipo), caso.texto);
}

// ---- Requirement: checks ---------------------------------------------------------------------------

TEST_F(RegrasNecessidadeRemessa, NewRequirementIsCheckedFieldByField) {
  // An edit made to a valid requirement, with the error expected from it: the message code, the
  // field number and whether a failed HRESULT comes along.
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosNecessidade&)> muda;
    int32_t lCodigo;
    uint16_t usItem;
    bool comHResult;
  };
  const std::vector<Caso> casos = {
      {"valid", [](CPPDadosNecessidade&) {}, 0, 0, false},
      {"of the collection", [&](CPPDadosNecessidade& n) { n.SetPonteiroColecao(colecao_); }, 0, 0, false},
      {"of a grid item", [](CPPDadosNecessidade& n) { n.SetPosicaoProduto({kProdutoComGrades, 2, 4, 0}); }, 0, 0,
       false},
      {"no branch", [](CPPDadosNecessidade& n) { n.SetPonteiroFilial(0); }, 30, 1, false},
      {"unknown collection", [&](CPPDadosNecessidade& n) { n.SetPonteiroColecao(colecao_ + 50); }, 0, 4, true},
      {"no product", [](CPPDadosNecessidade& n) { n.SetPosicaoProduto({0, 0, 0, 0}); }, 10, 2, false},
      {"unknown product", [](CPPDadosNecessidade& n) { n.SetPosicaoProduto({999, 0, 0, 0}); }, 11, 2, true},
      {"unknown grid item", [](CPPDadosNecessidade& n) { n.SetPosicaoProduto({kProdutoComGrades, 8, 4, 0}); }, 15,
       2, true},
      {"held for others", [](CPPDadosNecessidade& n) { n.SetPosicaoProduto({kProdutoDeTerceiros, 0, 0, 0}); }, 16,
       2, false},
      {"nothing requested", [](CPPDadosNecessidade& n) { n.SetQtdSolicitada(Unidades(0)); }, 703, 3, false},
      {"negative request", [](CPPDadosNecessidade& n) { n.SetQtdSolicitada(Unidades(-1)); }, 703, 3, false},
      {"no branch comes before the product", [](CPPDadosNecessidade& n) {
         n.SetPonteiroFilial(0);
         n.SetPosicaoProduto({0, 0, 0, 0});
       }, 30, 1, false},
  };
  // One rule serves all the cases, so a valid case or a different error must also come out right
  // after the refusals before it.
  auto& regra = NovaRegra<CPPTrataDadosNecessidade>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosNecessidade necessidade = Necessidade(Unidades(10));
    caso.muda(necessidade);
    const Resultado resultado = Valida(regra, necessidade);
    // The code alone does not tell acceptance: the unknown collection is refused with code 0,
    // field 4 and a failed HRESULT. A case is therefore valid when both the code and the field are
    // 0.
    EXPECT_EQ(resultado.aceito, caso.lCodigo == 0 && caso.usItem == 0);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    EXPECT_EQ(resultado.erro.usCampo, caso.usItem);
    // Asks whether there was a failure and not which one, because the value belongs to the server
    // that was asked. It is printed in hexadecimal if the expectation fails.
    EXPECT_EQ(FAILED(resultado.erro.hr), caso.comHResult) << std::hex << resultado.erro.hr;
  }
}

TEST_F(RegrasNecessidadeRemessa, GeneratedRequirementCannotChangeWhateverElseItHolds) {
  auto& regra = NovaRegra<CPPTrataDadosNecessidade>();
  for (char tipo : {1, 2, 3}) {
    // Cast to int because a char of 1 to 3 would be printed as a control character.
    SCOPED_TRACE(static_cast<int>(tipo));
    // No branch, no product, and a key the order class does not hold: none of it is looked at.
    CPPDadosNecessidade necessidade;
    necessidade.SetChave(0x12345);
    necessidade.SetTipoRegistro(tipo);
    const Resultado resultado = Valida(regra, necessidade);
    EXPECT_FALSE(resultado.aceito);
    // 701 has to come before every other refusal. Had the rule looked at the branch first the code
    // would be 30, and had it read the unknown key first it would be 700 with a failed HRESULT.
    EXPECT_EQ(resultado.erro.lCodigo, 701);
    EXPECT_EQ(resultado.erro.usCampo, 0);
    EXPECT_EQ(resultado.erro.hr, 0);
  }
  // The same by hand goes on to its fields.
  CPPDadosNecessidade manual;
  manual.SetChave(0x12345);
  // The missing branch is told before the stored record is read; otherwise this unknown key would
  // give 700.
  EXPECT_EQ(Valida(regra, manual).erro.lCodigo, 30);
}

TEST_F(RegrasNecessidadeRemessa, StoredRequirementCannotFallBelowWhatWasProgrammedOrCancelled) {
  // 8 asked; an order programs 6 of it; cancelling leaves the other 2 cancelled.
  const uint32_t chave = GravaNecessidade(Necessidade(Unidades(8)));
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.vQuantidadeProgramada.int64 = item.vQuantidadeSaldo.int64 = Unidades(6).int64;
  item.cTipoItem = kItemNecessidade;
  // Ties the order item to the requirement, so that saving the order adds its 6 to the
  // requirement's programmed quantity.
  item.lPonteiroPedidoNecessidade = chave;
  ASSERT_NE(GravaOP(item), 0u);
  // Cancelled after the order is saved, so what is left to cancel is 8 - 6 = 2.
  ASSERT_EQ(hub_.GetIOP()->CancelaNecessidade(chave), S_OK);
  const _REG_VARMO_OP_NECESSIDADE gravada = LeNecessidade(chave);
  // The cases below rest on these two quantities: 6 programmed + 2 cancelled make 8 the least that
  // may be requested. If they were different, the results would prove nothing, hence the fatal
  // assertions.
  ASSERT_EQ(gravada.vQtdProgramada.int64, Unidades(6).int64);
  ASSERT_EQ(gravada.vQtdCancelada.int64, Unidades(2).int64);

  auto& regra = NovaRegra<CPPTrataDadosNecessidade>();
  const struct {
    CY solicitada;
    // The limit itself is accepted: 8 passes, and 7.9999, one ten-thousandth below it, is refused
    // with 702.
    bool aceito;
  } casos[] = {{Unidades(7), false}, {Unidades(7, 9999), false}, {Unidades(8), true}, {Unidades(9), true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.solicitada.int64);
    CPPDadosNecessidade necessidade;
    necessidade.CopiarDe(&gravada);
    // Set after the copy, so that the case's request replaces the stored 8 while the key and the
    // other fields stay as saved.
    necessidade.SetQtdSolicitada(caso.solicitada);
    const Resultado resultado = Valida(regra, necessidade);
    EXPECT_EQ(resultado.aceito, caso.aceito);
    EXPECT_EQ(resultado.erro.lCodigo, caso.aceito ? 0 : 702);
    EXPECT_EQ(resultado.erro.usCampo, caso.aceito ? 0 : 3);
  }
  // A stored requirement is not held to a positive request: only to what it already committed.
  CPPDadosNecessidade semNada = Necessidade(Unidades(0));
  // Nothing of the stored 5 was programmed or cancelled, so the least allowed is 0 and a request
  // of 0 passes. A new requirement with the same 0 gets 703.
  semNada.SetChave(GravaNecessidade(Necessidade(Unidades(5))));
  EXPECT_TRUE(Valida(regra, semNada).aceito);
}

TEST_F(RegrasNecessidadeRemessa, StoredRequirementThatCannotBeReadKeepsTheHResult) {
  const uint32_t chave = GravaNecessidade(Necessidade(Unidades(8)));
  // Adding 5 shifted by 12 bits changes the part of the key above the low 12 bits and leaves those
  // as they were.
  const uint32_t inexistente = chave + (5u << 12);  // five records further in the same month
  auto registro = Zerado<_REG_VARMO_OP_NECESSIDADE>();
  // The order class is asked directly for the same key, and its answer is what the rule must pass
  // on. The test thus depends on no particular failure code.
  const HRESULT esperado = hub_.GetIOP()->LeNecessidade(inexistente, &registro);
  // Makes sure the key really is missing; if a record were found there, the comparison below would
  // mean nothing.
  ASSERT_TRUE(FAILED(esperado));

  CPPDadosNecessidade necessidade = Necessidade(Unidades(8));
  necessidade.SetChave(inexistente);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosNecessidade>(), necessidade);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 700);
  EXPECT_EQ(resultado.erro.hr, esperado);
}

TEST_F(RegrasNecessidadeRemessa, OutsideTheOpenPeriodByTodayEveryRequirementFails) {
  const uint32_t chave = GravaNecessidade(Necessidade(Unidades(8)));
  // The clock moves on a month: 10/06/2024, past the period's end.
  empresa_.GetInstalacao().GravaValor("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                                      "QV_DATETIME", "1;10/06/2024;10:00:00:000;15/01/2024;09:00:00:000");
  CPPDadosNecessidade nova = Necessidade(Unidades(8));
  CPPDadosNecessidade gravada = Necessidade(Unidades(8));
  gravada.SetChave(chave);
  // In an open period a generated requirement is refused with 701. Getting 601 here shows that the
  // period is checked before the record type, and for the stored one before its key is read.
  CPPDadosNecessidade gerada = gravada;
  gerada.SetTipoRegistro(1);
  auto& regra = NovaRegra<CPPTrataDadosNecessidade>();
  for (CPPDadosNecessidade* necessidade : {&nova, &gravada, &gerada}) {
    const Resultado resultado = Valida(regra, *necessidade);
    EXPECT_FALSE(resultado.aceito);
    EXPECT_EQ(resultado.erro.lCodigo, 601);
  }
}

// ---- Shipment ----------------------------------------------------------------------------------------

class RegraRemessa : public RegrasNecessidadeRemessa {
 protected:
  void SetUp() override {
    RegrasNecessidadeRemessa::SetUp();
    if (HasFatalFailure()) return;
    op_ = GravaOP(Unidades(10));
    // A second valid order without a report of its own here, used to pair the report with the
    // wrong order.
    outraOP_ = GravaOP(Unidades(5));
    ASSERT_NE(op_, 0u);
    ASSERT_NE(outraOP_, 0u);
    auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
    // The report belongs to the first order. A shipment that names this report must name the same
    // order, or it is refused with 708.
    relato.lPonteiroOP = op_;
    relato.lPonteiroProcesso = processo_[0];
    relato.vQuantidadeApontada.int64 = Unidades(4).int64;
    relato.cTipoProducao = 1;
    relato.cTipoItem = 1;
    relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
    // Times are in minutes from midnight: 8 * 60 = 480 is 08:00, and the end at 540 is 09:00.
    relato.usHoraApontamentoInicio = 8 * 60;
    relato.usHoraApontamentoFim = 9 * 60;
    ASSERT_EQ(hub_.GetIOP()->GravaApontamento(relato, &apontamento_), S_OK);
  }

  // A shipment of the report's order waiting for its invoice, with one input of the product
  // without grids from the active location.
  CPPDadosRemessaIndustrializacao Remessa() const {
    CPPDadosRemessaIndustrializacao remessa;
    remessa.SetChaveApontamentoOP(apontamento_);
    remessa.SetChaveOP(op_);
    // 1 is the status a new shipment must have; 0 and 2 are refused with 709, and so is an invoice
    // key set alongside status 1.
    remessa.SetStatusFaturamento(1);
    remessa.SetPonteiroFornecedor(40);
    remessa.SetPonteiroFilial(kFilial);
    remessa.AdicionaInsumo(Insumo());
    return remessa;
  }
  static CPPDadosRemessaInsumo Insumo() {
    CPPDadosRemessaInsumo insumo;
    insumo.SetPosicaoProduto({kProdutoSemGrade, 0, 0, 0});
    insumo.SetQuantidadeTotal(Unidades(3));
    // The second argument counts ten-thousandths, so this is 2.5 per unit.
    insumo.SetValorUnitario(Unidades(2, 5000));
    insumo.SetPonteiroLocal(kLocalAtivo);
    insumo.SetTipoEstoque(2);
    insumo.SetTipoProducao(1);
    return insumo;
  }

  uint32_t op_ = 0, outraOP_ = 0, apontamento_ = 0;
};

TEST_F(RegraRemessa, StoredShipmentPassesWhateverItHolds) {
  CPPDadosRemessaIndustrializacao remessa;
  // A shipment key marks the record as already stored, and that is enough for it to pass. For a
  // new shipment the missing report, the invoice key, the inactive location and stock kind 7 would
  // each be refused.
  remessa.SetChaveRemessa(0x7001);
  remessa.SetStatusFaturamento(9);
  remessa.SetChaveFaturaRemessa(3);
  CPPDadosRemessaInsumo insumo;
  insumo.SetPonteiroLocal(kLocalInativo);
  insumo.SetTipoEstoque(7);
  remessa.AdicionaInsumo(insumo);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosRemessaIndustrializacao>(), remessa);
  EXPECT_TRUE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 0);
  // No read of a location shows that the rule stopped before going through the inputs.
  EXPECT_EQ(estoque_.Armazenagem.Chamadas("LeLocal"), 0);
}

TEST_F(RegraRemessa, NewShipmentIsCheckedAgainstItsReportThenFieldByField) {
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosRemessaIndustrializacao&)> muda;
    int32_t lCodigo;
  };
  using R = CPPDadosRemessaIndustrializacao;
  // A valid shipment with one edit per case, the last with two. In that one both 708 and 709
  // apply, and 708 must win because the report's order is compared before the invoice fields.
  const std::vector<Caso> casos = {
      {"valid", [](R&) {}, 0},
      {"without inputs", [](R& r) { r.RemoveTodosInsumo(); }, 0},
      {"no report", [](R& r) { r.SetChaveApontamentoOP(0); }, 707},
      {"report of another order", [&](R& r) { r.SetChaveOP(outraOP_); }, 708},
      {"invoice key while waiting", [](R& r) { r.SetChaveFaturaRemessa(0x9001); }, 709},
      {"not waiting for its invoice", [](R& r) { r.SetStatusFaturamento(0); }, 709},
      {"invoiced", [](R& r) { r.SetStatusFaturamento(2); }, 709},
      {"issue date", [](R& r) { r.SetDataEmissaoRemessa(DiaFixado()); }, 710},
      {"issue hour", [](R& r) { r.SetHoraEmissaoRemessa(1); }, 710},
      {"no supplier", [](R& r) { r.SetPonteiroFornecedor(0); }, 711},
      {"no branch", [](R& r) { r.SetPonteiroFilial(0); }, 30},
      {"another order is told before the invoice", [&](R& r) {
         r.SetChaveOP(outraOP_);
         r.SetChaveFaturaRemessa(0x9001);
       }, 708},
  };
  auto& regra = NovaRegra<CPPTrataDadosRemessaIndustrializacao>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosRemessaIndustrializacao remessa = Remessa();
    caso.muda(remessa);
    const Resultado resultado = Valida(regra, remessa);
    EXPECT_EQ(resultado.aceito, caso.lCodigo == 0);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    // These refusals come from the rule's own comparisons, not from a server call that failed, so
    // no HRESULT goes with them.
    EXPECT_EQ(resultado.erro.hr, 0);
  }
}

TEST_F(RegraRemessa, UnknownReportKeepsTheHResult) {
  const uint32_t inexistente = apontamento_ + (5u << 12);  // five records further in the same month
  auto registro = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  const HRESULT esperado = hub_.GetIOP()->LeApontamento(inexistente, &registro, 1);
  // Released before the assertion, because a failing ASSERT leaves the test at once and would skip
  // the release. The record was zeroed beforehand, so a failed read does not leave stray values in
  // it.
  LiberaRegistroApontamento(&registro, 0);
  ASSERT_TRUE(FAILED(esperado));

  CPPDadosRemessaIndustrializacao remessa = Remessa();
  remessa.SetChaveApontamentoOP(inexistente);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosRemessaIndustrializacao>(), remessa);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 700);
  EXPECT_EQ(resultado.erro.hr, esperado);
}

TEST_F(RegraRemessa, EachInputIsCheckedInOrder) {
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosRemessaInsumo&)> muda;
    int32_t lCodigo;
    int leiturasLocal;  // reads of the location the check made
  };
  using I = CPPDadosRemessaInsumo;
  // The reads show the order of the checks. Product, quantity, unit value and a missing location
  // are refused before any read of this input's location; the stock and production kinds are
  // refused after it. Just a zero quantity is refused, so -2 passes.
  const std::vector<Caso> casos = {
      {"valid", [](I&) {}, 0, 1},
      {"a grid item", [](I& i) { i.SetPosicaoProduto({kProdutoComGrades, 1, 7, 0}); }, 0, 1},
      {"negative quantity", [](I& i) { i.SetQuantidadeTotal(Unidades(-2)); }, 0, 1},
      {"stock kind 0, production kind 0", [](I& i) {
         i.SetTipoEstoque(0);
         i.SetTipoProducao(0);
       }, 0, 1},
      {"no product", [](I& i) { i.SetPosicaoProduto({0, 0, 0, 0}); }, 10, 0},
      {"unknown product", [](I& i) { i.SetPosicaoProduto({999, 0, 0, 0}); }, 11, 0},
      {"zero quantity", [](I& i) { i.SetQuantidadeTotal(Unidades(0)); }, 712, 0},
      {"zero unit value", [](I& i) { i.SetValorUnitario(Unidades(0)); }, 713, 0},
      {"no location", [](I& i) { i.SetPonteiroLocal(0); }, 714, 0},
      {"inactive location", [](I& i) { i.SetPonteiroLocal(kLocalInativo); }, 41, 1},
      {"stock kind 3", [](I& i) { i.SetTipoEstoque(3); }, 715, 1},
      {"production kind 2", [](I& i) { i.SetTipoProducao(2); }, 716, 1},
  };
  auto& regra = NovaRegra<CPPTrataDadosRemessaIndustrializacao>();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosRemessaIndustrializacao remessa = Remessa();
    CPPDadosRemessaInsumo insumo = Insumo();
    caso.muda(insumo);
    remessa.AdicionaInsumo(insumo);  // the second input: the first passes
    // The counter keeps adding up from case to case, so each case measures the difference from
    // here.
    const int antes = estoque_.Armazenagem.Chamadas("LeLocal");
    const Resultado resultado = Valida(regra, remessa);
    EXPECT_EQ(resultado.aceito, caso.lCodigo == 0);
    EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
    // The valid first input costs one read, and the edited one adds its own: the inactive location
    // gives 1 + 1 = 2, a zero quantity 1 + 0 = 1.
    EXPECT_EQ(estoque_.Armazenagem.Chamadas("LeLocal") - antes, 1 + caso.leiturasLocal);
  }
}

TEST_F(RegraRemessa, UnknownLocationKeepsTheHResult) {
  CPPDadosRemessaIndustrializacao remessa = Remessa();
  CPPDadosRemessaInsumo insumo = Insumo();
  insumo.SetPonteiroLocal(77);
  // Replaces the shipment's one input instead of adding a second, so the unknown location is the
  // first one looked up.
  remessa.SetInsumo(0, insumo);
  const Resultado resultado = Valida(NovaRegra<CPPTrataDadosRemessaIndustrializacao>(), remessa);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_TRUE(FAILED(resultado.erro.hr));
  // The location server's failure is told by the HRESULT alone, with no message code, unlike an
  // unknown report, which also carries 700.
  EXPECT_EQ(resultado.erro.lCodigo, 0);
}

}  // namespace
