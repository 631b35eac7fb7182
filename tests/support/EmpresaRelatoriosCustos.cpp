/*
 * Builds two concluded orders whose costs come from fixed tables of movements. Movimento turns a
 * table row into a stock movement record, and GravaOrdemComMovimentos hangs the records on one
 * production report of a new order, then writes the conclusion and the project straight into the
 * order's record. SetUp saves the layouts and a project without orders before the two orders,
 * whose keys the tests read from ordemA_ and ordemB_.
 */
#include "tests/support/EmpresaRelatoriosCustos.h"

const std::vector<uint16_t> kColunasCPR = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                           114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
                                           201, 202, 203, 204, 205, 206, 207, 208};
const std::vector<uint16_t> kColunasCPJ = {101, 102, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212};

// Two consumptions of the product without grids (one of them a half cent), one of size 1 colour 7
// of the product with grids, one held in another stock type, and the order's own product entered.
const std::vector<MovimentoCustoTeste> EmpresaRelatoriosCustos::kMovimentosA = {
    {EmpresaRegras::kProdutoSemGrade, 0, 0, 11, 0, 0, false, 10000, 250500000, 25050, 10000, 5000, 20000},
    {EmpresaRegras::kProdutoSemGrade, 0, 0, 11, 0, 0, false, 20000, 250000000, 50000, 0, 0, 50000},
    {EmpresaRegras::kProdutoComGrades, 1, 7, 11, 0, 0, false, 10000, 100000000, 10000, 0, 0, 10000},
    {EmpresaRegras::kProdutoDeTerceiros, 0, 0, 11, 1, 0, false, 40000, 100000000, 40000, 0, 0, 40000},
    {EmpresaRegras::kProdutoComGrades, 0, 0, 12, 0, 0, true, 10000, 900000000, 90000, 0, 0, 0},
};

// Order B produces the product of order A too, valued into the balance (production kind 1).
const std::vector<MovimentoCustoTeste> EmpresaRelatoriosCustos::kMovimentosB = {
    {EmpresaRegras::kProdutoComGrades, 0, 0, 12, 0, 1, true, 20000, 600000000, 120000, 0, 0, 0},
    {EmpresaRegras::kProdutoDeTerceiros, 0, 0, 11, 0, 0, false, 10000, 300000000, 30000, 2000, 1000, 30000},
};

namespace {

// The row's `entrada` is not copied: it only decides which of the report's two lists receives the
// record.
_REG_ES_MOVIMENTOPS Movimento(const MovimentoCustoTeste& m) {
  auto movimento = Zerado<_REG_ES_MOVIMENTOPS>();
  movimento.regPosicaoProduto = {static_cast<uint32_t>(m.produto), m.item1, m.item2, 0};
  movimento.vQuantidade.int64 = m.quantidade;
  movimento.v8ValorUnitario.int64 = m.valorUnitario8;
  // The total is copied, not calculated, so a row must agree with itself. The first of
  // kMovimentosA has quantity 10000 (1) at 250500000 (2,505), hence 25050 (2,505).
  movimento.vValorTotal.int64 = m.valorTotal;
  movimento.vValorTotalCustosDireto.int64 = m.custosDireto;
  movimento.vValorTotalCustosIndireto.int64 = m.custosIndireto;
  movimento.vValorTotalInsumos.int64 = m.insumos;
  movimento.cTipoMovimento = m.tipo;
  movimento.cTipoEstoqueArmazenagem = m.tipoEstoque;
  movimento.cTipoProducao = m.tipoProducao;
  movimento.iPonteiroFilial = EmpresaRegras::kFilial;
  movimento.iPonteiroLocalArmazenagem = EmpresaRegras::kLocalAtivo;
  movimento.iDataMovimento = DiaFixado();
  return movimento;
}

}  // namespace

void EmpresaRelatoriosCustos::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  for (const char* codigo : {"CPR", "CPJ"}) {
    LayoutRelatorio layout;
    // The code is a const char*, so comparing it directly would compare addresses; the std::string
    // makes it compare the text.
    layout.colunas = std::string(codigo) == "CPR" ? kColunasCPR : kColunasCPJ;
    layout.nome = "Todas";
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout));
    // The same layout object is saved twice: "Subordinadas" keeps these columns and changes just
    // the name and the flag, which is why the flag is set after this save.
    layout.nome = "Subordinadas";
    layout.linhaSubordinada = true;
    ASSERT_TRUE(CadastroRelatorios::GravaLayoutRelatorio("PP", codigo, layout));
  }
  auto projeto = Zerado<_REG_PP_COLECAOPS>();
  ::Texto(projeto.szCodigo, "VAZIO");
  ::Texto(projeto.szDescricao, "Sem ordens");
  projeto.cSituacao = 1;
  ASSERT_EQ(hub_.GetIColecao()->Grava(0, projeto, &projetoSemOrdens_), S_OK);
  // Programmed quantities are in ten-thousandths: 100000 is 10 units for order A and 40000 is 4
  // for order B.
  ordemA_ = GravaOrdemComMovimentos(kProdutoComGrades, 100000, kMovimentosA);
  ASSERT_NE(ordemA_, 0u);
  ordemB_ = GravaOrdemComMovimentos(kProdutoSemGrade, 40000, kMovimentosB);
  ASSERT_NE(ordemB_, 0u);
}

void EmpresaRelatoriosCustos::AjustaProdutos(CadastroProdutosDF& cadastro) {
  ItemTabelaPrecoDF item{};
  // Size 1 and colour 7 are those of the third row of kMovimentosA; the two must change together.
  item.regFiltro = {static_cast<uint32_t>(kProdutoComGrades), 1, 1, 7, 0, 0};
  item.regItem.vPrecoVendaV8.int64 = 1500000000;
  cadastro.itensTabelaPreco.push_back(item);
}

// Returns the order's key, or 0 when the order itself was not saved. A report that fails to save
// marks the test as failed, but the order is still concluded and its key returned.
uint32_t EmpresaRelatoriosCustos::GravaOrdemComMovimentos(int32_t produto, int64_t programada,
                                                          const std::vector<MovimentoCustoTeste>& movimentos) {
  const uint32_t chave = GravaOrdem({produto, 1, programada, 0});
  if (chave == 0) return 0;
  std::vector<_REG_ES_MOVIMENTOPS> saidas, entradas;
  // Splits the rows by `entrada`, keeping their order within each list: kMovimentosA gives four
  // movements and one entry, kMovimentosB one of each.
  for (const MovimentoCustoTeste& m : movimentos) (m.entrada ? entradas : saidas).push_back(Movimento(m));
  auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  relato.lPonteiroOP = chave;
  relato.lPonteiroProcesso = processo_[0];
  relato.vQuantidadeApontada = Unidades(1);
  relato.cTipoProducao = 1;
  relato.cTipoItem = 1;
  relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
  relato.usHoraApontamentoInicio = 8 * 60;
  relato.usHoraApontamentoFim = 9 * 60;
  relato.usQtdMvtoEstoque = static_cast<uint16_t>(saidas.size());
  // The report points into the two vectors, so they are complete before data() is taken and live
  // until GravaApontamento returns.
  relato.pregMovimentos = saidas.data();
  relato.usQtdMvtoEntrada = static_cast<uint16_t>(entradas.size());
  relato.pregMvtoEntrada = entradas.data();
  uint32_t apontamento = 0;
  EXPECT_EQ(hub_.GetIOP()->GravaApontamento(relato, &apontamento), S_OK);
  const uint8_t concluida = 50;
  // The order is reported on while still open, so the conclusion comes after the report. 170 and
  // 76 are byte offsets in the stored order record and must follow any change of its layout; the
  // size written is that of the variable passed.
  AlteraRegistroOP(chave, 170, &concluida, sizeof concluida);
  AlteraRegistroOP(chave, 76, &colecao_, sizeof colecao_);
  return chave;
}
