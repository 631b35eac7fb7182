/*
 * Collects the rows of the resource capacity report first and leaves the printing to the base's
 * loop. Monta asks the forecast calculator for the capacity over the period, and AdicionaRecurso
 * turns each resource of the answer into one or more entries of linhas_, with LeRecurso filling
 * the resource's half and LeOP the order's. When a row is printed, EscreveCampo or
 * EscreveCampoExtra makes it the current one, which the column table reads through Linha().
 * TemLinhaSubordinada ties an order's row to the resource row written before it.
 */
#include "server/relatorios/CPPRelatorioCapacidadeRecurso.h"

#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosDetRelatorio.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioCapacidadeRecurso {

using Relatorio = CPPRelatorioCapacidadeRecurso;
using Coluna = PPColunaOP<Relatorio>;

CString Valor(const CQVCurrencyEx& valor) { return QVFormataValorDecimais(valor.GetCY(), 4); }
CString Texto(const char* campo, size_t largura) { return PPLeTexto(campo, largura); }
// The key of the row's order; a resource without orders names none.
CString ChaveOP(const Relatorio& r) {
  const uint32_t chave = r.Linha().op.GetChaveOP();
  return chave != 0 ? QVChaveParaTexto(chave) : CString();
}

// Other codes give an empty text and no failure.
CString TipoRecurso(uint8_t cTipo) {
  if (cTipo == 1) return "Pessoa";
  // The escape ends at the q, which is no hex digit; E1 is the accented a of Latin-1.
  if (cTipo == 2) return "M\xE1quina";
  return CString();
}
CString SituacaoRecurso(uint8_t cAtivo) {
  if (cAtivo == 'A') return "Ativo";
  if (cAtivo == 'I') return "Inativo";
  return CString();
}

// The index is pasted in as a constant, since the lambda captures nothing. It names the slot that
// LeRecurso fills: column 117 prints slot 2, which is vHorasApontadas.
#define PP_REC_VALOR_RECURSO(codigo, i) \
  {codigo, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.Linha().valoresRecurso[i]); }}
#define PP_REC_VALOR_OP(codigo, i) \
  {codigo, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.Linha().valoresOP[i]); }}

// The columns written out here ask for no reads, because LeRecurso and LeOP load their records
// whatever is chosen. Codes below 201 belong to the resource, the others to the order and its
// process. Monta and EscreveCampoExtra rely on that split, so a new column needs a code on its own
// side.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().recurso.GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().recurso.GetDescricao(); }},
    {103, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPInteiroParaTexto(r.Linha().regFilial.iCodigo); }},
    {104, 40, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return Texto(r.Linha().regFilial.szNomeFantasia, sizeof r.Linha().regFilial.szNomeFantasia); }},
    {105, 30, kTipoCampoTexto, 0, [](const Relatorio& r) { return TipoRecurso(r.Linha().recurso.GetTipo()); }},
    {106, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().secao.GetCodigo(); }},
    {107, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().secao.GetDescricao(); }},
    {108, 32, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return Texto(r.Linha().regConta.szCodigoUsado, sizeof r.Linha().regConta.szCodigoUsado); }},
    {109, 52, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return Texto(r.Linha().regConta.szNome, sizeof r.Linha().regConta.szNome); }},
    {110, 30, kTipoCampoTexto, 0, [](const Relatorio& r) { return SituacaoRecurso(r.Linha().recurso.GetAtivo()); }},
    {111, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.Linha().recurso.GetSetup()); }},
    {112, 16, kTipoCampoQuantidade, 0, [](const Relatorio& r) { return Valor(r.Linha().recurso.GetCapacidade()); }},
    // Declared as text, unlike the figures beside it: the builder aligns it as a text.
    {113, 16, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return QVFormataValor8(r.Linha().recurso.Getv8Custo().int64, 8); }},
    {114, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return QVFormataValorDecimais(r.Linha().recurso.GetPercEficiencia(), 2); }},
    PP_REC_VALOR_RECURSO(115, 0),
    PP_REC_VALOR_RECURSO(116, 1),
    PP_REC_VALOR_RECURSO(117, 2),
    PP_REC_VALOR_RECURSO(118, 3),
    {201, 12, kTipoCampoTexto, 0, ChaveOP},
    Coluna::Numero(202, 0),
    Coluna::Situacao(203, 0),
    Coluna::Reprocesso(204, 0),
    Coluna::CodigoTipoOP(205, 0),
    Coluna::DescricaoTipoOP(206, 0),
    Coluna::CodigoFluxo(207, 0),
    Coluna::DescricaoFluxo(208, 0),
    {209, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPDataRelatorio(r, r.Linha().op.GetDataEmissao()); }},
    {210, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPFormataHora(r.Linha().op.GetHoraEmissao()); }},
    {211, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPDataRelatorio(r, r.Linha().op.GetDataConclusao()); }},
    {212, 6, kTipoCampoTexto, 0, [](const Relatorio& r) { return PPFormataHora(r.Linha().op.GetHoraConclusao()); }},
    PP_REC_VALOR_OP(213, 0),
    {301, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().processo.GetCodigo(); }},
    {302, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.Linha().processo.GetDescricao(); }},
    PP_REC_VALOR_OP(303, 1),
    PP_REC_VALOR_OP(304, 2),
    PP_REC_VALOR_OP(305, 3),
    PP_REC_VALOR_OP(306, 4),
    PP_REC_VALOR_OP(307, 5),
    PP_REC_VALOR_OP(308, 6),
};
#undef PP_REC_VALOR_RECURSO
#undef PP_REC_VALOR_OP

}  // namespace RelatorioCapacidadeRecurso
}  // namespace

// Leaves lPosicaoRecurso alone: a subordinate row loses its resource but must keep the position by
// which TemLinhaSubordinada recognises it.
void PPLinhaCapacidadeRecurso::LimpaRecurso() {
  recurso.Limpar();
  secao.Limpar();
  regFilial = {};
  regConta = {};
  for (CQVCurrencyEx& valor : valoresRecurso) valor = CQVCurrencyEx();
  usQtdOPs = 0;
}

// Also zeroes lPosicaoRecurso, so the caller has to set the position again afterwards.
void PPLinhaCapacidadeRecurso::LimpaOP() {
  lPosicaoRecurso = 0;
  op.Limpar();
  tipoOP.Limpar();
  fluxo.Limpar();
  processo.Limpar();
  for (CQVCurrencyEx& valor : valoresOP) valor = CQVCurrencyEx();
}

CPPRelatorioCapacidadeRecurso::CPPRelatorioCapacidadeRecurso() = default;
CPPRelatorioCapacidadeRecurso::~CPPRelatorioCapacidadeRecurso() = default;

int32_t CPPRelatorioCapacidadeRecurso::Monta() {
  // The base's loop prints the rows; a chosen order column makes the orders subordinate rows.
  SetTemLinhaSub(CampoEscolhidoEntre(201, 0xFFFF));
  // The cast is unchecked: the request's detail must be of this type.
  const auto* detalhe = static_cast<const CPPDadosDetRelatorioCapacidadeRecursos*>(GetDetalhe());

  CPPCalculoPrevisaoProducao calculo;
  int32_t hr = calculo.Inicializa(GetPPInicializa());
  if (hr < 0) return hr;

  // The capacity of the section, process, resource and branch asked for, over the period.
  _REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS requisicao{};
  requisicao.lPonteiroSecao = detalhe->GetPonteiroSecao();
  requisicao.lPonteiroProcesso = detalhe->GetPonteiroProcesso();
  requisicao.lPonteiroRecurso = detalhe->GetPonteiroRecurso();
  requisicao.usPonteiroFilial = detalhe->GetPonteiroFilial();
  requisicao.usDataInicio = detalhe->GetDataInicio();
  requisicao.usDataFim = detalhe->GetDataFim();
  _REG_PP_CAPACIDADE_RECURSO_OUTPS resultado{};
  // From here on a failure stops the loop but does not return at once, because the result still
  // has to be released at the end.
  hr = calculo.CalculaCapacidadeRecurso(requisicao, &resultado);

  // The rows, collected for the loop.
  for (uint32_t i = 0; hr >= 0 && resultado.pregRecursos && i < resultado.ulQtdRecursos; ++i)
    hr = AdicionaRecurso(resultado.pregRecursos[i]);

  // Rows already collected are not printed after a failure: the run returns it first.
  PPLiberaCapacidadeRecurso(&resultado);
  return hr;
}

int32_t CPPRelatorioCapacidadeRecurso::AdicionaRecurso(const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& entrada) {
  // The resource's own row: the resource, its section and branch.
  PPLinhaCapacidadeRecurso linha;
  int32_t hr = LeRecurso(entrada, linha);
  if (hr < 0) return hr;

  // One row for the resource, unless its orders are shown.
  if (!GetTemLinhaSub() || entrada.usQtdOPs == 0 || !entrada.pregOPs) {
    // This also covers a resource that has orders when no order column is chosen: its own figures
    // print and its orders are not read.
    linhas_.push_back(linha);
    return hr;
  }
  // Else one row per order, the resource only on the first when subordinate rows are printed.
  for (uint16_t i = 0; i < entrada.usQtdOPs; ++i) {
    // One row object is reused for all the orders, so the previous order goes first: LeOP skips
    // the flow of an order that has none and would otherwise leave the old one. The position is
    // set after this call because the call zeroes it.
    linha.LimpaOP();
    linha.lPosicaoRecurso = entrada.regRecurso.lPosicaoRecurso;
    // With subordinate rows, a resource with three orders gives one row with the resource and two
    // without it; once cleared, it stays empty for the remaining orders. Without subordinate rows
    // it is kept and repeats on all three.
    if (GetUsaLinhaSub() && i > 0) linha.LimpaRecurso();
    if ((hr = LeOP(entrada.pregOPs[i], linha)) < 0) return hr;
    linhas_.push_back(linha);
  }
  return hr;
}

int32_t CPPRelatorioCapacidadeRecurso::LeRecurso(const _REG_PP_CAPACIDADE_RECURSO_LINHAPS& entrada,
                                                 PPLinhaCapacidadeRecurso& linha) {
  const _REG_PP_RECURSOPS regRecurso = entrada.regRecurso;
  linha.recurso.CopiarDe(&regRecurso);
  int32_t hr = buffer_.LeBufferSecao(static_cast<int32_t>(regRecurso.lPonteiroSecao), &linha.secao);
  if (hr < 0) return hr;

  // A resource of no branch has no branch to name; the branch server knows no branch 0.
  if (regRecurso.usPonteiroFilial != 0) {
    IQVCN_Filial* filiais = GetIFilial();
    if (!filiais) return GetHR();
    if ((hr = filiais->Le(regRecurso.usPonteiroFilial, &linha.regFilial)) < 0) return hr;
  }
  // A resource without a cost centre has no account to name.
  if (regRecurso.lPonteiroCentroCustos != 0) {
    IQVDF_Plano* plano = GetIPlanoGerencial();
    if (!plano) return GetHR();
    if ((hr = plano->Le(regRecurso.lPonteiroCentroCustos, &linha.regConta)) < 0) return hr;
  }
  // The slots follow columns 115 to 118 in order.
  linha.valoresRecurso[0] = entrada.vHorasDisponiveis;
  linha.valoresRecurso[1] = entrada.vHorasPrevistas;
  linha.valoresRecurso[2] = entrada.vHorasApontadas;
  linha.valoresRecurso[3] = entrada.vEficienciaAtingida;
  linha.usQtdOPs = entrada.usQtdOPs;
  return 0;
}

// The order, its flow, process and type come through the caches: a resource's orders load other
// resources too, and each is read once.
int32_t CPPRelatorioCapacidadeRecurso::LeOP(const _REG_PP_CAPACIDADE_RECURSO_OPPS& entrada,
                                            PPLinhaCapacidadeRecurso& linha) {
  // The order comes first because its flow and type pointers are taken from it. The process
  // pointer comes from the entry instead.
  int32_t hr = buffer_.LeBufferOP(entrada.ulChaveOP, &linha.op, 0);
  if (hr < 0) return hr;
  // An order without a flow has none to name.
  const int32_t lFluxo = linha.op.GetPonteiroFluxoProcesso();
  if (lFluxo != 0 && (hr = buffer_.LeBufferFluxo(lFluxo, &linha.fluxo)) < 0) return hr;
  if ((hr = buffer_.LeBufferProcesso(entrada.lPonteiroProcesso, &linha.processo, 0)) < 0) return hr;
  if ((hr = buffer_.LeBufferTipoOP(linha.op.GetPonteiroTipoOP(), &linha.tipoOP, 0)) < 0) return hr;
  // The place in this list is the slot that the columns print: the first goes to column 213 and
  // the other six to 303 to 308, so vHorasPrevistas in slot 4 prints in 306. Reordering the list
  // would put figures under the wrong columns without any error.
  const CY valores[7] = {entrada.vQuantidadeProgramada, entrada.vQuantidadeApontada, entrada.vCapacidadeProdutiva,
                         entrada.vCapacidadeEfetiva,    entrada.vHorasPrevistas,     entrada.vHorasApontadas,
                         entrada.vEficienciaAtingida};
  for (int i = 0; i < 7; ++i) linha.valoresOP[i] = valores[i];
  return 0;
}

// Answers whether a row belongs under the resource row written last. With three orders for the
// resource at position 12, all three rows carry 12; writing the first sets lPosicaoPrincipal_ to
// 12, so the other two answer true, and a row of position 17 answers false. The test against zero
// keeps rows without a position from matching. The index is not checked, so it must be one of
// linhas_.
bool CPPRelatorioCapacidadeRecurso::TemLinhaSubordinada(int32_t lLinha) {
  return linhas_[static_cast<size_t>(lLinha)].lPosicaoRecurso == lPosicaoPrincipal_ && lPosicaoPrincipal_ != 0;
}

int32_t CPPRelatorioCapacidadeRecurso::EscreveCampo(uint16_t usCodigo, int32_t lLinha) {
  // The index must be set before Linha() is used, here and in the column functions, because
  // Linha() takes no argument.
  lLinhaEscrita_ = lLinha;
  lPosicaoPrincipal_ = Linha().recurso.GetPosicao();
  if (!EscreveColunaTabela(RelatorioCapacidadeRecurso::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// Unlike EscreveCampo, this leaves lPosicaoPrincipal_ alone. The subordinate row's own resource is
// cleared, so taking the position from it would lose the match and cut off the resource's
// remaining orders.
int32_t CPPRelatorioCapacidadeRecurso::EscreveCampoExtra(uint16_t usCodigo, int32_t lLinha) {
  lLinhaEscrita_ = lLinha;
  // A subordinate line writes every column here: the resource's columns stay empty on it.
  if (usCodigo < 201 || !EscreveColunaTabela(RelatorioCapacidadeRecurso::kColunas, usCodigo, *this))
    AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// The type follows the column's code, so the empty resource cells of a subordinate row are typed
// like the filled ones above them.
void CPPRelatorioCapacidadeRecurso::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioCapacidadeRecurso::kColunas, usCodigo));
}
