// The fixture company of the production-report check: the resource, process and flow checks'
// company with, saved through the order class (created through COM, initialised with the session
// and 64 for a whole start), one order of the own product on the first process and its reports of
// 05/2024, each with the order's entry posted to the inventory stand-in (a movement of the report,
// keyed by the stand-in):
//  - a report of 3 units with the machine's report of one operation that reads a counter of its
//    own (unit 1, with its names): resource report, operation and counter are record 1 of their
//    files, the movement record 1;
//  - a plain report of 2 units (its movement is record 2);
//  - an imported report (type 5) of 1 unit whose imported keys name the plain one (the order
//    class keeps them outside the report's chain of linked reports);
//  - a report of 1 unit, reversed (RemoveApontamento) with its movement.
// The product, its price, the stock location and the open period are the base system's data. Every
// check finds it clean.
//
// The server's run has ended when SetUp returns. Tests damage the records with bytes at their
// offsets; returns, transits, linked reports and pending invoice returns are written that way too.
#pragma once

#include <cstdint>
#include <string>

#include "platform/family/estoque/ServidorEstoque.h"
#include "tests/checks/EmpresaChecksRecursos.h"

class EmpresaChecksApontamentos : public EmpresaChecksRecursos {
 public:
  static constexpr uint16_t kMes = (2024 - 1848) * 12 + 5;  // 05/2024, of the pinned clock
  static constexpr int32_t kProduto = 30;
  static constexpr uint32_t kTamanhoApontamento = 200;
  // The month's file of a prefix, as the order class names it.
  static std::string Arquivo(const char* prefixo, uint16_t mes = kMes);

 protected:
  void SetUp() override;

  void SemeiaDependenciasApontamentos();
  void SemeiaApontamentos();

  ServidorEstoque estoque_;
  uint32_t ordem_ = 0;            // the order's key
  // The reports' record numbers in 05/2024: with the machine's report, plain, imported, reversed.
  uint32_t apontamentos_[4] = {};
};
