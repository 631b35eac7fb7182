#include "rules/calculo/CPPCalculoCapacidade.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "platform/com/taskmem.h"
#include "rules/PPQuantidade.h"

namespace {
namespace CalculoCapacidade {

// The order reads of a forecast: items, resources and the reports with their outsourcing returns.
constexpr uint16_t kLeituraOPsPrevisao = 424;
// The process read: its resources with their maintenance stops (kept by the hub under (resource, day)).
constexpr uint8_t kLeituraProcessoParadas = 130;
constexpr uint8_t kLeituraRecurso = 1;
// 1.0 as a raw currency value.
constexpr int64_t kUm = 10000;

// Process situations.
constexpr char kConcluidoComPerda = 49;
constexpr char kConcluido = 50;
constexpr char kInterrompido = 62;
constexpr char kCancelado = 99;
constexpr char kProducaoInterna = 1;

CQVCurrencyEx Zero() { return CQVCurrencyEx(CYDeInt64(0)); }

// The day's share of `capacidade` (hours): capacity x percentage / 10000, exact and rounded half
// away from zero to four decimals; false when it passes the four-decimal value.
bool HorasDoDia(CY capacidade, uint16_t usPercentual, int64_t& horas) {
  return PPProdutoQuociente(capacidade.int64, usPercentual, kUm, 1, horas);
}

}  // namespace CalculoCapacidade
}  // namespace

// ---------------------------------------------------------------------------------------------------
// The entry of a process and day

void CPPCalculoCapacidade::CPPDadosProcessoData::OnLimpar() {
  m_usData = 0;
  m_vCapacProcessoDia = CYDeInt64(0);
  m_vCapacTotalDisponivel = CYDeInt64(0);
}

void CPPCalculoCapacidade::CPPDadosProcessoData::OnCopiar(const TQVBaseParaDados* origem) {
  const auto* outro = static_cast<const CPPDadosProcessoData*>(origem);
  m_usData = outro->m_usData;
  m_vCapacProcessoDia = outro->m_vCapacProcessoDia;
  m_vCapacTotalDisponivel = outro->m_vCapacTotalDisponivel;
}

size_t CPPCalculoCapacidade::HashPonteiroData::operator()(const _REG_PP_KEY_PONTEIRO_DATAPS& chave) const {
  // Both fields whole (the table's own hash, pointer << 16 | day, drops the pointer's high half),
  // then mixed so that consecutive days and pointers spread over the buckets.
  const uint64_t valor = (static_cast<uint64_t>(static_cast<uint32_t>(chave.ponteiro)) << 16) | chave.data;
  const uint64_t misturado = valor * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(misturado >> 32) ^ static_cast<size_t>(misturado);
}

// ---------------------------------------------------------------------------------------------------
// Session

void CPPCalculoCapacidade::OnInicializa() {
  BufferDados.Inicializa(GetEmpresa(), GetUsuario(), GetNumeroSessao());
  SetPonteiroFilial(0);
  SetDataInicial(0);
}

// ---------------------------------------------------------------------------------------------------
// The forecast

HRESULT CPPCalculoCapacidade::CalcularPrevisoesOP(CPPDadosOP& op) {
  return QVHresultDaChamada([&] { return Previsoes(op); });
}

HRESULT CPPCalculoCapacidade::Previsoes(CPPDadosOP& op) {
  Ocupacao.clear();
  SetPonteiroFilial(op.GetPonteiroFilial());
  SetDataInicial(QVGetDataAtual(true));
  if (op.GetQuantidadeProcesso() == 0) return S_OK;

  T_Lista<CPPDadosOP> ops;
  HRESULT hr = CarregarOPsParaPrevisao(&ops);
  if (FAILED(hr)) return hr;
  const uint32_t ulChave = op.GetChaveOP();

  // The time already reported on the orders after the one asked for holds its days too.
  for (int o = 0; o < ops.GetSize(); ++o) {
    CPPDadosOP& outra = ops[o];
    if (QVComparaChave(outra.GetChaveOP(), ulChave) <= 0) continue;
    for (int p = 0; p < outra.GetQuantidadeProcesso(); ++p) {
      CPPDadosOPProcesso& processo = outra.GetRefProcesso(p);
      if (!processo.GetRecebeApontamento()) continue;
      for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
        CQVCurrencyEx apontada = CalculoCapacidade::Zero(), repassada = CalculoCapacidade::Zero();
        hr = AnalisaApontamentoEfetuado(processo.GetRefApontamento(a), apontada, repassada);
        if (FAILED(hr)) return hr;
      }
    }
  }

  for (int o = 0; o < ops.GetSize(); ++o) {
    CPPDadosOP& atual = ops[o];
    if (QVComparaChave(atual.GetChaveOP(), ulChave) > 0) break;

    // The quantity that enters the first process.
    CQVCurrencyEx quantidade = CalculoCapacidade::Zero();
    for (int i = 0; i < atual.GetQuantidadeItem(); ++i) {
      const CPPDadosOPItem& item = atual.GetRefItem(i);
      if (!quantidade.Soma(item.GetQuantidadeProgramada()) ||
          !quantidade.Subtrai(item.GetQuantidadeCancelada()))
        return kPPErroValorExcedeCampo;
    }
    CQVCurrencyEx entrando = quantidade;

    // What each process still has to make; -1 for a process without reports, settled below.
    const CQVCurrencyEx kAberto(CYDeInt64(-CalculoCapacidade::kUm));
    T_Lista<CQVCurrencyEx> quantidades;
    for (int p = 0; p < atual.GetQuantidadeProcesso(); ++p) {
      CPPDadosOPProcesso& processo = atual.GetRefProcesso(p);
      if (!processo.GetRecebeApontamento()) {
        quantidades.Add(kAberto);
        continue;
      }
      CQVCurrencyEx apontada = CalculoCapacidade::Zero(), repassada = CalculoCapacidade::Zero();
      for (int a = 0; a < processo.GetQuantidadeApontamento(); ++a) {
        hr = AnalisaApontamentoEfetuado(processo.GetRefApontamento(a), apontada, repassada);
        if (FAILED(hr)) return hr;
      }
      CQVCurrencyEx falta = entrando;
      if (!falta.Subtrai(apontada.GetCY())) return kPPErroValorExcedeCampo;
      if (falta.GetValorBruto() < 0) falta = CYDeInt64(0);
      switch (processo.GetSituacao()) {
        case CalculoCapacidade::kConcluidoComPerda:
        case CalculoCapacidade::kConcluido:
          falta = CYDeInt64(0);
          entrando = repassada;
          break;
        case CalculoCapacidade::kInterrompido:
        case CalculoCapacidade::kCancelado:
          falta = CYDeInt64(0);
          entrando = CYDeInt64(0);
          break;
        default:
          break;
      }
      quantidades.Add(falta);
    }

    // A process without reports makes what the next known process makes (the last ones what
    // leaves the order).
    CQVCurrencyEx transporte = entrando;
    for (int p = quantidades.GetSize() - 1; p >= 0; --p) {
      if (quantidades[p].GetValorBruto() == kAberto.GetValorBruto())
        quantidades[p] = transporte;
      else
        transporte = quantidades[p];
    }

    // Each order's planned times from those quantities; the order asked for takes its forecast
    // start and end from them.
    CQVPeriodo periodo;
    hr = CalcularTemposPrevistosOP(&atual, &quantidades, periodo);
    if (FAILED(hr)) return hr;
    if (atual.GetChaveOP() == ulChave) {
      op.SetDataPrevisaoInicio(periodo.GetInicio().GetData());
      op.SetHoraPrevisaoInicio(periodo.GetInicio().GetMinutos());
      op.SetDataPrevisaoConclusao(periodo.GetFim().GetData());
      op.SetHoraPrevisaoConclusao(periodo.GetFim().GetMinutos());
    }
  }
  return hr;
}

HRESULT CPPCalculoCapacidade::CarregarOPsParaPrevisao(T_Lista<CPPDadosOP>* ops) {
  IQVPP_OP* servidor = BufferDados.GetIOP();
  if (!servidor) return BufferDados.GetHR();
  _REG_VARMO_FILTROPS filtro;
  std::memset(&filtro, 0, sizeof filtro);
  filtro.usPonteiroFilial = GetPonteiroFilial();
  filtro.usOPNaoConcluidaAte = GetDataInicial();
  _REG_VARMO_PONTEIROS_ULONGPS ponteiros{};
  HRESULT hr = servidor->BuscaPonteirosFiltro(filtro, &ponteiros);
  if (FAILED(hr) || ponteiros.lQtd == 0 || !ponteiros.plPonteiro) {
    CoTaskMemFree(ponteiros.plPonteiro);
    return hr;
  }

  T_Lista<_REG_VARMO_OPPS> registros;
  registros.SetSize(static_cast<int>(ponteiros.lQtd));  // zero-filled
  hr = servidor->LePonteiros(ponteiros.lQtd, ponteiros.plPonteiro, &registros[0],
                             CalculoCapacidade::kLeituraOPsPrevisao);
  if (SUCCEEDED(hr)) {
    ops->SetSize(registros.GetSize());
    for (int i = 0; i < registros.GetSize(); ++i) (*ops)[i].CopiarDe(&registros[i]);
  }
  // The records read before a failure hold arrays of the server too.
  for (int i = 0; i < registros.GetSize(); ++i) LiberaRegistroOP(&registros[i], 0);
  CoTaskMemFree(ponteiros.plPonteiro);
  return hr;
}

HRESULT CPPCalculoCapacidade::AnalisaApontamentoEfetuado(CPPDadosOPProcessoApontamento& apontamento,
                                                         CQVCurrencyEx& apontada, CQVCurrencyEx& repassada) {
  bool cabe = apontada.Soma(apontamento.GetQuantidadeApontada());
  if (apontamento.GetTipoProducao() == CalculoCapacidade::kProducaoInterna) {
    cabe = cabe && (apontamento.GetGerouReprocesso()
                        ? repassada.Soma(apontamento.GetQuantidadeReprocessada())
                        : repassada.Soma(apontamento.GetQuantidadeApontada()) &&
                              repassada.Subtrai(apontamento.GetQuantidadeRefugo()));
  } else {
    for (int r = 0; cabe && r < apontamento.GetQuantidadeRetornoIndustrializacao(); ++r) {
      const CPPDadosRetornoIndustrializacaoExterna& retorno = apontamento.GetRefRetornoIndustrializacao(r);
      cabe = repassada.Soma(retorno.GetQuantidadeRetornada()) && repassada.Subtrai(retorno.GetQuantidadeRefugo());
    }
  }
  if (!cabe) return kPPErroValorExcedeCampo;

  if (apontamento.GetDataApontamentoFim() < GetDataInicial()) return S_OK;
  CQVDataHora inicio(apontamento.GetDataApontamentoInicio(), apontamento.GetHoraApontamentoInicio());
  if (inicio.GetData() < GetDataInicial()) inicio.SetDataHora(GetDataInicial(), 0);
  const CQVDataHora fim(apontamento.GetDataApontamentoFim(), apontamento.GetHoraApontamentoFim());
  return CarregarTemposProcesso(static_cast<uint32_t>(apontamento.GetPonteiroProcesso()), inicio.GetData(),
                                inicio.CalculaDiferencaHoras(fim));
}

HRESULT CPPCalculoCapacidade::CarregarTemposProcesso(uint32_t ulPonteiroProcesso, uint16_t usData,
                                                     CQVCurrencyEx horas) {
  do {
    CPPDadosProcessoData* entrada = nullptr;
    const HRESULT hr = EntradaOcupacao(ulPonteiroProcesso, usData, &entrada);
    if (FAILED(hr) || !entrada) return hr;
    // Free hours and the hours booked are not below 0: their differences stay inside the field.
    const int64_t livre = entrada->GetCapacProcessoDia().GetValorBruto();
    if (livre <= horas.GetValorBruto()) {
      horas = CYDeInt64(horas.GetValorBruto() - livre);
      entrada->SetCapacProcessoDia(CalculoCapacidade::Zero());
    } else {
      entrada->SetCapacProcessoDia(CYDeInt64(livre - horas.GetValorBruto()));
      horas = CYDeInt64(0);
    }
    // Past 31/12/2026 there is no day (0): the hours left are not placed, as past the horizon.
    usData = QVSomaDias(usData, 1);
  } while (usData != 0 && horas.GetValorBruto() > 0);
  return S_OK;
}

HRESULT CPPCalculoCapacidade::EntradaOcupacao(uint32_t ulPonteiroProcesso, uint16_t usData,
                                              CPPDadosProcessoData** entrada) {
  const _REG_PP_KEY_PONTEIRO_DATAPS chave{static_cast<int32_t>(ulPonteiroProcesso), usData};
  auto achada = Ocupacao.find(chave);
  HRESULT hr = S_OK;
  if (achada == Ocupacao.end()) {
    hr = InicializarCapacidadeProcesso(ulPonteiroProcesso, usData);
    if (FAILED(hr)) return hr;
    achada = Ocupacao.find(chave);
  }
  *entrada = achada == Ocupacao.end() ? nullptr : &achada->second;
  return hr;
}

HRESULT CPPCalculoCapacidade::InicializarCapacidadeProcesso(uint32_t ulPonteiroProcesso, uint16_t usData) {
  // The planning horizon, which ends with the dates a day number holds.
  CPPDadosMestre mestre;
  HRESULT hr = BufferDados.LeBufferMestrePP(&mestre);
  if (FAILED(hr)) return hr;
  const uint16_t usHorizonte = std::min(mestre.GetDataSuperiorPeriodo(), QVDataMaxima());
  if (usData > usHorizonte) return hr;

  // The process, its section and the resources that count.
  CPPDadosProcesso processo;
  if (FAILED(hr = BufferDados.LeBufferProcesso(static_cast<int32_t>(ulPonteiroProcesso), &processo,
                                               CalculoCapacidade::kLeituraProcessoParadas)))
    return hr;
  CPPDadosSecao secao;
  if (FAILED(hr = BufferDados.LeBufferSecao(processo.GetPonteiroSecao(), &secao))) return hr;
  const int32_t lCalendario = static_cast<int32_t>(secao.GetPonteiroCalendario());
  struct RecursoDoDia {
    int32_t lPonteiro;
    CY vCapacidade;
  };
  std::vector<RecursoDoDia> recursos;
  const bool bComRecursos = processo.GetQuantidadeRecurso() > 0;
  for (int r = 0; r < processo.GetQuantidadeRecurso(); ++r) {
    const CPPDadosProcessoRecurso& vinculo = processo.GetRefRecurso(r);
    if (!vinculo.GetSomarCapacidadeDisponivel()) continue;
    CPPDadosRecurso recurso;
    if (FAILED(hr = BufferDados.LeBufferRecurso(vinculo.GetPonteiroRecurso(), &recurso,
                                                CalculoCapacidade::kLeituraRecurso)))
      return hr;
    if (recurso.GetPonteiroFilial() != GetPonteiroFilial()) continue;
    recursos.push_back({vinculo.GetPonteiroRecurso(), recurso.GetCapacidade()});
  }

  // Day by day; stop time that a day cannot absorb waits for the next days of the month.
  CQVCurrencyEx paradaPendente = CalculoCapacidade::Zero();
  const uint16_t usUltimo = QVUltimoDiaDoMes(QVDataParaMesAno(usData));
  for (uint16_t d = QVMesAnoParaData(1, QVDataParaMesAno(usData)); d <= usUltimo; ++d) {
    CPPDadosDataCalendario dia;
    if (FAILED(hr = BufferDados.LeBufferDataCalendario({lCalendario, d}, &dia))) return hr;
    int64_t horas = 0;
    if (!bComRecursos) {
      if (!CalculoCapacidade::HorasDoDia(processo.GetCapacidadeDia(), dia.GetPercentual(), horas))
        return kPPErroValorExcedeCampo;
    } else {
      for (const RecursoDoDia& recurso : recursos) {
        int64_t doRecurso = 0;
        if (!CalculoCapacidade::HorasDoDia(recurso.vCapacidade, dia.GetPercentual(), doRecurso) ||
            !PPSoma(horas, doRecurso, horas))
          return kPPErroValorExcedeCampo;
        CPPDadosPlanoManutencaoProgramacao parada;
        if (FAILED(hr = BufferDados.LeBufferPaOrvelecurso({recurso.lPonteiro, d}, &parada))) return hr;
        if (parada.GetTempoPrevisto().int64 > 0 && !paradaPendente.Soma(parada.GetTempoPrevisto()))
          return kPPErroValorExcedeCampo;
      }
      int64_t resto = 0;
      if (!PPDiferenca(horas, paradaPendente.GetValorBruto(), resto)) return kPPErroValorExcedeCampo;
      paradaPendente = CYDeInt64(resto < 0 ? -resto : 0);
      horas = resto < 0 ? 0 : resto;
    }
    // The process's hours of the day go into the occupation.
    CPPDadosProcessoData entrada;
    entrada.SetData(d);
    entrada.SetCapacProcessoDia(CYDeInt64(horas));
    Ocupacao[{static_cast<int32_t>(ulPonteiroProcesso), d}] = entrada;
  }
  return hr;
}

HRESULT CPPCalculoCapacidade::CalcularTemposPrevistosOP(CPPDadosOP* op, T_Lista<CQVCurrencyEx>* quantidades,
                                                        CQVPeriodo& periodo) {
  uint16_t d = GetDataInicial();
  CQVCurrencyEx transportada = CalculoCapacidade::Zero();  // K: the order's hours carried from one day to the next
  CQVDataHora inicio, fim;
  for (int p = 0; d != 0 && p < op->GetQuantidadeProcesso() && p < quantidades->GetSize(); ++p) {
    const CPPDadosOPProcesso& processo = op->GetRefProcesso(p);
    const CY capacidade = processo.GetCapacidadeProdutiva();
    if ((*quantidades)[p].GetValorBruto() <= 0 || capacidade.int64 <= 0) continue;
    // N: the quantity over the units an hour, exact; hours past the four-decimal value are refused.
    CQVCurrencyEx necessarias = (*quantidades)[p];
    CY horas{};
    if (!PPProdutoQuociente(necessarias.GetValorBruto(), CalculoCapacidade::kUm, capacidade.int64, 1, horas.int64))
      return kPPErroValorExcedeCampo;
    necessarias = horas;
    do {
      CPPDadosProcessoData* entrada = nullptr;
      const HRESULT hr = EntradaOcupacao(static_cast<uint32_t>(processo.GetPonteiroProcesso()), d, &entrada);
      if (FAILED(hr)) return hr;
      if (!entrada) break;  // past the planning horizon
          CQVCurrencyEx livre = entrada->GetCapacProcessoDia();         // F
      CQVCurrencyEx ocupada = entrada->GetCapacTotalDisponivel();   // P
      CQVCurrencyEx usaveis = livre;                                // U
      if (ocupada.GetValorBruto() <= transportada.GetValorBruto() &&
          (!usaveis.Subtrai(transportada.GetCY()) || !usaveis.Soma(ocupada.GetCY())))
        return kPPErroValorExcedeCampo;
      if (usaveis.GetValorBruto() < 0) usaveis = CYDeInt64(0);
      if (usaveis.GetValorBruto() > 0 && inicio.GetData() == 0) inicio.SetDataHora(d, 0);

      if (!ocupada.Soma(transportada.GetCY()) || !ocupada.Soma(necessarias.GetCY())) return kPPErroValorExcedeCampo;
      if (usaveis.GetValorBruto() > necessarias.GetValorBruto()) {
        if (!livre.Subtrai(necessarias.GetCY()) || !transportada.Soma(necessarias.GetCY()))
          return kPPErroValorExcedeCampo;
        necessarias = CYDeInt64(0);
      } else {
        livre = CYDeInt64(0);
        transportada = CYDeInt64(0);
        if (!necessarias.Subtrai(usaveis.GetCY())) return kPPErroValorExcedeCampo;
      }
      entrada->SetCapacProcessoDia(livre);
      entrada->SetCapacTotalDisponivel(ocupada);
      // Past 31/12/2026 there is no day (0): the schedule stops there, as past the horizon.
      d = QVSomaDias(d, 1);
    } while (d != 0 && necessarias.GetValorBruto() > 0);
  }
  // The finish is the start of the day after the last one scheduled. After 31/12/2026 there is no
  // such day: the finish is the window's last minute, 31/12/2026 23:59, never a day number past it.
  if (inicio.GetData() != 0) {
    if (d != 0)
      fim.SetDataHora(d, 0);
    else
      fim.SetMaximo();
  }
  periodo = CQVPeriodo(inicio, fim);
  return S_OK;
}
