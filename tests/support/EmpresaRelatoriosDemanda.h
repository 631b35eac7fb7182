// The reports' company grown for the demand report: sheets with inputs at branch 1, two more
// requirements and stock at two branches, over the tables of EmpresaRelatorios (unchanged).
//   sheet of 20 (Calça): one process; inputs 30 (2, scrap 25 %) and 1 (0,5)
//   sheet of 1 (Linha) as a product: input 30 (1), so 30 is shared by two products, and under 20
//     the sheet handler explodes Linha into its 30
//   requirements, all at branch 1: 10 (size 2, colour 4) 9,5 and 20 12 (EmpresaRelatorios),
//     1 4 and 40 (Botão, no sheet) 3; 10's sheet (EmpresaRelatorios) has a process without inputs
//   stock of stock type 2: 40 at branch 1 1,0; 20 at branch 2 7,0
#pragma once

#include "tests/support/EmpresaRelatorios.h"

class EmpresaRelatoriosDemanda : public EmpresaRelatorios {
 protected:
  void SetUp() override;

  // A sheet of product `produto` at branch 1 over the fixture's first process, with these inputs.
  struct InsumoTeste {
    int32_t produto;
    CY quantidade;
    uint16_t percentualQuebra;  // hundredths of a percent
  };
  void GravaFichaComInsumos(int32_t produto, const std::vector<InsumoTeste>& insumos);
  static void GravaEstoque(int32_t produto, uint16_t filial, CY quantidade);
};
