/*
 * Gives the production report listings their shared steps: finding the reports, loading one
 * report's order with its master data, and writing the order's columns. A listing first collects
 * the read flags of its chosen columns, then searches, copies the records and releases the list.
 * For each report it clears the row, sets apontamento_ and loads the rest, so that the column
 * functions find their data in the members when the line is written. The flags must come from the
 * same column table that writes the cells, or a column would print from a record that was not
 * read.
 */
#include "server/relatorios/CPPRelatorioApontamento.h"

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "platform/com/taskmem.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioApontamento {

using Relatorio = CPPRelatorioApontamento;
using Coluna = PPColunaOP<Relatorio>;


// Each row ties a column code to its width, kind, required reads and text function. Flag 0 marks
// columns taken from the order itself, which is read for every report whatever was chosen.
// Choosing 103 and 226, for example, asks for kLeProcesso | kLeColecao, 2 | 1 = 3.
const PPColunaRelatorio<Relatorio> kColunasOP[] = {
    {102, 12, kTipoCampoTexto, Relatorio::kLeProcesso, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {103, 52, kTipoCampoTexto, Relatorio::kLeProcesso,
     [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {104, 12, kTipoCampoTexto, Relatorio::kLeOperacao, [](const Relatorio& r) { return r.GetOperacao().GetCodigo(); }},
    {105, 52, kTipoCampoTexto, Relatorio::kLeOperacao,
     [](const Relatorio& r) { return r.GetOperacao().GetDescricao(); }},
    Coluna::ChaveSeHouver(201, 0),
    Coluna::NumeroSeHouver(202, 0),
    Coluna::CodigoProduto(203, Relatorio::kLeProduto),
    Coluna::ClassificacaoProduto(204, Relatorio::kLeProduto),
    Coluna::NomeProduto(205, Relatorio::kLeProduto),
    Coluna::NomeItemGrade<1>(206, Relatorio::kLeProduto),
    Coluna::NomeItemGrade<2>(207, Relatorio::kLeProduto),
    Coluna::NomeItemGrade<3>(208, Relatorio::kLeProduto),
    Coluna::CodigoTipoOP(209, Relatorio::kLeTipoOP),
    Coluna::DescricaoTipoOP(210, Relatorio::kLeTipoOP),
    Coluna::CodigoFluxo(211, Relatorio::kLeFluxo),
    Coluna::DescricaoFluxo(212, Relatorio::kLeFluxo),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataEmissao>(213, 0),
    Coluna::HoraOP<&CPPDadosOP::GetDataEmissao, &CPPDadosOP::GetHoraEmissao>(214, 0),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataInicio>(215, 0),
    Coluna::HoraOP<&CPPDadosOP::GetDataInicio, &CPPDadosOP::GetHoraInicio>(216, 0),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataConclusao>(217, 0),
    Coluna::HoraOP<&CPPDadosOP::GetDataConclusao, &CPPDadosOP::GetHoraConclusao>(218, 0),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoInicio>(219, 0),
    Coluna::HoraOP<&CPPDadosOP::GetDataPrevisaoInicio, &CPPDadosOP::GetHoraPrevisaoInicio>(220, 0),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoConclusao>(221, 0),
    Coluna::HoraOP<&CPPDadosOP::GetDataPrevisaoConclusao, &CPPDadosOP::GetHoraPrevisaoConclusao>(222, 0),
    Coluna::SituacaoSeHouver(223, 0),
    {224, 6, kTipoCampoTexto, Relatorio::kLeFilial,
     [](const Relatorio& r) { return r.GetFilial().GetCodigo() ? PPInteiroParaTexto(r.GetFilial().GetCodigo()) : CString(); }},
    {225, 40, kTipoCampoTexto, Relatorio::kLeFilial,
     [](const Relatorio& r) { return r.GetFilial().GetNomeFantasia(); }},
    {226, 12, kTipoCampoTexto, Relatorio::kLeColecao, [](const Relatorio& r) { return r.GetColecao().GetCodigo(); }},
    {227, 52, kTipoCampoTexto, Relatorio::kLeColecao,
     [](const Relatorio& r) { return r.GetColecao().GetDescricao(); }},
};

}  // namespace RelatorioApontamento
}  // namespace

CPPRelatorioApontamento::CPPRelatorioApontamento() = default;
CPPRelatorioApontamento::~CPPRelatorioApontamento() = default;

uint8_t CPPRelatorioApontamento::TipoColunaOP(uint16_t usCodigo) {
  return TipoColunaTabela(RelatorioApontamento::kColunasOP, usCodigo);
}

// Lets the header's PreparaColunas template reach the column table, which is local to this source
// file.
uint32_t CPPRelatorioApontamento::NecessidadesOP() { return Necessidades(RelatorioApontamento::kColunasOP); }

// The list must arrive zeroed: the early returns leave it untouched, and a caller may still
// release it after a failure.
int32_t CPPRelatorioApontamento::BuscaApontamentos(uint16_t usTipoLeitura, _REG_VARMO_LISTA_OP_APONTAMENTOS* lista) {
  _REG_VARMO_FILTRO_APONTAMENTOPS filtro{};
  // The cast is unchecked, so the report's detail object has to be a CPPDadosFiltroApontamento.
  static_cast<CPPDadosFiltroApontamento*>(GetDetalhe())->CopiarPara(&filtro);
  int32_t hr = servidorOP_.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;
  hr = servidorOP_.SetFiltroApontamento(filtro);
  if (hr < 0) return hr;
  return servidorOP_.BuscaApontamentos(lista, nullptr, usTipoLeitura);
}

void CPPRelatorioApontamento::LiberaApontamentos(_REG_VARMO_LISTA_OP_APONTAMENTOS* lista) {
  // The contents of each record go first, because the records live in the array freed next. A
  // zeroed list passes through harmlessly, and the final reset makes a second call harmless too.
  for (int32_t i = 0; i < lista->lQuantidade; ++i) LiberaRegistroApontamento(&lista->pregApontamentos[i], 0);
  CoTaskMemFree(lista->pregApontamentos);
  *lista = _REG_VARMO_LISTA_OP_APONTAMENTOS{};
}

// Must run before apontamento_ is set for the next row, since it empties that as well. Without it,
// a record skipped for a zero key would still show the previous row's data.
void CPPRelatorioApontamento::LimpaApontamento() {
  apontamento_.Limpar();
  op_.Limpar();
  colecao_.Limpar();
  processo_.Limpar();
  operacao_.Limpar();
  produto_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  filial_.Limpar();
}

// With three reports of order 50, the first reads it from the server and the other two copy it
// from ordensLidas_.
int32_t CPPRelatorioApontamento::LeOP(uint32_t ulChaveOP) {
  if (auto lida = ordensLidas_.find(ulChaveOP); lida != ordensLidas_.end()) {
    op_ = lida->second;
    return S_OK;
  }
  _REG_VARMO_OPPS registro{};
  const int32_t hr = servidorOP_.LePonteiros(1, &ulChaveOP, &registro, 0);
  if (hr >= 0) op_.CopiarDe(&registro);
  // Released on failure too, and only after op_ has taken its values.
  LiberaRegistroOP(&registro, 0);
  if (hr < 0) return hr;
  // Reached only after a successful read, so a failed order is not kept as an empty one.
  ordensLidas_.emplace(ulChaveOP, op_);
  return hr;
}

// The order comes first because the collection, product, type, flow and branch are found through
// it; process and operation come from the report. A zero key skips its read and leaves the cleared
// record, so the column prints empty instead of failing the report.
int32_t CPPRelatorioApontamento::CarregaApontamento(uint32_t leituras) {
  int32_t hr = LeOP(apontamento_.GetPonteiroOP());
  if (hr < 0) return hr;
  if ((leituras & kLeColecao) && op_.GetPonteiroColecao()) {
    hr = buffer_.LeBufferProjeto(op_.GetPonteiroColecao(), &colecao_);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeProcesso) && apontamento_.GetPonteiroProcesso()) {
    hr = buffer_.LeBufferProcesso(apontamento_.GetPonteiroProcesso(), &processo_, 0);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeOperacao) && apontamento_.GetPonteiroOperacaoProducao()) {
    hr = buffer_.LeBufferOperacao(apontamento_.GetPonteiroOperacaoProducao(), &operacao_);
    if (hr < 0) return hr;
  }
  // A null target marks a record that no chosen column needs.
  hr = LeCadastrosOP(op_, leituras & kLeProduto ? &produto_ : nullptr, leituras & kLeTipoOP ? &tipoOP_ : nullptr,
                     leituras & kLeFluxo ? &fluxo_ : nullptr);
  if (hr < 0) return hr;
  if ((leituras & kLeFilial) && op_.GetPonteiroFilial()) {
    hr = buffer_.LeBufferFilial(op_.GetPonteiroFilial(), &filial_);
    if (hr < 0) return hr;
  }
  return S_OK;
}

int32_t CPPRelatorioApontamento::EscreveColunaOP(uint16_t usCodigo) {
  if (EscreveColunaTabela(RelatorioApontamento::kColunasOP, usCodigo, *this)) return 0;
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, op_.GetChaveOP());
  // An unknown code still gets a cell, so the line keeps one for it.
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}
