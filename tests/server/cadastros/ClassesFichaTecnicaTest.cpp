// The class QVPP_FichaTecnica through COM: created by activation, initialised with version 64, a
// sheet saved, listed, read back, found by its key, composed, suggested and removed; the forecast
// over a factory of one process (a section on the default calendar, a resource of 8 hours a day).
// The fixture checks that no task-allocator block is left.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/CPPDadosFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "server/cadastros/CPPServidorRecursos.h"
#include "server/cadastros/CPPServidorSecao.h"
#include "tests/server/cadastros/ClassesCadastros.h"
#include "tests/support/CamposTeste.h"

namespace ClassesFichaTecnicaTest {

namespace {

// Exercises technical sheets and the production forecast on a small factory built before each
// test. SetUp activates the sheet object, then CriaFabrica saves a section, a resource, a process
// and a flow, each pointing at the one before. GravaFicha adds a sheet on that flow, and Chave
// builds the key that finds it again. Sheets handed back by the class go through ConfereELibera,
// which checks them and frees their arrays.
constexpr uint32_t kProduto = 5;
constexpr uint16_t kFilial = 1;
constexpr uint32_t kCalendarioPadrao = 1;

// Holds the sheet object and the pointers that tie the factory to the sheet: lProcesso_ and
// lFluxo_ are written by CriaFabrica and read by the helpers, so they mean nothing before SetUp
// has finished.
class ClassesFichaTecnica : public ClassesCadastros {
 protected:
  // Access to the branch is granted before the object opens its session. A fatal failure in here,
  // CriaFabrica included, makes the test framework skip the test body but still run TearDown.
  void SetUp() override {
    ClassesCadastros::SetUp();
    DefineAcessoTotal(true, {kFilial});
    ficha_ = Cria<IQVPP_FichaTecnica>(CLSID_QVPP_FichaTecnica, IID_IQVPP_FichaTecnica);
    ASSERT_NE(ficha_, nullptr);
    CriaFabrica();
  }
  // Runs even when SetUp stopped early, hence the null check. The object is released before the
  // base fixture takes its environment down.
  void TearDown() override {
    if (ficha_) ficha_->Release();
    ClassesCadastros::TearDown();
  }

  // One process in section 1 (default calendar) with one resource of 8 hours a day that counts
  // towards its capacity, and flow 1 of that process alone.
  void CriaFabrica() {
    // The factory is built with the handlers directly, not through COM. They are local and gone
    // when the test body starts; the sheet object works from the records they saved.
    CPPServidorSecao secoes;
    ASSERT_EQ(secoes.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_PP_SECAOPS secao = Novo<_REG_PP_SECAOPS>("S01");
    secao.lPonteiroCalendario = kCalendarioPadrao;
    uint32_t ulSecao = 0;
    ASSERT_EQ(secoes.Grava(0, secao, &ulSecao), S_OK);

    CPPServidorRecursos recursos;
    ASSERT_EQ(recursos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_PP_RECURSOPS recurso = Novo<_REG_PP_RECURSOPS>("R01");
    // With the sheet's 10 units an hour, these 8 hours allow 80 units a day, the figure behind the
    // forecast cases.
    recurso.vCapacidade = Unidades(8);
    recurso.usPonteiroFilial = kFilial;
    recurso.cAtivo = 'A';
    recurso.lPonteiroSecao = ulSecao;
    int32_t lRecurso = 0;
    ASSERT_EQ(recursos.Grava(0, recurso, &lRecurso), S_OK);

    CPPServidorProcesso processos;
    ASSERT_EQ(processos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_PP_PROCESSO_RECURSOPS vinculo{};
    vinculo.lPonteiroRecurso = lRecurso;
    vinculo.cSomarCapacidadeDisponivel = 1;
    _REG_VARMO_PROCESSOPS processo = Novo<_REG_VARMO_PROCESSOPS>("P01");
    processo.cAtivo = 1;
    processo.lPonteiroSecao = ulSecao;
    processo.usQtdRecursos = 1;
    // The record only points at the link, so vinculo has to live until Grava returns, and
    // usQtdRecursos must equal the number of links behind the pointer. The flow and its step
    // follow the same rule.
    processo.pregRecursos = &vinculo;
    ASSERT_EQ(processos.Grava(0, processo, &lProcesso_), S_OK);

    CPPServidorFluxoProcesso fluxos;
    ASSERT_EQ(fluxos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_VARMO_FLUXO_PROCESSOPS etapa{lProcesso_, 1, {}};
    _REG_VARMO_FLUXOPS fluxo = Novo<_REG_VARMO_FLUXOPS>("F01");
    fluxo.cAtivo = 1;
    fluxo.usQtdProcessos = 1;
    fluxo.pregProcessos = &etapa;
    ASSERT_EQ(fluxos.GravaFluxo(0, fluxo, &lFluxo_), S_OK);
  }

  // The sheet of the product in flow 1 for the branch: its one process makes 10 units an hour and
  // consumes 2 units of product 20 per unit.
  int32_t GravaFicha() {
    // The sheet is a chain of pointers: ficha to processo_, processo_ to insumo_, with each count
    // set to 1. The two lower levels are fixture members, so they are never freed by hand and must
    // not be passed to ConfereELibera.
    insumo_.regPosicaoProduto.lPonteiroProduto = 20;
    insumo_.vQuantidade = Unidades(2);
    processo_.lPonteiroProcesso = lProcesso_;
    processo_.vCapacidadeProdutiva = Unidades(10);
    processo_.usQuantidadeProdutos = 1;
    processo_.pregProdutos = &insumo_;
    _REG_VARMO_FICHA_TECNICAPS ficha{};
    ficha.regPosicaoProdutoServico.lPonteiroProduto = kProduto;
    ficha.lPonteiroFluxoProcesso = lFluxo_;
    ficha.usPonteiroFilial = kFilial;
    ficha.cTipoProdutoServico = 'P';
    ficha.cAtivo = 'A';
    ficha.cQuantidadeCasasDecimaisEstoque = 2;
    ficha.usQuantidadeProcessos = 1;
    ficha.pregProcessos = &processo_;
    int32_t lFicha = 0;
    EXPECT_EQ(ficha_->Grava(0, ficha, &lFicha), S_OK);
    return lFicha;
  }

  // Repeats the product, flow, branch and type that GravaFicha saves and leaves the other fields
  // zero, the collection among them. Change one of these values in only one of the two places and
  // the lookups stop finding the sheet.
  _REG_VARMO_KEY_FICHA_TECNICAPS Chave() const {
    _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
    chave.regPosicaoProdutoServico.lPonteiroProduto = kProduto;
    chave.lPonteiroFluxoProcesso = lFluxo_;
    chave.usPonteiroFilial = kFilial;
    chave.cTipoProdutoServico = 'P';
    return chave;
  }

  // The one process of a sheet the class gave, checked and freed.
  void ConfereELibera(_REG_VARMO_FICHA_TECNICAPS& lida) const {
    // Nonfatal checks with guards around the nested arrays: a wrong sheet is reported without
    // reading past its arrays, and control still reaches the release at the end.
    EXPECT_EQ(lida.lPonteiroFluxoProcesso, lFluxo_);
    EXPECT_EQ(lida.usPonteiroFilial, kFilial);
    EXPECT_EQ(lida.usQuantidadeProcessos, 1);
    if (lida.usQuantidadeProcessos == 1 && lida.pregProcessos) {
      const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = lida.pregProcessos[0];
      EXPECT_EQ(processo.lPonteiroProcesso, lProcesso_);
      EXPECT_EQ(processo.vCapacidadeProdutiva.int64, Unidades(10).int64);
      EXPECT_EQ(processo.usQuantidadeProdutos, 1);
      if (processo.usQuantidadeProdutos == 1 && processo.pregProdutos) {
        EXPECT_EQ(processo.pregProdutos[0].regPosicaoProduto.lPonteiroProduto, 20u);
      }
    }
    // Frees the process array and the product arrays inside it. Call this helper once for each
    // sheet received, since the contents are gone afterwards.
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&lida);
  }

  // The one reference obtained from Cria; TearDown gives it back.
  IQVPP_FichaTecnica* ficha_ = nullptr;
  int32_t lProcesso_ = 0;
  int32_t lFluxo_ = 0;
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumo_{};
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS processo_{};
};

TEST_F(ClassesFichaTecnica, ASheetIsSavedListedReadFoundComposedSuggestedAndRemoved) {
  const int32_t lFicha = GravaFicha();
  ASSERT_EQ(lFicha, 1);

  _REG_VARMO_PONTEIROSPS lista{};
  ASSERT_EQ(ficha_->BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), std::vector<int32_t>{lFicha});
  int32_t ponteiro = lFicha;
  _REG_VARMO_FICHA_TECNICAPS lida{};
  ASSERT_EQ(ficha_->LePonteiros(1, &ponteiro, &lida), S_OK);
  EXPECT_EQ(lida.lPosicao, lFicha);
  ConfereELibera(lida);

  // Starts at -1, which is neither a sheet nor the 0 of "not found", so the check proves that
  // Existe wrote the result.
  int32_t encontrada = -1;
  ASSERT_EQ(ficha_->Existe(Chave(), &encontrada), S_OK);
  EXPECT_EQ(encontrada, lFicha);
  _REG_VARMO_KEY_FICHA_TECNICAPS outraColecao = Chave();
  outraColecao.lPonteiroColecao = 7;
  // encontrada still holds the sheet's pointer from the previous lookup, so the 0 expected next
  // must have been written by this call.
  ASSERT_EQ(ficha_->Existe(outraColecao, &encontrada), S_OK);
  EXPECT_EQ(encontrada, 0) << "through COM a sheet without collection does not stand for collection 7";

  _REG_VARMO_FICHA_TECNICAPS composta{};
  ASSERT_EQ(ficha_->BuscaFichaProduto(Chave(), &composta), S_OK);
  ConfereELibera(composta);
  _REG_VARMO_KEY_FICHA_TECNICAPS semFluxo = Chave();
  // Without a flow the key is incomplete, and the class has to propose one: ConfereELibera then
  // expects the suggested sheet to carry lFluxo_.
  semFluxo.lPonteiroFluxoProcesso = 0;
  _REG_VARMO_FICHA_TECNICAPS sugerida{};
  ASSERT_EQ(ficha_->SugerirFichaTecnica(semFluxo, &sugerida), S_OK);
  ConfereELibera(sugerida);

  ASSERT_EQ(ficha_->Remove(lFicha), S_OK);
  // After the removal the sheet is gone both from the list and from the lookup by key.
  ASSERT_EQ(ficha_->BuscaPonteiros(&lista), S_OK);
  EXPECT_TRUE(PonteirosLista(lista).empty());
  ASSERT_EQ(ficha_->Existe(Chave(), &encontrada), S_OK);
  EXPECT_EQ(encontrada, 0);

  EXPECT_EQ(ficha_->FuncaoGenerica(0, {}, nullptr), kSemFuncao);
  // Ends the session while the reference stays alive, so the object can still be called and
  // TearDown still has something to release.
  EXPECT_EQ(ficha_->Finaliza(), S_OK);
  EXPECT_EQ(ficha_->BuscaPonteiros(&lista), kNaoInicializado);
}

TEST_F(ClassesFichaTecnica, TheForecastEndsWhenTheFreeHoursOfTheProcessCoverTheWork) {
  ASSERT_EQ(GravaFicha(), 1);
  const uint16_t hoje = DiaFixado();
  struct Caso {
    int64_t quantidade;
    // 50 units take 5 hours and end on the first day. 80 take exactly 8, and a day filled to the
    // brim still counts as 0 days. 100 take 10, so 2 hours spill over and the answer is 1.
    uint16_t usNumeroDias;  // 10 an hour, 8 free hours a day
  } casos[] = {{50, 0}, {80, 0}, {100, 1}};
  for (const Caso& caso : casos) {
    _REG_PP_PREV_PRODUCAO_PRODUTOPS produto{};
    produto.vQuantidade = Unidades(caso.quantidade);
    produto.lPonteiroFluxo = lFluxo_;
    produto.regPosicaoProdutoServico.lPonteiroProduto = kProduto;
    produto.cTipoProdutoServico = 'P';
    _REG_PP_PREV_PRODUCAO_INPS entrada{};
    entrada.usPonteiroFilial = kFilial;
    // The work starts on the fixture's fixed day, so the final date can be checked as hoje plus
    // the number of days.
    entrada.usDataInicio = hoje;
    entrada.usQuantidadeProdutos = 1;
    entrada.pregProdutosServicos = &produto;
    _REG_PP_PREV_PRODUCAO_OUTPS saida{};
    EXPECT_EQ(ficha_->CalculaPrevisaoDeProducao(entrada, &saida), S_OK) << caso.quantidade;
    EXPECT_EQ(saida.usNumeroDias, caso.usNumeroDias) << caso.quantidade;
    EXPECT_EQ(saida.usDataFinal, hoje + caso.usNumeroDias) << caso.quantidade;
    EXPECT_EQ(saida.lQtdOP, 0) << "no open order";
    // Each round receives its own item array in a fresh saida, so it is freed inside the loop.
    CoTaskMemFree(saida.pregItens);
  }

  // The same object has just answered three forecasts, so the refusal that follows comes from the
  // closed session.
  ASSERT_EQ(ficha_->Finaliza(), S_OK);
  _REG_PP_PREV_PRODUCAO_OUTPS saida{};
  EXPECT_EQ(ficha_->CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS{}, &saida), kNaoInicializado)
      << "no calculator is built without the session";
}

}  // namespace

}  // namespace ClassesFichaTecnicaTest
