/*
 * Finds the items of one kind that no loaded technical sheet covers, and adds a report line for
 * each. Monta loads the filtered sheets first, then has BuscaPonteirosProdutos fill ponteiros_,
 * and checks every listed pointer against the sheets. An item left without a match is read into
 * produto_ and filial_, which the column functions read, so both must be filled before the line is
 * added.
 */
#include "server/relatorios/CPPRelatorioProdutoSemFichaTecnica.h"

#include <vector>

#include "model/CPPDadosDetRelatorio.h"
#include "model/CPPDadosFichaTecnica.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioProdutoSemFichaTecnica {

using Relatorio = CPPRelatorioProdutoSemFichaTecnica;

// Item and branch are read for every line, so no column needs a read of its own.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 6, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       CString texto;
       texto.Format("%d", static_cast<int>(r.GetFilial().GetCodigo()));
       return texto;
     }},
    {102, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {103, 30, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetClassificacao(); }},
    {104, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {105, 62, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetReferencia(); }},
    {106, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoSimNao(r.GetProduto().GetInativo() ? 1 : 0); }},
};

}  // namespace RelatorioProdutoSemFichaTecnica
}  // namespace

CPPRelatorioProdutoSemFichaTecnica::CPPRelatorioProdutoSemFichaTecnica() = default;
CPPRelatorioProdutoSemFichaTecnica::~CPPRelatorioProdutoSemFichaTecnica() = default;

int32_t CPPRelatorioProdutoSemFichaTecnica::Monta() {
  SetUsaLaco(false);
  // The cast is not checked at run time, so the detail object must be the one belonging to this
  // report.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioProdutoSemFicha*>(GetDetalhe());
  const uint8_t cTipo = detalhe->GetTipoProdutoServico();
  const uint16_t usFilial = detalhe->GetPonteiroFilial();

  int32_t hr = servidorFichaTecnica_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;
  _REG_VARMO_FILTROPS filtro{};
  filtro.cAtivo = 'A';
  filtro.usPonteiroFilial = usFilial;
  // Kind 'P' selects 1 and every other kind selects 2, so 'S' gives 2.
  filtro.cFiltroProdutoServico = cTipo == 'P' ? 1 : 2;
  hr = servidorFichaTecnica_.SetFiltro(filtro);
  if (hr < 0) return hr;
  std::vector<CPPDadosFichaTecnica> fichas;
  hr = LeFichasDoFiltro(&fichas);
  if (hr < 0) return hr;

  hr = BuscaPonteirosProdutos(cTipo);
  if (hr < 0) return hr;

  // Zero lets every listed item through. A chosen product is picked out of the full list here,
  // since the search itself does not receive it.
  const uint32_t ulFiltroProduto = detalhe->GetPosicaoProdutoServico().lPonteiroProduto;
  for (const uint32_t ulPonteiro : ponteiros_) {
    if (ulFiltroProduto != 0 && ulFiltroProduto != ulPonteiro) continue;
    bool bTemFicha = false;
    for (const CPPDadosFichaTecnica& ficha : fichas) {
      // Kind, product and branch must all match, so a sheet of the same product in another branch
      // does not count. The scan is linear: 1000 items against 500 sheets can take 500,000
      // comparisons.
      if (ficha.GetTipoProdutoServico() == cTipo && ficha.GetPosicaoProdutoServico().lPonteiroProduto == ulPonteiro &&
          ficha.GetPonteiroFilial() == usFilial) {
        bTemFicha = true;
        break;
      }
    }
    if (bTemFicha) continue;

    // Both members outlive the iteration, so they are emptied before the reads to keep the
    // previous item's data out of this line.
    produto_.Limpar();
    filial_.Limpar();
    SetModoSubordinado(false);
    _REG_POSICAO_PRODUTOPS posicao{};
    posicao.lPonteiroProduto = ulPonteiro;
    hr = buffer_.LeProdutoServico(posicao, &produto_, static_cast<char>(cTipo), 0);
    if (hr < 0) return hr;
    hr = buffer_.LeBufferFilial(usFilial, &filial_);
    if (hr < 0) break;
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) break;
  }
  return hr;
}

// Clears the old list first, so a failed search leaves ponteiros_ empty rather than stale.
int32_t CPPRelatorioProdutoSemFichaTecnica::BuscaPonteirosProdutos(uint8_t cTipo) {
  ponteiros_.clear();
  IQVDF_Produto* produto = GetIProduto();
  if (produto == nullptr) return GetHR();

  _REG_FILTRO_PRODUTOPS filtro{};
  // Inactive items are asked for as well, which is what gives column 106 both of its answers.
  filtro.cIncluiAtivos = 1;
  filtro.cIncluiInativos = 1;
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  BSTR busca = SysAllocString(u"AX");
  const HRESULT hr = produto->BuscaPonteiros(cTipo, busca, 0, filtro, &lista);
  // The search string belongs to this method and is freed before the result is tested, so the
  // error return does not leak it.
  SysFreeString(busca);
  if (hr < 0) return hr;
  if (lista.lQtd > 0) {
    ponteiros_.reserve(lista.lQtd);
    ponteiros_.assign(lista.plPonteiro, lista.plPonteiro + lista.lQtd);
  }
  // The pointers were copied into ponteiros_ above, so the server's array can go. CoTaskMemFree
  // accepts null, so an empty list needs no test.
  CoTaskMemFree(lista.plPonteiro);
  return hr;
}

// A column outside the table adds no cell at all.
int32_t CPPRelatorioProdutoSemFichaTecnica::EscreveCampo(uint16_t usCodigo, int32_t) {
  EscreveColunaTabela(RelatorioProdutoSemFichaTecnica::kColunas, usCodigo, *this);
  return 0;
}

void CPPRelatorioProdutoSemFichaTecnica::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioProdutoSemFichaTecnica::kColunas, usCodigo));
}
