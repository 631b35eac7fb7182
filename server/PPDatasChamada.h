// The day and month numbers that a call of the server's classes is given, held to the window of
// QVData.h (01/01/1927 .. 31/12/2026) where they enter: the COM-object frame (CPPObjetoCOM) checks
// them before the handler runs, so that a number past the window is never stored nor read as a
// day of 1927 (65381 would read as 01/01/1927, 28000 as 28/08/2024).
//
// - A date that a call stores or goes by is of the window, or 0 where 0 means "no date"; anything
//   else refuses the call with 1587 (invalid argument) before anything is read or written. So are
//   the dates of the lists and records nested in what the call is given (PPDeclaraDatas).
// - A bound of a search range is clamped to the window instead (PPLimitaFaixa): a start before
//   the window searches from its first day, an end past it up to its last; in a filter 0 keeps its
//   meaning (no bound). The searches by period take a start of 0 as the window's first day
//   (PPDataDentroDaJanela) and find nothing up to an end of 0.
// - The branch's open period is read clamped the same way (CPPServidorMestrePP), so no reader of
//   it turns an end past the window into a month of 1927.
// - Only a bound that crosses the window's edge is clamped: a range wholly past the window, or wholly
//   before it, finds nothing, and is handed on as a range of the window that holds no day (its start
//   after its end), which every search and filter reads as empty. So are the month ranges.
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
// A lone bound that a call is given, within the window; 0 (no bound) stays 0.
constexpr uint16_t PPLimiteNaJanela(uint16_t usData) { return usData ? PPDataDentroDaJanela(usData) : 0; }

// A range that a call is given, usInicio .. usFim, against the window usMinimo .. usMaximo: a bound
// that crosses the window's edge is clamped to it, 0 (no bound) stays 0, and a range wholly outside
// the window becomes usMaximo .. usMinimo, which holds no day.
constexpr void PPLimitaFaixa(uint16_t& usInicio, uint16_t& usFim, uint16_t usMinimo, uint16_t usMaximo) {
  if (usInicio > usMaximo || (usFim && usFim < usMinimo)) {
    usInicio = usMaximo;
    usFim = usMinimo;
    return;
  }
  if (usInicio) usInicio = std::max(usInicio, usMinimo);
  if (usFim) usFim = std::min(usFim, usMaximo);
}
constexpr void PPLimitaFaixaDias(uint16_t& usInicio, uint16_t& usFim) {
  PPLimitaFaixa(usInicio, usFim, kQVDataMinima, kQVDataMaxima);
}
// The range of a search by period, where a start of 0 is the window's first day.
constexpr void PPLimitaPeriodo(uint16_t& usInicio, uint16_t& usFim) {
  if (!usInicio) usInicio = kQVDataMinima;
  PPLimitaFaixaDias(usInicio, usFim);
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
#define PP_LIMITA(inicio, fim) PPLimitaFaixaDias(r.inicio, r.fim)
inline void PPLimitaFaixas(_REG_VARMO_FILTROPS& r) {
  PP_LIMITA(usDataEmissaoInicial, usDataEmissaoFinal);
  r.usOPNaoConcluidaAte = PPLimiteNaJanela(r.usOPNaoConcluidaAte);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_QTDS_NECESSARIASPS& r) {
  PP_LIMITA(usDataEmissaoInicial, usDataEmissaoFinal);
}
inline void PPLimitaFaixas(_REG_PP_DISPONIBILIDADE_RECURSOPS& r) {
  PP_LIMITA(usDataInicioPeriodo, usDataFimPeriodo);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_APONTAMENTO_RECURSOPS& r) {
  PP_LIMITA(usDataApontamentoRecursoInicio, usDataApontamentoRecursoFim);
}
inline void PPLimitaFaixas(_REG_VARMO_FILTRO_APONTAMENTOPS& r) {
  PP_LIMITA(usDataInicial, usDataFinal);
  PP_LIMITA(usDataApontamentoInicio, usDataApontamentoFim);
}
inline void PPLimitaFaixas(_REG_PP_REMESSA_FILTROPS& r) {
  PP_LIMITA(usDataInicialEmissaoRemessa, usDataFinalEmissaoRemessa);
}
inline void PPLimitaFaixas(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS& r) {
  PP_LIMITA(usDataEmissaoInicial, usDataEmissaoFinal);
  PP_LIMITA(usDataExecucaoInicial, usDataExecucaoFinal);
}
// The reports' ranges of emission or of days.
template <class Detalhamento>
  requires requires(Detalhamento r) { r.usDataEmissaoInicial; }
inline void PPLimitaFaixas(Detalhamento& r) {
  PP_LIMITA(usDataEmissaoInicial, usDataEmissaoFinal);
  if constexpr (requires { r.usDataExecucaoInicial; }) {
    PP_LIMITA(usDataExecucaoInicial, usDataExecucaoFinal);
  }
}
template <class Detalhamento>
  requires requires(Detalhamento r) { r.usDataInicial; }
inline void PPLimitaFaixas(Detalhamento& r) {
  PP_LIMITA(usDataInicial, usDataFinal);
}
inline void PPLimitaFaixas(_REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS& r) {
  PP_LIMITA(usDataInicio, usDataFim);
}
// Months of the targets' filters.
template <class Filtro>
  requires requires(Filtro r) { r.usMesAnoInicio; }
inline void PPLimitaFaixas(Filtro& r) {
  PPLimitaFaixa(r.usMesAnoInicio, r.usMesAnoFim, kQVMesAnoMinimo, kQVMesAnoMaximo);
}
#undef PP_LIMITA
