// Bounded fuzz of a whole run over each fixture company: its data files damaged from a seed (bytes
// changed, cut, grown, emptied, deleted), then run with and without reparar. A run never crashes, answers 0 or a failure, sends only levels 0 and 2, and changes
// nothing but what a run may change: a record zero zeroed (with reparar) and a missing file created
// empty. The classes that the checks' references start (master settings, calendars, production
// operations) are recording class objects throughout, so that the checks are the only writers of
// the files: the real classes rewrite the version record and the master settings, make a default
// calendar and create their own files as they start, which is the server's doing, not the check's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "server/idl/VarmoFichaTecnicaMestre.h"
#include "server/idl/VarmoIdentificadores.h"
#include "server/idl/VarmoTipoOPProcessos.h"
#include "tests/checks/EmpresaChecksApontamentos.h"
#include "tests/checks/EmpresaChecksFichas.h"
#include "tests/checks/EmpresaChecksManutencao.h"
#include "tests/checks/EmpresaChecksMetas.h"
#include "tests/checks/EmpresaChecksOP.h"
#include "tests/checks/EmpresaChecksRecursos.h"
#include "tests/fuzz/Fuzz.h"

namespace ChecksFuzzTest {

namespace {

// Each input is one whole run, which walks the calendars' thousands of days: every kind of damage
// several times over the companies, within the time a test may take under the sanitizers on a busy
// machine.
constexpr int kEntradas = 12;
// The longest record zero of the module's files.
constexpr size_t kMaiorRegistroZero = 512;
// The module's settings.
constexpr const char* kArquivoMestre = "PPMESTRE.DAT";

// The lock files that the handlers' reads of resources and order types take: every taker writes
// its own, so they are neither data to damage nor a change of a run.
bool EhArquivoMarca(const std::string& nome) { return nome.rfind("XXMARCA", 0) == 0; }

bool EhArquivoDados(const std::string& nome) {
  if (nome.size() < 4 || nome == kArquivoControle || EhArquivoMarca(nome)) return false;
  std::string extensao = nome.substr(nome.size() - 4);
  std::transform(extensao.begin(), extensao.end(), extensao.begin(), ::toupper);
  return extensao == ".DAT";
}

bool SoZeros(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// What a run may have done to one file: nothing, its record zero zeroed (with reparar), or its
// creation empty when it was missing (or its zero header when it was empty).
bool MudancaPermitida(const std::map<std::string, std::string>& antes, const std::string& nome,
                      const std::string& depois, bool reparar) {
  const auto anterior = antes.find(nome);
  if (anterior == antes.end() || anterior->second.empty()) return CriadoVazio(depois);
  if (anterior->second == depois) return true;
  if (!reparar || anterior->second.size() != depois.size()) return false;
  size_t primeira = 0;
  while (anterior->second[primeira] == depois[primeira]) ++primeira;
  size_t ultima = depois.size();
  while (anterior->second[ultima - 1] == depois[ultima - 1]) --ultima;
  return ultima <= kMaiorRegistroZero && SoZeros(depois.substr(0, ultima));
}

template <class Empresa>
class ChecksFuzz : public Empresa {
 protected:
  using Empresa::empresa_;

  // Damages one data file of the company, whose name it answers; the kind of damage counted in the
  // tally.
  std::string Danifica(Fuzz& fuzz, const std::vector<std::string>& nomes) {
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
        return nome;
    }
    empresa_.Escreve(nome, bytes);
    return nome;
  }
};

// The companies: every group of master data; the technical sheets with what they point at; the
// maintenance plans and orders; the targets and requirements; the orders with every kind of child;
// the production reports with what they point at.
using Empresas = ::testing::Types<EmpresaChecksRecursos, EmpresaChecksFichas, EmpresaChecksManutencao,
                                  EmpresaChecksMetas, EmpresaChecksOP, EmpresaChecksApontamentos>;
TYPED_TEST_SUITE(ChecksFuzz, Empresas);

}  // namespace

TYPED_TEST(ChecksFuzz, DamagedFilesNeverCrashARunAndChangeOnlyWhatARunMay) {
  ASSERT_NO_FATAL_FAILURE(this->ComClasseGravadora());
  ClasseGravadora calendario(CLSID_QVPP_Calendario, IID_IQVPP_Calendario, typeid(IQVPP_Calendario), S_OK);
  ASSERT_EQ(calendario.Registro(), S_OK);
  ClasseGravadora operacoes(CLSID_QVPP_OperacaoProducao, IID_IQVPP_OperacaoProducao, typeid(IQVPP_OperacaoProducao),
                            S_OK);
  ASSERT_EQ(operacoes.Registro(), S_OK);
  // A first run creates the files that the company lacks, so that they are damaged too.
  ASSERT_EQ(this->Roda(), 0);
  const auto limpo = this->Arquivos();
  std::vector<std::string> nomes;
  for (const auto& [nome, bytes] : limpo)
    if (EhArquivoDados(nome)) nomes.push_back(nome);
  ASSERT_FALSE(nomes.empty());

  Fuzz fuzz(std::string("checks ") + typeid(TypeParam).name());
  for (int entrada = 0; entrada < kEntradas; ++entrada) {
    fuzz.NovaEntrada();
    this->empresa_.Restaura(limpo);
    const std::string danificado = this->Danifica(fuzz, nomes);
    const bool reparar = fuzz.Chance(2);
    const auto antes = this->Arquivos();
    const int resultado = this->Roda(reparar);
    fuzz.Conta("result", resultado == 0 ? "0" : resultado == E_FAIL ? "E_FAIL" : "negative");
    EXPECT_LE(resultado, 0) << "input " << entrada;
    const auto depois = this->Arquivos();
    for (const auto& [nome, bytes] : antes) EXPECT_TRUE(depois.count(nome)) << nome << " was deleted";
    for (const auto& [nome, bytes] : depois) {
      if (nome == kArquivoControle || EhArquivoMarca(nome)) continue;
      // A reference read starts the module's servers, and a starting server mends a damaged
      // settings record as every session's start does.
      if (nome == kArquivoMestre && danificado == kArquivoMestre) continue;
      EXPECT_TRUE(MudancaPermitida(antes, nome, bytes, reparar)) << nome << ", input " << entrada;
    }
  }
}

}  // namespace ChecksFuzzTest
