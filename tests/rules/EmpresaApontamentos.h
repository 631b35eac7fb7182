// A company where production reports pass the rule, post and save: EmpresaRegras with the accounting
// side registered (its directory under the company's key), the branch's open period from 30 days
// before the pinned day to 30 days after it, and:
// - products P40 (sizes 1-3) and P50 (no grids), both in unit "UN" (stock and quantity decimals 2);
//   the product without grids keeps no stock decimals and has a balance of 100 at branch 1 valued
//   1.23456789;
// - locations 1 "ALM" (stock account 21, cost account 22), 2 "OLD" (inactive), 3 "EPT", 4 "ETPE";
//   the inventory master posts production and values by method 3; branch 1's accounting grids are
//   codes 200 to 215, each one line posting the movement's total from account 50 (split 60% to 901
//   and 40% to 902, not required) to account 12;
// - the chart's accounts 21 and 22, document type 3, the accounting period and accounts 11, 12, 21,
//   22 and 50 open to posting;
// - categories "1A", "2A", "3A"; operations "O", "P" and "X" of their own types, shown in order and
//   resource reports; processes "P1" (listing the active resource), "P2" and "P3";
// - an order of P50 (100 programmed, item of kind 1) over P1, P2 and P3, all receiving reports,
//   emitted on the pinned day; P1 is weighed when the fixture is made so.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/family/contabil/ServidorContabil.h"
#include "platform/family/filiais/ServidorFiliais.h"
#include "tests/rules/EmpresaRegras.h"

class EmpresaApontamentos : public EmpresaRegras {
 public:
  static constexpr int32_t kProdutoComGrade = 40;  // grid 1 (sizes) only
  static constexpr int32_t kProdutoSimples = 50;   // no grids
  static constexpr int32_t kLocalEPT = 3;
  static constexpr int32_t kLocalETPE = 4;
  static constexpr int32_t kContaEstoque = 21;
  static constexpr int32_t kContaCusto = 22;  // the locations' cost account: the work in progress
  static constexpr int32_t kContaGerencial = 50;
  static constexpr uint16_t kGradeBase = 200;  // grid k of the branch is code 200 + k
  static constexpr uint16_t kGradeTipo12 = kGradeBase + 7;
  static constexpr uint8_t kFormaValorizacao = 3;  // the inventory master's byte 84
  static constexpr int64_t kValorSaldo = 123456789;  // 1.23456789 at eight decimals

 protected:
  explicit EmpresaApontamentos(bool primeiroPesado = false) : primeiroPesado_(primeiroPesado) {}
  void SetUp() override;

  // The branch's open period, in days from the pinned day.
  static _REG_CN_PERIODOPS Periodo(int inicio, int fim);
  // The inventory's master (valuing by `formaValorizacao`), locations, grids and balance, and the
  // accounting side's chart, grids, period and accounts; again in a test to change the method.
  void SemeiaEstoqueEContabil(uint8_t formaValorizacao = kFormaValorizacao);
  // Saves the order (again: another one like it) and keeps its key in chaveOP_.
  void GravaOrdem();
  // The products, service, unit and grids; again in a test with P50's stock unit one that the
  // company lacks, so that every read of P50 through its unit fails.
  void SemeiaProdutos(bool unidadeP50 = true);

  ServidorContabil contabil_;
  std::vector<int32_t> operacoes_;  // "O", "P", "X"
  int32_t processos_[3]{};          // "P1", "P2", "P3"
  uint32_t chaveOP_ = 0;

 private:
  void SemeiaCadastros();

  const bool primeiroPesado_;
};
