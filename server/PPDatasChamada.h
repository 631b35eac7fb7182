// The day and month numbers that a call of the server's classes is given, held to the window of
// QVData.h (01/01/1927 .. 31/12/2026) where they enter: the COM-object frame (CPPObjetoCOM) checks
// them before the handler runs, so that a number past the window is never stored nor read as a
// day of 1927 (65381 would read as 01/01/1927, 28000 as 28/08/2024).
//
// - A date that a call stores or goes by is of the window, or 0 where 0 means "no date"; anything
//   else refuses the call with 1587 (invalid argument) before anything is read or written. So are
//   the dates of the lists and records nested in what the call is given (PPDeclaraDatas).
// - A bound of a search range is clamped to the window instead (PPLimiteNaJanela): a start before
//   the window searches from its first day, an end past it up to its last; in a filter 0 keeps its
//   meaning (no bound). The searches by period take a start of 0 as the window's first day
//   (PPDataDentroDaJanela) and find nothing up to an end of 0.
// - The branch's open period is read clamped the same way (CPPServidorMestrePP), so no reader of
//   it turns an end past the window into a month of 1927.
//
// Free of state; any thread may use them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/QVData.h"
#include "server/PPTextosStatus.h"
#include "server/idl/Varmo.h"

constexpr uint32_t kPPErroDataInvalida = 1587;

// usData within the window: a day before it is its first day, one past it its last.
constexpr uint16_t PPDataDentroDaJanela(uint16_t usData) { return std::clamp(usData, kQVDataMinima, kQVDataMaxima); }
// A bound of a range that a call is given, within the window; 0 (no bound) stays 0.
constexpr uint16_t PPLimiteNaJanela(uint16_t usData) { return usData ? PPDataDentroDaJanela(usData) : 0; }
// The same for a month number.
constexpr uint16_t PPLimiteMesNaJanela(uint16_t usMesAno) {
  return usMesAno ? std::clamp(usMesAno, kQVMesAnoMinimo, kQVMesAnoMaximo) : 0;
}

// The dates of one call, declared one by one; Resultado() is 0 when all of them are of the window,
// else the call's refusal.
class PPDatasChamada {
 public:
  PPDatasChamada& Dia(uint16_t usData) {
    m_bValidas = m_bValidas && usData >= kQVDataMinima && usData <= kQVDataMaxima;
    return *this;
  }
  PPDatasChamada& DiaOuNenhum(uint16_t usData) { return usData ? Dia(usData) : *this; }
  PPDatasChamada& Mes(uint16_t usMesAno) {
    m_bValidas = m_bValidas && usMesAno >= kQVMesAnoMinimo && usMesAno <= kQVMesAnoMaximo;
    return *this;
  }
  PPDatasChamada& MesOuNenhum(uint16_t usMesAno) { return usMesAno ? Mes(usMesAno) : *this; }
  // declara(*this, registro) for each of the `quantidade` records of a list; a list without its
  // array declares nothing (the handler refuses it itself).
  template <class Registro, class Declaracao>
  PPDatasChamada& Cada(const Registro* registros, size_t quantidade, Declaracao declara) {
    if (registros)
      for (size_t i = 0; i < quantidade; ++i) declara(*this, registros[i]);
    return *this;
  }
  // The dates of a nested record, as PPDeclaraDatas (below) declares those of its kind; the same
  // for each record of a list.
  template <class Registro>
  PPDatasChamada& De(const Registro& registro) {
    PPDeclaraDatas(*this, registro);
    return *this;
  }
  template <class Registro>
  PPDatasChamada& Cada(const Registro* registros, size_t quantidade) {
    return Cada(registros, quantidade, [](PPDatasChamada& d, const Registro& registro) { d.De(registro); });
  }

  HRESULT Resultado() const { return m_bValidas ? S_OK : PPErroHResult(kPPErroDataInvalida); }

 private:
  bool m_bValidas = true;
};

// The dates of the records nested in those that calls are given: one overload per record, shared
// by every call that takes it. In each, 0 is no date (a movement of day 0 is dated today); the
// dates that the handler or the inventory overwrites (a movement's inclusion and origin) are not
// the caller's to give.
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_ES_LOTEPS& lote) {
  d.DiaOuNenhum(lote.iDataFabricacao).DiaOuNenhum(lote.iDataValidade).DiaOuNenhum(lote.iDataEntrada);
}
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_ES_COMPOSICAO_PRODUTOPS& item) { d.De(item.regLotePS); }
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_ES_MOVIMENTOPS& movimento) {
  // The movement's day is the month of its key, here and in the inventory.
  d.DiaOuNenhum(movimento.iDataMovimento)
      .DiaOuNenhum(movimento.iDataModificacao)
      .De(movimento.regLotePS)
      .Cada(movimento.pregComposicao, movimento.iQtdItensComposicao);
}
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_PP_APONTAMENTO_RECURSO_OPERACAO_INTERVALOPS& intervalo) {
  d.DiaOuNenhum(intervalo.usDataInicial).DiaOuNenhum(intervalo.usDataFinal);
}
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_PP_APONTAMENTO_RECURSO_OPERACAOPS& operacao) {
  d.DiaOuNenhum(operacao.usDataApontamentoInicial).DiaOuNenhum(operacao.usDataApontamentoFinal);
  // The intervals are read only when the operation reports them.
  if (operacao.cApontaIntervalo) d.Cada(operacao.pregIntervalos, operacao.usQuantApontamentoIntervalo);
}
inline void PPDeclaraDatas(PPDatasChamada& d, const _REG_PP_APONTAMENTO_RECURSOPS& recurso) {
  d.Cada(recurso.pregOperacoes, recurso.usQuantidadeApontamentoOperacao);
}

// The search ranges of the records that calls are given, their bounds clamped in place: one
// overload per record, shared by every call that takes it.
#define PP_LIMITA(campo) r.campo = PPLimiteNaJanela(r.campo)
inline void PPLimitaFaixas(_REG_VARMO_FILTROPS& r) {
  PP_LIMITA(usDataEmissaoInicial);
  PP_LIMITA(usDataEmissaoFinal);
  PP_LIMITA(usOPNaoConcluidaAte);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_QTDS_NECESSARIASPS& r) {
  PP_LIMITA(usDataEmissaoInicial);
  PP_LIMITA(usDataEmissaoFinal);
}
inline void PPLimitaFaixas(_REG_PP_DISPONIBILIDADE_RECURSOPS& r) {
  PP_LIMITA(usDataInicioPeriodo);
  PP_LIMITA(usDataFimPeriodo);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS& r) {
  PP_LIMITA(usDataApontamentoRecursoInicio);
  PP_LIMITA(usDataApontamentoRecursoFim);
}
inline void PPLimitaFaixas(_REG_VARMO_FILTRO_APONTAMENTOPS& r) {
  PP_LIMITA(usDataInicial);
  PP_LIMITA(usDataFinal);
  PP_LIMITA(usDataApontamentoInicio);
  PP_LIMITA(usDataApontamentoFim);
}
inline void PPLimitaFaixas(_REG_PP_REMESSA_FILTROPS& r) {
  PP_LIMITA(usDataInicialEmissaoRemessa);
  PP_LIMITA(usDataFinalEmissaoRemessa);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS& r) {
  PP_LIMITA(usDataEmissaoInicial);
  PP_LIMITA(usDataEmissaoFinal);
  PP_LIMITA(usDataExecucaoInicial);
  PP_LIMITA(usDataExecucaoFinal);
}
// The reports' ranges of emission or of days.
template <class Detalhamento>
  requires requires(Detalhamento r) { r.usDataEmissaoInicial; }
inline void PPLimitaFaixas(Detalhamento& r) {
  PP_LIMITA(usDataEmissaoInicial);
  PP_LIMITA(usDataEmissaoFinal);
  if constexpr (requires { r.usDataExecucaoInicial; }) {
    PP_LIMITA(usDataExecucaoInicial);
    PP_LIMITA(usDataExecucaoFinal);
  }
}
template <class Detalhamento>
  requires requires(Detalhamento r) { r.usDataInicial; }
inline void PPLimitaFaixas(Detalhamento& r) {
  PP_LIMITA(usDataInicial);
  PP_LIMITA(usDataFinal);
}
inline void PPLimitaFaixas(_REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS& r) {
  PP_LIMITA(usDataInicio);
  PP_LIMITA(usDataFim);
}
// Months of the targets' filters.
template <class Filtro>
  requires requires(Filtro r) { r.usMesAnoInicio; }
inline void PPLimitaFaixas(Filtro& r) {
  r.usMesAnoInicio = PPLimiteMesNaJanela(r.usMesAnoInicio);
  r.usMesAnoFim = PPLimiteMesNaJanela(r.usMesAnoFim);
}
#undef PP_LIMITA
