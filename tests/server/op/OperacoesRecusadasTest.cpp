// Calls of the order server that cannot be done whole, on the daily flow's company after its order
// and the report of its first process: each answers an error, gives no key and leaves every file of
// the installation's company (its data, the other modules', the history) byte for byte as it was.
// Quantities that would take a total past 64 bits, or scrap above what a report reports, are
// refused before the first change; what only the inventory finds out (its balance leaving 64 bits,
// a value it refuses) is put back after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/FluxoPrincipal.h"
#include "foundation/QVData.h"
#include "server/CPPArqEx.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "tests/demo/EmpresaFluxo.h"
#include "tests/server/op/EstoqueVigente.h"

namespace {

constexpr HRESULT kRecusada = PPErroHResult(kPPErroArgumentoInvalido);

class OperacoesRecusadas : public Fluxo {
 protected:
  void SetUp() override {
    Fluxo::SetUp();
    if (HasFatalFailure()) return;
    std::ostringstream saida;
    ASSERT_EQ(objetos_->Cria(Parametros(), saida), S_OK) << saida.str();
    ASSERT_EQ(CadastraFluxo(*objetos_, Parametros(), cadastros_, saida), S_OK) << saida.str();
    ASSERT_EQ(GravaOPFluxo(*objetos_, Parametros(), cadastros_, ulChaveOP_), S_OK);
    uint32_t ulPrimeiro = 0;
    ASSERT_EQ(GravaApontamentoFluxo(*objetos_, Parametros(), cadastros_, ulChaveOP_, 0, ulPrimeiro), S_OK);
  }
  void TearDown() override {
    objetos_.reset();  // before the servers' checks of what is left alive
    Fluxo::TearDown();
  }

  // The last process's report of the flow, changed by `altera` before it is sent.
  HRESULT RelataUltimo(const std::function<void(_REG_VARMO_OP_APONTAMENTO&, AnexosRelato&)>& altera,
                       uint32_t& ulChave) {
    AnexosRelato anexos;
    _REG_VARMO_OP_APONTAMENTO reg = RelatoProcesso(Parametros(), cadastros_, ulChaveOP_, 1, anexos);
    altera(reg, anexos);
    return objetos_->op->GravaApontamento(reg, &ulChave);
  }

  // The last process's report of `unidades` with 5 scrapped: with the scrap's movement, or with
  // no movement at all.
  HRESULT RelataRefugo(int64_t unidades, bool bMovimento, uint32_t& ulChave) {
    return RelataUltimo(
        [&](_REG_VARMO_OP_APONTAMENTO& reg, AnexosRelato& anexos) {
          reg.vQuantidadeApontada.int64 = unidades * kUm;
          reg.vQuantidadeRefugo.int64 = 5 * kUm;
          reg.regMovimentoRefugo.vQuantidade.int64 = 5 * kUm;
          reg.cPossuiRefugo = bMovimento ? 1 : 0;
          anexos.movimento.vQuantidade.int64 = 0;
          if (!bMovimento) reg.usQtdMvtoEntrada = 0;
        },
        ulChave);
  }

  // The flow's order, its items changed by `altera` before it is sent.
  HRESULT GravaOrdem(const std::function<void(OrdemFluxo&)>& altera, uint32_t& ulChave) {
    OrdemFluxo ordem(Parametros(), cadastros_);
    altera(ordem);
    return objetos_->op->GravaOP(0, ordem.reg, &ulChave);
  }

  // The flow's order with a second item like its first, both changed by `altera`.
  HRESULT GravaDoisItens(const std::function<void(_REG_VARMO_OP_ITEMPS&)>& altera, uint32_t& ulChave) {
    return GravaOrdem(
        [&](OrdemFluxo& ordem) {
          ordem.itens[1] = ordem.itens[0];
          ordem.itens[1].usIdxItemOP = 2;
          ordem.reg.usQtdItens = 2;
          for (_REG_VARMO_OP_ITEMPS& item : ordem.itens) altera(item);
        },
        ulChave);
  }

  std::unique_ptr<ObjetosFluxo> objetos_ = std::make_unique<ObjetosFluxo>();
  CadastrosFluxo cadastros_;
  uint32_t ulChaveOP_ = 0;
};

TEST_F(OperacoesRecusadas, ACallThatCannotBeDoneWholeAnswersAnErrorWithoutAKeyAndChangesNoFile) {
  const auto semRefugo = [](_REG_VARMO_OP_APONTAMENTO& reg) {
    reg.cPossuiRefugo = 0;
    reg.vQuantidadeRefugo.int64 = 0;
  };
  const struct {
    const char* caso;
    std::function<HRESULT(uint32_t&)> chamada;
    HRESULT esperado;
    // What the company holds besides the flow for the case (true), and taking it away (false).
    std::function<void(bool)> cerca = [](bool) {};
  } casos[] = {
      {"the last report's entry takes the product's stock past 64 bits",
       [&](uint32_t& chave) { return RelataUltimo([](auto&, auto&) {}, chave); }, DISP_E_OVERFLOW,
       [&](bool bAntes) {
         // What another order holds already: the product's balance 4 units short of the top.
         AnexosRelato anexos;
         RelatoProcesso(Parametros(), cadastros_, ulChaveOP_, 1, anexos);
         static _REG_ES_MOVIMENTOPS cheio = anexos.movimento;
         static uint32_t ulNumero = 0;
         cheio.vQuantidade.int64 = INT64_MAX - 4 * kUm - kProdutoInicial;
         if (bAntes) {
           ASSERT_EQ(objetos_->estoque->GravaMovimento(0, cheio, nullptr, &ulNumero), S_OK);
         } else {
           ASSERT_EQ(objetos_->estoque->RemoveMovimento(ulNumero, QVDataParaMesAno(cheio.iDataMovimento)), S_OK);
         }
       }},
      {"an entry of 1 unit at a value that the inventory refuses",
       [&](uint32_t& chave) {
         return RelataUltimo(
             [&](_REG_VARMO_OP_APONTAMENTO& reg, AnexosRelato& anexos) {
               semRefugo(reg);
               reg.vQuantidadeApontada.int64 = kUm;
               anexos.movimento.vQuantidade.int64 = kUm;
               anexos.movimento.v8ValorUnitario.int64 = -1;
             },
             chave);
       },
       E_INVALIDARG},
      {"2 units reported with 5 scrapped, with the scrap's movement",
       [&](uint32_t& chave) { return RelataRefugo(2, true, chave); }, kRecusada},
      {"2 units reported with 5 scrapped, without movements",
       [&](uint32_t& chave) { return RelataRefugo(2, false, chave); }, kRecusada},
      {"nothing reported with 5 scrapped", [&](uint32_t& chave) { return RelataRefugo(0, false, chave); },
       kRecusada},
      {"an order of an item of -10 units",
       [&](uint32_t& chave) {
         return GravaOrdem(
             [](OrdemFluxo& ordem) {
               ordem.itens[0].vQuantidadeProgramada.int64 = ordem.itens[0].vQuantidadeSaldo.int64 = -10 * kUm;
             },
             chave);
       },
       kRecusada},
      {"an order of two items whose sum passes 64 bits",
       [&](uint32_t& chave) {
         return GravaDoisItens(
             [](_REG_VARMO_OP_ITEMPS& item) { item.vQuantidadeProgramada.int64 = INT64_MAX / 2 + kUm; }, chave);
       },
       kRecusada},
      {"an order of two items of 10 units, each with the top of 64 bits cancelled",
       [&](uint32_t& chave) {
         return GravaDoisItens([](_REG_VARMO_OP_ITEMPS& item) { item.vQuantidadeCancelada.int64 = INT64_MAX; }, chave);
       },
       kRecusada},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_NO_FATAL_FAILURE(c.cerca(true));
    const auto antes = empresa_.ArquivosModulos();
    const auto estoqueAntes = EstoqueVigente();
    uint32_t chave = 0xFFFFFFFF;
    EXPECT_EQ(c.chamada(chave), c.esperado);
    EXPECT_EQ(chave, 0u);
    EXPECT_EQ(empresa_.MudadosDesde(antes), std::vector<std::string>{});
    EXPECT_EQ(EstoqueVigente(), estoqueAntes);
    ASSERT_NO_FATAL_FAILURE(c.cerca(false));
  }
  // The flow's own report still goes through, once.
  uint32_t chave = 0;
  EXPECT_EQ(RelataUltimo([](auto&, auto&) {}, chave), S_OK);
  EXPECT_NE(chave, 0u);
}

}  // namespace
