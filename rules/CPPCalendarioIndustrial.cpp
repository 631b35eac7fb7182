/*
 * Counts working days by building lists of days and walking them. Inicializa picks the mode and
 * lists the calendars; GetDiasUteis then makes four counts, each passing through ContaDiasUteis,
 * BuscaIdxCalendario, InicializarPeriodo and CarregarDatas to one of two loaders.
 * FeriadosPorFilial steers the loader, the branch key and the cache test alike, so it has to be
 * settled before the calendars are listed. Server failures travel up unchanged as HRESULTs, and a
 * count that finds no calendar ends as 0 with success.
 */
#include "rules/CPPCalendarioIndustrial.h"

#include <vector>

#include "access/PPContagemServidor.h"
#include "access/PPMapaBuffer.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "model/CPPDadosFilial.h"
#include "model/CPPDadosMestre.h"

namespace {

// The holidays of a branch's table by day number; a holiday table is keyed by its 16-bit date.
struct DataFeriado {
  uint16_t usData;
};

using MesesCalendario = T_Lista<CPPDadosCalendarioIndustrialMesAno>;

// 100% in hundredths of a percent: 10000 / 100 = 100.
constexpr uint16_t kPercentualDiaInteiro = 10000;

// The kinds of holiday that make a day non-working; every other kind leaves it a working day.
bool FeriadoNaoTrabalhado(uint16_t tipo) { return tipo == 2 || tipo == 4 || tipo == 6 || tipo == 10; }

CPPDadosCalendarioIndustrialData NovoDia(uint16_t data, uint16_t percentual, uint8_t tipo) {
  CPPDadosCalendarioIndustrialData dia;
  dia.SetData(data);
  dia.SetPercentual(percentual);
  dia.SetTipoData(tipo);
  return dia;
}

CPPDadosCalendarioIndustrialFiltro NovoFiltro(uint16_t filial, uint16_t inicio, uint16_t fim) {
  CPPDadosCalendarioIndustrialFiltro filtro;
  filtro.SetPonteiroFilial(filial);
  filtro.SetMesAnoInicio(inicio);
  filtro.SetMesAnoFim(fim);
  return filtro;
}

}  // namespace

// Stands outside the unnamed namespace because a specialization belongs to the namespace of its
// template, and before the first map keyed by DataFeriado, which needs it.
template <>
struct PPChaveMapa<DataFeriado> {
  // The shift drops the low four bits, so sixteen neighbouring dates share a hash: 32 to 47 all
  // give 2, and 48 gives 3. Igual then tells them apart.
  static uint32_t Hash(DataFeriado chave) { return static_cast<uint32_t>(chave.usData) >> 4; }
  static bool Igual(DataFeriado a, DataFeriado b) { return a.usData == b.usData; }
};

int32_t CPPCalendarioIndustrial::Inicializa(CPPBufferDados* bufferDados) {
  BufferDados = bufferDados;
  CPPDadosMestre mestre;
  const int32_t hr = BufferDados->LeBufferMestrePP(&mestre);
  if (FAILED(hr)) return hr;
  // Any flag value other than 1 selects the branch mode. CarregarCalendarios branches on this
  // field, so it is set first.
  FeriadosPorFilial = mestre.GetUtilizaCalendarioProducaoComoPadrao() != 1;
  // CarregarCalendarios only appends. Without this, a second Inicializa would leave the old
  // entries in front, and BuscaIdxCalendario takes the first match.
  Calendario.Limpar();
  const int32_t hrCalendarios = CarregarCalendarios();
  if (SUCCEEDED(hrCalendarios)) Inicializado = true;
  return hrCalendarios;
}

void CPPCalendarioIndustrial::Finaliza() {
  Inicializado = false;
  FeriadosPorFilial = false;
  BufferDados = nullptr;
  // With the key and the answer both reset, counts made through the previous hub cannot be served
  // after a later Inicializa.
  FilialResposta = 0;
  MesAnoResposta = 0;
  HojeResposta = 0;
  Resposta.Limpar();
  Calendario.Limpar();
}

int32_t CPPCalendarioIndustrial::GetDiasUteis(uint16_t filial, uint16_t mesAno,
                                              CPPDadosCalendarioIndustrialResposta& resposta) {
  resposta.Limpar();
  if (!Inicializado) return kNaoInicializado;
  // The days passed run up to today: an answer of another day would be stale in a long session.
  uint16_t hoje = 0;
  // Any nonzero result ends the request, not just one that FAILED would catch.
  if (const int32_t hr = QVLeDataAtual(hoje)) return hr;
  // In production-calendar mode the branch is left out of the test, since one calendar answers for
  // them all: counts kept for branch 3 also serve branch 7.
  if (HojeResposta == hoje && MesAnoResposta == mesAno && (!FeriadosPorFilial || FilialResposta == filial)) {
    resposta = Resposta;
    return 0;
  }
  int mes = 0, ano = 0;
  QVSeparaMesAno(mesAno, &mes, &ano);
  // The year's months, January to its own December: no step into the next year, which for 2026
  // would lie past the window.
  const uint16_t janeiro = QVMontaMesAno(1, ano);
  const uint16_t dezembro = QVMontaMesAno(12, ano);

  // Asked for March on 10 March, the four counts cover all of March, 1 to 10 March, January to
  // December, and 1 January to 10 March.
  uint32_t noMes = 0, passadosNoMes = 0, noAno = 0, passadosNoAno = 0;
  int32_t hr = GetQuantDiasUteis(NovoFiltro(filial, mesAno, mesAno), noMes);
  if (FAILED(hr)) return hr;
  hr = GetHojeEmDiasUteis(NovoFiltro(filial, mesAno, mesAno), hoje, passadosNoMes);
  if (FAILED(hr)) return hr;
  hr = GetQuantDiasUteis(NovoFiltro(filial, janeiro, dezembro), noAno);
  if (FAILED(hr)) return hr;
  hr = GetHojeEmDiasUteis(NovoFiltro(filial, janeiro, mesAno), hoje, passadosNoAno);
  if (FAILED(hr)) return hr;

  // The key is stored only after all four counts succeed, so a failure half way cannot leave it
  // matching a partial answer.
  FilialResposta = filial;
  MesAnoResposta = mesAno;
  HojeResposta = hoje;
  Resposta.SetDiasUteisNoMes(noMes);
  Resposta.SetDiasUteisNoAno(noAno);
  Resposta.SetDiasUteisPassadosNoMes(passadosNoMes);
  Resposta.SetDiasUteisPassadosNoAno(passadosNoAno);
  resposta = Resposta;
  return 0;
}

int32_t CPPCalendarioIndustrial::CarregarCalendarios() {
  if (!FeriadosPorFilial) {
    CPPDadosMestre mestre;
    const int32_t hr = BufferDados->LeBufferMestrePP(&mestre);
    if (FAILED(hr)) return hr;
    CPPDadosCalendarioIndustrial& calendario = Calendario.AdicionaVazio();
    // 0 is the branch that BuscaIdxCalendario puts into the filter in this mode, so this entry
    // matches whichever branch was asked for.
    calendario.SetPonteiroFilial(0);
    calendario.SetPonteiroCalendario(mestre.GetPonteiroCalendarioPadrao());
    return hr;
  }

  IQVCN_Filial* servidorFilial = BufferDados->GetIFilial();
  if (servidorFilial == nullptr) return BufferDados->GetHR();
  uint16_t quantidade = 0;
  int32_t hr = servidorFilial->BuscaQuantidade(&quantidade);
  // No branch at all is a success with an empty list: later requests find no calendar and count 0
  // days.
  if (FAILED(hr) || quantidade == 0) return hr;
  // Branches are read by position from 1, but each entry is keyed by the branch's code, which is
  // what a request is compared with. The 32-bit counter lets a count of 65535 end the loop, where
  // a uint16_t would wrap to 0.
  for (int32_t ponteiro = 1; ponteiro <= quantidade; ++ponteiro) {
    CPPDadosFilial filial;
    hr = BufferDados->LeBufferFilial(ponteiro, &filial);
    if (FAILED(hr)) return hr;
    CPPDadosCalendarioIndustrial& calendario = Calendario.AdicionaVazio();
    calendario.SetPonteiroFilial(filial.GetCodigo());
    calendario.SetPonteiroCalendario(static_cast<uint8_t>(filial.GetPonteiroFeriado()));
  }
  return hr;
}

// Finds the branch's entry and also loads the filter's months into it, so the caller can walk them
// at once. Success with `indice` at -1 means that no entry has this branch; callers must test
// both.
int32_t CPPCalendarioIndustrial::BuscaIdxCalendario(CPPDadosCalendarioIndustrialFiltro filtro, int& indice) {
  indice = -1;
  if (!Inicializado) return kNaoInicializado;
  // `filtro` is a copy, so the caller's own filter keeps its branch.
  if (!FeriadosPorFilial) filtro.SetPonteiroFilial(0);
  for (int i = 0; i < Calendario.GetSize(); ++i) {
    if (Calendario[i].GetPonteiroFilial() != filtro.GetPonteiroFilial()) continue;
    const int32_t hr = InicializarPeriodo(filtro.GetMesAnoInicio(), filtro.GetMesAnoFim(), &Calendario[i]);
    if (SUCCEEDED(hr)) indice = i;
    return hr;
  }
  return 0;
}

int32_t CPPCalendarioIndustrial::InicializarPeriodo(uint16_t primeiro, uint16_t ultimo,
                                                    CPPDadosCalendarioIndustrial* calendario) {
  const uint16_t menor = calendario->GetMenorMA();
  const uint16_t maior = calendario->GetMaiorMA();
  // With either bound at 0 no month counts as held: the full range is loaded and, through position
  // 0, replaces the calendar's list.
  if (menor == 0 || maior == 0) return CarregarDatas(primeiro, ultimo, 0, calendario);
  int32_t hr = 0;
  if (primeiro < menor) {
    hr = CarregarDatas(primeiro, static_cast<uint16_t>(menor - 1), -1, calendario);
    if (FAILED(hr)) return hr;
  }
  if (ultimo > maior) return CarregarDatas(static_cast<uint16_t>(maior + 1), ultimo, 1, calendario);
  return hr;
}

int32_t CPPCalendarioIndustrial::CarregarDatas(uint16_t primeiro, uint16_t ultimo, int posicao,
                                               CPPDadosCalendarioIndustrial* calendario) {
  // The loaders fill this local list, so a failure part way leaves the calendar's months as they
  // were.
  MesesCalendario meses;
  const int32_t hr = FeriadosPorFilial ? CarregarDatasFeriados(primeiro, ultimo, *calendario, meses)
                                       : CarregarDatasCalendarioProducao(primeiro, ultimo, *calendario, meses);
  if (FAILED(hr)) return hr;
  if (posicao < 0) {
    for (int i = 0; i < calendario->GetQuantidadeMesAno(); ++i) meses.Add(calendario->GetRefMesAno(i));
    calendario->SetListaMesAno(std::move(meses));
  } else if (posicao > 0) {
    for (int i = 0; i < meses.GetSize(); ++i) calendario->AdicionaMesAno(meses[i]);
  } else {
    calendario->SetListaMesAno(std::move(meses));
  }
  return hr;
}

// Asks for each month's number of days and a pointer to them, then reads that many records into a
// buffer sized beforehand. The days keep the kind and percentage that the server gave, so
// kDiferenciado can come in here, while the holiday loader makes only kinds 0 and 1.
int32_t CPPCalendarioIndustrial::CarregarDatasCalendarioProducao(uint16_t primeiro, uint16_t ultimo,
                                                                 const CPPDadosCalendarioIndustrial& calendario,
                                                                 MesesCalendario& meses) {
  IQVPP_Calendario* servidor = BufferDados->GetICalendario();
  if (servidor == nullptr) return BufferDados->GetHR();
  int32_t hr = 0;
  // The counter is an int so that a last month of 65535 could not make it wrap and loop without
  // end.
  for (int m = primeiro; m <= ultimo; ++m) {
    const uint16_t mesAno = static_cast<uint16_t>(m);
    uint16_t quantidade = 0;
    uint32_t ponteiroData = 0;
    hr = servidor->BuscaQtdDiasCalendario(calendario.GetPonteiroCalendario(), mesAno, &quantidade, &ponteiroData);
    if (FAILED(hr)) return hr;
    CPPDadosCalendarioIndustrialMesAno& mes = meses.AdicionaVazio();
    mes.SetMesAno(mesAno);
    if (quantidade > 0) {
      std::vector<_REG_PP_DATA_CALENDARIOPS> datas(quantidade);
      hr = servidor->LeDatasCalendario(ponteiroData, quantidade, datas.data());
      if (FAILED(hr)) return hr;
      for (const _REG_PP_DATA_CALENDARIOPS& data : datas) {
        CPPDadosCalendarioIndustrialData dia;
        dia.CopiarDe(&data);
        mes.AdicionaData(dia);
      }
      continue;
    }
    // A month that the production calendar does not hold has no working day.
    const uint16_t ultimoDia = QVUltimoDiaDoMes(mesAno);
    for (uint16_t d = QVMesAnoParaData(1, mesAno); d <= ultimoDia; ++d)
      mes.AdicionaData(NovoDia(d, 0, CPPDadosCalendarioIndustrialData::kNaoTrabalhado));
  }
  return hr;
}

// Builds every day of the months as working unless the table holds a non-working holiday on that
// date. The day of the week is not looked at: a 30-day month with holidays of kinds 1, 2 and 4 on
// three dates gets 28 working days.
int32_t CPPCalendarioIndustrial::CarregarDatasFeriados(uint16_t primeiro, uint16_t ultimo,
                                                       const CPPDadosCalendarioIndustrial& calendario,
                                                       MesesCalendario& meses) {
  IQVDF_Feriado* servidor = BufferDados->GetIFeriado();
  if (servidor == nullptr) return BufferDados->GetHR();
  // The table is selected on the server first, because the count and the read below do not name
  // one.
  int32_t hr = servidor->SelecionaTabela(static_cast<int32_t>(calendario.GetPonteiroCalendario()));
  if (FAILED(hr)) return hr;
  int32_t quantidade = 0;
  hr = servidor->BuscaQuantidade(&quantidade);
  if (FAILED(hr)) return hr;
  // Has to come before the casts to uint32_t, which would turn -1 into 4294967295.
  if (quantidade < 0) return E_UNEXPECTED;
  std::vector<__MIDL___MIDL_itf_Yarvo_0000_0002> feriados;
  hr = PPDimensionaPelaContagem(feriados, static_cast<uint32_t>(quantidade));
  if (FAILED(hr)) return hr;
  hr = servidor->Le(0, quantidade, feriados.data());
  if (FAILED(hr) || quantidade == 0) return hr;

  // Indexed by date, so that each day of the range costs one lookup instead of a pass through all
  // the holidays.
  PPMapaBuffer<DataFeriado, __MIDL___MIDL_itf_Yarvo_0000_0002> porData;
  porData.InitHashTable(CPPBufferDados::TamanhoTabelaDaContagem(static_cast<uint32_t>(quantidade)));
  for (const __MIDL___MIDL_itf_Yarvo_0000_0002& feriado : feriados) porData.Guarda(DataFeriado{feriado.iData}, feriado);

  for (int m = primeiro; m <= ultimo; ++m) {
    const uint16_t mesAno = static_cast<uint16_t>(m);
    CPPDadosCalendarioIndustrialMesAno& mes = meses.AdicionaVazio();
    mes.SetMesAno(mesAno);
    const uint16_t ultimoDia = QVUltimoDiaDoMes(mesAno);
    for (uint16_t d = QVMesAnoParaData(1, mesAno); d <= ultimoDia; ++d) {
      const __MIDL___MIDL_itf_Yarvo_0000_0002* feriado = porData.Procura(DataFeriado{d});
      if (feriado != nullptr && FeriadoNaoTrabalhado(feriado->iTipo))
        mes.AdicionaData(NovoDia(d, 0, CPPDadosCalendarioIndustrialData::kNaoTrabalhado));
      else
        mes.AdicionaData(NovoDia(d, kPercentualDiaInteiro, CPPDadosCalendarioIndustrialData::kTrabalhado));
    }
  }
  return hr;
}

int32_t CPPCalendarioIndustrial::GetQuantDiasUteis(CPPDadosCalendarioIndustrialFiltro filtro, uint32_t& quantidade) {
  // No day lies after the last day number: every day of the months counts.
  return ContaDiasUteis(filtro, UINT16_MAX, quantidade);
}

int32_t CPPCalendarioIndustrial::GetHojeEmDiasUteis(CPPDadosCalendarioIndustrialFiltro filtro, uint16_t hoje,
                                                    uint32_t& quantidade) {
  // The limit is cut back to the end of the range when today's month lies beyond it. For March
  // asked in May it becomes the last day of March and the whole month has passed; asked in
  // February, today precedes every day and the count is 0.
  uint16_t limite = hoje;
  if (QVDataParaMesAno(limite) > filtro.GetMesAnoFim())
    limite = QVUltimoDiaDoMes(filtro.GetMesAnoFim());
  return ContaDiasUteis(filtro, limite, quantidade);
}

int32_t CPPCalendarioIndustrial::ContaDiasUteis(CPPDadosCalendarioIndustrialFiltro filtro, uint16_t limite,
                                                uint32_t& quantidade) {
  quantidade = 0;
  int indice = -1;
  const int32_t hr = BuscaIdxCalendario(filtro, indice);
  // A branch without a calendar is no error: `quantidade` stays at the 0 set above.
  if (FAILED(hr) || indice < 0) return hr;
  CPPDadosCalendarioIndustrial& calendario = Calendario[indice];
  for (int i = 0; i < calendario.GetQuantidadeMesAno(); ++i) {
    // The months are held ascending: the first past the range ends the walk.
    CPPDadosCalendarioIndustrialMesAno& mes = calendario.GetRefMesAno(i);
    if (mes.GetMesAno() < filtro.GetMesAnoInicio()) continue;
    if (mes.GetMesAno() > filtro.GetMesAnoFim()) break;
    for (int d = 0; d < mes.GetQuantidadeData(); ++d) {
      const CPPDadosCalendarioIndustrialData& dia = mes.GetRefData(d);
      // Relies on ascending days and ends only this month; a later month in range stops at its own
      // first day. A day equal to `limite` still counts, so today is among the days passed.
      if (dia.GetData() > limite) break;
      // Each day adds one whatever its percentage: a kDiferenciado day of 5000, or 50%, counts as
      // a whole day.
      if (dia.GetTipoData() != CPPDadosCalendarioIndustrialData::kNaoTrabalhado) ++quantidade;
    }
  }
  return hr;
}
