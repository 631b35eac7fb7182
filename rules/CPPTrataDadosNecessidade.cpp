#include "rules/CPPTrataDadosNecessidade.h"

#include <cstring>

#include "foundation/CQVCurrencyEx.h"
#include "foundation/QVRelogio.h"
#include "model/PPDescricoesCodigos.h"
#include "rules/PPMensagensRegras.h"
#include "rules/PPQuantidade.h"

using namespace PPMensagensRegras;

namespace {

// Only a requirement entered by hand may change: the others follow the order or the planning
// that generated them.
constexpr uint8_t kTipoRegistroManual = 0;

}  // namespace

CPPTrataDadosNecessidade::~CPPTrataDadosNecessidade() = default;

bool CPPTrataDadosNecessidade::Consistir(TQVBaseParaDados* dados) {
  const CPPDadosNecessidade& necessidade = DadosDe(dados);
  CPPDadosMestre mestre;
  if (!GetDadosMestre(mestre)) return false;
  // Nothing is asked of production outside the open period, whatever the requirement's dates.
  const uint16_t hoje = QVGetDataAtual(false);
  if ((hoje < mestre.GetDataInferiorPeriodo() || hoje > mestre.GetDataSuperiorPeriodo()) &&
      !Registra(kDataAtualForaDoPeriodo))
    return false;
  const bool gravada = GetTipoOperacao() == TipoAlteracao;
  if (gravada && necessidade.GetTipoRegistro() != kTipoRegistroManual && !Registra(kNecessidadeDoSistema)) return false;
  if (necessidade.GetPonteiroFilial() == 0 && !Registra(kFilialObrigatoria, 1)) return false;

  if (necessidade.GetPonteiroColecao() > 0) {
    CPPDadosColecao colecao;
    if (!VerificaColecao(necessidade.GetPonteiroColecao(), colecao) && !RegistraNoItem(4)) return false;
  }
  // A product held for others is not the company's to produce.
  _REG_PRODUTOLITEPS produto;
  if (!VerificaProduto(necessidade.GetPosicaoProduto(), produto)) {
    if (!RegistraNoItem(2)) return false;
  } else if (produto.cProdutoDeTerceiros != 0 && !Registra(kProdutoDeTerceiros, 2)) {
    return false;
  }

  if (gravada) return ConsistirGravada(necessidade);
  if (necessidade.GetQtdSolicitada().int64 <= 0 && !Registra(kQuantidadeSolicitadaInvalida, 3)) return false;
  return true;
}

bool CPPTrataDadosNecessidade::ConsistirGravada(const CPPDadosNecessidade& necessidade) {
  IQVPP_OP* op = GetIOP();
  if (!op) return RegistraFalhaServidor(GetHR(), {kOPNaoLidaNoServidor});
  _REG_VARMO_OP_NECESSIDADE gravada;
  std::memset(&gravada, 0, sizeof gravada);
  if (const HRESULT hr = op->LeNecessidade(necessidade.GetChave(), &gravada); FAILED(hr))
    return RegistraFalhaServidor(hr, {kOPNaoLidaNoServidor});
  // What was programmed or cancelled is spoken for: the request cannot fall below it.
  int64_t comprometida = 0;
  if (!PPSoma(gravada.vQtdProgramada.int64, gravada.vQtdCancelada.int64, comprometida))
    return Registra(kValorExcedeCampo, 3);
  if (comprometida > necessidade.GetQtdSolicitada().int64 && !Registra(kQuantidadeAbaixoDoProgramado, 3)) return false;
  return true;
}

CString CPPTrataDadosNecessidade::GetSituacao(const CPPDadosNecessidade& necessidade) {
  const int64_t solicitada = necessidade.GetQtdSolicitada().int64;
  const int64_t programada = necessidade.GetQtdProgramada().int64;
  const int64_t cancelada = necessidade.GetQtdCancelada().int64;
  const int64_t agrupada = necessidade.GetQtdAgrupada().int64;
  // The quantities hold four decimals, so their sums and differences need no rounding; a
  // requirement whose figures pass the 64-bit count together has no situation to tell.
  int64_t atendida = 0, encerrada = 0, pendente = 0, aProgramar = 0;
  if (!PPSoma(necessidade.GetQtdProduzida().int64, necessidade.GetQtdRefugo().int64, atendida) ||
      !PPSoma(atendida, cancelada, encerrada) || !PPDiferenca(solicitada, cancelada, aProgramar) ||
      !PPDiferenca(aProgramar, programada, pendente) || !PPDiferenca(pendente, agrupada, pendente))
    return "";

  if (pendente > 0) return "Pendente";
  if (programada == aProgramar && solicitada > encerrada) return "Programada";
  if (atendida > 0 && !(solicitada > encerrada)) return "Atendida";
  if (solicitada == cancelada) return "Cancelada";
  if (agrupada > 0) return "Agrupada";
  return "";
}

CString CPPTrataDadosNecessidade::GetTipoRegistro(char cTipoRegistro) {
  return GetDescricaoTipoRegistro(cTipoRegistro);
}
