/*
 * Adds up what the orders of a project consumed, produced and cost, per product or service, and
 * prints one line for each. Monta takes the projects in turn; RelataProjeto reads the orders of
 * one, SomaOrdem puts them into totais_, and only then does AdicionaLinhasProjeto turn the totals
 * into lines, because several orders can touch the same product. totais_ belongs to one project at
 * a time, and the other members hold the line being built. A failed read or a sum past its field
 * ends the whole build.
 */
#include "server/relatorios/CPPRelatorioCustoProjeto.h"

#include <cstring>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioCustoProjeto {

using Relatorio = CPPRelatorioCustoProjeto;

// The read kind of a project's orders: items, and processes with their reports, movements and
// returns.
constexpr uint16_t kLeituraOrdens = 4616;

CString Centavos(CY valor) { return QVFormataValorDecimais(valor, 2); }

// The shared product columns, bound to the product of the current line; AdicionaColuna expects
// them at codes 201 to 206.
const auto& kColunasProduto = kColunasProdutoDetalhe<Relatorio, &Relatorio::GetProduto>;
// Holds the project's columns together with the detail columns from 207 on, which is why main and
// extra fields can share one writing method.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProjeto().GetDescricao(); }},
    {207, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetConsumida()); }},
    {208, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustosDireto()); }},
    {209, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustosIndireto()); }},
    {210, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetValorProducao()); }},
    {211, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetProduzida()); }},
    {212, 16, kTipoCampoPercentual, 0, [](const Relatorio& r) { return Centavos(r.GetCustoTotal()); }},
};

// total += parcela, checked.
bool Acumula(CY& total, CY parcela) { return PPSoma(total.int64, parcela.int64, total.int64); }

}  // namespace RelatorioCustoProjeto
}  // namespace

// ---- Totals ------------------------------------------------------------------------------------

uint32_t PPTotaisProduto::Balde(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  // Packs the key into one number before the modulo. Product 5 with grid items 1, 2 and 0 as 'P'
  // gives 1281, 20498, 163984 and at last 327968. The masks cut large grid items, so different
  // keys can share a bucket and Igual has to tell them apart. The formula also sets the print
  // order of products that are not an order's own, so changing it reorders the report.
  uint32_t h = posicao.lPonteiroProduto << 8 | (posicao.iPonteiroItemGrade1 & 0x1FFu);
  h = h << 4 | (posicao.iPonteiroItemGrade2 & 0xFu);
  h = h << 3 | (posicao.iPonteiroItemGrade3 & 0x7u);
  h = h << 1 | (cTipo != 'P' ? 1u : 0u);
  return h % kBaldes;
}

// The chain is the bucket itself, which ties the order of the walk in EmOrdemDosBaldes to Balde;
// Indice serves the lookup only.
uint32_t PPChaveGrupo<PPChaveTotaisProduto>::Cadeia(const PPChaveTotaisProduto& chave) {
  return PPTotaisProduto::Balde(chave.regPosicao, chave.cTipo);
}

// Unlike Balde, mixes the fields uncut. The cast keeps the type's value from depending on whether
// char is signed.
size_t PPChaveGrupo<PPChaveTotaisProduto>::Indice(const PPChaveTotaisProduto& chave) {
  size_t hash = PPMisturaHash(0, chave.regPosicao.lPonteiroProduto);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade1);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade2);
  hash = PPMisturaHash(hash, chave.regPosicao.iPonteiroItemGrade3);
  return PPMisturaHash(hash, static_cast<uint8_t>(chave.cTipo));
}

// The type is part of the key, so a position met both as a product and as a service keeps two
// separate totals.
bool PPChaveGrupo<PPChaveTotaisProduto>::Igual(const PPChaveTotaisProduto& a, const PPChaveTotaisProduto& b) {
  return a.cTipo == b.cTipo && std::memcmp(&a.regPosicao, &b.regPosicao, sizeof a.regPosicao) == 0;
}

// Looks without creating: null means that nothing was summed under this key.
PPTotaisProduto::Entrada* PPTotaisProduto::Procura(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  return grupos_.Procura({posicao, cTipo});
}

// The zeroed entry is used only for a new key; a known one comes back with its sums so far. The
// entry repeats position and type because AdicionaLinhaProduto receives the entry without its key.
PPTotaisProduto::Entrada& PPTotaisProduto::Entra(const _REG_POSICAO_PRODUTOPS& posicao, char cTipo) {
  Entrada nova{};
  nova.regPosicao = posicao;
  nova.cTipo = cTipo;
  return grupos_.Entra({posicao, cTipo}, nova);
}

// Gives pointers to the map's own entries, so that marking bImpresso through them reaches the
// totals. Use them before totais_ is cleared or takes new keys.
std::vector<PPTotaisProduto::Entrada*> PPTotaisProduto::EmOrdemDosBaldes() {
  std::vector<Entrada*> entradas;
  entradas.reserve(grupos_.GetCount());
  grupos_.ParaCada([&](const PPChaveTotaisProduto&, Entrada& entrada) {
    entradas.push_back(&entrada);
    return 0;
  });
  return entradas;
}

// ---- Report ------------------------------------------------------------------------------------

CPPRelatorioCustoProjeto::CPPRelatorioCustoProjeto() = default;
CPPRelatorioCustoProjeto::~CPPRelatorioCustoProjeto() = default;

// Clears the product's half of the line only; projeto_ stays, so that the project can repeat on
// later lines when subordinate lines are not in use.
void CPPRelatorioCustoProjeto::LimpaProduto() {
  produto_.Limpar();
  consumida_ = CY{};
  produzida_ = CY{};
  custosDireto_ = CY{};
  custosIndireto_ = CY{};
  valorProducao_ = CY{};
  custoTotal_ = CY{};
}

int32_t CPPRelatorioCustoProjeto::Monta() {
  // The report writes its own lines; a chosen product column makes the products subordinate lines.
  SetUsaLaco(false);
  // Codes from 201 on are the product columns and ask for subordinate lines.
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));
  calculo_.Inicializa(&buffer_);
  // The projects: the one asked for, or every one that the project server lists.
  int32_t hr = servidorColecao_.Inicializa(GetPPInicializa(), 0);
  if (hr < 0) return hr;
  std::vector<_REG_PP_COLECAOPS> projetos;
  hr = LeProjetos(&projetos);
  if (hr < 0) return hr;
  // Each project's orders, one project after the other.
  hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  for (const _REG_PP_COLECAOPS& projeto : projetos) {
    hr = RelataProjeto(projeto);
    if (hr < 0) return hr;
  }
  return hr;
}

// Fills the list in one of two ways, and Monta treats both alike.
int32_t CPPRelatorioCustoProjeto::LeProjetos(std::vector<_REG_PP_COLECAOPS>* projetos) {
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioCustoProjeto*>(GetDetalhe());
  // A zero pointer means that no single project was chosen. Otherwise the list needs its one
  // element before Le can write into it.
  if (detalhe->GetPonteiroColecao() != 0) {
    projetos->resize(1);
    return servidorColecao_.Le(detalhe->GetPonteiroColecao(), projetos->data());
  }
  // Gets the pointers of the listed projects first, then the records behind them.
  return LeListados<_REG_VARMO_PONTEIROSPS>(
      [&](_REG_VARMO_PONTEIROSPS* ponteiros) { return servidorColecao_.BuscaPonteiros(ponteiros); },
      [&](int32_t lQtd, int32_t* plPonteiros, _REG_PP_COLECAOPS* lidos) {
        return servidorColecao_.LePonteiros(lQtd, plPonteiros, lidos);
      },
      *projetos);
}

// Adds the lines of one project; the order servers and calculo_ must have been initialised by
// Monta.
int32_t CPPRelatorioCustoProjeto::RelataProjeto(const _REG_PP_COLECAOPS& projeto) {
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroColecao = projeto.lPosicao;
  // Takes orders that are started, concluded, suspended or interrupted, as even unfinished ones
  // may already carry costs.
  filtro.cOPIniciada = 1;
  filtro.cOPConcluida = 1;
  filtro.cOPSuspensa = 1;
  filtro.cOPInterrompida = 1;
  std::vector<_REG_VARMO_OPPS> registros;
  int32_t hr = LeOrdensFiltro(filtro, RelatorioCustoProjeto::kLeituraOrdens, registros);
  // A project without orders ends here with no line, not even one with its name.
  if (hr < 0 || registros.empty()) return hr;
  std::vector<CPPDadosOP> ordens(registros.size());
  for (size_t i = 0; i < registros.size(); ++i) {
    ordens[i].CopiarDe(&registros[i]);
    // Each record is released as soon as it is copied and before any step that can return early,
    // so a later failure leaves none held.
    LiberaRegistroOP(&registros[i], 0);
  }

  // Lines 1.
  LimpaProduto();
  // The previous project may have ended on a subordinate line with projeto_ blanked, so mode and
  // project are both set anew.
  SetModoSubordinado(false);
  projeto_.CopiarDe(&projeto);
  // Lines 2.
  totais_.Limpa();
  // The loop finishes before any line is added: a product made by one order may be consumed by
  // another, and its line needs both.
  for (CPPDadosOP& op : ordens) {
    hr = SomaOrdem(op);
    if (hr < 0) return hr;
  }
  // Lines 3. - 4.
  return AdicionaLinhasProjeto(ordens);
}

// Adds one order to totais_: a service's costs from the calculation, then the movements. Totals
// already changed are not undone on failure, which does no harm because the error ends the report.
int32_t CPPRelatorioCustoProjeto::SomaOrdem(CPPDadosOP& op) {
  // A service's own entry gets its costs here, since movements are summed under 'P' and never
  // reach an 'S' entry. A product order skips this, as its costs come with its movements. Only
  // direct and indirect costs are taken, so the service's total is the sum of those two.
  if (op.GetTipoProdutoServico() == 'S') {
    _REG_PP_CUSTO_OPPS custo{};
    const int32_t hr = calculo_.CalcularCustoRealizado(&op, &custo);
    if (hr < 0) return hr;
    PPTotaisProduto::Entrada& entrada = totais_.Entra(op.GetPosicaoProdutoServico(), 'S');
    CY direto{}, indireto{};
    if (!PPCustoEmCentavos(custo.v8CustoDireto, direto) || !PPCustoEmCentavos(custo.v8CustoIndireto, indireto) ||
        !RelatorioCustoProjeto::Acumula(entrada.vCustosDireto, direto) ||
        !RelatorioCustoProjeto::Acumula(entrada.vCustosIndireto, indireto))
      return kPPErroValorExcedeCampo;
  }
  // Every movement of its reports and their returns, scrap included; a total past the field ends
  // the report.
  const auto soma = [this](CPPDadosOPMovimento& movimento) { return SomaMovimento(totais_, movimento); };
  for (int p = 0; p < op.GetQuantidadeProcesso(); ++p) {
    CPPDadosOPProcesso& processo = op.GetRefProcesso(p);
    for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
      CPPDadosOPProcessoApontamento& apontamento = processo.GetRefApontamento(a);
      // Turns false at the first sum that does not fit; the conditions below then skip the rest of
      // this report down to the single test at its end.
      bool bCabe = true;
      for (int m = 0; bCabe && m < apontamento.GetQuantidadeMovimento(); ++m)
        bCabe = soma(apontamento.GetRefMovimento(m));
      // Entry movements are kept in a list apart from the report's other movements and have to be
      // walked as well.
      for (int m = 0; bCabe && m < apontamento.GetQuantidadeMvtoEntrada(); ++m)
        bCabe = soma(apontamento.GetRefMvtoEntrada(m));
      if (bCabe && apontamento.GetPossuiRefugo()) {
        // SomaMovimento takes a non-const reference, so the scrap movement needs a named object.
        CPPDadosOPMovimento refugo = apontamento.GetMovimentoRefugo();
        bCabe = soma(refugo);
      }
      for (int r = 0; bCabe && r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
        CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
        for (int m = 0; bCabe && m < retorno.GetQuantidadeMovimento(); ++m) bCabe = soma(retorno.GetRefMovimento(m));
        // A return can have scrap of its own besides that of the report.
        if (bCabe && retorno.GetPossuiRefugo()) {
          CPPDadosOPMovimento refugo = retorno.GetMovimentoRefugo();
          bCabe = soma(refugo);
        }
      }
      if (!bCabe) return kPPErroValorExcedeCampo;
    }
  }
  return 0;
}

// Sorts one movement into the product's totals. Consumption adds quantity, direct and indirect
// costs, and takes its inputs off vSaldo; production adds quantity and value. False means that a
// sum passed its field.
bool CPPRelatorioCustoProjeto::SomaMovimento(PPTotaisProduto& totais, CPPDadosOPMovimento& movimento) {
  // The entry is made before the movement type is looked at, so a product with only other movement
  // types still gets a line, with zero amounts.
  PPTotaisProduto::Entrada& entrada = totais.Entra(movimento.GetregPosicaoProduto(), 'P');
  if (movimento.GetTipoMovimento() == kMovimentoConsumo)
    return RelatorioCustoProjeto::Acumula(entrada.vConsumida, movimento.GetQuantidade()) &&
           RelatorioCustoProjeto::Acumula(entrada.vCustosDireto, movimento.GetValorTotalCustosDireto()) &&
           RelatorioCustoProjeto::Acumula(entrada.vCustosIndireto, movimento.GetValorTotalCustosIndireto()) &&
           PPDiferenca(entrada.vSaldo.int64, movimento.GetValorTotalInsumos().int64, entrada.vSaldo.int64);
  if (movimento.GetTipoMovimento() != kMovimentoProducao) return true;
  // Only production of type 0 counts at once as production value; other types go to the balance.
  // Inputs of 30 consumed and such production worth 50 leave vSaldo at 20, which
  // AdicionaLinhaProduto may add later.
  CY& destino = movimento.GetTipoProducao() == 0 ? entrada.vValorProducao : entrada.vSaldo;
  return RelatorioCustoProjeto::Acumula(entrada.vProduzida, movimento.GetQuantidade()) &&
         RelatorioCustoProjeto::Acumula(destino, movimento.GetValorTotal());
}

int32_t CPPRelatorioCustoProjeto::AdicionaLinhasProjeto(const std::vector<CPPDadosOP>& ordens) {
  // The orders' own products first, in the orders' order; then the rest as the buckets hold them.
  std::vector<PPTotaisProduto::Entrada*> linhas;
  for (const CPPDadosOP& op : ordens) {
    PPTotaisProduto::Entrada* entrada =
        totais_.Procura(op.GetPosicaoProdutoServico(), static_cast<char>(op.GetTipoProdutoServico()));
    // Null when the order's own product had no movement; already marked when an earlier order has
    // the same product. Either way no second line comes of it.
    if (!entrada || entrada->bImpresso) continue;
    entrada->bImpresso = true;
    linhas.push_back(entrada);
  }
  // What remains was only moved by the orders, such as materials consumed; the mark keeps out the
  // products listed above.
  for (PPTotaisProduto::Entrada* entrada : totais_.EmOrdemDosBaldes()) {
    if (entrada->bImpresso) continue;
    entrada->bImpresso = true;
    linhas.push_back(entrada);
  }
  for (size_t i = 0; i < linhas.size(); ++i) {
    // Only the first entry may use the project's main line.
    const int32_t hr = AdicionaLinhaProduto(*linhas[i], i == 0);
    if (hr < 0) return hr;
  }
  return 0;
}

int32_t CPPRelatorioCustoProjeto::AdicionaLinhaProduto(PPTotaisProduto::Entrada& entrada, bool primeira) {
  // Later products become subordinate lines without the project's data when the layout has such
  // lines. This blanks the member only; RelataProjeto sets it again for the next project.
  if (GetUsaLinhaSub() && !primeira) {
    projeto_.Limpar();
    SetModoSubordinado(true);
  }
  LimpaProduto();
  // The entry's type tells whether the position is read as a product or as a service.
  const int32_t hr = buffer_.LeBufferProdutoServico(entrada.regPosicao, &produto_, entrada.cTipo, 0);
  if (hr < 0) return hr;
  consumida_ = entrada.vConsumida;
  produzida_ = entrada.vProduzida;
  custosDireto_ = entrada.vCustosDireto;
  custosIndireto_ = entrada.vCustosIndireto;
  // The balance joins the value only when more was produced than consumed. With 100 of value and a
  // balance of 20, 10 produced against 4 consumed gives 120, while 4 against 10 leaves 100. Direct
  // costs of 5 and indirect of 3 then bring the first case to a total of 128.
  valorProducao_ = entrada.vValorProducao;
  // The production's value and the total cost, exact; past the field they end the report.
  if (entrada.vConsumida.int64 < entrada.vProduzida.int64 &&
      !RelatorioCustoProjeto::Acumula(valorProducao_, entrada.vSaldo))
    return kPPErroValorExcedeCampo;
  // Summed after the balance is in, since custoTotal_ must contain the same production value that
  // the line prints.
  PPSomaExata total;
  total.Mais(custosDireto_.int64).Mais(custosIndireto_.int64).Mais(valorProducao_.int64);
  if (!total.Resultado(custoTotal_.int64)) return kPPErroValorExcedeCampo;
  return AdicionaLinhaRelatorio();
}

// Serves main and extra fields alike; a code in neither table gets an empty cell.
int32_t CPPRelatorioCustoProjeto::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (!EscreveColunaTabela(RelatorioCustoProjeto::kColunas, usCodigo, *this) &&
      !EscreveColunaTabela(RelatorioCustoProjeto::kColunasProduto, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

int32_t CPPRelatorioCustoProjeto::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  return EscreveCampo(usCodigo, lLinha);
}

// Codes 201 to 206 take their type from the product table and the others, such as 101 or 212, from
// kColunas. The range has to follow any change in the product columns' codes.
void CPPRelatorioCustoProjeto::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  const uint8_t cTipo = usCodigo >= 201 && usCodigo <= 206
                            ? TipoColunaTabela(RelatorioCustoProjeto::kColunasProduto, usCodigo)
                            : TipoColunaTabela(RelatorioCustoProjeto::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
