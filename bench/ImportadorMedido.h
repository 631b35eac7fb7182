// An importer whose saves (GravaRegistros) are timed apart, so that a bench shows the reading and
// checking of the lines and the saving separately.
#pragma once

#include "bench/Bench.h"

template <class Importador>
class ImportadorMedido : public Importador {
 public:
  double segundosGravacao = 0;
  void GravaRegistros() override {
    const Relogio::time_point inicio = Relogio::now();
    Importador::GravaRegistros();
    segundosGravacao = Segundos(inicio);
  }
};
