// The reports' company grown for the capacity reports: a calendar of every day at 100 %, section
// "S1" on it, the machines "PRENSA01" and "DOBRA01" of 8 hours a day in that section (the press
// with the management account 3 as cost centre), the processes "PRENSA" and "DOBRA" over them and
// flow "FC" of both. Product 20 gets a sheet at branch 1 over "FC" with 10 units an hour on the
// press and 20 on the folder; product 30 a sheet without branch over "FC" (the sheet handler gives
// it the flow's processes; the user is allowed "no branch" as well as branches 1 and 2, so that it
// is listed); product 50 is a type-'T' product that groups product 20. The base company's sheets
// stay as they are (their process has no resource, so they offer no hours).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/EmpresaRelatorios.h"

class EmpresaRelatoriosCapacidade : public EmpresaRelatorios {
 public:
  static constexpr int32_t kProdutoAgrupador = 50;
  static constexpr int32_t kContaCentroCustos = 3;

 protected:
  void SetUp() override;
  void AjustaProdutos(CadastroProdutosDF& cadastro) override;

  // An order of product 20 at branch 1 over these processes, each listing `recurso` at 100 %, with
  // `quantidade` units (ten-thousandths) in its one item; its key.
  uint32_t OrdemNosProcessos(const std::vector<int32_t>& processos, int32_t recurso, int64_t quantidade);

  uint32_t secao_ = 0;
  int32_t prensa_ = 0, dobra_ = 0;  // processes
  int32_t recursoPrensa_ = 0, recursoDobra_ = 0;
  int32_t fluxoCapacidade_ = 0;

 private:
  uint32_t Calendario();
  int32_t Recurso(const char* codigo, int32_t centroCustos);
  int32_t Processo(const char* codigo, int32_t recurso);
  void Ficha(int32_t produto, uint16_t filial, int32_t fluxo,
             const std::vector<_REG_VARMO_PROCESSO_FICHA_TECNICAPS>& processos);
};

// Every column of each capacity report (the layout "Todas").
extern const std::vector<uint16_t> kColunasCPC;
extern const std::vector<uint16_t> kColunasREC;
extern const std::vector<uint16_t> kColunasRHR;
