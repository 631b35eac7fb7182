// The company that the master-data benchmarks work in, and their timing lines.
//
// EmpresaBench makes the company "BENCH" in a directory of its own (argv[2], else a fresh one under
// TMPDIR or /tmp): a registry file of its own (QV_REGISTRY), the data directories of this module
// (PP), the base system (DF), the branches (CN), the inventory (ES) and sales (FT) under the
// company's key, and the process's COM apartment. IniciaSessoes makes it open sessions as a
// client's would: the module's classes registered and its run linked into the process, the
// family's stand-ins and the history service registered, the branch's parameters and open period,
// user 1 with full access who may see branches 0 and 1, and the module's settings record. The
// destructor stops all of it and removes what the run made.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/Bench.h"
#include "platform/mfc/CString.h"
#include "server/CPPNomesArquivos.h"
#include "server/idl/VarmoRegistrosComuns.h"
#include "server/op/PPRegistrosOP.h"

// One line: what was timed, the records it went through, the seconds since `inicio` and the rate.
void Mostra(const char* o_que, uint32_t registros, Relogio::time_point inicio);

// Replaces the file (a system path) with these bytes.
void GravaArquivo(const CString& caminho, const std::vector<uint8_t>& bytes);

// One month's period file built in memory and written whole: record 0 is the zero header, records
// are appended in order (a list is a run of consecutive records), and Grava replaces the file of
// the month (directory + prefix + MMAA). Fields are put by offset or as whole records.
class ArquivoMes {
 public:
  ArquivoMes(const CString& prefixo, uint32_t tamanho) : m_prefixo(prefixo), m_tamanho(tamanho), m_bytes(tamanho) {}

  // A new zeroed record; its number.
  uint32_t Novo();
  uint32_t Quantidade() const { return static_cast<uint32_t>(m_bytes.size() / m_tamanho - 1); }
  uint32_t Proximo() const { return Quantidade() + 1; }
  template <class T>
  void Poe(uint32_t registro, uint32_t deslocamento, T valor) {
    Copia(registro, deslocamento, &valor, sizeof valor);
  }
  // A whole record of this file's length, appended; its number.
  template <class R>
  uint32_t Acrescenta(const R& registro) {
    static_assert(std::is_trivially_copyable_v<R>);
    if (sizeof registro != m_tamanho) Falha("a record of another length", static_cast<long>(sizeof registro));
    const uint32_t numero = Novo();
    Copia(numero, 0, &registro, sizeof registro);
    return numero;
  }
  void Grava(const CString& diretorio, uint16_t usMesAno) const;

 private:
  void Copia(uint32_t registro, uint32_t deslocamento, const void* origem, size_t tamanho);

  CString m_prefixo;
  uint32_t m_tamanho;
  std::vector<uint8_t> m_bytes;
};

// The files of one month of orders that the order readers and the forecasts go through, written
// whole by Grava.
struct MesOrdens {
  ArquivoMes op{CPPNomesArquivos::PrefixoOP(), sizeof(PPDiscoOP)};
  ArquivoMes processo{CPPNomesArquivos::PrefixoOPProcesso(), sizeof(PPDiscoProcesso)};
  ArquivoMes item{CPPNomesArquivos::PrefixoOPItem(), sizeof(PPDiscoItem)};
  ArquivoMes recurso{CPPNomesArquivos::PrefixoOPRP(), sizeof(PPDiscoRecursoProcesso)};
  ArquivoMes simples{CPPNomesArquivos::PrefixoOPAS(), sizeof(PPDiscoApontamentoSimples)};
  ArquivoMes apontamento{CPPNomesArquivos::PrefixoApontamento(), sizeof(PPDiscoApontamento)};

  void Grava(const CString& diretorio, uint16_t usMesAno) const {
    for (const ArquivoMes* arquivo : {&op, &processo, &item, &recurso, &simples, &apontamento})
      arquivo->Grava(diretorio, usMesAno);
  }
};

// The company record, branch 1 and storage place 1 at that branch in the family's stand-ins.
void SemeiaFilialBench();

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
