#include "rules/calculo/CPPControleInsumo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/family/base/ProdutoDF.h"
#include "tests/access/MestreFalso.h"
#include "tests/rules/EmpresaRegras.h"

namespace {

// The products of these tests, each in its own unit so that a unit shows where it came from. The
// stand-in's units are numbered by their position: PC 1, CX 2, MT 3.
constexpr int32_t kCamisa = 101;  // the product being made, in pieces of 1 decimal
constexpr int32_t kCaixa = 102;   // a packaging input, in boxes of 3 decimals
constexpr int32_t kTecido = 103;  // an ordinary input, in metres of 2 decimals

_REG_POSICAO_PRODUTOPS Posicao(int32_t ponteiro) { return {static_cast<uint32_t>(ponteiro), 0, 0, 0}; }

constexpr int64_t kUm = 10000;  // 1,0000 as a raw currency value
constexpr int64_t kMaximo = INT64_MAX;
constexpr int64_t kCentenas = kMaximo - kMaximo % 100;

CQVCurrencyEx Valor(int64_t bruto) { return CQVCurrencyEx(CYDeInt64(bruto)); }

// The checked GetQuantidadeTotal's raw total, or its error when it refuses. The form that returns
// the figure gives the same total, or 0 where the checked one refuses, in a value of four decimals
// rounded in mode 0.
int64_t Total(const CPPControleInsumo& controle, const CQVCurrencyEx& a, const CQVCurrencyEx& b) {
  const CQVCurrencyEx figura = controle.GetQuantidadeTotal(a, b);
  EXPECT_TRUE(figura.EhQuatroCasas());
  EXPECT_EQ(figura.GetModo(), kQVModoArredonda);
  CQVCurrencyEx total(CYDeInt64(77));
  const int32_t hr = controle.GetQuantidadeTotal(a, b, total);
  if (hr != 0) {
    EXPECT_EQ(total.GetValorBruto(), 77) << "a refusal leaves the total as it was";
    EXPECT_EQ(figura.GetValorBruto(), 0) << "past the field the figure's form answers 0";
    return hr;
  }
  EXPECT_EQ(figura.GetValorBruto(), total.GetValorBruto());
  return total.GetValorBruto();
}

// The master settings as the settings server leaves them, but for the first `passam` reads, which
// it lets through: a failure that reaches the caches' read after the reader's own.
class MestreQueFalha : public MestreFalso {
 public:
  HRESULT Le(_REG_VARMO_MESTRE* registro) override {
    if (leituras >= passam) {
      ++leituras;
      return E_FAIL;
    }
    return MestreFalso::Le(registro);
  }
  int passam = 0;
};

class ControleInsumo : public EmpresaRegras {
 protected:
  void SetUp() override {
    EmpresaRegras::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(GravaProdutos());
    controle_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  }
  void TearDown() override {
    controle_.Finaliza();
    EmpresaRegras::TearDown();
  }

  static void GravaProdutos() {
    CadastroProdutosDF c;
    for (auto [codigo, casas] : std::vector<std::pair<const char*, uint8_t>>{{"PC", 1}, {"CX", 3}, {"MT", 2}}) {
      auto unidade = Zerado<_REG_UNIDADES_MEDIDAPS>();
      Texto(unidade.szCodigo, codigo);
      unidade.cCasasDecimais = casas;
      c.unidades.push_back(unidade);
    }
    uint16_t unidade = 0;
    for (auto [ponteiro, codigo] :
         std::vector<std::pair<int32_t, const char*>>{{kCamisa, "CAMISA"}, {kCaixa, "CAIXA"}, {kTecido, "TECIDO"}}) {
      auto produto = Zerado<_REG_PRODUTOPS>();
      produto.lPonteiroProduto = ponteiro;
      Texto(produto.szCodigo, codigo);
      produto.cTipo = 'P';
      produto.iPonteiroUnidadeMedidaEstoque = ++unidade;
      produto.cEmbalagem = ponteiro == kCaixa ? 1 : 0;
      c.produtos.push_back(produto);
      c.precos.push_back({'P', 0, static_cast<uint32_t>(ponteiro), 1, {}});
    }
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, c), S_OK);
  }

  // The module's master settings, saved through QVPP_MestrePP.
  void TrataInsumoEmbalagem(bool trata) {
    _REG_VARMO_MESTRE mestre;
    ASSERT_EQ(hub_.GetIMestrePP()->Le(&mestre), S_OK);
    mestre.cTratarInsumoEmbalagem = trata ? 1 : 0;
    ASSERT_EQ(hub_.GetIMestrePP()->Grava(mestre), S_OK);
  }

  // The shirt being made and the box read as its input, with the setting on: a converting input.
  void LeCaixaConvertida() {
    ASSERT_NO_FATAL_FAILURE(TrataInsumoEmbalagem(true));
    ASSERT_EQ(controle_.SetPosicaoProduto(Posicao(kCamisa), 'P'), S_OK);
    CPPDadosInfoProdServ insumo;
    ASSERT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), S_OK);
    ASSERT_TRUE(controle_.GetDeveConverter());
  }

  CPPControleInsumo controle_;
};

TEST_F(ControleInsumo, WithoutAProductBeingMadeAnInputIsEmptyAndNothingIsRead) {
  CPPDadosInfoProdServ insumo;
  insumo.SetCodigo("ANTES");
  const int leituras = base_.Produto.Chamadas("LeProduto");

  EXPECT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), S_OK);
  EXPECT_TRUE(insumo.GetCodigo().IsEmpty());
  EXPECT_EQ(insumo.GetPosicaoProdutoServico().lPonteiroProduto, 0u);
  EXPECT_FALSE(controle_.GetDeveConverter());
  EXPECT_EQ(base_.Produto.Chamadas("LeProduto"), leituras);
}

TEST_F(ControleInsumo, OnlyAPackagingInputWithTheSettingOnTakesTheProductsUnitAndIsDivided) {
  struct Caso {
    const char* nome;
    bool trata;
    int32_t insumo;
    bool converte;
    const char* unidade;
    int casas;
    int64_t total;  // of 12 and 4, raw
  };
  const Caso casos[] = {
      {"packaging, setting on", true, kCaixa, true, "PC", 2, 30000},
      {"packaging, setting off", false, kCaixa, false, "CX", 6, 480000},
      {"ordinary, setting on", true, kTecido, false, "MT", 4, 480000},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ASSERT_NO_FATAL_FAILURE(TrataInsumoEmbalagem(caso.trata));
    controle_.LimparBuffer(false);  // the settings are cached with the object
    ASSERT_EQ(controle_.SetPosicaoProduto(Posicao(kCamisa), 'P'), S_OK);
    CPPDadosInfoProdServ insumo;

    EXPECT_EQ(controle_.GetInsumo(Posicao(caso.insumo), &insumo), S_OK);
    EXPECT_EQ(insumo.GetPosicaoProdutoServico().lPonteiroProduto, static_cast<uint32_t>(caso.insumo));
    EXPECT_EQ(controle_.GetDeveConverter(), caso.converte);
    EXPECT_STREQ(insumo.GetUnidadeMedida(), caso.unidade);
    EXPECT_EQ(insumo.GetCasasDecimais(), caso.casas);
    EXPECT_EQ(Total(controle_, Valor(12 * kUm), Valor(4 * kUm)), caso.total);
  }
}

// Exact, as the order's save reckons its inputs: 1 over 0,0512 is 19,53125, 19,5313; a total past
// the field is 0x8004042A.
TEST_F(ControleInsumo, TheTotalHasFourDecimalsRoundedHalfAwayFromZeroAndDividingBy0Gives0) {
  constexpr int64_t kExcede = static_cast<int32_t>(0x8004042A);
  struct Caso {
    int64_t a, b;  // raw
    int64_t convertido, multiplicado;  // raw, or the error
  };
  const Caso casos[] = {
      {12 * kUm, 4 * kUm, 30000, 480000},
      {2 * kUm, 3 * kUm, 6667, 60000},
      {12500, 3333, 37504, 4166},  // 3,7503750... and 0,416625
      {kUm, 512, 195313, 512},     // 19,53125
      {100, 400000, 3, 4000},      // 0,00025: half away from zero
      {100, 50, 20000, 1},         // 0,00005
      {12 * kUm, 0, 0, 0},
      {0, 0, 0, 0},
      {kMaximo, kUm / 2, kExcede, kCentenas / 2},  // the operand cut to two decimals: ...800
      {kMaximo, 2 * kUm, kCentenas / 2, kExcede},
  };
  CPPControleInsumo multiplica;  // never read an input: it multiplies
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << caso.a << " and " << caso.b);
    // A two-decimal operand does not cut the total to two decimals.
    const CQVCurrencyEx a(true, kQVModoTrunca, Valor(caso.a));
    EXPECT_EQ(Total(controle_, a, Valor(caso.b)), caso.convertido);
    EXPECT_EQ(Total(multiplica, a, Valor(caso.b)), caso.multiplicado);
  }
}

TEST_F(ControleInsumo, ProductPointer0EmptiesTheProductAndClearsTheConversion) {
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  EXPECT_STREQ(controle_.GetProduto().GetCodigo(), "CAMISA");

  EXPECT_EQ(controle_.SetPosicaoProduto(Posicao(0), 'P'), S_OK);
  EXPECT_TRUE(controle_.GetProduto().GetCodigo().IsEmpty());
  EXPECT_TRUE(controle_.GetProduto().GetUnidadeMedida().IsEmpty());
  EXPECT_FALSE(controle_.GetDeveConverter());
  CPPDadosInfoProdServ insumo;
  EXPECT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), S_OK);
  EXPECT_TRUE(insumo.GetCodigo().IsEmpty()) << "no product being made: no input read";
}

TEST_F(ControleInsumo, AProductSetByHandGivesItsUnitAndLeavesTheConversion) {
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  CPPDadosInfoProdServ produto;
  produto.SetCodigo("CALCA");
  produto.SetUnidadeMedida("KG");
  produto.SetCasasDecimais(6);

  controle_.SetProduto(produto);
  EXPECT_TRUE(controle_.GetDeveConverter());
  EXPECT_STREQ(controle_.GetProduto().GetCodigo(), "CALCA");
  CPPDadosInfoProdServ insumo;
  ASSERT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), S_OK);
  EXPECT_TRUE(controle_.GetDeveConverter());
  EXPECT_STREQ(insumo.GetUnidadeMedida(), "KG");
  EXPECT_EQ(insumo.GetCasasDecimais(), 6);
}

TEST_F(ControleInsumo, AFailedInputReadIsReturnedAndLeavesNoConversion) {
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  base_.Produto.FalhaMetodo("LeProduto", 1, E_FAIL);
  CPPDadosInfoProdServ insumo;

  EXPECT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), E_FAIL);
  EXPECT_FALSE(controle_.GetDeveConverter());
  EXPECT_TRUE(insumo.GetCodigo().IsEmpty());
  EXPECT_EQ(Total(controle_, Valor(12 * kUm), Valor(4 * kUm)), 480000) << "it multiplies";
}

TEST_F(ControleInsumo, AFailedSettingsReadIsReturnedWithTheInputAsReadAndNoConversion) {
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  // A new session: the settings are read once for the input's price table, then fail for the cache.
  controle_.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  MestreQueFalha mestre;
  mestre.passam = 1;
  mestre.tabelaProduto = 1;  // the table that holds the seeded prices
  controle_.SetIMestrePP(&mestre);
  CPPDadosInfoProdServ insumo;

  EXPECT_EQ(controle_.GetInsumo(Posicao(kCaixa), &insumo), E_FAIL);
  EXPECT_EQ(mestre.leituras, 2);
  EXPECT_FALSE(controle_.GetDeveConverter());
  EXPECT_STREQ(insumo.GetCodigo(), "CAIXA");
  EXPECT_STREQ(insumo.GetUnidadeMedida(), "CX");
  controle_.Finaliza();
}

TEST_F(ControleInsumo, AFailedProductReadIsReturnedAndLeavesTheConversionAsItWas) {
  ASSERT_NO_FATAL_FAILURE(LeCaixaConvertida());
  base_.Produto.FalhaMetodo("LeProduto", 1, E_FAIL);

  EXPECT_EQ(controle_.SetPosicaoProduto(Posicao(kCamisa), 'P'), E_FAIL);
  EXPECT_TRUE(controle_.GetDeveConverter());
  EXPECT_TRUE(controle_.GetProduto().GetCodigo().IsEmpty());
}

}  // namespace
