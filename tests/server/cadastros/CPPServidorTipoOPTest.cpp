// The order-type handler over a company: its records byte by byte, the numbering of orders (also
// by two processes at once), the session user's full access with and without COM, the permission
// list, the filter, removal, and the COM class's composed methods.
#include "server/cadastros/CPPServidorTipoOP.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/taskmem.h"
#include "server/cadastros/CQVPP_TipoOP.h"
#include "tests/crash/Queda.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/EsperaFilhos.h"

namespace CPPServidorTipoOPTest {

namespace {

// The severity bit is set, so the handler must take this as a failure. The tests compare it
// exactly, which shows that the error of a called server comes back unchanged.
constexpr HRESULT kFalha = static_cast<HRESULT>(0x80040777);

// Low byte first, whatever the byte order of the host: U16(0x0102) is 02 01, and U32(100) is 64 00
// 00 00.
std::string U16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16)); }

// `tamanho` zero bytes with the given bytes put at their offsets.
std::string Bytes(size_t tamanho, const std::vector<std::pair<size_t, std::string>>& campos) {
  // Offsets that `campos` doesn't name stay zero, so comparing a whole record also proves that
  // nothing was written between the named fields. A value that ran past `tamanho` would lengthen
  // the string instead of being cut.
  std::string bytes(tamanho, '\0');
  for (const auto& [offset, valor] : campos) bytes.replace(offset, valor.size(), valor);
  return bytes;
}

// A stored user record of "PPTOPUSU.DAT".
std::string UsuarioDisco(uint16_t usuario, char manutencao, char cancelamento, char interrupcao) {
  // The inner braces build the string from single characters, so a flag of 0 is kept as a byte and
  // does not end the text. Bytes 5 to 15 are expected to be zero.
  return Bytes(16, {{0, U16(usuario)}, {2, {manutencao, cancelamento, interrupcao}}});
}

// An active type with no users and everything else zero. The copies are unbounded, so both texts
// must fit their fields with the terminator; a test that fills a field completely uses memset
// instead.
_REG_VARMO_TIPO_OPPS TipoOP(const char* codigo, const char* descricao) {
  _REG_VARMO_TIPO_OPPS tipo{};
  std::strcpy(tipo.szCodigo, codigo);
  std::strcpy(tipo.szDescricao, descricao);
  tipo.cAtivo = 1;
  return tipo;
}

_REG_VARMO_TIPO_OP_USUARIOPS Usuario(uint16_t usuario, uint8_t manutencao, uint8_t cancelamento, uint8_t interrupcao) {
  _REG_VARMO_TIPO_OP_USUARIOPS registro{};
  registro.usUsuario = usuario;
  registro.cManutencao = manutencao;
  registro.cCancelamento = cancelamento;
  registro.cInterrupcao = interrupcao;
  return registro;
}

// One permission entry widened to plain integers, so that whole lists, order included, can be
// compared with ==.
struct Permissao {
  int32_t tipo;
  int manutencao, cancelamento, interrupcao;
  bool operator==(const Permissao&) const = default;
};

// The list's entries; frees its array.
std::vector<Permissao> Entradas(_REG_LISTA_PERMISSOES_USUARIO_OPPS& lista) {
  std::vector<Permissao> entradas;
  for (int32_t i = 0; i < lista.lQuantidade; ++i) {
    const _REG_VARMO_PERMISSAO_USUARIO_OPPS p = lista.pRegPermissoes[i];
    entradas.push_back({p.lPonteiroTipoOP, p.cManutencao, p.cCancelamento, p.cInterrupcao});
  }
  // CoTaskMemFree accepts null, so an empty list needs no special case. Clearing the structure
  // afterwards leaves no dangling pointer to free a second time.
  CoTaskMemFree(lista.pRegPermissoes);
  lista = {};
  return entradas;
}

// The seams of flows and technical sheets, answering what a test sets.
struct Fluxos {
  static inline int32_t s_lFluxos = 0;  // flows that name any type
  // The type last asked about, by which a test can tell that the handler passed on the pointer it
  // was given.
  static inline int32_t s_lTipoPerguntado = 0;
  static inline HRESULT s_hrProduto = S_OK;
  static inline std::vector<int32_t> s_tiposDoProduto;
  static inline uint32_t s_ulProdutoPerguntado = 0;
  // Counts the calls, to tell one question per search from one question per type.
  static inline int s_perguntasProduto = 0;

  // Gives the same count for whichever type is asked, so a test that needs one type refused and
  // another removed must change s_lFluxos in between.
  static HRESULT Conta(const _REG_VARMO_INICIALIZAPS&, int32_t lPonteiroTipoOP, int32_t* plQtd) {
    s_lTipoPerguntado = lPonteiroTipoOP;
    *plQtd = s_lFluxos;
    return S_OK;
  }
  static HRESULT TiposDoProduto(const _REG_VARMO_INICIALIZAPS&, const _REG_VARMO_FILTROPS& filtro,
                                std::vector<int32_t>* tipos) {
    // The list is filled even when s_hrProduto is a failure. A handler that used the types without
    // looking at the result would therefore let them through, and the test would notice.
    s_ulProdutoPerguntado = filtro.regPosicaoProdutoServico.lPonteiroProduto;
    ++s_perguntasProduto;
    *tipos = s_tiposDoProduto;
    return s_hrProduto;
  }
  // The seams are plain functions whose state is static and outlives a test, so each use starts by
  // clearing it. The other seams keep their current functions; just these two are replaced.
  static PPCosturasCadastros Costuras() {
    s_lFluxos = 0;
    s_lTipoPerguntado = 0;
    s_hrProduto = S_OK;
    s_tiposDoProduto.clear();
    s_ulProdutoPerguntado = 0;
    s_perguntasProduto = 0;
    PPCosturasCadastros costuras = PPGetCosturasCadastros();
    costuras.pContaFluxosTipoOP = &Conta;
    costuras.pTiposOPFluxosProduto = &TiposDoProduto;
    return costuras;
  }
};

// Keeps one handler, opened with COM, over the company of the base fixture. The company must exist
// before Inicializa and outlast Finaliza, hence the opposite orders in SetUp and TearDown.
class ServidorTipoOP : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    ASSERT_EQ(tipo_.Inicializa(SessaoTeste(), 1), S_OK);
  }
  void TearDown() override {
    tipo_.Finaliza();
    EmpresaCadastros::TearDown();
  }

  // A pointer of 0 adds a type; another one saves over that record. The result starts at -1, which
  // is no record, so a handler that leaves the output unset shows up in the caller's comparison.
  int32_t Grava(int32_t lPntrIn, const _REG_VARMO_TIPO_OPPS& registro) {
    int32_t ponteiro = -1;
    EXPECT_EQ(tipo_.Grava(lPntrIn, registro, &ponteiro), S_OK);
    return ponteiro;
  }
  // Saves a type with these users and the given active byte.
  int32_t GravaComUsuarios(const char* codigo, std::vector<_REG_VARMO_TIPO_OP_USUARIOPS> usuarios,
                           uint8_t cAtivo = 1) {
    // The code also serves as the description. The record only borrows the vector's storage, which
    // lives until Grava has returned.
    _REG_VARMO_TIPO_OPPS registro = TipoOP(codigo, codigo);
    registro.cAtivo = cAtivo;
    registro.usQtdUsuarios = static_cast<uint16_t>(usuarios.size());
    registro.pregTipoOPUsuario = usuarios.data();
    return Grava(0, registro);
  }
  uint32_t Incrementa(int32_t lPntr) {
    uint32_t numero = 0;
    EXPECT_EQ(tipo_.IncrementaOP(lPntr, &numero), S_OK);
    return numero;
  }
  // Takes the handler as a parameter because the user's access belongs to the handler: a test
  // opens a second one to list under another access.
  std::vector<Permissao> Permissoes(CPPServidorTipoOP& tipo) {
    _REG_LISTA_PERMISSOES_USUARIO_OPPS lista;
    EXPECT_EQ(tipo.BuscaListaPermissoes(&lista), S_OK);
    return Entradas(lista);
  }
  std::vector<int32_t> Busca() {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(tipo_.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
  // Record n of "PPTOPCAB.DAT".
  std::string Registro(int n) const { return empresa_.Le("PPTOPCAB.DAT").substr(256 * n, 256); }

  CPPServidorTipoOP tipo_;
};

// ---------------------------------------------------------------------------------------------------
// Records

TEST_F(ServidorTipoOP, GravaStoresTheRecordAndItsUsersByteForByteAndLeReadsThemBack) {
  // Before the first save each file already holds one blank record. Record 0 is therefore no type,
  // the first type gets pointer 1, and 0 is free to mean "new".
  EXPECT_EQ(empresa_.Le("PPTOPCAB.DAT"), std::string(256, '\0'));
  EXPECT_EQ(empresa_.Le("PPTOPUSU.DAT"), std::string(16, '\0'));

  _REG_VARMO_TIPO_OPPS registro = TipoOP("TOP1", "Corte e costura");
  registro.lUltimaOP = 7;
  registro.lPonteiroContaContabil = 33;
  std::strcpy(registro.szInfExtra1, "Lote");
  std::strcpy(registro.szInfExtra2, "Referencia do cliente fin");  // 25 characters: no terminator on disk
  registro.cObrigaInfExtra1 = 1;
  registro.cFazEntradaDepoisNoES = 1;
  registro.cSugerirSaldoNaQuantidadeApontada = 1;
  _REG_VARMO_TIPO_OP_USUARIOPS usuarios[] = {Usuario(7, 1, 0, 1), Usuario(9, 0, 1, 0)};
  registro.usQtdUsuarios = 2;
  registro.pregTipoOPUsuario = usuarios;
  EXPECT_EQ(Grava(0, registro), 1);

  // The users' run starts at record 1 (offset 4) and has 2 entries (offset 28). The code takes 10
  // bytes from 32, the description 50 from 42, and the five labels 25 each from 92, ending at 217
  // where the flags begin. Labels left empty are stored with their numbered default text.
  EXPECT_EQ(Registro(1), Bytes(256, {{0, U32(7)},
                                     {4, U32(1)},
                                     {8, U32(33)},
                                     {28, U16(2)},
                                     {32, "TOP1"},
                                     {42, "Corte e costura"},
                                     {92, "Lote"},
                                     {117, "Referencia do cliente fin"},
                                     {142, "Inf. Extra 3"},
                                     {167, "Inf. Extra 4"},
                                     {192, "Inf. Extra 5"},
                                     {218, "\x01"},
                                     {220, "\x01"},
                                     {226, "\x01"},
                                     {229, "\x01"}}));
  // The first user record is blank as well, so the run begins at byte 16.
  EXPECT_EQ(empresa_.Le("PPTOPUSU.DAT"), std::string(16, '\0') + UsuarioDisco(7, 1, 0, 1) + UsuarioDisco(9, 0, 1, 0));

  _REG_VARMO_TIPO_OPPS lido;
  ASSERT_EQ(tipo_.Le(1, &lido, 1), S_OK);
  EXPECT_EQ(lido.lUltimaOP, 7u);
  EXPECT_EQ(lido.lPosicao, 1);
  EXPECT_EQ(lido.lPonteiroContaContabil, 33);
  EXPECT_STREQ(lido.szCodigo, "TOP1");
  EXPECT_STREQ(lido.szDescricao, "Corte e costura");
  EXPECT_STREQ(lido.szInfExtra2, "Referencia do cliente fin");
  EXPECT_STREQ(lido.szInfExtra5, "Inf. Extra 5");
  EXPECT_EQ(lido.cObrigaInfExtra1, 1);
  EXPECT_EQ(lido.cObrigaInfExtra2, 0);
  EXPECT_EQ(lido.cFazEntradaDepoisNoES, 1);
  EXPECT_EQ(lido.cSugerirSaldoNaQuantidadeApontada, 1);
  EXPECT_EQ(lido.cAtivo, 1);
  EXPECT_EQ(lido.cOPGerada, 0);
  ASSERT_EQ(lido.usQtdUsuarios, 2);
  // Le allocates this array and the caller frees it. That has to happen before the next Le into
  // the same `lido` overwrites the pointer.
  _REG_VARMO_TIPO_OP_USUARIOPS* lidos = lido.pregTipoOPUsuario;
  EXPECT_EQ(lidos[1].usUsuario, 9);
  EXPECT_EQ(lidos[1].cManutencao, 0);
  EXPECT_EQ(lidos[1].cCancelamento, 1);
  EXPECT_EQ(lidos[0].cInterrupcao, 1);
  CoTaskMemFree(lidos);

  // Without bit 0 no users come, and no count without its array.
  ASSERT_EQ(tipo_.Le(1, &lido, 0), S_OK);
  EXPECT_EQ(lido.usQtdUsuarios, 0);
  EXPECT_EQ(lido.pregTipoOPUsuario, nullptr);

  // A re-save appends a new run of users and points to it.
  usuarios[0] = Usuario(11, 1, 1, 1);
  // Only the first element of the array counts now; user 9 is still in memory but must not be
  // stored.
  registro.usQtdUsuarios = 1;
  EXPECT_EQ(Grava(1, registro), 1);
  // Records 1 and 2 hold the earlier run, so the new one starts at 3, byte 3 * 16 = 48. Reading
  // the file from there to its end shows that just one record was added.
  EXPECT_EQ(Registro(1).substr(4, 4), U32(3));
  EXPECT_EQ(Registro(1).substr(28, 2), U16(1));
  EXPECT_EQ(empresa_.Le("PPTOPUSU.DAT").substr(48), UsuarioDisco(11, 1, 1, 1));

  // One history line for each save, 'I' for the new type and 'A' for the change. The reads in
  // between leave none.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo OP: TOP1 - Corte e costura"},
                                                  {'A', "Tipo OP: TOP1 - Corte e costura"}}));
}

TEST_F(ServidorTipoOP, ATypeSavedWithEmptyLabelsReadsThemBackNumbered) {
  // TipoOP leaves all five labels empty. The defaults are put in on saving, as the stored bytes in
  // the test above show.
  Grava(0, TipoOP("TOP1", "Corte"));
  _REG_VARMO_TIPO_OPPS lido;
  ASSERT_EQ(tipo_.Le(1, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szInfExtra1, "Inf. Extra 1");
  EXPECT_STREQ(lido.szInfExtra2, "Inf. Extra 2");
  EXPECT_STREQ(lido.szInfExtra3, "Inf. Extra 3");
  EXPECT_STREQ(lido.szInfExtra4, "Inf. Extra 4");
  EXPECT_STREQ(lido.szInfExtra5, "Inf. Extra 5");
}

// Texts of the COM record that fill their fields are read within them and cut on disk (the code,
// which a longer one would not find again, fills its disk field); the read record gets them
// terminated.
TEST_F(ServidorTipoOP, FullTextFieldsAreNeverReadPastAndComeBackTerminated) {
  _REG_VARMO_TIPO_OPPS registro = TipoOP("", "");
  // Ten characters fill the disk field of the code exactly, and the zeroed rest of szCodigo still
  // ends the text. The fields below are filled to their whole size and have no terminator, so a
  // save that looked for one would run into the next field.
  std::memset(registro.szCodigo, 'C', 10);
  std::memset(registro.szDescricao, 'D', sizeof registro.szDescricao);
  std::memset(registro.szInfExtra1, 'E', sizeof registro.szInfExtra1);
  std::memset(registro.szInfExtra5, 'F', sizeof registro.szInfExtra5);
  EXPECT_EQ(Grava(0, registro), 1);
  EXPECT_EQ(Registro(1).substr(32, 10), std::string(10, 'C'));
  EXPECT_EQ(Registro(1).substr(42, 50), std::string(50, 'D'));
  EXPECT_EQ(Registro(1).substr(92, 25), std::string(25, 'E'));
  EXPECT_EQ(Registro(1).substr(192, 25), std::string(25, 'F'));
  // The last label occupies bytes 192 to 216. Byte 217 is the flag for a type that has numbered an
  // order, so one byte too many here would block changes to the last number and the removal of the
  // type.
  EXPECT_EQ(Registro(1)[217], '\0') << "the label did not run into the next field";

  _REG_VARMO_TIPO_OPPS lido;
  ASSERT_EQ(tipo_.Le(1, &lido, 0), S_OK);
  EXPECT_EQ(std::string(lido.szCodigo), std::string(10, 'C'));
  EXPECT_EQ(std::string(lido.szDescricao), std::string(50, 'D'));
  EXPECT_EQ(std::string(lido.szInfExtra1), std::string(25, 'E'));
  EXPECT_EQ(std::string(lido.szInfExtra5), std::string(25, 'F'));
}

TEST_F(ServidorTipoOP, AUserListWithoutItsArrayIsRefusedBeforeAnythingIsWritten) {
  Grava(0, TipoOP("TOP1", "Corte"));
  // Every file of the company is compared, not just the two of this handler. A count of 2 with a
  // null array is refused both for a new type and for a save over type 1, and the history keeps
  // its single line.
  const auto arquivos = empresa_.Arquivos();
  _REG_VARMO_TIPO_OPPS registro = TipoOP("TOP2", "Costura");
  registro.usQtdUsuarios = 2;
  int32_t ponteiro = -1;
  EXPECT_EQ(tipo_.Grava(0, registro, &ponteiro), PPErroHResult(1587));
  EXPECT_EQ(tipo_.Grava(1, registro, &ponteiro), PPErroHResult(1587));
  EXPECT_EQ(empresa_.Arquivos(), arquivos);
  EXPECT_EQ(Linhas().size(), 1u);
}

TEST_F(ServidorTipoOP, NullOutputsAnswerEPointer) {
  Grava(0, TipoOP("TOP1", "Corte"));
  // A valid pointer and a valid code, so that the null output is the only thing wrong in each
  // call.
  int32_t ponteiro = 1;
  BSTR codigo = SysAllocString(u"TOP1");
  EXPECT_EQ(tipo_.Grava(0, TipoOP("TOP2", "Costura"), nullptr), E_POINTER);
  EXPECT_EQ(tipo_.Le(1, nullptr, 1), E_POINTER);
  EXPECT_EQ(tipo_.LePonteiros(1, &ponteiro, nullptr, 1), E_POINTER);
  EXPECT_EQ(tipo_.BuscaPonteiros(nullptr), E_POINTER);
  EXPECT_EQ(tipo_.Existe(codigo, nullptr, 0), E_POINTER);
  EXPECT_EQ(tipo_.IncrementaOP(1, nullptr), E_POINTER);
  EXPECT_EQ(tipo_.BuscaListaPermissoes(nullptr), E_POINTER);
  SysFreeString(codigo);
  // A number handed out without an output to receive it would be lost, so the null must be noticed
  // before the record is changed. The 512 bytes below are the blank record and TOP1: the refused
  // Grava added nothing.
  EXPECT_EQ(Registro(1).substr(0, 4), U32(0)) << "IncrementaOP wrote";
  EXPECT_EQ(empresa_.Le("PPTOPCAB.DAT").size(), 512u);
}

// A user run that lies past the end of its file is refused, nothing left allocated.
TEST_F(ServidorTipoOP, AUserRunPastTheEndOfItsFileIsAnError) {
  _REG_VARMO_TIPO_OP_USUARIOPS usuarios[] = {Usuario(7, 1, 1, 1)};
  _REG_VARMO_TIPO_OPPS registro = TipoOP("TOP1", "Corte");
  registro.usQtdUsuarios = 1;
  registro.pregTipoOPUsuario = usuarios;
  Grava(0, registro);
  std::string cabecalho = empresa_.Le("PPTOPCAB.DAT");
  // The header now claims three users from record 50, while the user file holds only the blank
  // record and user 7.
  cabecalho.replace(256 + 4, 4, U32(50));
  cabecalho.replace(256 + 28, 2, U16(3));
  empresa_.Escreve("PPTOPCAB.DAT", cabecalho);

  _REG_VARMO_TIPO_OPPS lido;
  EXPECT_EQ(tipo_.Le(1, &lido, 1), PPErroHResult(16021));
  // Without full access the permissions come from the users' runs, so the list meets the same
  // broken run. The access is changed first because the handler takes it in when it is opened.
  DefineAcessoTotal(false);
  CPPServidorTipoOP semAcesso;
  ASSERT_EQ(semAcesso.Inicializa(SessaoTeste(), 0), S_OK);
  // Left uninitialised on purpose of the check below: after a failure the handler itself must have
  // set the array pointer to null, or a caller that frees it would free garbage.
  _REG_LISTA_PERMISSOES_USUARIO_OPPS lista;
  EXPECT_EQ(semAcesso.BuscaListaPermissoes(&lista), PPErroHResult(16021));
  EXPECT_EQ(lista.pRegPermissoes, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Numbering

TEST_F(ServidorTipoOP, NumbersContinueFromTheSavedLastNumberWhichSavesNoLongerChangeOnceNumbered) {
  _REG_VARMO_TIPO_OPPS registro = TipoOP("TOP1", "Corte");
  registro.lUltimaOP = 7;
  Grava(0, registro);
  // Before the first number a save changes the last number; the COM record's cOPGerada is not
  // taken over the stored one.
  registro.lUltimaOP = 100;
  registro.cOPGerada = 1;
  Grava(1, registro);
  EXPECT_EQ(Registro(1).substr(0, 4), U32(100));
  // Byte 217 is the stored counterpart of cOPGerada. The record passed in says 1, yet only
  // IncrementaOP sets it.
  EXPECT_EQ(Registro(1)[217], '\0');

  // The new number is the stored last number plus one, 100 + 1, and the same call stores both the
  // number and the flag.
  EXPECT_EQ(Incrementa(1), 101u);
  EXPECT_EQ(Registro(1).substr(0, 4), U32(101));
  EXPECT_EQ(Registro(1)[217], '\x01');
  // Once a number has been given out, taking over the 5 would make the next orders repeat numbers
  // from 6 on. The save succeeds but keeps 101 and the flag, so the next number is 102.
  registro.lUltimaOP = 5;
  registro.cOPGerada = 0;
  Grava(1, registro);
  EXPECT_EQ(Registro(1).substr(0, 4), U32(101));
  EXPECT_EQ(Registro(1)[217], '\x01');
  EXPECT_EQ(Incrementa(1), 102u);
  _REG_VARMO_TIPO_OPPS lido;
  ASSERT_EQ(tipo_.Le(1, &lido, 0), S_OK);
  EXPECT_EQ(lido.lUltimaOP, 102u);
  EXPECT_EQ(lido.cOPGerada, 1);
  // Numbering writes no history.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo OP: TOP1 - Corte"},
                                                  {'A', "Tipo OP: TOP1 - Corte"},
                                                  {'A', "Tipo OP: TOP1 - Corte"}}));
}

TEST_F(ServidorTipoOP, IncrementaOPRefusesBadPointersAndRemovedTypesWithoutWriting) {
  Grava(0, TipoOP("TOP1", "Corte"));
  ASSERT_EQ(tipo_.Remove(1), S_OK);
  const std::string antes = empresa_.Le("PPTOPCAB.DAT");
  // Starts at a value no call here would produce, to show that a refused call sets its output to
  // 0.
  uint32_t numero = 77;
  EXPECT_EQ(tipo_.IncrementaOP(1, &numero), PPErroHResult(1586));
  EXPECT_EQ(numero, 0u);
  // The file holds records 0 and 1. Zero and negative pointers are refused as arguments, while 2
  // lies past the end and gives the file's read error.
  EXPECT_EQ(tipo_.IncrementaOP(0, &numero), PPErroHResult(1587));
  EXPECT_EQ(tipo_.IncrementaOP(-1, &numero), PPErroHResult(1587));
  EXPECT_EQ(tipo_.IncrementaOP(2, &numero), PPErroHResult(16021));
  EXPECT_EQ(empresa_.Le("PPTOPCAB.DAT"), antes);
  // A handler that was never opened has its own error, even for a pointer that exists.
  CPPServidorTipoOP novo;
  EXPECT_EQ(novo.IncrementaOP(1, &numero), PPErroHResult(1585));
}

// ---------------------------------------------------------------------------------------------------
// Removal

TEST_F(ServidorTipoOP, RemoveRefusesATypeThatNumberedAnOrderOrThatAFlowNames) {
  CosturasFalsas costuras(Fluxos::Costuras());
  Grava(0, TipoOP("TOP1", "Corte"));
  Grava(0, TipoOP("TOP2", "Costura"));
  // One number is enough to bar the removal of type 1 while no flow names it. Type 2 has given no
  // number, so its refusal further down can come only from the flow count.
  Incrementa(1);
  const std::string antes = empresa_.Le("PPTOPCAB.DAT");
  EXPECT_EQ(tipo_.Remove(1), PPErroHResult(1588));
  Fluxos::s_lFluxos = 1;
  EXPECT_EQ(tipo_.Remove(2), PPErroHResult(1588));
  EXPECT_EQ(Fluxos::s_lTipoPerguntado, 2);
  EXPECT_EQ(empresa_.Le("PPTOPCAB.DAT"), antes);

  Fluxos::s_lFluxos = 0;
  EXPECT_EQ(tipo_.Remove(2), S_OK);
  // Removal only sets byte 219 and leaves the record in place, so the pointers of the other types
  // do not move.
  EXPECT_EQ(Registro(2)[219], '\x01');
  EXPECT_EQ(tipo_.Remove(2), S_OK) << "a removed type is left as it is";
  // A single 'E' line: neither the two refusals nor the repeated removal of type 2 leaves a trace
  // in the history.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Tipo OP: TOP1 - Corte"},
                                                  {'I', "Tipo OP: TOP2 - Costura"},
                                                  {'E', "Tipo OP: TOP2 - Costura"}}));
}

// ---------------------------------------------------------------------------------------------------
// Full access, permissions and the filter

// Types: 1 lists users 7 and 9, 2 only 9, 3 none, 4 lists 7 twice but is removed, 5 lists 7 and
// is inactive.
class PermissoesTipoOP : public ServidorTipoOP {
 protected:
  void SetUp() override {
    ServidorTipoOP::SetUp();
    // The pointers follow the order of these calls, 1 to 5, and the tests rely on them.
    GravaComUsuarios("A", {Usuario(7, 1, 0, 1), Usuario(9, 1, 1, 1)});
    GravaComUsuarios("B", {Usuario(9, 0, 0, 1)});
    GravaComUsuarios("C", {});
    GravaComUsuarios("D", {Usuario(7, 1, 1, 1), Usuario(7, 0, 0, 1)});
    ASSERT_EQ(tipo_.Remove(4), S_OK);
    // cAtivo is 2 for an inactive type, not 0. In the filter 1 selects active types, 2 inactive
    // ones, and 0 tests nothing.
    GravaComUsuarios("E", {Usuario(7, 0, 1, 0)}, 2);
  }
};

TEST_F(PermissoesTipoOP, AFullAccessUserHoldsEveryPermissionOnEveryTypeAnotherOnlyItsOwn) {
  // Type 3 is here although it lists no user, and type 2 with all three permissions although its
  // record grants user 9 only one. Type 4 is left out because it is removed.
  EXPECT_EQ(Permissoes(tipo_), (std::vector<Permissao>{{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {5, 1, 1, 1}}));
  _REG_VARMO_FILTROPS filtro{};
  filtro.cAtivo = 1;
  ASSERT_EQ(tipo_.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Permissoes(tipo_), (std::vector<Permissao>{{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}}));

  // Through COM the access comes from the master settings, which read it from the user server.
  DefineAcessoTotal(false);
  CPPServidorTipoOP outro;
  ASSERT_EQ(outro.Inicializa(SessaoTeste(), 1), S_OK);
  // These are user 7's own entries: type 1 with 1, 0, 1 and type 5 with 0, 1, 0. Type 2 names only
  // user 9 and type 3 nobody, so neither appears. The filter for active types then drops 5.
  EXPECT_EQ(Permissoes(outro), (std::vector<Permissao>{{1, 1, 0, 1}, {5, 0, 1, 0}}));
  ASSERT_EQ(outro.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Permissoes(outro), (std::vector<Permissao>{{1, 1, 0, 1}}));
}

TEST_F(PermissoesTipoOP, WithoutCOMTheAccessComesFromTheUserServer) {
  for (bool bAcessoTotal : {true, false}) {
    DefineAcessoTotal(bAcessoTotal);
    CPPServidorTipoOP tipo;
    ASSERT_EQ(tipo.Inicializa(SessaoTeste(), 0), S_OK);
    // Full access gives the four types not removed; without it only types 1 and 5 remain.
    EXPECT_EQ(Permissoes(tipo).size(), bAcessoTotal ? 4u : 2u) << bAcessoTotal;
  }
  const std::vector<InicializacaoFamilia> inicializacoes = base_.Usuario.Inicializacoes();
  // Fatal on purpose: back() on an empty list would be undefined.
  ASSERT_FALSE(inicializacoes.empty());
  EXPECT_EQ(inicializacoes.back().empresa, "TESTE");
  EXPECT_EQ(inicializacoes.back().usuario, kUsuarioTeste);
  EXPECT_EQ(inicializacoes.back().sessao, kSessaoTeste);
  EXPECT_EQ(base_.Usuario.Vivos(), 0) << "released after Inicializa";

  // Its history opens without COM too.
  CPPServidorTipoOP tipo;
  ASSERT_EQ(tipo.Inicializa(SessaoTeste(), 0), S_OK);
  int32_t ponteiro = 0;
  ASSERT_EQ(tipo.Grava(0, TipoOP("F", "Sem COM"), &ponteiro), S_OK);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'I', "Tipo OP: F - Sem COM"}));
}

TEST_F(PermissoesTipoOP, AFailingUserServerFailsInicializaWithoutCOM) {
  // Both steps of asking the user server are made to fail in turn. Inicializa must return that
  // very error, release both clients and leave the handler closed, which the 1585 below shows.
  for (const char* metodo : {"Inicializa", "Le"}) {
    base_.Usuario.FalhaMetodo(metodo, 1, kFalha);
    CPPServidorTipoOP tipo;
    EXPECT_EQ(tipo.Inicializa(SessaoTeste(), 0), kFalha) << metodo;
    EXPECT_EQ(base_.Usuario.Vivos(), 0) << metodo;
    EXPECT_EQ(historico_.Vivos(), 1) << metodo << ": only the fixture's handler holds a history client";
    uint32_t numero = 0;
    EXPECT_EQ(tipo.IncrementaOP(1, &numero), PPErroHResult(1585)) << metodo;
  }
  // A failed start is treated differently from a failed call: one start fails, the next attempt
  // succeeds, and Inicializa ends well.
  base_.Usuario.FailStarts(1);
  CPPServidorTipoOP tipo;
  EXPECT_EQ(tipo.Inicializa(SessaoTeste(), 0), S_OK) << "an unavailable server is asked again";
}

TEST_F(PermissoesTipoOP, TheFilterTestsActivityTheUserAndTheProductsFlows) {
  CosturasFalsas costuras(Fluxos::Costuras());
  _REG_VARMO_FILTROPS filtro{};
  filtro.usPonteiroUsuarioTipoOP = 9;
  ASSERT_EQ(tipo_.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{1, 2, 3, 5})) << "full access passes the user test";

  // The product's flows name type 2.
  filtro.regPosicaoProdutoServico.lPonteiroProduto = 44;
  // All four types passed the test for user 9, so the product alone narrows the result to type 2.
  Fluxos::s_tiposDoProduto = {2};
  ASSERT_EQ(tipo_.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Busca(), (std::vector<int32_t>{2}));
  EXPECT_EQ(Fluxos::s_ulProdutoPerguntado, 44u);
  Fluxos::s_hrProduto = kFalha;
  // The seam still hands out type 2 together with the error, so the empty result shows that the
  // list is not used after a failure.
  EXPECT_EQ(Busca(), std::vector<int32_t>{}) << "a failed lookup excludes every type";

  DefineAcessoTotal(false);
  CPPServidorTipoOP semAcesso;
  ASSERT_EQ(semAcesso.Inicializa(SessaoTeste(), 0), S_OK);
  // Without full access the user test decides alone: the product is not tested.
  ASSERT_EQ(semAcesso.SetFiltro(filtro), S_OK);
  // The filter still names product 44 and its lookup still fails. Were the product tested here,
  // the search would come back empty; instead the types that list user 9 are found, 1 and 2.
  _REG_VARMO_PONTEIROSPS lista{};
  ASSERT_EQ(semAcesso.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), (std::vector<int32_t>{1, 2}));
  // User 7 is in types 1 and 5, and only 5 is inactive. Type 4 lists the user twice but stays out
  // because it is removed.
  filtro.usPonteiroUsuarioTipoOP = 7;
  filtro.cAtivo = 2;
  ASSERT_EQ(semAcesso.SetFiltro(filtro), S_OK);
  ASSERT_EQ(semAcesso.BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), (std::vector<int32_t>{5}));
}

// The product's order types are asked once per search, however many types it tests, and afresh by
// the next search: BuscaPonteiros, BuscaListaPermissoes and Existe are a search each.
TEST_F(PermissoesTipoOP, TheProductsOrderTypesAreAskedOncePerSearch) {
  CosturasFalsas costuras(Fluxos::Costuras());
  _REG_VARMO_FILTROPS filtro{};
  filtro.regPosicaoProdutoServico.lPonteiroProduto = 44;
  ASSERT_EQ(tipo_.SetFiltro(filtro), S_OK);
  Fluxos::s_tiposDoProduto = {1, 5};
  EXPECT_EQ(Busca(), (std::vector<int32_t>{1, 5}));
  // One question, although the search had four types to test.
  EXPECT_EQ(Fluxos::s_perguntasProduto, 1);

  Fluxos::s_tiposDoProduto = {3};  // the sheets changed since
  EXPECT_EQ(Busca(), (std::vector<int32_t>{3}));
  EXPECT_EQ(Permissoes(tipo_), (std::vector<Permissao>{{3, 1, 1, 1}}));
  // Type 3, which the product now names. With 1 as its last argument Existe applies the filter and
  // so asks about the product too.
  BSTR codigo = SysAllocString(u"C");
  int32_t ponteiro = 0;
  EXPECT_EQ(tipo_.Existe(codigo, &ponteiro, 1), S_OK);
  SysFreeString(codigo);
  EXPECT_EQ(ponteiro, 3);
  // One for each of the two Busca calls, one for the permission list and one for Existe.
  EXPECT_EQ(Fluxos::s_perguntasProduto, 4);
}

// ---------------------------------------------------------------------------------------------------
// The COM class

TEST_F(PermissoesTipoOP, TheCOMClassListsPermissionsWithoutTheFilterAndKeepsIt) {
  IQVPP_TipoOP* tipo = nullptr;
  ASSERT_EQ(PPCriaObjeto<CQVPP_TipoOP>(IID_IQVPP_TipoOP, reinterpret_cast<void**>(&tipo)), S_OK);
  // The object refuses 63 and accepts 64, and a refused attempt does not prevent opening it
  // afterwards.
  EXPECT_EQ(tipo->Inicializa(SessaoTeste(), 63), PPErroHResult(1677));
  ASSERT_EQ(tipo->Inicializa(SessaoTeste(), 64), S_OK);
  _REG_VARMO_FILTROPS filtro{};
  // Only type 5 is inactive. All four types in the list below therefore show that the filter was
  // set aside for it, and the searches after it that the filter was put back.
  filtro.cAtivo = 2;
  ASSERT_EQ(tipo->SetFiltro(filtro), S_OK);

  _REG_LISTA_PERMISSOES_USUARIO_OPPS lista;
  ASSERT_EQ(tipo->BuscaListaPermissoes(&lista), S_OK);
  EXPECT_EQ(Entradas(lista), (std::vector<Permissao>{{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {5, 1, 1, 1}}));
  // Lower case, while the type was saved as "A": the code is found regardless of case. A code that
  // is not found is no error; the call answers S_OK with pointer 0.
  BSTR codigo = SysAllocString(u"a");
  int32_t ponteiro = 0;
  EXPECT_EQ(tipo->Existe(codigo, &ponteiro, 1), S_OK);
  EXPECT_EQ(ponteiro, 0) << "type A is active: the filter hides it";
  EXPECT_EQ(tipo->Existe(codigo, &ponteiro, 0), S_OK);
  EXPECT_EQ(ponteiro, 1);
  SysFreeString(codigo);
  _REG_VARMO_PONTEIROSPS ponteiros{};
  ASSERT_EQ(tipo->BuscaPonteiros(&ponteiros), S_OK);
  EXPECT_EQ(PonteirosLista(ponteiros), std::vector<int32_t>{5}) << "the filter is in force again";

  uint32_t numero = 0;
  // An inactive type can still number orders, here from 0 to 1. From then on its removal is
  // refused.
  ASSERT_EQ(tipo->IncrementaOP(5, &numero), S_OK);
  EXPECT_EQ(numero, 1u);
  EXPECT_EQ(tipo->Remove(5), PPErroHResult(1588));
  // Finaliza only closes the handler, and later calls get the error of one never opened. The
  // object itself lives until Release.
  EXPECT_EQ(tipo->Finaliza(), S_OK);
  EXPECT_EQ(tipo->IncrementaOP(5, &numero), PPErroHResult(1585));
  tipo->Release();
}

// ---------------------------------------------------------------------------------------------------
// Two processes numbering orders of one type

constexpr int kIncrementos = 200;

// Filled by the children, one row each, and read by the parent. It is a plain array without
// pointers, since an address from one process would mean nothing in another.
struct NumerosFilhos {
  uint32_t numeros[2][kIncrementos];
};

// Derived from the base fixture directly, because ServidorTipoOP would open a handler in the
// parent during SetUp.
class TipoOPDoisProcessos : public EmpresaCadastros {};

TEST_F(TipoOPDoisProcessos, TwoProcessesNumberingOneTypeGetDistinctConsecutiveNumbers) {
  // Set up on disk: the parent starts no server or COM thread before the children exist.
  empresa_.Escreve("PPTOPCAB.DAT", std::string(256, '\0') +
                                       Bytes(256, {{0, U32(100)}, {32, "TOP1"}, {42, "Corte"}, {218, "\x01"}}));
  empresa_.Escreve("PPTOPUSU.DAT", std::string(16, '\0'));
  Partilhado<NumerosFilhos> relato;
  // Each child numbers with its own handler without COM (the user server read from its files), as
  // soon as the other child is ready too.
  ASSERT_NO_FATAL_FAILURE(CorreDoisFilhos(
      [&](int indice, const std::function<void()>& barreira) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CPPServidorTipoOP tipo;
        HRESULT hr = tipo.Inicializa(SessaoTeste(), 0);
        // Reached even when Inicializa failed, so that the other child is not left waiting. The
        // loop then does nothing and the error is returned.
        barreira();
        // The first failure ends the loop and becomes the child's result; the numbers after it
        // stay unset.
        for (int i = 0; hr == S_OK && i < kIncrementos; ++i) hr = tipo.IncrementaOP(1, &relato->numeros[indice][i]);
        return hr;
      },
      std::chrono::minutes(5), std::chrono::seconds(60)));

  std::vector<uint32_t> todos;
  for (int indice = 0; indice < 2; ++indice) {
    const uint32_t* numeros = relato->numeros[indice];
    // The other child may take numbers in between, so a child's own may have gaps but must never
    // go backwards.
    EXPECT_TRUE(std::is_sorted(numeros, numeros + kIncrementos)) << "child " << indice;
    todos.insert(todos.end(), numeros, numeros + kIncrementos);
  }
  std::sort(todos.begin(), todos.end());
  std::vector<uint32_t> esperados(2 * kIncrementos);
  // The type starts at 100, so 2 * 200 calls must yield exactly 101 to 500. Had both processes
  // read the same last number, one value would appear twice and another would be missing, and the
  // sorted lists would differ.
  std::iota(esperados.begin(), esperados.end(), 101u);
  EXPECT_EQ(todos, esperados);
  // The last number is 100 + 400 = 500. The two bytes from 217 are the numbered flag, set by the
  // first call, and the active flag, which was there before; the rest of the record is unchanged.
  EXPECT_EQ(empresa_.Le("PPTOPCAB.DAT").substr(256, 256),
            Bytes(256, {{0, U32(500)}, {32, "TOP1"}, {42, "Corte"}, {217, "\x01\x01"}}));
}

}  // namespace

}  // namespace CPPServidorTipoOPTest
