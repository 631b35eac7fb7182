/*
 * Seeds the masters and the two orders that a maintenance report needs. SetUp saves requesters and
 * the second resource before the orders, which refer to them by pointer. Both orders are created
 * by one loop; the corrective one is then saved again under its own key to conclude it, so ordens_
 * has to keep the order in which they were created.
 */
#include "tests/support/EmpresaRelatoriosManutencao.h"

#include "platform/family/base/CadastrosDF.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"

namespace {

_REG_PP_MANUTENCAO_COMPONENTEPS Componente(int32_t produto, char tipo, CY quantidade) {
  _REG_PP_MANUTENCAO_COMPONENTEPS componente{};
  componente.regProdutoServico.lPonteiroProduto = static_cast<uint32_t>(produto);
  componente.cTipoProdutoServico = static_cast<uint8_t>(tipo);
  componente.vQtdRequisitada = quantidade;
  return componente;
}

}  // namespace

void EmpresaRelatoriosManutencao::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EmpresaRelatorios::SetUp());
  auto ativo = Zerado<tagREG_REQUERENTEPS>();
  ativo.lPosicao = kRequisitanteAtivo;
  ativo.lCodigo = kNumeroRequisitante;
  ::Texto(ativo.szNome, "Jose Carlos");
  ::Texto(ativo.szApelido, "Zeca");
  auto inativo = Zerado<tagREG_REQUERENTEPS>();
  inativo.lPosicao = kRequisitanteInativo;
  // Only the pointer and the flag are set: this requester has no name and its number is 0. Neither
  // order names it.
  inativo.bInativo = 1;
  ASSERT_EQ(GravaRequerentesDF(Instalacao::kEmpresa, {ativo, inativo}, {}), S_OK);

  auto prensa = Zerado<_REG_PP_RECURSOPS>();
  ::Texto(prensa.szCodigo, "PR-01");
  ::Texto(prensa.szDescricao, "Prensa");
  prensa.usPonteiroFilial = kFilial;
  prensa.cAtivo = 'A';
  prensa.cPossuiContador = 1;
  prensa.cUnidadeProdutoServico = 'P';
  prensa.ulPonteiroUnidadeMedidaContador = 1;
  // Fills prensa_, which corretiva copies below; saved later, the order would name resource 0.
  ASSERT_EQ(hub_.GetIRecurso()->Grava(0, prensa, &prensa_), S_OK);

  std::vector<_REG_PP_MANUTENCAO_COMPONENTEPS> componentes = {Componente(kProdutoSemGrade, 'P', Unidades(2)),
                                                              Componente(kServico, 'S', Unidades(0, 5000))};
  auto preventiva = Zerado<_REG_PP_MANUTENCAOPS>();
  preventiva.lPonteiroRecurso = recurso_[0];
  preventiva.lPonteiroPlano = plano_[0];
  preventiva.lPonteiroRequisitante = kRequisitanteAtivo;
  preventiva.cTipoManutencao = 1;
  ::Texto(preventiva.szDescricao, "Troca de oleo");
  preventiva.usQtdComponentes = static_cast<uint16_t>(componentes.size());
  // The record holds only the address, and the copy made for the loop below shares it, so
  // componentes must stay unchanged until the orders are saved.
  preventiva.pregComponentes = componentes.data();
  auto corretiva = Zerado<_REG_PP_MANUTENCAOPS>();
  corretiva.lPonteiroRecurso = prensa_;
  corretiva.lPonteiroPlano = plano_[0];
  corretiva.lPonteiroRequisitante = kRequisitanteAtivo;
  corretiva.cTipoManutencao = 2;
  corretiva.vContadorEncerramento = Unidades(1234, 5678);
  ::Texto(corretiva.szDescricao, "Quebra");
  // Key 0 creates an order and returns its key. The sequence makes ordens_[1] the corrective
  // order, which the last save relies on.
  for (const _REG_PP_MANUTENCAOPS& ordem : {preventiva, corretiva}) {
    uint32_t chave = 0;
    ASSERT_EQ(hub_.GetIGestaoManutencao()->Grava(0, ordem, &chave), S_OK);
    ordens_.push_back(chave);
  }
  // Only its conclusion gives an order its closing counter.
  corretiva.cSituacao = kPPManutencaoConcluida;
  corretiva.usDataInicio = corretiva.usDataFim = DiaFixado();
  // Times are minutes from midnight: 480 for 08:00 and 570 for 09:30, an hour and a half of work.
  corretiva.usHoraInicio = 8 * 60;
  corretiva.usHoraFim = 9 * 60 + 30;
  uint32_t chave = 0;
  // Passing the existing key updates that order instead of creating a third. The whole record goes
  // again, with its resource, plan and counter, and the key returned is not added to ordens_.
  ASSERT_EQ(hub_.GetIGestaoManutencao()->Grava(ordens_[1], corretiva, &chave), S_OK);
}
