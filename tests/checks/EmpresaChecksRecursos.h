// The fixture company of the resource, process and flow checks: the checks' company with, saved
// through the server's classes (created through COM, initialised with the session and 64), two
// resources (a machine without a counter, with a management account and a detail text; a person
// with a product-unit counter), two processes (the first linked to both resources, the second to
// the machine) and one flow of both processes whose first process receives no reports and whose
// last does, over the company of the order types and resource types (whose section, resource type
// and order type they point at); the branch and the management account are the base system's
// stand-in data. Every check finds it clean.
//
// The server's run has ended when SetUp returns. Tests damage the records with bytes at their
// offsets (EscreveByte and its kin) and read the record numbers of the children from the files.
#pragma once

#include <cstdint>
#include <string>

#include "tests/checks/EmpresaChecksTipos.h"

class EmpresaChecksRecursos : public ChecksTipos {
 public:
  static constexpr const char* kRecursos = "PPRECURS.DAT";
  static constexpr const char* kProcessos = "PPPROCES.DAT";
  static constexpr const char* kVinculos = "PPPRCREC.DAT";
  static constexpr const char* kFluxos = "PPFLXCAB.DAT";
  static constexpr const char* kEtapas = "PPFLXPRO.DAT";
  static constexpr uint32_t kTamanhoRecurso = 200;
  static constexpr uint32_t kTamanhoProcesso = 128;
  static constexpr uint32_t kTamanhoVinculo = 32;
  static constexpr uint32_t kTamanhoFluxo = 128;
  static constexpr uint32_t kTamanhoEtapa = 16;
  static constexpr int32_t kContaGerencial = 10;
  static constexpr int32_t kUnidade = 1;

 protected:
  void SetUp() override;

  // The base system's stand-in data: the branch, the two accounts, a product and a service unit.
  void SemeiaBaseRecursos();
  void SemeiaRecursos();
  void SemeiaProcessos();
  void SemeiaFluxos();

  // The byte offset of a field of record `registro` of a file of `tamanho`-byte records.
  static size_t Posicao(uint32_t registro, uint32_t tamanho, size_t campo) {
    return size_t{registro} * tamanho + campo;
  }

  int32_t maquina_ = 0;  // without a counter
  int32_t pessoa_ = 0;   // with a counter
  int32_t processos_[2] = {};
  int32_t fluxo_ = 0;
};
