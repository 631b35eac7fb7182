/*
 * Turns the requirements that the user's filter selects into report lines. Monta copies the filter
 * from the report's detail to the order handler, reads the matching records in one pass, then
 * loads each requirement with its branch and product into the row members and adds a line. The
 * column table prints from those members through the getters, so a line has to be added while its
 * own row is loaded. A column code missing from the table becomes extra information keyed by the
 * requirement, or an empty cell.
 */
#include "server/relatorios/CPPRelatorioNecessidade.h"

#include <vector>

#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "platform/com/taskmem.h"
#include "server/PPTextosStatus.h"

namespace {
namespace RelatorioNecessidade {

using Relatorio = CPPRelatorioNecessidade;

// Quantities print with the product's decimals; the product is read for every line.

CString DataEmissao(const Relatorio& r);

// Requirement, branch and product are read for every line, so no column needs a read of its own.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoChave, 0, [](const Relatorio& r) { return QVChaveParaTexto(r.GetNecessidade().GetChave()); }},
    {102, 6, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       CString texto;
       // The code prints whatever its value, so a branch code of zero shows as "0" and not as a
       // blank.
       texto.Format("%d", static_cast<int>(r.GetFilial().GetCodigo()));
       return texto;
     }},
    {103, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetCodigo(); }},
    {104, 122, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeProdServ(); }},
    {105, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade1(); }},
    {106, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade2(); }},
    {107, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetProduto().GetNomeItemGrade3(); }},
    {108, 12, kTipoCampoData, 0, DataEmissao},
    {109, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetNecessidade().GetQtdSolicitada()); }},
    {110, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetNecessidade().GetQtdProgramada()); }},
    {111, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetNecessidade().GetQtdProduzida()); }},
    {112, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return PPQuantidadeProduto(r, r.GetNecessidade().GetQtdCancelada()); }},
    {113, 30, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return PPTextoTipoRegistroNecessidade(static_cast<uint8_t>(r.GetNecessidade().GetTipoRegistro())); }},
};

CString DataEmissao(const Relatorio& r) {
  // The buffer starts zeroed, so it reads as empty text if the conversion writes nothing.
  char buffer[16] = {};
  QVDataParaTexto(r.GetNecessidade().GetDataEmissao(), buffer, r.QuatroDigitos());
  return CString(buffer);
}

}  // namespace RelatorioNecessidade
}  // namespace

CPPRelatorioNecessidade::CPPRelatorioNecessidade() = default;
CPPRelatorioNecessidade::~CPPRelatorioNecessidade() = default;

void CPPRelatorioNecessidade::LimpaLinha() {
  necessidade_.Limpar();
  filial_.Limpar();
  produto_.Limpar();
}

int32_t CPPRelatorioNecessidade::Monta() {
  SetUsaLaco(false);
  Montagem().GetRelatorioInfoExtras().SetProcesso(16);
  // The cast is unchecked: this report has to be run with the requirements detail, since every
  // filter field below is read through it.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioNecessidade*>(GetDetalhe());

  // One product reader serves the whole run; its product buffer is switched on before it is
  // initialised, and the row loop then uses it for each requirement.
  CPPProdutoServico produtos;
  produtos.SetUsaBufferProduto(true);
  produtos.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());

  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  servidorOP_.SetTrabalho1(1);

  // Zero-initialised, so criteria that are not copied here reach the handler as zero. The kind is
  // fixed to 'P' both here and in the product read below.
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico = detalhe->GetPosicaoProduto();
  filtro.usPonteiroFilial = detalhe->GetPonteiroFilial();
  filtro.usDataEmissaoInicial = detalhe->GetDataEmissaoInicial();
  filtro.usDataEmissaoFinal = detalhe->GetDataEmissaoFinal();
  filtro.cNecessidadePendente = detalhe->GetNecessidadePendente();
  filtro.cNecessidadeProgramada = detalhe->GetNecessidadeProgramada();
  filtro.cNecessidadeAtendida = detalhe->GetNecessidadeAtendida();
  filtro.cNecessidadeCancelada = detalhe->GetNecessidadeCancelada();
  filtro.cNecessidadeAgrupada = detalhe->GetNecessidadeAgrupada();
  filtro.cOrigemNecessidade = detalhe->GetOrigemNecessidade();
  filtro.cTipoProdutoServico = 'P';
  hr = servidorOP_.SetFiltro(filtro);
  if (hr < 0) return hr;
  std::vector<_REG_VARMO_OP_NECESSIDADE> registros;
  // The first callback fetches the list of pointers, the second reads the records for a batch of
  // them. All records are in memory before the first line is added.
  hr = LeListados<_REG_VARMO_PONTEIROS_ULONGPS>(
      [&](_REG_VARMO_PONTEIROS_ULONGPS* ponteiros) { return servidorOP_.BuscaPonteirosNecessidades(ponteiros); },
      [&](uint32_t lQtd, uint32_t* plPonteiros, _REG_VARMO_OP_NECESSIDADE* lidas) {
        return servidorOP_.LePonteirosNecessidades(lQtd, plPonteiros, lidas);
      },
      registros);
  // An empty selection ends here with the read's own result, so it gives a report without lines
  // and not an error.
  if (hr < 0 || registros.empty()) return hr;

  for (const _REG_VARMO_OP_NECESSIDADE& registro : registros) {
    LimpaLinha();
    SetModoSubordinado(false);
    // The copy comes before the two reads because they take the branch pointer and the product
    // position from it.
    necessidade_.CopiarDe(&registro);
    hr = buffer_.LeBufferFilial(necessidade_.GetPonteiroFilial(), &filial_);
    if (hr < 0) break;
    hr = produtos.GetInfoProdutoServico(necessidade_.GetPosicaoProduto(), produto_, 'P', 1);
    if (hr < 0) break;
    hr = AdicionaLinhaRelatorio();
    if (hr < 0) break;
  }
  // Holds the first failure or the result of the last line. Lines added before a failure are not
  // taken back here.
  return hr;
}

int32_t CPPRelatorioNecessidade::EscreveCampo(uint16_t usCodigo, int32_t) {
  // The table is tried first, so a code found there, such as 105, never reaches the extra
  // information test.
  if (EscreveColunaTabela(RelatorioNecessidade::kColunas, usCodigo, *this)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, necessidade_.GetChave());
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

void CPPRelatorioNecessidade::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  // The cell's type is looked up by code in the same table that gives its text, so 108 goes out as
  // a date and 109 as a quantity.
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioNecessidade::kColunas, usCodigo));
}
