// The company that the master-data benchmarks work in, and their timing lines.
//
// EmpresaBench makes the company "BENCH" in a directory of its own (argv[2], else a fresh one under
// TMPDIR or /tmp): a registry file of its own (QV_REGISTRY), the data directories of this module
// (PP), the base system (DF) and the branches (CN) under the company's key, and the process's COM
// apartment. IniciaSessoes makes it open sessions as a client's would: the module's classes
// registered and its run linked into the process, the family's stand-ins and the history service
// registered, the branch's parameters and open period, user 1 with full access who may see branches
// 0 and 1, and the module's settings record. The destructor stops all of it and removes what the
// run made.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "server/idl/VarmoRegistrosComuns.h"

using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::time_point inicio);
// One line: what was timed, the records it went through, the seconds since `inicio` and the rate.
void Mostra(const char* o_que, uint32_t registros, Relogio::time_point inicio);

// Replaces the file (a system path) with these bytes.
void GravaArquivo(const CString& caminho, const std::vector<uint8_t>& bytes);

class EmpresaBench {
 public:
  static constexpr const char* kEmpresa = "BENCH";
  static constexpr uint16_t kUsuario = 1;

  EmpresaBench(int argc, char** argv);
  ~EmpresaBench();
  EmpresaBench(const EmpresaBench&) = delete;
  EmpresaBench& operator=(const EmpresaBench&) = delete;

  // The company's PP directory as a system path ending in '\'.
  const CString& Diretorio() const { return m_diretorio; }
  // User 1, session 1 of the company.
  static _REG_VARMO_INICIALIZAPS Sessao();
  // What a client session needs started (see above); `cTipoPerdaInsumo` goes into the settings.
  void IniciaSessoes(uint8_t cTipoPerdaInsumo = 0);

 private:
  struct Sessoes;

  std::string m_raiz;
  bool m_bRaizPropria;
  CString m_diretorio;
  std::unique_ptr<Sessoes> m_sessoes;
};
