// The groups of a report that totals its rows by a key and prints one line per group in the order
// of a hashed table of chains: the chains in table order, each from its newest group. That order
// is what the users know from these reports, so it stays; but a key's chain hash leaves fields out
// (and the order reports keep a small fixed table), so a chain can hold most of the groups. A group
// is therefore found through an index of its whole key beside the chains, and finding one costs
// the same however long its chain is. A report that prints its groups in the order they were made
// walks them so (ParaCadaNaOrdemFeita), whatever the chains.
//
// K needs a specialisation of PPChaveGrupo<K> with Cadeia (the table's hash), Indice (a hash of
// every field that Igual compares) and Igual. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K>
struct PPChaveGrupo;

// One more value into a hash of a whole key.
inline size_t PPMisturaHash(size_t hash, uint64_t valor) {
  return hash ^ (static_cast<size_t>(valor * 0x9E3779B97F4A7C15ull) + 0x9E3779B9u + (hash << 6) + (hash >> 2));
}

template <class K, class V>
class PPMapaGruposRelatorio {
 public:
  explicit PPMapaGruposRelatorio(uint32_t tamanho) { InitHashTable(tamanho); }

  // Empties the map and takes a table of `tamanho` chains (at least 1).
  void InitHashTable(uint32_t tamanho) {
    grupos_.clear();
    indice_.clear();
    cadeias_.assign(tamanho > 0 ? tamanho : 1, {});
  }

  size_t GetCount() const { return grupos_.size(); }

  V* Procura(const K& chave) {
    const auto achado = indice_.find(chave);
    return achado == indice_.end() ? nullptr : &grupos_[achado->second].second;
  }

  // A new group, which the key must not have yet: the head of its chain.
  V& Acrescenta(const K& chave, const V& valor) {
    const uint32_t numero = static_cast<uint32_t>(grupos_.size());
    grupos_.emplace_back(chave, valor);
    indice_.emplace(chave, numero);
    cadeias_[PPChaveGrupo<K>::Cadeia(chave) % cadeias_.size()].push_back(numero);
    return grupos_.back().second;
  }

  // The key's group, made from `inicial` when the key has none yet.
  V& Entra(const K& chave, const V& inicial) {
    V* grupo = Procura(chave);
    return grupo ? *grupo : Acrescenta(chave, inicial);
  }

  // `faz`(key, value) for each group in print order; the first negative result ends the walk and
  // is returned, else 0.
  template <class Funcao>
  int32_t ParaCada(Funcao faz) const {
    return Percorre(*this, faz);
  }
  template <class Funcao>
  int32_t ParaCada(Funcao faz) {
    return Percorre(*this, faz);
  }

  // `faz`(key, value) for each group in the order the groups were made.
  template <class Funcao>
  void ParaCadaNaOrdemFeita(Funcao faz) const {
    for (const auto& [chave, valor] : grupos_) faz(chave, valor);
  }

 private:
  template <class Mapa, class Funcao>
  static int32_t Percorre(Mapa& mapa, Funcao faz) {
    for (const std::vector<uint32_t>& cadeia : mapa.cadeias_)
      for (auto numero = cadeia.rbegin(); numero != cadeia.rend(); ++numero) {
        auto& [chave, valor] = mapa.grupos_[*numero];
        if (const int32_t hr = faz(chave, valor); hr < 0) return hr;
      }
    return 0;
  }

  struct Hash {
    size_t operator()(const K& chave) const { return PPChaveGrupo<K>::Indice(chave); }
  };
  struct Igual {
    bool operator()(const K& a, const K& b) const { return PPChaveGrupo<K>::Igual(a, b); }
  };

  std::vector<std::pair<K, V>> grupos_;  // in the order they were made
  std::vector<std::vector<uint32_t>> cadeias_;  // each chain's groups, oldest first
  std::unordered_map<K, uint32_t, Hash, Igual> indice_;
};
