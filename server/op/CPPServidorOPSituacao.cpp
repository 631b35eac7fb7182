// Situation of an order and of its processes, the stock reservations of its inputs, and
// FuncaoGenerica, which runs both on request.
//
// Situations: orders 1 not started, 2 started, 49 concluded with loss, 50 concluded, 61 suspended,
// 62 interrupted, 99 cancelled; a process adds 3 in production, 4 stopped, 5 in reprocess. 62 and
// 99 are final (set by the cancellation and the interruption): an order in either is left as it
// is, with its processes, and its reservations are dropped without being rebuilt.
//
// A process's live reports are those of its report list (PPRA) that are not removed and name this
// order and this process. A process that receives no reports keeps the situation its order's save
// gave it, and so does a process in 62 or 99. For a receiving process the first rule that holds
// gives its situation:
//   1   no live report;
//   5   the receiving process before it has a report that generated reprocessing whose quantity is
//       not all back (reprocessed quantity below the reported one): more will come from there;
//   61  it is the order's last process and concluded (below), but an item of the order that is
//       neither cancelled nor closed by force still has a balance (programmed - cancelled - lost -
//       produced > 0): the process's quantities no longer match the items', which must be settled
//       first (outsourced output not yet returned, a report credited to another item);
//   49  concluded with loss: concluded, and scrap was reported, or a forced closing left part of
//       what was due unreported;
//   50  concluded: the reported quantities (scrap included) cover what is due, which must be more
//       than zero, or a live report closed the process by force;
//   4   the latest live report (by end date and time, then by its place in the list) is a stop:
//       cTipoOperacao 'P';
//   3   otherwise.
// What is due: the order's programme (programmed - cancelled over the items) for the first
// receiving process and for the order's last process; for the others, what the receiving process
// before delivered, counted as the reporting balance counts it: internal reports quantity - scrap,
// or the reprocessed quantity of one that generated reprocessing; outsourced reports the returns
// net of their scrap. The process's earliest start and latest end come from its live reports.
// A change in one process changes what the next one is due, so the recomputation runs from the
// given process to the end of the run and then recomputes the order.
//
// The reservations of an order are dropped and rebuilt in the inventory server from what remains
// to produce. The order's quantity is the programme; a receiving process has made what its live
// reports without pending import withdrawals say (scrap included); the remaining quantity, never
// below zero, times the input's unit quantity with loss (divided by it for packaging when the order
// treats packaging apart), exact and rounded once to the input's decimals (half away from zero) by
// the reckoning the order's save gives its totals (PPQuantidadeInsumo), is the input's reservation;
// one past its field refuses the refresh with 0x8004042A. The reservations are always dropped before they are
// written, also for a reprocess order not yet confirmed, so that a second run never doubles them.
//
// None of these operations takes the order lock: their callers hold it, and FuncaoGenerica takes it.
#include <cstring>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPSituacao {

using Arquivos = CPPArquivosOP;

constexpr uint32_t kFuncaoAtualizaSituacao = 1;
constexpr HRESULT kFuncaoInvalida = static_cast<HRESULT>(0x80040001);

constexpr uint8_t kOperacaoParada = 'P';
constexpr int32_t kTipoReservaOP = 2;

// The files of the month that the order's situation reads, and those that the processes' situation
// and the reservations read beside them.
constexpr uint32_t kArquivosOrdem = CPPArquivosOP::kArqOP | CPPArquivosOP::kArqProcesso;
constexpr uint32_t kArquivosSituacaoProcessos =
    CPPArquivosOP::kArqItem | CPPArquivosOP::kArqApontamento | CPPArquivosOP::kArqRetornoIndExterna | CPPArquivosOP::kArqRA;
constexpr uint32_t kArquivosReservas = CPPArquivosOP::kArqItem | CPPArquivosOP::kArqInsumo |
                                       CPPArquivosOP::kArqApontamento | CPPArquivosOP::kArqRA;

bool Final(uint8_t cSituacao) { return cSituacao == kSituacaoInterrompida || cSituacao == kSituacaoCancelada; }

// A date and a time as one number that orders them (date first).
uint32_t Momento(uint16_t usData, uint16_t usHora) { return static_cast<uint32_t>(usData) << 16 | usHora; }

// The month of the key with the files of lBits open in cModo and the order's header in op. The
// month's order file is never created here: without it the order does not exist. 1587 for a key
// without record number, 1586 for a removed order.
HRESULT AbreOrdem(Arquivos& arquivos, const CString& empresa, uint32_t ulChaveOP, uint32_t lBits, char cModo,
                  PPDiscoOP& op) {
  const uint32_t ulRegistro = QVGetNumeroDaChave(ulChaveOP);
  const uint16_t usMes = QVGetMesAnoDaChave(ulChaveOP);
  if (ulRegistro == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  // Without user and session: the set serves these steps alone and starts no caches.
  if (HRESULT hr = arquivos.Inicializa(empresa, 0, 0)) return hr;
  if (!arquivos.Existe(Arquivos::kArqOP, usMes)) return PPErroHResult(kQVErroArquivoInexistente);
  arquivos.SetArquivos(lBits);
  if (HRESULT hr = arquivos.SetModo(usMes, cModo)) return hr;
  if (int erro = arquivos.m_arqOP.Le(ulRegistro, &op)) return PPErroHResultMotor(erro);
  return op.cRemovido ? PPErroHResult(kPPErroRegistroRemovido) : S_OK;
}

// Process `indice` of the order, as `lido` held it when the refresh read it.
HRESULT RegravaProcesso(Arquivos& arquivos, const PPDiscoOP& op, size_t indice, const PPDiscoProcesso& processo,
                        const PPDiscoProcesso& lido) {
  return PPRegravaSeMudouOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso + static_cast<uint32_t>(indice), processo,
                            lido);
}

// Programmed - cancelled over the items; false when the sum passes the field.
bool Programa(const std::vector<PPDiscoItem>& itens, int64_t& programa) {
  programa = 0;
  for (const PPDiscoItem& item : itens) {
    int64_t liquida = 0;
    if (!PPDiferenca(item.vQuantidadeProgramada.int64, item.vQuantidadeCancelada.int64, liquida) ||
        !PPSoma(programa, liquida, programa))
      return false;
  }
  return true;
}

// An item that is still to be produced: neither cancelled nor closed by force, with a balance.
bool ItemComSaldo(const PPDiscoItem& item) {
  if (item.cCancelado || item.cEncerramentoForcado) return false;
  return PPSaldoItem(item) > 0;
}

// The live reports of a process, of this order and this pointer, in the records that the report
// lists of registros name.
HRESULT LeApontamentosVivos(Arquivos& arquivos, uint32_t ulRegistroOP, const PPDiscoProcesso& processo,
                            const std::vector<uint32_t>& registros, std::vector<PPDiscoApontamento>& vivos) {
  vivos.clear();
  for (uint32_t registro : registros) {
    PPDiscoApontamento apontamento;
    if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, registro, &apontamento)) return hr;
    if (apontamento.cExcluido || apontamento.ulRegistroOP != ulRegistroOP ||
        apontamento.lPonteiroProcesso != processo.lPonteiroProcesso)
      continue;
    vivos.push_back(apontamento);
  }
  return S_OK;
}

// entregue + (a - b); false, entregue as it was, when a figure passes the field.
bool SomaLiquido(int64_t& entregue, int64_t a, int64_t b) {
  int64_t liquido = 0;
  return PPDiferenca(a, b, liquido) && PPSoma(entregue, liquido, entregue);
}

// What the reports of a process delivered to the next one, as the reporting balance counts it.
HRESULT Entregue(Arquivos& arquivos, const std::vector<PPDiscoApontamento>& apontamentos, int64_t& entregue) {
  entregue = 0;
  for (const PPDiscoApontamento& apontamento : apontamentos) {
    if (apontamento.cTipoProducao == kProducaoInterna) {
      const bool cabe = apontamento.cGerouReprocesso
                            ? SomaLiquido(entregue, apontamento.vQuantidadeReprocessada.int64, 0)
                            : SomaLiquido(entregue, apontamento.vQuantidadeApontada.int64,
                                          apontamento.vQuantidadeRefugo.int64);
      if (!cabe) return kPPErroValorExcedeCampo;
      continue;
    }
    std::vector<PPDiscoRetorno> retornos;
    if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqRetornoIndExterna, apontamento.ulPrimeiroRetorno,
                                 apontamento.usQtdRetornoIndustExt, retornos))
      return hr;
    for (const PPDiscoRetorno& retorno : retornos)
      if (!SomaLiquido(entregue, retorno.vQuantidadeRetornada.int64, retorno.vQuantidadeRefugo.int64))
        return kPPErroValorExcedeCampo;
  }
  return S_OK;
}

// Part of what a report sent to reprocessing has not come back yet.
bool ReprocessoPendente(const std::vector<PPDiscoApontamento>& apontamentos) {
  for (const PPDiscoApontamento& apontamento : apontamentos) {
    if (apontamento.cGerouReprocesso &&
        apontamento.vQuantidadeReprocessada.int64 < apontamento.vQuantidadeApontada.int64)
      return true;
  }
  return false;
}

// What a receiving process's situation is computed from.
struct EstadoProcesso {
  std::vector<PPDiscoApontamento> vivos;
  bool bReprocessoAnterior = false;  // the process before has reprocessing pending
  bool bUltimo = false;              // the order's last process
  bool bItensComSaldo = false;       // an item of the order still has a balance
  int64_t vDevido = 0;                // what the process has to produce
};

uint8_t SituacaoConcluida(const EstadoProcesso& estado, int64_t vApontado, int64_t vRefugo) {
  if (estado.bUltimo && estado.bItensComSaldo) return kSituacaoSuspensa;
  if (vRefugo > 0 || vApontado < estado.vDevido) return kSituacaoConcluidaComPerda;
  return kSituacaoConcluida;
}

// The process's situation from its live reports; false when their sums pass the field.
bool SituacaoProcesso(const EstadoProcesso& estado, uint8_t& cSituacao) {
  if (estado.vivos.empty()) {
    cSituacao = kSituacaoNaoIniciada;
    return true;
  }
  if (estado.bReprocessoAnterior) {
    cSituacao = kSituacaoEmReprocesso;
    return true;
  }
  int64_t vApontado = 0, vRefugo = 0;
  bool bEncerrado = false;
  const PPDiscoApontamento* ultimo = nullptr;
  for (const PPDiscoApontamento& apontamento : estado.vivos) {
    if (!PPSoma(vApontado, apontamento.vQuantidadeApontada.int64, vApontado) ||
        !PPSoma(vRefugo, apontamento.vQuantidadeRefugo.int64, vRefugo))
      return false;
    bEncerrado = bEncerrado || apontamento.cEncerramentoForcado;
    if (!ultimo || Momento(apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim) >=
                       Momento(ultimo->usDataApontamentoFim, ultimo->usHoraApontamentoFim))
      ultimo = &apontamento;
  }
  if (bEncerrado || (estado.vDevido > 0 && vApontado >= estado.vDevido))
    cSituacao = SituacaoConcluida(estado, vApontado, vRefugo);
  else
    cSituacao = ultimo->cTipoOperacao == kOperacaoParada ? kSituacaoParado : kSituacaoEmProducao;
  return true;
}

// The earliest start and the latest end of the live reports; zero without them.
void DatasProcesso(const std::vector<PPDiscoApontamento>& vivos, PPDiscoProcesso& processo) {
  uint32_t menorInicio = 0, maiorFim = 0;
  for (const PPDiscoApontamento& apontamento : vivos) {
    const uint32_t inicio = Momento(apontamento.usDataApontamentoInicio, apontamento.usHoraApontamentoInicio);
    const uint32_t fim = Momento(apontamento.usDataApontamentoFim, apontamento.usHoraApontamentoFim);
    if (apontamento.usDataApontamentoInicio && (!menorInicio || inicio < menorInicio)) menorInicio = inicio;
    if (fim > maiorFim) maiorFim = fim;
  }
  processo.usMenorDataInicio = static_cast<uint16_t>(menorInicio >> 16);
  processo.usMenorHoraInicio = static_cast<uint16_t>(menorInicio);
  processo.usMaiorDataFim = static_cast<uint16_t>(maiorFim >> 16);
  processo.usMaiorHoraFim = static_cast<uint16_t>(maiorFim);
}

// What the order's processes say about the order.
struct ResumoProcessos {
  uint32_t menorInicio = 0, maiorFim = 0;
  bool bAlgumRecebe = false;
  bool bRecebedoresConcluidos = true;
  bool bAlgumComPerda = false;
  bool bAlgumSuspenso = false;
  bool bRecursosDefinidos = true;
  bool bTodosNaoIniciados = true;
};

ResumoProcessos Resume(const std::vector<PPDiscoProcesso>& processos) {
  ResumoProcessos resumo;
  for (const PPDiscoProcesso& processo : processos) {
    const uint32_t inicio = Momento(processo.usMenorDataInicio, processo.usMenorHoraInicio);
    const uint32_t fim = Momento(processo.usMaiorDataFim, processo.usMaiorHoraFim);
    if (processo.usMenorDataInicio && (!resumo.menorInicio || inicio < resumo.menorInicio)) resumo.menorInicio = inicio;
    if (fim > resumo.maiorFim) resumo.maiorFim = fim;
    resumo.bTodosNaoIniciados = resumo.bTodosNaoIniciados && processo.cSituacao == kSituacaoNaoIniciada;
    if (!processo.cRecebeApontamento) continue;
    resumo.bAlgumRecebe = true;
    resumo.bRecebedoresConcluidos = resumo.bRecebedoresConcluidos && PPConcluida(processo.cSituacao);
    resumo.bAlgumComPerda = resumo.bAlgumComPerda || processo.cSituacao == kSituacaoConcluidaComPerda;
    resumo.bAlgumSuspenso = resumo.bAlgumSuspenso || processo.cSituacao == kSituacaoSuspensa;
    resumo.bRecursosDefinidos = resumo.bRecursosDefinidos && processo.usQuantidadeRecursos > 0;
  }
  return resumo;
}

// The situation and the start and conclusion of the order from its processes' summary. An order
// without receiving processes is never concluded by them.
void SituacaoOrdem(const ResumoProcessos& resumo, PPDiscoOP& op) {
  uint32_t inicio = resumo.menorInicio, conclusao = 0;
  if (resumo.bAlgumRecebe && resumo.bRecebedoresConcluidos) {
    op.cSituacao = resumo.bAlgumComPerda ? kSituacaoConcluidaComPerda : kSituacaoConcluida;
    conclusao = resumo.maiorFim;
  } else if (resumo.bAlgumSuspenso) {
    op.cSituacao = kSituacaoSuspensa;
  } else if (resumo.bTodosNaoIniciados) {
    op.cSituacao = kSituacaoNaoIniciada;
    inicio = 0;
  } else {
    op.cSituacao = kSituacaoIniciada;
  }
  op.usDataInicio = static_cast<uint16_t>(inicio >> 16);
  op.usHoraInicio = static_cast<uint16_t>(inicio);
  op.usDataConclusao = static_cast<uint16_t>(conclusao >> 16);
  op.usHoraConclusao = static_cast<uint16_t>(conclusao);
  op.cTodosRecursosDefinidos = resumo.bRecursosDefinidos ? 1 : 0;
}

// One input's reservation for what remains to produce, reckoned as the order's save reckons the
// input's totals (an order not started reserves its totals); *pbReserva false when nothing is
// needed. kPPErroValorExcedeCampo when the need passes its field.
HRESULT ReservaInsumo(const PPDiscoOP& op, const PPDiscoInsumo& insumo, int64_t vRestante, uint16_t usIndiceProcesso,
                      _REG_ES_RESERVAPS& reserva, bool* pbReserva) {
  CY vNecessidade{};
  *pbReserva = false;
  if (!PPQuantidadeInsumo(insumo.vQuantUnitariaComQuebra.int64, vRestante,
                          op.cTratarInsumoEmbalagem && insumo.cEhEmbalagem, insumo.cCasasDecimais, vNecessidade.int64))
    return kPPErroValorExcedeCampo;
  if (vNecessidade.int64 == 0) return S_OK;
  *pbReserva = true;
  std::memset(&reserva, 0, sizeof reserva);
  reserva.regPosicaoProduto = {insumo.lPonteiroProduto, insumo.iPonteiroItemGrade1, insumo.iPonteiroItemGrade2,
                               insumo.iPonteiroItemGrade3};
  reserva.vQuantidade = vNecessidade;
  reserva.lPonteiroLote = insumo.lPonteiroLote;
  reserva.lPonteiroForLote = insumo.lPonteiroForLote;
  reserva.lPonteiroVolume = insumo.lPonteiroVolumeES;
  reserva.lPonteiroForEPTETPE = insumo.lPonteiroForEPTETPE;
  reserva.lPonteiroCliEPTETPE = insumo.lPonteiroCliEPTETPE;
  reserva.iPonteiroLocalArmazenagem = insumo.usPonteiroLocalEstocagem;
  reserva.iIndiceProcesso = usIndiceProcesso;
  reserva.cTipoProducao = insumo.cTipoProducao;
  reserva.cTipoEstoque = insumo.cTipoEstoque;
  return S_OK;
}

}  // namespace ServidorOPSituacao
}  // namespace

HRESULT CPPServidorOP::ApontamentosVivos(CPPArquivosOP& arquivos, uint32_t ulRegistroOP,
                                         const std::vector<PPDiscoProcesso>& processos,
                                         const PPDiscoProcesso& processo, std::vector<PPDiscoApontamento>& vivos) {
  std::vector<uint32_t> registros;
  const auto doPonteiro = [&](const PPDiscoProcesso& outro) {
    return outro.lPonteiroProcesso == processo.lPonteiroProcesso;
  };
  if (HRESULT hr = RegistrosListadosProcessos(arquivos, processos, doPonteiro, registros)) return hr;
  return ServidorOPSituacao::LeApontamentosVivos(arquivos, ulRegistroOP, processo, registros, vivos);
}

HRESULT CPPServidorOP::AtualizaSituacaoProcesso(uint32_t ulChaveOP, int32_t lPonteiroProcesso, uint8_t /*bSeguinte*/) {
  return AtualizaOrdem(ulChaveOP, &lPonteiroProcesso, false);
}

// The given process and every receiving process after it, in order.
HRESULT CPPServidorOP::AtualizaSituacaoProcessos(CPPArquivosOP& arquivos, uint32_t ulRegistroOP, const PPDiscoOP& op,
                                                 int32_t lPonteiroProcesso) {
  std::vector<PPDiscoProcesso> processos;
  std::vector<PPDiscoItem> itens;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos)) return hr;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, op.ulPrimeiroItem, op.usQtdItens, itens)) return hr;
  size_t inicio = 0;
  while (inicio < processos.size() && processos[inicio].lPonteiroProcesso != lPonteiroProcesso) ++inicio;
  if (inicio == processos.size()) return PPErroHResult(kPPErroArgumentoInvalido);

  int64_t vPrograma = 0;
  if (!ServidorOPSituacao::Programa(itens, vPrograma)) return kPPErroValorExcedeCampo;
  bool bItensComSaldo = false;
  for (const PPDiscoItem& item : itens) bItensComSaldo = bItensComSaldo || ServidorOPSituacao::ItemComSaldo(item);
  // Every situation is computed before the first is written: a sum past its field changes nothing.
  const std::vector<PPDiscoProcesso> lidos = processos;
  // The live reports of the receiving process before the one being computed, when there is one.
  bool bAnterior = false;
  std::vector<PPDiscoApontamento> vivosAnterior;
  for (size_t i = 0; i < processos.size(); ++i) {
    PPDiscoProcesso& processo = processos[i];
    if (!processo.cRecebeApontamento) continue;
    ServidorOPSituacao::EstadoProcesso estado;
    if (HRESULT hr = ApontamentosVivos(arquivos, ulRegistroOP, processos, processo, estado.vivos)) return hr;
    if (i >= inicio && !ServidorOPSituacao::Final(processo.cSituacao)) {
      estado.bUltimo = i + 1 == processos.size();
      estado.bItensComSaldo = bItensComSaldo;
      estado.bReprocessoAnterior = bAnterior && ServidorOPSituacao::ReprocessoPendente(vivosAnterior);
      estado.vDevido = vPrograma;
      if (bAnterior && !estado.bUltimo) {
        if (HRESULT hr = ServidorOPSituacao::Entregue(arquivos, vivosAnterior, estado.vDevido)) return hr;
      }
      uint8_t cSituacao = 0;
      if (!ServidorOPSituacao::SituacaoProcesso(estado, cSituacao)) return kPPErroValorExcedeCampo;
      processo.cSituacao = cSituacao;
      ServidorOPSituacao::DatasProcesso(estado.vivos, processo);
    }
    bAnterior = true;
    vivosAnterior = std::move(estado.vivos);
  }
  for (size_t i = inicio; i < processos.size(); ++i)
    if (HRESULT hr = ServidorOPSituacao::RegravaProcesso(arquivos, op, i, processos[i], lidos[i])) return hr;
  return S_OK;
}

HRESULT CPPServidorOP::AtualizaSituacaoOP(uint32_t ulChaveOP) { return AtualizaOrdem(ulChaveOP, nullptr, false); }

HRESULT CPPServidorOP::AtualizaReservasOP(uint32_t ulChaveOP) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  ServidorOPSituacao::Arquivos arquivos;
  PPDiscoOP op;
  std::vector<_REG_ES_RESERVAPS> reservas;
  if (HRESULT hr = ServidorOPSituacao::AbreOrdem(
          arquivos, m_strEmpresa, ulChaveOP, ServidorOPSituacao::kArquivosOrdem | ServidorOPSituacao::kArquivosReservas,
          'L', op))
    return hr;
  if (HRESULT hr = CalculaReservasOP(arquivos, op, QVGetNumeroDaChave(ulChaveOP), reservas)) return hr;
  if (HRESULT hr = arquivos.Fecha()) return hr;
  return GravaReservasOP(ulChaveOP, op.usPonteiroFilial, reservas);
}

HRESULT CPPServidorOP::AtualizaSituacaoEReservas(uint32_t ulChaveOP, int32_t lPonteiroProcesso) {
  return AtualizaOrdem(ulChaveOP, &lPonteiroProcesso, true);
}

// Every refresh of an order reads and writes one month: one set of its files serves the processes'
// situation, the order's and the reservations' computation, which a refresh after each report would
// otherwise open three times over.
HRESULT CPPServidorOP::AtualizaOrdem(uint32_t ulChaveOP, const int32_t* plPonteiroProcesso, bool bReservas) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  uint32_t lBits = ServidorOPSituacao::kArquivosOrdem;
  if (plPonteiroProcesso) lBits |= ServidorOPSituacao::kArquivosSituacaoProcessos;
  if (bReservas) lBits |= ServidorOPSituacao::kArquivosReservas;
  ServidorOPSituacao::Arquivos arquivos;
  PPDiscoOP op;
  if (HRESULT hr = ServidorOPSituacao::AbreOrdem(arquivos, m_strEmpresa, ulChaveOP, lBits, 'G', op)) return hr;
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(ulChaveOP);
  if (!ServidorOPSituacao::Final(op.cSituacao)) {
    if (plPonteiroProcesso) {
      if (HRESULT hr = AtualizaSituacaoProcessos(arquivos, ulRegistroOP, op, *plPonteiroProcesso)) return hr;
    }
    if (HRESULT hr = AtualizaSituacaoOrdem(arquivos, ulRegistroOP, op)) return hr;
  }
  std::vector<_REG_ES_RESERVAPS> reservas;
  if (bReservas) {
    if (HRESULT hr = CalculaReservasOP(arquivos, op, ulRegistroOP, reservas)) return hr;
  }
  if (HRESULT hr = arquivos.Fecha()) return hr;
  return bReservas ? GravaReservasOP(ulChaveOP, op.usPonteiroFilial, reservas) : S_OK;
}

HRESULT CPPServidorOP::AtualizaSituacaoOrdem(CPPArquivosOP& arquivos, uint32_t ulRegistroOP, PPDiscoOP& op) {
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos)) return hr;
  const PPDiscoOP lida = op;
  ServidorOPSituacao::SituacaoOrdem(ServidorOPSituacao::Resume(processos), op);
  if (HRESULT hr = PPRegravaSeMudouOP(arquivos.m_arqOP, ulRegistroOP, op, lida)) return hr;
  if (!PPConcluida(op.cSituacao)) return S_OK;
  for (size_t i = 0; i < processos.size(); ++i) {
    const PPDiscoProcesso& lido = processos[i];
    if (PPConcluida(lido.cSituacao)) continue;
    PPDiscoProcesso processo = lido;
    processo.cSituacao = kSituacaoConcluida;
    if (HRESULT hr = ServidorOPSituacao::RegravaProcesso(arquivos, op, i, processo, lido)) return hr;
  }
  return S_OK;
}

HRESULT CPPServidorOP::GravaReservasOP(uint32_t ulChaveOP, uint16_t usFilial,
                                       const std::vector<_REG_ES_RESERVAPS>& reservas) {
  HRESULT hr = S_OK;
  IQVES_Movimento* movimento = GetIMovimento(&hr);
  if (!movimento) return hr;
  uint8_t nota[6];
  std::memcpy(nota, &ulChaveOP, 4);
  std::memcpy(nota + 4, &usFilial, 2);
  if (hr = PPNotaDiario(PPNotaOperacao::Reservas, nota, sizeof nota); FAILED(hr)) return hr;
  if (hr = movimento->RemoveReservas(ulChaveOP, ServidorOPSituacao::kTipoReservaOP, usFilial); FAILED(hr)) return hr;
  if (reservas.empty()) return S_OK;
  hr = movimento->GravaReservas(ulChaveOP, ServidorOPSituacao::kTipoReservaOP, usFilial,
                                static_cast<uint32_t>(reservas.size()), reservas.data());
  return FAILED(hr) ? hr : S_OK;
}

// None when the master settings keep orders from reserving, or once the order is concluded,
// interrupted or cancelled.
HRESULT CPPServidorOP::CalculaReservasOP(CPPArquivosOP& arquivos, const PPDiscoOP& op, uint32_t ulRegistroOP,
                                         std::vector<_REG_ES_RESERVAPS>& reservas) {
  if (m_regMestre.cNaoExecutarPreBaixaNaOP || PPConcluida(op.cSituacao) || ServidorOPSituacao::Final(op.cSituacao))
    return S_OK;
  std::vector<PPDiscoItem> itens;
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, op.ulPrimeiroItem, op.usQtdItens, itens)) return hr;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos)) return hr;
  int64_t vPrograma = 0;
  if (!ServidorOPSituacao::Programa(itens, vPrograma)) return kPPErroValorExcedeCampo;
  for (size_t i = 0; i < processos.size(); ++i) {
    const PPDiscoProcesso& processo = processos[i];
    int64_t vRestante = vPrograma;
    if (processo.cRecebeApontamento) {
      std::vector<PPDiscoApontamento> vivos;
      if (HRESULT hr = ApontamentosVivos(arquivos, ulRegistroOP, processos, processo, vivos)) return hr;
      for (const PPDiscoApontamento& apontamento : vivos) {
        if (!apontamento.cImportacaoComBaixasPendentes &&
            !PPDiferenca(vRestante, apontamento.vQuantidadeApontada.int64, vRestante))
          return kPPErroValorExcedeCampo;
      }
      if (vRestante < 0) vRestante = 0;
    }
    std::vector<PPDiscoInsumo> insumos;
    if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqInsumo, processo.ulPrimeiroInsumo, processo.usQuantidadeInsumos,
                                 insumos))
      return hr;
    for (const PPDiscoInsumo& insumo : insumos) {
      _REG_ES_RESERVAPS reserva;
      bool bReserva = false;
      if (HRESULT hr = ServidorOPSituacao::ReservaInsumo(op, insumo, vRestante, static_cast<uint16_t>(i), reserva,
                                                         &bReserva))
        return hr;
      if (bReserva) reservas.push_back(reserva);
    }
  }
  return S_OK;
}

HRESULT CPPServidorOP::FuncaoGenerica(uint32_t lFuncao, const _REG_FUNCAO_GENERICA_VARMO& regIn) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (lFuncao != ServidorOPSituacao::kFuncaoAtualizaSituacao) return ServidorOPSituacao::kFuncaoInvalida;
  // The order key and the process pointer: a shorter payload is refused, not read past its end.
  const int32_t lQtdBytes = regIn.lQtdBytes;
  const uint8_t* pListaBytes = regIn.pListaBytes;
  if (lQtdBytes < 8 || !pListaBytes) return ServidorOPSituacao::kFuncaoInvalida;
  uint32_t ulChaveOP = 0;
  int32_t lPonteiroProcesso = 0;
  std::memcpy(&ulChaveOP, pListaBytes, sizeof ulChaveOP);
  std::memcpy(&lPonteiroProcesso, pListaBytes + 4, sizeof lPonteiroProcesso);

  return EmOperacao(true, PPOperacaoDiario::Outra, 0, [&]() -> HRESULT {
    return AtualizaSituacaoEReservas(ulChaveOP, lPonteiroProcesso);
  });
}
