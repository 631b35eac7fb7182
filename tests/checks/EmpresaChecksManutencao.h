// The fixture company of the maintenance checks: the company of the resource checks with, saved
// through the server's classes (created through COM, initialised with the session and 64):
//
//   plans (QVPP_Manutencao)       plano_[0] "PREV" of the machine, monthly, scheduled by period, with a
//                                 detail text and two components: product kProduto (with a
//                                 complement text) and service kServico
//                                 plano_[1] "CONT" of the person, by counter, without components
//   orders (QVPP_GestaoManutencao) record 1 of 03/2010: preventive of plan 0 on the machine, with
//                                 components product kProduto (requisition kind 2) and service
//                                 kServico, a description and a complement
//                                 record 1 of 05/2024 (the pinned month): corrective on the person,
//                                 without plan or components
//
// SemeiaDependenciasManutencao seeds what they point at in the base system's stand-ins: the product
// and the service (with the units of the company before), and requester kRequisitante. The orders
// hold user 7, the session's, at 38 and 40. The server's run has ended when SetUp returns.
#pragma once

#include <cstdint>
#include <string>

#include "tests/checks/EmpresaChecksRecursos.h"

class EmpresaChecksManutencao : public EmpresaChecksRecursos {
 public:
  static constexpr const char* kPlanos = "PPPLNMNT.DAT";
  static constexpr const char* kComponentesPlano = "PPPLMNCO.DAT";
  static constexpr uint32_t kTamanhoPlano = 128;
  static constexpr uint32_t kTamanhoComponentePlano = 64;
  static constexpr uint32_t kTamanhoOrdem = 80;
  static constexpr uint32_t kTamanhoComponenteOrdem = 80;
  static constexpr int32_t kProduto = 40;
  static constexpr int32_t kServico = 1;
  static constexpr int32_t kRequisitante = 1;
  // The months of the orders, as their files are named.
  static constexpr const char* kMes2010 = "0310";
  static constexpr const char* kMes2024 = "0524";

 protected:
  void SetUp() override;

  void SemeiaDependenciasManutencao();
  void SemeiaPlanosManutencao();
  void SemeiaOrdensManutencao();

  // The file of a month of the orders' files: prefix ("PPMN", "PPMC"...) and month ("0310").
  static std::string ArquivoMes(const char* prefixo, const char* mes) { return std::string(prefixo) + mes + ".DAT"; }

  int32_t plano_[2] = {};
  uint32_t ordem2010_ = 0;  // the key of each order
  uint32_t ordem2024_ = 0;
};
