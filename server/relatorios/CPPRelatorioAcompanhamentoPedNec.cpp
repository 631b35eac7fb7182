/*
 * Builds a report with one line per group of production-order items, giving the quantity produced
 * and pending and, when their columns are chosen, the invoiced quantity and the stock balance. The
 * column table drives the work: the bits of the chosen columns decide which item fields enter the
 * group key and which records are read later. Monta first sums the items of the filtered orders
 * into groups held in memory, then turns each group into a report line. For that line
 * AdicionaGrupo fills the row members, and the column functions only format what it left there.
 * Sums that pass the currency field end the report with an error code.
 */
#include "server/relatorios/CPPRelatorioAcompanhamentoPedNec.h"

#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosPedidoFT.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioAcompanhamentoPedNec {

using Relatorio = CPPRelatorioAcompanhamentoPedNec;

// What the chosen columns ask of the build: the grouping columns keep their fields in the key and
// in the group, and the invoiced and balance columns ask their reads. The product is read for
// every line (the quantities print with its decimals).
constexpr uint32_t kColecao = 1;
constexpr uint32_t kTipoItem = 2;
constexpr uint32_t kDocumento = 4;
constexpr uint32_t kCliente = 8;
constexpr uint32_t kEntrega = 16;
constexpr uint32_t kMunicipio = 32;
constexpr uint32_t kFaturado = 64;  // the invoiced quantity needs the sales order, so it keeps the document
// Unlike the grouping bits, this one leaves the key alone: it only has the balances made ready and
// read for the groups already formed.
constexpr uint32_t kSaldo = 128;
constexpr uint32_t kFilial = 256;

// Only for this item type is the document pointer read as a sales order, so the item number and
// the invoiced quantity stay empty or zero for the others.
constexpr uint8_t kItemPedido = 3;
constexpr uint8_t kTipoProduto = 'P';
// The inventory module's level of detail of the balance query that the report reads.
constexpr uint16_t kNivelDetalheSaldos = 24;


// Zero means that the item has no document and prints as an empty cell, not as a number.
CString Documento(const Relatorio& r) {
  const uint32_t ulDocumento = r.GetTotal().lPonteiroPedidoNecessidade;
  return ulDocumento == 0 ? CString() : QVChaveParaTexto(ulDocumento);
}

// The index counts from 0 and prints from 1, so index 0 shows as 1. The type test matters because
// the total carries the index whatever the item type.
CString ItemPedido(const Relatorio& r) {
  const CPPTotalAcompanhamentoPedNec& t = r.GetTotal();
  if (t.cTipoItem != kItemPedido || t.lPonteiroPedidoNecessidade == 0) return CString();
  return PPInteiroParaTexto(t.usIdxItemPedido + 1);
}

// The three quantities of the balance that the inventory module keeps per kind of stock, exact.
// False when their sum passes the field.
bool SaldoDe(const CPPDadosSaldoProdutoES& lido, CY& soma) {
  // The field is tested only once all three quantities are in, and soma may be used only when the
  // result is true.
  const _REG_ES_SALDOS_PRODUTOSPS saldo = lido.GetSaldoProduto();
  PPSomaExata total;
  total.Mais(saldo.vQuantidadePropria.int64).Mais(saldo.vQuantidadeEmTerceiros.int64);
  return total.Mais(saldo.vQuantidadeDeTerceiros.int64).Resultado(soma.int64);
}

// A balance that does not fit never reaches here: AdicionaGrupo ends the report first.
CString Saldo(const Relatorio& r) {
  CY soma{};
  return SaldoDe(r.GetSaldo(), soma) ? PPQuantidadeProduto(r, soma) : CString();
}

// Each row gives the column code, width, cell type, need bits and the function that makes the
// text. A new column that shows a record not read for every line must carry its bit: without it
// the pointer stays zero or the read is skipped, and the cell shows a cleared record. Bits 0 means
// that what every group holds is enough.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, kColecao, [](const Relatorio& r) { return r.GetColecao().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, kColecao, [](const Relatorio& r) { return r.GetColecao().GetDescricao(); }},
    {103, 12, kTipoCampoTexto, kTipoItem, [](const Relatorio& r) { return PPTextoTipoItemOP(r.GetTotal().cTipoItem); }},
    {104, 12, kTipoCampoTexto, kDocumento, Documento},
    {105, 5, kTipoCampoTexto, kDocumento, ItemPedido},
    {106, 32, kTipoCampoTexto, kCliente, [](const Relatorio& r) { return r.GetCliente().GetCodigoUsado(); }},
    {107, 52, kTipoCampoTexto, kCliente, [](const Relatorio& r) { return r.GetCliente().GetNome(); }},
    {108, 12, kTipoCampoTexto, kEntrega,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetTotal().usDataEntrega); }},
    {109, 42, kTipoCampoTexto, kMunicipio, [](const Relatorio& r) { return r.GetMunicipio().GetNome(); }},
    {110, 4, kTipoCampoTexto, kMunicipio, [](const Relatorio& r) { return r.GetMunicipio().GetSiglaEstado(); }},
    {111, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {112, 62, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetReferencia(); }},
    {113, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {114, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {115, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade1(); }},
    {116, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade2(); }},
    {117, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade3(); }},
    {118, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {119, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {120, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {121, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetTotal().vQuantidadeProduzida); }},
    {122, 16, kTipoCampoQuantidade, kFaturado,
     [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetTotal().vQuantidadeFaturada); }},
    {123, 16, kTipoCampoQuantidade, kSaldo, Saldo},
    {124, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetTotal().vQuantidadePendente); }},
    {125, 6, kTipoCampoTexto, kFilial,
     [](const Relatorio& r) { return PPNumeroParaTexto(static_cast<uint16_t>(r.GetFilial().GetCodigo())); }},
};

// Steps a to c for one item: its key and the fields its group starts with.
void ChaveDoItem(uint32_t leituras, uint32_t ulColecao, const CPPDadosOPItem& item, CPPChaveAcompanhamentoPedNec& chave,
                 CPPTotalAcompanhamentoPedNec& total) {
  // The caller reuses the same two structures for item after item, so both are reset here. Fields
  // whose columns are not chosen stay zero, which lets items that differ only in them fall into
  // one group.
  total = {};
  total.ulPonteiroColecao = (leituras & kColecao) ? ulColecao : 0;
  if (leituras & (kDocumento | kFaturado)) {
    total.lPonteiroPedidoNecessidade = item.GetPonteiroPedidoNecessidade();
    total.usIdxItemPedido = item.GetIdxItemPedido();
  }
  // A pointer left at zero here also spares the read later: AdicionaGrupo looks at the customer
  // and city pointers, not at their bits.
  if (leituras & kCliente) total.lPonteiroCliente = item.GetPonteiroCliente();
  if (leituras & kMunicipio) total.usPonteiroMunicipio = item.GetPonteiroMunicipio();
  if (leituras & kEntrega) total.usDataEntrega = item.GetDataEntrega();
  total.regPosicaoProdutoServico = item.GetPosicaoProdutoServico();
  // Branch and item type are kept in the total even when their columns are not chosen; whether
  // they split the groups is decided further down, in the key.
  total.usPonteiroFilial = item.GetPonteiroFilial();
  total.cTipoItem = static_cast<uint8_t>(item.GetTipoItem());
  total.cTipoProdutoServico = item.GetTipoProdutoServico();

  chave = {};
  chave.ulPonteiroColecao = total.ulPonteiroColecao;
  // One key field serves four values: the first that is not zero wins, in this order. With
  // document 0, customer 42 and city 7 the key takes 42; with document 900 it takes 900 and the
  // customer does not count. Changing the order changes how items are grouped.
  for (uint32_t ulCandidato : {total.lPonteiroPedidoNecessidade, static_cast<uint32_t>(total.lPonteiroCliente),
                               uint32_t{total.usPonteiroMunicipio}, uint32_t{total.usDataEntrega}})
    if (ulCandidato != 0) {
      chave.ulDocumento = ulCandidato;
      break;
    }
  chave.ulPonteiroProduto = total.regPosicaoProdutoServico.lPonteiroProduto;
  chave.usItemGrade1 = total.regPosicaoProdutoServico.iPonteiroItemGrade1;
  chave.usItemGrade2 = total.regPosicaoProdutoServico.iPonteiroItemGrade2;
  chave.usItemGrade3 = total.regPosicaoProdutoServico.iPonteiroItemGrade3;
  chave.usPonteiroFilial = (leituras & kFilial) ? total.usPonteiroFilial : 0;
  chave.cTipoItem = (leituras & kTipoItem) ? total.cTipoItem : 0;
  // Always part of the key, because the product is later read by position together with this type.
  chave.cTipoProdutoServico = total.cTipoProdutoServico;
}

// What the sales order's releases of the item sent to invoicing under a production order. False
// when the sum passes the field.
bool FaturadoDoItem(CPPDadosPedidoFT& pedido, uint16_t usIdxItem, CY& faturado) {
  // Zeroed before the index test, so an index beyond the order's items, or an item without
  // releases, yields zero and true rather than an error.
  faturado = CY{};
  if (usIdxItem >= pedido.GetQuantidadePedidoItem()) return true;
  CPPDadosPedidoItemFT& item = pedido.GetRefPedidoItem(usIdxItem);
  for (int i = 0; i < item.GetQuantidadeItemLiberacao(); ++i) {
    const CPPDadosPedidoItemLiberacaoFT& liberacao = item.GetRefItemLiberacao(i);
    // A release counts only when it has a production order and is marked as invoiced. Releases of
    // 10 with both, 5 without an order and 3 not invoiced give 10.
    if (liberacao.GetChaveOP() != 0 && liberacao.GetFaturado() != 0 &&
        !PPSoma(faturado.int64, liberacao.GetQuantidade().int64, faturado.int64))
      return false;
  }
  return true;
}

}  // namespace RelatorioAcompanhamentoPedNec
}  // namespace

size_t PPChaveGrupo<CPPChaveAcompanhamentoPedNec>::Indice(const CPPChaveAcompanhamentoPedNec& c) {
  size_t hash = 0;
  // Small fields are shifted into separate bits of one value, so that swapping two of them changes
  // it. Grades 1, 2 and 3 give 0x100020003; branch 5, item type 3 and 'P' give 0x50350.
  for (uint64_t valor : {uint64_t{c.ulPonteiroColecao}, uint64_t{c.ulDocumento}, uint64_t{c.ulPonteiroProduto},
                         uint64_t{c.usItemGrade1} << 32 | uint64_t{c.usItemGrade2} << 16 | c.usItemGrade3,
                         uint64_t{c.usPonteiroFilial} << 16 | uint64_t{c.cTipoItem} << 8 | c.cTipoProdutoServico})
    hash = PPMisturaHash(hash, valor);
  return hash;
}

// Compares the same nine fields that Indice mixes. A field added to the key belongs in both: if
// only the hash had it, equal keys could land apart; if neither had it, different groups would
// merge.
bool PPChaveGrupo<CPPChaveAcompanhamentoPedNec>::Igual(const CPPChaveAcompanhamentoPedNec& a,
                                                       const CPPChaveAcompanhamentoPedNec& b) {
  return a.ulPonteiroColecao == b.ulPonteiroColecao && a.ulDocumento == b.ulDocumento &&
         a.ulPonteiroProduto == b.ulPonteiroProduto && a.usItemGrade1 == b.usItemGrade1 &&
         a.usItemGrade2 == b.usItemGrade2 && a.usItemGrade3 == b.usItemGrade3 &&
         a.usPonteiroFilial == b.usPonteiroFilial && a.cTipoItem == b.cTipoItem &&
         a.cTipoProdutoServico == b.cTipoProdutoServico;
}

CPPRelatorioAcompanhamentoPedNec::CPPRelatorioAcompanhamentoPedNec() = default;
CPPRelatorioAcompanhamentoPedNec::~CPPRelatorioAcompanhamentoPedNec() = default;

// The reads of a line are conditional, so without this a group with no customer would print the
// customer of the group before it.
void CPPRelatorioAcompanhamentoPedNec::LimpaLinha() {
  total_ = {};
  colecao_.Limpar();
  cliente_.Limpar();
  municipio_.Limpar();
  produto_.Limpar();
  filial_.Limpar();
  saldo_.Limpar();
}

// Grouping has to finish before the first line is written, since an item of the last order may
// still add to the first group. A negative code from any step is returned at once.
int32_t CPPRelatorioAcompanhamentoPedNec::Monta() {
  // One line per group, written by the report itself and none subordinate; the period heads it.
  SetUsaLaco(false);
  SetTemLinhaSub(false);
  const uint32_t leituras = Necessidades(RelatorioAcompanhamentoPedNec::kColunas);
  // The cast is unchecked: the detail set for this report must be of this type.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioAcompanhamentoPedNec*>(GetDetalhe());
  Montagem().SetCabecalhoPeriodo(detalhe->GetDataInicial(), detalhe->GetDataFinal(), GetDataQuatroDigitos());

  Grupos grupos(kCadeiasGrupos);
  int32_t hr = AgrupaItens(leituras, grupos);
  if (hr < 0) return hr;

  // The stock balances, made ready when a chosen column shows them.
  if (leituras & RelatorioAcompanhamentoPedNec::kSaldo) {
    // Prepared once for the whole report, after the grouping has succeeded and before the groups
    // are walked, because AdicionaGrupo reads the balances from this buffer.
    CPPDadosFiltroSaldoProdutoES filtro;
    filtro.SetConsolGrades(0);
    filtro.SetNivelDetalhe(RelatorioAcompanhamentoPedNec::kNivelDetalheSaldos);
    hr = buffer_.InicializaBufferSaldosProdutosES(filtro);
    if (hr < 0) return hr;
  }

  // The key has done its work by now; the total alone carries the pointers that the reads need.
  return grupos.ParaCada([&](const CPPChaveAcompanhamentoPedNec&, const CPPTotalAcompanhamentoPedNec& total) {
    return AdicionaGrupo(leituras, total);
  });
}

int32_t CPPRelatorioAcompanhamentoPedNec::AgrupaItens(uint32_t leituras, Grupos& grupos) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioAcompanhamentoPedNec*>(GetDetalhe());
  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // Cancelled orders are left out: every other situation is asked for.
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico = detalhe->GetPosicaoProdutoServico();
  filtro.lPonteiroColecao = static_cast<int32_t>(detalhe->GetPonteiroProjeto());
  filtro.lPonteiroTipoOP = static_cast<int32_t>(detalhe->GetPonteiroTipoOP());
  filtro.lPonteiroFluxoProcesso = static_cast<int32_t>(detalhe->GetPonteiroFluxo());
  filtro.usDataEmissaoInicial = detalhe->GetDataInicial();
  filtro.usDataEmissaoFinal = detalhe->GetDataFinal();
  filtro.cTipoProdutoServico = detalhe->GetTipoProdutoServico();
  // Two flags packed in one value: products only gives 1, services only 2, both 3 and neither 0.
  filtro.cFiltroProdutoServico =
      static_cast<uint8_t>((detalhe->GetFiltroProdutos() != 0 ? 1 : 0) + (detalhe->GetFiltroServicos() != 0 ? 2 : 0));
  filtro.cOPNaoIniciada = 1;
  filtro.cOPIniciada = 1;
  filtro.cOPConcluida = 1;
  filtro.cOPSuspensa = 1;
  filtro.cOPInterrompida = 1;
  std::vector<_REG_VARMO_OPPS> registros;
  hr = LeOrdensFiltro(filtro, CPPServidorOP::kLeItens, registros);
  // No orders is not an error: the groups stay empty and the report has no lines.
  if (hr < 0 || registros.empty()) return hr;

  // Every record is given back, also after a sum that ends the report.
  const uint16_t usFilial = detalhe->GetPonteiroFilial();
  CPPDadosOP op;
  for (_REG_VARMO_OPPS& registro : registros) {
    // The copy must come before the release, as the record is not to be used once it has been
    // given back.
    op.CopiarDe(&registro);
    LiberaRegistroOP(&registro, 0);
    // After a failure the loop goes on only to release the remaining records; nothing more is
    // summed and the first error code is kept.
    if (hr >= 0) hr = AgrupaOrdem(leituras, usFilial, op, grupos);
  }
  return hr;
}

int32_t CPPRelatorioAcompanhamentoPedNec::AgrupaOrdem(uint32_t leituras, uint16_t usFilial, CPPDadosOP& op,
                                                      Grupos& grupos) {
  CPPChaveAcompanhamentoPedNec chave;
  CPPTotalAcompanhamentoPedNec novo;
  for (int i = 0; i < op.GetQuantidadeItem(); ++i) {
    const CPPDadosOPItem& item = op.GetRefItem(i);
    // The branch is tested per item, with 0 meaning all branches, so an order can contribute just
    // some of its items.
    if (usFilial != 0 && item.GetPonteiroFilial() != usFilial) continue;
    RelatorioAcompanhamentoPedNec::ChaveDoItem(leituras, static_cast<uint32_t>(op.GetPonteiroColecao()), item, chave,
                                               novo);
    // d. What is left pending and the group's sums, exact; past the field they end the report.
    const int64_t produzida = item.GetQuantidadeProduzida().int64;
    // Pending is programmed less produced, lost and cancelled: 100 programmed, 60 produced, 5 lost
    // and 10 cancelled leave 25. It is not held at zero: 110 produced of 100 gives -10, which
    // lowers the group's sum.
    PPSomaExata soma;
    soma.Mais(item.GetQuantidadeProgramada().int64).Menos(produzida);
    soma.Menos(item.GetQuantidadePerdida().int64).Menos(item.GetQuantidadeCancelada().int64);
    int64_t pendente = 0;
    if (!soma.Resultado(pendente)) return kPPErroValorExcedeCampo;
    CPPTotalAcompanhamentoPedNec* total = grupos.Procura(chave);
    // A new group starts with this item's fields and zero quantities, so the sums below treat new
    // and existing groups alike. Later items add only quantities; the descriptive fields stay
    // those of the first item.
    if (total == nullptr) total = &grupos.Acrescenta(chave, novo);
    if (!PPSoma(total->vQuantidadeProduzida.int64, produzida, total->vQuantidadeProduzida.int64) ||
        !PPSoma(total->vQuantidadePendente.int64, pendente, total->vQuantidadePendente.int64))
      return kPPErroValorExcedeCampo;
  }
  return 0;
}

int32_t CPPRelatorioAcompanhamentoPedNec::AdicionaGrupo(uint32_t leituras, const CPPTotalAcompanhamentoPedNec& total) {
  // Must precede the copy of the total, which it also clears.
  LimpaLinha();
  SetModoSubordinado(false);
  total_ = total;
  int32_t hr = 0;
  if ((leituras & RelatorioAcompanhamentoPedNec::kColecao) && total.ulPonteiroColecao != 0) {
    hr = buffer_.LeBufferProjeto(static_cast<int32_t>(total.ulPonteiroColecao), &colecao_);
    if (hr < 0) return hr;
  }
  if (total.lPonteiroCliente != 0) {
    hr = buffer_.LeBufferContaContabil(total.lPonteiroCliente, &cliente_);
    if (hr < 0) return hr;
  }
  if (total.usPonteiroMunicipio != 0) {
    hr = buffer_.LeBufferMunicipio(total.usPonteiroMunicipio, &municipio_);
    if (hr < 0) return hr;
  }
  // Read without a condition, since the quantity columns need the product's decimals even when no
  // product column is chosen.
  hr = buffer_.LeBufferProdutoServico(total.regPosicaoProdutoServico, &produto_,
                                      static_cast<char>(total.cTipoProdutoServico), 0);
  if (hr < 0) return hr;
  // The bit is tested as well as the pointer, because the total holds a branch even when the
  // column is not chosen.
  if ((leituras & RelatorioAcompanhamentoPedNec::kFilial) && total.usPonteiroFilial != 0) {
    hr = buffer_.LeBufferFilial(total.usPonteiroFilial, &filial_);
    if (hr < 0) return hr;
  }
  if ((leituras & RelatorioAcompanhamentoPedNec::kFaturado) &&
      total.cTipoItem == RelatorioAcompanhamentoPedNec::kItemPedido && total.lPonteiroPedidoNecessidade != 0) {
    CPPDadosPedidoFT pedido;
    hr = buffer_.LeBufferPedidoFT(total.lPonteiroPedidoNecessidade, &pedido);
    if (hr < 0) return hr;
    CY faturado{};
    if (!RelatorioAcompanhamentoPedNec::FaturadoDoItem(pedido, total.usIdxItemPedido, faturado))
      return kPPErroValorExcedeCampo;
    // Goes into the row's copy, as the group's own total is read-only here. The column function
    // reads that copy.
    total_.vQuantidadeFaturada = faturado;
  }
  // Services have no balance read; their line keeps the cleared one.
  if ((leituras & RelatorioAcompanhamentoPedNec::kSaldo) &&
      total.cTipoProdutoServico == RelatorioAcompanhamentoPedNec::kTipoProduto) {
    _REG_ES_KEY_SALDOS_PRODUTOSPS chave{};
    chave.regPosicaoProduto = total.regPosicaoProdutoServico;
    hr = buffer_.LeBufferSaldosProdutosES(chave, &saldo_);
    if (hr < 0) return hr;
    CY soma{};
    // The sum is made here only to stop the report on overflow; its value is dropped and the
    // column function computes it again from saldo_.
    if (!RelatorioAcompanhamentoPedNec::SaldoDe(saldo_, soma)) return kPPErroValorExcedeCampo;
  }
  // Comes last, when the row members are complete.
  return AdicionaLinhaRelatorio();
}

// A code that is not in the table gets an empty cell of width 1 and still returns 0, so it does
// not stop the report.
int32_t CPPRelatorioAcompanhamentoPedNec::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioAcompanhamentoPedNec::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// The cell type comes from the same table as the text, so a column's type is changed in one place.
void CPPRelatorioAcompanhamentoPedNec::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioAcompanhamentoPedNec::kColunas, usCodigo));
}
