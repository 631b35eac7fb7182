// Cancelling orders never started and interrupting running ones: what the order holds elsewhere
// (requisition, requirements, sales-order and requirement quantities, reservations, shipments)
// is given back.
//
// Both run under the order lock. An order's steps give back and mark one record at a time, and
// the header is rewritten last, in its final situation: a run broken off halfway leaves the order
// in its former situation, and running it again gives back only what was not marked yet.
#include <map>
#include <tuple>
#include <vector>

#include "foundation/CQVArqMarca.h"
#include "foundation/QVChave.h"
#include "foundation/QVData.h"
#include "foundation/QVRelogio.h"
#include "rules/PPQuantidade.h"
#include "server/CPPArquivosSubclasses.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorCadastro.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"
#include "server/op/PPFontesOP.h"
#include "server/op/PPMesOP.h"
#include "server/op/PPRegistrosOP.h"
#include "server/op/PPSequenciaOP.h"

namespace {
namespace ServidorOPCancelamento {

using Arquivos = CPPArquivosOP;

constexpr uint8_t kMetaProduto = 'P';  // the targets that reprocess items give back are a product's

bool NoPeriodo(const _REG_VARMO_MESTRE& mestre, uint16_t usData) {
  return usData >= mestre.usDataInferiorPeriodo && usData <= mestre.usDataSuperiorPeriodo;
}

// What an item gives back to its source when its order ends: its programme less what was cancelled
// and produced (what was lost is not owed back), never below 0. Not the reporting balance
// (PPSaldoItem), which deducts losses too. False when it passes the field.
bool SaldoADevolver(const PPDiscoItem& item, int64_t& devolver) {
  PPSomaExata saldo;
  saldo.Mais(item.vQuantidadeProgramada.int64)
      .Menos(item.vQuantidadeCancelada.int64)
      .Menos(item.vQuantidadeProduzida.int64);
  return PPEmAberto(saldo, devolver);
}

}  // namespace ServidorOPCancelamento
}  // namespace

struct CPPServidorOP::ReprocessoCancelado {
  // A target: the cancelled order's branch and project, the item's product and grid.
  struct Meta {
    uint16_t usFilial;
    int32_t lProjeto;
    uint32_t lProduto;
    uint16_t iGrade1, iGrade2, iGrade3;
    bool operator<(const Meta& m) const {
      return std::tie(usFilial, lProjeto, lProduto, iGrade1, iGrade2, iGrade3) <
             std::tie(m.usFilial, m.lProjeto, m.lProduto, m.iGrade1, m.iGrade2, m.iGrade3);
    }
  };
  std::map<Meta, int64_t> metas;
  std::vector<uint32_t> origens;  // report keys
};

// ---------------------------------------------------------------------------------------------------
// The shared steps

HRESULT CPPServidorOP::DevolveItensOP(uint16_t usMesAno, const PPDiscoOP& op, ReprocessoCancelado* reprocesso) {
  ServidorOPCancelamento::Arquivos arquivos;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqItem, 'G',
                               ServidorOPCancelamento::Arquivos::kArqOP))
    return hr;
  std::vector<PPDiscoItem> itens;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqItem, op.ulPrimeiroItem, op.usQtdItens, itens)) return hr;
  ServidorOPCancelamento::Arquivos necessidades;
  if (HRESULT hr = necessidades.Inicializa(m_strEmpresa, 0, 0)) return hr;
  necessidades.SetArquivos(ServidorOPCancelamento::Arquivos::kArqNecessidade);
  // Every balance is reckoned before the first is given back, so that one past its field refuses
  // the whole.
  std::vector<int64_t> saldos(itens.size());
  for (size_t i = 0; i < itens.size(); ++i) {
    if (!ServidorOPCancelamento::SaldoADevolver(itens[i], saldos[i])) return kPPErroValorExcedeCampo;
  }
  for (size_t i = 0; i < itens.size(); ++i) {
    PPDiscoItem& item = itens[i];
    const int64_t saldo = saldos[i];
    // Gathered also from a cancelled item: a cancellation broken off before its end is run again
    // whole, and only its end posts the targets and restores the reports.
    if (reprocesso && item.cTipoItem == kItemReprocesso) {
      const ReprocessoCancelado::Meta meta{op.usPonteiroFilial,     op.lPonteiroColecao,    item.lPonteiroProduto,
                                           item.iPonteiroItemGrade1, item.iPonteiroItemGrade2, item.iPonteiroItemGrade3};
      int64_t& devolvida = reprocesso->metas[meta];
      if (!PPSoma(devolvida, saldo, devolvida)) return kPPErroValorExcedeCampo;
      if (item.ulChaveApontamentoOPOrigem) reprocesso->origens.push_back(item.ulChaveApontamentoOPOrigem);
    }
    if (item.cCancelado) continue;
    if (item.cIntegradoQuantidade && saldo && item.cTipoItem == kItemPedido) {
      std::vector<tagREG_DIFERENCA_QTD_PEDIDOPS> diferenca(1);
      diferenca[0].vQuantidade.int64 = -saldo;
      diferenca[0].lPonteiroPedido = item.lPonteiroPedidoNecessidade;
      diferenca[0].usIdxItemPedido = item.usIdxItemPedido;
      if (HRESULT hr = EnviaDiferencasPedidos(diferenca)) return hr;
    }
    if (item.cIntegradoQuantidade && saldo && item.cTipoItem == kItemNecessidade) {
      if (HRESULT hr = AjustaNecessidade(necessidades, item.lPonteiroPedidoNecessidade, -saldo)) return hr;
    }
    item.cCancelado = 1;
    if (HRESULT hr = PPRegravaRegistroOP(arquivos.m_arqItem, op.ulPrimeiroItem + static_cast<uint32_t>(i), item)) return hr;
  }
  return arquivos.Fecha();
}

HRESULT CPPServidorOP::CancelaInsumosOP(uint16_t usMesAno, const PPDiscoOP& op) {
  std::vector<PPDiscoProcesso> processos;
  {
    ServidorOPCancelamento::Arquivos leitura;
    if (HRESULT hr = PPAbreMesOP(leitura, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqProcesso, 'L',
                                 ServidorOPCancelamento::Arquivos::kArqOP))
      return hr;
    if (HRESULT hr = PPLeSequenciaOP(leitura.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos))
      return hr;
  }
  ServidorOPCancelamento::Arquivos arquivos;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqInsumo, 'G',
                               ServidorOPCancelamento::Arquivos::kArqOP))
    return hr;
  for (const PPDiscoProcesso& processo : processos) {
    std::vector<PPDiscoInsumo> insumos;
    const uint32_t primeiro = processo.ulPrimeiroInsumo;
    if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqInsumo, primeiro, processo.usQuantidadeInsumos, insumos)) return hr;
    for (size_t j = 0; j < insumos.size(); ++j) {
      PPDiscoInsumo& insumo = insumos[j];
      if (insumo.cCancelado) continue;
      if (insumo.ulRegistroNecessidade) {
        if (HRESULT hr = CancelaNecessidade(QVMontaChave(usMesAno, insumo.ulRegistroNecessidade), 0); FAILED(hr))
          return hr;
      }
      insumo.cCancelado = 1;
      if (HRESULT hr = PPRegravaRegistroOP(arquivos.m_arqInsumo, primeiro + static_cast<uint32_t>(j), insumo)) return hr;
    }
  }
  return arquivos.Fecha();
}

// The carried situation starts at 99 for the processes after the last one that ran. A process
// already in 62 (an interruption run again after breaking off) carries 62 as a running one does.
HRESULT CPPServidorOP::InterrompeProcessosOP(uint16_t usMesAno, const PPDiscoOP& op) {
  ServidorOPCancelamento::Arquivos arquivos;
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqProcesso, 'G',
                               ServidorOPCancelamento::Arquivos::kArqOP))
    return hr;
  std::vector<PPDiscoProcesso> processos;
  if (HRESULT hr = PPLeSequenciaOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso, op.usQtdProcessos, processos))
    return hr;
  uint8_t situacao = kSituacaoCancelada;
  for (size_t i = processos.size(); i-- > 0;) {
    PPDiscoProcesso& processo = processos[i];
    const uint8_t atual = processo.cSituacao;
    if ((atual >= kSituacaoIniciada && atual <= kSituacaoEmReprocesso) || atual == kSituacaoSuspensa ||
        atual == kSituacaoInterrompida)
      situacao = kSituacaoInterrompida;
    if (atual == kSituacaoConcluidaComPerda || atual == kSituacaoConcluida || atual == kSituacaoCancelada)
      situacao = atual;
    processo.cSituacao = situacao;
    if (HRESULT hr = PPRegravaRegistroOP(arquivos.m_arqProcesso, op.ulPrimeiroProcesso + static_cast<uint32_t>(i), processo))
      return hr;
  }
  return arquivos.Fecha();
}

HRESULT CPPServidorOP::EncerraRemessasOP(uint16_t usMesAno, uint32_t ulChaveOP) {
  ServidorOPCancelamento::Arquivos arquivos;
  if (HRESULT hr = arquivos.Inicializa(m_strEmpresa, 0, 0)) return hr;
  if (!arquivos.Existe(ServidorOPCancelamento::Arquivos::kArqRemessaIndustrializacao, usMesAno)) return S_OK;
  arquivos.SetArquivos(ServidorOPCancelamento::Arquivos::kArqRemessaIndustrializacao);
  if (HRESULT hr = arquivos.SetModo(usMesAno, 'G')) return hr;
  CPPArqEx& remessas = arquivos.m_arqRemessaIndustrializacao;
  const int32_t quantidade = remessas.GetQuantidadeRegistros();
  if (quantidade < 0) return PPErroHResult(kQVErroArquivoInexistente);
  for (uint32_t registro = 1; registro <= static_cast<uint32_t>(quantidade); ++registro) {
    PPDiscoRemessa remessa;
    if (HRESULT hr = PPLeRegistroOP(remessas, registro, &remessa)) return hr;
    if (remessa.ulChaveOP != ulChaveOP) continue;
    if (remessa.cStatusFaturamento != kRemessaAguardandoFaturamento && remessa.cStatusFaturamento != kRemessaFaturaCanceladaComRetornos)
      continue;
    remessa.cStatusFaturamento = kRemessaEncerrada;
    if (HRESULT hr = PPRegravaRegistroOP(remessas, registro, remessa)) return hr;
  }
  return arquivos.Fecha();
}

// ---------------------------------------------------------------------------------------------------
// Headers

HRESULT CPPServidorOP::LeCabecalhoCancelamento(uint32_t ulChaveOP, PPDiscoOP* pOP) const {
  if (QVGetNumeroDaChave(ulChaveOP) == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  ServidorOPCancelamento::Arquivos arquivos;
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqOP, 'L',
                               ServidorOPCancelamento::Arquivos::kArqOP))
    return hr;
  if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqOP, QVGetNumeroDaChave(ulChaveOP), pOP)) return hr;
  if (pOP->cRemovido) return PPErroHResult(kPPErroRegistroRemovido);
  return arquivos.Fecha();
}

HRESULT CPPServidorOP::RegravaCabecalhoCancelamento(uint32_t ulChaveOP, const PPDiscoOP& op) const {
  ServidorOPCancelamento::Arquivos arquivos;
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqOP, 'G',
                               ServidorOPCancelamento::Arquivos::kArqOP))
    return hr;
  if (HRESULT hr = PPRegravaRegistroOP(arquivos.m_arqOP, QVGetNumeroDaChave(ulChaveOP), op)) return hr;
  return arquivos.Fecha();
}

// ---------------------------------------------------------------------------------------------------
// Cancela

// One order of the second pass. A key given twice is cancelled once: the second time its order
// is no longer one not started.
HRESULT CPPServidorOP::CancelaOrdem(uint32_t ulChaveOP, ReprocessoCancelado& reprocesso) {
  PPDiscoOP op;
  if (HRESULT hr = LeCabecalhoCancelamento(ulChaveOP, &op)) return hr;
  if (op.cSituacao != kSituacaoNaoIniciada) return S_OK;
  const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
  // What the order holds elsewhere is given back, each record marked as it goes.
  if (HRESULT hr = DevolveItensOP(usMesAno, op, &reprocesso)) return hr;
  if (HRESULT hr = CancelaInsumosOP(usMesAno, op)) return hr;
  if (HRESULT hr = InterrompeProcessosOP(usMesAno, op)) return hr;
  // The header last, in its final situation.
  op.cSituacao = kSituacaoCancelada;
  op.usPonteiroUsuarioGravacao = m_usUsuario;
  op.usDataCancelamento = QVGetDataAtual(false);
  op.usHoraCancelamento = static_cast<uint16_t>(QVGetMinutosAtual());
  if (HRESULT hr = RegravaCabecalhoCancelamento(ulChaveOP, op)) return hr;
  if (m_historico.EstaAberto()) {
    const CString produtoServico = PPTextoProdutoServico(op.cTipoProdutoServico);
    m_historico.GravaLinha(
        kPPHistoricoInclusao,
        "Cancelamento OP: %s - Filial: %i - Projeto: %i - %s: %i-%i-%i-%i - Tipo OP: %i - Fluxo: %i",
        static_cast<const char*>(QVChaveParaTexto(ulChaveOP)), op.usPonteiroFilial, op.lPonteiroColecao,
        static_cast<const char*>(produtoServico), static_cast<int>(op.lPonteiroProduto), op.iPonteiroItemGrade1,
        op.iPonteiroItemGrade2, op.iPonteiroItemGrade3, op.lPonteiroTipoOP, op.lPonteiroFluxoProcesso);
  }
  if (HRESULT hr = AtualizaReservasOP(ulChaveOP); FAILED(hr)) return hr;
  // The requisition that the first pass found cancellable.
  if (op.ulChaveRequisicaoInterna) {
    if (HRESULT hr = m_buffer.CancelaRequisicaoInterna(op.ulChaveRequisicaoInterna, false); FAILED(hr)) return hr;
  }
  return S_OK;
}

// What the cancelled reprocess items gave back: their balance posted as this month's production
// targets, and their origin reports marked wholly reprocessed. A failed target does not keep the
// reports from being marked; the first failure is the answer.
HRESULT CPPServidorOP::ConcluiReprocessoCancelado(const ReprocessoCancelado& reprocesso) {
  HRESULT hrMetas = S_OK;
  if (!reprocesso.metas.empty() && m_buffer.GetIMetasProducao()) {
    const uint16_t usMesAtual = QVDataParaMesAno(QVGetDataAtual(false));
    for (const auto& [chave, quantidade] : reprocesso.metas) {
      _REG_PP_META_PRODUCAOPS meta{};
      meta.regKey.ulPonteiroFilial = chave.usFilial;
      meta.regKey.usMesAno = usMesAtual;
      meta.regKey.ulPonteiroProjeto = static_cast<uint32_t>(chave.lProjeto);
      meta.regKey.regPosicaoProdutoServico.lPonteiroProduto = chave.lProduto;
      meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade1 = chave.iGrade1;
      meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade2 = chave.iGrade2;
      meta.regKey.regPosicaoProdutoServico.iPonteiroItemGrade3 = chave.iGrade3;
      meta.regKey.cTipoProdutoServico = ServidorOPCancelamento::kMetaProduto;
      meta.vQuantProduzida.int64 = quantidade;
      const HRESULT hr = ApontaMetaProducao(meta);
      if (FAILED(hr) && SUCCEEDED(hrMetas)) hrMetas = hr;
    }
  }
  for (uint32_t ulChave : reprocesso.origens) {
    const uint16_t usMesAno = QVGetMesAnoDaChave(ulChave);
    PPDiscoApontamento apontamento;
    {
      ServidorOPCancelamento::Arquivos arquivos;
      if (HRESULT hr = PPAbreMesOP(arquivos, m_strEmpresa, usMesAno, ServidorOPCancelamento::Arquivos::kArqApontamento,
                                   'G', ServidorOPCancelamento::Arquivos::kArqOP))
        return hr;
      const uint32_t registro = QVGetNumeroDaChave(ulChave);
      if (HRESULT hr = PPLeRegistroOP(arquivos.m_arqApontamento, registro, &apontamento)) return hr;
      apontamento.vQuantidadeReprocessada.int64 = apontamento.vQuantidadeApontada.int64;
      if (HRESULT hr = PPRegravaRegistroOP(arquivos.m_arqApontamento, registro, apontamento)) return hr;
      if (HRESULT hr = arquivos.Fecha()) return hr;
    }
    const uint32_t ulChaveOP = QVMontaChave(usMesAno, apontamento.ulRegistroOP);
    if (HRESULT hr = AtualizaSituacaoProcesso(ulChaveOP, apontamento.lPonteiroProcesso, 0); FAILED(hr)) return hr;
  }
  return hrMetas;
}

HRESULT CPPServidorOP::Cancela(uint32_t ulQtd, const uint32_t* plPonteiros, uint8_t bMarca) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (ulQtd == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  if (!plPonteiros) return E_POINTER;
  // The order lock and the journal, unless the caller holds them already.
  return EmOperacao(bMarca, PPOperacaoDiario::Outra, 0, [&]() -> HRESULT {
    // Nothing is changed before every order is known to be cancellable; the requisitions are
    // only asked whether they could be cancelled.
    for (uint32_t i = 0; i < ulQtd; ++i) {
      PPDiscoOP op;
      if (HRESULT hr = LeCabecalhoCancelamento(plPonteiros[i], &op)) return hr;
      if (!ServidorOPCancelamento::NoPeriodo(m_regMestre, op.usDataEmissao)) return PPErroHResult(kPPErroForaPeriodo);
      if (op.cSituacao != kSituacaoNaoIniciada) return PPErroHResult(kPPErroSituacaoCancelamento);
      if (op.ulChaveRequisicaoInterna) {
        if (HRESULT hr = m_buffer.CancelaRequisicaoInterna(op.ulChaveRequisicaoInterna, true); FAILED(hr)) return hr;
      }
    }
    ReprocessoCancelado reprocesso;
    for (uint32_t i = 0; i < ulQtd; ++i) {
      if (HRESULT hr = CancelaOrdem(plPonteiros[i], reprocesso)) return hr;
    }
    return ConcluiReprocessoCancelado(reprocesso);
  });
}

// ---------------------------------------------------------------------------------------------------
// InterromperOP

HRESULT CPPServidorOP::InterromperOP(uint32_t ulChaveOP, BSTR bsObservacao) {
  if (!m_cInicializado) return PPErroHResult(kPPErroNaoInicializado);
  if (ulChaveOP == 0) return PPErroHResult(kPPErroArgumentoInvalido);
  return EmOperacao(true, PPOperacaoDiario::Outra, 0, [&]() -> HRESULT {
    // The header is rewritten last, through its own opening: the steps open the month's other
    // files and the reservations deny other writers of it.
    PPDiscoOP op;
    if (HRESULT hr = LeCabecalhoCancelamento(ulChaveOP, &op)) return hr;
    if (!ServidorOPCancelamento::NoPeriodo(m_regMestre, op.usDataEmissao)) return PPErroHResult(kPPErroForaPeriodo);
    const bool bEmAndamento = op.cSituacao == kSituacaoIniciada || op.cSituacao == kSituacaoSuspensa;
    if (!bEmAndamento || op.cOPReprocesso) return PPErroHResult(kPPErroSituacaoCancelamento);
    // Only asked, so that a requisition in use refuses the interruption before anything changes.
    const uint32_t ulRequisicao = op.ulChaveRequisicaoInterna;
    if (ulRequisicao) {
      if (HRESULT hr = m_buffer.CancelaRequisicaoInterna(ulRequisicao, true); FAILED(hr)) return hr;
    }
    // The requisition is cancelled with the rest of what the order holds, before its header: an
    // interruption broken off is run again whole, and a cancelled requisition cancels again as success.
    const uint16_t usMesAno = QVGetMesAnoDaChave(ulChaveOP);
    if (HRESULT hr = DevolveItensOP(usMesAno, op, nullptr)) return hr;
    if (HRESULT hr = CancelaInsumosOP(usMesAno, op)) return hr;
    if (HRESULT hr = InterrompeProcessosOP(usMesAno, op)) return hr;
    if (HRESULT hr = EncerraRemessasOP(usMesAno, ulChaveOP)) return hr;
    if (ulRequisicao) {
      if (HRESULT hr = m_buffer.CancelaRequisicaoInterna(ulRequisicao, false); FAILED(hr)) return hr;
    }
    op.cSituacao = kSituacaoInterrompida;
    op.usPonteiroUsuarioGravacao = m_usUsuario;
    op.usDataInterrupcao = QVGetDataAtual(false);
    op.usHoraInterrupcao = static_cast<uint16_t>(QVGetMinutosAtual());
    // A new text: the former one stays as it was, for whatever else may point at it.
    const CString observacao = PPTextoBSTR(bsObservacao);
    if (!observacao.IsEmpty()) {
      uint32_t ulTexto = 0;
      const CString caminho = CaminhoArquivo(PPArquivoPeriodoOP::IE, usMesAno);
      if (HRESULT hr = PPErroTexto(PPGravaTextoArquivoDyn(caminho, observacao, &ulTexto))) return hr;
      op.ulTextoObservacao = ulTexto;
    }
    if (HRESULT hr = RegravaCabecalhoCancelamento(ulChaveOP, op)) return hr;
    if (m_historico.EstaAberto()) {
      m_historico.GravaLinha(kPPHistoricoInclusao, "Interrompida a OP %s",
                             static_cast<const char*>(QVChaveParaTexto(ulChaveOP)));
    }
    if (HRESULT hr = AtualizaReservasOP(ulChaveOP); FAILED(hr)) return hr;
    return S_OK;
  });
}
