// The one walk of the checks. A check declares what is its own (title, files, walk, deletion flag,
// identity line, field tests in order, child levels) in constant tables; CPPCheckDeclarado opens,
// walks, tests and reports from them with the protocol of CPPCheck:
//
// - Flat walk: AbrirArquivos opens the files of every pass in order (the first failure ends the
//   check); each pass examines records 1..n of its first file.
// - Month walk: AbrirArquivos opens nothing; each pass runs over the months of the date window,
//   01/1927 to 12/2026. A month whose first file does not exist is passed over; otherwise the files
//   of the month before are closed and the month's files opened in order, the first failure
//   abandoning the month (the opening's lines have gone out at once). A second pass, when
//   declared, walks the months again with its own files.
// - Per record: progress, read into a zeroed buffer ("Não foi possível ler o registro!" and the
//   tests still run), a record whose deletion flag is 1 skipped when the pass says so, then the
//   field tests in the declared order, then each child level, then the identity line and the lines.
// - Child level: the parent holds the first child's record number and a count (or a single
//   reference); child i is record first + i of the child file. Each child gets its own context
//   (the sub-label formatted with the parent's context and its record number); its lines go out as
//   context + joining + line among the parent's lines; levels nest. A level may be passed over while
//   the parent is deleted or while a byte of the parent is 0, may number its children by their index
//   instead of their record, and may leave them out of the progress. A pass may give its children a
//   context of their own instead of the identity line. A level may also name a third
//   number of the reference (a 16-bit word in the parent): then all of them zero means no child,
//   and some zero with others set gives the parent's context + the level's reference line.
//   A level may be optional (all numbers 0 silent, its inconsistency line only when partly zero),
//   may leave a child that cannot be read untested, and may go by its count alone (a first
//   number of 0 then walks from the file's header, record 0). A field test may walk a level in its
//   place among the fields (kNivel): its lines then go into the list of the record being tested.
//
// What a table cannot say (a rule by record type, a test that depends on another field) is a
// PPRegraCheck in the field list: a small function that tests the record and appends its lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "checks/CPPCheck.h"

class CPPCheckDeclarado;
struct PPNivelFilho;

// A constant table of a declaration, seen from a C array.
template <class T>
struct PPTabela {
  const T* itens = nullptr;
  size_t quantidade = 0;

  constexpr PPTabela() = default;
  template <size_t N>
  constexpr PPTabela(const T (&tabela)[N]) : itens(tabela), quantidade(N) {}
  constexpr const T* begin() const { return itens; }
  constexpr const T* end() const { return itens + quantidade; }
  constexpr size_t size() const { return quantidade; }
  constexpr const T& operator[](size_t i) const { return itens[i]; }
};

// A field of a record as a declaration's function reads it (copied out: records are unaligned).
template <class T>
T PPLeCampo(const uint8_t* registro, size_t deslocamento) {
  T valor;
  std::memcpy(&valor, registro + deslocamento, sizeof valor);
  return valor;
}

// A product number and its three 16-bit grid positions, as a record keeps them from `produto` and
// `grades`.
inline _REG_POSICAO_PRODUTOPS PPLePosicaoProduto(const uint8_t* registro, size_t produto, size_t grades) {
  _REG_POSICAO_PRODUTOPS posicao{};
  posicao.lPonteiroProduto = PPLeCampo<uint32_t>(registro, produto);
  posicao.iPonteiroItemGrade1 = PPLeCampo<uint16_t>(registro, grades);
  posicao.iPonteiroItemGrade2 = PPLeCampo<uint16_t>(registro, grades + 2);
  posicao.iPonteiroItemGrade3 = PPLeCampo<uint16_t>(registro, grades + 4);
  return posicao;
}

// A test that a table cannot state; the record is the buffer of the level being tested.
using PPRegraCheck = void (*)(CPPCheckDeclarado& check, const uint8_t* registro, CStringArray* lista);

// What a field test applies to the field's bytes (little-endian numbers of the field's width).
enum class PPRegra : uint8_t {
  kCodigo,               // text: ValidaCodigo with the record number; presence only when deleted
                         // (kPPCodigoCompleto: always whole)
  kTexto,                // text: ValidaTexto
  kFlag,                 // byte: ValidaFlag
  kZerosBytes,           // ValidaZerosBytes over the width
  kZerosWords,           // ValidaZerosWords over the width
  kZerosLongs,           // ValidaZerosLongs over the width
  kZerosMoedas,          // ValidaZerosMoedas over the width
  kValor,                // signed number: ValidaValor (kPPNaoZero, kPPNaoNegativo)
  kValorMoeda,           // 8-byte currency: ValidaValorMoeda (kPPNaoZero)
  kData,                 // day number: ValidaData (kPPObrigatorio)
  kHora,                 // minutes: ValidaHora
  kMesAno,               // month number: ValidaMesAno
  kAtivoInativo,         // byte: ValidaAtivoInativo
  kOperacaoParada,       // byte: ValidaOperacaoParada
  kIgual,                // number other than `valor` -> the label as the whole line
  kDiferente,            // number equal to `valor` -> the label as the whole line
  kReferenciaDinamica,   // byte offset into the variable-record file number `valor` of the level's files
  kTipoOP,               // the reference validators of the same names
  kSecao,
  kRecurso,
  kProcesso,
  kFluxo,
  kFilial,
  kProjeto,
  kLocal,
  kMensagem,
  kTipoRecurso,
  kLote,
  kVolume,
  kOperacao,
  kInfSuplementar,
  kMotivoRefugo,
  kPlanoManutencao,
  kRequisitante,
  kContaGerencial,
  kContaContabil,        // `valor` is the mode of ValidaContaContabil
  kUnidadeMedida,        // ValidaUnidadeMedida (kPPObrigatorio); `valor` is the offset of the unit's kind byte
  kUsuario,
  kMovimento,            // period keys (kPPChaveDoMes: a record number of the month walked)
  kOP,
  kApontamento,
  kNecessidade,
  kFuncao,               // the declaration's own function
  kDescricao,            // byte without a text of `descricao` -> the label as the whole line
  kProdutoServico,       // number and grid positions of a product or service whose kind byte is at `valor`
                         // ('P' ValidaProduto without the own-product demand, 'S' ValidaServico, another
                         // kind "Tipo produto/serviço inválido!" and no reference test)
  kNivel,                // the child level `nivel`, walked here among the fields, its lines into the field list
};

// The text of a code of the module's tables (GetDescricao...); empty for a code without one.
using PPTextoCodigo = CString (*)(char codigo);

// Switches of a field test.
enum : uint8_t {
  kPPObrigatorio = 0x01,
  kPPNaoZero = 0x02,
  kPPNaoNegativo = 0x04,
  // Dispensed (not read) while the level's deletion flag is not 0.
  kPPDispensarExcluido = 0x08,
  // Tested only when the field is not 0.
  kPPSeNaoZero = 0x10,
  // The field is a record number of the month being walked, tested as its period key.
  kPPChaveDoMes = 0x20,
  // kCodigo: the whole code rule whatever the deletion flag.
  kPPCodigoCompleto = 0x40,
  // kValor: the field (1 or 2 bytes) is unsigned, so never negative.
  kPPSemSinal = 0x80,
};

struct PPCampoCheck {
  uint16_t deslocamento;
  uint16_t tamanho;
  PPRegra regra;
  const char* rotulo = nullptr;  // the %s of the rule's lines (kIgual: the whole line)
  uint8_t chaves = 0;
  int32_t valor = 0;
  PPRegraCheck funcao = nullptr;
  PPTextoCodigo descricao = nullptr;  // kDescricao
  const PPNivelFilho* nivel = nullptr;  // kNivel: the level walked from the parent's context ""
};

struct PPArquivoCheck {
  const char* nome;          // the file's name, or in a month walk the prefix of the month's file
  uint16_t tamanhoRegistro;  // 0: a variable-record file
  bool verificarZero = true;
  // A missing file ends a flat walk silently instead of being created (a month walk always passes
  // over a month whose first file is missing).
  bool exigeExistencia = false;
};

// An argument of an identity or context line, put in for the format's conversions in order.
enum class PPArgumento : uint8_t {
  kRegistro,  // the record number
  kTexto,     // the text of the field (read within its width)
  kChave,     // the period key of (month walked, record number) as text
  kData,      // the 16-bit day number of the field as dd/mm/yy
  kChaveCampo,  // the period key of (month walked, the field's record number, 0 included) as text
};
struct PPArgumentoIdentidade {
  PPArgumento tipo;
  uint16_t deslocamento = 0;
  uint16_t tamanho = 0;
};
struct PPIdentidade {
  const char* formato;
  PPTabela<PPArgumentoIdentidade> argumentos;
};

// Deletion flag offset of a level without one.
constexpr int16_t kPPSemExclusao = -1;
// Count offset of a child level that is a single reference.
constexpr int16_t kPPReferenciaUnica = -1;
// Condition offset of a child level that is always walked.
constexpr int16_t kPPSemCondicao = -1;

// Switches of a child level.
enum : uint8_t {
  // The children do not advance the progress.
  kPPFilhoSemProgresso = 0x01,
  // The sub-label takes the child's index (from 0) as its only argument, without the parent's context.
  kPPFilhoPorIndice = 0x02,
  // The level is passed over while the parent's deletion flag is not 0.
  kPPFilhoDispensarExcluido = 0x04,
  // A parent whose numbers are all 0 has no such children: silent; partly 0 gives textoInconsistencia.
  kPPFilhoOpcional = 0x08,
  // A child that cannot be read gets its read line only: no test, no nested level.
  kPPFilhoLeituraEncerra = 0x10,
  // The count alone says how many children there are: a first number of 0 walks records 0, 1, ...,
  // and the zeros of the file's header fail the child's required fields.
  kPPFilhoPelaQuantidade = 0x20,
};
// Offset of the third number of a child level whose reference has none.
constexpr int16_t kPPSemComplemento = -1;

struct PPNivelFilho {
  uint16_t deslocamentoPrimeiro;   // 32-bit record number of the first child in the parent record
  int16_t deslocamentoQuantidade;  // 16-bit count in the parent record, or kPPReferenciaUnica
  uint8_t arquivo;                 // index of the child file among the pass's files
  const char* subRotulo;           // the child's context: parent context (%s), child record (%i)
  const char* juncao;              // between the child's context and each of its lines
  const char* textoLeitura;        // line of a child that cannot be read
  const char* textoInconsistencia; // bare line when the parent names no child; null: none
  int16_t exclusao = kPPSemExclusao;
  PPTabela<PPCampoCheck> campos;
  PPTabela<PPNivelFilho> filhos = {};  // nested levels
  uint8_t chaves = 0;                  // kPPFilho... switches
  int16_t condicao = kPPSemCondicao;   // a byte of the parent that must not be 0 for the level to be walked
  // Line after the parent's context when the parent's numbers are partly zero; all zero is a
  // parent without such children, silent. Null: textoInconsistencia as above.
  const char* textoReferencia = nullptr;
  // A 16-bit number of the parent that the reference also needs, or kPPSemComplemento.
  int16_t deslocamentoComplemento = kPPSemComplemento;
};

struct PPPassagem {
  PPTabela<PPArquivoCheck> arquivos;  // in opening order; the first is walked
  int16_t exclusao;                   // deletion flag of the walked record, or kPPSemExclusao
  bool pularExcluido;                 // a record whose deletion flag is 1 is not examined
  PPIdentidade identidade;
  PPTabela<PPCampoCheck> campos;
  PPTabela<PPNivelFilho> filhos = {};
  PPIdentidade contexto = {nullptr, {}};  // the children's context; without a format, the identity line
};

enum class PPPercurso : uint8_t { kPlano, kMeses };

struct PPDeclaracaoCheck {
  const char* titulo;  // Windows-1252
  PPPercurso percurso;
  PPTabela<PPPassagem> passagens;
};

class CPPCheckDeclarado : public CPPCheck {
 public:
  explicit CPPCheckDeclarado(const PPDeclaracaoCheck& declaracao);
  ~CPPCheckDeclarado() override;

  bool AbrirArquivos() override;
  void VerificarArquivos() override;
  void FecharArquivos() override;

  // What the declarations' functions see: the month walked (0 in a flat walk), the record being
  // examined at the level being tested, its deletion flag, whether it is the last child of its
  // level, and the files of the pass walked.
  uint16_t GetMesAno() const { return usMesAno; }
  uint32_t GetRegistro() const { return registroAtual; }
  bool GetExcluido() const { return excluidoAtual; }
  bool GetUltimoFilho() const { return ultimoFilho; }
  uint32_t ChaveDoMes(uint32_t registro) const;
  CQVArqEx& GetArquivo(size_t indice);
  CQVArqDyn& GetArquivoDinamico(size_t indice);
  // The product of the record at `produto`, with its grid positions from `grades` (by the kind
  // letter at `tipo`, a product or a service): required, the company's own, and not read while
  // the record is deleted.
  void ValidaProdutoProprio(const uint8_t* registro, size_t produto, size_t grades, CStringArray* lista);
  void ValidaProdutoServicoProprio(const uint8_t* registro, size_t produto, size_t grades, size_t tipo,
                                   CStringArray* lista);
  // Runs field tests in order on the record, as the walk runs a level's (a rule that chooses a table
  // by a field of the record runs the chosen one).
  void TestaCampos(const PPTabela<PPCampoCheck>& campos, const uint8_t* registro, CStringArray* lista);
  // The kDescricao test of the field: true when its byte has a text; otherwise its line is added.
  bool ValidaDescricao(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista);
  // The text of an identity or context line of the record.
  CString Identidade(const PPIdentidade& identidade, const uint8_t* registro) const;

 protected:
  struct Arquivo;
  // Runs one field test on the record.
  void TestaCampo(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista);

 private:
  bool AbreArquivos(size_t passagem);
  void PercorrePassagem(const PPPassagem& passagem);
  void PercorreMeses(const PPPassagem& passagem);
  void VerificaRegistro(const PPPassagem& passagem, uint32_t registro);
  // The levels' lines go into `destino` (null: the pending lines).
  void VerificaFilhos(const PPTabela<PPNivelFilho>& filhos, const uint8_t* pai, const CString& contexto,
                      CStringArray* destino = nullptr);
  void VerificaNivel(const PPNivelFilho& nivel, const uint8_t* pai, const CString& contexto, CStringArray* destino);
  // Child `indice` of the level, the last one when `ultimo`; `numero` is first + indice as the
  // parent's numbers give it, possibly past 32 bits.
  void VerificaFilho(const PPNivelFilho& nivel, uint64_t numero, uint32_t indice, bool ultimo,
                     const CString& contexto, CStringArray* destino);
  // A parent that names no child of the level, or only part of the reference.
  void ReferenciaIncompleta(const PPNivelFilho& nivel, bool semFilhos, const CString& contexto,
                            CStringArray* destino);
  void TestaProdutoServico(const PPCampoCheck& campo, const uint8_t* registro, CStringArray* lista);
  CString TextoArgumento(const PPArgumentoIdentidade& argumento, const uint8_t* registro) const;

  const PPDeclaracaoCheck& declaracao;
  // The files of each pass, in the pass's order.
  std::vector<std::vector<std::unique_ptr<Arquivo>>> arquivos;
  size_t passagemAtual = 0;
  uint16_t usMesAno = 0;
  uint32_t registroAtual = 0;
  bool excluidoAtual = false;
  bool ultimoFilho = false;
  // The record buffers of the children, one per depth of nesting (a deque: a deeper one added
  // leaves the shallower ones where they are).
  std::deque<std::vector<uint8_t>> registrosFilhos;
  size_t profundidadeFilho = 0;
};
