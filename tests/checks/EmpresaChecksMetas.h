// The fixture company of the production-target and production-requirement checks: the company of
// the resource checks with, saved through the server's classes, every record clean:
//
//   targets (QVPP_MetasProducao) of 03/2010, an open month:
//     1  own product 10 of branch 1 under the first collection
//     2  service 1 of branch 1
//   one order (QVPP_OP::GravaOP) of today's month, 05/2024, for product 10
//   requirements (QVPP_OP::GravaNecessidade) of 05/2024, product 10 of branch 1:
//     1  type 0, without integration or order
//     2  type 1, raised by the order
//     3  type 2, raised by an integration
//
// SemeiaDependenciasMetas seeds what they point at that the resource company lacks: the products
// and the service of the base system, the open period from 03/2010, the stock and sales modules
// and the order. The keys that
// the servers gave are kept. The server's run has ended when SetUp returns.
#pragma once

#include <cstdint>

#include "platform/family/estoque/ServidorEstoque.h"
#include "platform/family/vendas/ServidorVendas.h"
#include "tests/checks/EmpresaChecksRecursos.h"

class EmpresaChecksMetas : public EmpresaChecksRecursos {
 public:
  static constexpr int32_t kProduto = 10;
  static constexpr int32_t kProdutoDeTerceiros = 30;
  static constexpr int32_t kServico = 1;
  static constexpr uint16_t kFilialMetas = 1;
  // Month numbers count from 01/1848 (month 1).
  static constexpr uint16_t kMesMetas = (2010 - 1848) * 12 + 3;
  static constexpr uint16_t kMesNecessidades = kMesAtual;  // 05/2024, of the pinned clock

 protected:
  void SetUp() override;

  void SemeiaDependenciasMetas();
  void SemeiaMetas();
  void SemeiaNecessidades();

  // The stock and sales modules that an order is written with, registered with the dependencies.
  ServidorEstoque estoque_;
  ServidorVendas vendas_;
  uint32_t metas_[2] = {};
  uint32_t ordem_ = 0;
  uint32_t necessidades_[3] = {};  // of types 0, 1 and 2
};
