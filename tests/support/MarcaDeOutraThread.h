// A module lock held by another holder of the process, as a test needs one: a thread of its own
// takes it and keeps it until Desmarca or the end of the object. A lock that the test's own thread
// held would be refused at once (foundation/CQVArqMarca.h), never waited for.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/CQVArqMarca.h"

class MarcaDeOutraThread {
 public:
  // The take's result: 0 when held.
  int Marca(const char* diretorio, int numeroMarca) {
    resultado_ = -1;
    fim_ = false;
    thread_ = std::thread([this, diretorio, numeroMarca] {
      CQVArqMarca marca;
      resultado_ = marca.Marca(diretorio, numeroMarca);
      while (!fim_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (resultado_ == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return resultado_;
  }
  int Desmarca() {
    fim_ = true;
    if (thread_.joinable()) thread_.join();
    return 0;
  }
  ~MarcaDeOutraThread() { Desmarca(); }

 private:
  std::thread thread_;
  std::atomic<int> resultado_{-1};
  std::atomic<bool> fim_{false};
};
