// The reports' company grown for the order follow-up ("ACP"): two orders of the product without
// grids (CAL-20, two decimals) emitted on the pinned day at branch 1, besides those of
// EmpresaRelatorios (which the emission filter of these tests leaves out when they ask so):
// - OrdemInsumos(): 10 programmed, 1 cancelled; process P-A with a capacity of 4 and one input of
//   TER-30 (four decimals), 3 with loss, at location 1 ("ALM"); one report of 08:00 to 10:30 with
//   two consumptions of TER-30 at location 1: 2 without a batch and 1 of batch 1 ("L-01");
// - OrdemSemCapacidade(): 5 programmed; the same process twice with capacity 0, no input, no report.
// The first names requisition Requisicao() of one item of TER-30 with two deliveries to location
// 1: 4 with 1 returned, and 9 cancelled.
// Stock of TER-30 at branch 1 before the report: 7 at location 1 and 5 at location 2 ("OLD"); after
// it 4 at location 1 (3 of them without a batch, -1 of batch 1) and 5 at location 2.
#pragma once

#include "tests/support/EmpresaRelatorios.h"

class EmpresaRelatoriosAcompanhamento : public EmpresaRelatorios {
 protected:
  void SetUp() override;

  uint32_t OrdemInsumos() const { return ordemInsumos_; }
  uint32_t OrdemSemCapacidade() const { return ordemSemCapacidade_; }
  uint32_t Requisicao() const { return requisicao_; }
  // The filter of the report: the orders emitted on the pinned day, every situation.
  static _REG_PP_DET_RELATORIO_ACOMPANHAMENTOPS Filtro();

 private:
  void GravaOrdens();
  void GravaApontamento();
  void GravaRequisicao();

  uint32_t ordemInsumos_ = 0;
  uint32_t ordemSemCapacidade_ = 0;
  uint32_t requisicao_ = 0;
};
