// The production forecast: the calculator's session and shared data, the free hours of each process
// with the open orders booked into them, and the placement of the asked products after them.
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "model/CPPDadosFichaTecnica.h"
#include "server/CPPServidorMestrePP.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPCalculoPrevisaoProducaoInterno.h"

using namespace pp_previsao;

namespace {

// Also the answer when a count comes without its array, not only for a negative quantity.
constexpr uint32_t kErroParametro = 1587;
// A product of negative quantity would free the hours that the open orders and the earlier
// products hold.
bool QuantidadeNegativa(const _REG_PP_PREV_PRODUCAO_INPS& regIn) {
  // Reads the array unchecked, so CalculaPrevisao must first refuse a count without an array. A
  // quantity of 0 passes and asks for 0 hours.
  for (uint16_t i = 0; i < regIn.usQuantidadeProdutos; ++i)
    if (regIn.pregProdutosServicos[i].vQuantidade.int64 < 0) return true;
  return false;
}
// Orders read per call while booking: a month of a large company need not be held at once.
constexpr uint32_t kLoteOPs = 256;
// Order reads: processes, simple reports, items.
constexpr uint16_t kLeituraReserva = 13;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Session

CPPCalculoPrevisaoProducao::~CPPCalculoPrevisaoProducao() { Finaliza(); }

// Can be called again on a live object: the earlier session is dropped first. Any code other than
// S_OK, positive ones included, counts as a failure and leaves the object finalised.
HRESULT CPPCalculoPrevisaoProducao::Inicializa(_REG_VARMO_INICIALIZAPS regPS) {
  if (m_bInicializado) Finaliza();
  m_regSessao = regPS;
  HRESULT hr = InicializaMembros(regPS);
  // Sections come before processes, because CarregaProcessos finds each process's calendar through
  // m_secoes.
  if (hr == S_OK) hr = CarregaSecoes();
  if (hr == S_OK) hr = CarregaProcessos();
  if (hr) {
    Finaliza();
    return hr;
  }
  m_bInicializado = true;
  return S_OK;
}

// Stops at the first handler that does not answer S_OK. Inicializa then finalises all of them,
// also those that never got their turn.
HRESULT CPPCalculoPrevisaoProducao::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS) {
  if (HRESULT hr = m_fichaTecnica.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_processo.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_secao.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_calendario.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_op.Inicializa(regPS)) return hr;
  if (HRESULT hr = m_fluxo.Inicializa(regPS, 0)) return hr;
  return m_recursos.Inicializa(regPS, 0);
}

// Runs from the destructor, before a repeated Inicializa and after a failed one, so it has to cope
// with members that were only partly initialised.
HRESULT CPPCalculoPrevisaoProducao::Finaliza() {
  m_fichaTecnica.Finaliza();
  m_processo.Finaliza();
  m_secao.Finaliza();
  m_calendario.Finaliza();
  m_op.Finaliza();
  m_fluxo.Finaliza();
  m_recursos.Finaliza();
  m_secoes.clear();
  m_processos.clear();
  m_calendarios.clear();
  m_apontamentos.clear();
  m_pFaixa = nullptr;
  m_bInicializado = false;
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::VerificaInicializado() const {
  return m_bInicializado ? S_OK : PPErroHResult(kPPErroNaoInicializado);
}

HRESULT CPPCalculoPrevisaoProducao::CarregaSecoes() {
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  if (HRESULT hr = m_secao.BuscaPonteiros(&ponteiros)) return hr;
  std::vector<_REG_PP_SECAOPS> secoes(ponteiros.lQtd);
  HRESULT hr = ponteiros.lQtd ? m_secao.LePonteiros(static_cast<int32_t>(ponteiros.lQtd), ponteiros.plPonteiro,
                                                    secoes.data())
                              : S_OK;
  // Freed before hr is looked at, so a failed read does not leak the pointer array.
  LiberaPonteiros(ponteiros.plPonteiro);
  if (hr) return hr;
  for (const _REG_PP_SECAOPS& secao : secoes) {
    const uint32_t ulSecao = secao.lPosicao;
    m_secoes[ulSecao] = secao.lPonteiroCalendario;
  }
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::CarregaProcessos() {
  _REG_VARMO_PONTEIROSPS ponteiros{};
  if (HRESULT hr = m_processo.BuscaPonteiros(&ponteiros)) return hr;
  HRESULT hr = S_OK;
  for (int32_t i = 0; i < ponteiros.lQtd && hr == S_OK; ++i) {
    _REG_VARMO_PROCESSOPS processo{};
    hr = m_processo.Le(ponteiros.plPonteiro[i], &processo, kPPLeituraProcessoRecursos | kPPLeituraProcessoParadas);
    DadosProcesso dados;
    // The record was zeroed before the read, so after a failed read this only looks up section 0,
    // and the tests of hr below keep the entry out of m_processos.
    dados.ulCalendario = CalendarioSecao(processo.lPonteiroSecao);
    if (hr == S_OK) hr = CarregaRecursos(processo, &dados);
    if (hr == S_OK) m_processos[ponteiros.plPonteiro[i]] = std::move(dados);
    // Released on every pass, failed ones included. What DadosProcesso keeps was copied out
    // before, without pointers into this record's stops.
    PPLiberaRegistroProcesso(&processo);
  }
  LiberaPonteiros(ponteiros.plPonteiro);
  return hr;
}

// Copies the process's resources and adds up their stops by day: two resources stopped for 2 and 3
// hours on the same day leave 5 hours in that day's entry.
HRESULT CPPCalculoPrevisaoProducao::CarregaRecursos(const _REG_VARMO_PROCESSOPS& processo, DadosProcesso* dados) {
  for (uint16_t i = 0; i < processo.usQtdRecursos && processo.pregRecursos; ++i) {
    const _REG_PP_PROCESSO_RECURSOPS& vinculo = processo.pregRecursos[i];
    Recurso recurso{};
    recurso.vinculo = vinculo;
    // The stops belong to the process record, which CarregaProcessos releases; the copied link
    // must not keep a pointer to them.
    recurso.vinculo.pregParadas = nullptr;
    if (HRESULT hr = m_recursos.Le(vinculo.lPonteiroRecurso, &recurso.registro, 0)) return hr;
    for (uint16_t p = 0; p < vinculo.usQtdParadas && vinculo.pregParadas; ++p) {
      const uint16_t usData = vinculo.pregParadas[p].usDataManutencao;
      int64_t& parada = dados->paradas[usData];
      if (!PPSoma(parada, vinculo.pregParadas[p].vTempoPrevisto.int64, parada)) return kPPErroValorExcedeCampo;
    }
    dados->recursos.push_back(recurso);
  }
  return S_OK;
}

// An unknown section gives calendar 0, for which DiasCalendario returns no days, so its processes
// end up without free hours.
uint32_t CPPCalculoPrevisaoProducao::CalendarioSecao(uint32_t ulSecao) const {
  const auto secao = m_secoes.find(ulSecao);
  return secao == m_secoes.end() ? 0 : secao->second;
}

// Null for a process that was not loaded or is left out of the current calculation; callers skip
// it and go on with the next.
CPPCalculoPrevisaoProducao::DadosProcesso* CPPCalculoPrevisaoProducao::Processo(int32_t lPonteiroProcesso) {
  const auto processo = m_processos.find(lPonteiroProcesso);
  if (processo == m_processos.end() || !processo->second.bIncluido) return nullptr;
  return &processo->second;
}

HRESULT CPPCalculoPrevisaoProducao::DiasCalendario(uint32_t ulCalendario,
                                                   const std::vector<_REG_PP_DATA_CALENDARIOPS>** ppDias) {
  // The map keeps its elements in place when it grows, so the pointer handed out stays valid while
  // other calendars are loaded. Calendar 0 gets an empty list without any read.
  auto [calendario, bNovo] = m_calendarios.try_emplace(ulCalendario);
  std::vector<_REG_PP_DATA_CALENDARIOPS>& dias = calendario->second;
  if (!bNovo || !ulCalendario) {
    *ppDias = &dias;
    return S_OK;
  }
  for (uint16_t mes = kPPMesAnoInicialCalendario; mes <= kPPMesAnoFinalCalendario; ++mes) {
    uint16_t usQtd = 0;
    uint32_t ulPrimeiro = 0;
    HRESULT hr = m_calendario.BuscaQtdDiasCalendario(ulCalendario, mes, &usQtd, &ulPrimeiro);
    if (hr == S_OK && usQtd) {
      // The list grows by one month and the read fills only the new tail: with 31 days held and 28
      // to come, it writes from index 31.
      dias.resize(dias.size() + usQtd);
      hr = m_calendario.LeDatasCalendario(ulPrimeiro, usQtd, &dias[dias.size() - usQtd]);
    }
    if (hr) {
      // A partly loaded calendar must not stay in the map, or the next call would take it for a
      // complete one.
      m_calendarios.erase(calendario);
      return hr;
    }
  }
  *ppDias = &dias;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Free hours and the open orders

size_t CPPCalculoPrevisaoProducao::DiasFaixa() const {
  // Both ends count, so a range that starts and ends on the same day has 1 day. The test also
  // keeps the subtraction from going below 0 and turning into a huge size.
  if (m_pFaixa->usDataFim < m_pFaixa->usDataInicio) return 0;
  return static_cast<size_t>(m_pFaixa->usDataFim - m_pFaixa->usDataInicio) + 1;
}

// Needs m_pFaixa for the branch and must run before MontaDias, which turns the daily capacity into
// hours per day.
HRESULT CPPCalculoPrevisaoProducao::CalculaCapacidadesDiarias() {
  for (auto& [lPonteiro, dados] : m_processos) {
    dados.capacidadeDia = 0;
    for (const Recurso& recurso : dados.recursos) {
      if (!recurso.vinculo.cSomarCapacidadeDisponivel) continue;
      // Only active resources of the range's branch add hours; a process with none of them gets
      // capacity 0 and so no free hours on any day.
      if (recurso.registro.usPonteiroFilial != m_pFaixa->usPonteiroFilial || recurso.registro.cAtivo != 'A') continue;
      if (!PPSoma(dados.capacidadeDia, recurso.registro.vCapacidade.int64, dados.capacidadeDia))
        return kPPErroValorExcedeCampo;
    }
  }
  return S_OK;
}

// Starts each process afresh for one calculation. Days that its calendar does not list keep the 0
// free hours set here.
HRESULT CPPCalculoPrevisaoProducao::MontaDias(DadosProcesso& dados) {
  const size_t tamanho = DiasFaixa();
  dados.livre.assign(tamanho, 0);
  dados.ocupado.assign(tamanho, 0);
  dados.horasDisponiveis = dados.horasProgramadas = dados.horasRealizadasPeriodo = 0;
  dados.horasRealizadasAnterior = dados.horasTransportadas = 0;
  dados.ops.clear();
  const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
  if (HRESULT hr = DiasCalendario(dados.ulCalendario, &dias)) return hr;
  // Stops of a day without hours wait for the next working day.
  int64_t parada = 0;
  // The carry of stops relies on the days coming in date order; DiasCalendario appends them month
  // after month.
  for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias) {
    if (dia.usData < m_pFaixa->usDataInicio || dia.usData > m_pFaixa->usDataFim) continue;
    if (const auto p = dados.paradas.find(dia.usData); p != dados.paradas.end() && !PPSoma(parada, p->second, parada))
      return kPPErroValorExcedeCampo;
    int64_t horas = 0;
    if (!PPProdutoQuociente(dados.capacidadeDia, dia.usPercentual, kUm, 1, horas)) return kPPErroValorExcedeCampo;
    // With 10 hours of stops on an 8-hour day, the day offers 0 and 2 hours stay in parada; a
    // following 8-hour day without stops then offers 6. Whatever is left after the last day of the
    // range is dropped.
    if (parada > horas) {
      if (!PPDiferenca(parada, horas, parada)) return kPPErroValorExcedeCampo;
      horas = 0;
    } else {
      if (!PPDiferenca(horas, parada, horas)) return kPPErroValorExcedeCampo;
      parada = 0;
    }
    // Index 0 is the range's first day; Posicao::dia counts from the same day.
    dados.livre[dia.usData - m_pFaixa->usDataInicio] = horas;
    if (!PPSoma(dados.horasDisponiveis, horas, dados.horasDisponiveis)) return kPPErroValorExcedeCampo;
  }
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::MontaOcupacao(const _REG_PP_PREV_PRODUCAO_INPS* pSelecao,
                                                  std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS>* pOPs) {
  // Reports are kept for one calculation only, so the next one sees those entered meanwhile.
  // Calendars stay loaded until Finaliza.
  m_apontamentos.clear();
  // All included processes need their arrays before the first order is booked, since one order can
  // take hours from several of them.
  for (auto& [lPonteiro, dados] : m_processos) {
    if (!dados.bIncluido) continue;
    if (HRESULT hr = MontaDias(dados)) return hr;
  }
  return ReservaOPs(pSelecao, pOPs);
}

// Books the open orders in the sequence BuscaPonteiros gives, which matters: an earlier order
// takes the earlier free hours. Orders of the selection are listed in pOPs but take no hours.
HRESULT CPPCalculoPrevisaoProducao::ReservaOPs(const _REG_PP_PREV_PRODUCAO_INPS* pSelecao,
                                               std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS>* pOPs) {
  _REG_VARMO_FILTROPS filtro{};
  filtro.usPonteiroFilial = m_pFaixa->usPonteiroFilial;
  filtro.usDataEmissaoFinal = m_pFaixa->usDataFim;
  filtro.usOPNaoConcluidaAte = m_usHoje;
  filtro.cOPNaoIniciada = filtro.cOPIniciada = filtro.cOPConcluida = filtro.cOPSuspensa = filtro.cOPInterrompida = 1;
  filtro.cOPReprocesso = 2;
  if (HRESULT hr = m_op.SetFiltro(filtro)) return hr;
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  if (HRESULT hr = m_op.BuscaPonteiros(&ponteiros)) return hr;

  std::unordered_set<uint32_t> excluidas;
  // Without a selection, or with a count of 0 or less, nothing is excluded.
  for (int32_t i = 0; pSelecao && i < pSelecao->lQtdOP; ++i) {
    const uint32_t ulChave = pSelecao->pregItens[i].ulChaveOP;  // a copy: the records are packed
    excluidas.insert(ulChave);
  }
  std::vector<uint32_t> lote;
  HRESULT hr = S_OK;
  for (uint32_t i = 0; i < ponteiros.lQtd && hr == S_OK; ++i) {
    const uint32_t ulChave = ponteiros.plPonteiro[i];
    const bool bExcluida = excluidas.count(ulChave) != 0;
    if (pOPs) pOPs->push_back({ulChave, static_cast<uint8_t>(bExcluida ? 1 : 0), 0});
    if (!bExcluida) lote.push_back(ulChave);
    // A batch is read when it is full or the list ends: 600 orders with none excluded are read as
    // 256, 256 and 88. The last index gets through even if that order is excluded, so a partial
    // batch is not lost.
    if (lote.size() < kLoteOPs && i + 1 < ponteiros.lQtd) continue;
    std::vector<_REG_VARMO_OPPS> ops(lote.size());
    if (!lote.empty())
      hr = m_op.LePonteiros(static_cast<uint32_t>(lote.size()), lote.data(), ops.data(), kLeituraReserva);
    for (size_t o = 0; o < ops.size() && hr == S_OK; ++o) hr = ReservaOP(ops[o]);
    // Every record is released, also when the read or a booking failed; the vector zeroed them
    // before the read.
    for (_REG_VARMO_OPPS& op : ops) LiberaRegistroOP(&op, 0);
    lote.clear();
  }
  LiberaPonteiros(ponteiros.plPonteiro);
  return hr;
}

// Gives the order's reports from the cache of its month, which comes from the order key. The
// result points into m_apontamentos, or to a shared empty list, and holds until that map is
// cleared.
HRESULT CPPCalculoPrevisaoProducao::ApontamentosOP(uint32_t ulChaveOP,
                                                   const std::vector<ApontamentoResumo>** ppApontamentos) {
  static const std::vector<ApontamentoResumo> kNenhum;
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  auto [mes, bNovo] = m_apontamentos.try_emplace(usMesAno);
  if (bNovo) {
    // One scan of the month serves every order of it.
    _REG_VARMO_LISTA_OP_APONTAMENTOS lista{};
    HRESULT hr = m_op.SetFiltroApontamento(_REG_VARMO_FILTRO_APONTAMENTOPS{});
    if (hr == S_OK) hr = m_op.BuscaApontamentosMes(usMesAno, &lista, 0);
    // Runs even after a failed read, so that each record handed over is released; only the summary
    // is kept.
    for (int32_t i = 0; i < lista.lQuantidade && lista.pregApontamentos; ++i) {
      _REG_VARMO_OP_APONTAMENTO& apontamento = lista.pregApontamentos[i];
      const uint32_t ulChaveOP = apontamento.lPonteiroOP;
      mes->second[ulChaveOP].push_back(
          {apontamento.lPonteiroProcesso, apontamento.vQuantidadeApontada.int64, apontamento.usDataApontamentoInicio,
           apontamento.usHoraApontamentoInicio, apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim});
      LiberaRegistroApontamento(&apontamento, 0);
    }
    CoTaskMemFree(lista.pregApontamentos);
    // The month's entry was made before the read. Left in place after a failure, it would pass for
    // a month without reports.
    if (hr) {
      m_apontamentos.erase(mes);
      return hr;
    }
  }
  const auto op = mes->second.find(ulChaveOP);
  *ppApontamentos = op == mes->second.end() ? &kNenhum : &op->second;
  return S_OK;
}

// Adds the order to the totals of each of its processes and books its remaining hours. Processes
// wait in pendentes until one that receives reports is reached; then they are placed in sequence
// along one shared position, each starting where the one before ended.
HRESULT CPPCalculoPrevisaoProducao::ReservaOP(const _REG_VARMO_OPPS& op) {
  const std::vector<ApontamentoResumo>* apontamentos = nullptr;
  if (HRESULT hr = ApontamentosOP(op.ulChaveOP, &apontamentos)) return hr;
  int64_t quantidade = 0;
  if (!QuantidadeProgramada(op, quantidade)) return kPPErroValorExcedeCampo;
  // Decides which totals the order feeds: planned and reported hours of the period when issued
  // today or later, otherwise earlier and carried-over hours.
  const bool bEmitidaNoPeriodo = op.usDataEmissao >= m_usHoje;
  struct Pendente {
    DadosProcesso* dados;
    int64_t capacidade;
    int64_t apontadaForaDeHoje;
  };
  std::vector<Pendente> pendentes;
  Posicao posicao;
  for (uint16_t p = 0; p < op.usQtdProcessos && op.pregProcessos; ++p) {
    const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
    DadosProcesso* dados = Processo(processo.lPonteiroProcesso);
    if (dados && processo.cSituacao != 'c') {
      int64_t foraDeHoje = 0, anterior = 0, horas = 0;
      bool cabe = true;
      // Sorts one report by its start day. With today as day 100, 10 units from day 98 count in
      // foraDeHoje and anterior, while 5 units from day 100 add only their hours. Once a sum does
      // not fit, cabe stays false and the rest is skipped.
      const auto soma = [&](int64_t qtd, uint16_t usDataInicio, uint16_t usHoraInicio, uint16_t usDataFim,
                            uint16_t usHoraFim) {
        if (usDataInicio != m_usHoje) cabe = cabe && PPSoma(foraDeHoje, qtd, foraDeHoje);
        if (usDataInicio < m_usHoje) cabe = cabe && PPSoma(anterior, qtd, anterior);
        if (usDataInicio >= m_usHoje)
          cabe = cabe && PPSoma(horas, HorasApontamento(usDataInicio, usHoraInicio, usDataFim, usHoraFim), horas);
      };
      // Reports come from one of two sources: the month's list, which holds those of the whole
      // order and is filtered by process, or the simple reports carried in the order record.
      if (processo.cRecebeApontamento) {
        for (const ApontamentoResumo& a : *apontamentos)
          if (a.lPonteiroProcesso == processo.lPonteiroProcesso)
            soma(a.quantidade, a.usDataInicio, a.usHoraInicio, a.usDataFim, a.usHoraFim);
      } else {
        for (uint16_t s = 0; s < processo.usQuantidadeApontamentosSimples && processo.pregApontamentosSimples; ++s) {
          const _REG_VARMO_OP_APONTAMENTO& a = processo.pregApontamentosSimples[s];
          soma(a.vQuantidadeApontada.int64, a.usDataApontamentoInicio, a.usHoraApontamentoInicio,
               a.usDataApontamentoFim, a.usHoraApontamentoFim);
        }
      }
      const int64_t capacidade = processo.vCapacidadeProdutiva.int64;
      int64_t previstas = 0;
      // 100 units at 8 per hour give 12.5 planned hours. A capacity of 0 or less is never divided
      // by and leaves 0 hours.
      if (!cabe || (capacidade > 0 && !Quociente(quantidade, capacidade, previstas))) return kPPErroValorExcedeCampo;
      if (bEmitidaNoPeriodo) {
        if (!PPSoma(dados->horasProgramadas, previstas, dados->horasProgramadas) ||
            !PPSoma(dados->horasRealizadasPeriodo, horas, dados->horasRealizadasPeriodo))
          return kPPErroValorExcedeCampo;
        dados->ops.push_back({CYDeInt64(previstas), CYDeInt64(horas), op.ulChaveOP});
      } else {
        int64_t restante = 0, transportadas = 0;
        if (!PPSoma(dados->horasRealizadasAnterior, horas, dados->horasRealizadasAnterior) ||
            !PPDiferenca(quantidade, anterior, restante))
          return kPPErroValorExcedeCampo;
        // Of 100 units with 60 reported before today, 40 remain, which at 8 per hour carry over 5
        // hours.
        if (restante > 0 && capacidade > 0 &&
            (!Quociente(restante, capacidade, transportadas) ||
             !PPSoma(dados->horasTransportadas, transportadas, dados->horasTransportadas)))
          return kPPErroValorExcedeCampo;
      }
      pendentes.push_back({dados, capacidade, foraDeHoje});
    }
    // Tested for every process, also one skipped above, so such a process still triggers the
    // booking of those waiting before it.
    if (!processo.cRecebeApontamento) continue;
    for (const Pendente& pendente : pendentes) {
      // An order reported up to or past its quantity holds no more hours: negative ones would free them.
      int64_t restante = 0, horas = 0;
      // Units reported today are not taken off: of 100 units with 30 reported yesterday and 20
      // today, 70 are booked.
      if (!PPDiferenca(quantidade, pendente.apontadaForaDeHoje, restante)) return kPPErroValorExcedeCampo;
      if (pendente.capacidade <= 0 || restante <= 0) continue;
      size_t diaFim = 0;
      if (!Quociente(restante, pendente.capacidade, horas)) return kPPErroValorExcedeCampo;
      // No pbTermina is passed, so an order that runs past the range is accepted with the hours it
      // could take.
      if (HRESULT hr = Coloca(*pendente.dados, horas, &posicao, &diaFim)) return hr;
    }
    pendentes.clear();
  }
  return S_OK;
}

// Takes hours day by day from pos until the work is placed. From an untouched start with 8 free
// hours a day, 20 hours take 8, 8 and 4, end on the third day and leave pos there at 4 for the
// next process.
HRESULT CPPCalculoPrevisaoProducao::Coloca(DadosProcesso& dados, int64_t horas, Posicao* pos, size_t* pDiaFim,
                                           bool* pbTermina) {
  // Free hours, positions and the hours placed are never below 0, so only the sums can pass the field.
  const auto ocupa = [&](size_t d, int64_t R, int64_t parte) {
    int64_t ocupado = 0;
    if (!PPSoma(R, parte, ocupado) || !PPSoma(dados.ocupado[d], ocupado, dados.ocupado[d])) return false;
    pos->ocupado = ocupado;
    return true;
  };
  const size_t inicio = pos->dia;
  while (pos->dia < dados.livre.size()) {
    const size_t d = pos->dia;
    const int64_t R = pos->ocupado;
    // Hours before position R cannot be used, because the previous process is still running then.
    // With 8 hours free, nothing occupied and R at 3, only 5 are left; once the day is occupied
    // beyond R, all its free hours count.
    int64_t livre = dados.ocupado[d] > R ? dados.livre[d] : dados.livre[d] - (R - dados.ocupado[d]);
    if (livre < 0) livre = 0;
    if (livre >= horas) {
      if (!ocupa(d, R, horas)) return kPPErroValorExcedeCampo;
      // An exact fit closes the day: its free hours become 0 and the next process starts on the
      // following day. Otherwise only the placed hours are taken off and pos stays on this day.
      dados.livre[d] = livre == horas ? 0 : dados.livre[d] - horas;
      if (livre == horas) {
        pos->ocupado = 0;
        pos->dia = d + 1;
      }
      *pDiaFim = d;
      if (pbTermina) *pbTermina = true;
      return S_OK;
    }
    // The day is too short: it gives what it has, and the rest starts at the beginning of the next
    // one.
    if (!ocupa(d, R, livre)) return kPPErroValorExcedeCampo;
    horas -= livre;
    dados.livre[d] = 0;
    pos->ocupado = 0;
    ++pos->dia;
  }
  // Past the range: the hours taken stay taken, and the next process starts where this one did.
  pos->dia = inicio;
  // Still S_OK: the caller decides whether unfinished work is an error. pDiaFim is left untouched,
  // also when pos already lay past the last day.
  if (pbTermina) *pbTermina = false;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// The forecast

HRESULT CPPCalculoPrevisaoProducao::CalculaPrevisao(_REG_PP_PREV_PRODUCAO_INPS regIn,
                                                    _REG_PP_PREV_PRODUCAO_OUTPS* pregOut) {
  // Books the open orders first and then the asked products into what is left. The output is
  // emptied before any work and filled only at the end, so a failure in between leaves it empty.
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pregOut) return E_POINTER;
  *pregOut = _REG_PP_PREV_PRODUCAO_OUTPS{};
  if ((regIn.usQuantidadeProdutos && !regIn.pregProdutosServicos) || (regIn.lQtdOP > 0 && !regIn.pregItens))
    return PPErroHResult(kErroParametro);
  if (QuantidadeNegativa(regIn)) return PPErroHResult(kErroParametro);
  m_usHoje = QVGetDataAtual(true);
  _REG_PP_PERIODO_CAPACIDADEPS faixa{};
  faixa.usPonteiroFilial = regIn.usPonteiroFilial;
  faixa.usDataInicio = m_usHoje;
  faixa.usDataFim = QVDataMaxima();
  faixa.cMontaDias = 1;
  // Points to a local record, so it must be reset before this method returns; no return may be
  // added between here and the reset below.
  m_pFaixa = &faixa;
  // The flag stays in m_processos between calculations, and the forecast needs every process.
  for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = true;
  std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS> ops;
  HRESULT hr = CalculaCapacidadesDiarias();
  if (hr == S_OK) hr = MontaOcupacao(&regIn, &ops);
  size_t ultimoDia = 0;
  // Products are placed in list order, each taking hours from those after it, but each starts
  // again from the asked start day. SUCCEEDED lets positive codes pass, and the last one is
  // returned to the caller.
  for (uint16_t i = 0; i < regIn.usQuantidadeProdutos && SUCCEEDED(hr); ++i) {
    const _REG_PP_PREV_PRODUCAO_PRODUTOPS produto = regIn.pregProdutosServicos[i];
    _REG_VARMO_FICHA_TECNICAPS ficha{};
    hr = m_fichaTecnica.BuscaFichaProduto(ChaveFicha(produto.regPosicaoProdutoServico, produto.lPonteiroColecao,
                                                     produto.lPonteiroFluxo, regIn.usPonteiroFilial,
                                                     produto.cTipoProdutoServico),
                                          &ficha);
    // A start before today starts today: the arrays begin today.
    Posicao posicao;
    // A start 5 days after today gives index 5.
    posicao.dia = regIn.usDataInicio > m_usHoje ? static_cast<size_t>(regIn.usDataInicio - m_usHoje) : 0;
    for (uint16_t p = 0; SUCCEEDED(hr) && p < ficha.usQuantidadeProcessos && ficha.pregProcessos; ++p) {
      const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = ficha.pregProcessos[p];
      // Without a positive capacity there is no quotient to take; the process adds no time and the
      // next one starts at the same position.
      if (processo.vCapacidadeProdutiva.int64 <= 0) continue;
      DadosProcesso* dados = Processo(processo.lPonteiroProcesso);
      if (!dados) continue;
      size_t diaFim = 0;
      int64_t horas = 0;
      bool bTermina = false;
      if (!Quociente(produto.vQuantidade.int64, processo.vCapacidadeProdutiva.int64, horas))
        hr = kPPErroValorExcedeCampo;
      else
        hr = Coloca(*dados, horas, &posicao, &diaFim, &bTermina);
      // A process that does not end by 31/12/2026 gives the product no final date that a day
      // number can hold; 0 days would read as an end today.
      if (SUCCEEDED(hr) && !bTermina) hr = kPPErroValorExcedeCampo;
      // The latest end over all products and processes counts, since a later product may finish
      // sooner on less busy processes.
      ultimoDia = std::max(ultimoDia, diaFim);
    }
    // Releases the sheet on every pass, also when a placement has just failed.
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
  }
  m_pFaixa = nullptr;
  if (FAILED(hr)) return hr;

  _REG_PP_PONTEIROS_OPESCOLHAPS* itens = nullptr;
  // Allocated only once the calculation has succeeded, so no failure path has an array to free.
  if (HRESULT hrArray = AlocaArray(ops.size(), &itens)) return hrArray;
  std::copy(ops.begin(), ops.end(), itens);
  pregOut->lQtdOP = static_cast<int32_t>(ops.size());
  pregOut->pregItens = itens;
  // The index counts from today, so it is also the number of days. Without any product it stays 0
  // and the final date is today.
  pregOut->usNumeroDias = static_cast<uint16_t>(ultimoDia);
  pregOut->usDataFinal = static_cast<uint16_t>(m_usHoje + ultimoDia);
  return hr;
}

HRESULT CPPServidorFichaTecnica::CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS regIn,
                                                           _REG_PP_PREV_PRODUCAO_OUTPS* pregOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Company, user and session only: the calculator's handlers are not a COM client's.
  const _REG_VARMO_INICIALIZAPS propria = GetSessaoPS();
  // Everything that is not copied below stays zero.
  _REG_VARMO_INICIALIZAPS sessao{};
  std::memcpy(sessao.szEmpresa, propria.szEmpresa, sizeof sessao.szEmpresa);
  sessao.usUsuario = propria.usUsuario;
  sessao.lNumeroSessao = propria.lNumeroSessao;
  // Lives for this one call; its destructor finalises the handlers on every return. The items in
  // pregOut are a separate allocation and outlive it.
  CPPCalculoPrevisaoProducao calculo;
  if (HRESULT hr = calculo.Inicializa(sessao)) return hr;
  return calculo.CalculaPrevisao(regIn, pregOut);
}
