/*
 * Writes the stock, orders, production report and requisition that the order follow-up report is
 * tested on, over the company that the base fixture leaves. The steps of the setup depend on each
 * other: the production report names the first order and consumes the input whose balances come
 * first, and the requisition builds its key from that order's key. Orders and the production
 * report go through the module's order class, while the link from order to requisition is patched
 * into the month's file afterwards. The filter picks the same pinned day that the data uses.
 */
#include "tests/support/EmpresaRelatoriosAcompanhamento.h"

#include <cstring>

#include "platform/family/base/RequisicaoInternaDF.h"
#include "server/idl/Varmo.h"
#include "tests/server/op/PeriodosOP.h"

namespace {

// Quantities are held in ten-thousandths, so 7 * kUm is 7,0000 and a bare 3000 is 0,3.
constexpr int64_t kUm = 10000;

// A lot of 0 stands for a movement without a batch.
_REG_ES_MOVIMENTOPS Consumo(int64_t quantidade, int32_t lote) {
  auto m = Zerado<_REG_ES_MOVIMENTOPS>();
  m.cTipoMovimento = 12;
  m.regPosicaoProduto = {EmpresaRegras::kProdutoDeTerceiros, 0, 0, 0};
  m.vQuantidade.int64 = quantidade;
  m.iPonteiroFilial = EmpresaRegras::kFilial;
  m.iPonteiroLocalArmazenagem = 1;
  m.lPonteiroLote = lote;
  return m;
}

}  // namespace

// An ASSERT in a helper returns from that helper alone. The wrapper stops the setup too, so no
// later step runs with an order key still at 0.
void EmpresaRelatoriosAcompanhamento::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  SaldoInicialES alm{};
  alm.regChave.regPosicaoProduto = {kProdutoDeTerceiros, 0, 0, 0};
  alm.regChave.iPonteiroFilial = kFilial;
  alm.regChave.iPonteiroLocalArmazenagem = 1;
  alm.vQuantidade.int64 = 7 * kUm;
  SaldoInicialES old = alm;
  old.regChave.iPonteiroLocalArmazenagem = 2;
  old.vQuantidade.int64 = 5 * kUm;
  ASSERT_EQ(GravaSaldosIniciaisES(Instalacao::kEmpresa, {alm, old}), S_OK);
  ASSERT_NO_FATAL_FAILURE(GravaOrdens());
  ASSERT_NO_FATAL_FAILURE(GravaApontamento());
  ASSERT_NO_FATAL_FAILURE(GravaRequisicao());
}

_REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS EmpresaRelatoriosAcompanhamento::Filtro() {
  auto filtro = Zerado<_REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS>();
  filtro.usDataEmissaoInicial = DiaFixado();
  filtro.usDataEmissaoFinal = DiaFixado();
  // The flags start at zero, so a situation not switched on here would be left out of the request.
  filtro.cOPNaoIniciada = filtro.cOPIniciada = filtro.cOPSuspensa = 1;
  filtro.cOPInterrompida = filtro.cOPConcluida = 1;
  return filtro;
}

void EmpresaRelatoriosAcompanhamento::GravaOrdens() {
  auto insumo = Zerado<_REG_VARMO_OP_PROCESSO_INSUMOPS>();
  insumo.regPosicaoProduto = {kProdutoDeTerceiros, 0, 0, 0};
  // 0,3 per unit over the 10 programmed gives the total of 3 below; the cancelled unit does not
  // reduce it. The fields with loss repeat the plain ones, so the loss is nil.
  insumo.vQuantidadeUnitaria.int64 = insumo.vQuantUnitariaComQuebra.int64 = 3000;
  insumo.vQuantidadeTotal.int64 = insumo.vQuantTotalComQuebra.int64 = 3 * kUm;
  insumo.usPonteiroLocalEstocagem = 1;
  insumo.cTipoProducao = 1;
  auto processo = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  processo.lPonteiroProcesso = processo_[0];
  processo.cRecebeApontamento = 1;
  processo.cSituacao = 1;
  processo.vCapacidadeProdutiva.int64 = 4 * kUm;
  processo.usQuantidadeInsumos = 1;
  processo.pregInsumos = &insumo;
  auto item = Zerado<_REG_VARMO_OP_ITEMPS>();
  item.vQuantidadeProgramada.int64 = 10 * kUm;
  item.vQuantidadeCancelada.int64 = 1 * kUm;
  item.cTipoItem = 1;
  ordemInsumos_ = GravaOP(item, kProdutoSemGrade, &processo, 1);
  ASSERT_NE(ordemInsumos_, 0u);

  auto simples = Zerado<_REG_VARMO_OP_PROCESSOPS>();
  simples.lPonteiroProcesso = processo_[0];
  simples.cSituacao = 1;
  _REG_VARMO_OP_PROCESSOPS dois[] = {simples, simples};
  item.vQuantidadeProgramada.int64 = 5 * kUm;
  // The item is reused from the first order, so its cancelled unit has to be cleared here.
  item.vQuantidadeCancelada.int64 = 0;
  ordemSemCapacidade_ = GravaOP(item, kProdutoSemGrade, dois, 2);
  ASSERT_NE(ordemSemCapacidade_, 0u);
}

void EmpresaRelatoriosAcompanhamento::GravaApontamento() {
  auto relato = Zerado<_REG_VARMO_OP_APONTAMENTO>();
  relato.lPonteiroOP = static_cast<int32_t>(ordemInsumos_);
  relato.lPonteiroProcesso = processo_[0];
  relato.vQuantidadeApontada.int64 = 4 * kUm;
  relato.cTipoProducao = 1;
  relato.cTipoItem = 1;
  relato.usDataApontamentoInicio = relato.usDataApontamentoFim = DiaFixado();
  // Times are minutes since midnight: 480 to 630, which makes 150 minutes.
  relato.usHoraApontamentoInicio = 8 * 60;
  relato.usHoraApontamentoFim = 10 * 60 + 30;
  _REG_ES_MOVIMENTOPS consumos[] = {Consumo(2 * kUm, 0), Consumo(1 * kUm, 1)};
  // The count must match the array, which has to live until the order class returns.
  relato.usQtdMvtoEstoque = 2;
  relato.pregMovimentos = consumos;
  uint32_t chave = 0;
  ASSERT_EQ(hub_.GetIOP()->GravaApontamento(relato, &chave), S_OK);
}

void EmpresaRelatoriosAcompanhamento::GravaRequisicao() {
  // The low 12 bits are the month part of the order's key and the bits above them the record
  // number. An order key of 0x50A3 gives requisition 0x10A3: record 1 of the same month.
  requisicao_ = 1u << 12 | (ordemInsumos_ & 0xFFF);
  RequisicaoInternaDF requisicao{};
  requisicao.regRequisicao.ulChave = requisicao_;
  requisicao.regRequisicao.ulQtdItens = 1;
  ItemRequisicaoInternaDF item{};
  item.regItem.regProdutoServico = {kProdutoDeTerceiros, 0, 0, 0};
  item.regItem.vQuantidade.int64 = 5 * kUm;
  AtendimentoDF entregue{};
  entregue.regAtendimento.vQuantidade.int64 = 4 * kUm;
  entregue.regAtendimento.vQtdDevolucao.int64 = 1 * kUm;
  entregue.regAtendimento.lLocalEstoqueDestino = 1;
  // The copy keeps the returned quantity of 1 and the destination. Only the valid delivery should
  // count, for a net 4 - 1 = 3.
  AtendimentoDF cancelado = entregue;
  cancelado.regAtendimento.vQuantidade.int64 = 9 * kUm;
  cancelado.regAtendimento.cCancelado = 1;
  item.atendimentos = {entregue, cancelado};
  item.regItem.ulQtdAtendimentos = 2;
  requisicao.itens = {item};
  ASSERT_EQ(GravaRequisicoesInternasDF(Instalacao::kEmpresa, {requisicao}), S_OK);

  // The order's requisition key (bytes 40-43 of its PPOP record), as the order class leaves it
  // when it requisitions the inputs.
  const std::string nome = MesOP::Nome("PPOP", ordemInsumos_ & 0xFFF);
  std::string op = empresa_.Le(nome);
  // Records take 256 bytes. Key 0x50A3 is record 5, so its field starts at 5 * 256 + 40 = 1320.
  // The order must already be saved, or the record is not there to patch.
  std::memcpy(&op[(ordemInsumos_ >> 12) * 256 + 40], &requisicao_, sizeof requisicao_);
  empresa_.Escreve(nome, op);
}
