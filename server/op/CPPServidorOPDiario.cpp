// The order lock with the operation journal, and the resolution of a journal that a killed
// operation left (the journal's contract is at the top of foundation/CQVDiarioOperacao.h, the order
// server's names and notes in server/PPDiarioOperacao.h).
//
// What the resolution does, in an order that makes running it again, after a kill of its own,
// come to the same end:
//   1. the record files are put back as the killed operation found them (the images of every
//      generation, newest first);
//   2. the inventory movements that it posted are taken back, those that still stand: their keys
//      are its own, so a movement that no longer stands was taken back by an earlier resolution;
//   3. a removal of a report is carried on to its end instead (run again, without the lock it holds
//      already, as a new generation): its movements went back to stock one by one, and a movement
//      taken back cannot be put back under its key. The movements that the journal noted as about
//      to go and that no longer stand count as taken back, with what they were;
//   4. the reservations of every order whose reservations the operation touched are computed again
//      from the records as they now stand (dropped when the order no longer exists);
//   5. the journal is emptied.
// A posting to the other modules that the journal does not name (a release of a sales-order item,
// an internal requisition) is not taken back.
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "foundation/QVChave.h"
#include "server/PPTextosStatus.h"
#include "server/op/CPPServidorOP.h"
#include "server/op/PPCodigosOP.h"

namespace {

constexpr int32_t kTipoReservaOP = 2;
constexpr HRESULT kNaoEncontrado = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

template <class T>
T Le(const std::vector<uint8_t>& dados, size_t posicao = 0) {
  T valor;
  std::memcpy(&valor, dados.data() + posicao, sizeof valor);
  return valor;
}

}  // namespace

CPPServidorOP::OperacaoTravada::~OperacaoTravada() {
  if (bIniciado_) diario_.Esvazia();
}

HRESULT CPPServidorOP::OperacaoTravada::Toma(PPOperacaoDiario operacao, uint32_t ulParametro) {
  if (int erro = marca_.Marca(op_.m_strDiretorio, kPPMarcaOP)) return PPErroHResultMotor(erro);
  CQVDiarioLido deixado;
  if (HRESULT hr = diario_.Abre(PPArquivoDiarioOperacao(op_.m_strDiretorio), deixado); FAILED(hr)) return hr;
  if (HRESULT hr = op_.ResolveDiarioOperacao(diario_, deixado); FAILED(hr)) return hr;
  if (HRESULT hr = diario_.Inicia(static_cast<uint8_t>(operacao), ulParametro); FAILED(hr)) return hr;
  bIniciado_ = true;
  return S_OK;
}

HRESULT CPPServidorOP::ResolveDiarioDeixado() {
  CQVDiarioLido deixado;
  const HRESULT hr = CQVDiarioOperacao::Le(PPArquivoDiarioOperacao(m_strDiretorio), deixado);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE || deixado.entradas.empty()) return S_OK;
  OperacaoTravada operacao(*this);
  return operacao.Toma(PPOperacaoDiario::Outra, 0);
}

HRESULT CPPServidorOP::ResolveDiarioOperacao(CQVDiarioOperacao& diario, const CQVDiarioLido& deixado) {
  if (deixado.entradas.empty()) return S_OK;
  // What the journal says is read whole before anything is changed.
  const std::vector<uint8_t>& inicio = deixado.entradas.front().dados;
  const auto operacao = static_cast<PPOperacaoDiario>(inicio[0]);
  if (operacao != PPOperacaoDiario::GravaApontamento && operacao != PPOperacaoDiario::RemoveApontamento &&
      operacao != PPOperacaoDiario::Outra)
    return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
  const uint32_t ulParametro = Le<uint32_t>(inicio, 1);
  std::vector<uint32_t> postados;
  std::map<uint32_t, _REG_ES_MOVIMENTOPS> estornados;
  std::set<std::pair<uint32_t, uint16_t>> reservas;
  for (const CQVDiarioLido::Entrada& entrada : deixado.entradas) {
    const std::vector<uint8_t>& dados = entrada.dados;
    const auto tamanhoDe = [&](PPNotaOperacao nota, size_t tamanho) {
      return entrada.tipo == static_cast<uint8_t>(nota) && dados.size() == tamanho;
    };
    if (tamanhoDe(PPNotaOperacao::MovimentoPostado, 4)) {
      postados.push_back(Le<uint32_t>(dados));
    } else if (tamanhoDe(PPNotaOperacao::MovimentoEstornado, 4 + sizeof(_REG_ES_MOVIMENTOPS))) {
      estornados[Le<uint32_t>(dados)] = Le<_REG_ES_MOVIMENTOPS>(dados, 4);
    } else if (tamanhoDe(PPNotaOperacao::Reservas, 6)) {
      reservas.insert({Le<uint32_t>(dados), Le<uint16_t>(dados, 4)});
    } else if (entrada.tipo != CQVDiarioOperacao::kInicio && entrada.tipo != CQVDiarioOperacao::kTamanho &&
               entrada.tipo != CQVDiarioOperacao::kImagem) {
      return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);  // a note this server never writes
    }
  }

  // 1.
  if (HRESULT hr = CQVDiarioOperacao::Restaura(deixado); FAILED(hr)) return hr;

  // 2.
  if (!postados.empty()) {
    HRESULT hr = S_OK;
    IQVES_Movimento* estoque = GetIMovimento(&hr);
    if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
    for (auto chave = postados.rbegin(); chave != postados.rend(); ++chave) {
      _REG_ES_MOVIMENTOPS movimento;
      std::memset(static_cast<void*>(&movimento), 0, sizeof movimento);
      hr = estoque->LeMovimento(*chave, &movimento);
      if (hr == kNaoEncontrado) continue;
      if (FAILED(hr)) return hr;
      LiberaRegistroMovimentoES(&movimento, 0);
      if (FAILED(hr = estoque->RemoveMovimento(QVGetNumeroDaChave(*chave), QVGetMesAnoDaChave(*chave)))) return hr;
    }
  }

  // 3. The removal's own answer is the killed caller's, whom nobody waits for: a removal that
  // fails stops where a failed call stops.
  if (operacao == PPOperacaoDiario::RemoveApontamento) {
    if (HRESULT hr = diario.Inicia(static_cast<uint8_t>(operacao), ulParametro); FAILED(hr)) return hr;
    m_estornadosDiario = std::move(estornados);
    RemoveApontamento(ulParametro, 0);
    m_estornadosDiario.clear();
  }

  // 4.
  for (const auto& [ulChaveOP, usFilial] : reservas) {
    if (SUCCEEDED(AtualizaReservasOP(ulChaveOP))) continue;
    HRESULT hr = S_OK;
    IQVES_Movimento* estoque = GetIMovimento(&hr);
    if (!estoque) return FAILED(hr) ? hr : E_NOINTERFACE;
    if (FAILED(hr = estoque->RemoveReservas(ulChaveOP, kTipoReservaOP, usFilial))) return hr;
  }

  // 5.
  return diario.Esvazia();
}
