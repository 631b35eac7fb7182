// A test clock moved step by step beside the code under test, for the tests of waits that end on
// the clock: the file services' retries and the lock's waits.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/clock.h"

// Runs `corpo` on a thread of its own, on a clock that moves by 10 ms whenever it waits, and calls
// `aoMover` with how far the clock has moved after each step.
template <typename Corpo, typename AoMover>
void NoRelogio(TestClock& relogio, Corpo corpo, AoMover aoMover) {
  std::atomic<bool> fim{false}, visto{false}, saiu{false};
  std::thread corre([&] {
    corpo();
    fim = true;
    // On the clock until the test has seen the end, so that its wait for a waiter ends.
    while (!visto) Sleep(1);
    saiu = true;
  });
  for (DWORD movido = 10; !fim; movido += 10) {
    relogio.AwaitSettledWaiters(1);
    relogio.Advance(10);
    aoMover(movido);
  }
  visto = true;
  while (!saiu) {
    relogio.Advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  corre.join();
}
