// The capacity calculations of the forecast calculator: per process of a product's sheet, per
// process of a flow or of the whole factory against the open orders, and per resource.
#include "server/cadastros/CPPCalculoPrevisaoProducao.h"

#include <algorithm>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "model/CPPDadosFichaTecnica.h"
#include "rules/PPQuantidade.h"
#include "server/cadastros/CPPCalculoPrevisaoProducaoInterno.h"

using namespace pp_previsao;

namespace {

// The severity bit is clear, so FAILED() does not catch this code, yet it differs from S_OK and
// stops every step chained on hr == S_OK. A caller that must tell "no processes" from a finished
// calculation has to compare with S_OK.
constexpr HRESULT kFichaSemProcessos = static_cast<HRESULT>(0x00040000u | 1617u);
// Order reads with resources and reports for the resources.
constexpr uint16_t kLeituraRecursos = 0x1A9;

// Currency products, four decimals, exact and rounded half away from zero. False when the product
// passes the field (a capacity or a quantity that large), which ends the calculation with
// kPPErroValorExcedeCampo.
bool Produto(int64_t a, int64_t b, int64_t& produto) { return PPProdutoQuociente(a, b, kUm, 1, produto); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Capacity per process

HRESULT CPPCalculoPrevisaoProducao::CalculaCapacidade(_REG_PP_PERIODO_CAPACIDADEPS regFaixa, uint8_t cModo,
                                                      _REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pResultado) return E_POINTER;
  *pResultado = _REG_PP_OCUPACAO_FABRICA_OUTPS{};
  // An unknown mode is no error: the caller gets S_OK with the zeroed result.
  if (cModo > 1) return S_OK;
  m_usHoje = QVGetDataAtual(true);
  // The helpers read the range through this member, which points at this call's own copy of the
  // argument. It is cleared below because that copy ends with the call.
  m_pFaixa = &regFaixa;
  // The marks stay in m_processos between calls, so each call starts with all of them set;
  // CapacidadeFluxo narrows them when a flow is given.
  for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = true;
  HRESULT hr = CalculaCapacidadesDiarias();
  if (hr == S_OK) hr = cModo == 0 ? CapacidadeFicha(pResultado) : CapacidadeFluxo(pResultado);
  m_pFaixa = nullptr;
  // LinhasFluxo hands its rows over before they are full, so a failure midway can leave rows and
  // order arrays to free. The zeroing that follows keeps counts and freed pointers from the
  // caller.
  if (FAILED(hr)) CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(pResultado);
  if (FAILED(hr)) *pResultado = _REG_PP_OCUPACAO_FABRICA_OUTPS{};
  return hr;
}

// Turns the working days of the range into hours and then units for each process of the sheet,
// then combines the processes into one quantity. The rows stay local until all of them succeed, so
// any other outcome leaves pResultado as it came.
HRESULT CPPCalculoPrevisaoProducao::CapacidadeFicha(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  _REG_VARMO_FICHA_TECNICAPS ficha{};
  HRESULT hr = m_fichaTecnica.BuscaFichaProduto(
      ChaveFicha(m_pFaixa->regPosicaoProdutoServico, m_pFaixa->lPonteiroColecao, m_pFaixa->lPonteiroFluxoProcesso,
                 m_pFaixa->usPonteiroFilial, m_pFaixa->cTipoProdutoServico),
      &ficha);
  // A sheet that was found but lists nothing ends here with a success code, so nothing below is
  // allocated or divided.
  if (hr == S_OK && (!ficha.usQuantidadeProcessos || !ficha.pregProcessos)) hr = kFichaSemProcessos;
  _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS* linhas = nullptr;
  if (hr == S_OK) hr = AlocaArray(ficha.usQuantidadeProcessos, &linhas);
  int64_t menorDisponivel = 0;
  std::vector<int64_t> unidadesProcessos;
  for (uint16_t p = 0; hr == S_OK && p < ficha.usQuantidadeProcessos; ++p) {
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = ficha.pregProcessos[p];
    // A process that the calculator does not hold still gets a row, with calendar 0 and a daily
    // capacity of 0, and so brings the smallest available hours down to 0.
    const DadosProcesso* dados = Processo(processo.lPonteiroProcesso);
    const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
    if ((hr = DiasCalendario(dados ? dados->ulCalendario : 0, &dias))) break;
    // Hundredths of a percent of a day are the raw currency of a day: at most 65,535 of them a day
    // over the 36,524 days that a day number holds, far inside the field.
    int64_t diasUteis = 0;
    // Both ends of the range count, and partial days add their fraction: a day at 5000 adds half a
    // day. LinhasFluxo, by contrast, absorbs load in whole days only.
    for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias)
      if (dia.usData >= m_pFaixa->usDataInicio && dia.usData <= m_pFaixa->usDataFim) diasUteis += dia.usPercentual;
    const int64_t capacidadeDia = dados ? dados->capacidadeDia : 0;
    // For example, 20 full days (200000 raw) at 8 h a day (80000) give 160 h (1600000), and at 50
    // units an hour those hours give 8,000 units.
    int64_t disponivel = 0, unidades = 0;
    if (!Produto(diasUteis, capacidadeDia, disponivel) ||
        !Produto(processo.vCapacidadeProdutiva.int64, disponivel, unidades)) {
      hr = kPPErroValorExcedeCampo;
      break;
    }
    _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = linhas[p];
    linha.vQtdDiasUteis = CYDeInt64(diasUteis);
    linha.vCapacProcessoDia = CYDeInt64(capacidadeDia);
    linha.vCapacTotalDisponivel = CYDeInt64(disponivel);
    linha.vCapacProdutivaHora = CYDeInt64(processo.vCapacidadeProdutiva.int64);
    linha.vQtdProdutoProcesso = CYDeInt64(unidades);
    linha.lPonteiroProcesso = processo.lPonteiroProcesso;
    // The first process sets the minimum; starting from the initial 0 would keep it at 0 for good.
    menorDisponivel = p == 0 ? disponivel : std::min(menorDisponivel, disponivel);
    unidadesProcessos.push_back(unidades);
  }
  // The smallest available hours over the sum of 1 / units of the processes, exact however many
  // processes there are; the quantity through every process grows past the units of each, and past
  // its field the calculation ends.
  int64_t quantidade = 0;
  if (hr == S_OK && !PPQuocienteSomaInversos(menorDisponivel, kUm, unidadesProcessos, quantidade))
    hr = kPPErroValorExcedeCampo;
  // Only a complete calculation passes the array to the result, which owns it from then on;
  // otherwise it is freed here, and freeing a null pointer does nothing.
  if (hr == S_OK) {
    pResultado->vQuantidade = CYDeInt64(quantidade);
    pResultado->usNroDias = static_cast<uint16_t>(DiasFaixa());
    pResultado->usQtdProcessos = ficha.usQuantidadeProcessos;
    pResultado->pregProcessos = linhas;
  } else {
    CoTaskMemFree(linhas);
  }
  CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
  return hr;
}

// With a flow pointer only that flow's processes are counted; with 0 the marks set by
// CalculaCapacidade stand and the whole factory is covered.
HRESULT CPPCalculoPrevisaoProducao::CapacidadeFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  if (m_pFaixa->lPonteiroFluxoProcesso) {
    _REG_VARMO_FLUXOPS fluxo{};
    if (HRESULT hr = m_fluxo.Le(m_pFaixa->lPonteiroFluxoProcesso, &fluxo)) {
      CoTaskMemFree(fluxo.pregProcessos);
      return hr;
    }
    // All marks are cleared first, so that only the processes listed in the flow end up included.
    for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = false;
    for (uint16_t i = 0; i < fluxo.usQtdProcessos && fluxo.pregProcessos; ++i) {
      const auto processo = m_processos.find(fluxo.pregProcessos[i].lPonteiroProcesso);
      // A process of the flow that is missing from m_processos is passed over and gets no row.
      if (processo != m_processos.end()) processo->second.bIncluido = true;
    }
    CoTaskMemFree(fluxo.pregProcessos);
  }
  // LinhasFluxo only reads the hours and orders kept for each process, so the orders have to be
  // booked before it runs.
  if (HRESULT hr = MontaOcupacao(nullptr, nullptr)) return hr;
  return LinhasFluxo(pResultado);
}

HRESULT CPPCalculoPrevisaoProducao::LinhasFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  // This count sizes the array that the loop below fills through l, so both must test bIncluido
  // alike; a looser test in the loop would write past the end.
  const size_t quantidade = static_cast<size_t>(
      std::count_if(m_processos.begin(), m_processos.end(), [](const auto& p) { return p.second.bIncluido; }));
  _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS* linhas = nullptr;
  if (HRESULT hr = AlocaArray(quantidade, &linhas)) return hr;
  // The result takes the zeroed rows before they are filled. On a later failure, CalculaCapacidade
  // can then free the order arrays already attached to them.
  pResultado->usNroDias = static_cast<uint16_t>(DiasFaixa());
  pResultado->usQtdProcessos = static_cast<uint16_t>(quantidade);
  pResultado->pregProcessos = linhas;
  size_t l = 0;
  for (auto& [lPonteiro, dados] : m_processos) {
    if (!dados.bIncluido) continue;
    _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = linhas[l++];
    int64_t diasUteis = 0, carga = 0;
    // The days are worked back from the hours: 160 h available at 8 h a day are 20 days. A process
    // without daily capacity keeps 0 and avoids the division. The load is the carried-over hours
    // plus the programmed ones; the realised hours are reported but not subtracted here.
    if ((dados.capacidadeDia > 0 && !Quociente(dados.horasDisponiveis, dados.capacidadeDia, diasUteis)) ||
        !PPSoma(dados.horasTransportadas, dados.horasProgramadas, carga))
      return kPPErroValorExcedeCampo;
    linha.vQtdDiasUteis = CYDeInt64(diasUteis);
    linha.vCapacProcessoDia = CYDeInt64(dados.capacidadeDia);
    linha.vCapacTotalDisponivel = CYDeInt64(dados.horasDisponiveis);
    linha.vCapacidadeProgramada = CYDeInt64(dados.horasProgramadas);
    linha.vCapacidadeRealizadaDoPeriodo = CYDeInt64(dados.horasRealizadasPeriodo);
    linha.vCapacidadeRealizadaDoPeriodoAnterior = CYDeInt64(dados.horasRealizadasAnterior);
    linha.vCapacidadeTransportadaPeriodoAnterior = CYDeInt64(dados.horasTransportadas);
    linha.lPonteiroProcesso = lPonteiro;
    // Only whole days absorb load: a day below 100 % gives nothing, one at 200 % two days' hours.
    const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
    if (HRESULT hr = DiasCalendario(dados.ulCalendario, &dias)) return hr;
    // Each usable day takes its hours off the load until nothing is left: 20 h at 8 h a day leave
    // 12, 4 and -4, so three days are counted and the third is the final date. If the range ends
    // first, the date is its last usable day, and the load still open is not reported.
    for (size_t d = 0; carga > 0 && d < dias->size(); ++d) {
      const _REG_PP_DATA_CALENDARIOPS& dia = (*dias)[d];
      if (dia.usData < m_pFaixa->usDataInicio || dia.usData > m_pFaixa->usDataFim) continue;
      int64_t horas = 0;
      // The integer division drops the fraction (15000 gives 1, 20000 gives 2). The factor is then
      // a plain number, not a currency value, so the divisors are 1.
      if (!PPProdutoQuociente(dia.usPercentual / kUm, dados.capacidadeDia, 1, 1, horas)) return kPPErroValorExcedeCampo;
      // A day without hours must not count as a working day nor move the final date.
      if (horas <= 0) continue;
      carga -= horas;
      ++linha.usDiasParaTrabalhar;
      linha.usDataFinalOcupacao = dia.usData;
    }
    _REG_PP_OCUPACAO_FABRICA_OP_OUTPS* ops = nullptr;
    if (HRESULT hr = AlocaArray(dados.ops.size(), &ops)) return hr;
    std::copy(dados.ops.begin(), dados.ops.end(), ops);
    linha.usQtdOPs = static_cast<uint16_t>(dados.ops.size());
    // The row owns the copy from here; a process without orders has a null array and a count of 0.
    linha.pregOPs = ops;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Capacity per resource

namespace {

// What one order process did with one resource.
struct UsoRecurso {
  // Set when the process plans the resource or a report names it; otherwise the process gives no
  // entry.
  bool bUsa = false;
  // Set by the plan alone. Efficiency and setup come from there, so a resource that was only
  // reported has no effective capacity, predicted hours or achieved efficiency.
  bool bListado = false;
  int64_t eficiencia = 0, setup = 0, quantidade = 0, horas = 0;
};

}  // namespace

void PPLiberaCapacidadeRecurso(_REG_PP_CAPACIDADE_RECURSO_OUTPS* pResultado) {
  if (!pResultado) return;
  _REG_PP_CAPACIDADE_RECURSO_LINHAPS* linhas = pResultado->pregRecursos;
  // The order arrays go before the rows that point to them. Rows never reached are still zeroed
  // from AlocaArray, so their pointers are null.
  for (uint32_t i = 0; linhas && i < pResultado->ulQtdRecursos; ++i) CoTaskMemFree(linhas[i].pregOPs);
  CoTaskMemFree(linhas);
  *pResultado = _REG_PP_CAPACIDADE_RECURSO_OUTPS{};
}

HRESULT CPPCalculoPrevisaoProducao::CalculaCapacidadeRecurso(_REG_PP_DET_RELATORIO_CAPACIDADE_RECURSOPS regRequisicao,
                                                             _REG_PP_CAPACIDADE_RECURSO_OUTPS* pResultado) {
  if (!pResultado) return E_POINTER;
  *pResultado = _REG_PP_CAPACIDADE_RECURSO_OUTPS{};
  _REG_PP_FILTRO_RECURSOPS filtroRecursos{};
  filtroRecursos.lPonteiroSecao = regRequisicao.lPonteiroSecao;
  filtroRecursos.lPonteiroProcesso = regRequisicao.lPonteiroProcesso;
  filtroRecursos.lPonteiroRecurso = regRequisicao.lPonteiroRecurso;
  filtroRecursos.usPonteiroFilial = regRequisicao.usPonteiroFilial;
  filtroRecursos.cAtivo = 'A';
  if (HRESULT hr = m_recursos.SetFiltro(filtroRecursos)) return hr;
  _REG_VARMO_PONTEIROSPS ponteiros{};
  if (HRESULT hr = m_recursos.BuscaPonteiros(&ponteiros)) return hr;
  // A negative count is taken as none; converted to size_t it would ask for an enormous vector.
  std::vector<_REG_PP_RECURSOPS> recursos(static_cast<size_t>(std::max(ponteiros.lQtd, 0)));
  HRESULT hr =
      recursos.empty() ? S_OK : m_recursos.LePonteiros(ponteiros.lQtd, ponteiros.plPonteiro, recursos.data(), 1);
  LiberaPonteiros(ponteiros.plPonteiro);
  // No matching resource is a valid answer: S_OK with an empty result, and the orders are not
  // read.
  if (hr || recursos.empty()) return hr;

  _REG_PP_CAPACIDADE_RECURSO_LINHAPS* linhas = nullptr;
  if (HRESULT hrArray = AlocaArray(recursos.size(), &linhas)) return hrArray;
  // Count and array are attached before the rows are filled, so that PPLiberaCapacidadeRecurso can
  // reach everything if a later step fails.
  pResultado->ulQtdRecursos = static_cast<uint32_t>(recursos.size());
  pResultado->pregRecursos = linhas;

  // The orders are read once and shared by all the resources; PreencheLinhaRecurso picks out what
  // concerns each one.
  _REG_VARMO_FILTROPS filtroOPs{};
  filtroOPs.lPonteiroProcesso = regRequisicao.lPonteiroProcesso;
  filtroOPs.usPonteiroFilial = regRequisicao.usPonteiroFilial;
  filtroOPs.usDataEmissaoInicial = regRequisicao.usDataInicio;
  filtroOPs.usDataEmissaoFinal = regRequisicao.usDataFim;
  filtroOPs.usOPNaoConcluidaAte = regRequisicao.usDataInicio;
  filtroOPs.cOPNaoIniciada = filtroOPs.cOPIniciada = filtroOPs.cOPConcluida = 1;
  filtroOPs.cOPSuspensa = filtroOPs.cOPInterrompida = 1;
  filtroOPs.cProcessoPendente = filtroOPs.cProcessoConcluido = 1;
  filtroOPs.cOPReprocesso = 2;
  hr = m_op.SetFiltro(filtroOPs);
  _REG_VARMO_PONTEIROS_ULONGPS chaves{};
  if (hr == S_OK) hr = m_op.BuscaPonteiros(&chaves);
  // A failed search leaves this vector empty, which also skips the read below and the release
  // loop.
  std::vector<_REG_VARMO_OPPS> ops(hr == S_OK ? chaves.lQtd : 0);
  if (!ops.empty()) hr = m_op.LePonteiros(chaves.lQtd, chaves.plPonteiro, ops.data(), kLeituraRecursos);
  LiberaPonteiros(chaves.plPonteiro);

  // A date of 0 leaves that end of the range open. Only the calendar days of the rows use these
  // substitutes; the order filter above gets the dates as they came.
  const uint16_t usPrimeiro = regRequisicao.usDataInicio ? regRequisicao.usDataInicio : QVDataMinima();
  const uint16_t usUltimo = regRequisicao.usDataFim ? regRequisicao.usDataFim : QVDataMaxima();
  for (size_t r = 0; r < recursos.size() && hr == S_OK; ++r)
    hr = PreencheLinhaRecurso(recursos[r], ops, usPrimeiro, usUltimo, &linhas[r]);
  // The entries hold plain values copied from the orders, so the orders can be released once the
  // rows are built, after a failure too.
  for (_REG_VARMO_OPPS& op : ops) LiberaRegistroOP(&op, 0);
  // A count stands only with its array: a failure leaves nothing behind.
  if (hr) PPLiberaCapacidadeRecurso(pResultado);
  return hr;
}

// Builds one resource's row: available hours from its section's calendar, then one entry for each
// order process that plans or reports the resource, then the sums. The row is written only at the
// end.
HRESULT CPPCalculoPrevisaoProducao::PreencheLinhaRecurso(const _REG_PP_RECURSOPS& recurso,
                                                         const std::vector<_REG_VARMO_OPPS>& ops, uint16_t usPrimeiro,
                                                         uint16_t usUltimo,
                                                         _REG_PP_CAPACIDADE_RECURSO_LINHAPS* pLinha) {
  const auto secao = m_secoes.find(recurso.lPonteiroSecao);
  // A resource whose section is not known keeps an all-zero row, without even its own record, and
  // the calculation goes on.
  if (secao == m_secoes.end()) return S_OK;
  const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
  if (HRESULT hr = DiasCalendario(secao->second, &dias)) return hr;
  int64_t disponivel = 0;
  for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias) {
    if (dia.usData < usPrimeiro || dia.usData > usUltimo) continue;
    int64_t horas = 0;
    // Whole days only, as in LinhasFluxo: a day below 100 % adds no hours.
    if (!PPProdutoQuociente(dia.usPercentual / kUm, recurso.vCapacidade.int64, 1, 1, horas) ||
        !PPSoma(disponivel, horas, disponivel))
      return kPPErroValorExcedeCampo;
  }

  std::vector<_REG_PP_CAPACIDADE_RECURSO_OPPS> entradas;
  for (const _REG_VARMO_OPPS& op : ops) {
    int64_t quantidade = 0;
    // This is the quantity of the whole order, and each of its processes is measured against it.
    if (!QuantidadeProgramada(op, quantidade)) return kPPErroValorExcedeCampo;
    for (uint16_t p = 0; p < op.usQtdProcessos && op.pregProcessos; ++p) {
      const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
      if (processo.cSituacao == 'c') continue;
      UsoRecurso uso;
      for (uint16_t i = 0; i < processo.usQuantidadeRecursos && processo.pregRecursos; ++i) {
        const _REG_PP_OP_RECURSOPS& planejado = processo.pregRecursos[i];
        // Entries marked to have their times disregarded count neither in the plan nor in the
        // reports. The first other entry that matches supplies the efficiency and the setup.
        if (planejado.cDesconsiderarTempos || planejado.lPonteiroRecurso != recurso.lPosicaoRecurso) continue;
        uso.bUsa = uso.bListado = true;
        uso.eficiencia = planejado.vPercEficiencia.int64;
        uso.setup = planejado.vSetup.int64;
        break;
      }
      for (uint16_t a = 0; a < processo.usQuantidadeApontamentos && processo.pregApontamentos; ++a) {
        const _REG_VARMO_OP_APONTAMENTO& apontamento = processo.pregApontamentos[a];
        for (uint16_t i = 0; i < apontamento.usQtdRecursos && apontamento.pregRecursos; ++i) {
          const _REG_PP_APONTAMENTO_RECURSOPS& apontado = apontamento.pregRecursos[i];
          if (apontado.cDesconsiderarTempos || apontado.lPonteiroRecurso != recurso.lPosicaoRecurso) continue;
          uso.bUsa = true;
          // A report's full quantity and hours go to the resource even when other resources share
          // the report. The break below keeps a resource listed twice in one report from counting
          // twice.
          if (!PPSoma(uso.quantidade, apontamento.vQuantidadeApontada.int64, uso.quantidade) ||
              !PPSoma(uso.horas,
                      HorasApontamento(apontamento.usDataApontamentoInicio, apontamento.usHoraApontamentoInicio,
                                       apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim),
                      uso.horas))
            return kPPErroValorExcedeCampo;
          break;
        }
      }
      if (!uso.bUsa) continue;
      _REG_PP_CAPACIDADE_RECURSO_OPPS entrada{};
      const int64_t capacidade = processo.vCapacidadeProdutiva.int64;
      // The efficiency is a percentage: capacity x efficiency / 100.
      int64_t efetiva = 0;
      // For example, 800 units an hour at 90 % are 720 effective; the divisor 100 takes the
      // percentage out and kUm the extra currency scale.
      if (uso.bListado && !PPProdutoQuociente(capacidade, uso.eficiencia, kUm, 100, efetiva))
        return kPPErroValorExcedeCampo;
      int64_t previstas = 0;
      // 3,600 units at 720 an hour take 5 h, and a setup of 0.5 h makes 5.5 h. Without effective
      // capacity the forecast stays 0, and the setup is not added either.
      if (efetiva > 0 && (!Quociente(quantidade, efetiva, previstas) || !PPSoma(previstas, uso.setup, previstas)))
        return kPPErroValorExcedeCampo;
      int64_t atingida = 0;
      // The reported rate is set against the full hourly capacity, with the setup taken off the
      // hours. With 90 %, 720 effective and 1,800 units in 3.5 h of which 0.5 h is setup: 90 x
      // 1,800 / (720 x 3) = 75 %. Hours that do not exceed the setup give 0.
      if (uso.horas > uso.setup && efetiva > 0) {
        // A divisor that rounds to nothing gives no efficiency rather than a division by zero.
        int64_t util = 0, divisor = 0, apontada = 0;
        if (!PPDiferenca(uso.horas, uso.setup, util) || !Produto(efetiva, util, divisor) ||
            !Produto(uso.eficiencia, uso.quantidade, apontada) ||
            (divisor != 0 && !Quociente(apontada, divisor, atingida)))
          return kPPErroValorExcedeCampo;
      }
      entrada.vQuantidadeProgramada = CYDeInt64(quantidade);
      entrada.vQuantidadeApontada = CYDeInt64(uso.quantidade);
      entrada.vCapacidadeProdutiva = CYDeInt64(capacidade);
      entrada.vCapacidadeEfetiva = CYDeInt64(efetiva);
      entrada.vHorasPrevistas = CYDeInt64(previstas);
      entrada.vHorasApontadas = CYDeInt64(uso.horas);
      entrada.vEficienciaAtingida = CYDeInt64(atingida);
      entrada.ulChaveOP = op.ulChaveOP;
      entrada.lPonteiroProcesso = processo.lPonteiroProcesso;
      // An order with two processes on this resource gives two entries, each carrying the order's
      // full quantity.
      entradas.push_back(entrada);
    }
  }

  // The row's sums before anything of it is filled: one past its field leaves the row as it was.
  int64_t previstas = 0, apontadas = 0, eficiencia = 0;
  std::vector<PPValorPeso> eficiencias;
  for (const _REG_PP_CAPACIDADE_RECURSO_OPPS& entrada : entradas) {
    if (!PPSoma(previstas, entrada.vHorasPrevistas.int64, previstas) ||
        !PPSoma(apontadas, entrada.vHorasApontadas.int64, apontadas))
      return kPPErroValorExcedeCampo;
    // An entry without reports has an efficiency of 0 but keeps its weight: 75 % on 3,000 units
    // beside an unreported 1,000 gives 56.25 % for the row.
    eficiencias.push_back({entrada.vEficienciaAtingida.int64, entrada.vQuantidadeProgramada.int64});
  }
  // The entries' efficiencies weighted by their P, exact (0 when their P come to nothing).
  if (!PPMediaPonderada(eficiencias, eficiencia)) return kPPErroValorExcedeCampo;
  pLinha->regRecurso = recurso;
  pLinha->vHorasDisponiveis = CYDeInt64(disponivel);
  _REG_PP_CAPACIDADE_RECURSO_OPPS* array = nullptr;
  // The count is set only once the array exists. If the allocation fails, the caller releases all
  // the rows.
  if (HRESULT hr = AlocaArray(entradas.size(), &array)) return hr;
  std::copy(entradas.begin(), entradas.end(), array);
  pLinha->usQtdOPs = static_cast<uint16_t>(entradas.size());
  pLinha->pregOPs = array;
  pLinha->vHorasPrevistas = CYDeInt64(previstas);
  pLinha->vHorasApontadas = CYDeInt64(apontadas);
  pLinha->vEficienciaAtingida = CYDeInt64(eficiencia);
  return S_OK;
}

HRESULT PPCalculaOcupacao(CPPCalculoPrevisaoProducao& calculo, const _REG_PP_PERIODO_CAPACIDADEPS& regFaixa,
                          uint8_t cModo, CPPDadosOcupacaoFabrica* pOcupacao) {
  _REG_PP_OCUPACAO_FABRICA_OUTPS resultado{};
  const HRESULT hr = calculo.CalculaCapacidade(regFaixa, cModo, &resultado);
  // A success code other than S_OK gets here too, so a sheet without processes hands over an empty
  // result; after a failure pOcupacao is not touched.
  if (SUCCEEDED(hr)) pOcupacao->CopiarDe(&resultado);
  // The arrays end here, so pOcupacao must not keep pointers into them. After a failure the result
  // is already empty and there is nothing to free.
  CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(&resultado);
  return hr;
}
