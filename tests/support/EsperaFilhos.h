// The end of the children a test forks, and two forked children racing each other.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/base.h"
#include "platform/win32/clock.h"
#include "tests/crash/Queda.h"

// Waits for the children until `limite` from now and gives their wait statuses, in their order. A
// child still running then is killed, its status the kill's, and reported as the fatal failure
// "child <index> did not end": call it inside ASSERT_NO_FATAL_FAILURE to stop the test there.
std::vector<int> EsperaFilhos(std::span<const pid_t> filhos, std::chrono::steady_clock::duration limite);

// Forks a child that runs `corpo` (on the clock it inherits) and leaves with _exit, 0 when `corpo`
// answered S_OK; waits as EsperaFilhos does until `limite` and fails, with the child's HRESULT,
// unless it ended with 0. Used to save through another process before the parent starts a server
// or a COM thread. Call it inside ASSERT_NO_FATAL_FAILURE.
void CorreFilho(const std::function<HRESULT()>& corpo, std::chrono::steady_clock::duration limite);

// The unprivileged user as which a test that starts as root runs again what permissions change.
constexpr uid_t kUsuarioComum = 65534;

// Runs `corpo` as the test's user and, when that is root, first in a child forked before anything
// else (call it before the test starts a thread) as kUsuarioComum, with everything under
// `diretorio` made that user's and its processes shown to it in /proc as a user's own are
// (dumpable). A failure in the child, or a child that could not become that user, fails the test.
// Call it inside ASSERT_NO_FATAL_FAILURE.
void EmCadaUsuario(const std::string& diretorio, const std::function<void()>& corpo);

// Ends the calling process as a killed one ends, slowly: the caller, which must be the process's
// first thread, ends at once, so that the process counts as ending from then on (as a killed one
// does once its threads begin to exit), while `resto` runs on another thread with every
// descriptor still open; the process leaves with _exit(0) when `resto` returns.
[[noreturn]] void TerminaDevagar(std::function<void()> resto);

// A clock for a forked child that waits for another process's lock as long as that really takes:
// a TestClock whose sleepers block, at the local time of the clock that was in place, moved on as
// real time passes by a thread of its own for as long as it lives.
class RelogioTempoReal {
 public:
  RelogioTempoReal();
  ~RelogioTempoReal();
  RelogioTempoReal(const RelogioTempoReal&) = delete;
  RelogioTempoReal& operator=(const RelogioTempoReal&) = delete;

 private:
  SYSTEMTIME agora_;
  TestClock relogio_;
  std::atomic<bool> fim_{false};
  std::thread ponteiro_;
};

// What a racing child runs: its preparation, then barreira(), which returns once both children
// reached it (or after the barrier's time-out), then the race; its answer is the child's result.
using CorridaFilho = std::function<HRESULT(int indice, const std::function<void()>& barreira)>;

// Two racing children forked now and let run later, so that the parent can prepare what they race
// on after they exist: the parent should start no server or COM thread before it forks (a child
// of a process with threads is unreliable, under the emulator above all).
//
// Each child waits on a pipe until Libera, then runs its race on a RelogioTempoReal, so that
// waiting for the other process's lock takes real time; it leaves with _exit (the threads of its clock and of
// the stand-ins still running), 0 when its race answered S_OK. A parent that gives up (or is
// destroyed) closes the pipe, and the children leave without running.
class DoisFilhosEmEspera {
 public:
  DoisFilhosEmEspera() = default;
  ~DoisFilhosEmEspera();
  DoisFilhosEmEspera(const DoisFilhosEmEspera&) = delete;
  DoisFilhosEmEspera& operator=(const DoisFilhosEmEspera&) = delete;

  // The barrier lets the children on together once both reached it, or after `limiteBarreira` of
  // real time. Call it inside ASSERT_NO_FATAL_FAILURE.
  void Bifurca(const CorridaFilho& corrida, std::chrono::steady_clock::duration limiteBarreira);
  // Lets the children run, then waits as EsperaFilhos does until `limite` and fails, naming the
  // child and its HRESULT, for each that did not end with 0. Call it inside ASSERT_NO_FATAL_FAILURE.
  void Libera(std::chrono::steady_clock::duration limite);

 private:
  struct Relato {
    std::atomic<int> prontos;
    std::atomic<int32_t> erro[2];
  };
  [[noreturn]] void CorreNoFilho(int indice, const CorridaFilho& corrida,
                                 std::chrono::steady_clock::duration limiteBarreira);
  // Closes the parent's ends of the pipe and waits for the children not yet waited for.
  std::vector<int> Encerra(std::chrono::steady_clock::duration limite);

  int canal_[2] = {-1, -1};
  std::vector<pid_t> filhos_;
  Partilhado<Relato> relato_;  // shared with the children
};

// Forks the two children and lets them run at once (DoisFilhosEmEspera).
void CorreDoisFilhos(const CorridaFilho& corrida, std::chrono::steady_clock::duration limite,
                     std::chrono::steady_clock::duration limiteBarreira);
