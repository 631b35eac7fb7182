// A whole company at the oldest version of every group upgraded by the first session, out of memory
// at each allocation in turn (VarreduraAlocacao.h). The upgrade goes group by group, each step whole
// under its journal: a session that runs out answers an error with the company as before or with
// the steps before the failure done, and the next session finishes the upgrade as an uninterrupted
// one does. The version record's audit file is left out of the comparison: it holds a record per
// attempt of a step. In CI the sweep tries about kPontosCI points at a stride;
// QV_PASSO_ALOCACAO=1 tries every one.
#include <gtest/gtest.h>

#include "platform/com/apartment.h"
#include "tests/server/EmpresaAtualizacao.h"
#include "tests/server/VarreduraAlocacao.h"

namespace AtualizacaoSemMemoriaTest {

namespace {

constexpr uint32_t kPontosCI = 12;

using AtualizacaoSemMemoria = EmpresaVersao1Teste;

TEST_F(AtualizacaoSemMemoria, TheFirstSessionOfAnOldCompany) {
  const CenarioAlocacao cenario{.nome = "upgrade of an old company",
                                .abre = [] { return CoInitializeEx(nullptr, COINIT_MULTITHREADED); },
                                .chama = [] { return AbreSessaoAtualizando(kPPConversoresVersao); },
                                .estado =
                                    [this] {
                                      EstadoVarredura estado(empresa_.Arquivos());
                                      estado.erase("PPVERSAO.HIS");
                                      return estado;
                                    },
                                .restaura = [this] { empresa_.Restaura(inicial_); },
                                .historico = nullptr,
                                .sufixosAuditoria = {},
                                .retomavel = true};
  ASSERT_NO_FATAL_FAILURE(VarreAlocacoes(cenario, kPontosCI));
}

}  // namespace

}  // namespace AtualizacaoSemMemoriaTest
