/*
 * Builds the technical sheet in force for a key by merging stored sheets from the general one to
 * the one with most grade items, then applies breaks and losses and, on request, explodes
 * sub-assemblies into their inputs. BuscaComposta drives this: ComporCamadas merges, AplicaPerdas
 * scales, Explode recurses through SugereComposta, which itself comes back to BuscaComposta. Work
 * stays in vectors until Entrega copies the result to task memory for the caller. The handler's
 * filter is shared state, swapped during the merge and put back afterwards. The remaining
 * operations answer usage questions by scanning the headers from record 1.
 */
#include <algorithm>
#include <cstring>

#include "access/PPPosicaoProduto.h"
#include "model/CPPDadosFichaTecnica.h"
#include "model/CPPDadosFluxo.h"
#include "model/CPPDadosMestre.h"
#include "model/CPPDadosProduto.h"
#include "model/CPPDadosTipoOP.h"
#include "model/CPPDadosUnMedida.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPMovimentacaoProduto.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorFichaTecnica.h"

namespace {
namespace ServidorFichaTecnicaComposicao {

constexpr uint8_t kAtivo = 'A';
constexpr uint32_t kCemPorCento = 10000;  // breaks are hundredths of a percent
constexpr uint8_t kPerdaDiminui = 1;
constexpr uint8_t kPerdaAtende = 2;

// Each grade item of the sheet is 0 or the key's.
bool GradeCompativel(const PPDiscoFichaCabecalho& cabecalho, const _REG_POSICAO_PRODUTOPS& posicao) {
  // A zero in the sheet fits any key item, but a zero in the key fits only a zero in the sheet.
  // Sheet items (5, 0, 0) therefore fit key (5, 8, 0), while sheet (5, 8, 0) does not fit key (5,
  // 0, 0).
  auto compativel = [](uint16_t item, uint16_t chave) { return item == 0 || item == chave; };
  return compativel(cabecalho.usItemGrade1, posicao.iPonteiroItemGrade1) &&
         compativel(cabecalho.usItemGrade2, posicao.iPonteiroItemGrade2) &&
         compativel(cabecalho.usItemGrade3, posicao.iPonteiroItemGrade3);
}

// Removed headers stay in the file and PercorreCabecalhos hands them over like the others, so each
// visitor has to make this test itself.
bool Vivo(const PPDiscoFichaCabecalho& cabecalho) { return cabecalho.cRemovido != 1; }

// The grade item the key sets for a layer (1..3), 0 when the layer asks for none.
uint16_t ItemCamada(const _REG_POSICAO_PRODUTOPS& posicao, int iCamada) {
  // Layer 0 and layer 4 both give 0. ComporCamadas relies on the latter when it asks for the layer
  // after the last one.
  const uint16_t itens[] = {posicao.iPonteiroItemGrade1, posicao.iPonteiroItemGrade2, posicao.iPonteiroItemGrade3};
  return iCamada >= 1 && iCamada <= 3 ? itens[iCamada - 1] : 0;
}

// Keeps the grade items up to the layer's number and zeroes the rest, which gives the position
// under which that layer's sheet is stored. For items (5, 8, 9), layer 0 is (0, 0, 0), layer 1 is
// (5, 0, 0) and layer 2 is (5, 8, 0).
_REG_POSICAO_PRODUTOPS PosicaoCamada(const _REG_POSICAO_PRODUTOPS& posicao, int iCamada) {
  _REG_POSICAO_PRODUTOPS camada = posicao;
  if (iCamada < 3) camada.iPonteiroItemGrade3 = 0;
  if (iCamada < 2) camada.iPonteiroItemGrade2 = 0;
  if (iCamada < 1) camada.iPonteiroItemGrade1 = 0;
  return camada;
}

// The input's first zero grade item takes `item` (an input with all three set is never split).
void DefinePrimeiroItemLivre(uint16_t item, _REG_POSICAO_PRODUTOPS* posicao) {
  // An input at (4, 0, 0) that receives 7 becomes (4, 7, 0). The last branch would overwrite a
  // third item already set, so the caller must keep complete positions away from here, as
  // MesclaCamada does with bCompleto.
  if (!posicao->iPonteiroItemGrade1)
    posicao->iPonteiroItemGrade1 = item;
  else if (!posicao->iPonteiroItemGrade2)
    posicao->iPonteiroItemGrade2 = item;
  else
    posicao->iPonteiroItemGrade3 = item;
}

// The decimals an exploded quantity keeps, from its stock unit's decimals.
int CasasExplosao(int casasUnidade) { return casasUnidade == 0 ? 0 : casasUnidade == 1 ? 2 : 4; }

// T is deduced from the vector alone, because the nested pointer type takes no part in deduction.
// The bytes are copied as they are, so T must be trivially copyable, and any pointer inside it
// would be shared with the source rather than duplicated.
template <class T>
HRESULT AlocaCopia(const std::vector<T>& origem, typename std::vector<T>::pointer* destino) {
  *destino = nullptr;
  // An empty list succeeds with a null pointer, so null by itself is not a sign of failure.
  if (origem.empty()) return S_OK;
  *destino = static_cast<T*>(CoTaskMemAlloc(origem.size() * sizeof(T)));
  if (!*destino) return E_OUTOFMEMORY;
  std::memcpy(*destino, origem.data(), origem.size() * sizeof(T));
  return S_OK;
}

// A copy of a process without its children.
_REG_VARMO_PROCESSO_FICHA_TECNICAPS SemFilhos(_REG_VARMO_PROCESSO_FICHA_TECNICAPS processo) {
  // Counts and pointers are cleared together: a count left over a null array, or a pointer still
  // owned by another record, would mislead whoever reads or frees the copy.
  processo.usQuantidadeProdutos = processo.usQuantidadeTolerancia = processo.usQtdImagens = processo.usQtdEtiquetas = 0;
  processo.pregProdutos = nullptr;
  processo.pregTolerancias = nullptr;
  processo.pregImagens = nullptr;
  processo.pregEtiquetas = nullptr;
  return processo;
}

}  // namespace ServidorFichaTecnicaComposicao
}  // namespace

// ---- Pure steps of the composition -----------------------------------------------------------------

HRESULT CPPServidorFichaTecnica::MesclaProduto(const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto,
                                               ProcessoComposto* composto) {
  // A zero quantity means this layer has nothing to say about the input. An entry merged from an
  // earlier layer stays in force, so a zero does not take the input out of the sheet.
  if (produto.vQuantidade.int64 == 0) return S_OK;
  // A large quantity under a break near 100 % can pass the field.
  CY vComQuebra{};
  // Worked out before the composition is touched, so a failure leaves the process's inputs as they
  // were.
  if (HRESULT hr = QuantidadeComQuebra(produto.vQuantidade, produto.usPercentualQuebra, &vComQuebra)) return hr;
  // Inputs are the same when their whole position matches, not just the product: one product under
  // two grade items makes two separate entries.
  auto igual = [&](const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& p) {
    return PPMesmaPosicao(p.regPosicaoProduto, produto.regPosicaoProduto);
  };
  auto existente = std::find_if(composto->produtos.begin(), composto->produtos.end(), igual);
  if (existente == composto->produtos.end()) {
    _REG_VARMO_PRODUTO_FICHA_TECNICAPS novo = produto;
    novo.usQuantidadeGradeProduto = 0;  // grade lines are not part of the composed sheet
    novo.pregGradeProduto = nullptr;
    novo.vQtdComQuebra.int64 = vComQuebra.int64;
    composto->produtos.push_back(novo);
    return S_OK;
  }
  // The more specific layer replaces these values in place. The entry keeps its position in the
  // list and whatever other fields the first layer gave it.
  existente->vQuantidade = produto.vQuantidade;
  existente->v8ValorUnitario = produto.v8ValorUnitario;
  existente->usPonteiroLocalEstocagem = produto.usPonteiroLocalEstocagem;
  existente->usPercentualQuebra = produto.usPercentualQuebra;
  existente->cPermiteAlterar = produto.cPermiteAlterar;
  existente->vQtdComQuebra = vComQuebra;
  return S_OK;
}

// Layers must arrive from the general to the specific, since a later one overrides an earlier one.
// The function keeps no pointer into `camada`; what it needs is copied, so the caller may free the
// layer afterwards.
HRESULT CPPServidorFichaTecnica::MesclaCamada(const _REG_VARMO_FICHA_TECNICAPS& camada, bool bMultiGrades,
                                              uint16_t usItemProximo, FichaComposta* ficha) {
  // Processes are paired by their index in the flow, not by lPonteiroProcesso. The composition
  // grows to the longest layer and does not shrink for a shorter one.
  if (ficha->size() < camada.usQuantidadeProcessos) ficha->resize(camada.usQuantidadeProcessos);
  for (size_t i = 0; i < camada.usQuantidadeProcessos; ++i) {
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& p = camada.pregProcessos[i];
    ProcessoComposto& c = (*ficha)[i];
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS& r = c.processo;
    // These four fields are taken from the latest layer even when zero, so here a zero is a value
    // and not a gap.
    r.v8CustoIndependenteProcesso.int64 = p.v8CustoIndependenteProcesso.int64;
    r.lPonteiroProcesso = p.lPonteiroProcesso;
    r.cRecebeApontamento = p.cRecebeApontamento;
    r.cCustoPorApontamento = p.cCustoPorApontamento;
    // From here on a zero or empty field means "not set in this layer" and lets the earlier value
    // through. With a general process cost of 12 and a specific one of 0, the result stays 12.
    if (p.v8CustoProcesso.int64) r.v8CustoProcesso.int64 = p.v8CustoProcesso.int64;
    if (p.v8CustoProcessoTerceirizacao.int64)
      r.v8CustoProcessoTerceirizacao.int64 = p.v8CustoProcessoTerceirizacao.int64;
    if (p.vCapacidadeProdutiva.int64) r.vCapacidadeProdutiva.int64 = p.vCapacidadeProdutiva.int64;
    if (p.v8TempoPadraoMinPorUnidade.int64) r.v8TempoPadraoMinPorUnidade.int64 = p.v8TempoPadraoMinPorUnidade.int64;
    if (p.usPercentualQuebra) r.usPercentualQuebra = p.usPercentualQuebra;
    if (p.cApontarPesoBruto) r.cApontarPesoBruto = p.cApontarPesoBruto;
    if (p.szDetalhe[0]) std::memcpy(r.szDetalhe, p.szDetalhe, sizeof r.szDetalhe);

    // Images flagged for export replace the earlier list as a group. The list is cleared when the
    // first flagged one turns up, so a layer without any keeps the images already merged, and a
    // layer with several does not wipe its own.
    bool bImagensLimpas = false;
    for (size_t j = 0; j < p.usQtdImagens; ++j) {
      if (!p.pregImagens[j].cImagemExportacaoOP) continue;
      if (!bImagensLimpas) c.imagens.clear();
      bImagensLimpas = true;
      c.imagens.push_back(p.pregImagens[j]);
    }
    // Labels and tolerances are replaced as whole lists, not merged item by item; an empty list
    // leaves the earlier layer's in place.
    if (p.usQtdEtiquetas) c.etiquetas.assign(p.pregEtiquetas, p.pregEtiquetas + p.usQtdEtiquetas);
    if (p.usQuantidadeTolerancia)
      c.tolerancias.assign(p.pregTolerancias, p.pregTolerancias + p.usQuantidadeTolerancia);

    for (size_t j = 0; j < p.usQuantidadeProdutos; ++j) {
      const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto = p.pregProdutos[j];
      const _REG_POSICAO_PRODUTOPS& pos = produto.regPosicaoProduto;
      // An input with all three grade items set has no free slot for a grade line to fill, so it
      // is merged with its own quantity even when the switch is on.
      const bool bCompleto = pos.iPonteiroItemGrade1 && pos.iPonteiroItemGrade2 && pos.iPonteiroItemGrade3;
      if (!bMultiGrades || usItemProximo == 0 || bCompleto) {
        if (HRESULT hr = MesclaProduto(produto, &c)) return hr;
        continue;
      }
      // The input is split by its grade lines: those for the key's next item each give a copy with
      // the line's quantity and the input item it names. If the key's next item is 7 and the line
      // for 7 says 2.5 of item 3, an input at (0, 0, 0) enters as 2.5 at (3, 0, 0). Without a
      // matching line the input adds nothing from this layer.
      for (size_t g = 0; g < produto.usQuantidadeGradeProduto; ++g) {
        const _REG_PP_GRADE_PRODUTO_FICHAPS& linha = produto.pregGradeProduto[g];
        if (linha.usPonteiroItemGradeProduto != usItemProximo) continue;
        _REG_VARMO_PRODUTO_FICHA_TECNICAPS copia = produto;
        copia.vQuantidade.int64 = linha.vQuantidade.int64;
        ServidorFichaTecnicaComposicao::DefinePrimeiroItemLivre(linha.usPonteiroItemGradeInsumo,
                                                                &copia.regPosicaoProduto);
        if (HRESULT hr = MesclaProduto(copia, &c)) return hr;
      }
    }
  }
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::QuantidadeComQuebra(CY vQuantidade, uint32_t ulQuebra, CY* pComQuebra) {
  // A break of 100 % or more leaves nothing of the input: the quantity with break has no value.
  if (ulQuebra >= ServidorFichaTecnicaComposicao::kCemPorCento) return PPErroHResult(kPPErroArgumentoInvalido);
  // A quantity of 8 with a break of 2000 (20 %) gives 8 * 10000 / 8000 = 10, the amount to draw so
  // that 8 remain. The guard above keeps the divisor at 1 or more.
  if (!PPProdutoQuociente(vQuantidade.int64, ServidorFichaTecnicaComposicao::kCemPorCento,
                          ServidorFichaTecnicaComposicao::kCemPorCento - ulQuebra, 1, pComQuebra->int64))
    return kPPErroValorExcedeCampo;
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::FatorPerdaInsumo(uint8_t cTipoPerdaInsumo, uint32_t ulDiminui, uint32_t ulAtende,
                                                  FatorPerda* pFator) {
  // (1 - before) under rule 1, 1 / (1 - from here on) under rule 2.
  constexpr int64_t kCem = ServidorFichaTecnicaComposicao::kCemPorCento;
  *pFator = {kCem, kCem};
  // With 500 (5 %) lost before the process, the factor is 9500 / 10000 and 100 becomes 95. Exactly
  // 10000 is accepted and gives a multiplier of 0.
  if (cTipoPerdaInsumo == ServidorFichaTecnicaComposicao::kPerdaDiminui) {
    if (ulDiminui > kCem) return PPErroHResult(kPPErroArgumentoInvalido);
    pFator->multiplicador = kCem - ulDiminui;
  } else if (cTipoPerdaInsumo == ServidorFichaTecnicaComposicao::kPerdaAtende) {
    // Here 10000 is refused as well, because it would be the divisor's zero. With 1300 (13 %)
    // still to be lost, the factor is 10000 / 8700 and 100 becomes 114.9425. Under any other rule
    // value the factor stays 1.
    if (ulAtende >= kCem) return PPErroHResult(kPPErroArgumentoInvalido);
    pFator->divisor = kCem - ulAtende;
  }
  return S_OK;
}

// As an order reckons an input's quantity from its total: one reckoning of both.
bool CPPServidorFichaTecnica::QuantidadeFilho(CY pai, CY filho, bool bDivide, int casas, CY& resultado) {
  // The callee takes the child's quantity first and the parent's second, the reverse of this
  // function's parameters. The order decides the result when dividing.
  return PPQuantidadeInsumo(filho.int64, pai.int64, bDivide, casas, resultado.int64);
}

HRESULT CPPServidorFichaTecnica::FatorPerda::Aplica(CY* pQuantidade) const {
  // Multiplying and dividing in one step keeps the product exact until the single rounding at the
  // end.
  if (!PPProdutoQuociente(pQuantidade->int64, multiplicador, divisor, 1, pQuantidade->int64))
    return kPPErroValorExcedeCampo;
  return S_OK;
}

// Runs once per composition, after the last layer is merged: a second run would apply the factor
// again to quantities that already carry it.
HRESULT CPPServidorFichaTecnica::AplicaPerdas(uint8_t cTipoPerdaInsumo, FichaComposta* ficha) {
  // Summed wide: a 16-bit sum wraps past 65535 into a small, wrong break.
  uint32_t ulTotal = 0;
  for (const ProcessoComposto& c : *ficha) ulTotal += c.processo.usPercentualQuebra;
  uint32_t ulAntes = 0;
  for (ProcessoComposto& c : *ficha) {
    const uint32_t ulDiminui = ulAntes;
    // The process's own break counts in the "from here on" chain but not in the "before" chain.
    // For breaks 500, 1000 and 300 the total is 1800: the first process gets 0 and 1800, the
    // second 500 and 1300, the third 1500 and 300.
    const uint32_t ulAtende = ulTotal - ulAntes;
    ulAntes += c.processo.usPercentualQuebra;
    // The record's fields have 16 bits, so the chains are capped there for display, while the
    // factor below is worked out from the full sums.
    c.processo.usPercCalcDiminuiQuant = static_cast<uint16_t>(std::min<uint32_t>(ulDiminui, 0xFFFF));
    c.processo.usPercCalcAtendeQuant = static_cast<uint16_t>(std::min<uint32_t>(ulAtende, 0xFFFF));
    FatorPerda fator{};
    if (HRESULT hr = FatorPerdaInsumo(cTipoPerdaInsumo, ulDiminui, ulAtende, &fator)) return hr;
    for (_REG_VARMO_PRODUTO_FICHA_TECNICAPS& produto : c.produtos) {
      // The loss factor comes on top of the input's own break, already in this quantity.
      // vQuantidade keeps the net amount untouched.
      CY vComQuebra = produto.vQtdComQuebra;
      if (HRESULT hr = fator.Aplica(&vComQuebra)) return hr;
      produto.vQtdComQuebra = vComQuebra;
    }
  }
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::Converte(const FichaComposta& ficha, _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
  // Count and pointer are reset first, so an early return on an empty sheet or lack of memory
  // leaves a consistent record with no processes.
  pRegPS->usQuantidadeProcessos = 0;
  pRegPS->pregProcessos = nullptr;
  if (ficha.empty()) return S_OK;
  const size_t tamanho = ficha.size() * sizeof(_REG_VARMO_PROCESSO_FICHA_TECNICAPS);
  auto* processos = static_cast<_REG_VARMO_PROCESSO_FICHA_TECNICAPS*>(CoTaskMemAlloc(tamanho));
  if (!processos) return E_OUTOFMEMORY;
  // Zeroing matters for the failure path: processes not yet reached have null arrays and zero
  // counts, so the release at the end can walk the whole block.
  std::memset(processos, 0, tamanho);
  pRegPS->pregProcessos = processos;
  pRegPS->usQuantidadeProcessos = static_cast<uint16_t>(ficha.size());
  // Each count is set after its array has been allocated, so a record abandoned halfway does not
  // announce elements that are not there.
  HRESULT hr = S_OK;
  for (size_t i = 0; i < ficha.size() && hr == S_OK; ++i) {
    const ProcessoComposto& c = ficha[i];
    _REG_VARMO_PROCESSO_FICHA_TECNICAPS& r = processos[i];
    r = ServidorFichaTecnicaComposicao::SemFilhos(c.processo);
    if ((hr = ServidorFichaTecnicaComposicao::AlocaCopia(c.produtos, PPCampoSaida(&r.pregProdutos)))) break;
    r.usQuantidadeProdutos = static_cast<uint16_t>(c.produtos.size());
    if ((hr = ServidorFichaTecnicaComposicao::AlocaCopia(c.tolerancias, PPCampoSaida(&r.pregTolerancias)))) break;
    r.usQuantidadeTolerancia = static_cast<uint16_t>(c.tolerancias.size());
    if ((hr = ServidorFichaTecnicaComposicao::AlocaCopia(c.imagens, PPCampoSaida(&r.pregImagens)))) break;
    r.usQtdImagens = static_cast<uint16_t>(c.imagens.size());
    if ((hr = ServidorFichaTecnicaComposicao::AlocaCopia(c.etiquetas, PPCampoSaida(&r.pregEtiquetas)))) break;
    r.usQtdEtiquetas = static_cast<uint16_t>(c.etiquetas.size());
  }
  // The caller receives either the complete record or none of the arrays.
  if (hr) CPPDadosFichaTecnica::LiberaArraysDoServidor(pRegPS);
  return hr;
}

// ---- Composition -----------------------------------------------------------------------------------

template <class Visita>
HRESULT CPPServidorFichaTecnica::PercorreCabecalhos(CPPArquivosFichaTecnica& arquivos, Visita visita) {
  // Records are numbered from 1, so the count is also the number of the last one.
  const int32_t quantidade = arquivos.m_arqCabecalho.GetQuantidadeRegistros();
  if (quantidade < 0) {  // the count hides why the file would not open: ask the open itself
    const int erro = arquivos.m_arqCabecalho.AbreFisico();
    return erro ? PPErroHResultMotor(erro) : E_FAIL;
  }
  for (int32_t p = 1; p <= quantidade; ++p) {
    PPDiscoFichaCabecalho cabecalho{};
    if (int erro = arquivos.m_arqCabecalho.Le(static_cast<uint32_t>(p), &cabecalho)) return PPErroHResultMotor(erro);
    // A visitor that stops early still yields S_OK. One that stops because of its own failure has
    // to keep the error outside, as ProdutoTeveMovimentacao does with hrLeitura.
    if (!visita(p, cabecalho)) break;
  }
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::LeMultiGrades(CPPArquivosFichaTecnica& arquivos, int32_t lPonteiroFluxo,
                                               bool* pbMultiGrades) {
  *pbMultiGrades = false;
  CPPBufferDados* buffer = arquivos.GetBufferDados();
  if (!buffer) return PPErroHResult(kPPErroNaoInicializado);
  CPPDadosFluxo fluxo;
  if (HRESULT hr = buffer->LeBufferFluxo(lPonteiroFluxo, &fluxo); FAILED(hr)) return hr;
  // A flow without an order type has nowhere to read the switch from, and it stays off.
  if (fluxo.GetPonteiroTipoOP() <= 0) return S_OK;
  CPPDadosTipoOP tipoOP;
  if (HRESULT hr = buffer->LeBufferTipoOP(fluxo.GetPonteiroTipoOP(), &tipoOP, 0); FAILED(hr)) return hr;
  *pbMultiGrades = tipoOP.GetMultiGradesFichasTecnicas() != 0;
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::ComporCamadas(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                               CPPArquivosFichaTecnica& arquivos, FichaComposta* ficha,
                                               uint8_t* pcCasasDecimais) {
  bool bMultiGrades = false;
  if (HRESULT hr = LeMultiGrades(arquivos, chave.lPonteiroFluxoProcesso, &bMultiGrades); FAILED(hr)) return hr;
  const bool bProduto = chave.cTipoProdutoServico == 'P';
  // Grade splitting applies to products alone; a service has just the general layer, so there is
  // no next grade item to match.
  bMultiGrades = bMultiGrades && bProduto;
  const _REG_POSICAO_PRODUTOPS& posicao = chave.regPosicaoProdutoServico;
  // Layer 0 is the sheet without grade items and layers 1 to 3 add one item each. A gap in the key
  // skips its layer but not those after it: key (5, 0, 9) reads (0, 0, 0), (5, 0, 0) and then (5,
  // 0, 9).
  for (int iCamada = 0; iCamada <= 3; ++iCamada) {
    if (iCamada > 0 && (!bProduto || ServidorFichaTecnicaComposicao::ItemCamada(posicao, iCamada) == 0)) continue;
    _REG_VARMO_KEY_FICHA_TECNICAPS chaveCamada = chave;
    chaveCamada.regPosicaoProdutoServico = ServidorFichaTecnicaComposicao::PosicaoCamada(posicao, iCamada);
    int32_t lPntr = 0;
    if (HRESULT hr = Existe(chaveCamada, &lPntr, &arquivos, 1); FAILED(hr)) return hr;
    // A layer without a sheet is normal. When none has one, the composition stays empty and the
    // result is still S_OK, which ExpandeInsumo reads as "bought, not made".
    if (lPntr == 0) continue;
    _REG_VARMO_FICHA_TECNICAPS camada{};
    HRESULT hr = LePonteiros(1, &lPntr, &camada, &arquivos);
    if (SUCCEEDED(hr))
      hr = MesclaCamada(camada, bMultiGrades, ServidorFichaTecnicaComposicao::ItemCamada(posicao, iCamada + 1), ficha);
    // The decimals come from the last merged layer that has processes, so a sheet with just a
    // header does not change them.
    if (SUCCEEDED(hr) && camada.usQuantidadeProcessos > 0) *pcCasasDecimais = camada.cQuantidadeCasasDecimaisEstoque;
    // The layer's arrays belong to this loop and are released before the error test, so that a
    // failed merge does not leak them.
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&camada);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CPPServidorFichaTecnica::BuscaComposta(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                               CPPArquivosFichaTecnica& arquivos, FichaComposta* ficha,
                                               uint8_t* pcCasasDecimais) {
  // The master settings are read before the filter is swapped, so a failure here returns with the
  // caller's filter still in place.
  CPPBufferDados* buffer = arquivos.GetBufferDados();
  if (!buffer) return PPErroHResult(kPPErroNaoInicializado);
  CPPDadosMestre mestre;
  if (HRESULT hr = buffer->LeBufferMestrePP(&mestre); FAILED(hr)) return hr;

  // Only active sheets take part; the caller's filter comes back whatever happens.
  const _REG_VARMO_FILTROPS filtroSalvo = GetFiltro();
  _REG_VARMO_FILTROPS filtroAtivas{};
  filtroAtivas.cAtivo = ServidorFichaTecnicaComposicao::kAtivo;
  SetFiltro(filtroAtivas);
  // Nothing may return between the two SetFiltro calls. The result is examined after the restore,
  // otherwise an error would leave the handler filtering by active sheets.
  HRESULT hr = ComporCamadas(chave, arquivos, ficha, pcCasasDecimais);
  SetFiltro(filtroSalvo);
  if (FAILED(hr)) return hr;

  // Losses go in before the explosion because it multiplies the quantities with break down the
  // levels; each sub-assembly's own losses are applied by its own pass through here.
  if ((hr = AplicaPerdas(mestre.GetTipoPerdaInsumo(), ficha))) return hr;
  if (!chave.cUtilizarFormaRecursiva) return S_OK;
  FichaComposta explodida;
  if ((hr = Explode(chave, arquivos, *ficha, &explodida))) return hr;
  *ficha = std::move(explodida);
  return S_OK;
}

// Scans for the active sheet of the key's type, product, collection and branch with the deepest
// grade item. Outputs are written only on a match, so the caller must set them to zero beforehand.
// The key's flow is not used as a condition.
HRESULT CPPServidorFichaTecnica::EscolheFicha(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                              CPPArquivosFichaTecnica& arquivos, int32_t* plFluxo,
                                              uint16_t* pusFilial) {
  const _REG_POSICAO_PRODUTOPS& posicao = chave.regPosicaoProdutoServico;
  int iNivel = 0;
  return PercorreCabecalhos(arquivos, [&](int32_t, const PPDiscoFichaCabecalho& c) {
    if (!ServidorFichaTecnicaComposicao::Vivo(c) || c.cAtivo != ServidorFichaTecnicaComposicao::kAtivo ||
        c.cTipoProdutoServico != chave.cTipoProdutoServico)
      return true;
    if (static_cast<uint32_t>(c.lPonteiroProduto) != posicao.lPonteiroProduto) return true;
    if (c.lPonteiroColecao != chave.lPonteiroColecao || !ServidorFichaTecnicaComposicao::GradeCompativel(c, posicao))
      return true;
    // Only the key's branch: a key of branch 0 taking any would bring another branch's costs and
    // flow, and could choose a branch that the user may not see.
    if (c.usPonteiroFilial != chave.usPonteiroFilial) return true;
    // The rank is set by the highest grade slot filled: 1 for a general sheet, up to 4 when the
    // third item is set.
    const int iCandidato = c.usItemGrade3 ? 4 : c.usItemGrade2 ? 3 : c.usItemGrade1 ? 2 : 1;
    // The comparison is strict, so between sheets of equal rank the one with the lower record
    // number wins.
    if (iCandidato > iNivel) {
      iNivel = iCandidato;
      *plFluxo = c.lPonteiroFluxoProcesso;
      *pusFilial = c.usPonteiroFilial;
    }
    // Rank 4 cannot be beaten, so the scan ends there.
    return iNivel < 4;
  });
}

HRESULT CPPServidorFichaTecnica::SugereComposta(_REG_VARMO_KEY_FICHA_TECNICAPS* pChave,
                                                CPPArquivosFichaTecnica& arquivos, FichaComposta* ficha,
                                                uint8_t* pcCasasDecimais, bool* pbAchou) {
  *pbAchou = false;
  for (;;) {
    // A key with both flow and branch is used as it stands, without checking that a sheet exists:
    // *pbAchou becomes true even if the composition then comes out empty.
    if (pChave->lPonteiroFluxoProcesso > 0 && pChave->usPonteiroFilial != 0) {
      *pbAchou = true;
      return BuscaComposta(*pChave, arquivos, ficha, pcCasasDecimais);
    }
    int32_t lFluxo = 0;
    uint16_t usFilial = 0;
    if (HRESULT hr = EscolheFicha(*pChave, arquivos, &lFluxo, &usFilial)) return hr;
    // The sheet found supplies flow and branch together, so a flow that came in the key without a
    // branch is replaced.
    if (lFluxo != 0 || usFilial != 0) {
      pChave->lPonteiroFluxoProcesso = lFluxo;
      pChave->usPonteiroFilial = usFilial;
      *pbAchou = true;
      return BuscaComposta(*pChave, arquivos, ficha, pcCasasDecimais);
    }
    // The search is repeated once without the collection. The key is changed for good, so the
    // caller sees collection 0 when the general sheet was the one used. With the collection
    // already at 0 the loop ends here.
    if (pChave->lPonteiroColecao <= 0) return S_OK;
    pChave->lPonteiroColecao = 0;
  }
}

HRESULT CPPServidorFichaTecnica::Entrega(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave, const FichaComposta& ficha,
                                         uint8_t cCasasDecimais, _REG_VARMO_FICHA_TECNICAPS* pRegPS) {
  *pRegPS = _REG_VARMO_FICHA_TECNICAPS{};
  // The key given here is the one actually used, so after a suggestion the record shows the flow,
  // branch and collection that were chosen.
  pRegPS->regPosicaoProdutoServico = chave.regPosicaoProdutoServico;
  pRegPS->lPonteiroColecao = chave.lPonteiroColecao;
  pRegPS->lPonteiroFluxoProcesso = chave.lPonteiroFluxoProcesso;
  pRegPS->usPonteiroFilial = chave.usPonteiroFilial;
  pRegPS->cTipoProdutoServico = chave.cTipoProdutoServico;
  pRegPS->cQuantidadeCasasDecimaisEstoque = cCasasDecimais;
  return Converte(ficha, pRegPS);
}

// ---- Explosion -------------------------------------------------------------------------------------

HRESULT CPPServidorFichaTecnica::Explode(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                         CPPArquivosFichaTecnica& arquivos, const FichaComposta& composta,
                                         FichaComposta* resultado) {
  // The sheet's own processes go in first and in the same order, so index k means the same process
  // in both lists. Processes of sub-assemblies are appended behind them. Tolerances, images and
  // labels are not carried into the exploded sheet.
  for (const ProcessoComposto& c : composta)
    resultado->push_back(ProcessoComposto{ServidorFichaTecnicaComposicao::SemFilhos(c.processo), {}, {}, {}, {}});
  for (size_t k = 0; k < composta.size(); ++k)
    for (const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& insumo : composta[k].produtos)
      if (HRESULT hr = ExpandeInsumo(chave, arquivos, insumo, insumo.vQuantidade, insumo.vQtdComQuebra, k, {},
                                     resultado))
        return hr;
  return S_OK;
}

// `caminho` is a copy: a sub-assembly met again on another branch is expanded again, one met on
// its own path is a leaf.
HRESULT CPPServidorFichaTecnica::ExpandeInsumo(const _REG_VARMO_KEY_FICHA_TECNICAPS& chave,
                                               CPPArquivosFichaTecnica& arquivos,
                                               const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& insumo, CY vQtd,
                                               CY vQtdQuebra, size_t iProcesso, CaminhoExplosao caminho,
                                               FichaComposta* resultado) {
  // Adds the input, with the quantities accumulated down to here, to the process that consumes it.
  // The process is reached by index because the vector may have moved its elements as it grew.
  auto folha = [&] {
    _REG_VARMO_PRODUTO_FICHA_TECNICAPS copia = insumo;
    copia.vQuantidade.int64 = vQtd.int64;
    copia.vQtdComQuebra.int64 = vQtdQuebra.int64;
    (*resultado)[iProcesso].produtos.push_back(copia);
    return S_OK;
  };
  CPPBufferDados* buffer = arquivos.GetBufferDados();
  if (!buffer) return PPErroHResult(kPPErroNaoInicializado);
  const _REG_POSICAO_PRODUTOPS& posicao = insumo.regPosicaoProduto;
  CPPDadosProduto produto;
  if (HRESULT hr = buffer->LeBufferProduto(static_cast<int32_t>(posicao.lPonteiroProduto), &produto, 0); FAILED(hr))
    return hr;
  auto naPosicao = [&](const _REG_POSICAO_PRODUTOPS& p) { return PPMesmaPosicao(p, posicao); };
  // Third-party products are bought and end the descent. The path test ends cycles: if A uses B
  // and B uses A, the second A is listed as an input instead of being opened again without end.
  if (produto.GetProdutoDeTerceiros() || std::any_of(caminho.begin(), caminho.end(), naPosicao)) return folha();
  caminho.push_back(posicao);

  // The recursive flag stays zero in this key, so BuscaComposta returns a single level and the
  // descent remains here, where the path is known. The flow is left at zero too, which makes
  // SugereComposta look for the input's own.
  _REG_VARMO_KEY_FICHA_TECNICAPS chaveInsumo{};
  chaveInsumo.regPosicaoProdutoServico = posicao;
  chaveInsumo.lPonteiroColecao = chave.lPonteiroColecao;
  chaveInsumo.usPonteiroFilial = chave.usPonteiroFilial;
  chaveInsumo.cTipoProdutoServico = 'P';
  FichaComposta propria;
  uint8_t cCasas = 0;
  bool bAchou = false;
  if (HRESULT hr = SugereComposta(&chaveInsumo, arquivos, &propria, &cCasas, &bAchou)) return hr;
  // No sheet, or one without processes, means there is nothing to open: the product itself is what
  // the parent consumes.
  if (propria.empty()) return folha();

  CPPDadosMestre mestre;
  if (HRESULT hr = buffer->LeBufferMestrePP(&mestre); FAILED(hr)) return hr;
  bool bTeveInsumo = false;
  for (const ProcessoComposto& c : propria) {
    // The index is taken before the append and stays valid while deeper levels append more
    // processes; a reference to the element would not.
    const size_t iNovo = resultado->size();
    resultado->push_back(ProcessoComposto{ServidorFichaTecnicaComposicao::SemFilhos(c.processo), {}, {}, {}, {}});
    for (const _REG_VARMO_PRODUTO_FICHA_TECNICAPS& sub : c.produtos) {
      bTeveInsumo = true;
      CPPDadosProduto produtoSub;
      HRESULT hr = buffer->LeBufferProduto(static_cast<int32_t>(sub.regPosicaoProduto.lPonteiroProduto), &produtoSub, 0);
      if (FAILED(hr)) return hr;
      CPPDadosUnMedida unidade;
      if (FAILED(hr = buffer->LeBufferUnMedida(produtoSub.GetPonteiroUnidadeMedidaEstoque(), &unidade))) return hr;
      // For 3 parents and 0.125 per parent the exact result is 0.375. A stock unit with one
      // decimal keeps two, giving 0.38; a unit without decimals gives 0.
      const int casas = ServidorFichaTecnicaComposicao::CasasExplosao(unidade.GetCasasDecimais());
      // Packaging states how much of the parent one piece holds, so it divides: 120 units at 12
      // per box need 10 boxes. Both the master switch and the product's own mark are needed. The
      // quantity with break can be zero even when the net one is not, since a loss of exactly 100
      // % under rule 1 zeroes it.
      const bool bDivide = mestre.GetTratarInsumoEmbalagem() && produtoSub.GetEmbalagem();
      // A packaging input whose quantities are zero has nothing to divide by.
      if (bDivide && (sub.vQuantidade.int64 == 0 || sub.vQtdComQuebra.int64 == 0))
        return PPErroHResult(kPPErroArgumentoInvalido);
      // The net quantity and the one with break descend separately, each combined with its own
      // counterpart. The rounded result becomes the parent quantity of the next level.
      CY quantidade{}, comQuebra{};
      if (!QuantidadeFilho(vQtd, sub.vQuantidade, bDivide, casas, quantidade) ||
          !QuantidadeFilho(vQtdQuebra, sub.vQtdComQuebra, bDivide, casas, comQuebra))
        return kPPErroValorExcedeCampo;
      // The sub-input is charged to the newly appended process of the sub-assembly, not to the one
      // that consumes the sub-assembly.
      if ((hr = ExpandeInsumo(chave, arquivos, sub, quantidade, comQuebra, iNovo, caminho, resultado))) return hr;
    }
  }
  // A sheet whose processes consume nothing leaves its processes in the result and keeps the
  // product as an input, so the quantity is not lost.
  return bTeveInsumo ? S_OK : folha();
}

// ---- Public operations -----------------------------------------------------------------------------

HRESULT CPPServidorFichaTecnica::BuscaFichaProduto(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS,
                                                   _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                                                   CPPArquivosFichaTecnica* arquivos) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  *pRegPS = _REG_VARMO_FICHA_TECNICAPS{};
  LeituraFicha leitura(*this, arquivos);
  if (HRESULT hr = leitura.Abre()) return hr;
  FichaComposta ficha;
  uint8_t cCasas = 0;
  // The key is not completed here, so it has to bring its flow and branch. If no sheet stands for
  // it, the caller gets S_OK and a record with the key and no processes.
  if (HRESULT hr = BuscaComposta(regKeyPS, leitura.Arquivos(), &ficha, &cCasas)) return hr;
  return Entrega(regKeyPS, ficha, cCasas, pRegPS);
}

HRESULT CPPServidorFichaTecnica::SugerirFichaTecnica(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS,
                                                     _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                                                     CPPArquivosFichaTecnica* arquivos) {
  if (!pRegPS) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  LeituraFicha leitura(*this, arquivos);
  if (HRESULT hr = leitura.Abre()) return hr;
  FichaComposta ficha;
  uint8_t cCasas = 0;
  bool bAchou = false;
  // regKeyPS is this function's own copy, so the changes made during the search reach the caller
  // through the delivered record and not through the argument.
  if (HRESULT hr = SugereComposta(&regKeyPS, leitura.Arquivos(), &ficha, &cCasas, &bAchou)) return hr;
  if (!bAchou) return S_OK;  // none: the output is left as it was
  return Entrega(regKeyPS, ficha, cCasas, pRegPS);
}

HRESULT CPPServidorFichaTecnica::BuscaFluxosProduto(_REG_VARMO_KEY_FICHA_TECNICAPS regKeyPS,
                                                    _REG_VARMO_PONTEIROSPS* pFluxos) {
  if (!pFluxos) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  LeituraFicha leitura(*this, nullptr);
  if (HRESULT hr = leitura.Abre()) return hr;
  const _REG_POSICAO_PRODUTOPS& posicao = regKeyPS.regPosicaoProdutoServico;
  std::vector<uint32_t> fluxos;
  int32_t lColecao = regKeyPS.lPonteiroColecao;
  // The first pass respects the collection. If it finds no flow, a second pass drops the condition
  // and accepts sheets of any collection, unlike EscolheFicha, where 0 matches sheets without one.
  for (;;) {
    HRESULT hr = PercorreCabecalhos(leitura.Arquivos(), [&](int32_t, const PPDiscoFichaCabecalho& c) {
      if (!ServidorFichaTecnicaComposicao::Vivo(c) || c.cAtivo != ServidorFichaTecnicaComposicao::kAtivo) return true;
      if (static_cast<uint32_t>(c.lPonteiroProduto) != posicao.lPonteiroProduto ||
          !ServidorFichaTecnicaComposicao::GradeCompativel(c, posicao))
        return true;
      if (lColecao && c.lPonteiroColecao != lColecao) return true;
      // Branch 0 in the key means sheets of any branch.
      if (regKeyPS.usPonteiroFilial && c.usPonteiroFilial != regKeyPS.usPonteiroFilial) return true;
      const auto fluxo = static_cast<uint32_t>(c.lPonteiroFluxoProcesso);
      // Several sheets may share a flow; it is listed once, in the order in which it was first
      // met.
      if (std::find(fluxos.begin(), fluxos.end(), fluxo) == fluxos.end()) fluxos.push_back(fluxo);
      return true;
    });
    if (hr) return hr;
    if (!fluxos.empty() || lColecao == 0) break;
    lColecao = 0;
  }
  return PPEntregaPonteiros(fluxos, pFluxos);
}

HRESULT CPPServidorFichaTecnica::FichaUsaColecaoOuFluxo(_REG_VARMO_FILTROPS filtro, uint8_t* pbUsado) {
  if (!pbUsado) return E_POINTER;
  *pbUsado = 0;
  if (HRESULT hr = VerificaInicializado()) return hr;
  LeituraFicha leitura(*this, nullptr);
  if (HRESULT hr = leitura.Abre()) return hr;
  return PercorreCabecalhos(leitura.Arquivos(), [&](int32_t, const PPDiscoFichaCabecalho& c) {
    // Inactive sheets count as use as well, since just the removed ones are passed over.
    if (!ServidorFichaTecnicaComposicao::Vivo(c)) return true;
    // The test for non-zero keeps an empty filter field from matching the sheets that have no
    // collection or flow.
    const bool bFluxo = filtro.lPonteiroFluxoProcesso && c.lPonteiroFluxoProcesso == filtro.lPonteiroFluxoProcesso;
    const bool bColecao = filtro.lPonteiroColecao && c.lPonteiroColecao == filtro.lPonteiroColecao;
    if (bFluxo || bColecao) *pbUsado = 1;
    return *pbUsado == 0;
  });
}

// Neither output is cleared: the flag is only ever set and the level is read before being raised.
// The caller must initialize both, which also lets it carry over a level found elsewhere.
HRESULT CPPServidorFichaTecnica::ProdutoTeveMovimentacao(uint32_t lPonteiroProduto, int32_t* bTeve,
                                                         uint16_t* iNivelGradeEmUso) {
  if (!bTeve || !iNivelGradeEmUso) return E_POINTER;
  if (HRESULT hr = VerificaInicializado()) return hr;
  LeituraFicha leitura(*this, nullptr);
  if (HRESULT hr = leitura.Abre()) return hr;
  CPPArquivosFichaTecnica& arquivos = leitura.Arquivos();
  HRESULT hrLeitura = S_OK;
  auto confere = [&](uint32_t lProduto, uint16_t item1, uint16_t item2, uint16_t item3) {
    if (lProduto != lPonteiroProduto) return;
    *bTeve = 1;
    PPElevaNivelGrade(item1, item2, item3, iNivelGradeEmUso);
  };
  HRESULT hr = PercorreCabecalhos(arquivos, [&](int32_t, const PPDiscoFichaCabecalho& c) {
    // A service sheet's pointer does not name a product, so it must not be compared with one; the
    // sheet is passed over whole.
    if (!ServidorFichaTecnicaComposicao::Vivo(c) || c.cTipoProdutoServico == 'S') return true;
    confere(static_cast<uint32_t>(c.lPonteiroProduto), c.usItemGrade1, c.usItemGrade2, c.usItemGrade3);
    // Level 3 is the highest there is, so reading stops as soon as it is reached. A sheet's
    // processes, and each process's inputs, lie in consecutive records from the first one.
    for (uint32_t i = 0; i < c.usQuantidadeProcessos && *iNivelGradeEmUso < 3; ++i) {
      PPDiscoFichaProcesso processo{};
      if (int erro = arquivos.m_arqProcesso.Le(c.ulPrimeiroProcesso + i, &processo)) {
        // Returning false would look like a normal stop to the scan, so the read error is kept
        // aside and handed back at the end.
        hrLeitura = PPErroHResultMotor(erro);
        return false;
      }
      for (uint32_t j = 0; j < processo.usQuantidadeProdutos && *iNivelGradeEmUso < 3; ++j) {
        PPDiscoFichaProduto produto{};
        if (int erro = arquivos.m_arqProduto.Le(processo.ulPrimeiroProduto + j, &produto)) {
          hrLeitura = PPErroHResultMotor(erro);
          return false;
        }
        confere(static_cast<uint32_t>(produto.lPonteiroProduto), produto.usItemGrade1, produto.usItemGrade2,
                produto.usItemGrade3);
      }
    }
    return *iNivelGradeEmUso < 3;
  });
  // The scan's own error comes first; otherwise the one kept by the visitor, or S_OK.
  return hr ? hr : hrLeitura;
}

HRESULT CPPServidorFichaTecnica::LePonteirosSomenteCabecalho(int32_t lQtd, int32_t* plPntrs,
                                                             _REG_VARMO_FICHA_TECNICAPS* pRegPS,
                                                             CPPArquivosFichaTecnica* arquivos) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (lQtd <= 0 || !plPntrs || !pRegPS) return PPErroHResult(kPPErroArgumentoInvalido);
  LeituraFicha leitura(*this, arquivos);
  if (HRESULT hr = leitura.Abre()) return hr;
  // Output i corresponds to pointer i. Removed sheets are converted like the others, and a read
  // error ends the loop with the earlier records already filled.
  for (int32_t i = 0; i < lQtd; ++i) {
    PPDiscoFichaCabecalho cabecalho{};
    if (int erro = leitura.Arquivos().m_arqCabecalho.Le(static_cast<uint32_t>(plPntrs[i]), &cabecalho))
      return PPErroHResultMotor(erro);
    ConverteCabecalho(static_cast<uint32_t>(plPntrs[i]), cabecalho, &pRegPS[i]);
  }
  return S_OK;
}
