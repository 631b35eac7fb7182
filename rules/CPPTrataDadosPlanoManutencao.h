// The rule of a maintenance plan: the recurring maintenance of one machine, controlled by period,
// by counter or by both, with the products and services that each maintenance consumes. A plan
// code is unique among the plans of its resource only, so the code is looked for among the
// resource's plans, never by the first plan of the code in the file. The rule also says whether a plan may be removed (no maintenance order names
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
  // The code given against every other plan of the same resource (the server's list of the
  // resource's plans): whether checking goes on.
  bool CodigoLivreNoRecurso(const CPPDadosPlanoManutencao& plano, const CString& codigo);
  // A failed call of the plan server: its HRESULT with the plan look-up's context.
  bool RegistraFalhaPlano(int32_t hr);
  bool ConsistirComponentePlanoManutencao(const CPPDadosPlanoManutencao& plano);
};
