// The maintenance-order handler over a company whose clock reads 10/05/2024 10:00: the situation
// of new orders and the one the filter computes, the refusals of a change (concluded, removed, an
// attended component dropped) and of a cancellation (a requisition being served), the requisition
// of new components, Existe by key text, the usage check of resources and plans, and two
// processes saving orders in one month.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/base/RequisicaoInternaDF.h"
#include "server/CPPAtualizaVersao.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "tests/crash/Queda.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/EsperaFilhos.h"

namespace CPPServidorGestaoManutencaoTest {

namespace {

// Each refusal has its own code, so an equality check on the result also shows which rule stopped
// the call, not just that it failed.
constexpr HRESULT kRemovido = PPErroHResult(1586);
constexpr HRESULT kArgumentoInvalido = PPErroHResult(1587);
constexpr HRESULT kEmUso = PPErroHResult(1588);
constexpr HRESULT kConcluida = PPErroHResult(1592);
constexpr HRESULT kComponenteAtendido = PPErroHResult(1595);
// Injected by a test, not raised by a handler. It differs from the codes above, so finding it in a
// result proves that the error was passed on unchanged.
constexpr HRESULT kFalhaProduto = static_cast<HRESULT>(0x80040777);

// The day of the company's clock. New orders take it as their emission date, and the tests count
// their other dates from it.
const uint16_t kHoje = QVMontaData(10, 5, 2024);
// The month part of the order keys: key text 0524-000001 is this month with number 1, and the
// orders of the month are kept in PPMN0524.DAT.
const uint16_t kMes = QVMontaMesAno(5, 2024);

_REG_PRODUTOPS Produto(int32_t ponteiro, uint16_t unidade) {
  _REG_PRODUTOPS produto{};
  produto.lPonteiroProduto = ponteiro;
  produto.iPonteiroUnidadeMedidaEstoque = unidade;
  return produto;
}

// Products 40 (stock unit 3, kept in stock as 2 of product 50 and half of 51 per unit) and 41
// (unit 4, its own composition).
void GravaProdutos() {
  CadastroProdutosDF cadastro;
  cadastro.produtos = {Produto(40, 3), Produto(41, 4)};
  ComposicaoEstoqueDF duas{40, {}};
  duas.regLinha.vQuantidade = Unidades(2);
  duas.regLinha.regPosicaoProduto.lPonteiroProduto = 50;
  // The field is set raw because half a unit is not a whole number for Unidades. The amount counts
  // ten-thousandths, so 5000 is 0.5.
  ComposicaoEstoqueDF meia{40, {}};
  meia.regLinha.vQuantidade.int64 = 5000;
  meia.regLinha.regPosicaoProduto.lPonteiroProduto = 51;
  // Product 41 gets no line here, and its requisition item is then expected to be composed of 41
  // itself.
  cadastro.composicoes = {duas, meia};
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, cadastro), S_OK);
}

// The type separates products ('P') from services ('S'), which share the same pointer field, so a
// service numbered 41 is not product 41. The requisition key and index stay zero, as in a
// component that has not been requested yet.
_REG_PP_MANUTENCAO_COMPONENTEPS Componente(uint32_t produto, int64_t quantidade, char tipo = 'P') {
  _REG_PP_MANUTENCAO_COMPONENTEPS componente{};
  componente.regProdutoServico.lPonteiroProduto = produto;
  componente.vQtdRequisitada = Unidades(quantidade);
  componente.cTipoProdutoServico = static_cast<uint8_t>(tipo);
  return componente;
}

// Gives each test a company with two products, one resource in branch 1 and a started order
// handler. No plan is saved here; a test that needs a real one calls GravaPlano.
class ServidorGestaoManutencao : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {1});
    // GravaProdutos uses ASSERT, which leaves only that function; the wrapper makes its failure
    // stop SetUp too.
    ASSERT_NO_FATAL_FAILURE(GravaProdutos());
    // The resource comes from the real handler, so recurso_ is a pointer that exists in the
    // company's files. That handler is finalized before the order handler starts.
    CPPServidorRecursos recursos;
    ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 1), S_OK);
    _REG_PP_RECURSOPS recurso{};
    std::strcpy(recurso.szCodigo, "TORNO01");
    std::strcpy(recurso.szDescricao, "Torno");
    recurso.usPonteiroFilial = 1;
    recurso.cAtivo = 1;
    ASSERT_EQ(recursos.Grava(0, recurso, &recurso_), S_OK);
    recursos.Finaliza();
    ASSERT_EQ(gestao_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    // Finalized before the base fixture's teardown, the reverse of the order in which SetUp
    // started them.
    gestao_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // Builds a valid order without saving it. The components are not copied: the order points into
  // the caller's vector, which must outlive the save and must not grow in between. With no vector,
  // the count is 0 and the pointer null.
  _REG_PP_MANUTENCAOPS Ordem(std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS>* componentes = nullptr) {
    _REG_PP_MANUTENCAOPS ordem{};
    ordem.lPonteiroRecurso = recurso_;
    // Just a number that the usage test looks for later; no plan 5 is saved by the fixture.
    ordem.lPonteiroPlano = 5;
    ordem.lPonteiroRequisitante = 3;
    ordem.cTipoManutencao = 2;
    std::strcpy(ordem.szDescricao, "Troca de rolamento");
    if (componentes) {
      ordem.usQtdComponentes = static_cast<uint16_t>(componentes->size());
      ordem.pregComponentes = componentes->data();
    }
    return ordem;
  }
  // Key 0 creates an order and any other key changes that order. Failures are reported with EXPECT
  // because ASSERT cannot be used in a function that returns a value; after one, do not rely on
  // the key returned.
  uint32_t Grava(const _REG_PP_MANUTENCAOPS& ordem, uint32_t chave = 0) {
    uint32_t gravada = 0;
    EXPECT_EQ(gestao_.Grava(chave, ordem, &gravada), S_OK);
    return gravada;
  }
  // The order as stored, its components (freed) in *componentes.
  _REG_PP_MANUTENCAOPS Le(uint32_t chave, std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS>* componentes = nullptr) {
    _REG_PP_MANUTENCAOPS ordem{};
    EXPECT_EQ(gestao_.LePonteiros(1, &chave, &ordem, 0xF), S_OK);
    // Copied before the free below, because the array belongs to the caller and is released with
    // the COM task allocator. The copies keep the requisition key and index, so they can be sent
    // back in a later change.
    if (componentes) componentes->assign(ordem.pregComponentes, ordem.pregComponentes + ordem.usQtdComponentes);
    CoTaskMemFree(ordem.pregComponentes);
    // The order is returned by value, so its pointer must not lead to the freed array.
    // usQtdComponentes keeps the stored count.
    ordem.pregComponentes = nullptr;
    return ordem;
  }
  // Searches from 31/03/2024 to 10/05/2024, which covers every order that the tests emit today.
  // Whatever filter is set on the handler still applies.
  std::vector<uint32_t> Busca() {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(gestao_.BuscaPonteirosPeriodo(kHoje - 40, kHoje, &lista), S_OK);
    return PonteirosLista(lista);
  }
  uint32_t Existe(const char16_t* texto) {
    BSTR bsTexto = SysAllocString(texto);
    // Starts at 9 so that an expected 0 proves that the call wrote its output.
    uint32_t chave = 9;
    EXPECT_EQ(gestao_.Existe(bsTexto, &chave), S_OK);
    SysFreeString(bsTexto);
    return chave;
  }
  // Plan PL01 of the resource, saved by `planos` started for a client's session.
  int32_t GravaPlano(CPPServidorManutencao& planos) {
    // Starts the caller's handler and leaves it started, so the test can go on reading or removing
    // the plan through it.
    EXPECT_EQ(planos.Inicializa(SessaoTeste(), 1), S_OK);
    _REG_PP_PLANO_MANUTENCAOPS plano{};
    std::strcpy(plano.szCodigo, "PL01");
    plano.lPonteiroRecurso = recurso_;
    int32_t lPlano = 0;
    EXPECT_EQ(planos.Grava(0, plano, &lPlano), S_OK);
    return lPlano;
  }
  // Changes the requisitions of the base system's stand-in.
  template <class Altera>
  void AlteraRequisicoes(Altera altera) {
    std::vector<RequisicaoInternaDF> requisicoes;
    ASSERT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
    // The callbacks index r[0] without checking, so an empty set must stop here.
    ASSERT_FALSE(requisicoes.empty());
    altera(requisicoes);
    ASSERT_EQ(GravaRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  }

  CPPServidorGestaoManutencao gestao_;
  int32_t recurso_ = 0;
};

TEST_F(ServidorGestaoManutencao, NewOrderSituationFollowsComponentsAndStartDate) {
  // The three orders differ only in components and start date. A component without a start date
  // waits for it, a start date of today makes the order started although the component is still
  // unattended, and an order with neither is not started.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(40, 2)};
  const uint32_t semInicio = Grava(Ordem(&componentes));
  _REG_PP_MANUTENCAOPS comInicio = Ordem(&componentes);
  comInicio.usDataInicio = kHoje;
  const uint32_t iniciada = Grava(comInicio);
  const uint32_t semComponentes = Grava(Ordem());

  // Numbers within a month begin at 1.
  EXPECT_EQ(semInicio, QVMontaChave(kMes, 1));
  EXPECT_EQ(Le(semInicio).cSituacao, kPPManutencaoAguardandoComponente);
  EXPECT_EQ(Le(iniciada).cSituacao, kPPManutencaoIniciada);
  EXPECT_EQ(Le(semComponentes).cSituacao, kPPManutencaoNaoIniciada);
  const _REG_PP_MANUTENCAOPS lida = Le(semInicio);
  // Ordem leaves the emission date and user at zero, so both values were filled in by the save,
  // from the clock and from the session's user.
  EXPECT_EQ(lida.usDataEmissao, kHoje);
  EXPECT_EQ(lida.usUsuarioEmissao, 7);
  EXPECT_STREQ(lida.szDescricao, "Troca de rolamento");
}

TEST_F(ServidorGestaoManutencao, NewComponentsGetOneRequisitionNamingTheOrder) {
  // The service sits between two products, so the item indexes are right only if services are
  // counted as well.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(40, 2), Componente(41, 1, 'S'),
                                                                Componente(41, 3)};
  componentes[1].cTipoRI = 1;
  const uint32_t chave = Grava(Ordem(&componentes));

  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> lidos;
  Le(chave, &lidos);
  ASSERT_EQ(lidos.size(), 3u);
  EXPECT_NE(lidos[0].ulChaveRequisicaoInterna, 0u);
  for (uint16_t i = 0; i < 3; ++i) {
    // One shared key with indexes 0, 1 and 2: the save makes a single requisition whose items
    // follow the order of the components.
    EXPECT_EQ(lidos[i].ulChaveRequisicaoInterna, lidos[0].ulChaveRequisicaoInterna);
    EXPECT_EQ(lidos[i].usIdxRequisicaoInterna, i);
  }
  std::vector<RequisicaoInternaDF> requisicoes;
  ASSERT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  ASSERT_EQ(requisicoes.size(), 1u);
  const RequisicaoInternaDF& requisicao = requisicoes[0];
  // The requisition names the order by its key text. The escapes are the single-byte forms of the
  // accented letters, which keeps the expected bytes independent of the encoding of the source.
  EXPECT_STREQ(requisicao.regRequisicao.szObservacao, "Chave da Manuten\xe7\xe3o de emiss\xe3o: 0524-000001");
  EXPECT_EQ(requisicao.regRequisicao.lRequerente, 3);
  EXPECT_EQ(requisicao.regRequisicao.lFilialRequisitante, 1);
  ASSERT_EQ(requisicao.itens.size(), 3u);
  EXPECT_EQ(requisicao.itens[0].regItem.cTipoNecessidade, 1);
  // The item of the service whose cTipoRI was set to 1; the first component, with cTipoRI 0, gives
  // 1 above.
  EXPECT_EQ(requisicao.itens[1].regItem.cTipoNecessidade, 3);
  EXPECT_EQ(requisicao.itens[0].regItem.vQuantidade.int64, Unidades(2).int64);

  // A product's item carries its stock unit and its composition for the quantity; a service's none.
  struct Linha {
    int32_t produto;
    int64_t quantidade;
  };
  // For 2 of product 40: 2 x 2 = 4 of product 50 and 2 x 0.5 = 1 of product 51, in unit 3. The
  // service has unit 0 and no lines, though product 41 has the same number. For 3 of product 41: 3
  // of itself, in unit 4.
  const struct {
    uint16_t unidade;
    std::vector<Linha> composicao;
  } esperados[] = {{3, {{50, Unidades(4).int64}, {51, Unidades(1).int64}}}, {0, {}}, {4, {{41, Unidades(3).int64}}}};
  for (size_t i = 0; i < 3; ++i) {
    const ItemRequisicaoInternaDF& item = requisicao.itens[i];
    EXPECT_EQ(item.regItem.iPonteiroUnidadeMedida, esperados[i].unidade) << "item " << i;
    // Sizes must agree before the inner loop indexes the expected lines.
    ASSERT_EQ(item.composicao.size(), esperados[i].composicao.size()) << "item " << i;
    for (size_t j = 0; j < item.composicao.size(); ++j) {
      EXPECT_EQ(item.composicao[j].regPosicaoProduto.lPonteiroProduto, esperados[i].composicao[j].produto);
      EXPECT_EQ(item.composicao[j].vQuantidade.int64, esperados[i].composicao[j].quantidade);
    }
  }
}

TEST_F(ServidorGestaoManutencao, AFailingProductReadFailsTheSaveBeforeTheRequisition) {
  // With the service first, the failing composition read belongs to the second component, so the
  // save stops with one component already handled.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(41, 1, 'S'), Componente(40, 2)};
  base_.Produto.FalhaMetodo("LeComposicaoEstoque", 1, kFalhaProduto);
  uint32_t chave = 9;
  EXPECT_EQ(gestao_.Grava(0, Ordem(&componentes), &chave), kFalhaProduto);
  // The 9 was overwritten: a failed save returns key 0.
  EXPECT_EQ(chave, 0u);
  std::vector<RequisicaoInternaDF> requisicoes;
  ASSERT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  EXPECT_TRUE(requisicoes.empty());
  EXPECT_EQ(Existe(u"0524-000001"), 0u) << "no header was written";

  componentes[1].regProdutoServico.lPonteiroProduto = 99;  // not in the product tables
  // The injected failure was used up by the first save. This one gets a real answer, that the
  // product does not exist.
  EXPECT_EQ(gestao_.Grava(0, Ordem(&componentes), &chave), kFamiliaNaoEncontrado);
  componentes[1].regProdutoServico.lPonteiroProduto = 40;
  // The next good save still gets number 1, so a refused save leaves no gap in the month's
  // numbering.
  EXPECT_EQ(Grava(Ordem(&componentes)), QVMontaChave(kMes, 1)) << "the failed saves took no key";
}

TEST_F(ServidorGestaoManutencao, ChangeOfConcludedOrRemovedOrderIsRefused) {
  _REG_PP_MANUTENCAOPS ordem = Ordem();
  const uint32_t concluida = Grava(ordem);
  // An order is concluded by an ordinary change that carries the new situation, the end date and
  // the closing counter.
  ordem.cSituacao = kPPManutencaoConcluida;
  ordem.usDataFim = kHoje;
  ordem.vContadorEncerramento = Unidades(120);
  Grava(ordem, concluida);
  EXPECT_EQ(Le(concluida).cSituacao, kPPManutencaoConcluida);
  EXPECT_EQ(Le(concluida).usDataFim, kHoje);
  uint32_t saida = 0;
  // Once concluded, the order refuses every later change tried here, even one that brings nothing
  // but the usual fields.
  EXPECT_EQ(gestao_.Grava(concluida, Ordem(), &saida), kConcluida);

  const uint32_t removida = Grava(Ordem());
  std::string arquivo = empresa_.Le("PPMN0524.DAT");
  // The removal mark is set straight in the file. Records have 80 bytes and sit at their number,
  // with the mark at byte 44; this order is number 2, so the byte is 80 x 2 + 44 = 204.
  arquivo[80 * QVGetNumeroDaChave(removida) + 44] = 1;
  empresa_.Escreve("PPMN0524.DAT", arquivo);
  EXPECT_EQ(gestao_.Grava(removida, Ordem(), &saida), kRemovido);
  // Number 0 of a month is not an order, because record 0 comes before the first one. It is
  // refused as a bad argument, not as a missing order.
  EXPECT_EQ(gestao_.Grava(QVMontaChave(kMes, 0), Ordem(), &saida), kArgumentoInvalido);
}

TEST_F(ServidorGestaoManutencao, FilterComputesTheSituation) {
  const uint32_t chave = Grava(Ordem());  // stored "not started"
  _REG_PP_MANUTENCAOPS ontem = Ordem();
  ontem.usDataInicio = kHoje - 1;
  Grava(ontem, chave);
  // The change stored yesterday's start date but left the stored situation alone. The searches
  // below must therefore work out the situation from the date instead of comparing the stored
  // byte.
  EXPECT_EQ(Le(chave).cSituacao, kPPManutencaoNaoIniciada);
  const uint32_t hoje = Grava(Ordem());

  _REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro{};
  filtro.cSituacaoManutencao = kPPManutencaoIniciada;
  ASSERT_EQ(gestao_.SetFiltro(filtro), S_OK);
  // Found as started although its record says not started.
  EXPECT_EQ(Busca(), std::vector<uint32_t>{chave});
  filtro.cSituacaoManutencao = kPPManutencaoNaoIniciada;
  ASSERT_EQ(gestao_.SetFiltro(filtro), S_OK);
  // The order whose stored and computed situations agree; the one started yesterday is no longer
  // among these.
  EXPECT_EQ(Busca(), std::vector<uint32_t>{hoje});
  ASSERT_EQ(gestao_.LimpaFiltro(), S_OK);
  EXPECT_EQ(Busca(), (std::vector<uint32_t>{chave, hoje}));
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  // The period looks at the emission date. Both orders were emitted today, so a period ending
  // yesterday finds neither, not even the one whose start date is yesterday.
  ASSERT_EQ(gestao_.BuscaPonteirosPeriodo(kHoje - 40, kHoje - 1, &lista), S_OK);
  EXPECT_TRUE(PonteirosLista(lista).empty());
}

TEST_F(ServidorGestaoManutencao, DroppingAnAttendedComponentIsRefused) {
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(40, 2), Componente(41, 1)};
  const uint32_t chave = Grava(Ordem(&componentes));
  // Serves 1 of the 2 units requested by the first component; the second stays at zero.
  AlteraRequisicoes([](std::vector<RequisicaoInternaDF>& r) { r[0].itens[0].regItem.vQuantidadeAtendida = Unidades(1); });
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> lidos;
  Le(chave, &lidos);
  // Only the requisition was changed, so the read takes the attended quantity from there.
  EXPECT_EQ(lidos[0].vQtdAtendida.int64, Unidades(1).int64);
  EXPECT_EQ(Le(chave).cSituacao, kPPManutencaoAguardandoComponente);  // stored; the second waits

  uint32_t saida = 0;
  // The components go back as they were read. Their requisition key and index tie them to their
  // items, which a newly built component could not do.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> semAtendido = {lidos[1]};
  EXPECT_EQ(gestao_.Grava(chave, Ordem(&semAtendido), &saida), kComponenteAtendido);
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> alterado = lidos;
  // Keeping an attended component but asking for 3 instead of 2 is refused just like dropping it.
  alterado[0].vQtdRequisitada = Unidades(3);
  EXPECT_EQ(gestao_.Grava(chave, Ordem(&alterado), &saida), kComponenteAtendido);

  // Dropping the unattended one withdraws its item.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> soAtendido = {lidos[0]};
  EXPECT_EQ(gestao_.Grava(chave, Ordem(&soAtendido), &saida), S_OK);
  std::vector<RequisicaoInternaDF> requisicoes;
  ASSERT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  EXPECT_EQ(requisicoes[0].itens[0].regItem.cItemCancelado, 0);
  // The withdrawn item is marked and stays in its place, so the indexes held by the remaining
  // components still point to the right items.
  EXPECT_NE(requisicoes[0].itens[1].regItem.cItemCancelado, 0);
  Le(chave, &lidos);
  EXPECT_EQ(lidos.size(), 1u);
}

TEST_F(ServidorGestaoManutencao, CancellingRefusesARequisitionBeingServed) {
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(40, 2)};
  const uint32_t servida = Grava(Ordem(&componentes));
  // A main status of 1 makes the requisition count as being served, although no quantity has been
  // attended.
  AlteraRequisicoes([](std::vector<RequisicaoInternaDF>& r) { r[0].regRequisicao.cStatusPrincipal = 1; });
  EXPECT_EQ(gestao_.Remove(servida), kEmUso);
  // The refused cancellation left the order as it was.
  EXPECT_EQ(Le(servida).cSituacao, kPPManutencaoAguardandoComponente);

  const uint32_t livre = Grava(Ordem(&componentes));
  EXPECT_EQ(gestao_.Remove(livre), S_OK);
  EXPECT_EQ(Le(livre).cSituacao, kPPManutencaoCancelada);
  std::vector<RequisicaoInternaDF> requisicoes;
  ASSERT_EQ(LeRequisicoesInternasDF(Instalacao::kEmpresa, requisicoes), S_OK);
  ASSERT_EQ(requisicoes.size(), 2u);
  // The second order made its own requisition, hence index 1. Cancelling the order cancelled that
  // requisition's item too.
  EXPECT_NE(requisicoes[1].itens[0].regItem.cItemCancelado, 0);
  EXPECT_EQ(gestao_.Remove(0), kArgumentoInvalido);
}

TEST_F(ServidorGestaoManutencao, ExisteByKeyText) {
  for (int i = 0; i < 3; ++i) Grava(Ordem());
  EXPECT_EQ(Existe(u"0524-000003"), QVMontaChave(kMes, 3));
  EXPECT_EQ(Existe(u"0524-000004"), 0u);  // the month has three
  EXPECT_EQ(Existe(u"0424-000001"), 0u);  // no file
  BSTR vazio = SysAllocString(u"");
  uint32_t chave = 9;
  EXPECT_EQ(gestao_.Existe(vazio, &chave), kArgumentoInvalido);
  SysFreeString(vazio);
}

TEST_F(ServidorGestaoManutencao, UsageCountsCancelledOrders) {
  const uint32_t chave = Grava(Ordem());
  ASSERT_EQ(gestao_.Remove(chave), S_OK);
  uint8_t usado = 9;
  // The second argument chooses what the number means: 1 for a resource, 0 for a plan. The order
  // is already cancelled and still counts as a use of both.
  EXPECT_EQ(gestao_.VerificaUsoRecursoPlano(recurso_, 1, &usado), S_OK);
  EXPECT_EQ(usado, 1);
  EXPECT_EQ(gestao_.VerificaUsoRecursoPlano(5, 0, &usado), S_OK);
  EXPECT_EQ(usado, 1);
  // A neighbouring number shows that the check compares the pointer and does not merely find that
  // orders exist.
  EXPECT_EQ(gestao_.VerificaUsoRecursoPlano(6, 0, &usado), S_OK);
  EXPECT_EQ(usado, 0);
  EXPECT_EQ(gestao_.VerificaUsoRecursoPlano(recurso_ + 1, 1, &usado), S_OK);
  EXPECT_EQ(usado, 0);

  _REG_PP_DISPONIBILIDADE_RECURSOPS periodo{};
  periodo.ulPonteiroRecurso = static_cast<uint32_t>(recurso_);
  periodo.usDataInicioPeriodo = static_cast<uint16_t>(kHoje - 10);
  periodo.usDataFimPeriodo = static_cast<uint16_t>(kHoje + 10);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  ASSERT_EQ(gestao_.BuscaPonteirosPeriodoRecurso(periodo, &lista), S_OK);
  EXPECT_TRUE(PonteirosLista(lista).empty());  // no start date: an empty period
  _REG_PP_MANUTENCAOPS iniciada = Ordem();
  // Starts two days ago, inside the window of ten days on either side. Having a start date is
  // enough to be found; no end date is set.
  iniciada.usDataInicio = kHoje - 2;
  const uint32_t comInicio = Grava(iniciada);
  ASSERT_EQ(gestao_.BuscaPonteirosPeriodoRecurso(periodo, &lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{comInicio});
}

// Concluding an order sets its plan's last maintenance through the plan handler, which the order
// handler cannot do without: a plan handler that cannot start fails the order handler's start.
TEST_F(ServidorGestaoManutencao, ConcludingSetsThePlansLastMaintenanceAndNeedsAPlanHandlerThatStarts) {
  CPPServidorManutencao planos;
  const int32_t lPlano = GravaPlano(planos);
  _REG_PP_MANUTENCAOPS ordem = Ordem();
  // Replaces the fixture's plan number with a real one, since the conclusion has to reach a stored
  // record.
  ordem.lPonteiroPlano = lPlano;
  ordem.cTipoManutencao = 1;
  const uint32_t chave = Grava(ordem);
  ordem.cSituacao = kPPManutencaoConcluida;
  ordem.usDataFim = kHoje;
  ordem.vContadorEncerramento = Unidades(120);
  Grava(ordem, chave);
  _REG_PP_PLANO_MANUTENCAOPS lido{};
  // Read through a different handler from the one that concluded the order, so the update did
  // reach the shared files.
  ASSERT_EQ(planos.Le(lPlano, &lido, 0), S_OK);
  EXPECT_EQ(lido.usDataUltimaManutencao, kHoje);
  EXPECT_EQ(lido.vContadorUltimaManutencao.int64, Unidades(120).int64);

  // The settings' read of the user's record passes; the plan handler's, right after it, fails.
  base_.Usuario.FalhaMetodo("LePermissoes", 1, E_NOTIMPL, 1);
  CPPServidorGestaoManutencao semPlanos;
  // The plan handler's own error comes back unchanged, and the order handler is left as not
  // started.
  EXPECT_EQ(semPlanos.Inicializa(SessaoTeste(), 0), E_NOTIMPL);
  EXPECT_FALSE(semPlanos.EstaInicializado());
}

// The handlers that a check builds inside another (the resources' movement check, a plan's
// removal) read the settings' open period but leave the company's data version to the client's
// session, which alone upgrades.
TEST_F(ServidorGestaoManutencao, AHandlerBuiltForACheckLeavesTheDataVersionToTheClientsSession) {
  const uint32_t chave = Grava(Ordem());
  CPPServidorManutencao planos;
  const int32_t lPlano = GravaPlano(planos);
  // Opens a period that contains today's order, so the search without dates further down has
  // something to find.
  ASSERT_EQ(ServidorFiliais::GravaPeriodo(Instalacao::kEmpresa, {static_cast<uint16_t>(kHoje - 40), kHoje, {}}),
            S_OK);
  // Puts the group's version back to 0, since the fixture's handler was already started for a
  // client's session. Any upgrade made from here on becomes visible.
  empresa_.EscreveVersao(VersoesAlvoCom({{kPPGrupoGestaoManutencao, 0}}));
  // Reads the version again at each call, so each check sees what is stored at that moment.
  auto versao = [&] { return empresa_.LeVersao().usVersao[kPPGrupoGestaoManutencao]; };

  uint8_t usado = 9;
  EXPECT_EQ(PPVerificaUsoRecursoManutencao(SessaoTeste(), recurso_, &usado), S_OK);
  EXPECT_EQ(usado, 1);
  // With 1 as second argument the removal only checks for use, and that check is what builds an
  // order handler inside the plan handler.
  EXPECT_EQ(planos.Remove(lPlano, 1), S_OK);
  CPPServidorGestaoManutencao interno;
  // The 0 says that this is not a client's session; the handler works normally but leaves the
  // version alone.
  ASSERT_EQ(interno.Inicializa(SessaoTeste(), 0), S_OK);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  ASSERT_EQ(interno.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<uint32_t>{chave}) << "the open period of the settings";
  EXPECT_EQ(versao(), 0);

  CPPServidorGestaoManutencao cliente;
  ASSERT_EQ(cliente.Inicializa(SessaoTeste(), 1), S_OK);
  EXPECT_EQ(versao(), 1);
}

TEST_F(ServidorGestaoManutencao, ProductUsedByAComponentRaisesTheGridLevel) {
  // Both components name number 40, one as a product and one as a service, each with different
  // grid items.
  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(40, 2), Componente(40, 1, 'S')};
  componentes[0].regProdutoServico.iPonteiroItemGrade1 = 2;
  componentes[1].regProdutoServico.iPonteiroItemGrade2 = 2;
  componentes[1].regProdutoServico.iPonteiroItemGrade1 = 1;
  Grava(Ordem(&componentes));
  int32_t teve = 0;
  uint16_t nivel = 0;
  EXPECT_EQ(gestao_.ProdutoTeveMovimentacao(40, &teve, &nivel), S_OK);
  EXPECT_EQ(teve, 1);
  // The product has only its first grid item set, which gives level 1. The service has both, so
  // counting it would have given 2.
  EXPECT_EQ(nivel, 1);  // the service does not count
  teve = 0;
  EXPECT_EQ(gestao_.ProdutoTeveMovimentacao(41, &teve, &nivel), S_OK);
  EXPECT_EQ(teve, 0);
}

// ---------------------------------------------------------------------------------------------------
// Two processes saving orders in one month

constexpr int kOrdensPorFilho = 40;

// Plain arrays with one row per child: the children are processes that report through shared
// memory, so nothing here may point to memory of their own.
struct ChavesFilhos {
  uint32_t chaves[2][kOrdensPorFilho];
};

// A separate fixture, so that no order handler is open in the parent while the children work.
class GestaoManutencaoDoisProcessos : public EmpresaCadastros {};

TEST_F(GestaoManutencaoDoisProcessos, TwoProcessesSavingInOneMonthGetDistinctKeys) {
  Partilhado<ChavesFilhos> relato;
  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [&](int indice, const std::function<void()>& barreira) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CPPServidorGestaoManutencao gestao;
        HRESULT hr = gestao.Inicializa(SessaoTeste(), 0);
        // Both handlers are started before either child saves, so the saves overlap. The barrier
        // is reached even after a failed start, so the other child is not left waiting.
        barreira();
        _REG_PP_MANUTENCAOPS ordem{};
        ordem.cTipoManutencao = 2;
        // Stops at the first failed save and returns its error as the child's result.
        for (int i = 0; hr == S_OK && i < kOrdensPorFilho; ++i) hr = gestao.Grava(0, ordem, &relato->chaves[indice][i]);
        return hr;
      },
      std::chrono::minutes(5), std::chrono::seconds(60)));
  std::set<uint32_t> todas;
  for (const uint32_t(&chaves)[kOrdensPorFilho] : relato->chaves) todas.insert(chaves, chaves + kOrdensPorFilho);
  EXPECT_EQ(todas.size(), 2u * kOrdensPorFilho);
  // 80 distinct keys with 80 as the highest number leave no room for a gap: the month holds
  // exactly 1 to 80.
  EXPECT_EQ(*todas.rbegin(), QVMontaChave(QVMontaMesAno(5, 2024), 2 * kOrdensPorFilho));
  // 81 records of 80 bytes, 6480 in all: record 0 and the 80 orders. A record written twice or
  // appended by mistake would change the size.
  EXPECT_EQ(empresa_.Le("PPMN0524.DAT").size(), 80u * (2 * kOrdensPorFilho + 1));
}

}  // namespace

}  // namespace CPPServidorGestaoManutencaoTest
