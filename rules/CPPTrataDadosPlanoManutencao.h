// The rule of a maintenance plan: the recurring maintenance of one machine, controlled by period,
// by counter or by both, with the products and services that each maintenance consumes. A plan
// code is unique among the plans of its resource only, so a code found elsewhere is read back to
// see whose it is. The rule also says whether a plan may be removed (no maintenance order names
// it). It does not save: the client stores through IQVPP_Manutencao::Grava. The first failure
// ends the check.
#pragma once

#include <cstdint>

#include "model/CPPDadosPlanoManutencao.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosPlanoManutencao
    : public PPRegraCadastro<CPPDadosPlanoManutencao, &CPPDadosPlanoManutencao::GetPosicao> {
 public:
  CPPTrataDadosPlanoManutencao() = default;
  ~CPPTrataDadosPlanoManutencao() override;

  // Whether the plan may be removed, asked of the plan server without removing it. False without
  // a plan server (nothing recorded), and false with the current error untouched while an order
  // names the plan; any other failure of the server keeps its HRESULT in the current error.
  bool PodeExcluir(int32_t plano);

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

 private:
  // Code required, free among the plans of the same resource; description required.
  bool ConsistirCodigoPlano(const CPPDadosPlanoManutencao& plano);
  // The look-up of a code given: whether checking goes on.
  bool CodigoLivreNoRecurso(const CPPDadosPlanoManutencao& plano, const CString& codigo);
  // A failed call of the plan server: its HRESULT with the plan look-up's context.
  bool RegistraFalhaPlano(int32_t hr);
  bool ConsistirComponentePlanoManutencao(const CPPDadosPlanoManutencao& plano);
};
