/*
 * Prints one line per resource report summary that the filter selects, with its first counter,
 * quantity, interval and detail, and the production report and order it points to. Monta fetches
 * the summaries through COM, then clears, loads and writes one row at a time and gives the list
 * back at the end. CarregaLinha copies the summary, follows its pointers through CarregaCadastros
 * as far as the chosen columns need, and works out the counter's difference and a value interval's
 * length. The column table reads that state back through the getters, so its need bits and the
 * reads in CarregaCadastros must be kept in step.
 */
#include "server/relatorios/CPPRelatorioApontamentoRecurso.h"

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVTexto.h"
#include "model/CPPDadosFiltroApontamento.h"
#include "model/CPPDadosUnMedida.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/relatorios/PPColunasOP.h"

namespace {
namespace RelatorioApontamentoRecurso {

using Relatorio = CPPRelatorioApontamentoRecurso;
using Coluna = PPColunaOP<Relatorio>;

// The bits are combined because the reads are nested: CarregaCadastros fetches the product, order
// type and flow only inside the branch for the order. A column that named kLeProduto alone would
// print from a cleared product.
constexpr uint32_t kLeOP = Relatorio::kLeOP;
// The product's columns and the production report's quantities need the order's product.
constexpr uint32_t kLeProdutoOP = Relatorio::kLeOP | Relatorio::kLeProduto;
// The scrap reason hangs on the production report in the same way, so its columns ask for both
// bits.
constexpr uint32_t kLeApontamento = Relatorio::kLeApontamento;

CString Valor(const CY& valor, int casas) { return QVFormataValorDecimais(valor, casas); }
// The production report's quantities, with the decimals of its order's product.
CString QuantidadeApontamento(const Relatorio& r, const CY& valor) {
  // A summary that names no production report prints a blank, so it cannot be taken for a report
  // of quantity 0.
  return r.GetResumo().GetChaveApontamento() ? Valor(valor, r.GetProduto().GetCasasDecimais()) : CString();
}
// Code 0 is what a cleared branch holds, either because the summary names none or because it was
// not read, and it prints blank.
CString NumeroFilial(const Relatorio& r) {
  return r.GetFilial().GetCodigo() ? PPNumeroParaTexto(static_cast<uint16_t>(r.GetFilial().GetCodigo())) : CString();
}
// Both ends must have a date, or the cell stays blank: with only a start there is no length to
// work out. The hours print with four decimals.
CString HorasResumo(const Relatorio& r) {
  const CPPDadosResumoApontamentoRecurso& s = r.GetResumo();
  if (!s.GetDataApontamentoInicial() || !s.GetDataApontamentoFinal()) return CString();
  return Valor(PPCalculaHoras(s.GetDataApontamentoInicial(), s.GetHoraApontamentoInicial(),
                              s.GetDataApontamentoFinal(), s.GetHoraApontamentoFinal())
                   .GetCY(),
               4);
}
// An interval's bound: for a date interval its date and time, else its value.
CString LimiteIntervalo(const Relatorio& r, uint16_t usData, uint16_t usHora, const CY& valor) {
  if (!r.TemIntervalo()) return CString();
  // A date interval never has its unit read, so only the value branch may use the unit's decimals.
  if (r.GetIntervalo().GetValorData()) return Relatorio::TextoDataHora(usData, usHora);
  return Valor(valor, r.GetUnidadeIntervalo().casas);
}
// A date interval's hours; a value interval's length, worked out as the line was read.
CString DuracaoIntervalo(const Relatorio& r) {
  if (!r.TemIntervalo()) return CString();
  const CPPDadosApontamentoRecursoOperacaoIntervalo& i = r.GetIntervalo();
  // The member behind GetDuracaoIntervalo is filled for value intervals only and stays 0 for a
  // date interval, whose hours are worked out here from its bounds.
  if (i.GetValorData())
    return Valor(PPCalculaHoras(i.GetDataInicial(), i.GetHoraInicial(), i.GetDataFinal(), i.GetHoraFinal()).GetCY(), 4);
  return Valor(r.GetDuracaoIntervalo(), r.GetUnidadeIntervalo().casas);
}
// The text is built before the test is made, since it is an argument. It must therefore be
// possible to build it from the cleared records of a row that lacks the part.
CString SoCom(bool tem, const CString& texto) { return tem ? texto : CString(); }

// The fourth value of an entry names the records to read. It is 0 for the resource, which is read
// whatever the mask, and for the counter, quantity, interval and detail, which come inside the
// summary. The order's columns, from 701 on, are built by PPColunaOP but sit in this same table,
// so EscreveCampo and AdicionaColuna find them without a second lookup.
const PPColunaRelatorio<Relatorio> kColunas[] = {
    {101, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRecurso().GetCodigo(); }},
    {102, 52, kTipoCampoTexto, 0, [](const Relatorio& r) { return r.GetRecurso().GetDescricao(); }},
    {103, 6, kTipoCampoTexto, Relatorio::kLeFilial, NumeroFilial},
    {104, 40, kTipoCampoTexto, Relatorio::kLeFilial, [](const Relatorio& r) { return r.GetFilial().GetNomeFantasia(); }},
    {105, 12, kTipoCampoTexto, Relatorio::kLeTipoRecurso, [](const Relatorio& r) { return r.GetTipoRecurso().GetCodigo(); }},
    {106, 52, kTipoCampoTexto, Relatorio::kLeTipoRecurso,
     [](const Relatorio& r) { return r.GetTipoRecurso().GetDescricao(); }},
    {107, 12, kTipoCampoTexto, Relatorio::kLeSecao, [](const Relatorio& r) { return r.GetSecao().GetCodigo(); }},
    {108, 52, kTipoCampoTexto, Relatorio::kLeSecao, [](const Relatorio& r) { return r.GetSecao().GetDescricao(); }},
    {109, 12, kTipoCampoTexto, Relatorio::kLeProcesso, [](const Relatorio& r) { return r.GetProcesso().GetCodigo(); }},
    {110, 52, kTipoCampoTexto, Relatorio::kLeProcesso, [](const Relatorio& r) { return r.GetProcesso().GetDescricao(); }},
    {111, 12, kTipoCampoTexto, Relatorio::kLeOperacao, [](const Relatorio& r) { return r.GetOperacao().GetCodigo(); }},
    {112, 52, kTipoCampoTexto, Relatorio::kLeOperacao, [](const Relatorio& r) { return r.GetOperacao().GetDescricao(); }},
    {113, 12, kTipoCampoTexto, Relatorio::kLeColecao, [](const Relatorio& r) { return r.GetColecao().GetCodigo(); }},
    {114, 52, kTipoCampoTexto, Relatorio::kLeColecao, [](const Relatorio& r) { return r.GetColecao().GetDescricao(); }},
    {115, 12, kTipoCampoTexto, Relatorio::kLeSuplemento1, [](const Relatorio& r) { return r.GetSuplemento(0).GetCodigo(); }},
    {116, 68, kTipoCampoTexto, Relatorio::kLeSuplemento1,
     [](const Relatorio& r) { return r.GetSuplemento(0).GetDescricao(); }},
    {117, 12, kTipoCampoTexto, Relatorio::kLeSuplemento2, [](const Relatorio& r) { return r.GetSuplemento(1).GetCodigo(); }},
    {118, 68, kTipoCampoTexto, Relatorio::kLeSuplemento2,
     [](const Relatorio& r) { return r.GetSuplemento(1).GetDescricao(); }},
    {119, 12, kTipoCampoTexto, Relatorio::kLeSuplemento3, [](const Relatorio& r) { return r.GetSuplemento(2).GetCodigo(); }},
    {120, 68, kTipoCampoTexto, Relatorio::kLeSuplemento3,
     [](const Relatorio& r) { return r.GetSuplemento(2).GetDescricao(); }},
    {121, 20, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       return Relatorio::TextoDataHora(r.GetResumo().GetDataApontamentoInicial(), r.GetResumo().GetHoraApontamentoInicial());
     }},
    {122, 20, kTipoCampoTexto, 0,
     [](const Relatorio& r) {
       return Relatorio::TextoDataHora(r.GetResumo().GetDataApontamentoFinal(), r.GetResumo().GetHoraApontamentoFinal());
     }},
    {123, 20, kTipoCampoQuantidade, 0, HorasResumo},
    {201, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemContador(), r.GetContador().GetNomeInicial()); }},
    {202, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemContador(), r.GetContador().GetNomeFinal()); }},
    {203, 12, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemContador(), r.GetUnidadeContador().codigo); }},
    // Without a counter the readings and the difference are those of an empty one: 0.
    {204, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return Valor(r.GetContador().GetContadorInicial(), r.GetUnidadeContador().casas); }},
    {205, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return Valor(r.GetContador().GetContadorFinal(), r.GetUnidadeContador().casas); }},
    {206, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) { return Valor(r.GetDiferencaContador(), r.GetUnidadeContador().casas); }},
    {301, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemQuantidade(), r.GetQuantidade().GetNome()); }},
    {302, 12, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return SoCom(r.TemQuantidade(), r.GetUnidadeQuantidade().codigo); }},
    {303, 16, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) {
       // A missing quantity prints blank, unlike a missing counter, whose readings print as 0.
       return SoCom(r.TemQuantidade(), Valor(r.GetQuantidade().GetQuantidade(), r.GetUnidadeQuantidade().casas));
     }},
    {304, 22, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return SoCom(r.TemIntervalo(), r.GetIntervalo().GetNomeInicial()); }},
    {402, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemIntervalo(), r.GetIntervalo().GetNomeFinal()); }},
    {403, 12, kTipoCampoTexto, 0,
     [](const Relatorio& r) { return SoCom(r.TemIntervalo(), r.GetUnidadeIntervalo().codigo); }},
    {404, 20, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) {
       // Date, time and value are all handed over, and LimiteIntervalo picks the pair or the value
       // by the kind of interval.
       const CPPDadosApontamentoRecursoOperacaoIntervalo& i = r.GetIntervalo();
       return LimiteIntervalo(r, i.GetDataInicial(), i.GetHoraInicial(), i.GetValorInicial());
     }},
    {405, 20, kTipoCampoQuantidade, 0,
     [](const Relatorio& r) {
       const CPPDadosApontamentoRecursoOperacaoIntervalo& i = r.GetIntervalo();
       return LimiteIntervalo(r, i.GetDataFinal(), i.GetHoraFinal(), i.GetValorFinal());
     }},
    {406, 20, kTipoCampoTexto, 0, DuracaoIntervalo},
    {501, 22, kTipoCampoTexto, 0, [](const Relatorio& r) { return SoCom(r.TemDetalhe(), r.GetDetalheResumo().GetNome()); }},
    {502, 0, kTipoCampoTextoLongo, 0,
     [](const Relatorio& r) { return SoCom(r.TemDetalhe(), r.GetDetalheResumo().GetDetalhe()); }},
    {601, 12, kTipoCampoData, kLeApontamento, [](const Relatorio& r) { return PPDataOuVazio(r, r.GetApontamento().GetDataGravacao()); }},
    {602, 20, kTipoCampoTexto, kLeApontamento,
     [](const Relatorio& r) {
       // This is the start kept in the production report itself; column 121 prints the start kept
       // in the summary.
       return Relatorio::TextoDataHora(r.GetApontamento().GetDataApontamentoInicio(), r.GetApontamento().GetHoraApontamentoInicio());
     }},
    {603, 20, kTipoCampoTexto, kLeApontamento,
     [](const Relatorio& r) {
       return Relatorio::TextoDataHora(r.GetApontamento().GetDataApontamentoFim(), r.GetApontamento().GetHoraApontamentoFim());
     }},
    {604, 16, kTipoCampoQuantidade, kLeApontamento | kLeProdutoOP,
     [](const Relatorio& r) { return QuantidadeApontamento(r, r.GetApontamento().GetQuantidadeBruta()); }},
    {605, 16, kTipoCampoQuantidade, kLeApontamento | kLeProdutoOP,
     [](const Relatorio& r) { return QuantidadeApontamento(r, r.GetApontamento().GetQuantidadeTara()); }},
    {606, 16, kTipoCampoQuantidade, kLeApontamento | kLeProdutoOP,
     [](const Relatorio& r) { return QuantidadeApontamento(r, r.GetApontamento().GetQuantidadeApontada()); }},
    {607, 16, kTipoCampoQuantidade, kLeApontamento | kLeProdutoOP,
     [](const Relatorio& r) { return QuantidadeApontamento(r, r.GetApontamento().GetQuantidadeRefugo()); }},
    {608, 12, kTipoCampoTexto, kLeApontamento | Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetCodigo(); }},
    {609, 52, kTipoCampoTexto, kLeApontamento | Relatorio::kLeMotivoRefugo,
     [](const Relatorio& r) { return r.GetMotivoRefugo().GetDescricao(); }},
    {610, 0, kTipoCampoTextoLongo, kLeApontamento,
     [](const Relatorio& r) { return r.GetApontamento().GetMotivoEncerramentoForcado(); }},
    {611, 0, kTipoCampoTextoLongo, kLeApontamento, [](const Relatorio& r) { return r.GetApontamento().GetComentario(); }},
    Coluna::ChaveSeHouver(701, kLeOP),
    Coluna::NumeroSeHouver(702, kLeOP),
    Coluna::CodigoProduto(703, kLeProdutoOP),
    Coluna::ClassificacaoProduto(704, kLeProdutoOP),
    Coluna::NomeProduto(705, kLeProdutoOP),
    Coluna::CodigoItemGrade<1>(706, kLeProdutoOP),
    Coluna::NomeItemGrade<1>(707, kLeProdutoOP),
    Coluna::CodigoItemGrade<2>(708, kLeProdutoOP),
    Coluna::NomeItemGrade<2>(709, kLeProdutoOP),
    Coluna::CodigoItemGrade<3>(710, kLeProdutoOP),
    Coluna::NomeItemGrade<3>(711, kLeProdutoOP),
    Coluna::CodigoTipoOP(712, kLeOP | Relatorio::kLeTipoOP),
    Coluna::DescricaoTipoOP(713, kLeOP | Relatorio::kLeTipoOP),
    Coluna::CodigoFluxo(714, kLeOP | Relatorio::kLeFluxo),
    Coluna::DescricaoFluxo(715, kLeOP | Relatorio::kLeFluxo),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataEmissao>(716, kLeOP),
    Coluna::HoraOP<&CPPDadosOP::GetDataEmissao, &CPPDadosOP::GetHoraEmissao>(717, kLeOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataConclusao>(718, kLeOP),
    Coluna::HoraOP<&CPPDadosOP::GetDataConclusao, &CPPDadosOP::GetHoraConclusao>(719, kLeOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoInicio>(720, kLeOP),
    Coluna::HoraOP<&CPPDadosOP::GetDataPrevisaoInicio, &CPPDadosOP::GetHoraPrevisaoInicio>(721, kLeOP),
    Coluna::DataOPOuVazio<&CPPDadosOP::GetDataPrevisaoConclusao>(722, kLeOP),
    Coluna::HoraOP<&CPPDadosOP::GetDataPrevisaoConclusao, &CPPDadosOP::GetHoraPrevisaoConclusao>(723, kLeOP),
    Coluna::SituacaoSeHouver(724, kLeOP),
};

}  // namespace RelatorioApontamentoRecurso
}  // namespace

CPPRelatorioApontamentoRecurso::CPPRelatorioApontamentoRecurso() = default;
CPPRelatorioApontamentoRecurso::~CPPRelatorioApontamentoRecurso() = default;

// Has to run before CarregaLinha, which fills only what the summary names and the columns need. A
// record left out here would carry its last content into the following lines.
void CPPRelatorioApontamentoRecurso::LimpaLinha() {
  resumo_.Limpar();
  op_.Limpar();
  produto_.Limpar();
  tipoOP_.Limpar();
  fluxo_.Limpar();
  apontamento_.Limpar();
  motivoRefugo_.Limpar();
  recurso_.Limpar();
  filial_.Limpar();
  tipoRecurso_.Limpar();
  secao_.Limpar();
  processo_.Limpar();
  operacao_.Limpar();
  colecao_.Limpar();
  for (CPPDadosCategoria& suplemento : suplementos_) suplemento.Limpar();
  contador_.Limpar();
  quantidade_.Limpar();
  intervalo_.Limpar();
  detalhe_.Limpar();
  // The units and worked-out values need the reset as much as the records. Column 206 prints the
  // difference without asking TemContador, so after a line with a difference of 120, a line
  // without a counter would show 120 again instead of 0.
  unidadeContador_ = Unidade();
  unidadeQuantidade_ = Unidade();
  unidadeIntervalo_ = Unidade();
  diferencaContador_ = CY{};
  duracaoIntervalo_ = CY{};
}

// A negative result from the search, a load or a written line stops the loop and becomes the
// report's result. Lines already added stay.
int32_t CPPRelatorioApontamentoRecurso::Monta() {
  // The report writes its own lines, one per resource report; the filter's period heads it.
  SetUsaLaco(false);
  // The cast is unchecked and the result is used at once, so the caller must have set a detail
  // filter of exactly this kind.
  const auto* detalhe = static_cast<const CPPDadosFiltroApontamentoRecurso*>(GetDetalhe());
  SetCabecalhoPeriodo(detalhe->GetDataApontamentoRecursoInicio(), detalhe->GetDataApontamentoRecursoFim());
  _REG_PP_FILTRO_APONTAMENTO_RECURSOPS filtro{};
  detalhe->CopiarPara(&filtro);

  // The resource reports through COM, from the module's order class.
  IQVPP_OP* op = buffer_.GetIOP();
  // Nothing has been allocated yet, so this return may skip the release at the end; later failures
  // must run down to it.
  if (!op) return buffer_.GetHR();
  // Starting from zeros matters for the release: if the search fails without filling the list, the
  // loop below runs no times and CoTaskMemFree gets a null pointer, on which it does nothing.
  _REG_PP_LISTA_RESUMO_APONTAMENTO_RECURSOPS lista{};
  int32_t hr = op->BuscaApontamentosRecursos(filtro, &lista);

  if (hr >= 0) {
    const uint32_t leituras = Necessidades(RelatorioApontamentoRecurso::kColunas);
    // Done once before the first row, because EscreveCampo later asks this same object whether a
    // code belongs to the extra information.
    if (CampoEscolhidoEntre(9001, 9005)) Montagem().GetRelatorioInfoExtras().SetProcesso(17);
    for (uint32_t i = 0; hr >= 0 && i < lista.ulQuantidade; ++i) {
      LimpaLinha();
      hr = CarregaLinha(lista.pRegListaPS[i], leituras);
      if (hr >= 0) hr = AdicionaLinhaRelatorio();
    }
  }

  // The list is given back whole, also after a failure.
  for (uint32_t i = 0; i < lista.ulQuantidade; ++i) LiberaRegistroResumoApontamentoRecurso(&lista.pRegListaPS[i], 0);
  // The array goes last, as the loop above still reads its records to release what they hold.
  CoTaskMemFree(lista.pRegListaPS);
  return hr;
}

// Needs a row cleared by LimpaLinha. The summary is copied before anything else, since
// CarregaCadastros takes its keys and pointers from resumo_. An error returned here ends the whole
// report, not just this line.
int32_t CPPRelatorioApontamentoRecurso::CarregaLinha(const _REG_PP_RESUMO_APONTAMENTO_RECURSOPS& registro,
                                                    uint32_t leituras) {
  resumo_.CopiarDe(&registro);
  int32_t hr = CarregaCadastros(leituras);
  if (hr < 0) return hr;
  // The counter's difference and a value interval's length are exact; past the field they end the
  // report.
  if (TemContador()) {
    // Only the first counter is printed, and the same holds for the quantity, the interval and the
    // detail below; further ones in the summary add neither lines nor columns.
    contador_ = resumo_.GetContador(0);
    hr = LeUnidade(contador_.GetPonteiroUnidadeMedida(), contador_.GetUnidadeProdutoServico(), unidadeContador_);
    if (hr < 0) return hr;
    if (!PPCalculaDiferencaContador(contador_.GetContadorInicial(), contador_.GetContadorFinal(),
                                    contador_.GetNumeroDigitos(), diferencaContador_))
      return kPPErroValorExcedeCampo;
  }
  if (TemQuantidade()) {
    quantidade_ = resumo_.GetQuantidade(0);
    hr = LeUnidade(quantidade_.GetPonteiroUnidadeMedida(), quantidade_.GetUnidadeProdutoServico(), unidadeQuantidade_);
    if (hr < 0) return hr;
  }
  if (TemIntervalo()) {
    intervalo_ = resumo_.GetIntervalo(0);
    // A date interval has no unit to read and no length to store: its bounds print as date and
    // time, and DuracaoIntervalo works out its hours when the cell is written.
    if (!intervalo_.GetValorData()) {
      hr = LeUnidade(intervalo_.GetPonteiroUnidadeMedida(), intervalo_.GetUnidadeProdutoServico(), unidadeIntervalo_);
      if (hr < 0) return hr;
      // The subtraction works on the raw 64-bit content of CY, which counts ten-thousandths. From
      // 10 to 12.5 it is 125000 less 100000, giving 25000, which is 2.5, with no rounding.
      if (!PPDiferenca(intervalo_.GetValorFinal().int64, intervalo_.GetValorInicial().int64, duracaoIntervalo_.int64))
        return kPPErroValorExcedeCampo;
    }
  }
  if (TemDetalhe()) detalhe_ = resumo_.GetDetalhe(0);
  return S_OK;
}

// Each read only when a chosen column needs it and the summary names what to read.
int32_t CPPRelatorioApontamentoRecurso::CarregaCadastros(uint32_t leituras) {
  int32_t hr = S_OK;
  // A record that is not wanted or not named is skipped without error and stays cleared, here and
  // in the steps below.
  if ((leituras & kLeOP) && resumo_.GetChaveOP()) {
    hr = buffer_.LeBufferOP(resumo_.GetChaveOP(), &op_, 0);
    if (hr < 0) return hr;
    // A null target stands for a record that no chosen column needs. The order has to be read
    // first, because this call starts from it.
    hr = LeCadastrosOP(op_, leituras & kLeProduto ? &produto_ : nullptr, leituras & kLeTipoOP ? &tipoOP_ : nullptr,
                       leituras & kLeFluxo ? &fluxo_ : nullptr);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeApontamento) && resumo_.GetChaveApontamento()) {
    hr = buffer_.LeBufferApontamento(resumo_.GetChaveApontamento(), &apontamento_, 0);
    if (hr < 0) return hr;
    // The pointer to the reason is in the production report, so it is known only after the read
    // above.
    if ((leituras & kLeMotivoRefugo) && apontamento_.GetPonteiroMotivoRefugo()) {
      hr = buffer_.LeBufferMotivoRefugo(apontamento_.GetPonteiroMotivoRefugo(), &motivoRefugo_);
      if (hr < 0) return hr;
    }
  }
  // No bit is tested here, because columns 101 and 102 ask for none and the section below is
  // reached through the resource.
  if (resumo_.GetPonteiroRecurso()) {
    hr = buffer_.LeBufferRecurso(static_cast<int32_t>(resumo_.GetPonteiroRecurso()), &recurso_, 0);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeFilial) && resumo_.GetPonteiroFilial()) {
    hr = buffer_.LeBufferFilial(resumo_.GetPonteiroFilial(), &filial_);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeTipoRecurso) && resumo_.GetPonteiroTipoRecurso()) {
    hr = buffer_.LeBufferTipoRecurso(resumo_.GetPonteiroTipoRecurso(), &tipoRecurso_, 0);
    if (hr < 0) return hr;
  }
  // The section comes from the resource and not from the summary, so this must stay after the
  // resource's read. When the summary names no resource, the cleared record gives no section
  // either.
  if ((leituras & kLeSecao) && recurso_.GetPonteiroSecao()) {
    hr = buffer_.LeBufferSecao(recurso_.GetPonteiroSecao(), &secao_);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeProcesso) && resumo_.GetPonteiroProcesso()) {
    hr = buffer_.LeBufferProcesso(static_cast<int32_t>(resumo_.GetPonteiroProcesso()), &processo_, 0);
    if (hr < 0) return hr;
  }
  if ((leituras & kLeOperacao) && resumo_.GetPonteiroOperacaoProducao()) {
    hr = buffer_.LeBufferOperacao(static_cast<int32_t>(resumo_.GetPonteiroOperacaoProducao()), &operacao_);
    if (hr < 0) return hr;
  }
  // The collection's columns, 113 and 114, are filled from the project that the summary points to.
  if ((leituras & kLeColecao) && resumo_.GetPonteiroProjeto()) {
    hr = buffer_.LeBufferProjeto(static_cast<int32_t>(resumo_.GetPonteiroProjeto()), &colecao_);
    if (hr < 0) return hr;
  }
  const uint32_t ponteirosSuplementos[] = {resumo_.GetPonteiroSuplementoInfo1(), resumo_.GetPonteiroSuplementoInfo2(),
                                           resumo_.GetPonteiroSuplementoInfo3()};
  // As s goes from 0 to 2, the shift must land on the flags of supplements 1, 2 and 3, so these
  // have to remain neighbouring bits in that order.
  for (int s = 0; s < 3; ++s) {
    if (!(leituras & (kLeSuplemento1 << s)) || !ponteirosSuplementos[s]) continue;
    hr = buffer_.LeBufferInfSuplementar(static_cast<int32_t>(ponteirosSuplementos[s]), &suplementos_[s]);
    if (hr < 0) return hr;
  }
  return S_OK;
}

// A unit not named leaves the code empty and the decimals 0, as for a summary without it.
int32_t CPPRelatorioApontamentoRecurso::LeUnidade(uint32_t ulPonteiro, uint8_t cProdutoServico, Unidade& unidade) {
  // The unit is not touched here, so the empty one comes from LimpaLinha having run for this row.
  if (ulPonteiro == 0) return S_OK;
  // Only 'P' leads to the product units; any other value, an unset one included, is looked up
  // among the service units.
  if (cProdutoServico == 'P') {
    CPPDadosUnMedida medida;
    const int32_t hr = buffer_.LeBufferUnMedida(static_cast<int32_t>(ulPonteiro), &medida);
    if (hr < 0) return hr;
    // The unit's decimals are stored halved, so 1 stands for two places and 2 for four, the most
    // that CY can hold. The product's own decimals, used for the production report's quantities,
    // are taken without doubling.
    unidade = {medida.GetCodigo(), 2 * medida.GetCasasDecimais()};
    return hr;
  }
  CPPDadosUnServico servico;
  const int32_t hr = buffer_.LeBufferUnServico(static_cast<int32_t>(ulPonteiro), &servico);
  if (hr < 0) return hr;
  unidade = {servico.GetCodigo(), 2 * servico.GetCasasDecimais()};
  return hr;
}

// The table is tried first, then the extra information, and a code known to neither still gets an
// empty cell. The row comes from the members that CarregaLinha filled, which is why the line
// number is ignored.
int32_t CPPRelatorioApontamentoRecurso::EscreveCampo(uint16_t usCodigo, int32_t) {
  if (EscreveColunaTabela(RelatorioApontamentoRecurso::kColunas, usCodigo, *this)) return 0;
  // The order's key is taken from the summary and not from op_, which stays cleared when no order
  // column is chosen.
  if (Montagem().GetRelatorioInfoExtras().IsCampoInformacaoExtra(usCodigo))
    return AdicionaInfoExtra(usCodigo, resumo_.GetChaveOP());
  AdicionaColuna(usCodigo, CString(), 1);
  return 0;
}

// One table is enough for the type, since the order's columns are part of it too.
void CPPRelatorioApontamentoRecurso::AdicionaColuna(uint16_t usCodigo, const CString& texto, int iLargura) {
  AdicionaCelula(usCodigo, texto, iLargura, TipoColunaTabela(RelatorioApontamentoRecurso::kColunas, usCodigo));
}
