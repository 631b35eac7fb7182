// A company for the consistency checks' tests, written as the module writes it: the server's
// classes registered, the master settings saved through QVPP_MestrePP (created through COM,
// initialised with the session and version 64, which also writes the version record) with the
// outside-reporting list of two branches, invoicing asked for, the movements shown from 01/06/2023 and
// the barcode structure 1 of the order kind seeded in the base system's stand-in; the technical
// sheets' files made empty by their class. Every check finds it clean. The server's run has ended
// when SetUp returns, so that a test may put a recording class object in the place of a class
// before anything creates it.
//
// Tests damage the company with bytes at the records' offsets (EscreveBytes and its kin), never
// through the checks' own declarations, and compare the data directory before and after a run with
// Arquivos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tests/server/cadastros/EmpresaCadastros.h"

class EmpresaChecks : public EmpresaCadastros {
 public:
  // Month numbers count from 01/1848 (month 1), day numbers from 31/12/1847 (day 1).
  static constexpr uint16_t kMesImplantacao = (2020 - 1848) * 12 + 1;
  static constexpr uint16_t kDataVisualizacao = 64071;  // 01/06/2023
  static constexpr uint16_t kMesAtual = (2024 - 1848) * 12 + 5;  // of the pinned clock, 10/05/2024
  static constexpr int32_t kEstruturaCodigoBarras = 1;
  static constexpr uint16_t kFiliaisFaturamento = 2;

 protected:
  void SetUp() override;

  // Writes `bytes` over the data file `nome` from `posicao`, growing it with zeros as needed.
  void EscreveBytes(const std::string& nome, size_t posicao, const std::string& bytes) const;
  void EscreveByte(const std::string& nome, size_t posicao, uint8_t valor) const;
  void EscreveWord(const std::string& nome, size_t posicao, uint16_t valor) const;
  void EscreveLong(const std::string& nome, size_t posicao, uint32_t valor) const;
  // Every file of the data directory, name -> bytes.
  std::map<std::string, std::string> Arquivos() const { return empresa_.Arquivos(); }

  int32_t ponteiroFiliais_ = 0;  // the first branch record in "PPMSIAEF.DAT"
};
