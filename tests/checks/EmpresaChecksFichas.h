// The checks' company with technical sheets saved through QVPP_FichaTecnica, every one clean:
//
//   sheet 1  product 10 at grid item 1 (own), branch 1, the project, 4 decimals
//            process CORTE, detail "Cortar":   input 20 with two grid lines, input 30 (held for
//                                               others, which an input may be); a tolerance, an
//                                               image, a label
//            process MONTAGEM:                  input 20
//   sheet 2  service 1, 2 decimals
//            process CORTE, without children
//
// What the sheets point at is seeded by SemeiaDependenciasFichas: the products, grid, units and
// prices of the base system, branch 1, stock location 1, the order type, the two processes, their
// flow and the project. The record numbers that the server gave are kept for the tests.
#pragma once

#include <cstdint>
#include <string>

#include "platform/family/estoque/ServidorEstoque.h"
#include "tests/checks/HostChecks.h"

class EmpresaChecksFichas : public ChecksHost {
 public:
  static constexpr int32_t kProdutoFicha = 10;  // grid 5 with items 1 and 2
  static constexpr int32_t kInsumo = 20;
  static constexpr int32_t kInsumoDeTerceiros = 30;
  static constexpr int32_t kServico = 1;
  static constexpr uint16_t kGrade = 5;
  static constexpr uint16_t kFilial = 1;
  static constexpr uint16_t kLocal = 1;

 protected:
  void SetUp() override;

  void SemeiaDependenciasFichas();
  void SemeiaFichasTecnicas();

  // A little-endian number of a data file at a byte position.
  uint32_t LeLong(const std::string& nome, size_t posicao) const;
  uint16_t LeWord(const std::string& nome, size_t posicao) const;

  ServidorEstoque estoque_;  // the stock locations' server, registered with the dependencies
  int32_t tipoOP_ = 0;
  int32_t corte_ = 0;
  int32_t montagem_ = 0;
  int32_t fluxo_ = 0;
  int32_t projeto_ = 0;
  int32_t fichaProduto_ = 0;
  int32_t fichaServico_ = 0;
  // Records of sheet 1's children: CORTE and MONTAGEM, CORTE's first input and its first grid
  // line, its tolerance, image and label; sheet 2's process.
  uint32_t processoCorte_ = 0;
  uint32_t processoMontagem_ = 0;
  uint32_t insumo_ = 0;
  uint32_t grade_ = 0;
  uint32_t tolerancia_ = 0;
  uint32_t imagem_ = 0;
  uint32_t etiqueta_ = 0;
  uint32_t processoServico_ = 0;
};
