/*
 * Costs production orders one at a time and adds each order's lines before going on to the next,
 * so the members hold only the line being built. Monta reads the orders that pass the filter;
 * RelataOrdem fills the header, the costs and the programmed quantity, then adds one line or lets
 * AgregaMovimentos and AdicionaLinhasMovimentos add one per product. The column functions take
 * their text from these members, so they must be filled before AdicionaLinhaRelatorio. A negative
 * result ends the build.
 */
#include "server/relatorios/CPPRelatorioCustoProducao.h"

#include "access/PPLiberaRegistro.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioCustoProducao {

using Relatorio = CPPRelatorioCustoProducao;

// The forecast is worked out only for the columns that print it.
constexpr uint32_t kLePrevisao = kPPLeituraPropria;
// The order filter's reprocessing option that the production costs take.
constexpr uint8_t kOPReprocesso = 2;
// The read kind of the listed orders: items, processes with their resources and reports with their
// movements and returns.
constexpr uint16_t kLeituraOrdens = 4746;

// Positions in previsto_, realizado_ and the array that PegaCustos fills. kTotal stays last, as
// those arrays have four places and the total is made from the three before it.
enum Custo { kInsumos, kDireto, kIndireto, kTotal };

// A CY counts ten-thousandths, so an int64 of 123400 stands for 12.34 and loses nothing at two
// decimals.
CString Centavos(CY valor) { return QVFormataValorDecimais(valor, 2); }

// The programmed quantity prints with the product's decimals whether or not a product column is
// chosen, so it needs the product read as much as the product's code does.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {118, 16, kTipoCampoQuantidade, kPPLeProduto,
     [](const Relatorio& r) {
       return QVFormataValorDecimais(r.GetProgramado(), r.GetProduto().GetCasasDecimais());
     }},
    {119, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetRealizado()[kInsumos]); }},
    {120, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetRealizado()[kDireto]); }},
    {121, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetRealizado()[kIndireto]); }},
    {122, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetRealizado()[kTotal]); }},
    {123, 16, kTipoCampoPercentual, kLePrevisao, [](const Relatorio& r) { return Centavos(r.GetPrevisto()[kInsumos]); }},
    {124, 16, kTipoCampoPercentual, kLePrevisao, [](const Relatorio& r) { return Centavos(r.GetPrevisto()[kDireto]); }},
    {125, 16, kTipoCampoPercentual, kLePrevisao,
     [](const Relatorio& r) { return Centavos(r.GetPrevisto()[kIndireto]); }},
    {126, 16, kTipoCampoPercentual, kLePrevisao, [](const Relatorio& r) { return Centavos(r.GetPrevisto()[kTotal]); }},
};

// Binds the shared product columns to the movement's product; without this binding they could not
// differ from the order's own product on the same line.
const auto& kColunasProdutoMovimento = kColunasProdutoDetalhe<Relatorio, &Relatorio::GetProdutoMovimento>;
const PPColunaRelatorio<Relatorio> kColunasMovimento[] = {
    {207, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return QVFormataValorDecimais(r.GetQuantidadeMovimento(), 4); }},
    {208, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetValorMovimento()); }},
};

// The three costs in cents and their total, exact; false when one passes the field.
bool PegaCustos(const _REG_PP_CUSTO_OPPS& custo, CY (&custos)[4]) {
  // Stops at the first cost that does not fit and leaves the later places and the total as they
  // were, so the array is of no use after false; RelataOrdem then ends with
  // kPPErroValorExcedeCampo.
  if (!PPCustoEmCentavos(custo.v8CustoInsumos, custos[kInsumos]) ||
      !PPCustoEmCentavos(custo.v8CustoDireto, custos[kDireto]) ||
      !PPCustoEmCentavos(custo.v8CustoIndireto, custos[kIndireto]))
    return false;
  // Adds the rounded cents, not the raw costs, so the printed columns add up: three costs of 1.004
  // print as 1.00 each with a total of 3.00, not 3.01.
  PPSomaExata total;
  total.Mais(custos[kInsumos].int64).Mais(custos[kDireto].int64).Mais(custos[kIndireto].int64);
  return total.Resultado(custos[kTotal].int64);
}

}  // namespace RelatorioCustoProducao
}  // namespace

// Mixes the product and its three grid items. Positions that Igual finds equal have equal fields
// and so the same hash, which the map's lookup depends on; keep that true when changing either
// one.
size_t PPChaveGrupo<_REG_POSICAO_PRODUTOPS>::Indice(const _REG_POSICAO_PRODUTOPS& posicao) {
  size_t hash = PPMisturaHash(0, posicao.lPonteiroProduto);
  hash = PPMisturaHash(hash, posicao.iPonteiroItemGrade1);
  hash = PPMisturaHash(hash, posicao.iPonteiroItemGrade2);
  return PPMisturaHash(hash, posicao.iPonteiroItemGrade3);
}

// Compares the whole structure, so the same product with another grid item is a separate group and
// gets its own line.
bool PPChaveGrupo<_REG_POSICAO_PRODUTOPS>::Igual(const _REG_POSICAO_PRODUTOPS& a, const _REG_POSICAO_PRODUTOPS& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

CPPRelatorioCustoProducao::CPPRelatorioCustoProducao() = default;
CPPRelatorioCustoProducao::~CPPRelatorioCustoProducao() = default;

// Blanks the order's half of the line and leaves the movement's half and agregado_ alone.
// RelataOrdem needs it so that nothing stays from the previous order; AdicionaLinhasMovimentos
// uses it to empty the order's columns on subordinate lines.
void CPPRelatorioCustoProducao::LimpaOP() {
  op_.Limpar();
  filial_.Limpar();
  produto_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  programado_ = CY{};
  for (CY& valor : previsto_) valor = CY{};
  for (CY& valor : realizado_) valor = CY{};
}

void CPPRelatorioCustoProducao::LimpaMovimento() {
  produtoMovimento_.Limpar();
  quantidadeMovimento_ = CY{};
  valorMovimento_ = CY{};
}

int32_t CPPRelatorioCustoProducao::Monta() {
  // The report writes its own lines; a chosen movement column adds the orders' movements as
  // subordinate lines.
  const uint32_t leituras = Necessidades(kColunasCabecalhoOP<RelatorioCustoProducao::Relatorio>) |
                            Necessidades(RelatorioCustoProducao::kColunas);
  // Decides the shape of the whole report: RelataOrdem asks GetTemLinhaSub whether to walk the
  // movements at all.
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));
  SetUsaLaco(false);
  calculo_.Inicializa(&buffer_);

  // The concluded and interrupted orders that the filter asks for.
  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioCustoProducao*>(GetDetalhe());
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroOP = detalhe->GetChaveOP();
  filtro.regPosicaoProdutoServico = detalhe->GetPosicaoProdutoServico();
  filtro.lPonteiroTipoOP = detalhe->GetPonteiroTipoOP();
  filtro.lPonteiroFluxoProcesso = detalhe->GetPonteiroFluxoProcesso();
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.usDataEmissaoInicial = detalhe->GetDataInicial();
  filtro.usDataEmissaoFinal = detalhe->GetDataFinal();
  filtro.cTipoProdutoServico = detalhe->GetTipoProdutoServico();
  // Adds 1 for products and 2 for services: both chosen give 3, neither gives 0.
  filtro.cFiltroProdutoServico =
      static_cast<uint8_t>((detalhe->GetFiltroProdutos() != 0 ? 1 : 0) + (detalhe->GetFiltroServicos() != 0 ? 2 : 0));
  filtro.cOPConcluida = 1;
  filtro.cOPInterrompida = 1;
  filtro.cOPReprocesso = RelatorioCustoProducao::kOPReprocesso;
  std::vector<_REG_VARMO_OPPS> registros;
  hr = LeOrdensFiltro(filtro, RelatorioCustoProducao::kLeituraOrdens, registros);
  if (hr < 0) return hr;

  // Each record is released once its order is reported, the rest also after a failure.
  size_t i = 0;
  // The index outlives the loop on purpose. If the third of five records fails, it is still
  // released here and i moves to 3, so the second loop releases the last two and none is released
  // twice.
  for (; i < registros.size() && hr >= 0; ++i) {
    hr = RelataOrdem(registros[i], leituras);
    LiberaRegistroOP(&registros[i], 0);
  }
  for (; i < registros.size(); ++i) LiberaRegistroOP(&registros[i], 0);
  return hr;
}

// Works in a fixed order: clear, header, costs, programmed quantity, lines. The quantity is added
// up from zero, so it relies on LimpaOP having run.
int32_t CPPRelatorioCustoProducao::RelataOrdem(const _REG_VARMO_OPPS& registro, uint32_t leituras) {
  // The order's header alone for its line, without processes or items.
  LimpaOP();
  LimpaMovimento();
  // The previous order may have ended on a subordinate line, and the mode would otherwise carry
  // over to this order's main line.
  SetModoSubordinado(false);
  // This local copy keeps the processes and items that the cost calculation, the programmed sum
  // and AgregaMovimentos need, while op_ is stripped to the header for printing.
  CPPDadosOP op;
  op.CopiarDe(&registro);
  op_.CopiarDe(&registro);
  op_.RemoveTodosProcesso();
  op_.RemoveTodosItem();
  int32_t hr = PPLeDadosCabecalhoOP(buffer_, leituras, op, &filial_, &produto_, &tipoOP_, &fluxo_);
  if (hr < 0) return hr;
  // The forecast cost only when a chosen column shows it; the realised cost always.
  _REG_PP_CUSTO_OPPS custo{};
  // The bit comes only from columns 123 to 126. Without it previsto_ keeps the zeros of LimpaOP
  // and the calculation is skipped.
  if (leituras & RelatorioCustoProducao::kLePrevisao) {
    hr = calculo_.CalcularPrevisaoCustos(&op, &custo);
    if (hr < 0) return hr;
    if (!RelatorioCustoProducao::PegaCustos(custo, previsto_)) return kPPErroValorExcedeCampo;
  }
  // The forecast may have left its figures here; the realised calculation starts from zeros either
  // way.
  custo = _REG_PP_CUSTO_OPPS{};
  hr = calculo_.CalcularCustoRealizado(&op, &custo);
  if (hr < 0) return hr;
  if (!RelatorioCustoProducao::PegaCustos(custo, realizado_)) return kPPErroValorExcedeCampo;
  // What the items programme.
  for (int item = 0; item < op.GetQuantidadeItem(); ++item)
    if (!PPSoma(programado_.int64, op.GetRefItem(item).GetQuantidadeProgramada().int64, programado_.int64))
      return kPPErroValorExcedeCampo;
  // The order's line, or its movements summed by product.
  agregado_.InitHashTable(1);
  if (!GetTemLinhaSub()) return AdicionaLinhaRelatorio();
  if (!AgregaMovimentos(op)) return kPPErroValorExcedeCampo;
  return AdicionaLinhasMovimentos();
}

// Relies on RelataOrdem having reset agregado_ for this order; otherwise the sums would run on
// from the one before.
bool CPPRelatorioCustoProducao::AgregaMovimentos(CPPDadosOP& op) {
  auto agrega = [this](CPPDadosOPMovimento& movimento) {
    // Other storage types are passed over with true, because false means that a sum no longer fits
    // and ends the report.
    if (movimento.GetTipoEstoqueArmazenagem() != 0) return true;
    // The first movement of a product opens a zero entry and later ones add to it: quantities 10
    // and 5 of one position become a single entry of 15.
    PPMovimentosProduto& soma = agregado_.Entra(movimento.GetregPosicaoProduto(), PPMovimentosProduto{});
    return PPSoma(soma.quantidade.int64, movimento.GetQuantidade().int64, soma.quantidade.int64) &&
           PPSoma(soma.valor.int64, movimento.GetValorTotal().int64, soma.valor.int64);
  };
  for (int p = 0; p < op.GetQuantidadeProcesso(); ++p) {
    CPPDadosOPProcesso& processo = op.GetRefProcesso(p);
    for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
      CPPDadosOPProcessoApontamento& apontamento = processo.GetRefApontamento(a);
      for (int m = 0; m < apontamento.GetQuantidadeMovimento(); ++m)
        if (!agrega(apontamento.GetRefMovimento(m))) return false;
      // Outsourced returns hold their own movements, apart from those of the report, and go into
      // the same sums.
      for (int r = 0; r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
        CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
        for (int m = 0; m < retorno.GetQuantidadeMovimento(); ++m)
          if (!agrega(retorno.GetRefMovimento(m))) return false;
      }
    }
  }
  return true;
}

int32_t CPPRelatorioCustoProducao::AdicionaLinhasMovimentos() {
  // An order without counted movements still gets its line, with the movement columns empty.
  if (agregado_.GetCount() == 0) return AdicionaLinhaRelatorio();
  int32_t hr = 0;
  bool bPrimeira = true;
  agregado_.ParaCadaNaOrdemFeita([&](const _REG_POSICAO_PRODUTOPS& posicao, const PPMovimentosProduto& soma) {
    // The callback returns nothing and so cannot stop the walk; after a failure the remaining
    // products are skipped here and the first error is kept.
    if (hr < 0) return;
    // The first product shares the order's main line. With three products and subordinate lines in
    // use, the next two print without order data; otherwise the order's data repeat on all three.
    if (GetUsaLinhaSub() && !bPrimeira) {
      LimpaOP();
      SetModoSubordinado(true);
    }
    bPrimeira = false;
    LimpaMovimento();
    hr = buffer_.LeBufferProdutoServico(posicao, &produtoMovimento_, 'P', 0);
    if (hr < 0) return;
    // Set only after LimpaMovimento, which would zero them.
    quantidadeMovimento_ = soma.quantidade;
    valorMovimento_ = soma.valor;
    hr = AdicionaLinhaRelatorio();
  });
  return hr < 0 ? hr : 0;
}

// Tries the header table, then the report's own. A code that neither knows still gets an empty
// cell, so the line keeps its place for that column.
int32_t CPPRelatorioCustoProducao::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(kColunasCabecalhoOP<RelatorioCustoProducao::Relatorio>, usCodigo, *this)) return 0;
  if (EscreveColunaTabela(RelatorioCustoProducao::kColunas, usCodigo, *this)) return 0;
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioCustoProducao::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(RelatorioCustoProducao::kColunasProdutoMovimento, usCodigo, *this)) return 0;
  if (EscreveColunaTabela(RelatorioCustoProducao::kColunasMovimento, usCodigo, *this)) return 0;
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// Finds the cell type by code range: below 118 the header table, 118 to 199 the report's own, 200
// to 206 the movement's product, from 207 the movement table. The first choice is provisional for
// codes below 200; 119, for example, is looked up among the product columns and then replaced. A
// new column must fall in its table's range.
void CPPRelatorioCustoProducao::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  uint8_t cTipo = usCodigo < 207 ? TipoColunaTabela(RelatorioCustoProducao::kColunasProdutoMovimento, usCodigo)
                                 : TipoColunaTabela(RelatorioCustoProducao::kColunasMovimento, usCodigo);
  if (usCodigo < 118) cTipo = TipoColunaTabela(kColunasCabecalhoOP<RelatorioCustoProducao::Relatorio>, usCodigo);
  else if (usCodigo < 200) cTipo = TipoColunaTabela(RelatorioCustoProducao::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
