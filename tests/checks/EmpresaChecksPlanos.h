// The fixture company of the planning masters' checks: the company of ChecksHost with calendars,
// sections, collections, scrap reasons and production operations saved through their classes,
// every record clean, so that a whole run is silent on them. Two of each, so that a code can be
// repeated:
// - calendars: 1, the one the calendar class makes for a new company, renamed "PADRAO" (the name
//   it is made with has lower-case letters, which the check reports), and 2 "TURNO", each with
//   its 264 months and their days;
// - sections "S1" (calendar 2) and "S2" (calendar 1);
// - collections "C1" (situation 1) and "C2" (situation 4);
// - scrap reasons "R1" and "R2", active;
// - operations "OP1" (with a detail text in "PPOPPDET.DAT") and "OP2" (without one).
// The server's run has ended when SetUp returns.
#pragma once

#include <cstdint>
#include <string>

#include "tests/checks/HostChecks.h"

class EmpresaChecksPlanos : public ChecksHost {
 protected:
  void SetUp() override;

  void SemeiaCalendarios();
  void SemeiaSecoes();
  void SemeiaColecoes();
  void SemeiaMotivosRefugo();
  void SemeiaOperacoesProducao();

  // The little-endian number of `tamanho` (1, 2 or 4) bytes at `posicao` of a data file.
  uint32_t LeNumero(const std::string& nome, size_t posicao, int tamanho) const;

  uint32_t calendarios_[2]{};
  uint32_t secoes_[2]{};
  int32_t colecoes_[2]{};
  int32_t motivosRefugo_[2]{};
  int32_t operacoes_[2]{};
};
