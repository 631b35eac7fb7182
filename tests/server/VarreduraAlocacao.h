// One call run out of memory at each of its allocations in turn (FalhaDeAlocacao: the programs
// that use this add FalhaDeAlocacao.cpp and VarreduraAlocacao.cpp to their sources).
//
// The test process, which starts no server or COM thread, first runs the call whole in a child and
// counts its allocations (of the whole child: the server runs, stand-ins and monitors that the
// platform starts there are in the count and meet the failures as the call's own thread does);
// then children try the points, each child opening what the call needs (unarmed) and then running
// the call again and again with the n-th allocation failing, n going
// up by the stride. A call that answers an error must leave the state as before it, and the same
// session goes on with the next point, so that the point after a failure is also the next call
// that must succeed as far as memory lets it; once n passes the call's allocations, nothing fails
// and the call must answer as the whole run did and leave the state after it. A call that succeeds
// although an allocation failed must leave the state after it (but for what it writes without
// heeding the answer: a history line, an audit record); the test process then puts the company back
// as it was before the call, and a new child goes on from the next point. A call made of steps that
// each stand whole may answer an error after some of them, and must then finish from there when it
// runs again with memory enough. A child that dies counts as a crash, and the next child goes on
// after its point.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/base.h"

// The state compared around the call, part by part ("PP/PPOP0524.DAT", "history"...).
using EstadoVarredura = std::map<std::string, std::string>;

struct CenarioAlocacao {
  const char* nome;
  // In the child, before its first point: opens what the call needs.
  std::function<HRESULT()> abre;
  // The call.
  std::function<HRESULT()> chama;
  // What the company holds, read in the test process and in the children alike.
  std::function<EstadoVarredura()> estado;
  // Puts the company back as it was before the call; in the test process.
  std::function<void()> restaura;
  // What the call writes after its change without heeding the answer: the part that holds the
  // history service's lines, one per "\n", of which one may be missing from a call that is
  // otherwise whole, and audit files (the parts whose names end with one of `sufixosAuditoria`),
  // which may be left as before it.
  const char* historico = nullptr;
  std::vector<std::string> sufixosAuditoria;
  // The call does its work in steps that each stand whole (a company's upgrade, group by group): an
  // error may leave the steps before it done, and the call with memory enough then goes on from
  // them to the state after.
  bool retomavel = false;
};

struct ContagemAlocacao {
  uint32_t alocacoes = 0;      // of the whole call
  uint32_t pontos = 0;         // tried with an allocation failing
  uint32_t erros = 0;          // an error, the state as before
  uint32_t retomadas = 0;      // an error after whole steps, which the call with memory enough finished
  uint32_t inteiras = 0;       // the call's answer, the state as after
  uint32_t semLinha = 0;       // the same, but for a history line or an audit record not written
  uint32_t quedas = 0;         // the child died
  uint32_t danificados = 0;    // the state neither before nor after, or an error with the state after
  uint32_t seguintesFalhas = 0;  // the call with memory enough did not answer or leave what the whole run did
  uint32_t excecoes = 0;       // an exception reached the caller (its own code's, or out of a call)
  uint32_t ausencias = 0;      // answered an absence for want of memory ("class not registered", "no data directory")
};

// The stride of the points: QV_PASSO_ALOCACAO when set (1: every point), else one that tries about
// `pontosSemPasso` points of a call of `alocacoes` allocations.
uint32_t PassoAlocacao(uint32_t alocacoes, uint32_t pontosSemPasso);

// Sweeps the call (the state as before it on entry, and so on exit), prints each point found
// neither before nor after and the counts, fails the test when no point was tried or one crashed,
// was damaged, answered an absence or left the call with memory enough wrong, and gives the counts. Call it inside
// ASSERT_NO_FATAL_FAILURE.
ContagemAlocacao VarreAlocacoes(const CenarioAlocacao& cenario, uint32_t pontosSemPasso);
