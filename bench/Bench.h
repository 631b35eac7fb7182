// What the benchmarks share: stopping on a failed step, the directory a run works in, timing, and
// the registry values of the company a run makes.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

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

// Runs `corpo` in a child process of its own (a company, its server and its stand-ins live and end
// with it) and answers the bytes it answered, sent through a pipe; a child that fails ends the run
// naming `o_que`. Call it before this process starts any thread of its own.
std::string BytesDoFilho(const char* o_que, const std::function<std::string()>& corpo);

// The same for a value copied byte for byte.
template <class T>
T NoFilho(const char* o_que, const std::function<T()>& corpo) {
  static_assert(std::is_trivially_copyable_v<T>);
  const std::string bytes = BytesDoFilho(o_que, [&] {
    const T valor = corpo();
    return std::string(reinterpret_cast<const char*>(&valor), sizeof valor);
  });
  if (bytes.size() != sizeof(T)) Falha(o_que, static_cast<long>(bytes.size()));
  T valor;
  std::memcpy(static_cast<void*>(&valor), bytes.data(), sizeof valor);
  return valor;
}
