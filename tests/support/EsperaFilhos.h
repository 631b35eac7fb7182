// The end of the children a test forks, and two forked children racing each other.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <span>
#include <vector>

#include "platform/win32/base.h"

// Waits for the children until `limite` from now and gives their wait statuses, in their order. A
// child still running then is killed, its status the kill's, and reported as the fatal failure
// "child <index> did not end": call it inside ASSERT_NO_FATAL_FAILURE to stop the test there.
std::vector<int> EsperaFilhos(std::span<const pid_t> filhos, std::chrono::steady_clock::duration limite);

// Forks a child that runs `corpo` (on the clock it inherits) and leaves with _exit, 0 when `corpo`
// answered S_OK; waits as EsperaFilhos does until `limite` and fails, with the child's HRESULT,
// unless it ended with 0. Used to save through another process before the parent starts a server
// or a COM thread. Call it inside ASSERT_NO_FATAL_FAILURE.
void CorreFilho(const std::function<HRESULT()>& corpo, std::chrono::steady_clock::duration limite);

// What a racing child runs: its preparation, then barreira(), which returns once both children
// reached it (or after the barrier's time-out), then the race; its answer is the child's result.
using CorridaFilho = std::function<HRESULT(int indice, const std::function<void()>& barreira)>;

// Forks children 0 and 1, each running `corrida` on a clock of its own that a thread of its own
// moves on in real time, so that waiting for the other process's lock takes real time; a child
// leaves with _exit (the threads of its clock and of the stand-ins still running), 0 when its race
// answered S_OK. The parent waits as EsperaFilhos does until `limite` and fails, naming the child
// and its HRESULT, for each that did not end with 0. The parent should start no server or COM
// thread that the children need before they exist. Call it inside ASSERT_NO_FATAL_FAILURE.
void CorreDoisFilhos(const CorridaFilho& corrida, std::chrono::steady_clock::duration limite,
                     std::chrono::steady_clock::duration limiteBarreira);
