// Seeded import files through the import library (its line splitting, line kinds and every field
// reader), the text file that the framework copies into the log, the framework's converters and
// the importers, in a temporary company (EmpresaApontamentos).
//
// An input is mostly a file of valid lines (records of an importer's line kinds, in one of its
// layouts, delimited or fixed) that is then cut, has lines doubled or re-separated, is given random
// bytes, or has line letters swapped; sometimes it stays intact, and then everything in it must
// import. What holds for every input:
// - no crash, no sanitizer report;
// - the run answers 1 exactly when nothing was logged (GetDeuErro and the log agree);
// - nothing is saved after a logged error: the files that the importer's saves write keep their bytes
//   (but for records that the server refused, message 27, when the others are saved); an importer
//   that saves each record as it is read checks its own rule instead (confereGravacao);
// - every log entry names a line of the file (1 .. the number of lines);
// - a valid number reads back exactly, through the library and through an intact import.
//
// The importers are a table (ImportadoresFuzz): each declares its line kinds, how a valid record is
// made of them, how it is created, which files its saves write and how an intact import is read
// back. Resources ('R'), technical sheets ('G' header, 'P' process, 'I' input, 'T' tolerance) and
// production reports ('P' header, 'R' resource, 'I' stock entry) are in it. Files mix the kinds of
// one importer at random and now and then a line of another importer's kind whose letter this one
// does not know, which must be ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/family/salvik/LeiauteImportacao.h"
#include "rules/importacao/CPPImportacaoV3.h"
#include "tests/fuzz/Fuzz.h"
#include "tests/rules/EmpresaApontamentos.h"

// A field of a line kind: its number, display name and, for fixed layouts, its width.
struct CampoFuzz {
  WORD numero;
  std::string nome;
  int largura;
  // A number: its text is made with '.' and written in the layout's decimal separator.
  bool decimal = false;
};

// The valid texts of one line by field number.
using TextosLinha = std::map<WORD, std::string>;

struct TipoLinhaFuzz {
  char letra;
  std::vector<CampoFuzz> campos;
  // A valid line of record `registro` (a number unique in the run, for codes).
  std::function<TextosLinha(Fuzz&, int registro)> gera;
};

// A line of a generated file as it was made.
struct LinhaFuzz {
  char letra;
  TextosLinha textos;
};
using RegistroFuzz = std::vector<LinhaFuzz>;

struct ArquivoFuzz;
struct ExecucaoImportacao;

struct ImportadorFuzz {
  std::string nome;
  std::string funcao;  // the layout's owner: "REC", "FTP", "APP"
  std::vector<TipoLinhaFuzz> tipos;
  // The letters of one valid record, in order (the first opens it).
  std::function<std::vector<char>(Fuzz&)> registro;
  // A new importer, initialised with the session of the test company, that does not open its log.
  std::function<std::unique_ptr<CPPImportacaoV3>()> cria;
  // The bytes of the files that the importer's saves write.
  std::function<std::string()> gravados;
  // Optional, before each input is made: clears what earlier inputs saved, for an importer whose
  // records' keys are few (a key saved before is refused), or saves what the input's records name.
  std::function<void()> limpa;
  // After an intact file imported with 1: each record read back from its class equals its lines
  // (failures of the test, with `contexto`).
  std::function<void(const std::vector<RegistroFuzz>&, const std::string& contexto)> confere;
  // Optional, for an importer that saves each record as it is read (then `gravados` is not
  // compared): after a damaged file, what was saved agrees with the run (failures of the test).
  std::function<void(const ArquivoFuzz&, const ExecucaoImportacao&, const std::string& contexto)>
      confereGravacao;
};

// A generated file: its bytes, the layout it was made in, its records, and whether the bytes are
// still the valid lines as made (then the import must succeed).
struct ArquivoFuzz {
  std::string bytes;
  LeiauteImportacao leiaute;
  std::vector<RegistroFuzz> registros;
  bool intacto = true;
};

// A layout for the line kinds: delimited (';' or a tab, the letter in column 1 or 2) or fixed (the
// letter at character 1, the fields after it in order), with ',' or '.' for decimals.
LeiauteImportacao LeiauteFuzz(Fuzz& fuzz, const std::string& nome, const std::vector<TipoLinhaFuzz>& tipos);
// One line in the layout (fixed fields padded: numbers with leading zeros, texts with blanks).
std::string LinhaNoLeiaute(const LeiauteImportacao& leiaute, char letra, const TextosLinha& textos);
// A file of 1..`maximoRegistros` records of `importador` in a new layout, with blank and "*" lines
// between them, LF or CRLF, sometimes a byte-order mark, sometimes no LF at the end; then, unless it
// stays intact, damaged. `outros` lends lines of foreign kinds. `contador` numbers the records of
// the run.
ArquivoFuzz GeraArquivoImportacao(Fuzz& fuzz, const ImportadorFuzz& importador,
                                  const std::vector<ImportadorFuzz>& outros, int maximoRegistros, int& contador);

// A number text with its digits kept, so that its exact value at any number of decimals is known.
struct NumeroFuzz {
  bool negativo = false;
  std::string inteiro;  // at least one digit
  std::string fracao;
  // In the layout's decimal separator.
  std::string Texto(char separadorDecimal) const;
  // The value times 10^casas, rounded half away from zero.
  int64_t Escalado(int casas) const;
};
NumeroFuzz GeraNumero(Fuzz& fuzz, int maximoInteiro, int maximoFracao, bool comSinal);

// What an import run left: its answer, GetDeuErro, the library's line count and the log's entries
// (without the byte-order mark; the copy of the file after the dashes not included).
struct ExecucaoImportacao {
  int resultado = -1;
  bool deuErro = false;
  int linhas = 0;
  std::vector<std::string> entradas;
  std::string log;  // whole, for messages
};

// The company of EmpresaApontamentos with what the importers' valid lines name: branch "01", sections
// "S1" and "S2", management account "3.01", resource types "TR1" (kind 1) and "TR2" (kind 2); for
// sheets, codes on the products (CAMISA with two grids, unit "UN" without decimals; TECIDO, unit
// "KG" of 3) and the service (COSTURA), and the locations in storage group 12 of branch 1 (flow FA,
// process PA and collection C1 are EmpresaRegras'; reports name an order like EmpresaApontamentos'
// (one for each input), its process P1, operation "O", resource RA, products P50 and P40 and
// location ALM).
class ImportacaoFuzz : public EmpresaApontamentos {
 public:
  // Checks with an input count each (the bounded test and fuzz_importacao use the same).
  void ExercitaLeitor(int entradas);
  void ExercitaArquivoTexto(int entradas);
  void ExercitaConversores(int entradas);
  // Every importer of the table, or only the one of layout function `funcao`.
  void ExercitaImportadores(int entradas, const std::string& funcao = "");

 protected:
  void SetUp() override;

  // The table of importers, over this company: resources first.
  std::vector<ImportadorFuzz> ImportadoresFuzz();
  // The company's PP files whose names begin with one of `prefixos` (upper case), named and in order.
  std::string ArquivosGravados(const std::vector<std::string>& prefixos) const;
  // Writes the file to the company's import directory and returns its path as the system writes it.
  std::string GravaEntrada(const std::string& bytes) const;
  // Runs the importer on the file in the layout (stored for its function first).
  ExecucaoImportacao Executa(CPPImportacaoV3& importador, const std::string& funcao,
                             const LeiauteImportacao& leiaute, const std::string& bytes);
  // The invariants of one run (failures of the test carry `contexto`).
  static void ConfereExecucao(const ExecucaoImportacao& execucao, const std::string& contexto);

  std::map<uint8_t, uint32_t> tipoRecurso_;

 private:
  ImportadorFuzz ImportadorFichas();
  ImportadorFuzz ImportadorApontamentos();
};
