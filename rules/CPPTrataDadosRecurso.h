// The rule of a resource: a machine or work station of one shop section, of a resource type whose
// kind it shares, with its setup time and, when it has one, its counter. Its code is unique among
// the resources; once stored, every process that uses it must lie in its section, and a resource
// already used in production keeps its kind. It does not save: the client stores through
// IQVPP_Recursos::Grava. The resource importer switches accumulation on, so that one run lists
// every failure of a record; a screen's check stops at the first.
//
// The check writes to the object it is given: a resource without counter leaves it with the
// counter's fields cleared, which is what the client then stores.
#pragma once

#include <cstdint>
#include <vector>

#include "model/CPPDadosRecurso.h"
#include "rules/PPRegraCadastro.h"

class CPPTrataDadosRecurso : public PPRegraCadastro<CPPDadosRecurso, &CPPDadosRecurso::GetPosicao> {
 public:
  CPPTrataDadosRecurso() = default;
  ~CPPTrataDadosRecurso() override;

 protected:
  bool Consistir(TQVBaseParaDados* dados) override;

  // Frees the stop array of one resource of a process record: with the COM task allocator when
  // bAlocadoPorNew is 0 (a server filled it), else with delete[] (CopiarPara filled it); the
  // pointer becomes null and the count 0. The check frees what the process server returned: 0.
  static void LiberaRegistroProcessoRecurso(_REG_PP_PROCESSO_RECURSOPS* recurso, uint8_t bAlocadoPorNew);

 private:
  // The resource type is given and of the resource's kind.
  bool ConsistirTipoRecurso(const CPPDadosRecurso& recurso);
  // Every process that uses the stored resource lies in its section; whatever the process server
  // returned is freed on every path.
  bool ConsistirSecaoProcessos(const CPPDadosRecurso& recurso);
  bool CompararSecaoProcessos(const CPPDadosRecurso& recurso, const std::vector<_REG_VARMO_PROCESSOPS>& processos);
  // A process record's resource array, each resource's stops first (task allocator).
  static void LiberaRecursosProcesso(_REG_VARMO_PROCESSOPS& processo);
  // A counter is described whole; a resource without one has its counter's fields cleared.
  bool ConsistirContador(CPPDadosRecurso& recurso);
  // A stored resource that production has used keeps the kind it was stored with.
  bool ConsistirMovimento(const CPPDadosRecurso& recurso);
};
