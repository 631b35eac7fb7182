// Bounded fuzz of a whole run: the fixture company's data files damaged from a seed (bytes
// changed, cut, grown, emptied, deleted), then run with and without reparar. A run never crashes,
// answers 0 or a failure, sends only levels 0 and 2, and changes nothing but what a run may change:
// a record zero zeroed (with reparar) and a missing file created empty. The master settings class
// is a recording class object throughout, so that the checks are the only writers of the files
// (the real class rewrites the version record and the month of implantation as it starts).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/checks/HostChecks.h"
#include "tests/fuzz/Fuzz.h"

namespace {

// Enough to meet every kind of damage on every file a few times; each input is one whole run.
constexpr int kEntradas = 150;
// The record-file engine's control file, where it notes the files it creates: the engine's, not
// the module's, so neither damaged nor compared.
constexpr const char* kArquivoControle = "QVCTLARQ.DAT";
// The longest record zero of the module's files.
constexpr size_t kMaiorRegistroZero = 512;

bool EhArquivoDados(const std::string& nome) {
  if (nome.size() < 4 || nome == kArquivoControle) return false;
  std::string extensao = nome.substr(nome.size() - 4);
  std::transform(extensao.begin(), extensao.end(), extensao.begin(), ::toupper);
  return extensao == ".DAT";
}

bool SoZeros(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// What a run may have done to one file: nothing, its record zero zeroed (with reparar), or its
// creation with nothing but zeros when it was missing (or its zero header when it was empty), or
// with the signature alone for a variable-record file.
bool MudancaPermitida(const std::map<std::string, std::string>& antes, const std::string& nome,
                      const std::string& depois, bool reparar) {
  const auto anterior = antes.find(nome);
  if (anterior == antes.end() || anterior->second.empty()) return SoZeros(depois) || depois == "QV";
  if (anterior->second == depois) return true;
  if (!reparar || anterior->second.size() != depois.size()) return false;
  size_t primeira = 0;
  while (anterior->second[primeira] == depois[primeira]) ++primeira;
  size_t ultima = depois.size();
  while (anterior->second[ultima - 1] == depois[ultima - 1]) --ultima;
  return ultima <= kMaiorRegistroZero && SoZeros(depois.substr(0, ultima));
}

class ChecksFuzz : public ChecksHost {
 protected:
  // Damages one data file of the company; the kind of damage counted in the tally.
  void Danifica(Fuzz& fuzz, const std::vector<std::string>& nomes) {
    const std::string& nome = fuzz.Escolhe(nomes);
    std::string bytes = empresa_.Le(nome);
    switch (fuzz.Numero(5)) {
      case 0:
        fuzz.Conta("damage", "bytes");
        for (uint32_t n = fuzz.Entre(1, 4); n > 0 && !bytes.empty(); --n)
          bytes[fuzz.Numero(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(fuzz.Numero(256));
        break;
      case 1:
        fuzz.Conta("damage", "cut");
        bytes.resize(fuzz.Numero(static_cast<uint32_t>(bytes.size())));
        break;
      case 2:
        fuzz.Conta("damage", "grown");
        bytes += fuzz.Aleatorios(fuzz.Entre(1, 600));
        break;
      case 3:
        fuzz.Conta("damage", "empty");
        bytes.clear();
        break;
      default:
        fuzz.Conta("damage", "deleted");
        empresa_.Apaga(nome);
        return;
    }
    empresa_.Escreve(nome, bytes);
  }
};

}  // namespace

TEST_F(ChecksFuzz, DamagedFilesNeverCrashARunAndChangeOnlyWhatARunMay) {
  ASSERT_NO_FATAL_FAILURE(ComClasseGravadora());
  const auto limpo = Arquivos();
  std::vector<std::string> nomes;
  for (const auto& [nome, bytes] : limpo)
    if (EhArquivoDados(nome)) nomes.push_back(nome);
  ASSERT_FALSE(nomes.empty());

  Fuzz fuzz("checks");
  for (int entrada = 0; entrada < kEntradas; ++entrada) {
    fuzz.NovaEntrada();
    empresa_.Restaura(limpo);
    Danifica(fuzz, nomes);
    const bool reparar = fuzz.Chance(2);
    const auto antes = Arquivos();
    const int resultado = Roda(reparar);
    fuzz.Conta("result", resultado == 0 ? "0" : resultado == E_FAIL ? "E_FAIL" : "negative");
    EXPECT_LE(resultado, 0) << "input " << entrada;
    const auto depois = Arquivos();
    for (const auto& [nome, bytes] : antes) EXPECT_TRUE(depois.count(nome)) << nome << " was deleted";
    for (const auto& [nome, bytes] : depois) {
      if (nome == kArquivoControle) continue;
      EXPECT_TRUE(MudancaPermitida(antes, nome, bytes, reparar)) << nome << ", input " << entrada;
    }
  }
}
