/*
 * Compares what each production order programmed with what it produced and adds one line per order
 * kept. Monta reads the filtered orders and, for each, loads op_, lets SomaItens total the items,
 * applies the difference option, and only then reads the descriptive data that the chosen columns
 * need. The members hold a single order at a time and the column functions read them, so they must
 * be complete before the line is added.
 */
#include "server/relatorios/CPPRelatorioProgramadoXProduzido.h"

#include <vector>

#include "access/PPLiberaRegistro.h"
#include "model/CPPDadosDetRelatorio.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioProgramadoXProduzido {

using Relatorio = CPPRelatorioProgramadoXProduzido;


// The quantities print with the product's decimals, so they need the product as much as its code
// does.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {118, 16, kTipoCampoQuantidade, kPPLeProduto, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetProgramado()); }},
    {119, 16, kTipoCampoQuantidade, kPPLeProduto, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetProduzido()); }},
    {120, 16, kTipoCampoQuantidade, kPPLeProduto, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetDiferenca()); }},
};

}  // namespace RelatorioProgramadoXProduzido
}  // namespace

CPPRelatorioProgramadoXProduzido::CPPRelatorioProgramadoXProduzido() = default;
CPPRelatorioProgramadoXProduzido::~CPPRelatorioProgramadoXProduzido() = default;

void CPPRelatorioProgramadoXProduzido::LimpaLinha() {
  op_.Limpar();
  filial_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  produto_.Limpar();
  programado_ = CY{};
  produzido_ = CY{};
  diferenca_ = CY{};
}

int32_t CPPRelatorioProgramadoXProduzido::Monta() {
  SetUsaLaco(false);
  // Joins the needs of both column tables into one set of flags. Choosing column 118 alone still
  // brings in kPPLeProduto, because its quantity prints with the product's decimals.
  const uint32_t leituras = Necessidades(kColunasCabecalhoOP<RelatorioProgramadoXProduzido::Relatorio>) |
                            Necessidades(RelatorioProgramadoXProduzido::kColunas);
  if (CampoEscolhidoEntre(9001, 9005)) Montagem().GetRelatorioInfoExtras().SetProcesso(17);
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioProgramadoXProduzido*>(GetDetalhe());

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  servidorOP_.SetTrabalho1(1);

  _REG_VARMO_FILTROPS filtro = FiltroOrdens(*detalhe);
  filtro.cOPConcluida = 1;
  filtro.cOPInterrompida = 1;
  std::vector<_REG_VARMO_OPPS> registros;
  hr = LeOrdensFiltro(filtro, 8, registros);
  if (hr < 0) return hr;

  size_t i = 0;
  for (; i < registros.size(); ++i) {
    // SomaItens adds onto the members' current values, so without this reset each order would
    // include the totals of the one before.
    LimpaLinha();
    SetModoSubordinado(false);
    op_.CopiarDe(&registros[i]);
    // The record's arrays are released only after op_ has been loaded from it, and the later steps
    // work from op_ alone.
    LiberaRegistroOP(&registros[i], 0);

    if (!SomaItens()) {
      hr = kPPErroValorExcedeCampo;
      break;
    }
    // The test uses order totals, not single items: items programmed 10 and 5 but produced 5 and
    // 10 total 15 on both sides, so the order is dropped. Testing before the header reads spares
    // them for dropped orders.
    if (detalhe->GetApenasOPComDiferenca() != 0 && diferenca_.int64 == 0) continue;

    hr = PPLeDadosCabecalhoOP(buffer_, leituras, op_, &filial_, &produto_, &tipoOP_, &fluxo_);
    if (hr < 0) break;
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) break;
  }
  // The records after a failure still hold their arrays.
  for (; i < registros.size(); ++i) LiberaRegistroOP(&registros[i], 0);
  return hr;
}

// Works on the scaled integers of CY, where 1 is stored as 10000, so the totals carry no rounding.
// Programmed 100 and produced 120 give -20, held as -200000. An order without items gives three
// zeros and succeeds. After false the members may hold partial sums, so the caller must not print
// them.
bool CPPRelatorioProgramadoXProduzido::SomaItens() {
  for (int item = 0; item < op_.GetQuantidadeItem(); ++item)
    if (!PPSoma(programado_.int64, op_.GetItem(item).GetQuantidadeProgramada().int64, programado_.int64) ||
        !PPSoma(produzido_.int64, op_.GetItem(item).GetQuantidadeProduzida().int64, produzido_.int64))
      return false;
  return PPDiferenca(programado_.int64, produzido_.int64, diferenca_.int64);
}

int32_t CPPRelatorioProgramadoXProduzido::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(kColunasCabecalhoOP<RelatorioProgramadoXProduzido::Relatorio>, usCodigo, *this)) return 0;
  if (EscreveColunaTabela(RelatorioProgramadoXProduzido::kColunas, usCodigo, *this)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, op_.GetChaveOP());
  // A code that no table and no extra field recognises still gets an empty cell.
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioProgramadoXProduzido::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  // The split at 118 mirrors the tables: 118 to 120 are this report's own quantities, and lower
  // codes belong to the shared order header. A new column of its own below 118 would look up its
  // type in the wrong table.
  const uint8_t cTipo = usCodigo < 118
                            ? TipoColunaTabela(kColunasCabecalhoOP<RelatorioProgramadoXProduzido::Relatorio>, usCodigo)
                            : TipoColunaTabela(RelatorioProgramadoXProduzido::kColunas, usCodigo);
  AdicionaCelula(usCodigo, texto, iLargura, cTipo);
}
