// The reports' company grown for the maintenance report, over the tables of EmpresaRelatorios
// (unchanged):
//   requester 5 numbered 321, named "Jose Carlos", nicknamed "Zeca"
//   resource "PR-01" (Prensa) with a counter in unit 1 (2 decimals); EmpresaRegras' "RA" has none
//   preventive order "Troca de oleo" on RA, plan "MA", components Calça 2 and the service 1 0,5
//   corrective order "Quebra" on PR-01, naming plan "MA", no components, concluded on the pinned
//     day from 08:00 to 09:30 with the closing counter 1.234,5678
// both saved through the maintenance class on the pinned day, so that it dates them and raises
// the components' internal requisitions.
#pragma once

#include "tests/support/EmpresaRelatorios.h"

class EmpresaRelatoriosManutencao : public EmpresaRelatorios {
 protected:
  static constexpr int32_t kNumeroRequisitante = 321;

  void SetUp() override;

  std::vector<uint32_t> ordens_;  // preventive, corrective
  int32_t prensa_ = 0;
};
