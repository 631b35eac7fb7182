// The company of the production-order check: the resource and process checks' company with
// production orders saved through QVPP_OP (created through COM, initialised with the session and
// 64), every one clean:
//
//   05/2024  order 1  type "TA", flow "CHAPA", own product 1, two processes:
//                     CORTE with the machine, an input (product 2 at location 1), an image, a
//                     simple report of operation 1 and a label; DOBRA, which receives reports,
//                     with the link to its one production report (GravaApontamento);
//                     a complement item of product 1 and an item of the requirement
//            an issued label of CORTE's label (EmitirEtiquetas)
//            a requirement of product 1 (GravaNecessidade)
//   03/2010  order 1  the same type, flow and product, process DOBRA alone, one complement item
//
// SemeiaDependenciasOP seeds what the orders point at beyond the resource company: the open period
// of the branches (03/2010 to 05/2024), products 1 and 2 of the base system and stock location 1.
// The record numbers the server gave are read back from the files and kept for the tests.
#pragma once

#include <cstdint>

#include "platform/family/estoque/ServidorEstoque.h"
#include "tests/checks/EmpresaChecksRecursos.h"

class EmpresaChecksOP : public EmpresaChecksRecursos {
 public:
  static constexpr uint16_t kMesMarco2010 = (2010 - 1848) * 12 + 3;
  static constexpr int32_t kProduto = 1;
  static constexpr int32_t kInsumo = 2;
  static constexpr uint16_t kLocal = 1;
  static constexpr uint16_t kFilialOP = 1;  // the resource company's branch
  // The month files' names.
  static constexpr const char* kOPMaio = "PPOP0524.DAT";
  static constexpr const char* kOPMarco = "PPOP0310.DAT";

 protected:
  void SetUp() override;

  void SemeiaDependenciasOP();
  void SemeiaNecessidade();
  void SemeiaOP();
  void SemeiaEtiquetasEmitidas();
  void SemeiaApontamento();

  // The file of a month of the period prefix, "PPPR0524.DAT" for ("PPPR", 05/2024).
  static std::string Arquivo(const char* prefixo, uint16_t mesAno);

  ServidorEstoque estoque_;
  uint32_t chaveMaio_ = 0;   // the 05/2024 order's period key
  uint32_t chaveMarco_ = 0;  // the 03/2010 order's
  uint32_t necessidade_ = 0;  // the requirement's period key
  // Records of the 05/2024 order: its header, processes CORTE and DOBRA, CORTE's resource, input,
  // image, simple report and label, the complement item (the requirement's follows it); the issued label; the 03/2010 order's header.
  uint32_t op_ = 0;
  uint32_t corte_ = 0;
  uint32_t dobra_ = 0;
  uint32_t recurso_ = 0;
  uint32_t insumo_ = 0;
  uint32_t imagem_ = 0;
  uint32_t apontamento_ = 0;
  uint32_t etiqueta_ = 0;
  uint32_t item_ = 0;
  uint32_t etiquetaEmitida_ = 0;
  uint32_t relacionamento_ = 0;  // DOBRA's link to its report
  uint32_t opMarco_ = 0;
};
