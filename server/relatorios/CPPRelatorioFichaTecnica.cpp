/*
 * Builds and prints the lines of the product sheets a filter selects. Monta turns the chosen
 * columns into flags, reads the sheets and builds each one into lines: one per sheet, per process
 * or per input. With explosion on, Explode and ExplodeFilhos call each other to list the inputs of
 * an input's own sheet under it. Finished lines wait in linhas_ for EscreveCampo and
 * EscreveCampoExtra, so Monta must run first. chaveAtual_ serves both phases: the sheet being
 * built, then the main line being printed. Suggested sheets and stock values are cached, because
 * the same input recurs across sheets.
 */
#include "server/relatorios/CPPRelatorioFichaTecnica.h"

#include <algorithm>

#include "access/PPContagemServidor.h"
#include "access/PPPosicaoProduto.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosProduto.h"
#include "model/CPPDadosUnMedida.h"
#include "rules/PPQuantidade.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"

namespace {
namespace RelatorioFichaTecnica {

// Every balance of a position apart, lot by lot: the first one of a position gives its values.
constexpr int32_t kDetalheLote = 1;

using Linha = PPLinhaFichaTecnica;

// Need flag carried by columns 311 and 313. Reading a branch's balances is done only when one of
// them is chosen, so a new column that shows v8ValorEstoque1 or v8ValorEstoque2 must carry it too,
// or it prints zeros.
constexpr uint32_t kLeValoresEstoque = 1;
// Limit for column 302, counted with the indentation that ArmazenaInsumo puts before the name: at
// indentation 4, 196 characters of the name remain.
constexpr int kLarguraNomeInsumo = 200;

// Zero counts as no number and leaves the cell empty instead of printing "0".
CString Numero(uint16_t numero) {
  if (numero == 0) return CString();
  CString texto;
  texto.Format("%d", static_cast<int>(numero));
  return texto;
}

// Looks at the process record and not at lPonteiroProcesso, which outlives LimpaProcesso: a line
// whose repeated process was blanked shows an empty cost, not a zero one.
bool TemProcesso(const Linha& l) { return l.processoFicha.GetPonteiroProcesso() != 0; }
bool TemProdutoInsumo(const Linha& l) { return l.insumo.GetPosicaoProduto().lPonteiroProduto != 0; }

// An input column that needs the input's product: empty on a line without one.
template <class Texto>
CString DoInsumo(const Linha& l, Texto texto) {
  return TemProdutoInsumo(l) ? texto() : CString();
}
// Shown with the decimals of the input product, which is why the formatting runs inside DoInsumo,
// once a product is known to be there.
CString Quantidade(const Linha& l, CY valor) {
  return DoInsumo(l, [&] { return QVFormataValorDecimais(valor, l.produtoInsumo.GetCasasDecimais()); });
}
// Takes the raw 64-bit value and uses the product's stock decimals, which are a separate setting
// from the quantity decimals used above.
CString ValorEstoque(const Linha& l, int64_t v8Valor) {
  return DoInsumo(l, [&] { return QVFormataValor8(v8Valor, l.produtoInsumo.GetCasasDecimaisEstoque()); });
}

// The sheet's columns, printed by the main-line writer.
const PPColunaRelatorio<Linha> kColunasFicha[] = {
    {101, 22, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetCodigo(); }},
    {102, 122, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetNomeProdServ(); }},
    {103, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetNomeItemGrade1(); }},
    {104, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetNomeItemGrade2(); }},
    {105, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetNomeItemGrade3(); }},
    {106, 12, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetUnidadeMedida(); }},
    {107, 12, kTipoCampoTexto, 0, [](const Linha& l) { return l.fluxo.GetCodigo(); }},
    {108, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.fluxo.GetDescricao(); }},
    {109, 6, kTipoCampoTexto, 0, [](const Linha& l) { return Numero(static_cast<uint16_t>(l.filial.GetCodigo())); }},
    {110, 12, kTipoCampoTexto, 0, [](const Linha& l) { return l.colecao.GetCodigo(); }},
    {111, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.colecao.GetDescricao(); }},
    {112, 62, kTipoCampoTexto, 0, [](const Linha& l) { return l.produto.GetReferencia(); }},
};

// The process and input columns, printed by the second writer (on main and subordinate lines).
const PPColunaRelatorio<Linha> kColunasProcessoInsumo[] = {
    {201, 12, kTipoCampoTexto, 0, [](const Linha& l) { return l.processo.GetCodigo(); }},
    {202, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.processo.GetDescricao(); }},
    // The cost is read as a four-decimal amount and shown with eight decimals, as the sheets'
    // screens print it: its every digit, whatever its size.
    {203, 16, kTipoCampoValor, 0,
     [](const Linha& l) {
       return TemProcesso(l) ? QVFormataValorDecimais(l.processoFicha.Getv8CustoProcesso(), 8) : CString();
     }},
    {204, 4, kTipoCampoTexto, 0,
     [](const Linha& l) {
       return TemProcesso(l) ? PPTextoSimNao(l.processoFicha.GetApontarPesoBruto() != 0 ? 1 : 0) : CString();
     }},
    {205, 202, kTipoCampoTexto, 0, [](const Linha& l) { return l.processoFicha.GetDetalhe(); }},
    {301, 22, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetCodigo(); }},
    {302, 201, kTipoCampoTexto, 0,
     [](const Linha& l) { return l.produtoInsumo.GetNomeProdServ().Left(kLarguraNomeInsumo); }},
    {303, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetNomeItemGrade1(); }},
    {304, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetNomeItemGrade2(); }},
    {305, 52, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetNomeItemGrade3(); }},
    {306, 12, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetUnidadeMedida(); }},
    {307, 16, kTipoCampoQuantidade, 0, [](const Linha& l) { return Quantidade(l, l.insumo.GetQuantidade()); }},
    {308, 32, kTipoCampoTexto, 0, [](const Linha& l) { return l.local.GetNome(); }},
    {309, 4, kTipoCampoTexto, 0,
     [](const Linha& l) {
       return DoInsumo(l, [&] { return PPTextoSimNao(l.insumo.GetPermiteAlterar() != 0 ? 1 : 0); });
     }},
    {310, 16, kTipoCampoQuantidade, 0, [](const Linha& l) { return Quantidade(l, l.qtdComQuebra.GetCY()); }},
    {311, 16, kTipoCampoValor, kLeValoresEstoque, [](const Linha& l) { return ValorEstoque(l, l.v8ValorEstoque1); }},
    {312, 16, kTipoCampoValor, 0, [](const Linha& l) { return ValorEstoque(l, l.insumo.GetValorUnitario().int64); }},
    {313, 16, kTipoCampoValor, kLeValoresEstoque, [](const Linha& l) { return ValorEstoque(l, l.v8ValorEstoque2); }},
    {314, 62, kTipoCampoTexto, 0, [](const Linha& l) { return l.produtoInsumo.GetReferencia(); }},
};

}  // namespace RelatorioFichaTecnica
}  // namespace

// Two lines belong to the same sheet only when all five parts agree. The same product under
// another branch or flow therefore starts a new main line.
bool PPChaveFichaRelatorio::operator==(const PPChaveFichaRelatorio& outra) const {
  return PPMesmaPosicao(regPosicao, outra.regPosicao) && lPonteiroColecao == outra.lPonteiroColecao &&
         lPonteiroFluxo == outra.lPonteiroFluxo && usPonteiroFilial == outra.usPonteiroFilial &&
         cTipo == outra.cTipo;
}

// The key stays: it groups the line under its sheet's main line.
void PPLinhaFichaTecnica::LimpaFicha() {
  ficha.Limpar();
  produto.Limpar();
  colecao.Limpar();
  fluxo.Limpar();
  filial.Limpar();
}

// The pointer stays: the next line compares its own with it.
void PPLinhaFichaTecnica::LimpaProcesso() {
  processo.Limpar();
  processoFicha.Limpar();
}

// Everything of the input goes, stock values included. ArmazenaInsumo relies on this: an input
// without a balance must show zero, not what the line held before.
void PPLinhaFichaTecnica::LimpaInsumo() {
  insumo.Limpar();
  produtoInsumo.Limpar();
  local.Limpar();
  qtdComQuebra = CQVCurrencyEx();
  v8ValorEstoque1 = 0;
  v8ValorEstoque2 = 0;
}

// Combines the product and its three grade items in order: product 10 with items 1, 2, 3 gives
// ((10*31+1)*31+2)*31+3 = 298936. Positions that IgualPosicao calls equal must hash alike, so a
// field added here must also count in that comparison.
size_t CPPRelatorioFichaTecnica::HashPosicao::operator()(const _REG_POSICAO_PRODUTOPS& posicao) const {
  size_t hash = posicao.lPonteiroProduto;
  for (const uint16_t item : {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3})
    hash = hash * 31 + item;
  return hash;
}

// The same test that Explode uses on its path and that the sheet key uses, so all three agree on
// what one position is.
bool CPPRelatorioFichaTecnica::IgualPosicao::operator()(const _REG_POSICAO_PRODUTOPS& a,
                                                        const _REG_POSICAO_PRODUTOPS& b) const {
  return PPMesmaPosicao(a, b);
}

CPPRelatorioFichaTecnica::CPPRelatorioFichaTecnica() = default;
CPPRelatorioFichaTecnica::~CPPRelatorioFichaTecnica() = default;

// The column flags come first because the line building depends on them. The first negative code
// ends the run and is returned; lines stored up to then stay in linhas_ until the next run clears
// it.
int32_t CPPRelatorioFichaTecnica::Monta() {
  // What the chosen columns ask for.
  bValoresEstoque_ =
      (Necessidades(RelatorioFichaTecnica::kColunasProcessoInsumo) & RelatorioFichaTecnica::kLeValoresEstoque) != 0;
  // The column code ranges decide how fine the lines are: no code from 201 to 399 gives one line
  // per sheet, only 201 to 299 one per process, and any from 301 to 399 one per input.
  bColunasProcesso_ = CampoEscolhidoEntre(201, 299);
  bColunasInsumo_ = CampoEscolhidoEntre(301, 399);
  const bool bInfoExtraProcesso = CampoEscolhidoEntre(9001, 9005);
  // Without process or input columns a sheet has a single line, so there is nothing to
  // subordinate.
  SetTemLinhaSub(bColunasProcesso_ || bColunasInsumo_);
  linhas_.clear();
  chaveAtual_ = PPChaveFichaRelatorio{};
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioFichaTecnica*>(GetDetalhe());

  // The active sheets of the project, flow and branch asked for.
  int32_t hr = servidorFichaTecnica_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroColecao = detalhe->GetPonteiroColecao();
  filtro.lPonteiroFluxoProcesso = detalhe->GetPonteiroFluxoProcessos();
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.cFiltroProdutoServico = detalhe->GetFiltroProdutoServico();
  filtro.cAtivo = 'A';
  hr = servidorFichaTecnica_.SetFiltro(filtro);
  if (hr < 0) return hr;

  if (bInfoExtraProcesso) Montagem().GetRelatorioInfoExtras().SetProcesso(15);

  // The whole list is read before any sheet is built: building asks the same servidorFichaTecnica_
  // for suggested sheets, and those calls must not fall between the reads of the list.
  std::vector<CPPDadosFichaTecnica> fichas;
  hr = LeFichas(&fichas);
  if (hr < 0) return hr;

  for (CPPDadosFichaTecnica& ficha : fichas) {
    hr = MontaFicha(ficha);
    if (hr < 0) return hr;
  }
  return 0;
}

// With a product in the report's detail, a single sheet is looked up by its complete key;
// otherwise the sheets come from the filter, which Monta has set by then.
int32_t CPPRelatorioFichaTecnica::LeFichas(std::vector<CPPDadosFichaTecnica>* fichas) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioFichaTecnica*>(GetDetalhe());
  if (detalhe->GetPosicaoProdutoServico().lPonteiroProduto == 0) return LeFichasDoFiltro(fichas);

  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico = detalhe->GetPosicaoProdutoServico();
  chave.lPonteiroColecao = detalhe->GetPonteiroColecao();
  chave.lPonteiroFluxoProcesso = detalhe->GetPonteiroFluxoProcessos();
  chave.usPonteiroFilial = detalhe->GetPonteiroFilial();
  chave.cTipoProdutoServico = detalhe->GetTipoProdutoServico();
  _REG_VARMO_FICHA_TECNICAPS registro{};
  const int32_t hr = servidorFichaTecnica_.BuscaFichaProduto(chave, &registro);
  // A sheet without processes is left out, and the call still succeeds with an empty list.
  if (hr >= 0 && registro.usQuantidadeProcessos > 0) {
    fichas->emplace_back();
    fichas->back().CopiarDe(&registro);
  }
  // Runs on failure too, and only after CopiarDe has read the record, since the arrays are gone
  // afterwards.
  CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
  return hr;
}

// Fills the sheet's half of the line once, then reuses that line for each process. Any failed read
// ends the sheet with its code.
int32_t CPPRelatorioFichaTecnica::MontaFicha(CPPDadosFichaTecnica& ficha) {
  RelatorioFichaTecnica::Linha linha;
  linha.ficha = ficha;
  // The line is copied for every row stored, so it carries the sheet without its process list. The
  // loops below take the processes from the parameter.
  linha.ficha.RemoveTodosProcesso();
  const char cTipo = static_cast<char>(ficha.GetTipoProdutoServico());
  int32_t hr = buffer_.LeBufferProdutoServico(ficha.GetPosicaoProdutoServico(), &linha.produto, cTipo, 0);
  if (hr < 0) return hr;
  hr = buffer_.LeBufferFilial(ficha.GetPonteiroFilial(), &linha.filial);
  if (hr < 0) return hr;
  // A sheet may have no project: pointer zero skips the read and leaves the project columns empty.
  if (ficha.GetPonteiroColecao() != 0) {
    hr = buffer_.LeBufferProjeto(ficha.GetPonteiroColecao(), &linha.colecao);
    if (hr < 0) return hr;
  }
  hr = buffer_.LeBufferFluxo(ficha.GetPonteiroFluxoProcesso(), &linha.fluxo);
  if (hr < 0) return hr;
  linha.fluxo.RemoveTodosProcesso();
  linha.chave = {ficha.GetPosicaoProdutoServico(), ficha.GetPonteiroColecao(), ficha.GetPonteiroFluxoProcesso(),
                 ficha.GetPonteiroFilial(), static_cast<uint8_t>(cTipo)};
  // Must be set before the first ArmazenaLinha, which compares the last stored line with it to
  // tell a new sheet's main line from a subordinate one.
  chaveAtual_ = linha.chave;

  // Only sheet columns were chosen: one line, and the processes are not walked.
  if (!bColunasProcesso_ && !bColunasInsumo_) {
    ArmazenaLinha(linha);
    return 0;
  }
  for (int p = 0; p < ficha.GetQuantidadeProcesso(); ++p) {
    CPPDadosFichaTecnicaProcesso& processo = ficha.GetRefProcesso(p);
    linha.LimpaInsumo();
    hr = PreparaProcesso(processo, &linha);
    if (hr < 0) return hr;
    // Without input columns a process is one line, whatever it consumes.
    if (!bColunasInsumo_ || processo.GetQuantidadeProduto() == 0) {
      ArmazenaLinha(linha);
      continue;
    }
    for (int i = 0; i < processo.GetQuantidadeProduto(); ++i) {
      const CPPDadosFichaTecnicaProduto& insumo = processo.GetRefProduto(i);
      // The path holds the inputs above the current one. Each direct input of the sheet starts
      // with an empty path, so a product used in two processes is exploded under both.
      caminho_.clear();
      CQVCurrencyEx qtdComQuebra;
      hr = QtdComQuebra(processo, insumo, &qtdComQuebra);
      if (hr < 0) return hr;
      hr = Explode(linha, insumo, 0, CQVCurrencyEx(insumo.GetQuantidade()), qtdComQuebra);
      if (hr < 0) return hr;
    }
  }
  return 0;
}

// Replaces the process half of the line, both for the sheet's own processes and for those of an
// exploded input's sheet. The pointer is kept apart from the record because ArmazenaLinha still
// needs it after the record is blanked. A zero pointer is not an error: the process columns stay
// empty.
int32_t CPPRelatorioFichaTecnica::PreparaProcesso(const CPPDadosFichaTecnicaProcesso& processo,
                                                  RelatorioFichaTecnica::Linha* linha) {
  linha->LimpaProcesso();
  linha->processoFicha = processo;
  linha->processoFicha.RemoveTodosProduto();
  linha->processoFicha.RemoveTodosTolerancia();
  linha->lPonteiroProcesso = processo.GetPonteiroProcesso();
  if (linha->lPonteiroProcesso == 0) return 0;
  return buffer_.LeBufferProcesso(linha->lPonteiroProcesso, &linha->processo, 0);
}

// The input's own loss percentage is applied first, and the factor of its process then acts on
// that result. The output is written only when every step succeeds.
int32_t CPPRelatorioFichaTecnica::QtdComQuebra(const CPPDadosFichaTecnicaProcesso& processo,
                                               const CPPDadosFichaTecnicaProduto& insumo,
                                               CQVCurrencyEx* qtdComQuebra) const {
  // The two steps of the sheets' own composition, so that the report prints what it gives.
  CPPServidorFichaTecnica::FatorPerda fator{};
  HRESULT hr = CPPServidorFichaTecnica::FatorPerdaInsumo(
      GetMestre().cTipoPerdaInsumo, processo.GetPercCalcDiminuiQuant(), processo.GetPercCalcAtendeQuant(), &fator);
  if (hr < 0) return hr;
  CY comQuebra{};
  hr = CPPServidorFichaTecnica::QuantidadeComQuebra(insumo.GetQuantidade(), insumo.GetPercentualQuebra(), &comQuebra);
  if (hr < 0) return hr;
  hr = fator.Aplica(&comQuebra);
  if (hr < 0) return hr;
  *qtdComQuebra = CQVCurrencyEx(comQuebra);
  return 0;
}

// Stores the input's line and then, below it, those of its children, depth first. qtd and
// qtdComQuebra are the totals accumulated down to this input; they match the input's own figures
// only at the top level. iNivel is the indentation in spaces.
int32_t CPPRelatorioFichaTecnica::Explode(const RelatorioFichaTecnica::Linha& base,
                                          const CPPDadosFichaTecnicaProduto& insumo, int iNivel,
                                          const CQVCurrencyEx& qtd, const CQVCurrencyEx& qtdComQuebra) {
  const _REG_POSICAO_PRODUTOPS posicao = insumo.GetPosicaoProduto();
  CPPDadosInfoProdServ produto;
  int32_t hr = buffer_.LeBufferProdutoServico(posicao, &produto, 'P', 0);
  if (hr < 0) return hr;

  // A leaf: a third party's product, one already on the path, or no explosion asked for.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioFichaTecnica*>(GetDetalhe());
  // Stops sheets that contain each other. The reported sheet's own product is not put on the path:
  // if A uses B and B uses A, sheet A lists B, then A, then B again, which is already on the path
  // and ends there.
  const bool bNoCaminho = std::any_of(caminho_.begin(), caminho_.end(),
                                      [&](const _REG_POSICAO_PRODUTOPS& p) { return PPMesmaPosicao(p, posicao); });
  if (produto.GetTerceiro() || bNoCaminho || detalhe->GetRecursivo() == 0)
    return ArmazenaInsumo(base, insumo, produto, iNivel, qtd, qtdComQuebra);

  // The input's own sheet, with the input on the path while its children are exploded.
  CPPDadosFichaTecnica* fichaInsumo = nullptr;
  // Project and branch are those of the reported sheet at every depth. The lookup comes before the
  // input is stored, so a failed one leaves no line for this input.
  hr = SugereFicha(posicao, base.chave.lPonteiroColecao, base.chave.usPonteiroFilial, &fichaInsumo);
  if (hr < 0) return hr;
  hr = ArmazenaInsumo(base, insumo, produto, iNivel, qtd, qtdComQuebra);
  // An input whose sheet has no processes keeps just its own line.
  if (hr < 0 || fichaInsumo->GetQuantidadeProcesso() == 0) return hr;
  // The pop follows on failure as well, since the code is returned only after it; otherwise
  // siblings would find this position on their path and stop early.
  caminho_.push_back(posicao);
  hr = ExplodeFilhos(base, *fichaInsumo, iNivel, qtd, qtdComQuebra);
  caminho_.pop_back();
  return hr;
}

// Works out each child's total from its parent's total and hands it back to Explode. fichaInsumo
// lives in the cache of suggested sheets, to which deeper levels add while it is in use, so that
// container must not move its elements.
int32_t CPPRelatorioFichaTecnica::ExplodeFilhos(const RelatorioFichaTecnica::Linha& base,
                                                CPPDadosFichaTecnica& fichaInsumo, int iNivel, const CQVCurrencyEx& qtd,
                                                const CQVCurrencyEx& qtdComQuebra) {
  const bool bTrataEmbalagem = GetMestre().cTratarInsumoEmbalagem != 0;
  RelatorioFichaTecnica::Linha linha = base;
  for (int p = 0; p < fichaInsumo.GetQuantidadeProcesso(); ++p) {
    CPPDadosFichaTecnicaProcesso& processo = fichaInsumo.GetRefProcesso(p);
    int32_t hr = PreparaProcesso(processo, &linha);
    if (hr < 0) return hr;
    for (int i = 0; i < processo.GetQuantidadeProduto(); ++i) {
      const CPPDadosFichaTecnicaProduto& filho = processo.GetRefProduto(i);
      CQVCurrencyEx qtdComQuebraFilho;
      // The child's loss is worked out on its own quantity and joined to the parent's total with
      // loss below, so losses build up from level to level.
      hr = QtdComQuebra(processo, filho, &qtdComQuebraFilho);
      if (hr < 0) return hr;
      CPPDadosProduto produto;
      // The unit of measure and the packaging flag are taken from this record, not from the one
      // Explode reads for printing.
      hr = buffer_.LeBufferProduto(static_cast<int32_t>(filho.GetPosicaoProduto().lPonteiroProduto), &produto, 0);
      if (hr < 0) return hr;
      CPPDadosUnMedida unidade;
      hr = buffer_.LeBufferUnMedida(produto.GetPonteiroUnidadeMedidaEstoque(), &unidade);
      if (hr < 0) return hr;

      // Both are needed: the general setting and the product marked as packaging.
      const bool bDivide = bTrataEmbalagem && produto.GetEmbalagem() != 0;
      // A packaging input of no quantity has nothing to divide by, as the sheets' composition says.
      if (bDivide && (filho.GetQuantidade().int64 == 0 || qtdComQuebraFilho.GetCY().int64 == 0))
        return PPErroHResult(kPPErroArgumentoInvalido);
      // Exact at four decimals; the unit's decimals below cut them.
      CY quantidade{}, comQuebra{};
      // Plain quantities combine only with plain ones and quantities with loss only with their
      // like, giving two separate totals. A result that doesn't fit ends the report with an error
      // instead of printing a wrong number.
      if (!CPPServidorFichaTecnica::QuantidadeFilho(qtd.GetCY(), filho.GetQuantidade(), bDivide, 4, quantidade) ||
          !CPPServidorFichaTecnica::QuantidadeFilho(qtdComQuebra.GetCY(), qtdComQuebraFilho.GetCY(), bDivide, 4,
                                                    comQuebra))
        return kPPErroValorExcedeCampo;
      CQVCurrencyEx q(quantidade);
      CQVCurrencyEx qq(comQuebra);
      // Twice the decimals of the child's stock unit: a unit with 1 decimal gives 2 places, with 2
      // gives 4, and with 0 leaves whole numbers. The cut totals are what the next level starts
      // from.
      const short casas = static_cast<short>(2 * unidade.GetCasasDecimais());
      q.SetCasasDecimais(casas);
      qq.SetCasasDecimais(casas);
      // Two more spaces per level: a direct input has 0, its children 2, their children 4.
      hr = Explode(linha, filho, iNivel + 2, q, qq);
      if (hr < 0) return hr;
    }
  }
  return 0;
}

// Asks once per position, project and branch, then answers from the cache. The sheet handed back
// belongs to the cache, and it may have no processes, which the caller must check.
int32_t CPPRelatorioFichaTecnica::SugereFicha(const _REG_POSICAO_PRODUTOPS& posicao, int32_t lColecao,
                                              uint16_t usFilial, CPPDadosFichaTecnica** ficha) {
  const ChaveSugestao chaveSugestao{posicao.lPonteiroProduto, posicao.iPonteiroItemGrade1,
                                    posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3, lColecao, usFilial};
  const auto achada = fichasSugeridas_.find(chaveSugestao);
  if (achada != fichasSugeridas_.end()) {
    *ficha = &achada->second;
    return 0;
  }
  // The flow pointer stays zero, as no flow is asked for. The type is 'P' because inputs are read
  // as products throughout.
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico = posicao;
  chave.lPonteiroColecao = lColecao;
  chave.usPonteiroFilial = usFilial;
  chave.cTipoProdutoServico = 'P';
  _REG_VARMO_FICHA_TECNICAPS registro{};
  const int32_t hr = servidorFichaTecnica_.SugerirFichaTecnica(chave, &registro);
  CPPDadosFichaTecnica sugerida;
  if (hr >= 0) sugerida.CopiarDe(&registro);
  CPPDadosFichaTecnica::LiberaArraysDoServidor(&registro);
  // A failure is not cached, so a later call asks again.
  if (hr < 0) return hr;
  *ficha = &fichasSugeridas_.emplace(chaveSugestao, std::move(sugerida)).first->second;
  return 0;
}

// The line comes by value: the caller's base stays unchanged for the next sibling. Returns before
// storing anything if the location or the stock values can't be read.
int32_t CPPRelatorioFichaTecnica::ArmazenaInsumo(RelatorioFichaTecnica::Linha linha,
                                                 const CPPDadosFichaTecnicaProduto& insumo,
                                                 const CPPDadosInfoProdServ& produto, int iNivel,
                                                 const CQVCurrencyEx& qtd, const CQVCurrencyEx& qtdComQuebra) {
  linha.LimpaInsumo();
  linha.insumo = insumo;
  linha.produtoInsumo = produto;
  if (insumo.GetPonteiroLocalEstocagem() != 0) {
    const int32_t hr = buffer_.LeBufferLocalES(insumo.GetPonteiroLocalEstocagem(), &linha.local);
    if (hr < 0) return hr;
  }
  if (bValoresEstoque_) {
    const MapaValoresEstoque* valores = nullptr;
    const int32_t hr = ValoresDaFilial(linha.chave.usPonteiroFilial, &valores);
    if (hr < 0) return hr;
    const auto achado = valores->find(insumo.GetPosicaoProduto());
    // A position without a balance is not an error; the zeros from LimpaInsumo remain and are
    // printed.
    if (achado != valores->end()) {
      linha.v8ValorEstoque1 = achado->second.v8Valor1;
      linha.v8ValorEstoque2 = achado->second.v8Valor2;
    }
  }
  // Comes after the copy of the input, whose own quantity it replaces: column 307 prints the total
  // accumulated along the path.
  linha.insumo.SetQuantidade(qtd.GetCY());
  linha.qtdComQuebra = qtdComQuebra;
  linha.produtoInsumo.SetNomeProdServ(CString(' ', iNivel) + produto.GetNomeProdServ());
  ArmazenaLinha(std::move(linha));
  return 0;
}

// Loads all balances of a branch on first use and keeps them, so later inputs cost only a lookup.
// The pointer handed back refers to the cached map.
int32_t CPPRelatorioFichaTecnica::ValoresDaFilial(uint16_t usFilial, const MapaValoresEstoque** mapa) {
  const auto carregado = valoresPorFilial_.find(usFilial);
  if (carregado != valoresPorFilial_.end()) {
    *mapa = &carregado->second;
    return 0;
  }
  IQVES_Movimento* movimento = GetIMovimento();
  // Without the interface, the reason is the code the base class holds.
  if (movimento == nullptr) return GetHR();
  uint32_t ulQtd = 0;
  // Count first, then read. Both calls must ask for the same branch and detail, or the buffer
  // sized from the count won't match the records read.
  HRESULT hr = movimento->QuantidadeSaldosFilial(usFilial, RelatorioFichaTecnica::kDetalheLote, &ulQtd);
  if (FAILED(hr)) return hr;
  std::vector<_REG_ES_SALDOS_PRODUTOSPS> saldos;
  hr = PPDimensionaPelaContagem(saldos, ulQtd);
  if (FAILED(hr)) return hr;
  hr = movimento->LeSaldosFilial(usFilial, RelatorioFichaTecnica::kDetalheLote, ulQtd, saldos.data());
  if (FAILED(hr)) return hr;

  MapaValoresEstoque valores;
  // Room for 21% more than the records, 1210 for 1000, to avoid rehashing while filling; the
  // result doesn't depend on it.
  valores.reserve(static_cast<size_t>(ulQtd * 1.21));
  // A position held under several locations or lots keeps the values of its first record.
  for (const _REG_ES_SALDOS_PRODUTOSPS& saldo : saldos)
    valores.emplace(saldo.regPosicaoProduto,
                    ValoresEstoque{saldo.v8ValorUnitario.int64, saldo.v8ValorUnitarioAlternativo.int64});
  *mapa = &valoresPorFilial_.emplace(usFilial, std::move(valores)).first->second;
  return 0;
}

// Blanks what the line above already shows. The key and the process pointer survive, because
// grouping and the next comparison use them.
void CPPRelatorioFichaTecnica::ArmazenaLinha(RelatorioFichaTecnica::Linha linha) {
  // The empty test must precede back(), which is invalid on an empty vector. When subordinate
  // lines are off, every line keeps its sheet and process columns.
  if (GetUsaLinhaSub() && !linhas_.empty() && linhas_.back().chave == chaveAtual_) {
    // Compares with the line just above only. Two inputs of process 7 show it once; if the first
    // is exploded into a child of process 9, the second shows 7 again.
    const bool bMesmoProcesso = linhas_.back().lPonteiroProcesso == linha.lPonteiroProcesso;
    linha.LimpaFicha();
    if (bMesmoProcesso) linha.LimpaProcesso();
  }
  linhas_.push_back(std::move(linha));
}

// While printing, chaveAtual_ is the key of the last line that went through EscreveCampo, so the
// main line must be written before this is asked. The index is not checked here.
bool CPPRelatorioFichaTecnica::TemLinhaSubordinada(int32_t lLinha) { return linhas_[lLinha].chave == chaveAtual_; }

int32_t CPPRelatorioFichaTecnica::EscreveCampo(uint16_t usCodigo, int32_t lLinha) {
  const RelatorioFichaTecnica::Linha& linha = linhas_[lLinha];
  // Marks this line's sheet as the current one, which is how TemLinhaSubordinada recognizes the
  // lines that follow.
  chaveAtual_ = linha.chave;
  if (EscreveColunaTabela(RelatorioFichaTecnica::kColunasFicha, usCodigo, linha)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, static_cast<uint32_t>(linha.ficha.GetPosicao()));
  // A code found in neither place still gets an empty cell.
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// Leaves chaveAtual_ alone: it runs for main and subordinate lines, which share one key.
int32_t CPPRelatorioFichaTecnica::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  const RelatorioFichaTecnica::Linha& linha = linhas_[lLinha];
  if (EscreveColunaTabela(RelatorioFichaTecnica::kColunasProcessoInsumo, usCodigo, linha)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, static_cast<uint32_t>(linha.ficha.GetPosicao()));
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// Finds the cell type by code: those above 200, extra information included, are looked up in the
// process and input table, the rest in the sheet table. A new column must follow this split to get
// its type.
void CPPRelatorioFichaTecnica::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  const uint8_t cTipo = usCodigo > 200 ? TipoColunaTabela(RelatorioFichaTecnica::kColunasProcessoInsumo, usCodigo)
                                       : TipoColunaTabela(RelatorioFichaTecnica::kColunasFicha, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
