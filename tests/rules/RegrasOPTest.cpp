// The production-order rule over a company whose records are saved through the module's own
// classes: each check of the header, the items (with every cell of the links each item kind
// requires) and the processes with their inputs names its code; items, processes and inputs are
// counted by their lists; and an order validated, saved through the order class and read back is
// checked again as a change.
#include "rules/CPPTrataDadosOP.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "server/op/CPPServidorOP.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/rules/ValidaRegra.h"

namespace {

using Erro = CPPServidores::PPMensagemErro;
using Empresa = EmpresaRegras;

// Hours are kept as minutes since midnight, so these are 480 and 1020, and adding 1 in a case
// moves the time by one minute.
constexpr uint16_t kHoraInicio = 8 * 60;
constexpr uint16_t kHoraConclusao = 17 * 60;

// CY counts in ten-thousandths, so Valor(10) holds 100000 and Valor(-1) holds -10000. Only whole
// units can be given.
CY Valor(int64_t unidades) {
  CY valor{};
  valor.int64 = unidades * 10000;
  return valor;
}

// The three fields after the product pointer describe its grids. Zeros suit a product without
// grids, and cases that need a grid item write the four fields out themselves.
_REG_POSICAO_PRODUTOPS Posicao(uint32_t ponteiro) { return {ponteiro, 0, 0, 0}; }

// The links to other orders and reports are left unset on purpose: an item of kind 1 must have
// them all empty, or the rule answers 303. Passing product 0 gives an item that fails with 10.
CPPDadosOPItem ItemComplemento(uint32_t produto = Empresa::kProdutoSemGrade) {
  CPPDadosOPItem item;
  item.SetTipoProdutoServico('P');
  item.SetPosicaoProdutoServico(Posicao(produto));
  item.SetQuantidadeProgramada(Valor(10));
  item.SetTipoItem(1);
  return item;
}

// Both quantities and the location are filled because the rule refuses 0 in each of them, with 17,
// 307 and 40. Passing product 0 gives an input that fails with 10.
CPPDadosOPProcessoInsumo Insumo(uint32_t produto = Empresa::kProdutoSemGrade) {
  CPPDadosOPProcessoInsumo insumo;
  insumo.SetRegPosicaoProduto(Posicao(produto));
  insumo.SetQuantidadeUnitaria(Valor(2));
  insumo.SetQuantUnitariaComQuebra(Valor(2));
  insumo.SetPonteiroLocalEstocagem(Empresa::kLocalAtivo);
  return insumo;
}

// Every test starts from the company that the base fixture saves, with one rule object opened on
// it. The order helpers use the base's records, where index 0 of a pair is the active one and
// index 1 the inactive one.
class RegrasOP : public EmpresaRegras {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only leaves that function. This wrapper also stops
    // here, so the rule is not opened over a company that was only partly saved.
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    regra_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }
  void TearDown() override {
    // The rule is closed before the base takes its company down, the reverse of the order in
    // SetUp.
    regra_.Finaliza();
    EmpresaRegras::TearDown();
  }

  // The two costs are not set, because 0 is accepted for them; only negative costs are refused.
  CPPDadosOPProcesso Processo() const {
    CPPDadosOPProcesso processo;
    processo.SetPonteiroProcesso(processo_[0]);
    processo.SetCapacidadeProdutiva(Valor(60));
    processo.AdicionaInsumo(Insumo());
    return processo;
  }

  // A new order that passes: one complement item and one process with one input, each added to
  // its list as a screen adds them (the record copy's counts stay 0).
  CPPDadosOP OPValida() const {
    CPPDadosOP op;
    op.SetPonteiroFilial(kFilial);
    op.SetTipoProdutoServico('P');
    op.SetPosicaoProdutoServico(Posicao(kProdutoSemGrade));
    op.SetPonteiroTipoOP(tipoOP_[0]);
    op.SetPonteiroFluxoProcesso(fluxo_[0]);
    op.SetDataPrevisaoInicio(DiaFixado());
    op.SetHoraPrevisaoInicio(kHoraInicio);
    // The start is 8:00 on the pinned day and the finish 17:00 five days later. The date cases of
    // the header move one of these against the other.
    op.SetDataPrevisaoConclusao(DiaFixado() + 5);
    op.SetHoraPrevisaoConclusao(kHoraConclusao);
    op.AdicionaItem(ItemComplemento());
    op.AdicionaProcesso(Processo());
    return op;
  }

  // A case passes only when lCodigo is 0 and bFalhaLeitura is false. The two are independent: an
  // unknown product gives code 11 together with a failed HRESULT, while an unknown order type
  // gives the HRESULT with code 0.
  struct Caso {
    const char* nome;
    std::function<void(CPPDadosOP&)> muda;
    int32_t lCodigo;
    uint16_t usItem = 0;
    bool bFalhaLeitura = false;  // a failed read: its HRESULT kept
  };
  // Each case changes its own new order, so no change carries over to the next one, while the same
  // rule object checks them all. Code and item are compared for passing cases too, where both must
  // be 0.
  void VerificaCasos(const std::vector<Caso>& casos) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      CPPDadosOP op = OPValida();
      caso.muda(op);
      const Resultado resultado = Valida(regra_, op);
      EXPECT_EQ(resultado.aceito, caso.lCodigo == 0 && !caso.bFalhaLeitura) << Descreve(resultado.erro);
      EXPECT_EQ(resultado.erro.lCodigo, caso.lCodigo);
      EXPECT_EQ(resultado.erro.usCampo, caso.usItem);
      // Only success or failure of the HRESULT is compared, so these cases do not fix its exact
      // value or the context.
      EXPECT_EQ(FAILED(resultado.erro.hr), caso.bFalhaLeitura) << Descreve(resultado.erro);
    }
  }

  CPPTrataDadosOP regra_;
};

// ---- The header ----------------------------------------------------------------------------------

TEST_F(RegrasOP, EachHeaderCheckNamesItsCodeInOrder) {
  constexpr int32_t semTal = 4000;
  // The item number tells the flow errors apart: a flow of 0 gives 201 with item 0, while an
  // inactive or unknown flow gives item 5. The order type errors keep item 0 throughout.
  VerificaCasos({
      {"valid", [](CPPDadosOP&) {}, 0},
      {"service order",
       [](CPPDadosOP& op) {
         // Only the header becomes a service. The order's item and the process input are still
         // products, so the case also shows that the kinds may be mixed.
         op.SetTipoProdutoServico('S');
         op.SetPosicaoProdutoServico(Posicao(kServico));
       },
       0},
      {"items and no processes", [](CPPDadosOP& op) { op.RemoveTodosProcesso(); }, 0},
      // The branch comes first: the product missing too is not looked at.
      {"branch 0",
       [](CPPDadosOP& op) {
         op.SetPonteiroFilial(0);
         op.SetPosicaoProdutoServico(Posicao(0));
       },
       30},
      {"product 0", [](CPPDadosOP& op) { op.SetPosicaoProdutoServico(Posicao(0)); }, 10},
      {"product unknown", [=](CPPDadosOP& op) { op.SetPosicaoProdutoServico(Posicao(semTal)); }, 11, 0, true},
      {"service 0", [](CPPDadosOP& op) { op.SetTipoProdutoServico('S'); op.SetPosicaoProdutoServico(Posicao(0)); }, 116},
      {"order type 0, flow 0 too",
       [](CPPDadosOP& op) {
         // Both pointers are wrong, and 250 rather than 201 shows that the order type is checked
         // before the flow.
         op.SetPonteiroTipoOP(0);
         op.SetPonteiroFluxoProcesso(0);
       },
       250},
      {"order type negative", [](CPPDadosOP& op) { op.SetPonteiroTipoOP(-1); }, 250},
      {"order type inactive", [this](CPPDadosOP& op) { op.SetPonteiroTipoOP(tipoOP_[1]); }, 851},
      {"order type unknown", [=](CPPDadosOP& op) { op.SetPonteiroTipoOP(semTal); }, 0, 0, true},
      {"flow 0", [](CPPDadosOP& op) { op.SetPonteiroFluxoProcesso(0); }, 201},
      {"flow inactive", [this](CPPDadosOP& op) { op.SetPonteiroFluxoProcesso(fluxo_[1]); }, 203, 5},
      {"flow unknown", [=](CPPDadosOP& op) { op.SetPonteiroFluxoProcesso(semTal); }, 0, 5, true},
      {"start the day after the finish, earlier hour",
       [](CPPDadosOP& op) {
         // The start becomes day 6 at 0:00 against a finish on day 5 at 17:00. An earlier hour
         // does not make up for a later date, so the hours alone must not be compared.
         op.SetDataPrevisaoInicio(op.GetDataPrevisaoConclusao() + 1);
         op.SetHoraPrevisaoInicio(0);
       },
       300},
      {"start the day before the finish, later hour",
       [](CPPDadosOP& op) { op.SetHoraPrevisaoInicio(kHoraConclusao + 60); }, 0},
      {"same day, same minute",
       [](CPPDadosOP& op) {
         // Start and finish are both 1020 on the same day. Equality is accepted; the next case,
         // with 1021 against 1020, is the first that fails.
         op.SetDataPrevisaoInicio(op.GetDataPrevisaoConclusao());
         op.SetHoraPrevisaoInicio(kHoraConclusao);
       },
       0},
      {"same day, start one minute after the finish",
       [](CPPDadosOP& op) {
         op.SetDataPrevisaoInicio(op.GetDataPrevisaoConclusao());
         op.SetHoraPrevisaoInicio(kHoraConclusao + 1);
       },
       300},
      {"processing for a third party without its outsourcer",
       [](CPPDadosOP& op) { op.SetIndustrializacaoParaETPE(1); }, 301},
      {"processing for a third party with its outsourcer",
       [](CPPDadosOP& op) {
         op.SetIndustrializacaoParaETPE(1);
         op.SetPonteiroForEPTETPE(3);
       },
       0},
      {"limited quantity, one item", [](CPPDadosOP& op) { op.SetPossuiItemQtdLimitada(1); }, 0},
  });
}

TEST_F(RegrasOP, ARequiredExtraTextGivesItsOwnCodeWhateverTheOthersHold) {
  auto tipo = Zerado<_REG_VARMO_TIPO_OPPS>();
  Texto(tipo.szCodigo, "T3");
  Texto(tipo.szDescricao, "Com lote");
  tipo.cAtivo = 'A';
  tipo.cObrigaInfExtra3 = 1;
  int32_t obrigaTexto3 = 0;
  // Position 0 saves a new order type, and the server returns its pointer in the last argument.
  // The same record is then changed and saved again as a second type with its own code.
  ASSERT_EQ(hub_.GetITipoOP()->Grava(0, tipo, &obrigaTexto3), S_OK);

  tipo.cObrigaInfExtra3 = 0;
  // Text 3 was released just above, so this second type requires texts 1 and 5 and nothing else.
  tipo.cObrigaInfExtra1 = tipo.cObrigaInfExtra5 = 1;
  Texto(tipo.szCodigo, "T15");
  int32_t obrigaTextos1e5 = 0;
  ASSERT_EQ(hub_.GetITipoOP()->Grava(0, tipo, &obrigaTextos1e5), S_OK);

  // The order of `tipoOP` with text 3 as given and the other four as `outros`.
  const auto textos = [](int32_t tipoOP, const char* outros, const char* terceiro) {
    // The values are captured by copy because this function runs later, inside VerificaCasos, when
    // the arguments of the outer call are gone. The copied text pointers stay good since the
    // callers pass string literals.
    return [=](CPPDadosOP& op) {
      op.SetPonteiroTipoOP(tipoOP);
      op.SetInfExtra1(outros);
      op.SetInfExtra2(outros);
      op.SetInfExtra3(terceiro);
      op.SetInfExtra4(outros);
      op.SetInfExtra5(outros);
    };
  };
  // The codes seen here are 250 plus the number of the text: 251, 253 and 255. With texts 1 and 5
  // both missing the answer is 251, so the lower number is looked at first.
  VerificaCasos({
      {"text 3 required and empty, the others too", textos(obrigaTexto3, "", ""), 253},
      {"text 3 required and empty, the others given", textos(obrigaTexto3, "x", ""), 253},
      {"text 3 required and given, the others empty", textos(obrigaTexto3, "", "L-01"), 0},
      {"texts 1 and 5 required, both empty", textos(obrigaTextos1e5, "", "L-01"), 251},
      {"texts 1 and 5 required, text 5 empty",
       [&](CPPDadosOP& op) {
         // The helper builds a change and the second pair of parentheses applies it at once. Text
         // 1 is then filled, leaving text 5 as the one required text that is empty.
         textos(obrigaTextos1e5, "", "")(op);
         op.SetInfExtra1("x");
       },
       255},
      {"no text required", [](CPPDadosOP&) {}, 0},
  });
}

// ---- The items -----------------------------------------------------------------------------------

TEST_F(RegrasOP, EachItemCheckNamesItsCode) {
  // Wraps a change to an item as a change to the order. The item is taken out as a copy, so
  // without the SetItem at the end the order would stay valid and the case would test nothing.
  const auto item = [](const std::function<void(CPPDadosOPItem&)>& muda) {
    return [muda](CPPDadosOP& op) {
      CPPDadosOPItem item = op.GetItem(0);
      muda(item);
      op.SetItem(0, item);
    };
  };
  VerificaCasos({
      // The record copy's count says nothing: no row past the list is read.
      {"no items, count field 1",
       [](CPPDadosOP& op) {
         op.RemoveTodosItem();
         op.SetQtdItens(1);
       },
       302},
      {"service item",
       item([](CPPDadosOPItem& i) {
         i.SetTipoProdutoServico('S');
         i.SetPosicaoProdutoServico(Posicao(kServico));
       }),
       0},
      {"product 0", item([](CPPDadosOPItem& i) { i.SetPosicaoProdutoServico(Posicao(0)); }), 10},
      {"service with a grid item",
       item([](CPPDadosOPItem& i) {
         i.SetTipoProdutoServico('S');
         // The second field is the grid item. A service with one gives 118, whereas a product
         // without grids gives 12, as the input cases show.
         i.SetPosicaoProdutoServico({kServico, 1, 0, 0});
       }),
       118},
      {"programmed 0", item([](CPPDadosOPItem& i) { i.SetQuantidadeProgramada(Valor(0)); }), 17},
      {"programmed negative", item([](CPPDadosOPItem& i) { i.SetQuantidadeProgramada(Valor(-1)); }), 17},
      // The kind is looked at before the links: a kind 0 linked to a sales order is still 304.
      {"kind 0",
       item([](CPPDadosOPItem& i) {
         i.SetTipoItem(0);
         i.SetPonteiroPedidoNecessidade(8);
       }),
       304},
      {"kind 5", item([](CPPDadosOPItem& i) { i.SetTipoItem(5); }), 304},
      {"kind 3 with order-item index 0",
       item([](CPPDadosOPItem& i) {
         // Kind 3 needs both the sales order and the index of the item in it. The order is given
         // and the index stays 0, so half a link is refused like a missing one.
         i.SetTipoItem(3);
         i.SetPonteiroPedidoNecessidade(8);
       }),
       303},
  });
}

// Every cell of the links each kind requires: S set, E empty, - not looked at. Each S or E cell
// turned over fails 303; a dash set passes.
TEST_F(RegrasOP, EachCellOfTheItemKindLinksIsChecked) {
  // The names here, the letters of each row below and the switch in define share one column order.
  // A new column has to be added in the same place in all three, and the loops' limit of 6 raised.
  const char* const colunas[] = {"PedidoNecessidade", "OPGeradora", "OPReprocessada",
                                 "ApontamentoOPOrigem", "IdxItemPedido", "GerouOPQtdLimitada"};
  // Reading the row of kind 2, "S-EEE-": the sales order must be set, the generating order and the
  // last flag may hold anything, and the three columns between them must be empty.
  const struct {
    char tipo;
    const char* celulas;
  } tipos[] = {{1, "EEEEEE"}, {2, "S-EEE-"}, {3, "SEEES-"}, {4, "EESEEE"}};
  // Column i set (or emptied) in an item.
  const auto define = [](CPPDadosOPItem& item, int coluna, bool preenchido) {
    // The filled values just have to differ from 0, as the test looks at whether a link is
    // present; it saves no records under these keys.
    switch (coluna) {
      case 0: item.SetPonteiroPedidoNecessidade(preenchido ? 8 : 0); break;
      case 1: item.SetPonteiroOPGeradora(preenchido ? 9 : 0); break;
      case 2: item.SetChaveOPReprocessada(preenchido ? 0x3001 : 0); break;
      case 3: item.SetChaveApontamentoOPOrigem(preenchido ? 0x4001 : 0); break;
      case 4: item.SetIdxItemPedido(preenchido ? 2 : 0); break;
      case 5: item.SetGerouOPQtdLimitada(preenchido ? 1 : 0); break;
    }
  };
  for (const auto& t : tipos) {
    CPPDadosOPItem valido = ItemComplemento();
    valido.SetTipoItem(t.tipo);
    // A dash counts as empty here, since it is not 'S'. The loop below therefore fills it, which
    // is how a cell that is not looked at gets tested with a value.
    for (int c = 0; c < 6; ++c) define(valido, c, t.celulas[c] == 'S');
    CPPDadosOP op = OPValida();
    op.SetItem(0, valido);
    // The loop below reads each failure as the effect of one turned cell, which holds only if the
    // item passes beforehand. The braces make the kind print as a number instead of a control
    // character.
    ASSERT_TRUE(Valida(regra_, op).aceito) << "kind " << int{t.tipo} << " with its links";

    for (int c = 0; c < 6; ++c) {
      SCOPED_TRACE(std::string("kind ") + std::to_string(t.tipo) + ", " + colunas[c]);
      // Each column starts again from the valid item, so exactly one cell differs. SetItem then
      // overwrites the item that the previous column left in the order.
      CPPDadosOPItem item = valido;
      // An 'S' cell is emptied and an 'E' or dash cell is filled. For kind 2, column 1 gets 9 and
      // still passes, while column 2 gets 0x3001 and gives 303.
      define(item, c, t.celulas[c] != 'S');
      op.SetItem(0, item);
      const Resultado resultado = Valida(regra_, op);
      EXPECT_EQ(resultado.erro.lCodigo, t.celulas[c] == '-' ? 0 : 303);
      EXPECT_EQ(resultado.erro.usCampo, 0);
    }
  }
}

TEST_F(RegrasOP, TwoLimitedItemsGive308BeforeAnyItemIsRead) {
  CPPDadosOP op = OPValida();
  // The first item has product 0 as a marker: if the rule reads the items, the answer is 10. Once
  // the flag is set, 308 in its place proves that the count was checked first.
  op.SetItem(0, ItemComplemento(0));
  op.AdicionaItem(ItemComplemento());
  EXPECT_EQ(Valida(regra_, op).erro.lCodigo, 10) << "unlimited, the first item is read";

  op.SetPossuiItemQtdLimitada(1);
  const Resultado resultado = Valida(regra_, op);
  EXPECT_FALSE(resultado.aceito);
  EXPECT_EQ(resultado.erro.lCodigo, 308);
  EXPECT_EQ(resultado.erro.hr, 0);
}

// ---- The processes and their inputs --------------------------------------------------------------

TEST_F(RegrasOP, EachProcessAndInputCheckNamesItsCode) {
  const auto processo = [](const std::function<void(CPPDadosOPProcesso&)>& muda) {
    // The change must be copied here. The insumo helper below passes in a temporary function that
    // is destroyed when insumo returns, before VerificaCasos runs the case.
    return [muda](CPPDadosOP& op) {
      CPPDadosOPProcesso processo = op.GetProcesso(0);
      muda(processo);
      op.SetProcesso(0, processo);
    };
  };
  const auto insumo = [processo](const std::function<void(CPPDadosOPProcessoInsumo&)>& muda) {
    // Works through two levels of copies: the input is changed and put back into the process copy,
    // which the outer helper then puts back into the order. Leaving out either step would lose the
    // change.
    return processo([muda](CPPDadosOPProcesso& p) {
      CPPDadosOPProcessoInsumo insumo = p.GetInsumo(0);
      muda(insumo);
      p.SetInsumo(0, insumo);
    });
  };
  const CY negativo = Valor(-1);
  // The cases with several faults overlap in pairs and so fix the order of the checks: 305 before
  // 306, 306 before 103, and 103 before 202.
  VerificaCasos({
      {"no inputs, count field 3",
       processo([](CPPDadosOPProcesso& p) {
         // A process may have no inputs at all, unlike an order without items, which gives 302.
         p.RemoveTodosInsumo();
         p.SetQtdInsumos(3);
       }),
       0},
      // Each check comes before those after it fail too; the inputs are not looked at (the
      // input's product 0 would give 10).
      {"indirect cost negative, and what follows",
       processo([=](CPPDadosOPProcesso& p) {
         p.Setv8CustoIndireto(negativo);
         p.Setv8CustoDireto(negativo);
         p.SetInsumo(0, Insumo(0));
       }),
       305},
      {"direct cost negative, and what follows",
       processo([=](CPPDadosOPProcesso& p) {
         p.Setv8CustoDireto(negativo);
         p.SetCapacidadeProdutiva(negativo);
       }),
       306},
      {"capacity negative, and what follows",
       processo([=](CPPDadosOPProcesso& p) {
         p.SetCapacidadeProdutiva(negativo);
         p.SetPonteiroProcesso(0);
       }),
       103},
      {"costs and capacity 0",
       processo([](CPPDadosOPProcesso& p) { p.SetCapacidadeProdutiva(Valor(0)); }), 0},
      {"process 0", processo([](CPPDadosOPProcesso& p) { p.SetPonteiroProcesso(0); }), 202},
      {"input product 0", insumo([](CPPDadosOPProcessoInsumo& i) { i.SetRegPosicaoProduto(Posicao(0)); }), 10},
      {"input product without grids, grid item 1",
       insumo([](CPPDadosOPProcessoInsumo& i) { i.SetRegPosicaoProduto({kProdutoSemGrade, 1, 0, 0}); }), 12},
      {"input product with its grids",
       insumo([](CPPDadosOPProcessoInsumo& i) { i.SetRegPosicaoProduto({kProdutoComGrades, 2, 7, 0}); }), 0},
      {"input unit quantity 0", insumo([](CPPDadosOPProcessoInsumo& i) { i.SetQuantidadeUnitaria(Valor(0)); }), 17},
      {"input with breakage 0",
       insumo([](CPPDadosOPProcessoInsumo& i) { i.SetQuantUnitariaComQuebra(Valor(0)); }), 307},
      {"input with breakage negative", insumo([=](CPPDadosOPProcessoInsumo& i) { i.SetQuantUnitariaComQuebra(negativo); }),
       307},
      {"input location 0", insumo([](CPPDadosOPProcessoInsumo& i) { i.SetPonteiroLocalEstocagem(0); }), 40},
  });
}

// The record copy's counts (what an order read from a server carries) are 1 here while the lists
// hold two: the second child of each list is still checked.
TEST_F(RegrasOP, AnOrderBuiltChildByChildIsCheckedToItsLastChild) {
  CPPDadosOP op = OPValida();
  op.SetQtdItens(1);
  op.SetQtdProcessos(1);
  CPPDadosOPItem segundo = ItemComplemento();
  // The first item stays valid, so code 17 has to come from the second one, past the count of 1.
  segundo.SetQuantidadeProgramada(Valor(0));
  op.AdicionaItem(segundo);
  EXPECT_EQ(Valida(regra_, op).erro.lCodigo, 17) << "the second item";

  // The item is mended before the process is spoiled, which leaves one fault in the order at a
  // time and makes each code point to one child.
  op.SetItem(1, ItemComplemento());
  CPPDadosOPProcesso processo = Processo();
  processo.Setv8CustoDireto(Valor(-1));
  op.AdicionaProcesso(processo);
  EXPECT_EQ(Valida(regra_, op).erro.lCodigo, 306) << "the second process";

  processo = Processo();
  // The same trap one level down: the process says it has 1 input, while its list is about to hold
  // 2.
  processo.SetQtdInsumos(1);
  CPPDadosOPProcessoInsumo insumo = Insumo();
  insumo.SetPonteiroLocalEstocagem(0);
  processo.AdicionaInsumo(insumo);
  op.SetProcesso(1, processo);
  EXPECT_EQ(Valida(regra_, op).erro.lCodigo, 40) << "the second input of the second process";

  processo.SetInsumo(1, Insumo());
  op.SetProcesso(1, processo);
  EXPECT_TRUE(Valida(regra_, op).aceito);
}

// ---- End to end ----------------------------------------------------------------------------------

TEST_F(RegrasOP, AnOrderCheckedAndSavedIsCheckedAgainAsAChange) {
  // The classes the rule's hub creates through COM: its order class saves the order.
  IQVPP_MestrePP* mestre = regra_.GetIMestrePP();
  ASSERT_NE(mestre, nullptr);
  auto registroMestre = Zerado<_REG_VARMO_MESTRE>();
  ASSERT_EQ(mestre->Le(&registroMestre), S_OK);

  CPPDadosOP op = OPValida();
  // OPValida sets no issue date. The save needs a date that suits the company, so it is taken from
  // the lower end of the period in the master record.
  op.SetDataEmissao(registroMestre.usDataInferiorPeriodo);
  ASSERT_TRUE(Valida(regra_, op).aceito);
  IQVPP_OP* ordens = regra_.GetIOP();
  ASSERT_NE(ordens, nullptr);
  _REG_VARMO_OPPS registro;
  op.CopiarPara(&registro);
  uint32_t chave = 0;
  const HRESULT hr = ordens->GravaOP(0, registro, &chave);
  // CopiarPara allocates the arrays of the record, and they are released here whatever GravaOP
  // answered. The result is asserted afterwards because a failed ASSERT leaves the test at once
  // and would skip the release.
  CPPDadosOP::LiberaArraysDeCopiarPara(&registro);
  ASSERT_EQ(hr, S_OK);
  ASSERT_NE(chave, 0u);

  CPPDadosOP lida;
  // Both flags are needed for the two lists counted below. The inputs have no flag here and are
  // expected to come with their process.
  ASSERT_EQ(regra_.LeOP(chave, &lida, CPPServidorOP::kLeProcessos | CPPServidorOP::kLeItens), S_OK);
  EXPECT_EQ(lida.GetChaveOP(), chave);
  ASSERT_EQ(lida.GetQuantidadeItem(), 1);
  ASSERT_EQ(lida.GetQuantidadeProcesso(), 1);
  EXPECT_EQ(lida.GetProcesso(0).GetQuantidadeInsumo(), 1);
  Resultado resultado = Valida(regra_, lida);
  EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);

  // An order that exists keeps a type and a flow that were made inactive since; a new one may not
  // take them.
  lida.SetPonteiroTipoOP(tipoOP_[1]);
  // The key is still set, so the order counts as an existing one and both inactive records are
  // accepted. With key 0 the same order counts as new and gives 851 for the type, then, once the
  // type is active again, 203 for the flow.
  lida.SetPonteiroFluxoProcesso(fluxo_[1]);
  resultado = Valida(regra_, lida);
  EXPECT_TRUE(resultado.aceito) << Descreve(resultado.erro);
  lida.SetChaveOP(0);
  resultado = Valida(regra_, lida);
  EXPECT_EQ(resultado.erro.lCodigo, 851);
  lida.SetPonteiroTipoOP(tipoOP_[0]);
  resultado = Valida(regra_, lida);
  EXPECT_EQ(resultado.erro.lCodigo, 203);
  EXPECT_EQ(resultado.erro.usCampo, 5);

  // The read-back order's items counted by their list: without them it is refused.
  lida.SetChaveOP(chave);
  // The flow is still the inactive one. Restoring the key above makes it acceptable again, so that
  // 302 can be the answer instead of 203.
  lida.RemoveTodosItem();
  EXPECT_EQ(Valida(regra_, lida).erro.lCodigo, 302);
}

}  // namespace
