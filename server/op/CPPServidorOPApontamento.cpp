// Recording a production report (GravaApontamento) and the reporting balance it is checked
// against (CalculaSaldoProcesso, BuscaSaldoParaApontamento), with the report's own lists: the
// process's report index (PPRA) and the imported-report keys (PPTA).
//
// A report runs in two halves. The first only reads: the balance, the order, its operation, its
// processes, the origin report, the branch settings of an outsourced report, the item that a
// last-process report credits and the shipment that an outsourced report asks for. Every refusal
// is decided there, so a refused report leaves the month's files as they were and makes none. The
// second half writes: texts, resource reports, keys, the shipment, the report record and the
// process's index, and only then what the report counts for: the item and the process, the
// postings to the outside servers, the situation and the reservations. A report whose index entry
// fails has counted for nothing yet: it is marked removed (its shipment cancelled) and the call
// fails without a key, so that no caller holds a report that its order cannot see. After each
// posting step the report record is rewritten with the movement runs stored so far, before the
// next step runs, so that whatever was posted is reachable from the report. A failure at any step
// of the second half has the operation journal put back all that the report did (CPPServidorOP.h,
// OperacaoTravada) when the report holds the lock; inside a caller's lock, the caller's failure
// does.
//
// What a report credits (item, requirement, postings, release, target, origin report) is decided
// by CreditoDoApontamento, which the reversal asks again to take back exactly that.
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArqEx.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPDatas.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPConversaoOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"
#include "platform/win32/codepage.h"

namespace {
namespace ServidorOPApontamento {

using Arquivos = CPPArquivosOP;

constexpr uint8_t kOperacaoServico = 'S';  // an operation that reports also on closed orders
constexpr uint8_t kOrdemServico = 'S';     // the order's cTipoProdutoServico of a service order
constexpr uint8_t kApontamentoNormal = 0;
constexpr uint8_t kApontamentoImportacao = 5;

bool SituacaoFechada(uint8_t cSituacao) {
  return cSituacao == kSituacaoConcluidaComPerda || cSituacao == kSituacaoConcluida ||
         cSituacao == kSituacaoSuspensa || cSituacao == kSituacaoInterrompida || cSituacao == kSituacaoCancelada;
}

// total += a - b; false, total as it was, when a figure leaves 64 bits.
bool Soma(int64_t& total, int64_t a, int64_t b = 0) {
  int64_t liquido = 0;
  return PPDiferenca(a, b, liquido) && PPSoma(total, liquido, total);
}

// The report record as the input gives it (the order's record and the origin report included),
// less what recording decides itself: what was reprocessed, the reprocess order, the removal and
// the flags that the steps set, and the counts of the runs, which the steps fill in as each stores
// its run (a report whose movements are not posted names none rather than a count without a run).
PPDiscoApontamento ApontamentoDaEntrada(const _REG_VARMO_OP_APONTAMENTO& reg) {
  PPDiscoApontamento ap{};
  PPConverteParaDisco(reg, ap);
  ap.ulRegistroOP = QVGetNumeroDaChave(reg.lPonteiroOP);
  ap.ulChaveApontamentoOPOrigem = reg.ulChaveApontamentoOPOrigem;
  ap.vQuantidadeReprocessada.int64 = 0;
  ap.ulChaveOPReprocesso = 0;
  ap.usQtdMvtoEntrada = 0;
  ap.usQtdMvtoEstoque = 0;
  ap.usQtdRetornoIndustExt = 0;
  ap.usQtdRecursosNaoApontados = 0;
  ap.cLiberacaoItemPedido = 0;
  ap.cUltimoProcesso = 0;
  ap.cExcluido = 0;
  ap.cEncerramentoRemIndustrializacao = 0;
  ap.cImportacaoComBaixasPendentes = 0;
  return ap;
}

}  // namespace ServidorOPApontamento
}  // namespace

// ---------------------------------------------------------------------------------------------------
// One report: what the checking half finds and the writing half uses.

class CPPServidorOP::GravacaoApontamento {
 public:
  GravacaoApontamento(CPPServidorOP& op, const _REG_VARMO_OP_APONTAMENTO& reg)
      : op_(op),
        reg_(reg),
        usMesAno_(QVGetMesAnoDaChave(reg.lPonteiroOP)),
        ulRegistroOP_(QVGetNumeroDaChave(reg.lPonteiroOP)),
        bQuantidade_(reg.vQuantidadeApontada.int64 > 0),
        bInterna_(reg.cTipoProducao == kProducaoInterna),
        ap_(ServidorOPApontamento::ApontamentoDaEntrada(reg)) {}

  // The checking half, reads only: every refusal is decided here, those of the credited item and
  // of the shipment included.
  HRESULT VerificaSaldo();
  HRESULT LeOrdem();
  HRESULT LeProcessos();
  HRESULT LeOrigem();
  HRESULT VerificaExterno();
  HRESULT PreparaItem();
  HRESULT PreparaRemessa();
  // The writing half, in the order that GravaApontamento runs it.
  HRESULT MontaApontamento();
  HRESULT GravaTextos();
  HRESULT GravaListas();
  HRESULT AnexaApontamento();
  HRESULT IncluiNoProcesso();
  uint32_t Chave() const { return QVMontaChave(usMesAno_, ulRegistro_); }
  HRESULT AtualizaItemProcesso();
  HRESULT GravaPostagens();
  HRESULT MarcaImportados();
  HRESULT AtualizaSituacao() { return op_.AtualizaSituacaoEReservas(reg_.lPonteiroOP, reg_.lPonteiroProcesso); }
  void GravaHistorico();
  HRESULT CreditaOrigem();

 private:
  HRESULT Regrava() const;
  HRESULT Descarta(HRESULT hr);
  HRESULT PostaEntradas();
  HRESULT PostaMeta();
  CString Caminho(PPArquivoPeriodoOP arquivo) const { return op_.CaminhoArquivo(arquivo, usMesAno_); }

  CPPServidorOP& op_;
  const _REG_VARMO_OP_APONTAMENTO& reg_;
  const uint16_t usMesAno_;
  const uint32_t ulRegistroOP_;
  const bool bQuantidade_;  // something was reported: the item, postings and origin follow
  const bool bInterna_;
  uint16_t usData_ = 0;  // the recording date and time, read once
  uint16_t usHora_ = 0;
  SaldoProcesso saldo_{};
  PPDiscoOP ordem_{};
  uint8_t cTipoOperacao_ = 0;
  uint32_t ulRegistroProcesso_ = 0;
  bool bUltimo_ = false;  // the reported process is the order's last process
  std::vector<uint32_t> naoApontados_;  // processes without own reports directly before it
  bool bOrigemUltimo_ = false;
  // The item that a last-process report is credited to (matched, or the order's first), as it is
  // to be rewritten; 0: none.
  uint32_t ulRegistroItem_ = 0;
  PPDiscoItem item_{};
  int64_t vCreditado_ = 0;
  CreditoApontamento credito_{};
  bool bRemessa_ = false;
  _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS infExterno_{};
  _REG_PP_REMESSA_INDUSTRIALIZACAOPS remessa_{};
  uint32_t ulChaveRemessa_ = 0;
  PPDiscoApontamento ap_;
  uint32_t ulRegistro_ = 0;
};

// The balance with this report counted in it (with its scrap); a quantity that takes a
// sum past 64 bits is refused (1587) rather than wrapped round into a balance that passes.
HRESULT CPPServidorOP::GravacaoApontamento::VerificaSaldo() {
  if (HRESULT hr = op_.CalculaSaldoProcesso(reg_, &saldo_)) return hr;
  const int64_t quantidade = reg_.vQuantidadeApontada.int64;
  if (!ServidorOPApontamento::Soma(saldo_.vApontadoAtual.int64, quantidade))
    return PPErroHResult(kPPErroArgumentoInvalido);
  if (saldo_.cUltimoProcesso && !ServidorOPApontamento::Soma(saldo_.vSaldoItem.int64, 0, quantidade))
    return PPErroHResult(kPPErroArgumentoInvalido);
  const bool bForcado = reg_.cEncerramentoForcado != 0;
  if (saldo_.vSaldoItem.int64 < 0 && !bForcado) return PPErroHResult(kPPErroSaldoApontamento);
  if (saldo_.cPrimeiroProcesso) {
    if (!bForcado && saldo_.vQuantidadeProgramada.int64 < saldo_.vApontadoAtual.int64)
      return PPErroHResult(kPPErroSaldoApontamento);
    return S_OK;
  }
  if (saldo_.vApontadoAnterior.int64 >= saldo_.vApontadoAtual.int64) return S_OK;
  const bool bExcecao = saldo_.cUltimoProcesso && bForcado && PPConcluida(saldo_.cSituacaoProcessoAnterior);
  return bExcecao ? S_OK : PPErroHResult(kPPErroProcessoAnterior);
}

// The order, which must be not started or started unless the operation is a service one.
HRESULT CPPServidorOP::GravacaoApontamento::LeOrdem() {
  if (HRESULT hr = PPLeRegistroMesOP(Caminho(PPArquivoPeriodoOP::OP), ulRegistroOP_, &ordem_)) return hr;
  _REG_VARMO_OPERACAO_PRODUCAOPS operacao{};
  if (HRESULT hr = op_.m_operacaoProducao.Le(reg_.lPonteiroOperacaoProducao, &operacao); FAILED(hr)) return hr;
  cTipoOperacao_ = operacao.cTipoOperacao;
  const uint8_t situacao = ordem_.cSituacao;
  if (situacao != kSituacaoNaoIniciada && situacao != kSituacaoIniciada &&
      cTipoOperacao_ != ServidorOPApontamento::kOperacaoServico)
    return PPErroHResult(kPPErroSituacaoOP);
  return S_OK;
}

// The reported process is the first receiving process of the pointer, as the balance takes it;
// the processes without own reports directly before it get its resource reports. A process whose
// report list is full could not list this one (IncluiNoProcesso): refused before anything is
// written.
HRESULT CPPServidorOP::GravacaoApontamento::LeProcessos() {
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(Caminho(PPArquivoPeriodoOP::PR), 'L', sizeof(PPDiscoProcesso), false, true))
    return PPErroHResultMotor(erro);
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivo, ordem_.ulPrimeiroProcesso, ordem_.usQtdProcessos, processos))
    return hr;
  for (uint32_t i = 0; i < processos.size(); ++i) {
    const PPDiscoProcesso& processo = processos[i];
    if (!processo.cRecebeApontamento) {
      naoApontados_.push_back(ordem_.ulPrimeiroProcesso + i);
      continue;
    }
    if (processo.lPonteiroProcesso != reg_.lPonteiroProcesso) {
      naoApontados_.clear();
      continue;
    }
    ulRegistroProcesso_ = ordem_.ulPrimeiroProcesso + i;
    bUltimo_ = i + 1 == processos.size();
    if (ServidorOPApontamento::SituacaoFechada(processo.cSituacao) &&
        cTipoOperacao_ != ServidorOPApontamento::kOperacaoServico)
      return PPErroHResult(kPPErroSituacaoOP);
    if (processo.usQuantidadeApontamentos == UINT16_MAX) return PPErroHResult(kPPErroArgumentoInvalido);
    return S_OK;
  }
  return PPErroHResult(kPPErroArgumentoInvalido);
}

// The origin report, read only to know whether it was a last-process report.
HRESULT CPPServidorOP::GravacaoApontamento::LeOrigem() {
  const uint32_t chave = reg_.ulChaveApontamentoOPOrigem;
  if (!chave) return S_OK;
  if (!PPChaveCompleta(chave)) return PPErroHResult(kPPErroChaveAusente);
  PPDiscoApontamento origem;
  const CString caminho = op_.CaminhoArquivo(PPArquivoPeriodoOP::AP, QVGetMesAnoDaChave(chave));
  if (HRESULT hr = PPLeRegistroMesOP(caminho, QVGetNumeroDaChave(chave), &origem)) return hr;
  bOrigemUltimo_ = origem.cUltimoProcesso != 0;
  return S_OK;
}

// An outsourced report names its processor. One that asks for a shipment (a normal report, with
// the master settings billing outsourced reports) needs its branch's fiscal operations for it.
HRESULT CPPServidorOP::GravacaoApontamento::VerificaExterno() {
  bRemessa_ = reg_.cTipoApontamento == ServidorOPApontamento::kApontamentoNormal &&
              op_.m_regMestre.cSolicitarFaturamentoApontamentoExterno && reg_.cTipoProducao == kProducaoExterna;
  if (bRemessa_) {
    _REG_PP_MESTRE_INF_APONT_EXTERNO_FILIALPS inf{};
    const uint16_t filial = reg_.regRemessaIndustrializacao.usPonteiroFilial;
    if (HRESULT hr = op_.m_mestre.LeInfApontExternoFiliais(filial, &inf); FAILED(hr)) return hr;
    if (!inf.usPonteiroFilial || !inf.usSFAEPonteiroCFOPRemessaExterna || !inf.usSFAEPonteiroCFOPRemessaInterna)
      return PPErroHResult(kPPErroApontExternoFilial);
    infExterno_ = inf;
  }
  if (reg_.cTipoProducao == kProducaoExterna && reg_.lPonteiroIndustrializador == 0)
    return PPErroHResult(kPPErroSemIndustrializador);
  return S_OK;
}

// The shipment made ready ahead: a supplier or branch that cannot be read refuses the report
// unwritten.
HRESULT CPPServidorOP::GravacaoApontamento::PreparaRemessa() {
  if (!bRemessa_) return S_OK;
  usData_ = QVGetDataAtual(false);
  usHora_ = static_cast<uint16_t>(PPHoraAtualMinutos());
  remessa_ = reg_.regRemessaIndustrializacao;
  const HRESULT hr = op_.PreparaRemessaApontamento(infExterno_, usData_, usHora_, &remessa_);
  return FAILED(hr) ? hr : S_OK;
}

// Decided ahead: what the report credits, the item of a last-process report (the matching
// one, else the order's first) as it will be rewritten, its credited quantity, and 1595 when it
// would owe less than nothing (1587 when its quantities would leave 64 bits).
HRESULT CPPServidorOP::GravacaoApontamento::PreparaItem() {
  if (bQuantidade_ && bUltimo_) {
    if (HRESULT hr = op_.LocalizaItemApontamento(usMesAno_, ordem_, ap_, &ulRegistroItem_, &item_)) return hr;
  }
  credito_ = CreditoDoApontamento(ap_, ordem_, bUltimo_, ulRegistroItem_ ? &item_ : nullptr, reg_.usQtdMvtoEntrada);
  if (!credito_.bItem) return S_OK;

  const int64_t quantidade = reg_.vQuantidadeApontada.int64;
  const int64_t refugo = reg_.vQuantidadeRefugo.int64;
  item_.cEncerramentoForcado = reg_.cEncerramentoForcado;
  if (credito_.bQuantidades && (!ServidorOPApontamento::Soma(item_.vQuantidadeProduzida.int64, quantidade, refugo) ||
                                !ServidorOPApontamento::Soma(item_.vQuantidadePerdida.int64, refugo)))
    return PPErroHResult(kPPErroArgumentoInvalido);
  const int64_t restante = PPSaldoItem(item_);
  if (restante < 0 && item_.cEncerramentoForcado == 0) return PPErroHResult(kPPErroItemProduzido);
  if (item_.cTipoItem == kItemPedido || item_.cTipoItem == kItemNecessidade)
    vCreditado_ = PPCreditoItem(restante, quantidade, refugo);
  return S_OK;
}

CPPServidorOP::CreditoApontamento CPPServidorOP::CreditoDoApontamento(const PPDiscoApontamento& apontamento,
                                                                      const PPDiscoOP& ordem, bool bUltimo,
                                                                      const PPDiscoItem* pItem,
                                                                      uint16_t usQtdMvtoEntrada) {
  CreditoApontamento credito;
  if (apontamento.vQuantidadeApontada.int64 <= 0 || !bUltimo) return credito;
  const bool bInterna = apontamento.cTipoProducao == kProducaoInterna;
  const bool bReprocesso = apontamento.cGerouReprocesso != 0;
  const uint8_t cTipoItem = pItem ? pItem->cTipoItem : 0;
  credito.bItem = pItem && bInterna;
  credito.bQuantidades = credito.bItem && !bReprocesso;
  credito.bNecessidade = credito.bQuantidades && cTipoItem == kItemNecessidade;
  credito.bProducao = bInterna && !bReprocesso;
  credito.bLiberacao = credito.bProducao && usQtdMvtoEntrada > 0 && cTipoItem == kItemPedido;
  credito.bMeta = credito.bProducao && usQtdMvtoEntrada == 0 &&
                  ordem.cTipoProdutoServico == ServidorOPApontamento::kOrdemServico && cTipoItem != kItemReprocesso;
  // Whatever its production type: the reprocess order's last process gives its quantity back.
  credito.bOrigem = ordem.cOPReprocesso != 0;
  return credito;
}

// The report record: its dates, user and operation type, and what the checks found.
HRESULT CPPServidorOP::GravacaoApontamento::MontaApontamento() {
  if (!usData_) {
    usData_ = QVGetDataAtual(false);
    usHora_ = static_cast<uint16_t>(PPHoraAtualMinutos());
  }
  PPDiscoApontamento& ap = ap_;
  if (reg_.usDataApontamentoInicio) {
    ap.usDataApontamentoInicio = reg_.usDataApontamentoInicio;
    ap.usHoraApontamentoInicio = reg_.usHoraApontamentoInicio;
  } else {
    ap.usDataApontamentoInicio = usData_;
    ap.usHoraApontamentoInicio = usHora_;
  }
  ap.usDataGravacao = usData_;
  ap.usHoraGravacao = usHora_;
  ap.usPonteiroUsuarioGravacao = op_.m_usUsuario;
  ap.cTipoOperacao = cTipoOperacao_;
  // Known before anything is written.
  if (bQuantidade_ && bUltimo_) ap.cUltimoProcesso = reg_.ulChaveApontamentoOPOrigem && !bOrigemUltimo_ ? 0 : 1;
  if (credito_.bItem) ap.vQuantidadeCreditadaItem.int64 = vCreditado_;
  if (reg_.cTipoApontamento == ServidorOPApontamento::kApontamentoImportacao)
    ap.cImportacaoComBaixasPendentes = reg_.usQtdMvtoEstoque == 0;
  return S_OK;
}

// The comment and the forced-closing reason, each in the month's text file when given.
HRESULT CPPServidorOP::GravacaoApontamento::GravaTextos() {
  const CString caminho = Caminho(PPArquivoPeriodoOP::IE);
  if (HRESULT hr = PPCriaArquivoDyn(caminho)) return hr;
  const CString comentario = PPTextoCampo(reg_.szComentario);
  const CString motivo = PPTextoCampo(reg_.szMotivoEncerramentoForcado);
  uint32_t ulComentario = 0, ulMotivo = 0;
  if (!comentario.IsEmpty()) {
    if (HRESULT hr = PPGravaTextoArquivoDyn(caminho, comentario, &ulComentario)) return hr;
  }
  if (!motivo.IsEmpty()) {
    if (HRESULT hr = PPGravaTextoArquivoDyn(caminho, motivo, &ulMotivo)) return hr;
  }
  ap_.ulTextoComentario = ulComentario;
  ap_.ulTextoMotivoEncerramentoForcado = ulMotivo;
  return S_OK;
}

// Resources not reported, resource reports, imported-report keys.
HRESULT CPPServidorOP::GravacaoApontamento::GravaListas() {
  if (!naoApontados_.empty()) {
    if (HRESULT hr = op_.GravaRecursosNaoApontados(usMesAno_, naoApontados_, ap_)) return hr;
  }
  if (reg_.usQtdRecursos > 0) {
    uint32_t primeiro = 0;
    if (HRESULT hr = op_.GravaApontamentosRecurso(usMesAno_, reg_.usQtdRecursos, reg_.pregRecursos, &primeiro))
      return hr;
    ap_.ulPrimeiroRecurso = primeiro;
  }
  if (reg_.usQtdChaveApontamentoImportado > 0) {
    uint32_t primeiro = 0;
    if (HRESULT hr = op_.GravaChavesApontamentoImportado(usMesAno_, reg_.usQtdChaveApontamentoImportado,
                                                        reg_.plistaChaveApontamentoImportado, &primeiro))
      return hr;
    ap_.ulPrimeiraChaveImportada = primeiro;
    ap_.usQtdChaveApontamentoImportado = reg_.usQtdChaveApontamentoImportado;
  }
  return S_OK;
}

// The shipment, the report appended, the shipment linked to it.
HRESULT CPPServidorOP::GravacaoApontamento::AnexaApontamento() {
  if (bRemessa_) {
    if (HRESULT hr = op_.GravaRemessaIndustrializacao(remessa_, usMesAno_, &ulChaveRemessa_)) return hr;
    ap_.ulRegistroRemessa = QVGetNumeroDaChave(ulChaveRemessa_);
  }
  if (HRESULT hr = PPAnexaRegistros(Caminho(PPArquivoPeriodoOP::AP), sizeof ap_, reinterpret_cast<const uint8_t*>(&ap_),
                                    1, &ulRegistro_))
    return hr;
  if (!bRemessa_) return S_OK;
  return op_.VinculaRemessaApontamento(Chave(), ulChaveRemessa_);
}

// Before the report counts for anything: one that its process cannot list is given up.
HRESULT CPPServidorOP::GravacaoApontamento::IncluiNoProcesso() {
  const HRESULT hr = op_.IncluiApontamentoNoProcesso(usMesAno_, ulRegistro_, ulRegistroProcesso_);
  return hr ? Descarta(hr) : S_OK;
}

// The appended report marked removed, as a removal leaves it, then its shipment cancelled; hr,
// or the first failure of these.
HRESULT CPPServidorOP::GravacaoApontamento::Descarta(HRESULT hr) {
  ap_.cExcluido = 1;
  if (HRESULT hrRegrava = Regrava()) return hrRegrava;
  if (!bRemessa_) return hr;
  const HRESULT hrRemessa = op_.CancelaRemessaIndustrializacao(ulChaveRemessa_);
  return FAILED(hrRemessa) ? hrRemessa : hr;
}

// The item made ready ahead and the requirement it serves, or the forced closing of a process
// that is not the last.
HRESULT CPPServidorOP::GravacaoApontamento::AtualizaItemProcesso() {
  if (credito_.bItem) {
    if (HRESULT hr = PPRegravaRegistroMesOP(Caminho(PPArquivoPeriodoOP::IT), ulRegistroItem_, item_)) return hr;
    if (!credito_.bNecessidade) return S_OK;
    return op_.AtualizaNecessidadeApontamento(item_.lPonteiroPedidoNecessidade, ap_, 0);
  }
  if (!bQuantidade_ || !bInterna_ || bUltimo_ || !reg_.cEncerramentoForcado) return S_OK;
  PPDiscoProcesso processo;
  const CString caminho = Caminho(PPArquivoPeriodoOP::PR);
  if (HRESULT hr = PPLeRegistroMesOP(caminho, ulRegistroProcesso_, &processo)) return hr;
  processo.cEncerramentoForcado = reg_.cEncerramentoForcado;
  return PPRegravaRegistroMesOP(caminho, ulRegistroProcesso_, processo);
}

HRESULT CPPServidorOP::GravacaoApontamento::Regrava() const {
  return PPRegravaRegistroMesOP(Caminho(PPArquivoPeriodoOP::AP), ulRegistro_, ap_);
}

// The postings to the outside servers. Each posting step is followed by the report's rewrite,
// before the next step or its failure.
HRESULT CPPServidorOP::GravacaoApontamento::GravaPostagens() {
  if (!bQuantidade_) return S_OK;
  if (reg_.usQtdMvtoEstoque > 0) {
    const HRESULT hr = op_.GravaBaixasApontamento(ulRegistro_, ap_, reg_);
    if (HRESULT hrRegrava = Regrava()) return FAILED(hr) ? hr : hrRegrava;
    if (FAILED(hr)) return hr;
  }
  if (reg_.cGerouReprocesso) {
    const HRESULT hr = op_.GeraOPReprocesso(usMesAno_, ulRegistro_, ap_);
    if (HRESULT hrRegrava = Regrava()) return FAILED(hr) ? hr : hrRegrava;
    return FAILED(hr) ? hr : S_OK;
  }
  if (credito_.bProducao) {
    if (HRESULT hr = reg_.usQtdMvtoEntrada > 0 ? PostaEntradas() : PostaMeta(); FAILED(hr)) return hr;
  }
  if (reg_.cPossuiRefugo) {
    const HRESULT hr = op_.GravaRefugoApontamento(ulRegistro_, ap_, reg_);
    if (HRESULT hrRegrava = Regrava()) return FAILED(hr) ? hr : hrRegrava;
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The production entries and, for a sales-order item, its release: the report says released only
// when the sales server released something (1).
HRESULT CPPServidorOP::GravacaoApontamento::PostaEntradas() {
  HRESULT hr = op_.GravaEntradasApontamento(ulRegistro_, ap_, reg_);
  if (SUCCEEDED(hr) && credito_.bLiberacao && op_.m_regMestre.cLiberarItemPedido) {
    hr = op_.LiberaItemPedido(usMesAno_, ap_, 0);
    if (hr == 1) ap_.cLiberacaoItemPedido = 1;
  }
  if (HRESULT hrRegrava = Regrava()) return FAILED(hr) ? hr : hrRegrava;
  return FAILED(hr) ? hr : S_OK;
}

// A service order without entries posts what it produced as its month's target.
HRESULT CPPServidorOP::GravacaoApontamento::PostaMeta() {
  if (!credito_.bMeta) return S_OK;
  return op_.ApontaMetaProducao(
      MetaServicoApontamento(ordem_, item_, ap_.usDataGravacao, reg_.vQuantidadeApontada.int64));
}

_REG_PP_META_PRODUCAOPS CPPServidorOP::MetaServicoApontamento(const PPDiscoOP& ordem, const PPDiscoItem& item,
                                                              uint16_t usDataGravacao, int64_t quantidade) {
  _REG_PP_META_PRODUCAOPS meta{};
  meta.regKey.ulPonteiroFilial = ordem.usPonteiroFilial;
  meta.regKey.usMesAno = QVDataParaMesAno(usDataGravacao);
  meta.regKey.ulPonteiroProjeto = static_cast<uint32_t>(ordem.lPonteiroColecao);
  meta.regKey.regPosicaoProdutoServico.lPonteiroProduto = item.lPonteiroProduto;
  meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade1 = item.iPonteiroItemGrade1;
  meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade2 = item.iPonteiroItemGrade2;
  meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade3 = item.iPonteiroItemGrade3;
  meta.regKey.cTipoProdutoServico = item.cTipoProdutoServico;
  meta.vQuantProduzida.int64 = quantidade;
  return meta;
}

HRESULT CPPServidorOP::GravacaoApontamento::MarcaImportados() {
  if (!ap_.usQtdChaveApontamentoImportado) return S_OK;
  return op_.MarcaApontamentosImportados(usMesAno_, ap_.usQtdChaveApontamentoImportado, ap_.ulPrimeiraChaveImportada,
                                         0);
}

void CPPServidorOP::GravacaoApontamento::GravaHistorico() {
  if (!op_.m_historico.EstaAberto()) return;
  op_.m_historico.GravaLinha(kPPHistoricoInclusao, "Apontamento: %s - OP: %s - Processo %i - Tipo Produção %i"_ansi,
                             static_cast<const char*>(QVChaveParaTexto(QVMontaChave(usMesAno_, ulRegistro_))),
                             static_cast<const char*>(QVChaveParaTexto(reg_.lPonteiroOP)),
                             static_cast<int>(reg_.lPonteiroProcesso),
                             static_cast<int>(static_cast<int8_t>(reg_.cTipoProducao)));
}

// The last process of a reprocess order gives its quantity back to the report it came from.
HRESULT CPPServidorOP::GravacaoApontamento::CreditaOrigem() {
  if (!credito_.bOrigem) return S_OK;
  return op_.CreditaApontamentoOrigem(usMesAno_, ulRegistro_, ap_, 0);
}

// ---------------------------------------------------------------------------------------------------
// GravaApontamento

HRESULT CPPServidorOP::GravaApontamento(_REG_VARMO_OP_APONTAMENTO RegPS, uint32_t* plPntrOut, uint8_t cTravar) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!plPntrOut) return E_POINTER;
  *plPntrOut = 0;
  if (!PPChaveCompleta(RegPS.lPonteiroOP)) return PPErroHResult(kPPErroChaveAusente);
  // A report states what was done; a negative one would lower the process's total past the checks
  // of a removal, which is how a report is taken back. Its scrap is part of what it reports: more
  // scrap than that would credit the item a negative production.
  const int64_t quantidade = RegPS.vQuantidadeApontada.int64;
  if (quantidade < 0 || RegPS.vQuantidadeRefugo.int64 < 0 || RegPS.vQuantidadeRefugo.int64 > quantidade)
    return PPErroHResult(kPPErroArgumentoInvalido);
  for (HRESULT hr : {PPVerificaLista(RegPS.usQtdMvtoEstoque, RegPS.pregMovimentos),
                     PPVerificaLista(RegPS.usQtdMvtoEntrada, RegPS.pregMvtoEntrada),
                     PPVerificaLista(RegPS.usQtdRecursos, RegPS.pregRecursos),
                     PPVerificaLista(RegPS.usQtdChaveApontamentoImportado, RegPS.plistaChaveApontamentoImportado)}) {
    if (hr) return hr;
  }
  GravacaoApontamento gravacao(*this, RegPS);
  // The order lock and the journal, unless the caller holds them: held to the end, the outside
  // postings and the history line included.
  return EmOperacao(cTravar, PPOperacaoDiario::GravaApontamento, RegPS.lPonteiroOP, [&]() -> HRESULT {
    // Every refusal, with nothing written yet.
    if (HRESULT hr = gravacao.VerificaSaldo()) return hr;
    if (HRESULT hr = gravacao.LeOrdem()) return hr;
    if (HRESULT hr = gravacao.LeProcessos()) return hr;
    if (HRESULT hr = gravacao.LeOrigem()) return hr;
    if (HRESULT hr = gravacao.VerificaExterno()) return hr;
    if (HRESULT hr = gravacao.PreparaItem()) return hr;
    if (HRESULT hr = gravacao.PreparaRemessa()) return hr;
    // The report stored and listed, counting for nothing yet.
    if (HRESULT hr = gravacao.MontaApontamento()) return hr;
    if (HRESULT hr = gravacao.GravaTextos()) return hr;
    if (HRESULT hr = gravacao.GravaListas()) return hr;
    if (HRESULT hr = gravacao.AnexaApontamento()) return hr;
    if (HRESULT hr = gravacao.IncluiNoProcesso()) return hr;
    *plPntrOut = gravacao.Chave();
    // What the report counts for.
    if (HRESULT hr = gravacao.AtualizaItemProcesso(); FAILED(hr)) return hr;
    if (HRESULT hr = gravacao.GravaPostagens()) return hr;
    if (HRESULT hr = gravacao.MarcaImportados()) return hr;
    if (HRESULT hr = gravacao.AtualizaSituacao(); FAILED(hr)) return hr;
    gravacao.GravaHistorico();
    return gravacao.CreditaOrigem();
  }, plPntrOut);
}

HRESULT CPPServidorOP::LocalizaItemApontamento(uint16_t usMesAno, const PPDiscoOP& ordem,
                                               const PPDiscoApontamento& apontamento, uint32_t* pulRegistro,
                                               PPDiscoItem* pItem) {
  *pulRegistro = 0;
  if (ordem.usQtdItens == 0) return S_OK;
  CPPArqEx arquivo;
  if (int erro = arquivo.Abre(CaminhoArquivo(PPArquivoPeriodoOP::IT, usMesAno), 'L', sizeof(PPDiscoItem), false, true))
    return PPErroHResultMotor(erro);
  std::vector<PPDiscoItem> itens;
  if (HRESULT hr = PPLeSequenciaOP(arquivo, ordem.ulPrimeiroItem, ordem.usQtdItens, itens)) return hr;
  size_t indice = 0;
  for (size_t i = 0; i < itens.size(); ++i) {
    if (PPItemDoApontamento(itens[i], apontamento)) {
      indice = i;
      break;
    }
  }
  *pulRegistro = ordem.ulPrimeiroItem + static_cast<uint32_t>(indice);
  *pItem = itens[indice];
  return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// The reporting balance

HRESULT CPPServidorOP::BuscaSaldoParaApontamento(_REG_PP_KEY_ITEM_APONTAMENTOPS regKey,
                                                 _REG_PP_SALDO_PROCESSOPS* pRegPS) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (!pRegPS) return E_POINTER;
  *pRegPS = {};
  _REG_VARMO_OP_APONTAMENTO reg{};
  reg.lPonteiroOP = regKey.ulChaveOP;
  reg.lPonteiroPedidoNecessidade = regKey.ulPonteiroPedidoNecessidade;
  reg.lPonteiroProcesso = static_cast<int32_t>(regKey.ulPonteiroProcesso);
  reg.usIdxItemPedido = regKey.usIdxItemPedido;
  reg.cTipoItem = regKey.cTipoItem;
  SaldoProcesso saldo;
  // The balance follows the processes' lists of reports.
  if (HRESULT hr = PPLeituraOP(m_strDiretorio, [&] { return CalculaSaldoProcesso(reg, &saldo); })) return hr;
  pRegPS->vApontamentoProcessoAnterior.int64 = saldo.vApontadoAnterior.int64;
  pRegPS->vApontamentoProcessoAtual.int64 = saldo.vApontadoAtual.int64;
  pRegPS->vApontamentoProcessoPosterior.int64 = saldo.vApontadoPosterior.int64;
  pRegPS->vRefugoProcessoAnterior.int64 = saldo.vRefugoAnterior.int64;
  pRegPS->vRefugoProcessoAtual.int64 = saldo.vRefugoAtual.int64;
  pRegPS->vRefugoProcessoPosterior.int64 = saldo.vRefugoPosterior.int64;
  pRegPS->vQuantidadeProgramada.int64 = saldo.vQuantidadeProgramada.int64;
  pRegPS->vSaldoItemAtual.int64 = saldo.vSaldoItem.int64;
  pRegPS->ulPonteiroProcessoAnterior = saldo.ulProcessoAnterior;
  pRegPS->ulPonteiroProcessoAtual = saldo.ulProcessoAtual;
  pRegPS->ulPonteiroProcessoPosterior = saldo.ulProcessoPosterior;
  pRegPS->cPrimeiroProcesso = saldo.cPrimeiroProcesso;
  pRegPS->cUltimoProcesso = saldo.cUltimoProcesso;
  pRegPS->cSituacaoProcessoAnterior = saldo.cSituacaoProcessoAnterior;
  pRegPS->cHouveEncerramentoForcado = saldo.cHouveEncerramentoForcado != 0;
  return S_OK;
}

HRESULT CPPServidorOP::CalculaSaldoProcesso(const _REG_VARMO_OP_APONTAMENTO& reg, SaldoProcesso* pSaldo) {
  *pSaldo = {};
  pSaldo->cSituacaoProcessoAnterior = kSituacaoNaoIniciada;
  if (!PPChaveCompleta(reg.lPonteiroOP)) return PPErroHResult(kPPErroChaveAusente);
  const uint16_t usMesAno = QVGetMesAnoDaChave(reg.lPonteiroOP);
  const uint32_t ulRegistroOP = QVGetNumeroDaChave(reg.lPonteiroOP);
  PPDiscoOP op;
  const CString caminhoOP = CaminhoArquivo(PPArquivoPeriodoOP::OP, usMesAno);
  if (HRESULT hr = PPLeRegistroMesOP(caminhoOP, ulRegistroOP, &op)) return hr;
  // The processes and items: read where they exist, nothing made for the balance.
  ServidorOPApontamento::Arquivos arquivos;
  uint32_t lAbertos = 0;
  const uint32_t lBits = ServidorOPApontamento::Arquivos::kArqProcesso | ServidorOPApontamento::Arquivos::kArqItem |
                         ServidorOPApontamento::Arquivos::kArqApontamento |
                         ServidorOPApontamento::Arquivos::kArqRetornoIndExterna |
                         ServidorOPApontamento::Arquivos::kArqRA;
  if (HRESULT hr = arquivos.AbreExistentes(m_strEmpresa, usMesAno, lBits, &lAbertos)) return hr;
  std::vector<PPDiscoProcesso> processos;
  std::vector<PPDiscoItem> itens;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos))
    return hr;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, op.ulPrimeiroItem, op.usQtdItens, itens)) return hr;

  // The previous receiving process, up to the reported one (the first of its pointer).
  size_t atual = processos.size();
  const PPDiscoProcesso* anterior = nullptr;
  for (size_t i = 0; i < processos.size(); ++i) {
    if (!processos[i].cRecebeApontamento) continue;
    if (processos[i].lPonteiroProcesso == reg.lPonteiroProcesso) {
      atual = i;
      pSaldo->cHouveEncerramentoForcado = processos[i].cEncerramentoForcado == 1;
      break;
    }
    anterior = &processos[i];
  }
  // A pointer that names no receiving process of the order has no balance to report against.
  if (atual == processos.size()) return PPErroHResult(kPPErroArgumentoInvalido);
  if (anterior) {
    pSaldo->ulProcessoAnterior = static_cast<uint32_t>(anterior->lPonteiroProcesso);
    pSaldo->cSituacaoProcessoAnterior = anterior->cSituacao;
  } else {
    pSaldo->cPrimeiroProcesso = 1;
  }
  // The next receiving process.
  const PPDiscoProcesso* posterior = nullptr;
  for (size_t i = processos.size(); i-- > atual + 1;) {
    if (processos[i].cRecebeApontamento) posterior = &processos[i];
  }
  if (posterior) pSaldo->ulProcessoPosterior = static_cast<uint32_t>(posterior->lPonteiroProcesso);
  pSaldo->ulProcessoAtual = static_cast<uint32_t>(reg.lPonteiroProcesso);

  // What the order programmed net of cancellations and, on its last process, what is left of the
  // report's item.
  // Each figure is summed exactly: one past its field refuses the balance (0x8004042A). The record is
  // packed: its fields are summed through copies.
  using Saldo = std::remove_reference_t<decltype(*pSaldo)>;
  bool cabe = true;
  const auto soma = [&](CY Saldo::*campo, int64_t a, int64_t b) {
    int64_t total = (pSaldo->*campo).int64;
    cabe = cabe && ServidorOPApontamento::Soma(total, a, b);
    (pSaldo->*campo).int64 = total;
  };
  const bool bUltimo = atual + 1 == processos.size();
  for (const PPDiscoItem& item : itens) {
    soma(&Saldo::vQuantidadeProgramada, item.vQuantidadeProgramada.int64, item.vQuantidadeCancelada.int64);
    if (!bUltimo || !PPItemDaFonte(item, reg.cTipoItem, reg.lPonteiroPedidoNecessidade, reg.usIdxItemPedido))
      continue;
    pSaldo->vSaldoItem.int64 = PPSaldoItem(item);
    pSaldo->cUltimoProcesso = 1;
    pSaldo->cHouveEncerramentoForcado = item.cEncerramentoForcado == 1;
  }

  // Every live report of the order, counted net of its scrap. Only reports of the three
  // processes count, and each is listed by a process record of its pointer: those lists hold them
  // all, where the month holds every order's.
  if (!cabe) return kPPErroValorExcedeCampo;
  if (!(lAbertos & ServidorOPApontamento::Arquivos::kArqApontamento)) return S_OK;
  const auto escolhe = [&](const PPDiscoProcesso& processo) {
    const int32_t lPonteiro = processo.lPonteiroProcesso;
    return lPonteiro == reg.lPonteiroProcesso || (anterior && lPonteiro == anterior->lPonteiroProcesso) ||
           (posterior && lPonteiro == posterior->lPonteiroProcesso);
  };
  std::vector<uint32_t> registros;
  if (HRESULT hr = RegistrosListadosProcessos(arquivos, processos, escolhe, registros)) return hr;
  for (uint32_t r : registros) {
    PPDiscoApontamento ap;
    if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, r, &ap)) return hr;
    if (ap.cExcluido || ap.ulRegistroOP != ulRegistroOP) continue;
    const int64_t apontada = ap.vQuantidadeApontada.int64, refugo = ap.vQuantidadeRefugo.int64;
    if (ap.lPonteiroProcesso == reg.lPonteiroProcesso) {
      soma(&Saldo::vApontadoAtual, apontada, refugo);
      soma(&Saldo::vRefugoAtual, refugo, 0);
    } else if (anterior && ap.lPonteiroProcesso == anterior->lPonteiroProcesso) {
      if (ap.cTipoProducao == kProducaoInterna && !ap.cGerouReprocesso) {
        soma(&Saldo::vApontadoAnterior, apontada, refugo);
        soma(&Saldo::vRefugoAnterior, refugo, 0);
      } else if (ap.cTipoProducao == kProducaoInterna) {
        soma(&Saldo::vApontadoAnterior, ap.vQuantidadeReprocessada.int64, 0);
      } else if (ap.usQtdRetornoIndustExt > 0) {
        if (!(lAbertos & ServidorOPApontamento::Arquivos::kArqRetornoIndExterna))
          return PPErroHResult(kQVErroFimArquivo);
        HRESULT hr = PPPercorreSequenciaOP<PPDiscoRetorno>(
            arquivos.m_arqRetornoIndExterna, ap.ulPrimeiroRetorno, ap.usQtdRetornoIndustExt,
            [&](const PPDiscoRetorno& retorno) {
              soma(&Saldo::vApontadoAnterior, retorno.vQuantidadeRetornada.int64, retorno.vQuantidadeRefugo.int64);
              return S_OK;
            });
        if (hr) return hr;
      }
    } else if (posterior && ap.lPonteiroProcesso == posterior->lPonteiroProcesso) {
      soma(&Saldo::vApontadoPosterior, apontada, refugo);
      soma(&Saldo::vRefugoPosterior, refugo, 0);
    }
  }
  if (!cabe) return kPPErroValorExcedeCampo;
  return arquivos.Fecha();
}

// ---------------------------------------------------------------------------------------------------
// The report's lists

// The whole list again at the end of PPRA with the new report; the old run stays unreferenced.
HRESULT CPPServidorOP::IncluiApontamentoNoProcesso(uint16_t usMesAno, uint32_t ulRegistroApontamento,
                                                   uint32_t ulRegistroProcesso) {
  ServidorOPApontamento::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  arquivos.SetArquivos(ServidorOPApontamento::Arquivos::kArqProcesso | ServidorOPApontamento::Arquivos::kArqRA);
  if (HRESULT hr = arquivos.SetModo(usMesAno, 'G')) return hr;
  PPDiscoProcesso processo;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqProcesso, ulRegistroProcesso, &processo)) return hr;
  if (processo.usQuantidadeApontamentos == UINT16_MAX) return PPErroHResult(kPPErroArgumentoInvalido);
  std::vector<PPDiscoListaApontamento> lista;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqRA, processo.ulPrimeiroApontamento, processo.usQuantidadeApontamentos,
                                   lista))
    return hr;
  lista.push_back({ulRegistroApontamento});
  uint32_t primeiro = 0;
  if (HRESULT hr = PPAnexaRegistros(arquivos.m_arqRA, reinterpret_cast<const uint8_t*>(lista.data()),
                                    static_cast<uint32_t>(lista.size()), &primeiro))
    return hr;
  processo.ulPrimeiroApontamento = primeiro;
  processo.usQuantidadeApontamentos = static_cast<uint16_t>(lista.size());
  if (int erro = arquivos.m_arqProcesso.Grava(&processo, &ulRegistroProcesso)) return PPErroHResultMotor(erro);
  return arquivos.Fecha();
}

HRESULT CPPServidorOP::GravaChavesApontamentoImportado(uint16_t usMesAno, uint16_t usQtd, const uint32_t* pulChaves,
                                                       uint32_t* pulPrimeiro) {
  *pulPrimeiro = 0;
  if (usQtd == 0) return S_OK;
  if (HRESULT hr = PPVerificaLista(usQtd, pulChaves)) return hr;
  std::vector<PPDiscoChaveImportada> chaves(pulChaves, pulChaves + usQtd);
  return PPAnexaRegistros(CaminhoArquivo(PPArquivoPeriodoOP::TA, usMesAno), sizeof(PPDiscoChaveImportada),
                          reinterpret_cast<const uint8_t*>(chaves.data()), usQtd, pulPrimeiro);
}

// Each listed report is marked in the PPAP of its own key's month (an imported report may come
// from another month than the report that lists it); a key without record or month answers 1591.
HRESULT CPPServidorOP::MarcaApontamentosImportados(uint16_t usMesAno, uint16_t usQtd, uint32_t ulPrimeiro,
                                                   uint8_t cMarca) {
  if (usQtd == 0) return S_OK;
  std::vector<PPDiscoChaveImportada> chaves;
  {
    CPPArqEx arquivo;
    const CString caminho = CaminhoArquivo(PPArquivoPeriodoOP::TA, usMesAno);
    if (int erro = arquivo.Abre(caminho, 'L', sizeof(PPDiscoChaveImportada), false, true))
      return PPErroHResultMotor(erro);
    if (HRESULT hr = PPLeSequenciaOP(arquivo, ulPrimeiro, usQtd, chaves)) return hr;
  }
  for (const PPDiscoChaveImportada& chave : chaves) {
    const uint32_t ulChave = chave.ulChaveApontamento;
    if (!PPChaveCompleta(ulChave)) return PPErroHResult(kPPErroChaveAusente);
    const CString caminho = CaminhoArquivo(PPArquivoPeriodoOP::AP, QVGetMesAnoDaChave(ulChave));
    const uint32_t ulRegistro = QVGetNumeroDaChave(ulChave);
    PPDiscoApontamento ap;
    if (HRESULT hr = PPLeRegistroMesOP(caminho, ulRegistro, &ap)) return hr;
    ap.cImportacaoComBaixasPendentes = cMarca;
    if (HRESULT hr = PPRegravaRegistroMesOP(caminho, ulRegistro, ap)) return hr;
  }
  return S_OK;
}
