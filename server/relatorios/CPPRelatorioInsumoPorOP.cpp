/*
 * Adds up the inputs that a list of production orders needs and writes one line per product
 * position, or per position and lot. Monta runs three steps in a row: LeOrdens reads the orders,
 * TotalizaInsumos sums their inputs in a hash table, and AdicionaTotal writes a line for each
 * total. The current line lives in members such as produto_, lote_ and quantidade_, not in a
 * stored list. AdicionaTotal must therefore fill them before it adds the line, since the column
 * functions read them from the report.
 */
#include "server/relatorios/CPPRelatorioInsumoPorOP.h"

#include <unordered_set>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosOP.h"
#include "model/CPPDadosProcesso.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioInsumoPorOP {

using Relatorio = CPPRelatorioInsumoPorOP;

// Every line reads its product, purchase unit and (when it has one) lot, so no column asks a read.

const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {102, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {103, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {104, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {105, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {106, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {107, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade1(); }},
    {108, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade2(); }},
    {109, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigoItemGrade3(); }},
    {110, 40, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetLote().GetNumeroLote(); }},
    {111, 12, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetLote().GetDataFabricacao()); }},
    {112, 8, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPInteiroParaTexto(r.GetLote().GetNumeroDias()); }},
    {113, 12, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPDataRelatorio(r, r.GetLote().GetDataValidade()); }},
    {114, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetQuantidade()); }},
    {115, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetQuantidadeCompra()); }},
    {116, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetUnidadeCompra().GetCodigo(); }},
    {117, 16, kTipoCampoPercentual, 0,
     [](const Relatorio& r) {
       // Shows the purchase conversion factor with two decimals; AdicionaTotal divides by the
       // factor at its full precision.
       return QVFormataValorDecimais(r.GetProduto().GetDadosProduto().GetConversaoUnidadeMedidaCompra(), 2);
     }},
};

}  // namespace RelatorioInsumoPorOP
}  // namespace

// Packs the key's fields into 64-bit values and mixes them one after another. The shifts keep the
// fields apart: product 5 with first grid item 3 gives 5 * 2^32 + 3, and grid items 2 and 7 give 2
// * 65536 + 7. Fields that this report leaves at zero enter too, but add the same to every key.
size_t PPChaveGrupo<_REG_ES_KEY_SALDOS_PRODUTOSPS>::Indice(const _REG_ES_KEY_SALDOS_PRODUTOSPS& c) {
  const _REG_POSICAO_PRODUTOPS& p = c.regPosicaoProduto;
  size_t hash = 0;
  for (uint64_t valor : {uint64_t{p.lPonteiroProduto} << 32 | p.iPonteiroItemGrade1,
                         uint64_t{p.iPonteiroItemGrade2} << 16 | p.iPonteiroItemGrade3,
                         uint64_t{c.ulValor12} << 32 | c.ulValor16, uint64_t{c.ulValor20} << 32 | c.ulValor24,
                         uint64_t{c.ulValor28} << 32 | uint64_t{c.usValor32} << 8 | c.cValor34})
    hash = PPMisturaHash(hash, valor);
  return hash;
}

CPPRelatorioInsumoPorOP::CPPRelatorioInsumoPorOP() = default;
CPPRelatorioInsumoPorOP::~CPPRelatorioInsumoPorOP() = default;

// Without this, a total that has no lot would print the lot of the line before it, because
// AdicionaTotal reads lote_ only for a key that names one.
void CPPRelatorioInsumoPorOP::LimpaLinha() {
  produto_.Limpar();
  unidadeCompra_.Limpar();
  lote_.Limpar();
  quantidade_ = CQVCurrencyEx();
  quantidadeCompra_ = CQVCurrencyEx();
}

int32_t CPPRelatorioInsumoPorOP::Monta() {
  // The report writes its own lines, one per total, none subordinate; a chosen lot column totals
  // by lot as well.
  SetUsaLaco(false);
  SetTemLinhaSub(false);
  // Must be set before TotalizaInsumos, which builds its keys by it. Codes 110 to 113 are the
  // columns that read the lot.
  bColunasLote_ = CampoEscolhidoEntre(110, 113);

  std::vector<CPPDadosOP> ordens;
  if (const int32_t hr = LeOrdens(ordens); hr < 0) return hr;

  Totais totais(1);
  // A sum that does not fit ends the report with an error before any line is written.
  if (!TotalizaInsumos(ordens, totais)) return kPPErroValorExcedeCampo;

  // The totals are not sorted here: lines come in the order in which ParaCada visits the table.
  return totais.ParaCada([&](const _REG_ES_KEY_SALDOS_PRODUTOSPS& chave, CY total) { return AdicionaTotal(chave, total); });
}

// Reads all listed orders in one call and copies them into `ordens`, which stays empty when the
// list is empty or the read fails.
int32_t CPPRelatorioInsumoPorOP::LeOrdens(std::vector<CPPDadosOP>& ordens) {
  IQVPP_OP* op = GetIOP();
  if (op == nullptr) return GetHR();
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioInsumoPorOP*>(GetDetalhe());
  const CPPDadosPonteirosULONG lista = detalhe->GetListaOP();
  const int quantidade = lista.GetQuantidadePonteiro();
  if (quantidade == 0) return 0;
  std::vector<uint32_t> chaves(quantidade);
  for (int i = 0; i < quantidade; ++i) chaves[i] = lista.GetPonteiro(i);
  // The vector starts the records zeroed, so those that a failed read never reached hold null
  // pointers when the release loop passes over them.
  std::vector<_REG_VARMO_OPPS> registros(quantidade);
  const HRESULT hr = op->LePonteiros(static_cast<uint32_t>(quantidade), chaves.data(), registros.data(), 2);
  // The copies are made before the loop below releases the records' arrays.
  if (SUCCEEDED(hr)) {
    ordens.resize(registros.size());
    for (size_t i = 0; i < registros.size(); ++i) ordens[i].CopiarDe(&registros[i]);
  }
  // After a failure the records before the failing one still hold their arrays.
  for (_REG_VARMO_OPPS& registro : registros) LiberaRegistroOP(&registro, 0);
  return FAILED(hr) ? hr : 0;
}

// Works in two passes: it first gathers the inputs of the kept processes, then sums them, so that
// the table can be sized from their number. Returns false only when a sum overflows.
bool CPPRelatorioInsumoPorOP::TotalizaInsumos(std::vector<CPPDadosOP>& ordens, Totais& totais) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioInsumoPorOP*>(GetDetalhe());
  const CPPDadosPonteirosULONG processos = detalhe->GetListaProcesso();
  // An empty set means that no process was named, and then every process counts.
  std::unordered_set<uint32_t> mantidos;
  for (int i = 0; i < processos.GetQuantidadePonteiro(); ++i) mantidos.insert(processos.GetPonteiro(i));

  // These pointers refer to inputs inside `ordens`, which must not change until the sums are done.
  std::vector<const CPPDadosOPProcessoInsumo*> insumos;
  for (CPPDadosOP& ordem : ordens)
    for (int p = 0; p < ordem.GetQuantidadeProcesso(); ++p) {
      CPPDadosOPProcesso& processo = ordem.GetRefProcesso(p);
      if (!mantidos.empty() && !mantidos.count(static_cast<uint32_t>(processo.GetPonteiroProcesso()))) continue;
      for (int i = 0; i < processo.GetQuantidadeInsumo(); ++i) insumos.push_back(&processo.GetRefInsumo(i));
    }
  if (insumos.empty()) return true;

  // The number of inputs is the upper limit for the number of different keys, reached when no two
  // inputs share one.
  totais.InitHashTable(CPPBufferDados::TamanhoTabelaDaContagem(static_cast<uint32_t>(insumos.size())));
  for (const CPPDadosOPProcessoInsumo* insumo : insumos) {
    // Starts zeroed so that inputs differ only by position and, when asked for, by lot.
    _REG_ES_KEY_SALDOS_PRODUTOSPS chave{};
    chave.regPosicaoProduto = insumo->GetRegPosicaoProduto();
    // With 10 of lot 7 and 5 of lot 9 of the same product, a lot column gives two totals, 10 and
    // 5; without one the lot stays 0 and there is a single total of 15.
    if (bColunasLote_) chave.ulValor12 = static_cast<uint32_t>(insumo->GetPonteiroLote());
    const CY quantidade = insumo->GetQuantTotalComQuebra();
    // Procura gives the stored total itself, so the sum is written back in place. CY counts
    // ten-thousandths in 64 bits, and PPSoma reports a sum that does not fit.
    CY* total = totais.Procura(chave);
    if (total == nullptr)
      totais.Acrescenta(chave, quantidade);
    else if (!PPSoma(total->int64, quantidade.int64, total->int64))
      return false;
  }
  return true;
}

// Turns one total into a report line. Any failed read ends the report, as its code goes back
// through ParaCada to Monta.
int32_t CPPRelatorioInsumoPorOP::AdicionaTotal(const _REG_ES_KEY_SALDOS_PRODUTOSPS& chave, CY total) {
  LimpaLinha();
  SetModoSubordinado(false);
  int32_t hr = buffer_.LeBufferProdutoServico(chave.regPosicaoProduto, &produto_, 'P', 0);
  if (hr < 0) return hr;
  quantidade_ = total;
  const CPPDadosProduto produto = produto_.GetDadosProduto();
  // A product without a purchase unit is shown in its stock unit.
  const uint16_t usUnidadeCompra = produto.GetPonteiroUnidadeMedidaCompra() != 0
                                       ? produto.GetPonteiroUnidadeMedidaCompra()
                                       : produto.GetPonteiroUnidadeMedidaEstoque();
  hr = buffer_.LeBufferUnMedida(usUnidadeCompra, &unidadeCompra_);
  if (hr < 0) return hr;
  // A large total over a conversion factor below 1 can pass the four-decimal field: that ends the report.
  const CY fator = produto.GetConversaoUnidadeMedidaCompra();
  // Starts as the plain total, which is what remains when the factor is zero or negative.
  // Otherwise the total is divided by the factor: 10 is stored as 100000 and a factor of 0.5 as
  // 5000, so 100000 * 10000 / 5000 = 200000, which is 20.
  CY compra = total;
  if (fator.int64 > 0 && !PPProdutoQuociente(total.int64, 10000, fator.int64, 1, compra.int64))
    return kPPErroValorExcedeCampo;
  quantidadeCompra_ = compra;
  // Zero means that the total is not split by lot or that its inputs name none; the lot columns
  // then read the cleared lote_.
  if (chave.ulValor12 != 0) {
    hr = buffer_.LeBufferLoteES(static_cast<int32_t>(chave.ulValor12), &lote_);
    if (hr < 0) return hr;
  }
  return AdicionaLinhaRelatorio();
}

// The line number is ignored because the members already hold the line being written. A code
// outside the table gets an empty cell.
int32_t CPPRelatorioInsumoPorOP::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioInsumoPorOP::kColunas, usCodigo, *this)) AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// This report has no extra columns, so any such code gets an empty cell.
int32_t CPPRelatorioInsumoPorOP::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioInsumoPorOP::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioInsumoPorOP::kColunas, usCodigo));
}

// Writes the chosen orders and processes into the filter summary, reading from the same lists that
// LeOrdens and TotalizaInsumos use.
int32_t CPPRelatorioInsumoPorOP::ResumoFiltro() {
  CMontaRelatorio& montagem = Montagem();
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioInsumoPorOP*>(GetDetalhe());
  // The orders of the list.
  montagem.AdicionaLinhaResumoDeFiltro("");
  montagem.AdicionaLinhaResumoDeFiltro("OP:");
  const CPPDadosPonteirosULONG ordens = detalhe->GetListaOP();
  CString chaves;
  // All order keys go on a single line, each followed by a space.
  for (int i = 0; i < ordens.GetQuantidadePonteiro(); ++i) chaves += QVChaveParaTexto(ordens.GetPonteiro(i)) + " ";
  montagem.AdicionaLinhaResumoDeFiltro(chaves);

  // The processes kept, when the list names any.
  const CPPDadosPonteirosULONG processos = detalhe->GetListaProcesso();
  // With no process named the section is left out, in keeping with TotalizaInsumos, which then
  // keeps them all.
  if (processos.GetQuantidadePonteiro() == 0) return 0;
  montagem.AdicionaLinhaResumoDeFiltro("");
  montagem.AdicionaLinhaResumoDeFiltro("Processo:");
  CPPDadosProcesso processo;
  for (int i = 0; i < processos.GetQuantidadePonteiro(); ++i) {
    // The list holds only pointers, so each process is read for its code and description; a failed
    // read ends the summary with that code.
    if (const int32_t hr = buffer_.LeProcesso(static_cast<int32_t>(processos.GetPonteiro(i)), &processo, 0); hr < 0)
      return hr;
    CString linha;
    linha.Format("%s - %s", static_cast<const char*>(processo.GetCodigo()),
                 static_cast<const char*>(processo.GetDescricao()));
    montagem.AdicionaLinhaResumoDeFiltro(linha);
  }
  return 0;
}
