// Sets the machine's time zone (TZ) for the life of the object and puts the previous one back, so
// that a test of local time reads the same on every machine.
#pragma once

#include <time.h>

#include <cstdlib>
#include <string>

class FusoHorario {
 public:
  explicit FusoHorario(const char* fuso) {
    if (const char* atual = getenv("TZ")) anterior_ = atual, tinha_ = true;
    setenv("TZ", fuso, 1);
    tzset();
  }
  ~FusoHorario() {
    tinha_ ? setenv("TZ", anterior_.c_str(), 1) : unsetenv("TZ");
    tzset();
  }
  FusoHorario(const FusoHorario&) = delete;
  FusoHorario& operator=(const FusoHorario&) = delete;

 private:
  std::string anterior_;
  bool tinha_ = false;
};
