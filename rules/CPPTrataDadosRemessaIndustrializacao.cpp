#include "rules/CPPTrataDadosRemessaIndustrializacao.h"

#include <cstring>

#include "access/PPLiberaRegistro.h"
#include "rules/PPMensagensRegras.h"

using namespace PPMensagensRegras;

namespace {

// The shipment waits for its invoice.
constexpr uint8_t kAguardandoFaturamento = 1;
// The report with its lists, as the report screens read it.
constexpr uint16_t kLeituraApontamento = 1;
// Stock kinds 0..2 and production kinds 0..1.
constexpr uint8_t kUltimoTipoEstoque = 2;
constexpr uint8_t kUltimoTipoProducao = 1;

}  // namespace

CPPTrataDadosRemessaIndustrializacao::~CPPTrataDadosRemessaIndustrializacao() = default;

bool CPPTrataDadosRemessaIndustrializacao::Consistir(TQVBaseParaDados* dados) {
  if (GetTipoOperacao() == TipoAlteracao) return true;
  const CPPDadosRemessaIndustrializacao& remessa = DadosDe(dados);
  if (remessa.GetChaveApontamentoOP() == 0) {
    if (!Registra(kApontamentoRemessaObrigatorio)) return false;
  } else if (!ConsistirApontamento(remessa)) {
    return false;
  }
  const bool faturada =
      remessa.GetStatusFaturamento() != kAguardandoFaturamento || remessa.GetChaveFaturaRemessa() != 0;
  if (faturada && !Registra(kRemessaFaturada)) return false;
  const bool emitida = remessa.GetDataEmissaoRemessa() != 0 || remessa.GetHoraEmissaoRemessa() != 0;
  if (emitida && !Registra(kRemessaEmitida)) return false;
  if (remessa.GetPonteiroFornecedor() == 0 && !Registra(kFornecedorObrigatorio)) return false;
  if (remessa.GetPonteiroFilial() == 0 && !Registra(kFilialObrigatoria)) return false;
  return ConsistirInsumos(remessa);
}

bool CPPTrataDadosRemessaIndustrializacao::ConsistirApontamento(const CPPDadosRemessaIndustrializacao& remessa) {
  IQVPP_OP* op = GetIOP();
  if (!op) return RegistraFalhaServidor(GetHR(), {kOPNaoLidaNoServidor});
  _REG_VARMO_OP_APONTAMENTO apontamento;
  std::memset(static_cast<void*>(&apontamento), 0, sizeof apontamento);
  const HRESULT hr = op->LeApontamento(remessa.GetChaveApontamentoOP(), &apontamento, kLeituraApontamento);
  const uint32_t opDoApontamento = apontamento.lPonteiroOP;
  // Only the order is looked at: the lists the server gave go straight back.
  LiberaRegistroApontamento(&apontamento, 0);
  if (FAILED(hr)) return RegistraFalhaServidor(hr, {kOPNaoLidaNoServidor});
  if (opDoApontamento != remessa.GetChaveOP() && !Registra(kApontamentoDeOutraOP)) return false;
  return true;
}

bool CPPTrataDadosRemessaIndustrializacao::ConsistirInsumos(const CPPDadosRemessaIndustrializacao& remessa) {
  // Counted by the list: a shipment built input by input has no count in its record copy.
  for (int i = 0; i < remessa.GetQuantidadeInsumo(); ++i) {
    const CPPDadosRemessaInsumo insumo = remessa.GetInsumo(i);
    _REG_PRODUTOLITEPS produto;
    if (!VerificaProduto(insumo.GetPosicaoProduto(), produto) && !AdicionaAcumuladoMsgErro()) return false;
    // Only an empty quantity is refused: a negative one passes.
    if (insumo.GetQuantidadeTotal().int64 == 0 && !Registra(kQuantidadeInsumoObrigatoria)) return false;
    if (insumo.GetValorUnitario().int64 == 0 && !Registra(kValorInsumoObrigatorio)) return false;
    const int32_t local = insumo.GetPonteiroLocal();
    if (local == 0) {
      if (!Registra(kLocalInsumoObrigatorio)) return false;
    } else {
      CPPDadosLocalES dadosLocal;
      if (!VerificaLocalES(local, dadosLocal) && !AdicionaAcumuladoMsgErro()) return false;
    }
    if (insumo.GetTipoEstoque() > kUltimoTipoEstoque && !Registra(kTipoEstoqueInsumoInvalido)) return false;
    if (insumo.GetTipoProducao() > kUltimoTipoProducao && !Registra(kTipoProducaoInvalido)) return false;
  }
  return true;
}
