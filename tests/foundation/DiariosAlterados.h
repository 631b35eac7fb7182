// The changes that a journal left by an operation (foundation/CQVDiarioOperacao.h) meets on disk,
// for the tests of its readers: a changed, lost or added byte or bytes after its entries, which are
// damage, and the cuts that a kill makes, which read as the journal before its last entry. Each is
// made from the journal's own bytes, found entry by entry through their frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DiarioAlterado {
  const char* nome;
  std::string bytes;
  bool danificado;  // else a cut that a kill leaves, read as the entries before the last
};

namespace DiariosAlterados {

constexpr size_t kCabecalho = 12;  // mark, size of the payload, checksum

// Where each whole entry of the journal begins, and its end after the last.
inline std::vector<size_t> Inicios(const std::string& diario) {
  std::vector<size_t> inicios{0};
  while (inicios.back() + kCabecalho <= diario.size()) {
    uint32_t tamanho = 0;
    std::memcpy(&tamanho, diario.data() + inicios.back() + 4, sizeof tamanho);
    if (inicios.back() + kCabecalho + tamanho > diario.size()) break;
    inicios.push_back(inicios.back() + kCabecalho + tamanho);
  }
  return inicios;
}

inline std::string Troca(std::string bytes, size_t posicao, uint8_t mascara = 0x01) {
  bytes[posicao] = static_cast<char>(bytes[posicao] ^ mascara);
  return bytes;
}

// The bytes without `quantos` of them from `posicao` on, or with one more put in there.
inline std::string Sem(std::string bytes, size_t posicao, size_t quantos) { return bytes.erase(posicao, quantos); }
inline std::string Com(std::string bytes, size_t posicao, char byte) { return bytes.insert(posicao, 1, byte); }

}  // namespace DiariosAlterados

// The changes of a journal of at least three whole entries and nothing after them.
inline std::vector<DiarioAlterado> AlteracoesDoDiario(const std::string& diario) {
  using namespace DiariosAlterados;
  const std::vector<size_t> inicios = Inicios(diario);
  const size_t n = inicios.size() - 1;
  if (n < 3 || inicios.back() != diario.size()) return {};
  const size_t meio = inicios[n / 2], ultima = inicios[n - 1];
  return {
      {"a byte of the first entry's header", Troca(diario, 8), true},
      {"a byte of the first entry's payload", Troca(diario, kCabecalho + 1), true},
      {"a byte of a middle entry", Troca(diario, (meio + inicios[n / 2 + 1]) / 2), true},
      {"a byte of the last entry's payload", Troca(diario, diario.size() - 1), true},
      // Longer than the file: it would read as a cut, and drop a whole entry.
      {"the last entry's size lengthened", Troca(diario, ultima + 5), true},
      {"a middle entry's size changed", Troca(diario, meio + 4, 0x80), true},
      {"bytes after the last entry that begin no entry", diario + std::string(5, '\0'), true},
      {"an entry's header of size 0 after the last", diario + diario.substr(0, 4) + std::string(8, '\0'), true},
      // A byte lost from or added to a size: it runs past the end, over whole entries.
      {"a byte lost from a middle entry's size", Sem(diario, meio + 7, 1), true},
      {"a byte added to a middle entry's size", Com(diario, meio + 7, '\x01'), true},
      {"the last entry cut, then a whole entry", diario.substr(0, ultima + kCabecalho) + diario.substr(0, inicios[1]),
       true},
      // Lost from inside the last entry, where no bytes complete its checksum.
      {"a byte lost from the last entry's checksum", Sem(diario, ultima + 8, 1), true},
      {"two bytes lost from the last entry's payload", Sem(diario, ultima + kCabecalho + 1, 2), true},
      {"a cut inside the last entry", diario.substr(0, diario.size() - 1), false},
      {"a cut inside the last entry's header", diario.substr(0, ultima + 6), false},
      {"a cut at the last entry's beginning", diario.substr(0, ultima), false},
  };
}
