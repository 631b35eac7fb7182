// What the benchmarks share: stopping on a failed step, the directory a run works in, timing, and
// the registry values of the company a run makes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/com/currency.h"

using Relogio = std::chrono::steady_clock;

// The seconds since `inicio`.
double Segundos(Relogio::time_point inicio);

// A currency value of whole units.
inline CY Unidades(int64_t unidades) { return CYDeInt64(unidades * 10000); }

// Writes the text value `nome` under HKEY_LOCAL_MACHINE\chave of the run's registry, creating the
// key; a failure ends the run.
void GravaValorRegistro(const char* chave, const char* nome, const std::string& valor);

// Prints which step failed with its result and ends the run.
[[noreturn]] void Falha(const char* o_que, long resultado);

// The count argv[indice] (1 to `maximo`), `padrao` when it is not given; another ends the run naming
// `o_que`.
uint32_t ContagemDoArgumento(int argc, char** argv, int indice, uint32_t padrao, uint32_t maximo, const char* o_que);

// argv[2] when given, else a new directory under TMPDIR (or /tmp).
std::string DiretorioDoBench(int argc, char** argv);
