// Whole runs of the consistency checks as a host runs them (PP_QVCHECK_Inicializa, one
// PP_QVCHECK_Excutar, PP_QVCHECK_Finaliza), timed check by check, and what a host sees of a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Bench.h"

// The lines and progress calls of a run as a host receives them, split by check: a check begins at
// its header (an empty line at level 0, then its title at level 0) and holds every call up to the
// next check's header, so its time includes the creation of the next check's object. Pass the
// object as the callbacks' context; it knows no title beforehand, so it serves whatever checks the
// run holds. The first lines of each check other than its header (up to `linhasMostradas`) are
// printed as they come, to show what a count is made of.
class HostBench {
 public:
  struct Check {
    std::string titulo;           // UTF-8
    uint32_t registros = 0;       // progress calls
    uint32_t identificacoes = 0;  // level-0 lines after the header: the faulty records
    uint32_t erros = 0;           // level-2 lines
    Relogio::time_point inicio;
    double segundos = 0;
  };

  explicit HostBench(uint32_t linhasMostradas) : m_linhasMostradas(linhasMostradas) {}

  static int Mensagem(void* contexto, int nivel, const char* texto);
  static int Progresso(void* contexto);

  // Marks the start of the run; Termina its end and its result.
  void Inicia();
  void Termina(int32_t resultado);

  const std::vector<Check>& Checks() const { return m_checks; }
  double Segundos() const { return m_segundos; }
  int32_t Resultado() const { return m_resultado; }
  // The check of that title (UTF-8); null when the run held none.
  const Check* Procura(const std::string& titulo) const;
  // One line per check (records, seconds, records per second, error lines), then the whole run's.
  void Mostra(const char* o_que) const;

 private:
  void Linha(int nivel, const char* texto);
  Check& Atual();

  std::vector<Check> m_checks;
  Relogio::time_point m_inicio;
  Relogio::time_point m_cabecalho;
  bool m_esperaTitulo = false;
  uint32_t m_linhasMostradas;
  uint32_t m_mostradas = 0;  // of the current check
  double m_segundos = 0;
  int32_t m_resultado = 0;
};

// Each in a child process of its own: (a) a month of `ordensMes` orders (5 processes of 10 inputs
// each) and `necessidades` requirements written straight into their month files among the 1,200
// months of the walk, run once with them and once with every file of the month removed (the empty
// walk); (b) the main flow's company with `ordensFluxo` orders made by the flow in one month.
void MedeExecucoes(uint32_t ordensMes, uint32_t necessidades, uint32_t ordensFluxo);
