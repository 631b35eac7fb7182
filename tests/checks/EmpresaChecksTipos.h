// The fixture company of the order-type and resource-type checks: the checks' company with, saved
// through the server's classes (created through COM, initialised with the session and 64):
//  - two order types: "TA" active, with account 10 and two users (7, then 8) allowed to act on its
//    orders, and "TI" inactive, with account 10 and no users;
//  - two resource types: "MAQ" (a machine that details its reports) with two operations, the first
//    reporting a counter of its own, a quantity, an interval of values and a detail, the second a
//    counter that updates the resource's and an interval of dates; "PES" (a person, no details);
//  - over the planning masters' company, whose production operations those operations name.
// The base system's stand-ins hold what the checks' references read: accounts 10 (valid), 11
// (deleted) and 12 (inactive), users 7 and 8, product unit 1 and service unit 1.
//
// Every record number a test damages is kept in a member; the whole run is silent on the company.
#pragma once

#include <cstdint>
#include <string>

#include "tests/checks/EmpresaChecksPlanos.h"

class ChecksTipos : public EmpresaChecksPlanos {
 public:
  static constexpr int32_t kConta = 10;
  static constexpr int32_t kContaExcluida = 11;
  static constexpr int32_t kContaInativa = 12;
  static constexpr uint16_t kOutroUsuario = 8;

 protected:
  void SetUp() override;

  // The base system's records that the checks' references read.
  void SemeiaFamiliaTipos();
  void SemeiaTiposOP();
  void SemeiaTiposRecurso();

  // The 32-bit number at `posicao` of a data file.
  uint32_t LeLong(const std::string& nome, size_t posicao) const;

  int32_t tipoOP_[2] = {};        // "TA", "TI"
  uint32_t primeiroUsuario_ = 0;  // the first of "TA"'s users in "PPTOPUSU.DAT"
  uint32_t tipoRecurso_[2] = {};  // "MAQ", "PES"
  uint32_t operacao_[2] = {};     // "MAQ"'s operations in "PPTROPRC.DAT"
  uint32_t contador_[2] = {};     // the operations' counters: of their own, updating the resource's
  uint32_t quantidade_ = 0;       // the first operation's
  uint32_t intervalo_[2] = {};    // of values, of dates
  uint32_t detalhe_ = 0;          // the first operation's
};
