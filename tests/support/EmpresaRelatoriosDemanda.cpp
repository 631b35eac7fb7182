/*
 * Adds to the base company two sheets with inputs, two requirements and two stock balances for the
 * demand report. GravaFichaComInsumos and GravaEstoque build one record each and assert its
 * saving, so SetUp wraps their calls to stop at the first failure.
 */
#include "tests/support/EmpresaRelatoriosDemanda.h"

#include "platform/family/estoque/ServidorEstoque.h"

void EmpresaRelatoriosDemanda::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  // Quantities and scrap have different scales: Unidades(0, 5000) is 0,5 of a unit, while 2500 is
  // 25 % in hundredths of a percent.
  ASSERT_NO_FATAL_FAILURE(GravaFichaComInsumos(
      kProdutoSemGrade, {{kProdutoDeTerceiros, Unidades(2), 2500}, {kProdutoSoFichaServico, Unidades(0, 5000), 0}}));
  ASSERT_NO_FATAL_FAILURE(GravaFichaComInsumos(kProdutoSoFichaServico, {{kProdutoDeTerceiros, Unidades(1), 0}}));
  // The last field is a raw quantity in ten-thousandths, so 40000 asks for 4 units and 30000 for
  // 3.
  for (const NecessidadeRelatorioTeste& necessidade :
       {NecessidadeRelatorioTeste{kProdutoSoFichaServico, 0, 0, kFilial, 40000},
        NecessidadeRelatorioTeste{kProdutoSemFicha, 0, 0, kFilial, 30000}})
    ASSERT_NE(GravaNecessidade(necessidade), 0u);
  ASSERT_NO_FATAL_FAILURE(GravaEstoque(kProdutoSemFicha, kFilial, Unidades(1)));
  ASSERT_NO_FATAL_FAILURE(GravaEstoque(kProdutoSemGrade, kFilial2, Unidades(7)));
}

void EmpresaRelatoriosDemanda::GravaFichaComInsumos(int32_t produto, const std::vector<InsumoTeste>& insumos) {
  std::vector<_REG_VARMO_PRODUTO_FICHA_TECNICAPS> produtos;
  for (const InsumoTeste& insumo : insumos) {
    _REG_VARMO_PRODUTO_FICHA_TECNICAPS registro{};
    registro.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(insumo.produto);
    registro.vQuantidade = insumo.quantidade;
    registro.usPercentualQuebra = insumo.percentualQuebra;
    produtos.push_back(registro);
  }
  _REG_VARMO_PROCESSO_FICHA_TECNICAPS processo{};
  processo.lPonteiroProcesso = processo_[0];
  processo.vCapacidadeProdutiva = Unidades(10);
  processo.usQuantidadeProdutos = static_cast<uint16_t>(produtos.size());
  // The process points into `produtos` and the sheet at the process. The vector is filled before
  // this line because a later push_back could move its storage, and all three live until Grava
  // returns.
  processo.pregProdutos = produtos.data();
  auto ficha = Zerado<_REG_VARMO_FICHA_TECNICAPS>();
  ficha.regPosicaoProdutoServico.lPonteiroProduto = static_cast<uint32_t>(produto);
  ficha.lPonteiroFluxoProcesso = fluxo_[0];
  ficha.usPonteiroFilial = kFilial;
  ficha.cTipoProdutoServico = 'P';
  ficha.cAtivo = 'A';
  ficha.usQuantidadeProcessos = 1;
  ficha.pregProcessos = &processo;
  int32_t ponteiro = 0;
  ASSERT_EQ(hub_.GetIFichaTecnica()->Grava(0, ficha, &ponteiro), S_OK) << produto;
}

// Records one opening balance at storage place 1 with stock type 2; needing no state of the
// fixture, it can be static.
void EmpresaRelatoriosDemanda::GravaEstoque(int32_t produto, uint16_t filial, CY quantidade) {
  SaldoInicialES saldo{};
  saldo.regChave.regPosicaoProduto.lPonteiroProduto = static_cast<uint32_t>(produto);
  saldo.regChave.iPonteiroFilial = filial;
  saldo.regChave.iPonteiroLocalArmazenagem = 1;
  saldo.regChave.cTipoEstoque = 2;
  saldo.vQuantidade = quantidade;
  ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, {saldo}), S_OK);
}
