// The composition of a product's technical sheet: merging the grade layers, the break chains and
// loss rules (with the refusal of breaks of 100 % or more), rounding, the conversion into the COM
// record; then over a company: the explosion with a shared sub-assembly and a self-using sheet,
// the suggestion's second pass without collection, and the questions of other handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model/CPPDadosFichaTecnica.h"
#include "platform/family/base/ProdutoDF.h"
#include "server/PPMovimentacaoProduto.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorProcesso.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/Instalacao.h"

// The steps of the composition over sheets built in memory, as LePonteiros hands them.
class FichaTecnicaComposicaoTest : public ::testing::Test {
 public:  // the company tests below build their stored sheets with the same pieces
  using Ficha = CPPServidorFichaTecnica::FichaComposta;

  // One stored layer: its processes and, per process, its inputs and images.
  struct Camada {
    std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS> processos;
    std::vector<std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>> produtos;
    std::vector<std::vector<_REG_PP_IMAGEM_FICHA_TECNICAPS>> imagens;
    _REG_VARMO_FICHA_TECNICAPS registro{};

    explicit Camada(size_t n) : processos(n), produtos(n), imagens(n) {}
    const _REG_VARMO_FICHA_TECNICAPS& Registro() {
      for (size_t i = 0; i < processos.size(); ++i) {
        processos[i].usQuantidadeProdutos = static_cast<uint16_t>(produtos[i].size());
        processos[i].pregProdutos = produtos[i].data();
        processos[i].usQtdImagens = static_cast<uint16_t>(imagens[i].size());
        processos[i].pregImagens = imagens[i].data();
      }
      registro.usQuantidadeProcessos = static_cast<uint16_t>(processos.size());
      registro.pregProcessos = processos.data();
      return registro;
    }
  };

  // The four-decimal count of a literal of the test.
  static CY Cy(double valor) { return CYDeInt64(std::llround(valor * 10000)); }
  static _REG_VARMO_PRODUTO_FICHA_TECNICAPS Insumo(uint32_t produto, double quantidade, uint16_t quebra = 0) {
    _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumo{};
    insumo.regPosicaoProduto.lPonteiroProduto = produto;
    insumo.vQuantidade = Cy(quantidade);
    insumo.usPercentualQuebra = quebra;
    return insumo;
  }
  static _REG_PP_IMAGEM_FICHA_TECNICAPS Imagem(const char* nome, uint8_t exporta) {
    _REG_PP_IMAGEM_FICHA_TECNICAPS imagem{};
    std::strcpy(imagem.szNomeInterno, nome);
    imagem.cImagemExportacaoOP = exporta;
    return imagem;
  }
  static HRESULT Mescla(Camada& camada, Ficha* ficha, bool bMultiGrades = false, uint16_t usItemProximo = 0) {
    return CPPServidorFichaTecnica::MesclaCamada(camada.Registro(), bMultiGrades, usItemProximo, ficha);
  }
  static HRESULT Perdas(uint8_t cTipo, Ficha* ficha) { return CPPServidorFichaTecnica::AplicaPerdas(cTipo, ficha); }
  static HRESULT Converte(const Ficha& ficha, _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
    return CPPServidorFichaTecnica::Converte(ficha, pRegPS);
  }
  static Ficha ComQuebras(std::initializer_list<uint16_t> quebras) {
    Ficha ficha(quebras.size());
    size_t i = 0;
    for (uint16_t quebra : quebras) ficha[i++].processo.usPercentualQuebra = quebra;
    return ficha;
  }
};

TEST_F(FichaTecnicaComposicaoTest, ChainsSumTheBreaksBeforeAndFromEachProcess) {
  Ficha ficha = ComQuebras({100, 200, 300});
  ASSERT_EQ(Perdas(0, &ficha), S_OK);
  const uint16_t diminui[] = {0, 100, 300}, atende[] = {600, 500, 300};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ficha[i].processo.usPercCalcDiminuiQuant, diminui[i]) << i;
    EXPECT_EQ(ficha[i].processo.usPercCalcAtendeQuant, atende[i]) << i;
  }
}

TEST_F(FichaTecnicaComposicaoTest, ChainsDoNotWrapPast16BitsAndAreCapped) {
  Ficha ficha = ComQuebras({40000, 40000, 1});
  ASSERT_EQ(Perdas(0, &ficha), S_OK);  // rule 0 uses no chain: nothing to refuse
  EXPECT_EQ(ficha[0].processo.usPercCalcAtendeQuant, 65535);
  EXPECT_EQ(ficha[2].processo.usPercCalcDiminuiQuant, 65535);
  EXPECT_EQ(ficha[2].processo.usPercCalcAtendeQuant, 1);
}

TEST_F(FichaTecnicaComposicaoTest, InputBreakGivesQuantityWithBreak) {
  Camada camada(1);
  camada.produtos[0] = {Insumo(5, 10, 1000), Insumo(6, 0, 500)};  // a zero quantity is ignored
  Ficha ficha;
  ASSERT_EQ(Mescla(camada, &ficha), S_OK);
  ASSERT_EQ(ficha[0].produtos.size(), 1u);
  EXPECT_EQ(ficha[0].produtos[0].vQtdComQuebra.int64, 111111);
  EXPECT_EQ(ficha[0].produtos[0].pregGradeProduto, nullptr);
}

// A break of 99,99 % takes the quantity ten thousand times, exact up to the largest four-decimal
// value; one ten-thousandth more is refused with 0x8004042A.
TEST_F(FichaTecnicaComposicaoTest, AQuantityWithBreakPastItsFieldIsRefused) {
  const struct {
    int64_t bruto;
    HRESULT hr;
  } casos[] = {{922337203685477, S_OK}, {922337203685478, static_cast<HRESULT>(0x8004042A)}};
  for (const auto& caso : casos) {
    Camada camada(1);
    camada.produtos[0] = {Insumo(5, 0, 9999)};
    camada.produtos[0][0].vQuantidade.int64 = caso.bruto;
    Ficha ficha;
    ASSERT_EQ(Mescla(camada, &ficha), caso.hr) << caso.bruto;
    if (caso.hr == S_OK) {
      EXPECT_EQ(ficha[0].produtos[0].vQtdComQuebra.int64, caso.bruto * 10000);
    }
  }
}

// Exact, rounded half away from zero: 0,0002 at 20 % under rule 2 is 0,00025, 0,0003; 0,0006 is
// 0,00075, 0,0008; a quantity whose raise passes the field is refused.
TEST_F(FichaTecnicaComposicaoTest, LossRulesScaleTheQuantityWithBreak) {
  struct Caso {
    uint8_t cTipo;
    std::initializer_list<uint16_t> quebras;
    int64_t quantidade;  // raw, of the first process's input
    HRESULT hr;
    int64_t esperado;
  } casos[] = {{2, {5000}, 100000, S_OK, 200000},     {1, {0, 2500}, 100000, S_OK, 100000},
               {3, {5000}, 100000, S_OK, 100000},     {2, {2000}, 2, S_OK, 3},
               {2, {2000}, 6, S_OK, 8},
               {2, {5000}, INT64_MAX / 2 + 1, static_cast<HRESULT>(0x8004042A), 0}};
  for (const Caso& caso : casos) {
    Ficha ficha = ComQuebras(caso.quebras);
    ficha[0].produtos.push_back(Insumo(5, 10));
    ficha[0].produtos[0].vQtdComQuebra = CYDeInt64(caso.quantidade);
    ficha.back().produtos.push_back(ficha[0].produtos[0]);
    ASSERT_EQ(Perdas(caso.cTipo, &ficha), caso.hr) << int(caso.cTipo) << " " << caso.quantidade;
    if (caso.hr == S_OK) {
      EXPECT_EQ(ficha[0].produtos[0].vQtdComQuebra.int64, caso.esperado) << int(caso.cTipo);
    }
  }
  // Rule 1 on the second process: 25 % fewer.
  Ficha ficha = ComQuebras({2500, 0});
  ficha[1].produtos.push_back(Insumo(5, 10));
  ficha[1].produtos[0].vQtdComQuebra = Cy(10);
  ASSERT_EQ(Perdas(1, &ficha), S_OK);
  EXPECT_EQ(ficha[1].produtos[0].vQtdComQuebra.int64, 75000);
  // A first process that breaks 100 % leaves nothing for the second.
  ficha = ComQuebras({10000, 0});
  ficha[1].produtos.push_back(Insumo(5, 10));
  ficha[1].produtos[0].vQtdComQuebra = Cy(10);
  ASSERT_EQ(Perdas(1, &ficha), S_OK);
  EXPECT_EQ(ficha[1].produtos[0].vQtdComQuebra.int64, 0);
}

// An input's break of 100 % divides by zero, and so does rule 2's chain from 100 %; rule 1's chain
// over 100 % would negate the quantities.
TEST_F(FichaTecnicaComposicaoTest, BreaksOfAHundredPercentAreRefused) {
  Camada camada(1);
  camada.produtos[0] = {Insumo(5, 10, 10000)};
  Ficha ficha;
  EXPECT_EQ(Mescla(camada, &ficha), PPErroHResult(1587));
  struct Caso {
    uint8_t cTipo;
    std::initializer_list<uint16_t> quebras;
  } casos[] = {{2, {6000, 4000}}, {1, {6000, 4001, 0}}, {2, {65535, 65535}}};
  for (const Caso& caso : casos) {
    Ficha f = ComQuebras(caso.quebras);
    EXPECT_EQ(Perdas(caso.cTipo, &f), PPErroHResult(1587)) << int(caso.cTipo);
  }
}

TEST_F(FichaTecnicaComposicaoTest, GradeLayerOverridesOnlyWhatItSets) {
  Camada generica(2), grade(2);
  generica.processos[0].v8CustoProcesso = Cy(5);
  generica.processos[0].v8CustoProcessoTerceirizacao = Cy(7);
  generica.processos[0].lPonteiroProcesso = 11;
  generica.processos[1].lPonteiroProcesso = 12;
  std::strcpy(generica.processos[0].szDetalhe, "generico");
  generica.imagens[0] = {Imagem("g1", 1), Imagem("g2", 0)};
  generica.produtos[0] = {Insumo(5, 10), Insumo(6, 2)};
  grade.processos[0].v8CustoProcesso = Cy(9);  // terceirização stays 0: the generic 7 is kept
  grade.processos[0].lPonteiroProcesso = 11;
  grade.processos[1].lPonteiroProcesso = 12;
  grade.imagens[0] = {Imagem("s1", 0)};  // none marked for export: the generic images stay
  grade.produtos[0] = {Insumo(6, 3, 1000), Insumo(7, 1)};
  Ficha ficha;
  ASSERT_EQ(Mescla(generica, &ficha), S_OK);
  ASSERT_EQ(Mescla(grade, &ficha), S_OK);
  ASSERT_EQ(ficha.size(), 2u);
  const auto& p = ficha[0];
  EXPECT_EQ(p.processo.v8CustoProcesso.int64, Cy(9).int64);
  EXPECT_EQ(p.processo.v8CustoProcessoTerceirizacao.int64, Cy(7).int64);
  EXPECT_STREQ(p.processo.szDetalhe, "generico");
  ASSERT_EQ(p.imagens.size(), 1u);
  EXPECT_STREQ(p.imagens[0].szNomeInterno, "g1");
  ASSERT_EQ(p.produtos.size(), 3u);
  EXPECT_EQ(p.produtos[1].vQuantidade.int64, Cy(3).int64);
  EXPECT_EQ(p.produtos[1].vQtdComQuebra.int64, Cy(3.3333).int64);
  EXPECT_EQ(p.produtos[2].regPosicaoProduto.lPonteiroProduto, 7u);

  Camada exporta(1);
  exporta.imagens[0] = {Imagem("e1", 1), Imagem("n", 0), Imagem("e2", 1)};
  ASSERT_EQ(Mescla(exporta, &ficha), S_OK);
  ASSERT_EQ(ficha[0].imagens.size(), 2u);
  EXPECT_STREQ(ficha[0].imagens[1].szNomeInterno, "e2");
}

TEST_F(FichaTecnicaComposicaoTest, MultiGradeSplitsInputsByTheNextLayersItem) {
  _REG_PP_GRADE_PRODUTO_FICHAPS linhas[3] = {};
  linhas[0].usPonteiroItemGradeProduto = 4;
  linhas[0].usPonteiroItemGradeInsumo = 40;
  linhas[0].vQuantidade = Cy(2);
  linhas[1].usPonteiroItemGradeProduto = 5;  // another item of the product: not taken
  linhas[1].usPonteiroItemGradeInsumo = 50;
  linhas[1].vQuantidade = Cy(3);
  linhas[2] = linhas[0];
  linhas[2].usPonteiroItemGradeInsumo = 41;
  linhas[2].vQuantidade = Cy(6);
  Camada camada(1);
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS insumo = Insumo(8, 1);
  insumo.regPosicaoProduto.iPonteiroItemGrade1 = 9;
  insumo.usQuantidadeGradeProduto = 3;
  insumo.pregGradeProduto = linhas;
  camada.produtos[0] = {insumo};
  Ficha ficha;
  ASSERT_EQ(Mescla(camada, &ficha, true, 4), S_OK);
  ASSERT_EQ(ficha[0].produtos.size(), 2u);
  EXPECT_EQ(ficha[0].produtos[0].regPosicaoProduto.iPonteiroItemGrade1, 9);
  EXPECT_EQ(ficha[0].produtos[0].regPosicaoProduto.iPonteiroItemGrade2, 40);
  EXPECT_EQ(ficha[0].produtos[0].vQuantidade.int64, Cy(2).int64);
  EXPECT_EQ(ficha[0].produtos[1].regPosicaoProduto.iPonteiroItemGrade2, 41);
  EXPECT_EQ(ficha[0].produtos[1].vQuantidade.int64, Cy(6).int64);
}

// An exploded child's quantity, its parent's times (or, for packaging, over) its own, exact at the
// decimals of its unit: halves away from zero, and a result past the four-decimal field refused with
// the output kept.
TEST_F(FichaTecnicaComposicaoTest, AChildsQuantityIsExactAndRoundsHalvesAwayFromZero) {
  struct Caso {
    int64_t pai, filho;
    bool bDivide;
    int casas;
    bool cabe;
    int64_t esperado;
  } casos[] = {
      {25000, 10000, false, 0, true, 30000},            // 2,5 to units
      {-25000, 10000, false, 0, true, -30000},
      {11250, 10000, false, 2, true, 11300},            // 1,125 to the cent
      {3333, 3333, false, 4, true, 1111},               // 0,11108889
      {10000, 80000, true, 2, true, 1300},              // 1 / 8 = 0,125
      {9007199254740993, 10000, false, 4, true, 9007199254740993},  // past what a double holds
      {INT64_MAX, 20000, false, 4, false, 0},
      {INT64_MAX, 5000, true, 4, false, 0},
  };
  for (const Caso& caso : casos) {
    CY cy = CYDeInt64(7);
    EXPECT_EQ(CPPServidorFichaTecnica::QuantidadeFilho(CYDeInt64(caso.pai), CYDeInt64(caso.filho), caso.bDivide,
                                                       caso.casas, cy),
              caso.cabe)
        << caso.pai;
    EXPECT_EQ(cy.int64, caso.cabe ? caso.esperado : 7) << caso.pai;
  }
}

TEST_F(FichaTecnicaComposicaoTest, ConversionHandsTaskAllocatedArrays) {
  Ficha ficha = ComQuebras({100, 0});
  ficha[0].produtos = {Insumo(5, 1), Insumo(6, 2)};
  ficha[1].imagens = {Imagem("x", 1)};
  _REG_VARMO_FICHA_TECNICAPS registro{};
  ASSERT_EQ(Converte(ficha, &registro), S_OK);
  ASSERT_EQ(registro.usQuantidadeProcessos, 2);
  EXPECT_EQ(registro.pregProcessos[0].usQuantidadeProdutos, 2);
  EXPECT_EQ(registro.pregProcessos[0].pregProdutos[1].regPosicaoProduto.lPonteiroProduto, 6u);
  EXPECT_EQ(registro.pregProcessos[0].pregImagens, nullptr);
  EXPECT_EQ(registro.pregProcessos[1].usQtdImagens, 1);
  EXPECT_STREQ(registro.pregProcessos[1].pregImagens[0].szNomeInterno, "x");
  CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
}

// ---- Over a company: stored sheets, the flow read through COM, products of the base system ----

namespace {

_REG_PRODUTOPS ProdutoBase(uint32_t ponteiro, bool bTerceiros) {
  _REG_PRODUTOPS produto;
  std::memset(static_cast<void*>(&produto), 0, sizeof produto);
  produto.lPonteiroProduto = static_cast<int32_t>(ponteiro);
  produto.szCodigo[0] = static_cast<char>('A' + ponteiro);
  produto.cTipo = 'P';
  produto.iPonteiroUnidadeMedidaEstoque = 1;
  produto.cProdutoDeTerceiros = bTerceiros ? 1 : 0;
  return produto;
}

}  // namespace

// Products 1..6 (6 a third party's), all in a unit of 1 decimal; one flow (1) of two processes.
class ComposicaoEmpresa : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    DefineAcessoTotal(true, {1});
    RegistraServidor();
    CadastroProdutosDF cadastro;
    _REG_UNIDADES_MEDIDAPS unidade;
    std::memset(static_cast<void*>(&unidade), 0, sizeof unidade);
    std::strcpy(unidade.szCodigo, "KG");
    unidade.cCasasDecimais = 1;
    cadastro.unidades = {unidade};
    for (uint32_t p = 1; p <= 6; ++p) {
      cadastro.produtos.push_back(ProdutoBase(p, p == 6));
      for (uint16_t tabela : {0, 1}) cadastro.precos.push_back({'P', 0, p, tabela, {}});
    }
    ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, cadastro), S_OK);
    CPPServidorProcesso processos;
    ASSERT_EQ(processos.Inicializa(SessaoTeste(), 0), S_OK);
    for (int i = 1; i <= 2; ++i) {
      _REG_VARMO_PROCESSOPS processo{};
      processo.szCodigo[0] = static_cast<char>('0' + i);
      processo.cAtivo = 1;
      int32_t ponteiro = 0;
      ASSERT_EQ(processos.Grava(0, processo, &ponteiro), S_OK);
    }
    CPPServidorFluxoProcesso fluxos;
    ASSERT_EQ(fluxos.Inicializa(SessaoTeste(), 0), S_OK);
    _REG_VARMO_FLUXO_PROCESSOPS etapas[2] = {{1, 1, {}}, {2, 1, {}}};
    _REG_VARMO_FLUXOPS fluxo{};
    std::strcpy(fluxo.szCodigo, "F1");
    fluxo.cAtivo = 1;
    fluxo.usQtdProcessos = 2;
    fluxo.pregProcessos = etapas;
    int32_t ponteiro = 0;
    ASSERT_EQ(fluxos.GravaFluxo(0, fluxo, &ponteiro), S_OK);
    ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    servidor_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // Saves the sheet of `produto` (flow 1, branch 1, active) whose two processes use `insumos`.
  int32_t GravaFicha(uint32_t produto, std::vector<std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS>> insumos,
                     int32_t colecao = 0) {
    FichaTecnicaComposicaoTest::Camada camada(2);
    camada.processos[0].lPonteiroProcesso = 1;
    camada.processos[1].lPonteiroProcesso = 2;
    for (size_t i = 0; i < insumos.size(); ++i) camada.produtos[i] = insumos[i];
    _REG_VARMO_FICHA_TECNICAPS registro = camada.Registro();
    registro.regPosicaoProdutoServico.lPonteiroProduto = produto;
    registro.lPonteiroColecao = colecao;
    registro.lPonteiroFluxoProcesso = 1;
    registro.usPonteiroFilial = 1;
    registro.cAtivo = 'A';
    registro.cTipoProdutoServico = 'P';
    int32_t ponteiro = 0;
    EXPECT_EQ(servidor_.Grava(0, registro, &ponteiro), S_OK);
    return ponteiro;
  }
  static _REG_VARMO_KEY_FICHA_TECNICAPS Chave(uint32_t produto, uint8_t cExplode, int32_t fluxo = 1,
                                              uint16_t filial = 1) {
    _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
    chave.regPosicaoProdutoServico.lPonteiroProduto = produto;
    chave.lPonteiroFluxoProcesso = fluxo;
    chave.usPonteiroFilial = filial;
    chave.cUtilizarFormaRecursiva = cExplode;
    chave.cTipoProdutoServico = 'P';
    return chave;
  }
  // Per process of a composed record, its inputs as (product, quantity); frees the record.
  using Insumos = std::vector<std::vector<std::pair<uint32_t, int64_t>>>;
  static Insumos Resumo(_REG_VARMO_FICHA_TECNICAPS& registro) {
    Insumos resumo;
    for (size_t i = 0; i < registro.usQuantidadeProcessos; ++i) {
      const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& p = registro.pregProcessos[i];
      resumo.emplace_back();
      for (size_t j = 0; j < p.usQuantidadeProdutos; ++j)
        resumo.back().emplace_back(p.pregProdutos[j].regPosicaoProduto.lPonteiroProduto,
                                   p.pregProdutos[j].vQuantidade.int64);
    }
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
    return resumo;
  }
  static _REG_VARMO_PRODUTO_FICHA_TECNICAPS Insumo(uint32_t produto, double quantidade, uint16_t quebra = 0) {
    return FichaTecnicaComposicaoTest::Insumo(produto, quantidade, quebra);
  }

  CPPServidorFichaTecnica servidor_;
};

TEST_F(ComposicaoEmpresa, ExplosionExpandsASharedSubAssemblyOnEachBranchAndStopsOnItsOwnPath) {
  // 1 uses 2 in both processes and 6 (bought); 2 uses 3 (1 decimal: quantities to 2 decimals)
  // and itself; 3 has no sheet.
  GravaFicha(1, {{Insumo(2, 2), Insumo(6, 1)}, {Insumo(2, 3)}});
  GravaFicha(2, {{Insumo(3, 0.333)}, {Insumo(2, 1)}});
  _REG_VARMO_FICHA_TECNICAPS registro{};
  ASSERT_EQ(servidor_.BuscaFichaProduto(Chave(1, 1), &registro), S_OK);
  EXPECT_EQ(registro.lPonteiroFluxoProcesso, 1);
  const Insumos esperado = {{{6, 10000}},  // 2 left out: its sheet had inputs
                            {},
                            {{3, 6700}},   // 2 x 0.333 = 0.666
                            {{2, 20000}},  // 2 on its own path: a leaf
                            {{3, 10000}},  // 3 x 0.333 = 0.999
                            {{2, 30000}}};
  EXPECT_EQ(Resumo(registro), esperado);

  ASSERT_EQ(servidor_.BuscaFichaProduto(Chave(1, 0), &registro), S_OK);
  EXPECT_EQ(Resumo(registro), (Insumos{{{2, 20000}, {6, 10000}}, {{2, 30000}}}));
}

TEST_F(ComposicaoEmpresa, ABreakOfAHundredPercentAnswers1587AndReturnsNothing) {
  GravaFicha(1, {{Insumo(3, 1, 10000)}});
  _REG_VARMO_FICHA_TECNICAPS registro{};
  registro.usQuantidadeProcessos = 9;
  EXPECT_EQ(servidor_.BuscaFichaProduto(Chave(1, 0), &registro), PPErroHResult(1587));
  EXPECT_EQ(registro.usQuantidadeProcessos, 0);
  EXPECT_EQ(registro.pregProcessos, nullptr);
  EXPECT_EQ(servidor_.GetFiltro().cAtivo, 0) << "the filter is put back";
}

TEST_F(ComposicaoEmpresa, SuggestionFindsCollectionLessSheetsOnTheSecondPass) {
  GravaFicha(4, {{Insumo(3, 5)}});
  _REG_VARMO_KEY_FICHA_TECNICAPS chave = Chave(4, 0, 0);
  chave.lPonteiroColecao = 7;
  _REG_VARMO_FICHA_TECNICAPS registro{};
  ASSERT_EQ(servidor_.SugerirFichaTecnica(chave, &registro), S_OK);
  EXPECT_EQ(registro.lPonteiroFluxoProcesso, 1);
  EXPECT_EQ(registro.usPonteiroFilial, 1);
  EXPECT_EQ(registro.lPonteiroColecao, 0);
  EXPECT_EQ(Resumo(registro), (Insumos{{{3, 50000}}, {}}));

  registro.usQuantidadeProcessos = 9;  // nothing found: the output is left as it was
  ASSERT_EQ(servidor_.SugerirFichaTecnica(Chave(5, 0, 0), &registro), S_OK);
  EXPECT_EQ(registro.usQuantidadeProcessos, 9);
}

// A key without a flow, or without a branch, is completed from a sheet of the key's own branch:
// branch 0 takes no other branch's sheet.
TEST_F(ComposicaoEmpresa, SuggestionTakesOnlySheetsOfTheKeysBranch) {
  GravaFicha(4, {{Insumo(3, 5)}});
  const struct {
    int32_t fluxo;
    uint16_t filial;
  } semFicha[] = {{0, 0}, {1, 0}, {0, 2}};
  for (const auto& chave : semFicha) {
    _REG_VARMO_FICHA_TECNICAPS intocado{};
    intocado.usQuantidadeProcessos = 9;  // none found: the output is left as it was
    ASSERT_EQ(servidor_.SugerirFichaTecnica(Chave(4, 0, chave.fluxo, chave.filial), &intocado), S_OK);
    EXPECT_EQ(intocado.usQuantidadeProcessos, 9) << "flow " << chave.fluxo << ", branch " << chave.filial;
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&intocado);  // what a wrong answer allocated
  }
  _REG_VARMO_FICHA_TECNICAPS registro{};
  ASSERT_EQ(servidor_.SugerirFichaTecnica(Chave(4, 0, 0, 1), &registro), S_OK);
  EXPECT_EQ(registro.lPonteiroFluxoProcesso, 1);
  EXPECT_EQ(registro.usPonteiroFilial, 1);
  EXPECT_EQ(Resumo(registro), (Insumos{{{3, 50000}}, {}}));
}

TEST_F(ComposicaoEmpresa, QuestionsOfOtherHandlers) {
  int32_t lFicha = GravaFicha(4, {{Insumo(3, 5)}}, 7);
  _REG_VARMO_FICHA_TECNICAPS cabecalho{};
  ASSERT_EQ(servidor_.LePonteirosSomenteCabecalho(1, &lFicha, &cabecalho), S_OK);
  EXPECT_EQ(cabecalho.lPosicao, lFicha);
  EXPECT_EQ(cabecalho.lPonteiroColecao, 7);
  EXPECT_EQ(cabecalho.usQuantidadeProcessos, 2);
  EXPECT_EQ(cabecalho.pregProcessos, nullptr);
  _REG_VARMO_PONTEIROSPS fluxos{};
  _REG_VARMO_KEY_FICHA_TECNICAPS chave = Chave(4, 0, 0, 0);
  chave.lPonteiroColecao = 9;  // none with 9: the search runs again without collection
  ASSERT_EQ(servidor_.BuscaFluxosProduto(chave, &fluxos), S_OK);
  EXPECT_EQ(PonteirosLista(fluxos), std::vector<int32_t>{1});
  ASSERT_EQ(servidor_.BuscaFluxosProduto(Chave(5, 0, 0, 0), &fluxos), S_OK);
  EXPECT_EQ(fluxos.lQtd, 0);

  struct Caso {
    int32_t fluxo, colecao;
    uint8_t usado;
  } casos[] = {{1, 0, 1}, {0, 7, 1}, {2, 8, 0}, {0, 0, 0}};
  for (const Caso& caso : casos) {
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroFluxoProcesso = caso.fluxo;
    filtro.lPonteiroColecao = caso.colecao;
    uint8_t usado = 9;
    ASSERT_EQ(servidor_.FichaUsaColecaoOuFluxo(filtro, &usado), S_OK);
    EXPECT_EQ(usado, caso.usado) << caso.fluxo << "/" << caso.colecao;
  }
}

TEST_F(ComposicaoEmpresa, ProductUsageThroughTheMasterSettingsSlot) {
  _REG_VARMO_PRODUTO_FICHA_TECNICAPS comGrade = Insumo(3, 1);
  comGrade.regPosicaoProduto.iPonteiroItemGrade1 = 2;
  GravaFicha(4, {{comGrade}});
  struct Caso {
    uint32_t produto;
    int32_t teve;
    uint16_t nivel;
  } casos[] = {{4, 1, 0}, {3, 1, 1}, {5, 0, 0}};
  for (const Caso& caso : casos) {
    int32_t teve = 0;
    uint16_t nivel = 0;
    ASSERT_EQ(PPConsultaMovimentacaoProduto(kPPMovimentacaoFichaTecnica, SessaoTeste(), 0, caso.produto, &teve, &nivel),
              S_OK);
    EXPECT_EQ(teve, caso.teve) << caso.produto;
    EXPECT_EQ(nivel, caso.nivel) << caso.produto;
  }
}
