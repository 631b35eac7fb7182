#include "server/cadastros/CPPCalculoPrevisaoProducao.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "model/CPPDadosFichaTecnica.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/com/taskmem.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/CPPServidorMestrePP.h"

namespace {

constexpr HRESULT kFichaSemProcessos = static_cast<HRESULT>(0x00040000u | 1617u);
constexpr uint32_t kErroParametro = 1587;
constexpr int64_t kUm = 10000;  // 1.0 as a raw currency value
// Orders read per call while booking: a month of a large company need not be held at once.
constexpr uint32_t kLoteOPs = 256;
// Order reads: processes, simple reports, items; and with resources and reports for the resources.
constexpr uint16_t kLeituraReserva = 13;
constexpr uint16_t kLeituraRecursos = 0x1A9;

// Currency products and quotients, four decimals, rounded half away from zero through doubles.
int64_t Produto(int64_t a, int64_t b) { return std::llround(static_cast<double>(a) * static_cast<double>(b) / kUm); }
int64_t Quociente(int64_t a, int64_t b) {
  return std::llround(static_cast<double>(a) / static_cast<double>(b) * kUm);
}
int64_t QuantidadeProgramada(const _REG_VARMO_OPPS& op) {
  int64_t total = 0;
  for (uint16_t i = 0; i < op.usQtdItens && op.pregItens; ++i) total += op.pregItens[i].vQuantidadeProgramada.int64;
  return total;
}

int64_t HorasApontamento(uint16_t usDataInicio, uint16_t usHoraInicio, uint16_t usDataFim, uint16_t usHoraFim) {
  return PPCalculaHoras(usDataInicio, usHoraInicio, usDataFim, usHoraFim).GetValorBruto();
}

template <class T>
HRESULT AlocaArray(size_t quantidade, T** ppArray) {
  *ppArray = nullptr;
  if (!quantidade) return S_OK;
  auto* array = static_cast<T*>(CoTaskMemAlloc(quantidade * sizeof(T)));
  if (!array) return E_OUTOFMEMORY;
  std::memset(static_cast<void*>(array), 0, quantidade * sizeof(T));
  *ppArray = array;
  return S_OK;
}

// The key of a product's sheet as composed for the calculations: without explosion.
_REG_VARMO_KEY_FICHA_TECNICAPS ChaveFicha(_REG_POSICAO_PRODUTOPS posicao, int32_t lColecao, int32_t lFluxo,
                                          uint16_t usFilial, uint8_t cTipo) {
  _REG_VARMO_KEY_FICHA_TECNICAPS chave{};
  chave.regPosicaoProdutoServico = posicao;
  chave.lPonteiroColecao = lColecao;
  chave.lPonteiroFluxoProcesso = lFluxo;
  chave.usPonteiroFilial = usFilial;
  chave.cTipoProdutoServico = cTipo;
  return chave;
}

void LiberaPonteiros(uint32_t* plPonteiros) { CoTaskMemFree(plPonteiros); }
void LiberaPonteiros(int32_t* plPonteiros) { CoTaskMemFree(plPonteiros); }

}  // namespace

void PPLiberaCapacidadeRecurso(_REG_PP_CAPACIDADE_RECURSO_OUTPS* pResultado) {
  if (!pResultado) return;
  _REG_PP_CAPACIDADE_RECURSO_LINHAPS* linhas = pResultado->pregRecursos;
  for (uint32_t i = 0; linhas && i < pResultado->ulQtdRecursos; ++i) CoTaskMemFree(linhas[i].pregOPs);
  CoTaskMemFree(linhas);
  *pResultado = _REG_PP_CAPACIDADE_RECURSO_OUTPS{};
}

// ---------------------------------------------------------------------------------------------------
// Session

CPPCalculoPrevisaoProducao::~CPPCalculoPrevisaoProducao() { Finaliza(); }

HRESULT CPPCalculoPrevisaoProducao::Inicializa(_REG_VARMO_INICIALIZAPS regPS) {
  if (m_bInicializado) Finaliza();
  m_regSessao = regPS;
  HRESULT hr = InicializaMembros(regPS);
  if (hr == S_OK) hr = CarregaSecoes();
  if (hr == S_OK) hr = CarregaProcessos();
  if (hr) {
    Finaliza();
    return hr;
  }
  m_bInicializado = true;
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::InicializaMembros(const _REG_VARMO_INICIALIZAPS& regPS) {
  if (HRESULT hr = m_fichaTecnica.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_processo.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_secao.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_calendario.Inicializa(regPS, 0)) return hr;
  if (HRESULT hr = m_op.Inicializa(regPS)) return hr;
  if (HRESULT hr = m_fluxo.Inicializa(regPS, 0)) return hr;
  return m_recursos.Inicializa(regPS, 0);
}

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
    dados.ulCalendario = CalendarioSecao(processo.lPonteiroSecao);
    if (hr == S_OK) hr = CarregaRecursos(processo, &dados);
    if (hr == S_OK) m_processos[ponteiros.plPonteiro[i]] = std::move(dados);
    PPLiberaRegistroProcesso(&processo);
  }
  LiberaPonteiros(ponteiros.plPonteiro);
  return hr;
}

HRESULT CPPCalculoPrevisaoProducao::CarregaRecursos(const _REG_VARMO_PROCESSOPS& processo, DadosProcesso* dados) {
  for (uint16_t i = 0; i < processo.usQtdRecursos && processo.pregRecursos; ++i) {
    const _REG_PP_PROCESSO_RECURSOPS& vinculo = processo.pregRecursos[i];
    Recurso recurso{};
    recurso.vinculo = vinculo;
    recurso.vinculo.pregParadas = nullptr;
    if (HRESULT hr = m_recursos.Le(vinculo.lPonteiroRecurso, &recurso.registro, 0)) return hr;
    for (uint16_t p = 0; p < vinculo.usQtdParadas && vinculo.pregParadas; ++p) {
      const uint16_t usData = vinculo.pregParadas[p].usDataManutencao;
      dados->paradas[usData] += vinculo.pregParadas[p].vTempoPrevisto.int64;
    }
    dados->recursos.push_back(recurso);
  }
  return S_OK;
}

uint32_t CPPCalculoPrevisaoProducao::CalendarioSecao(uint32_t ulSecao) const {
  const auto secao = m_secoes.find(ulSecao);
  return secao == m_secoes.end() ? 0 : secao->second;
}

CPPCalculoPrevisaoProducao::DadosProcesso* CPPCalculoPrevisaoProducao::Processo(int32_t lPonteiroProcesso) {
  const auto processo = m_processos.find(lPonteiroProcesso);
  if (processo == m_processos.end() || !processo->second.bIncluido) return nullptr;
  return &processo->second;
}

HRESULT CPPCalculoPrevisaoProducao::DiasCalendario(uint32_t ulCalendario,
                                                   const std::vector<_REG_PP_DATA_CALENDARIOPS>** ppDias) {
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
      dias.resize(dias.size() + usQtd);
      hr = m_calendario.LeDatasCalendario(ulPrimeiro, usQtd, &dias[dias.size() - usQtd]);
    }
    if (hr) {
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
  if (m_pFaixa->usDataFim < m_pFaixa->usDataInicio) return 0;
  return static_cast<size_t>(m_pFaixa->usDataFim - m_pFaixa->usDataInicio) + 1;
}

void CPPCalculoPrevisaoProducao::CalculaCapacidadesDiarias() {
  for (auto& [lPonteiro, dados] : m_processos) {
    dados.capacidadeDia = 0;
    for (const Recurso& recurso : dados.recursos) {
      if (!recurso.vinculo.cSomarCapacidadeDisponivel) continue;
      if (recurso.registro.usPonteiroFilial != m_pFaixa->usPonteiroFilial || recurso.registro.cAtivo != 'A') continue;
      dados.capacidadeDia += recurso.registro.vCapacidade.int64;
    }
  }
}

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
  for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias) {
    if (dia.usData < m_pFaixa->usDataInicio || dia.usData > m_pFaixa->usDataFim) continue;
    if (const auto p = dados.paradas.find(dia.usData); p != dados.paradas.end()) parada += p->second;
    int64_t horas = dados.capacidadeDia * dia.usPercentual / kUm;
    if (parada > horas) {
      parada -= horas;
      horas = 0;
    } else {
      horas -= parada;
      parada = 0;
    }
    dados.livre[dia.usData - m_pFaixa->usDataInicio] = horas;
    dados.horasDisponiveis += horas;
  }
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::MontaOcupacao(const _REG_PP_PREV_PRODUCAO_INPS* pSelecao,
                                                  std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS>* pOPs) {
  m_apontamentos.clear();
  for (auto& [lPonteiro, dados] : m_processos) {
    if (!dados.bIncluido) continue;
    if (HRESULT hr = MontaDias(dados)) return hr;
  }
  return ReservaOPs(pSelecao, pOPs);
}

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
    if (lote.size() < kLoteOPs && i + 1 < ponteiros.lQtd) continue;
    std::vector<_REG_VARMO_OPPS> ops(lote.size());
    if (!lote.empty())
      hr = m_op.LePonteiros(static_cast<uint32_t>(lote.size()), lote.data(), ops.data(), kLeituraReserva);
    for (size_t o = 0; o < ops.size() && hr == S_OK; ++o) hr = ReservaOP(ops[o]);
    for (_REG_VARMO_OPPS& op : ops) LiberaRegistroOP(&op, 0);
    lote.clear();
  }
  LiberaPonteiros(ponteiros.plPonteiro);
  return hr;
}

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
    for (int32_t i = 0; i < lista.lQuantidade && lista.pregApontamentos; ++i) {
      _REG_VARMO_OP_APONTAMENTO& apontamento = lista.pregApontamentos[i];
      const uint32_t ulChaveOP = apontamento.lPonteiroOP;
      mes->second[ulChaveOP].push_back(
          {apontamento.lPonteiroProcesso, apontamento.vQuantidadeApontada.int64, apontamento.usDataApontamentoInicio,
           apontamento.usHoraApontamentoInicio, apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim});
      LiberaRegistroApontamento(&apontamento, 0);
    }
    CoTaskMemFree(lista.pregApontamentos);
    if (hr) {
      m_apontamentos.erase(mes);
      return hr;
    }
  }
  const auto op = mes->second.find(ulChaveOP);
  *ppApontamentos = op == mes->second.end() ? &kNenhum : &op->second;
  return S_OK;
}

HRESULT CPPCalculoPrevisaoProducao::ReservaOP(const _REG_VARMO_OPPS& op) {
  const std::vector<ApontamentoResumo>* apontamentos = nullptr;
  if (HRESULT hr = ApontamentosOP(op.ulChaveOP, &apontamentos)) return hr;
  const int64_t quantidade = QuantidadeProgramada(op);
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
      const auto soma = [&](int64_t qtd, uint16_t usDataInicio, uint16_t usHoraInicio, uint16_t usDataFim,
                            uint16_t usHoraFim) {
        if (usDataInicio != m_usHoje) foraDeHoje += qtd;
        if (usDataInicio < m_usHoje) anterior += qtd;
        if (usDataInicio >= m_usHoje) horas += HorasApontamento(usDataInicio, usHoraInicio, usDataFim, usHoraFim);
      };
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
      const int64_t previstas = capacidade > 0 ? Quociente(quantidade, capacidade) : 0;
      if (bEmitidaNoPeriodo) {
        dados->horasProgramadas += previstas;
        dados->horasRealizadasPeriodo += horas;
        dados->ops.push_back({CYDeInt64(previstas), CYDeInt64(horas), op.ulChaveOP});
      } else {
        dados->horasRealizadasAnterior += horas;
        if (quantidade - anterior > 0 && capacidade > 0)
          dados->horasTransportadas += Quociente(quantidade - anterior, capacidade);
      }
      pendentes.push_back({dados, capacidade, foraDeHoje});
    }
    if (!processo.cRecebeApontamento) continue;
    for (const Pendente& pendente : pendentes) {
      // An order reported up to or past its quantity holds no more hours: negative ones would free them.
      const int64_t restante = quantidade - pendente.apontadaForaDeHoje;
      if (pendente.capacidade <= 0 || restante <= 0) continue;
      size_t diaFim = 0;
      Coloca(*pendente.dados, Quociente(restante, pendente.capacidade), &posicao, &diaFim);
    }
    pendentes.clear();
  }
  return S_OK;
}

bool CPPCalculoPrevisaoProducao::Coloca(DadosProcesso& dados, int64_t horas, Posicao* pos, size_t* pDiaFim) {
  const size_t inicio = pos->dia;
  while (pos->dia < dados.livre.size()) {
    const size_t d = pos->dia;
    const int64_t R = pos->ocupado;
    int64_t livre = dados.ocupado[d] > R ? dados.livre[d] : dados.livre[d] - (R - dados.ocupado[d]);
    if (livre < 0) livre = 0;
    if (livre > horas) {
      dados.ocupado[d] += R + horas;
      dados.livre[d] -= horas;
      pos->ocupado = R + horas;
      *pDiaFim = d;
      return true;
    }
    if (livre == horas) {
      dados.ocupado[d] += R + horas;
      dados.livre[d] = 0;
      pos->ocupado = 0;
      pos->dia = d + 1;
      *pDiaFim = d;
      return true;
    }
    dados.ocupado[d] += R + livre;
    horas -= livre;
    dados.livre[d] = 0;
    pos->ocupado = 0;
    ++pos->dia;
  }
  // Past the range: the hours taken stay taken, and the next process starts where this one did.
  pos->dia = inicio;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The forecast

HRESULT CPPCalculoPrevisaoProducao::CalculaPrevisao(_REG_PP_PREV_PRODUCAO_INPS regIn,
                                                    _REG_PP_PREV_PRODUCAO_OUTPS* pregOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pregOut) return E_POINTER;
  *pregOut = _REG_PP_PREV_PRODUCAO_OUTPS{};
  if ((regIn.usQuantidadeProdutos && !regIn.pregProdutosServicos) || (regIn.lQtdOP > 0 && !regIn.pregItens))
    return PPErroHResult(kErroParametro);
  m_usHoje = QVGetDataAtual(true);
  _REG_PP_PERIODO_CAPACIDADEPS faixa{};
  faixa.usPonteiroFilial = regIn.usPonteiroFilial;
  faixa.usDataInicio = m_usHoje;
  faixa.usDataFim = QVMontaData(31, 12, 2026);
  faixa.cMontaDias = 1;
  m_pFaixa = &faixa;
  for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = true;
  CalculaCapacidadesDiarias();

  std::vector<_REG_PP_PONTEIROS_OPESCOLHAPS> ops;
  HRESULT hr = MontaOcupacao(&regIn, &ops);
  size_t ultimoDia = 0;
  for (uint16_t i = 0; i < regIn.usQuantidadeProdutos && SUCCEEDED(hr); ++i) {
    const _REG_PP_PREV_PRODUCAO_PRODUTOPS produto = regIn.pregProdutosServicos[i];
    _REG_VARMO_FICHA_TECNICAPS ficha{};
    hr = m_fichaTecnica.BuscaFichaProduto(ChaveFicha(produto.regPosicaoProdutoServico, produto.lPonteiroColecao,
                                                     produto.lPonteiroFluxo, regIn.usPonteiroFilial,
                                                     produto.cTipoProdutoServico),
                                          &ficha);
    // A start before today starts today: the arrays begin today.
    Posicao posicao;
    posicao.dia = regIn.usDataInicio > m_usHoje ? static_cast<size_t>(regIn.usDataInicio - m_usHoje) : 0;
    for (uint16_t p = 0; SUCCEEDED(hr) && p < ficha.usQuantidadeProcessos && ficha.pregProcessos; ++p) {
      const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = ficha.pregProcessos[p];
      if (processo.vCapacidadeProdutiva.int64 <= 0) continue;
      DadosProcesso* dados = Processo(processo.lPonteiroProcesso);
      if (!dados) continue;
      size_t diaFim = 0;
      if (Coloca(*dados, Quociente(produto.vQuantidade.int64, processo.vCapacidadeProdutiva.int64), &posicao, &diaFim))
        ultimoDia = std::max(ultimoDia, diaFim);
    }
    CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
  }
  m_pFaixa = nullptr;
  if (FAILED(hr)) return hr;

  _REG_PP_PONTEIROS_OPESCOLHAPS* itens = nullptr;
  if (HRESULT hrArray = AlocaArray(ops.size(), &itens)) return hrArray;
  std::copy(ops.begin(), ops.end(), itens);
  pregOut->lQtdOP = static_cast<int32_t>(ops.size());
  pregOut->pregItens = itens;
  pregOut->usNumeroDias = static_cast<uint16_t>(ultimoDia);
  pregOut->usDataFinal = static_cast<uint16_t>(m_usHoje + ultimoDia);
  return hr;
}

HRESULT CPPServidorFichaTecnica::CalculaPrevisaoDeProducao(_REG_PP_PREV_PRODUCAO_INPS regIn,
                                                           _REG_PP_PREV_PRODUCAO_OUTPS* pregOut) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  // Company, user and session only: the calculator's handlers are not a COM client's.
  const _REG_VARMO_INICIALIZAPS propria = GetSessaoPS();
  _REG_VARMO_INICIALIZAPS sessao{};
  std::memcpy(sessao.szEmpresa, propria.szEmpresa, sizeof sessao.szEmpresa);
  sessao.usUsuario = propria.usUsuario;
  sessao.lNumeroSessao = propria.lNumeroSessao;
  CPPCalculoPrevisaoProducao calculo;
  if (HRESULT hr = calculo.Inicializa(sessao)) return hr;
  return calculo.CalculaPrevisao(regIn, pregOut);
}

// ---------------------------------------------------------------------------------------------------
// Capacity per process

HRESULT CPPCalculoPrevisaoProducao::CalculaCapacidade(_REG_PP_PERIODO_CAPACIDADEPS regFaixa, uint8_t cModo,
                                                      _REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  if (HRESULT hr = VerificaInicializado()) return hr;
  if (!pResultado) return E_POINTER;
  *pResultado = _REG_PP_OCUPACAO_FABRICA_OUTPS{};
  if (cModo > 1) return S_OK;
  m_usHoje = QVGetDataAtual(true);
  m_pFaixa = &regFaixa;
  for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = true;
  CalculaCapacidadesDiarias();
  const HRESULT hr = cModo == 0 ? CapacidadeFicha(pResultado) : CapacidadeFluxo(pResultado);
  m_pFaixa = nullptr;
  if (FAILED(hr)) CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(pResultado);
  if (FAILED(hr)) *pResultado = _REG_PP_OCUPACAO_FABRICA_OUTPS{};
  return hr;
}

HRESULT CPPCalculoPrevisaoProducao::CapacidadeFicha(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  _REG_VARMO_FICHA_TECNICAPS ficha{};
  HRESULT hr = m_fichaTecnica.BuscaFichaProduto(
      ChaveFicha(m_pFaixa->regPosicaoProdutoServico, m_pFaixa->lPonteiroColecao, m_pFaixa->lPonteiroFluxoProcesso,
                 m_pFaixa->usPonteiroFilial, m_pFaixa->cTipoProdutoServico),
      &ficha);
  if (hr == S_OK && (!ficha.usQuantidadeProcessos || !ficha.pregProcessos)) hr = kFichaSemProcessos;
  _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS* linhas = nullptr;
  if (hr == S_OK) hr = AlocaArray(ficha.usQuantidadeProcessos, &linhas);
  int64_t menorDisponivel = 0;
  double somaInversos = 0;
  for (uint16_t p = 0; hr == S_OK && p < ficha.usQuantidadeProcessos; ++p) {
    const _REG_VARMO_PROCESSO_FICHA_TECNICAPS& processo = ficha.pregProcessos[p];
    const DadosProcesso* dados = Processo(processo.lPonteiroProcesso);
    const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
    if ((hr = DiasCalendario(dados ? dados->ulCalendario : 0, &dias))) break;
    int64_t diasUteis = 0;  // hundredths of a percent of a day are the raw currency of a day
    for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias)
      if (dia.usData >= m_pFaixa->usDataInicio && dia.usData <= m_pFaixa->usDataFim) diasUteis += dia.usPercentual;
    const int64_t capacidadeDia = dados ? dados->capacidadeDia : 0;
    const int64_t disponivel = Produto(diasUteis, capacidadeDia);
    const int64_t unidades = Produto(processo.vCapacidadeProdutiva.int64, disponivel);
    _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = linhas[p];
    linha.vQtdDiasUteis = CYDeInt64(diasUteis);
    linha.vCapacProcessoDia = CYDeInt64(capacidadeDia);
    linha.vCapacTotalDisponivel = CYDeInt64(disponivel);
    linha.vCapacProdutivaHora = CYDeInt64(processo.vCapacidadeProdutiva.int64);
    linha.vQtdProdutoProcesso = CYDeInt64(unidades);
    linha.lPonteiroProcesso = processo.lPonteiroProcesso;
    menorDisponivel = p == 0 ? disponivel : std::min(menorDisponivel, disponivel);
    if (unidades > 0) somaInversos += static_cast<double>(kUm) / static_cast<double>(unidades);
  }
  if (hr == S_OK) {
    pResultado->vQuantidade = CYDeInt64(somaInversos > 0 ? std::llround(menorDisponivel / somaInversos) : 0);
    pResultado->usNroDias = static_cast<uint16_t>(DiasFaixa());
    pResultado->usQtdProcessos = ficha.usQuantidadeProcessos;
    pResultado->pregProcessos = linhas;
  } else {
    CoTaskMemFree(linhas);
  }
  CPPDadosFichaTecnica::LiberaArraysDoServidor(&ficha);
  return hr;
}

HRESULT CPPCalculoPrevisaoProducao::CapacidadeFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  if (m_pFaixa->lPonteiroFluxoProcesso) {
    _REG_VARMO_FLUXOPS fluxo{};
    if (HRESULT hr = m_fluxo.Le(m_pFaixa->lPonteiroFluxoProcesso, &fluxo)) {
      CoTaskMemFree(fluxo.pregProcessos);
      return hr;
    }
    for (auto& [lPonteiro, dados] : m_processos) dados.bIncluido = false;
    for (uint16_t i = 0; i < fluxo.usQtdProcessos && fluxo.pregProcessos; ++i) {
      const auto processo = m_processos.find(fluxo.pregProcessos[i].lPonteiroProcesso);
      if (processo != m_processos.end()) processo->second.bIncluido = true;
    }
    CoTaskMemFree(fluxo.pregProcessos);
  }
  if (HRESULT hr = MontaOcupacao(nullptr, nullptr)) return hr;
  return LinhasFluxo(pResultado);
}

HRESULT CPPCalculoPrevisaoProducao::LinhasFluxo(_REG_PP_OCUPACAO_FABRICA_OUTPS* pResultado) {
  const size_t quantidade = static_cast<size_t>(
      std::count_if(m_processos.begin(), m_processos.end(), [](const auto& p) { return p.second.bIncluido; }));
  _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS* linhas = nullptr;
  if (HRESULT hr = AlocaArray(quantidade, &linhas)) return hr;
  pResultado->usNroDias = static_cast<uint16_t>(DiasFaixa());
  pResultado->usQtdProcessos = static_cast<uint16_t>(quantidade);
  pResultado->pregProcessos = linhas;
  size_t l = 0;
  for (auto& [lPonteiro, dados] : m_processos) {
    if (!dados.bIncluido) continue;
    _REG_PP_OCUPACAO_FABRICA_PROCESSO_OUTPS& linha = linhas[l++];
    linha.vQtdDiasUteis = CYDeInt64(dados.capacidadeDia > 0 ? Quociente(dados.horasDisponiveis, dados.capacidadeDia) : 0);
    linha.vCapacProcessoDia = CYDeInt64(dados.capacidadeDia);
    linha.vCapacTotalDisponivel = CYDeInt64(dados.horasDisponiveis);
    linha.vCapacidadeProgramada = CYDeInt64(dados.horasProgramadas);
    linha.vCapacidadeRealizadaDoPeriodo = CYDeInt64(dados.horasRealizadasPeriodo);
    linha.vCapacidadeRealizadaDoPeriodoAnterior = CYDeInt64(dados.horasRealizadasAnterior);
    linha.vCapacidadeTransportadaPeriodoAnterior = CYDeInt64(dados.horasTransportadas);
    linha.lPonteiroProcesso = lPonteiro;
    // Only whole days absorb load: a day below 100 % gives nothing, one at 200 % two days' hours.
    int64_t carga = dados.horasTransportadas + dados.horasProgramadas;
    const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
    if (HRESULT hr = DiasCalendario(dados.ulCalendario, &dias)) return hr;
    for (size_t d = 0; carga > 0 && d < dias->size(); ++d) {
      const _REG_PP_DATA_CALENDARIOPS& dia = (*dias)[d];
      if (dia.usData < m_pFaixa->usDataInicio || dia.usData > m_pFaixa->usDataFim) continue;
      const int64_t horas = (dia.usPercentual / kUm) * dados.capacidadeDia;
      if (horas <= 0) continue;
      carga -= horas;
      ++linha.usDiasParaTrabalhar;
      linha.usDataFinalOcupacao = dia.usData;
    }
    _REG_PP_OCUPACAO_FABRICA_OP_OUTPS* ops = nullptr;
    if (HRESULT hr = AlocaArray(dados.ops.size(), &ops)) return hr;
    std::copy(dados.ops.begin(), dados.ops.end(), ops);
    linha.usQtdOPs = static_cast<uint16_t>(dados.ops.size());
    linha.pregOPs = ops;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Capacity per resource

namespace {

// What one order process did with one resource.
struct UsoRecurso {
  bool bUsa = false;
  bool bListado = false;
  int64_t eficiencia = 0, setup = 0, quantidade = 0, horas = 0;
};

}  // namespace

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
  std::vector<_REG_PP_RECURSOPS> recursos(static_cast<size_t>(std::max(ponteiros.lQtd, 0)));
  HRESULT hr =
      recursos.empty() ? S_OK : m_recursos.LePonteiros(ponteiros.lQtd, ponteiros.plPonteiro, recursos.data(), 1);
  LiberaPonteiros(ponteiros.plPonteiro);
  if (hr || recursos.empty()) return hr;

  _REG_PP_CAPACIDADE_RECURSO_LINHAPS* linhas = nullptr;
  if (HRESULT hrArray = AlocaArray(recursos.size(), &linhas)) return hrArray;
  pResultado->ulQtdRecursos = static_cast<uint32_t>(recursos.size());
  pResultado->pregRecursos = linhas;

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
  std::vector<_REG_VARMO_OPPS> ops(hr == S_OK ? chaves.lQtd : 0);
  if (!ops.empty()) hr = m_op.LePonteiros(chaves.lQtd, chaves.plPonteiro, ops.data(), kLeituraRecursos);
  LiberaPonteiros(chaves.plPonteiro);

  const uint16_t usPrimeiro = regRequisicao.usDataInicio ? regRequisicao.usDataInicio : QVDataMinima();
  const uint16_t usUltimo = regRequisicao.usDataFim ? regRequisicao.usDataFim : QVDataMaxima();
  for (size_t r = 0; r < recursos.size() && hr == S_OK; ++r)
    hr = PreencheLinhaRecurso(recursos[r], ops, usPrimeiro, usUltimo, &linhas[r]);
  for (_REG_VARMO_OPPS& op : ops) LiberaRegistroOP(&op, 0);
  // A count stands only with its array: a failure leaves nothing behind.
  if (hr) PPLiberaCapacidadeRecurso(pResultado);
  return hr;
}

HRESULT CPPCalculoPrevisaoProducao::PreencheLinhaRecurso(const _REG_PP_RECURSOPS& recurso,
                                                         const std::vector<_REG_VARMO_OPPS>& ops, uint16_t usPrimeiro,
                                                         uint16_t usUltimo,
                                                         _REG_PP_CAPACIDADE_RECURSO_LINHAPS* pLinha) {
  const auto secao = m_secoes.find(recurso.lPonteiroSecao);
  if (secao == m_secoes.end()) return S_OK;
  const std::vector<_REG_PP_DATA_CALENDARIOPS>* dias = nullptr;
  if (HRESULT hr = DiasCalendario(secao->second, &dias)) return hr;
  int64_t disponivel = 0;
  for (const _REG_PP_DATA_CALENDARIOPS& dia : *dias)
    if (dia.usData >= usPrimeiro && dia.usData <= usUltimo)
      disponivel += (dia.usPercentual / kUm) * recurso.vCapacidade.int64;

  std::vector<_REG_PP_CAPACIDADE_RECURSO_OPPS> entradas;
  for (const _REG_VARMO_OPPS& op : ops) {
    const int64_t quantidade = QuantidadeProgramada(op);
    for (uint16_t p = 0; p < op.usQtdProcessos && op.pregProcessos; ++p) {
      const _REG_VARMO_OP_PROCESSOPS& processo = op.pregProcessos[p];
      if (processo.cSituacao == 'c') continue;
      UsoRecurso uso;
      for (uint16_t i = 0; i < processo.usQuantidadeRecursos && processo.pregRecursos; ++i) {
        const _REG_PP_OP_RECURSOPS& planejado = processo.pregRecursos[i];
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
          uso.quantidade += apontamento.vQuantidadeApontada.int64;
          uso.horas += HorasApontamento(apontamento.usDataApontamentoInicio, apontamento.usHoraApontamentoInicio,
                                        apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim);
          break;
        }
      }
      if (!uso.bUsa) continue;
      _REG_PP_CAPACIDADE_RECURSO_OPPS entrada{};
      const int64_t capacidade = processo.vCapacidadeProdutiva.int64;
      const int64_t efetiva = uso.bListado ? std::llround(Produto(capacidade, uso.eficiencia) / 100.0) : 0;
      const int64_t previstas = efetiva > 0 ? Quociente(quantidade, efetiva) + uso.setup : 0;
      int64_t atingida = 0;
      if (uso.horas > uso.setup && efetiva > 0) {
        // A divisor that rounds to nothing gives no efficiency rather than a division by zero.
        const int64_t divisor = Produto(efetiva, uso.horas - uso.setup);
        if (divisor != 0) atingida = Quociente(Produto(uso.eficiencia, uso.quantidade), divisor);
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
      entradas.push_back(entrada);
    }
  }

  pLinha->regRecurso = recurso;
  pLinha->vHorasDisponiveis = CYDeInt64(disponivel);
  _REG_PP_CAPACIDADE_RECURSO_OPPS* array = nullptr;
  if (HRESULT hr = AlocaArray(entradas.size(), &array)) return hr;
  std::copy(entradas.begin(), entradas.end(), array);
  pLinha->usQtdOPs = static_cast<uint16_t>(entradas.size());
  pLinha->pregOPs = array;
  int64_t previstas = 0, apontadas = 0;
  double ponderada = 0, somaP = 0;
  for (const _REG_PP_CAPACIDADE_RECURSO_OPPS& entrada : entradas) {
    previstas += entrada.vHorasPrevistas.int64;
    apontadas += entrada.vHorasApontadas.int64;
    ponderada += static_cast<double>(entrada.vEficienciaAtingida.int64) * entrada.vQuantidadeProgramada.int64;
    somaP += static_cast<double>(entrada.vQuantidadeProgramada.int64);
  }
  pLinha->vHorasPrevistas = CYDeInt64(previstas);
  pLinha->vHorasApontadas = CYDeInt64(apontadas);
  pLinha->vEficienciaAtingida = CYDeInt64(somaP > 0 ? std::llround(ponderada / somaP) : 0);
  return S_OK;
}

HRESULT PPCalculaOcupacao(CPPCalculoPrevisaoProducao& calculo, const _REG_PP_PERIODO_CAPACIDADEPS& regFaixa,
                          uint8_t cModo, CPPDadosOcupacaoFabrica* pOcupacao) {
  _REG_PP_OCUPACAO_FABRICA_OUTPS resultado{};
  const HRESULT hr = calculo.CalculaCapacidade(regFaixa, cModo, &resultado);
  if (SUCCEEDED(hr)) pOcupacao->CopiarDe(&resultado);
  CPPDadosOcupacaoFabrica::LiberaArraysDoServidor(&resultado);
  return hr;
}
