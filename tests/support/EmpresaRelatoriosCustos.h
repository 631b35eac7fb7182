// The reports' company grown by what the cost reports read: orders of the project (collection)
// of EmpresaRegras with a production report each whose stock movements the tables below give, then
// concluded; a second project without orders; and the layouts "Todas" of the cost reports, with
// and without subordinate lines.
//
// Order A (kProdutoComGrades, 10 programmed) and order B (kProdutoSemGrade, 4 programmed) each get
// one internal report of 1 on the active process; the report's movements and entries are those of
// kMovimentosA / kMovimentosB.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/EmpresaRelatorios.h"

// One stock movement of a production report; values in ten-thousandths, the unit value in 10^-8.
struct MovimentoCustoTeste {
  int32_t produto;
  uint16_t item1, item2;
  uint8_t tipo;            // 11 consumption, 12 production
  uint8_t tipoEstoque;     // storage stock type: 0 counts for the costs
  uint8_t tipoProducao;    // production kind of a production movement
  bool entrada;            // an entry of the report rather than a movement
  int64_t quantidade;
  int64_t valorUnitario8;
  int64_t valorTotal;
  int64_t custosDireto, custosIndireto, insumos;
};

class EmpresaRelatoriosCustos : public EmpresaRelatorios {
 public:
  static const std::vector<MovimentoCustoTeste> kMovimentosA;
  static const std::vector<MovimentoCustoTeste> kMovimentosB;

 protected:
  void SetUp() override;
  // The price of size P colour Azul of the product with grids, which a movement of it needs read.
  void AjustaProdutos(CadastroProdutosDF& cadastro) override;

  // Saves the order not started, reports on it and then concludes it in project colecao_.
  uint32_t GravaOrdemComMovimentos(int32_t produto, int64_t programada,
                                   const std::vector<MovimentoCustoTeste>& movimentos);

  uint32_t ordemA_ = 0;
  uint32_t ordemB_ = 0;
  int32_t projetoSemOrdens_ = 0;
};

// Every column of each cost report.
extern const std::vector<uint16_t> kColunasCPR;
extern const std::vector<uint16_t> kColunasCPJ;
