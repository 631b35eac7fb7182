#include "rules/CPPTrataDadosMetasProducao.h"

#include <cstring>
#include <span>

#include "foundation/QVData.h"
#include "model/CPPDadosInfoProdServ.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {
namespace TrataDadosMetasProducao {

using PPMensagemErro = CPPServidores::PPMensagemErro;

// Targets are set only for projects in this situation.
constexpr uint8_t kSituacaoProjetoComMetas = 2;
// The readers' price table 0: the master settings' own.
constexpr uint16_t kTabelaPrecoMestre = 0;

// A refusal of the targets' server that the rule tells in its own words: the low word of the
// HRESULT, the rule's code and item (0: the item is left as it is).
struct RecusaServidor {
  uint16_t usErro;
  int32_t lCodigo;
  uint16_t usItem;
};
// A removed target, a month outside the open period, a second target under one key.
constexpr RecusaServidor kRecusasGrava[] = {
    {1586, kMetaRemovida, 0}, {1649, kMesAnoMetaForaDoPeriodo, 0}, {1736, kMetaRepetida, 0}};
// A destination outside the open period, an origin without targets.
constexpr RecusaServidor kRecusasReplica[] = {{1649, kMesAnoDestinoForaDoPeriodo, 9}, {1737, kOrigemSemMetas, 9}};

// A failed save or replication: a refusal of the table as the rule's code with the HRESULT
// cleared; any other failure keeps its HRESULT, with context 1716.
void TraduzFalha(HRESULT hr, std::span<const RecusaServidor> recusas, PPMensagemErro& erro) {
  for (const RecusaServidor& recusa : recusas) {
    if (HRESULT_CODE(hr) != recusa.usErro) continue;
    erro.hr = 0;
    erro.lCodigo = recusa.lCodigo;
    if (recusa.usItem != 0) erro.usCampo = recusa.usItem;
    return;
  }
  erro.hr = hr;
  erro.usExtra = CPPTrataDados::kContextoMetas;
}

}  // namespace TrataDadosMetasProducao
}  // namespace

CPPTrataDadosMetasProducao::~CPPTrataDadosMetasProducao() = default;

// ---------------------------------------------------------------------------------------------
// Validation.

bool CPPTrataDadosMetasProducao::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosMetasProducao& meta = DadosDe(dados);
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (!LePeriodoAberto(inicio, fim)) return false;
  const uint16_t mes = meta.GetMesAno();
  if (mes == 0) {
    if (!Registra(kMesAnoMetaObrigatorio, 1)) return false;
  } else if ((mes < inicio || mes > fim) && !Registra(kMesAnoMetaForaDoPeriodo, 1)) {
    return false;
  }

  const uint32_t filial = meta.GetPonteiroFilial();
  if (filial == 0) {
    if (!Registra(kFilialObrigatoria, 2)) return false;
  } else {
    CPPDadosFilial dadosFilial;
    if (const int32_t hr = LeBufferFilial(static_cast<int32_t>(filial), &dadosFilial);
        FAILED(hr) && !RegistraFalhaServidor(hr, {.usContexto = kContextoFilial}))
      return false;
  }

  if (meta.GetPonteiroProjeto() != 0 && !ConsistirProjeto(meta.GetPonteiroProjeto())) return false;
  if (!ConsistirProdutoServico(meta)) return false;
  // A target of nothing is allowed: it follows what the orders give.
  if (meta.GetQuantPretendida().int64 < 0 && !Registra(kQuantidadePretendidaNegativa, 5)) return false;
  return true;
}

bool CPPTrataDadosMetasProducao::LePeriodoAberto(uint16_t& inicio, uint16_t& fim) {
  CPPDadosMestre mestre;
  if (const int32_t hr = LeBufferMestrePP(&mestre); FAILED(hr))
    return RegistraFalhaServidor(hr, {.usContexto = kContextoMestre});
  inicio = QVDataParaMesAno(mestre.GetDataInferiorPeriodo());
  fim = QVDataParaMesAno(mestre.GetDataSuperiorPeriodo());
  return true;
}

bool CPPTrataDadosMetasProducao::ConsistirProjeto(uint32_t projeto) {
  CPPDadosColecao colecao;
  if (const int32_t hr = LeBufferProjeto(static_cast<int32_t>(projeto), &colecao); FAILED(hr))
    return RegistraFalhaServidor(hr, {.usContexto = kContextoProjeto});
  if (colecao.GetSituacao() != TrataDadosMetasProducao::kSituacaoProjetoComMetas) return Registra(kProjetoSemMetas, 3);
  return true;
}

bool CPPTrataDadosMetasProducao::ConsistirProdutoServico(const CPPDadosMetasProducao& meta) {
  const _REG_POSICAO_PRODUTOPS posicao = meta.GetPosicaoProdutoServico();
  if (posicao.lPonteiroProduto == 0) return Registra(kProdutoServicoObrigatorio, 4);
  CPPDadosInfoProdServ info;
  const char tipo = static_cast<char>(meta.GetTipoProdutoServico());
  if (const int32_t hr = LeBufferProdutoServico(posicao, &info, tipo, TrataDadosMetasProducao::kTabelaPrecoMestre);
      FAILED(hr))
    return RegistraFalhaServidor(hr, {.usContexto = kContextoBaseSistema});
  // Only what the company makes for itself, and still makes, is aimed at.
  if (info.GetTerceiro() && !Registra(kProdutoServicoDeTerceiros, 4)) return false;
  if (info.GetInativo() && !Registra(kProdutoServicoInativo, 4)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Saving.

bool CPPTrataDadosMetasProducao::Gravar(TQVBaseParaDados* dados, uint32_t* ponteiro, PPMensagemErro& erro) {
  const CPPDadosMetasProducao& meta = DadosDe(dados);
  _REG_PP_META_PRODUCAOPS registro;
  Zera(&registro);
  meta.CopiarPara(&registro);
  if (ponteiro) *ponteiro = 0;
  IQVPP_MetasProducao* servidor = GetIMetasProducao();
  erro.hr = servidor ? servidor->Grava(meta.GetChaveMetaProducao(), registro, ponteiro) : GetHR();
  if (SUCCEEDED(erro.hr)) return true;
  TrataDadosMetasProducao::TraduzFalha(erro.hr, TrataDadosMetasProducao::kRecusasGrava, erro);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Replication: checked and called as a validation is, through the current error.

bool CPPTrataDadosMetasProducao::ReplicarMetas(const CPPDadosReplicarMetaProducao& replicar, PPMensagemErro& erro) {
  Limpar(erro);
  if (!GetInicializado()) {
    DefineErro(kNaoInicializado);
  } else if (ConsistirReplicacao(replicar.GetKeyOrigem(), replicar.GetKeyDestino()) && Replica(replicar)) {
    return true;
  }
  erro = UltimoErro();
  return false;
}

bool CPPTrataDadosMetasProducao::ConsistirReplicacao(const _REG_PP_KEY_META_PRODUCAOPS& origem,
                                                     const _REG_PP_KEY_META_PRODUCAOPS& destino) {
  uint16_t inicio = 0;
  uint16_t fim = 0;
  if (!LePeriodoAberto(inicio, fim)) return false;
  if (origem.usMesAno == 0) return Registra(kMesAnoOrigemObrigatorio, 6);
  if (destino.usMesAno == 0) return Registra(kMesAnoDestinoObrigatorio, 9);
  if (destino.usMesAno < inicio || destino.usMesAno > fim) return Registra(kMesAnoDestinoForaDoPeriodo, 9);

  // A key without branch or project stands for all of them: it cannot be copied onto one of them,
  // nor one of them onto all.
  const bool origemComFilial = origem.ulPonteiroFilial != 0;
  const bool destinoComFilial = destino.ulPonteiroFilial != 0;
  if (!origemComFilial && destinoComFilial) return Registra(kOrigemSemFilialParaFilial, 7);
  if (origemComFilial && !destinoComFilial) return Registra(kOrigemComFilialSemFilial, 10);
  const bool origemComProjeto = origem.ulPonteiroProjeto != 0;
  const bool destinoComProjeto = destino.ulPonteiroProjeto != 0;
  if (!origemComProjeto && destinoComProjeto) return Registra(kOrigemSemProjetoParaProjeto, 8);
  if (origemComProjeto && !destinoComProjeto) return Registra(kOrigemComProjetoSemProjeto, 11);

  if (std::memcmp(&origem, &destino, sizeof origem) == 0) return Registra(kOrigemIgualDestino, 6);
  return true;
}

bool CPPTrataDadosMetasProducao::Replica(const CPPDadosReplicarMetaProducao& replicar) {
  IQVPP_MetasProducao* servidor = GetIMetasProducao();
  if (!servidor) return RegistraFalhaServidor(GetHR(), {.usContexto = kContextoMetas});
  _REG_PP_REPLICAR_META_PRODUCAOPS registro;
  Zera(&registro);
  replicar.CopiarPara(&registro);
  const HRESULT hr = servidor->ReplicarMetasProducao(registro);
  if (SUCCEEDED(hr)) return true;
  TrataDadosMetasProducao::TraduzFalha(hr, TrataDadosMetasProducao::kRecusasReplica, UltimoErro());
  return false;
}
