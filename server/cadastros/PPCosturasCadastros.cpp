/*
 * Holds the one table of seams that the whole process shares, filled from the start with the real
 * functions, and supplies the order seam itself.
 */
#include "server/cadastros/PPCosturasCadastros.h"

#include "access/PPLiberaRegistro.h"
#include "server/PPTextosStatus.h"
#include "server/cadastros/CPPServidorFluxoProcesso.h"
#include "server/cadastros/CPPServidorGestaoManutencao.h"
#include "server/cadastros/CPPServidorManutencao.h"
#include "server/op/CPPServidorOP.h"

namespace {

// A bit that reads the processes without any of their lists.
constexpr uint16_t kLeSoProcessos = 0x1;

// The order handler reads the processes alone, for one question of the session.
HRESULT LeProcessosOP(const _REG_VARMO_INICIALIZAPS& regPS, uint32_t lPonteiroOP, std::vector<PPProcessoOP>* processos) {
  processos->clear();
  CPPServidorOP op;
  // Any nonzero result ends the call here, with the list already emptied.
  if (HRESULT hr = op.Inicializa(regPS)) return hr;
  _REG_VARMO_OPPS ordem{};
  HRESULT hr = op.LePonteiros(1, &lPonteiroOP, &ordem, kLeSoProcessos);
  for (uint16_t i = 0; SUCCEEDED(hr) && ordem.pregProcessos && i < ordem.usQtdProcessos; ++i) {
    const _REG_VARMO_OP_PROCESSOPS& processo = ordem.pregProcessos[i];
    processos->push_back({processo.lPonteiroProcesso, processo.cRecebeApontamento});
  }
  // Runs after a failed read too; the values were copied out before the release.
  LiberaRegistroOP(&ordem, 0);
  return hr;
}

// Filled by position: the first two seams have the same signature, so swapping them would compile
// unnoticed.
PPCosturasCadastros g_costuras = {&PPContaEtapasFluxoProcesso, &PPContaFluxosTipoOP, &PPTiposOPFluxosProduto, &PPVerificaUsoRecursoManutencao, &PPRemovePlanosRecurso, &LeProcessosOP};

}  // namespace

const PPCosturasCadastros& PPGetCosturasCadastros() { return g_costuras; }

PPCosturasCadastros PPDefineCosturasCadastros(const PPCosturasCadastros& costuras) {
  // Copied before the assignment, because g_costuras is overwritten next.
  const PPCosturasCadastros anteriores = g_costuras;
  g_costuras = costuras;
  return anteriores;
}
