/*
 * Builds the report in three passes. Monta first turns the requested items into itens_, with each
 * group replaced by its members, then keeps in fichas_ the sheets that match an item, and last
 * hands each kept sheet to RelataFicha, which asks the shared calculator for the sheet's
 * occupation and adds the lines. The object's fields hold just the current line: the column table
 * reads them through the getters, so they must be filled before AdicionaLinhaRelatorio and cleared
 * between sheets.
 */
#include "server/relatorios/CPPRelatorioCapacidade.h"

#include <map>
#include <utility>

#include "access/PPContagemServidor.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosOcupacaoFabrica.h"
#include "model/CPPDadosProduto.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"

namespace {
namespace RelatorioCapacidade {

using Relatorio = CPPRelatorioCapacidade;

// The reads of a sheet's line that the chosen columns need. The day count and the quantity show
// only for a sheet with a branch, so they need the branch as much as its code does.
constexpr uint32_t kLeProduto = 1;
constexpr uint32_t kLeFluxo = 2;
constexpr uint32_t kLeFilial = 4;

// A sheet's figure, empty for a sheet without branch.
CString SeTemFilial(const Relatorio& r, const CString& texto) {
  // The branch code is the test, and a cleared branch counts as code 0. A column that uses this
  // must therefore ask for kLeFilial, or its figure would stay empty even for a sheet that has a
  // branch.
  return r.GetFilial().GetCodigo() != 0 ? texto : CString();
}
CString Valor(const CQVCurrencyEx& valor, int casas) { return QVFormataValorDecimais(valor.GetCY(), casas); }

// The fourth value is the set of reads: columns 101 and 109 together need 1 + 4 = 5, so the flow
// is not read. The columns from 201 on need none, because RelataFicha reads the process itself for
// each process line. Monta and EscreveCampoExtra rely on the split at 201, so a new column must
// take a code on its own side.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 22, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {102, 122, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {103, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {104, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {105, 52, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {106, 12, kTipoCampoTexto, kLeProduto, [](const Relatorio& r) { return r.GetProduto().GetUnidadeMedida(); }},
    {107, 12, kTipoCampoTexto, kLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetCodigo(); }},
    {108, 52, kTipoCampoTexto, kLeFluxo, [](const Relatorio& r) { return r.GetFluxo().GetDescricao(); }},
    {109, 6, kTipoCampoTexto, kLeFilial,
     [](const Relatorio& r) { return SeTemFilial(r, PPInteiroParaTexto(r.GetFilial().GetCodigo())); }},
    {110, 8, kTipoCampoTexto, kLeFilial,
     [](const Relatorio& r) { return SeTemFilial(r, PPInteiroParaTexto(r.GetNroDias())); }},
    {111, 16, kTipoCampoQuantidade, kLeFilial,
     [](const Relatorio& r) { return SeTemFilial(r, Valor(r.GetQuantidade(), 4)); }},
    {201, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {202, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {203, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Valor(r.GetDiasUteis(), 2); }},
    {204, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.GetCapacidadeDia(), 4); }},
    {205, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.GetCapacidadeTotal(), 4); }},
    {206, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.GetCapacidadeHora(), 4); }},
    {207, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.GetQuantidadeProcesso(), 4); }},
};

bool EhProduto(uint8_t cTipo) { return cTipo == 'P'; }

// Whether the sheet is one of the item's: a zero grid item or project takes any.
bool FichaDoItem(const CPPDadosFichaTecnica& ficha, const CPPDadosDetRelatorioCapacidadeProduto& item) {
  const _REG_POSICAO_PRODUTOPS daFicha = ficha.GetPosicaoProdutoServico();
  const _REG_POSICAO_PRODUTOPS doItem = item.GetPosicaoProdutoServico();
  // Zero is a wildcard on the item's side alone. An item with grid item 0 takes a sheet with 5,
  // but an item that asks for 5 refuses a sheet with 0. The product itself is not compared here,
  // since ColetaFichas has already matched it by key.
  const auto aceita = [](auto valor, auto daFicha) { return valor == 0 || valor == daFicha; };
  return aceita(doItem.iPonteiroItemGrade1, daFicha.iPonteiroItemGrade1) &&
         aceita(doItem.iPonteiroItemGrade2, daFicha.iPonteiroItemGrade2) &&
         aceita(doItem.iPonteiroItemGrade3, daFicha.iPonteiroItemGrade3) &&
         aceita(item.GetPonteiroColecao(), ficha.GetPonteiroColecao());
}

}  // namespace RelatorioCapacidade
}  // namespace

CPPRelatorioCapacidade::CPPRelatorioCapacidade() = default;
CPPRelatorioCapacidade::~CPPRelatorioCapacidade() = default;

// Empties the sheet's half of the line. A new sheet needs this because its reads depend on the
// chosen columns, and a skipped read would leave the previous sheet's data; a subordinate line
// needs it so that the sheet is not repeated.
void CPPRelatorioCapacidade::LimpaProduto() {
  filial_.Limpar();
  fluxo_.Limpar();
  produto_.Limpar();
  usNroDias_ = 0;
  quantidade_ = CQVCurrencyEx();
}

// Empties the process half, so that a sheet with a single line does not show the last process of
// the sheet before it.
void CPPRelatorioCapacidade::LimpaProcesso() {
  processo_.Limpar();
  diasUteis_ = CQVCurrencyEx();
  capacidadeDia_ = CQVCurrencyEx();
  capacidadeTotal_ = CQVCurrencyEx();
  capacidadeHora_ = CQVCurrencyEx();
  quantidadeProcesso_ = CQVCurrencyEx();
}

int32_t CPPRelatorioCapacidade::Monta() {
  // The report writes its own lines, one per sheet or one per process of each sheet.
  SetUsaLaco(false);
  auto* detalhe = static_cast<CPPDadosDetRelatorioCapacidade*>(GetDetalhe());

  CPPCalculoPrevisaoProducao calculo;
  int32_t hr = calculo.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // A chosen process column makes the processes subordinate lines.
  const uint32_t leituras = Necessidades(RelatorioCapacidade::kColunas);
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));

  // The items asked for, a group expanded into its members, and their sheets.
  if ((hr = ExpandeItens(*detalhe)) < 0) return hr;
  if ((hr = ColetaFichas()) < 0) return hr;

  // The first sheet that fails ends the run.
  for (const CPPDadosFichaTecnica& ficha : fichas_) {
    if ((hr = RelataFicha(calculo, ficha, leituras)) < 0) return hr;
  }
  return hr;
}

int32_t CPPRelatorioCapacidade::RelataFicha(CPPCalculoPrevisaoProducao& calculo, const CPPDadosFichaTecnica& ficha,
                                            uint32_t leituras) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioCapacidade*>(GetDetalhe());
  LimpaProduto();
  LimpaProcesso();
  // The previous sheet may have ended on a subordinate line, so the mode goes back before this
  // sheet's first line.
  SetModoSubordinado(false);

  // A sheet without branch has none to read: its line keeps the cleared one.
  int32_t hr = 0;
  const uint16_t usFilial = ficha.GetPonteiroFilial();
  if ((leituras & RelatorioCapacidade::kLeFilial) && usFilial != 0 &&
      (hr = buffer_.LeBufferFilial(usFilial, &filial_)) < 0)
    return hr;
  if ((leituras & RelatorioCapacidade::kLeProduto) &&
      (hr = buffer_.LeBufferProdutoServico(ficha.GetPosicaoProdutoServico(), &produto_,
                                           static_cast<char>(ficha.GetTipoProdutoServico()), 0)) < 0)
    return hr;
  if ((leituras & RelatorioCapacidade::kLeFluxo) &&
      (hr = buffer_.LeBufferFluxo(ficha.GetPonteiroFluxoProcesso(), &fluxo_)) < 0)
    return hr;

  // The sheet's occupation over the period, day by day. A positive answer (a sheet without
  // processes) is no failure.
  _REG_PP_PERIODO_CAPACIDADEPS faixa{};
  // Filled from the sheet itself and not from the buffered records, whose reads may have been
  // skipped.
  faixa.lPonteiroColecao = ficha.GetPonteiroColecao();
  faixa.lPonteiroFluxoProcesso = ficha.GetPonteiroFluxoProcesso();
  faixa.regPosicaoProdutoServico = ficha.GetPosicaoProdutoServico();
  faixa.usPonteiroFilial = ficha.GetPonteiroFilial();
  faixa.usDataInicio = detalhe->GetDataInicial();
  faixa.usDataFim = detalhe->GetDataFinal();
  faixa.cMontaDias = 1;
  faixa.cTipoProdutoServico = ficha.GetTipoProdutoServico();
  // The result record is released also after a failure.
  CPPDadosOcupacaoFabrica ocupacao;
  if ((hr = PPCalculaOcupacao(calculo, faixa, 0, &ocupacao)) < 0) return hr;
  usNroDias_ = ocupacao.GetNroDias();
  quantidade_ = ocupacao.GetQuantidade();

  // A line per process when a process column is chosen, the product only on the first.
  if (GetTemLinhaSub() && ocupacao.GetQuantidadeProcesso() > 0) {
    for (int i = 0; i < ocupacao.GetQuantidadeProcesso(); ++i) {
      // With subordinate lines, a sheet with three processes gives one full line and two that
      // carry the process alone. Without them the sheet's fields are left as they are and all
      // three lines repeat the sheet.
      if (GetUsaLinhaSub() && i > 0) {
        LimpaProduto();
        SetModoSubordinado(true);
      }
      const CPPDadosOcupacaoFabricaProcesso& linha = ocupacao.GetRefProcesso(i);
      if ((hr = buffer_.LeBufferProcesso(linha.GetPonteiroProcesso(), &processo_, 0)) < 0) return hr;
      // These five figures and the process record make up the whole process half, so each pass
      // replaces it without a call to LimpaProcesso.
      diasUteis_ = linha.GetQtdDiasUteis();
      capacidadeDia_ = linha.GetCapacProcessoDia();
      capacidadeTotal_ = linha.GetCapacTotalDisponivel();
      capacidadeHora_ = linha.GetCapacProdutivaHora();
      quantidadeProcesso_ = linha.GetQtdProdutoProcesso();
      if ((hr = AdicionaLinhaRelatorio()) < 0) return hr;
    }
    return hr;
  }
  // Else one line for the sheet.
  return AdicionaLinhaRelatorio();
}

// Fills itens_ from the requested list. Each item's product or service is read just for its type:
// an ordinary item is kept as it was asked for, with its grid items and collection, while a 'T'
// item gives way to its members and does not enter the list itself.
int32_t CPPRelatorioCapacidade::ExpandeItens(CPPDadosDetRelatorioCapacidade& detalhe) {
  itens_.clear();
  itens_.reserve(100);
  for (int i = 0; i < detalhe.GetQuantidadeProdutoServico(); ++i) {
    const CPPDadosDetRelatorioCapacidadeProduto& item = detalhe.GetRefProdutoServico(i);
    const bool bProduto = RelatorioCapacidade::EhProduto(item.GetTipoProdutoServico());
    const int32_t ponteiro = static_cast<int32_t>(item.GetPosicaoProdutoServico().lPonteiroProduto);
    uint8_t cTipo = 0;
    int32_t hr = 0;
    if (bProduto) {
      CPPDadosProduto produto;
      hr = buffer_.LeBufferProduto(ponteiro, &produto, 0);
      cTipo = produto.GetTipo();
    } else {
      CPPDadosServico servico;
      hr = buffer_.LeBufferServico(ponteiro, &servico, 0);
      cTipo = servico.GetTipo();
    }
    if (hr < 0) return hr;
    if (cTipo != 'T') {
      itens_.push_back(item);
      continue;
    }
    if ((hr = ExpandeAgrupamento(item, bProduto)) < 0) return hr;
  }
  return 0;
}

// Asks for the number of members first, sizes the buffer to it and then reads the pointers. A
// group without members adds nothing and is no failure.
int32_t CPPRelatorioCapacidade::ExpandeAgrupamento(const CPPDadosDetRelatorioCapacidadeProduto& item, bool bProduto) {
  IQVDF_Produto* servidor = GetIProduto();
  if (!servidor) return GetHR();
  const int32_t ponteiro = static_cast<int32_t>(item.GetPosicaoProdutoServico().lPonteiroProduto);
  BSTR busca = SysAllocString(u"AG");
  uint32_t ulQtd = 0;
  HRESULT hr = bProduto ? servidor->QuantidadeProdutos(busca, ponteiro, &ulQtd)
                        : servidor->QuantidadeServicos(busca, ponteiro, &ulQtd);
  std::vector<uint32_t> membros;
  // From the allocation of the search text on, a failure skips the later steps instead of
  // returning, so that each path reaches SysFreeString.
  if (hr >= 0) hr = PPDimensionaPelaContagem(membros, ulQtd);
  if (hr >= 0 && ulQtd > 0) {
    hr = bProduto ? servidor->PonteirosProdutosAgrupados(busca, ponteiro, ulQtd, membros.data())
                  : servidor->PonteirosServicosAgrupados(busca, ponteiro, ulQtd, membros.data());
  }
  SysFreeString(busca);
  if (hr < 0) return hr;
  for (uint32_t membro : membros) {
    CPPDadosDetRelatorioCapacidadeProduto novo;
    // A member keeps the group's collection but gets zero grid items, so it matches sheets of any
    // grid item. Its own type is not looked up here, so a member is not expanded again.
    novo.SetPonteiroColecao(item.GetPonteiroColecao());
    novo.SetPosicaoProdutoServico(_REG_POSICAO_PRODUTOPS{membro, 0, 0, 0});
    novo.SetTipoProdutoServico(static_cast<uint8_t>(bProduto ? 'P' : 'S'));
    itens_.push_back(novo);
  }
  return 0;
}

int32_t CPPRelatorioCapacidade::ColetaFichas() {
  fichas_.clear();
  int32_t hr = servidorFichaTecnica_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;
  std::vector<_REG_VARMO_FICHA_TECNICAPS> cabecalhos;
  hr = LeListados<_REG_VARMO_PONTEIROSPS>(
      [&](_REG_VARMO_PONTEIROSPS* ponteiros) { return servidorFichaTecnica_.BuscaPonteiros(ponteiros); },
      [&](int32_t lQtd, int32_t* plPonteiros, _REG_VARMO_FICHA_TECNICAPS* lidos) {
        return servidorFichaTecnica_.LePonteirosSomenteCabecalho(lQtd, plPonteiros, lidos);
      },
      cabecalhos);
  // The list is tested instead of hr: headers that arrived before a failure still have to pass
  // through the loop below to be released.
  if (cabecalhos.empty()) return hr;

  // The items by product, so that each sheet meets only the items of its own product.
  std::multimap<std::pair<uint8_t, uint32_t>, size_t> itensPorProduto;
  // The type is part of the key because product 15 and service 15 are different items. Several
  // items may share a key: with product 15 asked for once with grid item 0 and once with 3, a
  // sheet with 3 is kept twice.
  for (size_t i = 0; i < itens_.size(); ++i)
    itensPorProduto.emplace(
        std::make_pair(itens_[i].GetTipoProdutoServico(), itens_[i].GetPosicaoProdutoServico().lPonteiroProduto), i);

  for (_REG_VARMO_FICHA_TECNICAPS& cabecalho : cabecalhos) {
    if (hr >= 0) {
      CPPDadosFichaTecnica ficha;
      ficha.CopiarDe(&cabecalho);
      // A sheet whose product is not among the items gets an empty range and is dropped. The kept
      // sheets follow the order of the headers, not that of the items.
      const auto [primeiro, ultimo] = itensPorProduto.equal_range(
          std::make_pair(ficha.GetTipoProdutoServico(), ficha.GetPosicaoProdutoServico().lPonteiroProduto));
      for (auto it = primeiro; it != ultimo; ++it)
        if (RelatorioCapacidade::FichaDoItem(ficha, itens_[it->second])) fichas_.push_back(ficha);
    }
    // Runs for each header, matched or not, and also after a failure. It must come after the copy
    // and the comparison above.
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&cabecalho);
  }
  return hr;
}

// A code that the table does not hold still gets an empty cell, of width 1, and the answer is 0.
int32_t CPPRelatorioCapacidade::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioCapacidade::kColunas, usCodigo, *this)) AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioCapacidade::EscreveCampoExtra(uint16_t usCodigo, int32_t) {
  // A subordinate line writes every column here: the sheet's columns stay empty on it.
  if (usCodigo < 201 || !EscreveColunaTabela(RelatorioCapacidade::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// The type is looked up by code, so an empty cell is typed like a filled one of the same column.
void CPPRelatorioCapacidade::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioCapacidade::kColunas, usCodigo));
}
