// The resource-type handler over a company: the seven files at their offsets, what each reading
// kind gives back (one definition of each kind, the stored operation count without an array),
// re-saves, the filter, Existe's own switch, removal without history and its usage check, the
// argument checks that come before any write or output, and the COM class. The master settings of
// a client's session are a recording class object registered under QVPP_MestrePP.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "platform/com/taskmem.h"
#include "platform/win32/codepage.h"
#include "server/cadastros/CPPServidorTipoRecurso.h"
#include "server/cadastros/CQVPP_TipoRecurso.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/ClasseGravadora.h"

namespace CPPServidorTipoRecursoTest {

namespace {

// The number is OR-ed into the low 16 bits of a failure code, so it must fit there: 1587 is 0x633
// and gives 0x80040633.
constexpr HRESULT Erro(uint32_t numero) { return static_cast<HRESULT>(0x80040000 | numero); }

// Record lengths of the files.
constexpr size_t kTipo = 104;
constexpr size_t kOperacao = 32;
constexpr size_t kContador = 64;
constexpr size_t kQuantidade = 32;
constexpr size_t kIntervalo = 64;
constexpr size_t kDetalhe = 32;

// Owns its string from construction to the end of the scope. Keep it as one named object: a copy
// would share the pointer and free the string a second time.
struct Bstr {
  explicit Bstr(const char16_t* texto) : bstr(SysAllocString(texto)) {}
  ~Bstr() { SysFreeString(bstr); }
  BSTR bstr;
};

// at() throws past the end, so a record shorter than expected fails the test instead of reading
// other memory. The cast keeps bytes from 0x80 up from turning negative.
uint8_t U8(const std::string& bytes, size_t offset) { return static_cast<uint8_t>(bytes.at(offset)); }
uint32_t U32(const std::string& bytes, size_t offset) {
  uint32_t valor = 0;
  // Starts at the highest byte and shifts down to the lowest, so the file order is little-endian
  // whatever the host: bytes 02 01 00 00 give 258.
  for (int i = 3; i >= 0; --i) valor = (valor << 8) | U8(bytes, offset + i);
  return valor;
}
uint16_t U16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(U8(bytes, offset) | U8(bytes, offset + 1) << 8);
}

// Everything not set here stays zero, so a type from this helper has no operations, no long text
// and a null array until the test adds them. The defaults make it an active type of kind 1.
_REG_PP_TIPO_RECURSOPS Tipo(const char* codigo, const char* descricao, uint8_t cTipo = 1, uint8_t cInativo = 0) {
  _REG_PP_TIPO_RECURSOPS tipo{};
  std::strncpy(tipo.szCodigo, codigo, sizeof tipo.szCodigo);
  std::strncpy(tipo.szDescricao, descricao, sizeof tipo.szDescricao);
  tipo.cTipo = cTipo;
  tipo.cInativo = cInativo;
  return tipo;
}

_REG_PP_TIPO_RECURSO_OPERACAOPS Operacao(uint32_t ulPonteiroOperacaoProducao) {
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacao{};
  operacao.ulPonteiroOperacaoProducao = ulPonteiroOperacaoProducao;
  return operacao;
}

// The four switches get the different values 1 to 4, so that two of them swapped on disk would
// show in the byte comparison.
_REG_PP_TIPO_RECURSO_CONTADORPS Contador(uint32_t ulUnidade, const char* inicial, const char* final) {
  _REG_PP_TIPO_RECURSO_CONTADORPS contador{};
  contador.ulPonteiroUnidadeMedida = ulUnidade;
  contador.usNumeroDigitos = 6;
  std::strncpy(contador.szNomeInicial, inicial, sizeof contador.szNomeInicial);
  std::strncpy(contador.szNomeFinal, final, sizeof contador.szNomeFinal);
  contador.cObrigatorio = 1;
  contador.cAtualizarContadorRecurso = 2;
  contador.cSugerirContadorInicial = 3;
  contador.cPodeInicialIgualFinal = 4;
  contador.cUnidadeProdutoServico = 'P';
  return contador;
}

// A type read for a test; its arrays go back at the end of the scope.
struct TipoLido {
  // Starts zeroed because a refused read can leave the output as it was, and the destructor
  // releases the record's arrays whether or not the read worked.
  _REG_PP_TIPO_RECURSOPS registro{};
  ~TipoLido() { LiberaRegistroTipoRecurso(&registro, 0); }
};

class TipoRecurso : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    // The class has to be registered before Inicializa: with 1 as second argument the handler
    // creates the settings object during that call, and a failing answer makes it fail too.
    RegistraMestre(S_OK);
    ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    // The handler ends first, while the settings class and the company it works over still exist.
    servidor_.Finaliza();
    mestre_.reset();
    EmpresaCadastros::TearDown();
  }

  // The master settings that the hub creates for a client's session, answering `resposta`.
  void RegistraMestre(HRESULT resposta) {
    mestre_.reset();
    // A new recorder counts from zero, so a test that registers again can tell the calls of its
    // own Inicializa from the one made in SetUp.
    mestre_.emplace(CLSID_QVPP_MestrePP, IID_IQVPP_MestrePP, typeid(IQVPP_MestrePP), resposta);
    ASSERT_EQ(mestre_->Registro(), S_OK);
  }

  // Pointer 0 saves a new type and any other rewrites that record. The output starts at 0xFFFF,
  // which no test expects, so a save that leaves it unwritten is noticed.
  uint32_t Grava(const _REG_PP_TIPO_RECURSOPS& tipo, uint32_t ulPonteiro = 0) {
    uint32_t ulPonteiroOut = 0xFFFF;
    EXPECT_EQ(servidor_.Grava(ulPonteiro, tipo, &ulPonteiroOut), S_OK);
    return ulPonteiroOut;
  }
  HRESULT Le(uint32_t ulPonteiro, uint16_t usTipoLeitura, TipoLido* lido) {
    return servidor_.LePonteiros(1, &ulPonteiro, &lido->registro, usTipoLeitura);
  }
  // Searches under the filter in force at that moment, so set or clear the filter before calling
  // it.
  std::vector<uint32_t> Ponteiros() {
    _REG_VARMO_PONTEIROS_ULONGPS lista{};
    EXPECT_EQ(servidor_.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
  // Record n of a data file.
  std::string Registro(const char* arquivo, size_t tamanho, uint32_t n) const {
    // Record 0 is the header and has the same length as the others, so data starts at record 1.
    // Record 2 of a file with 32-byte records is bytes 64 to 95.
    return empresa_.Le(arquivo).substr(n * tamanho, tamanho);
  }
  size_t Registros(const char* arquivo, size_t tamanho) const {
    // The header is taken off the count: 96 bytes in records of 32 are 2 records. A file not yet
    // created counts as 0, but one that exists must hold its header, or the unsigned subtraction
    // wraps.
    return empresa_.Existe(arquivo) ? empresa_.Le(arquivo).size() / tamanho - 1 : 0;
  }
  // A resource of "PPRECURS.DAT" (200 bytes) of the type, removed or not.
  void EscreveRecurso(uint32_t ulTipo, bool bRemovido) const {
    // Zeros for the header and one record, so the record's fields lie at 200 plus their offset.
    // The file is built whole on each call, which lets a test turn the same resource from in use
    // to removed and back.
    std::string recursos(400, '\0');
    // Writes the type's number at offset 56, lowest byte first.
    for (int i = 0; i < 4; ++i) recursos[200 + 56 + i] = static_cast<char>(ulTipo >> (8 * i));
    std::memcpy(&recursos[200 + 64], "MAQ", 3);
    recursos[200 + 164] = bRemovido ? 1 : 0;
    recursos[200 + 165] = 1;
    recursos[200 + 166] = 1;
    empresa_.Escreve("PPRECURS.DAT", recursos);
  }

  std::optional<ClasseGravadora> mestre_;
  CPPServidorTipoRecurso servidor_;
};

// Two operations: the first reports a counter, saved with two definitions, and has the quantity
// switch off with a definition given anyway; the second reports an interval and a detail.
TEST_F(TipoRecurso, GravaPutsTheTypeItsOperationsAndDefinitionsAtTheirOffsets) {
  _REG_PP_TIPO_RECURSO_CONTADORPS contadores[2] = {Contador(7, "Horimetro inicial", "Horimetro final"),
                                                   Contador(8, "Outro", "Outro")};
  // Its count and array are given below, but cApontaQuantidade stays 0. This shows that the
  // switch, not the count, decides whether definitions are written.
  _REG_PP_TIPO_RECURSO_QUANTIDADEPS quantidade{};
  std::strcpy(quantidade.szNome, "Ignorada");
  _REG_PP_TIPO_RECURSO_INTERVALOPS intervalo{};
  intervalo.ulPonteiroUnidadeMedida = 9;
  std::memcpy(intervalo.szNomeInicial, "InicioDoIntervaloXXYY", 22);  // 22 characters, no terminator
  std::strcpy(intervalo.szNomeFinal, "Fim");
  intervalo.cObrigatorio = 1;
  intervalo.cValorData = 1;
  intervalo.cUnidadeProdutoServico = 'S';
  _REG_PP_TIPO_RECURSO_DETALHEPS detalhe{};
  detalhe.usMaxCaracteres = 300;
  detalhe.usMinCaracteres = 5;
  std::strcpy(detalhe.szNome, "Obs");
  detalhe.cObrigatorio = 1;
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacoes[2] = {Operacao(11), Operacao(12)};
  operacoes[0].cApontaContador = 1;
  operacoes[0].usQuantApontaContador = 2;
  operacoes[0].pregContadores = contadores;
  operacoes[0].usQuantApontaQuantidade = 1;
  operacoes[0].pregQuantidades = &quantidade;
  operacoes[1].cApontaIntervalo = 1;
  operacoes[1].usQuantApontaIntervalo = 1;
  operacoes[1].pregIntervalos = &intervalo;
  operacoes[1].cApontaDetalhe = 1;
  operacoes[1].usQuantApontaDetalhe = 1;
  operacoes[1].pregDetalhes = &detalhe;
  _REG_PP_TIPO_RECURSOPS tipo = Tipo("CORTE", "Corte de chapas", 2);
  tipo.cDetalharApontamento = 1;
  std::strcpy(tipo.szDetalhamento, "Corta chapas de aço"_ansi);
  tipo.usQuantOperacaoRecurso = 2;
  tipo.pregOperacoes = operacoes;

  EXPECT_EQ(Grava(tipo), 1u);
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo Recurso: CORTE - Corte de chapas"}}));

  const std::string principal = Registro("PPTIPREC.DAT", kTipo, 1);
  // The type names the record of its first operation and, at offset 8, how many follow in a run:
  // records 1 and 2 here.
  EXPECT_EQ(U32(principal, 0), 1u);
  // Where the long text lies. The test asks just for a position other than 0, not for a given one.
  EXPECT_NE(U32(principal, 4), 0u);
  EXPECT_EQ(U16(principal, 8), 2);
  EXPECT_EQ(principal.substr(10, 10), std::string("CORTE\0\0\0\0\0", 10));
  // The description's field runs from offset 20 to 69, after the 10 bytes of the code, and the
  // single-byte fields start at 70.
  EXPECT_EQ(principal.substr(20, 16), std::string("Corte de chapas\0", 16));
  EXPECT_EQ(U8(principal, 70), 2);
  EXPECT_EQ(U8(principal, 71), 1);
  EXPECT_EQ(U8(principal, 72), 0);
  EXPECT_EQ(U8(principal, 73), 0);
  EXPECT_EQ(principal.substr(74), std::string(30, '\0'));

  ASSERT_EQ(Registros("PPTROPRC.DAT", kOperacao), 2u);
  const std::string primeira = Registro("PPTROPRC.DAT", kOperacao, 1);
  EXPECT_EQ(U32(primeira, 0), 11u);
  EXPECT_EQ(U32(primeira, 4), 1u);  // the first of the two counters
  EXPECT_EQ(U32(primeira, 8), 0u);  // switch off: the quantity given is not written
  // The switches for counter, quantity, interval and detail take bytes 20 to 23, in the same order
  // as the four record numbers at offsets 4, 8, 12 and 16. The last 8 bytes stay zero.
  EXPECT_EQ(primeira.substr(20, 12), std::string("\1\0\0\0", 4) + std::string(8, '\0'));
  const std::string segunda = Registro("PPTROPRC.DAT", kOperacao, 2);
  EXPECT_EQ(U32(segunda, 0), 12u);
  EXPECT_EQ(U32(segunda, 4), 0u);
  EXPECT_EQ(U32(segunda, 12), 1u);
  EXPECT_EQ(U32(segunda, 16), 1u);
  EXPECT_EQ(segunda.substr(20, 4), std::string("\0\0\1\1", 4));

  ASSERT_EQ(Registros("PPTRCONT.DAT", kContador), 2u);
  EXPECT_EQ(Registros("PPTRQTDA.DAT", kQuantidade), 0u);
  const std::string contador = Registro("PPTRCONT.DAT", kContador, 1);
  EXPECT_EQ(U32(contador, 0), 7u);
  EXPECT_EQ(U16(contador, 4), 6);
  EXPECT_EQ(contador.substr(6, 20), std::string("Horimetro inicial\0\0\0", 20));
  EXPECT_EQ(contador.substr(26, 20), std::string("Horimetro final\0\0\0\0\0", 20));
  EXPECT_EQ(contador.substr(46, 5), "\1\2\3\4P");
  EXPECT_EQ(contador.substr(51), std::string(13, '\0'));
  // The second counter is saved right after the first, although the operation's record names just
  // record 1.
  EXPECT_EQ(U32(Registro("PPTRCONT.DAT", kContador, 2), 0), 8u);
  const std::string intervaloDisco = Registro("PPTRINTV.DAT", kIntervalo, 1);
  EXPECT_EQ(U32(intervaloDisco, 0), 9u);
  // The name fills its 20 bytes with no terminator, and the final name starts right after it at
  // offset 24. The read must therefore stop at the field's end.
  EXPECT_EQ(intervaloDisco.substr(4, 20), "InicioDoIntervaloXXY");  // 20 of the 22 stored
  EXPECT_EQ(intervaloDisco.substr(24, 4), std::string("Fim\0", 4));
  EXPECT_EQ(intervaloDisco.substr(44, 3), "\1\1S");
  const std::string detalheDisco = Registro("PPTRDETL.DAT", kDetalhe, 1);
  // 300 needs both bytes of the field (0x012C), so this also checks the byte order.
  EXPECT_EQ(U16(detalheDisco, 0), 300);
  EXPECT_EQ(U16(detalheDisco, 2), 5);
  EXPECT_EQ(detalheDisco.substr(4, 4), std::string("Obs\0", 4));
  EXPECT_EQ(U8(detalheDisco, 24), 1);

  // Read back whole: one definition of each kind reported, the first saved.
  TipoLido lido;
  // 7 sets bits 0, 1 and 2: the text, the operations and their definitions.
  ASSERT_EQ(Le(1, 7, &lido), S_OK);
  const _REG_PP_TIPO_RECURSOPS& registro = lido.registro;
  EXPECT_EQ(registro.ulPosicao, 1u);
  EXPECT_STREQ(registro.szCodigo, "CORTE");
  EXPECT_STREQ(registro.szDescricao, "Corte de chapas");
  EXPECT_STREQ(registro.szDetalhamento, "Corta chapas de aço"_ansi);
  EXPECT_EQ(registro.cTipo, 2);
  EXPECT_EQ(registro.cDetalharApontamento, 1);
  ASSERT_EQ(registro.usQuantOperacaoRecurso, 2);
  ASSERT_NE(registro.pregOperacoes, nullptr);
  const _REG_PP_TIPO_RECURSO_OPERACAOPS& lida1 = registro.pregOperacoes[0];
  EXPECT_EQ(lida1.ulPonteiroOperacaoProducao, 11u);
  EXPECT_EQ(lida1.ulPonteiroApontaContador, 1u);
  // Two counters were saved, but the operation's record holds the first one's number and no count,
  // so the read can give back just one.
  ASSERT_EQ(lida1.usQuantApontaContador, 1);
  EXPECT_EQ(lida1.pregContadores[0].ulPonteiroUnidadeMedida, 7u);
  EXPECT_STREQ(lida1.pregContadores[0].szNomeInicial, "Horimetro inicial");
  EXPECT_EQ(lida1.pregContadores[0].cUnidadeProdutoServico, 'P');
  EXPECT_EQ(lida1.usQuantApontaQuantidade, 0);
  EXPECT_EQ(lida1.pregQuantidades, nullptr);
  const _REG_PP_TIPO_RECURSO_OPERACAOPS& lida2 = registro.pregOperacoes[1];
  EXPECT_EQ(lida2.usQuantApontaContador, 0);
  ASSERT_EQ(lida2.usQuantApontaIntervalo, 1);
  EXPECT_STREQ(lida2.pregIntervalos[0].szNomeInicial, "InicioDoIntervaloXXY");
  EXPECT_EQ(lida2.pregIntervalos[0].cValorData, 1);
  ASSERT_EQ(lida2.usQuantApontaDetalhe, 1);
  EXPECT_EQ(lida2.pregDetalhes[0].usMaxCaracteres, 300);
  EXPECT_STREQ(lida2.pregDetalhes[0].szNome, "Obs");
}

// Bit 0 the text, bit 1 or 2 the operations, bit 2 their definitions; without bits 1 and 2 the
// stored operation count comes with no array.
TEST_F(TipoRecurso, EachReadingKindGivesItsParts) {
  _REG_PP_TIPO_RECURSO_CONTADORPS contador = Contador(7, "Ini", "Fim");
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacao = Operacao(11);
  operacao.cApontaContador = 1;
  operacao.usQuantApontaContador = 1;
  operacao.pregContadores = &contador;
  _REG_PP_TIPO_RECURSOPS tipo = Tipo("PRENSA", "Prensas");
  std::strcpy(tipo.szDetalhamento, "Texto");
  tipo.usQuantOperacaoRecurso = 1;
  tipo.pregOperacoes = &operacao;
  ASSERT_EQ(Grava(tipo), 1u);

  struct Caso {
    uint16_t usTipoLeitura;
    const char* texto;
    bool operacoes;
    uint16_t contadores;
  };
  for (const Caso& caso : {Caso{0, "", false, 0}, Caso{1, "Texto", false, 0}, Caso{2, "", true, 0},
                           Caso{4, "", true, 1}, Caso{6, "", true, 1}}) {
    SCOPED_TRACE(caso.usTipoLeitura);
    // Declared inside the loop, so each reading kind starts from a zeroed record and what it
    // allocated is released before the next.
    TipoLido lido;
    ASSERT_EQ(Le(1, caso.usTipoLeitura, &lido), S_OK);
    EXPECT_STREQ(lido.registro.szDetalhamento, caso.texto);
    // The count is 1 for every kind, even with no array behind it. A caller must test
    // pregOperacoes, not the count, before walking the operations.
    EXPECT_EQ(lido.registro.usQuantOperacaoRecurso, 1);
    ASSERT_EQ(lido.registro.pregOperacoes != nullptr, caso.operacoes);
    if (!caso.operacoes) continue;
    // The record number of the definition comes with the operation itself, so kind 2 gives it too,
    // though it loads no definition.
    EXPECT_EQ(lido.registro.pregOperacoes[0].ulPonteiroApontaContador, 1u);
    EXPECT_EQ(lido.registro.pregOperacoes[0].usQuantApontaContador, caso.contadores);
    EXPECT_EQ(lido.registro.pregOperacoes[0].pregContadores != nullptr, caso.contadores == 1);
  }
}

// A switch saved on without definitions names no record: the read gives none (not record 0, the
// all-zero header, as a definition).
TEST_F(TipoRecurso, ASwitchSavedWithoutDefinitionsReadsBackNone) {
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacao = Operacao(11);
  // The definition count stays 0 and the array null, which Grava accepts: it is a count without an
  // array that is refused.
  operacao.cApontaQuantidade = 1;
  _REG_PP_TIPO_RECURSOPS tipo = Tipo("T1", "Tipo");
  tipo.usQuantOperacaoRecurso = 1;
  tipo.pregOperacoes = &operacao;
  ASSERT_EQ(Grava(tipo), 1u);
  TipoLido lido;
  ASSERT_EQ(Le(1, 4, &lido), S_OK);
  ASSERT_NE(lido.registro.pregOperacoes, nullptr);
  EXPECT_EQ(lido.registro.pregOperacoes[0].cApontaQuantidade, 1);
  EXPECT_EQ(lido.registro.pregOperacoes[0].usQuantApontaQuantidade, 0);
  EXPECT_EQ(lido.registro.pregOperacoes[0].pregQuantidades, nullptr);
}

// The type's own record is rewritten in place, while its text and operations are written again at
// the end of their files and the old ones stay there unreferenced.
TEST_F(TipoRecurso, ARewriteAppendsNewRunsAndWritesA) {
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacao = Operacao(11);
  _REG_PP_TIPO_RECURSOPS tipo = Tipo("T1", "Antes");
  std::strcpy(tipo.szDetalhamento, "Um");
  tipo.usQuantOperacaoRecurso = 1;
  tipo.pregOperacoes = &operacao;
  ASSERT_EQ(Grava(tipo), 1u);
  const uint32_t textoAntes = U32(Registro("PPTIPREC.DAT", kTipo, 1), 4);
  std::strcpy(tipo.szDescricao, "Depois");
  // The type still points at this variable, so the change reaches the second save without touching
  // tipo.
  operacao.ulPonteiroOperacaoProducao = 12;
  EXPECT_EQ(Grava(tipo, 1), 1u);

  EXPECT_EQ(Registros("PPTIPREC.DAT", kTipo), 1u);
  EXPECT_EQ(Registros("PPTROPRC.DAT", kOperacao), 2u);
  const std::string principal = Registro("PPTIPREC.DAT", kTipo, 1);
  // The main record now names operation record 2. Record 1 keeps its old value 11, as checked
  // below.
  EXPECT_EQ(U32(principal, 0), 2u);
  // The text did not change between the saves, yet its position moves on: it is written again
  // rather than reused.
  EXPECT_GT(U32(principal, 4), textoAntes);
  EXPECT_EQ(U32(Registro("PPTROPRC.DAT", kOperacao, 1), 0), 11u);
  EXPECT_EQ(Linhas(),
            (std::vector<LinhaCadastro>{{'I', "Tipo Recurso: T1 - Antes"}, {'A', "Tipo Recurso: T1 - Depois"}}));
}

// The COM record's texts are read within their fields and written back cut so the terminator fits;
// the code fills its disk field (a longer one is refused).
TEST_F(TipoRecurso, TextsWithoutTerminatorStayInsideTheirFields) {
  _REG_PP_TIPO_RECURSOPS tipo = Tipo("", "");
  std::memset(tipo.szCodigo, 'C', 10);
  std::memset(tipo.szDescricao, 'D', sizeof tipo.szDescricao);
  std::memset(tipo.szDetalhamento, 'x', sizeof tipo.szDetalhamento);
  // A nonzero value matters here: a 0 would act as the text's terminator and hide a read that ran
  // past the field.
  tipo.cTipo = 7;  // right after the text: must not join it
  ASSERT_EQ(Grava(tipo), 1u);
  // 10 bytes of code and 50 of description fill offsets 10 to 69 with no terminator between them.
  // The rest of the longer description is cut and does not spill into the kind at offset 70.
  EXPECT_EQ(Registro("PPTIPREC.DAT", kTipo, 1).substr(10, 60), std::string(10, 'C') + std::string(50, 'D'));
  TipoLido lido;
  ASSERT_EQ(Le(1, 1, &lido), S_OK);
  EXPECT_EQ(std::string(lido.registro.szCodigo), std::string(10, 'C'));
  EXPECT_EQ(std::string(lido.registro.szDescricao), std::string(50, 'D'));
  EXPECT_EQ(std::string(lido.registro.szDetalhamento), std::string(501, 'x'));
  EXPECT_EQ(lido.registro.cTipo, 7);
}

// Both levels are checked before the first write: the type's own operations, and the definitions
// inside an operation that is itself present.
TEST_F(TipoRecurso, ACountWithoutItsArrayIs1587BeforeAnythingIsWritten) {
  _REG_PP_TIPO_RECURSOPS semOperacoes = Tipo("T1", "Tipo");
  std::strcpy(semOperacoes.szDetalhamento, "Texto");
  semOperacoes.usQuantOperacaoRecurso = 1;
  _REG_PP_TIPO_RECURSO_OPERACAOPS operacao = Operacao(11);
  operacao.cApontaIntervalo = 1;
  operacao.usQuantApontaIntervalo = 2;
  _REG_PP_TIPO_RECURSOPS semIntervalos = semOperacoes;
  // The copy shares pointers with its source, and this one aims at the local operation. Clearing
  // the switch there later changes what this type saves.
  semIntervalos.pregOperacoes = &operacao;
  uint32_t ulPonteiro = 0;
  EXPECT_EQ(servidor_.Grava(0, semOperacoes, &ulPonteiro), Erro(1587));
  EXPECT_EQ(servidor_.Grava(0, semIntervalos, &ulPonteiro), Erro(1587));
  EXPECT_EQ(Registros("PPTIPREC.DAT", kTipo), 0u);
  EXPECT_EQ(Registros("PPTROPRC.DAT", kOperacao), 0u);
  EXPECT_TRUE(Linhas().empty());

  // A list whose switch is off is never read, so its missing array is no error.
  operacao.cApontaIntervalo = 0;
  // The count is still 2 and the array still null; just the switch changed. Getting record 1 also
  // shows that the two refused saves used up no record.
  EXPECT_EQ(Grava(semIntervalos), 1u);
  EXPECT_EQ(Registros("PPTRINTV.DAT", kIntervalo), 0u);
  // The same type was accepted just above, so the missing output pointer alone causes this answer.
  EXPECT_EQ(servidor_.Grava(0, semIntervalos, nullptr), E_POINTER);
}

// Kind, activity (both switches let every type pass) and operation, with removed types skipped.
TEST_F(TipoRecurso, TheFilterTestsKindActivityAndOperation) {
  // The types are chosen so that each test of the filter separates them: A is active, of kind 1,
  // with operation 11; B is inactive, of kind 2, with no operations; C is inactive, of kind 1,
  // with operations 11 and 12.
  _REG_PP_TIPO_RECURSO_OPERACAOPS op11 = Operacao(11);
  _REG_PP_TIPO_RECURSO_OPERACAOPS op11e12[2] = {Operacao(11), Operacao(12)};
  _REG_PP_TIPO_RECURSOPS a = Tipo("A", "Ativo", 1, 0);
  a.usQuantOperacaoRecurso = 1;
  a.pregOperacoes = &op11;
  _REG_PP_TIPO_RECURSOPS b = Tipo("B", "Inativo", 2, 1);
  _REG_PP_TIPO_RECURSOPS c = Tipo("C", "Inativo", 1, 1);
  c.usQuantOperacaoRecurso = 2;
  c.pregOperacoes = op11e12;
  ASSERT_EQ(Grava(a), 1u);
  ASSERT_EQ(Grava(b), 2u);
  ASSERT_EQ(Grava(c), 3u);
  // D is active and of kind 1, so it would pass several of the filters below. Its absence from
  // their results comes from the removal alone.
  ASSERT_EQ(Grava(Tipo("D", "Removido")), 4u);
  ASSERT_EQ(servidor_.Remove(4), S_OK);

  struct Caso {
    _REG_PP_FILTRO_TIPO_RECURSOPS filtro;
    std::vector<uint32_t> ponteiros;
  };
  // A filter's values are operation, kind, active switch and inactive switch, and a 0 tests
  // nothing. {11, 0, 1, 0} matches A and C by operation and then keeps A, the active one; {13, 0,
  // 0, 0} names an operation that no type has.
  const Caso casos[] = {
      {{0, 0, 0, 0}, {1, 2, 3}}, {{0, 1, 0, 0}, {1, 3}}, {{0, 0, 1, 0}, {1}},    {{0, 0, 0, 1}, {2, 3}},
      {{0, 0, 1, 1}, {1, 2, 3}}, {{12, 0, 0, 0}, {3}},  {{11, 0, 1, 0}, {1}}, {{13, 0, 0, 0}, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(::testing::PrintToString(caso.ponteiros));
    // Each call replaces the whole filter: after kind 1 was asked for, {0, 0, 0, 1} still finds B,
    // which is of kind 2.
    ASSERT_EQ(servidor_.SetFiltro(caso.filtro), S_OK);
    EXPECT_EQ(Ponteiros(), caso.ponteiros);
  }

  // BuscaRegistros reads the same types.
  ASSERT_EQ(servidor_.SetFiltro({0, 1, 0, 0}), S_OK);
  _REG_PP_LISTA_TIPO_RECURSOPS lista{};
  ASSERT_EQ(servidor_.BuscaRegistros(&lista, 2), S_OK);
  ASSERT_EQ(lista.ulQtd, 2u);
  EXPECT_STREQ(lista.pregLista[0].szCodigo, "A");
  EXPECT_EQ(lista.pregLista[0].ulPosicao, 1u);
  EXPECT_EQ(lista.pregLista[1].ulPosicao, 3u);
  ASSERT_EQ(lista.pregLista[1].usQuantOperacaoRecurso, 2);
  EXPECT_EQ(lista.pregLista[1].pregOperacoes[1].ulPonteiroOperacaoProducao, 12u);
  // Each record's own arrays go first, since their pointers live in the list that is freed after
  // the loop.
  for (uint32_t i = 0; i < lista.ulQtd; ++i) LiberaRegistroTipoRecurso(&lista.pregLista[i], 0);
  CoTaskMemFree(lista.pregLista);

  ASSERT_EQ(servidor_.SetFiltro({13, 0, 0, 0}), S_OK);
  // The count is set to 9 and pregLista still holds the old address, so the checks below prove
  // that an empty result writes both.
  lista.ulQtd = 9;
  ASSERT_EQ(servidor_.BuscaRegistros(&lista, 7), S_OK);
  EXPECT_EQ(lista.ulQtd, 0u);
  EXPECT_EQ(lista.pregLista, nullptr);
}

TEST_F(TipoRecurso, ExisteIgnoresCaseAndAppliesTheFilterOnlyWhenAsked) {
  ASSERT_EQ(Grava(Tipo("CORTE", "Corte", 1)), 1u);
  // The saved type is of kind 1, so a filter for kind 2 hides it.
  ASSERT_EQ(servidor_.SetFiltro({0, 2, 0, 0}), S_OK);
  const Bstr corte(u"corte");
  uint32_t ulPosicao = 9;
  // A code that is not found is a success with position 0, which is why the position starts at 9.
  // Callers must look at the position, not at the result code.
  ASSERT_EQ(servidor_.Existe(corte.bstr, &ulPosicao, 1), S_OK);
  EXPECT_EQ(ulPosicao, 0u);
  // Just the value 1 turns the filter on here: 2 behaves like 0 and finds the type.
  for (uint8_t cUtilizaFiltro : {0, 2}) {
    ASSERT_EQ(servidor_.Existe(corte.bstr, &ulPosicao, cUtilizaFiltro), S_OK);
    EXPECT_EQ(ulPosicao, 1u);
  }
  EXPECT_TRUE(Ponteiros().empty()) << "the filter stays in force";

  const Bstr vazio(u"");
  EXPECT_EQ(servidor_.Existe(vazio.bstr, &ulPosicao, 0), Erro(1587));
  EXPECT_EQ(servidor_.Existe(corte.bstr, nullptr, 0), E_POINTER);
  ASSERT_EQ(servidor_.Remove(1), S_OK);
  // Even without the filter a removed type is not found, and its code reads as free.
  ASSERT_EQ(servidor_.Existe(corte.bstr, &ulPosicao, 0), S_OK);
  EXPECT_EQ(ulPosicao, 0u);
}

// Removal sets the byte at offset 73 and leaves the record in its place, so the numbers of the
// other types do not change.
TEST_F(TipoRecurso, RemoveRefusesATypeThatAResourceHasAndWritesNoHistory) {
  ASSERT_EQ(Grava(Tipo("CORTE", "Corte")), 1u);
  EscreveRecurso(1, false);
  EXPECT_EQ(servidor_.Remove(1), Erro(1588));
  EXPECT_EQ(U8(Registro("PPTIPREC.DAT", kTipo, 1), 73), 0);

  EscreveRecurso(1, true);  // a removed resource no longer holds it
  EXPECT_EQ(servidor_.Remove(1), S_OK);
  EXPECT_EQ(U8(Registro("PPTIPREC.DAT", kTipo, 1), 73), 1);
  // The resource holds the type again, yet the answer is S_OK and not 1588: a type already removed
  // is answered before the usage check.
  EscreveRecurso(1, false);  // once removed, the type is left as it is
  EXPECT_EQ(servidor_.Remove(1), S_OK);
  TipoLido lido;
  EXPECT_EQ(Le(1, 0, &lido), Erro(1586));
  uint32_t ulPonteiro = 0;
  // A removed type can't be brought back by saving over its number.
  EXPECT_EQ(servidor_.Grava(1, Tipo("CORTE", "De novo"), &ulPonteiro), Erro(1586));
  // Just the first save is in the history: neither the removal nor the refused save adds a line.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo Recurso: CORTE - Corte"}}));
  // Number 0 is the header's record, never a type, so it is refused as an argument.
  EXPECT_EQ(servidor_.Remove(0), Erro(1587));
}

TEST_F(TipoRecurso, LePonteirosRefusesItsArgumentsBeforeTouchingTheOutput) {
  ASSERT_EQ(Grava(Tipo("A", "Um")), 1u);
  ASSERT_EQ(Grava(Tipo("B", "Dois")), 2u);
  _REG_PP_TIPO_RECURSOPS registros[2];
  // A recognisable pattern, so that a single byte written by a refused call would show.
  std::memset(registros, 0xAB, sizeof registros);
  uint32_t ponteiros[2] = {1, 0};
  EXPECT_EQ(servidor_.LePonteiros(0, ponteiros, registros, 0), Erro(1587));
  EXPECT_EQ(servidor_.LePonteiros(1, nullptr, registros, 0), Erro(1587));
  EXPECT_EQ(servidor_.LePonteiros(1, ponteiros, nullptr, 0), Erro(1587));
  // The 0 is second in the list, and the first record still stays untouched: the whole list is
  // checked before any type is read.
  EXPECT_EQ(servidor_.LePonteiros(2, ponteiros, registros, 0), Erro(1587));
  EXPECT_EQ(registros[0].szCodigo[0], static_cast<char>(0xAB));

  // A removed type stops the read; the types before it stay filled.
  ASSERT_EQ(servidor_.Remove(2), S_OK);
  ponteiros[1] = 2;
  EXPECT_EQ(servidor_.LePonteiros(2, ponteiros, registros, 0), Erro(1586));
  EXPECT_STREQ(registros[0].szCodigo, "A");
  // The pointer held the 0xAB pattern and comes back null, so the read overwrites what was there
  // without releasing it. A record that already owns arrays has to be released before it is read
  // into again.
  EXPECT_EQ(registros[0].pregOperacoes, nullptr);
}

// A client's session asks the master settings (version 64); a handler built by a handler does not,
// and writes no history. A company name that fills its field (no directory can be named by a cut
// one) or failing settings leave the handler uninitialised.
TEST_F(TipoRecurso, InicializaAsksTheMasterSettingsOnlyThroughCOM) {
  // This one call comes from the Inicializa in SetUp.
  const std::vector<ClasseGravadora::Chamada> chamadas = mestre_->Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].versao, 64);
  EXPECT_STREQ(chamadas[0].registro.szEmpresa, SessaoTeste().szEmpresa);
  EXPECT_EQ(chamadas[0].registro.lNumeroSessao, SessaoTeste().lNumeroSessao);

  servidor_.Finaliza();
  RegistraMestre(S_OK);
  ASSERT_EQ(servidor_.Inicializa(SessaoTeste(), 0), S_OK);
  EXPECT_EQ(Grava(Tipo("A", "Um")), 1u);
  EXPECT_EQ(mestre_->Criacoes(), 0);
  EXPECT_TRUE(Linhas().empty());

  _REG_VARMO_INICIALIZAPS semTerminador = SessaoTeste();
  std::memset(semTerminador.szEmpresa, 'E', sizeof semTerminador.szEmpresa);
  EXPECT_EQ(servidor_.Inicializa(semTerminador, 0), Erro(975));
  // The handler was working until the failed Inicializa above, with no Finaliza between them: a
  // failure also ends the earlier session.
  EXPECT_EQ(servidor_.LimpaFiltro(), Erro(1585));

  RegistraMestre(Erro(1677));
  EXPECT_EQ(servidor_.Inicializa(SessaoTeste(), 1), Erro(1677));
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  EXPECT_EQ(servidor_.BuscaPonteiros(&lista), Erro(1585));
  // The settings object is released even when its answer makes the initialisation fail.
  EXPECT_EQ(mestre_->Vivos(), 0);
}

// The class forwards as it comes: Existe with the switch off finds what the filter hides, and the
// filter stays for the next search.
TEST_F(TipoRecurso, TheCOMClassForwardsEveryMethod) {
  IQVPP_TipoRecurso* classe = nullptr;
  ASSERT_EQ(PPCriaObjeto<CQVPP_TipoRecurso>(IID_IQVPP_TipoRecurso, reinterpret_cast<void**>(&classe)), S_OK);
  // Version 63 gets the 1677 answer and leaves the object uninitialised, but the same object can
  // then be initialised with 64.
  EXPECT_EQ(classe->Inicializa(SessaoTeste(), 63), Erro(1677));
  EXPECT_EQ(classe->LimpaFiltro(), Erro(1585));
  ASSERT_EQ(classe->Inicializa(SessaoTeste(), 64), S_OK);
  uint32_t ulPonteiro = 0;
  ASSERT_EQ(classe->Grava(0, Tipo("CORTE", "Corte", 1), &ulPonteiro), S_OK);
  ASSERT_EQ(classe->SetFiltro({0, 2, 0, 0}), S_OK);
  const Bstr corte(u"Corte");
  uint32_t ulPosicao = 0;
  ASSERT_EQ(classe->Existe(corte.bstr, &ulPosicao, 0), S_OK);
  EXPECT_EQ(ulPosicao, 1u);
  _REG_VARMO_PONTEIROS_ULONGPS lista{};
  ASSERT_EQ(classe->BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(lista.lQtd, 0u);
  // Without this the filter for kind 2 would still hide the type from the next search.
  ASSERT_EQ(classe->LimpaFiltro(), S_OK);
  _REG_PP_LISTA_TIPO_RECURSOPS registros{};
  ASSERT_EQ(classe->BuscaRegistros(&registros, 0), S_OK);
  ASSERT_EQ(registros.ulQtd, 1u);
  // Kind 0 loads no arrays into the records, so freeing the list is enough here.
  CoTaskMemFree(registros.pregLista);
  TipoLido lido;
  ASSERT_EQ(classe->LePonteiros(1, &ulPonteiro, &lido.registro, 0), S_OK);
  EXPECT_STREQ(lido.registro.szCodigo, "CORTE");
  EXPECT_EQ(classe->Remove(1), S_OK);
  EXPECT_EQ(classe->FuncaoGenerica(1, {}, nullptr), static_cast<HRESULT>(0x80040001));
  EXPECT_EQ(classe->Finaliza(), S_OK);
  // On a working handler, removing this already removed type again would answer S_OK, so 1585
  // shows that Finaliza took effect.
  EXPECT_EQ(classe->Remove(1), Erro(1585));
  classe->Release();
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo Recurso: CORTE - Corte"}}));
}

}  // namespace

}  // namespace CPPServidorTipoRecursoTest
