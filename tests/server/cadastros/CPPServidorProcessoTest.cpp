// The process handler over a company: the records it writes byte by byte, the reading bits, the
// maintenance stops summed per date from fake maintenance servers, the order filter through the
// order seam, the resource filter, and the checks of Remove; and the COM class's Existe bracket.
#include "server/cadastros/CPPServidorProcesso.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/standin.h"
#include "platform/com/taskmem.h"
#include "server/cadastros/CQVPP_Processo.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/access/TipoRecursoFalso.h"
#include "tests/server/cadastros/EmpresaCadastros.h"

namespace CPPServidorProcessoTest {

namespace {

// The decimal codes sit in the low 16 bits of an HRESULT with the failure bit and the interface
// facility set: 1585 is 0x631, so the value is 0x80040631.
constexpr HRESULT kNaoInicializado = static_cast<HRESULT>(0x80040000 | 1585);
constexpr HRESULT kArgumentoInvalido = static_cast<HRESULT>(0x80040000 | 1587);
constexpr HRESULT kEmUso = static_cast<HRESULT>(0x80040000 | 1588);
constexpr HRESULT kMesSemOrdens = static_cast<HRESULT>(0x80040000 | 1616);
// Differs from the other codes here, so a test that gets it back knows that the answer came
// unchanged from the fake plan server.
constexpr HRESULT kFalhaServidor = static_cast<HRESULT>(0x80040123);

// CY counts ten-thousandths, so 125000 stands for 12.5. Writing the raw integer keeps the expected
// values exact, with no floating-point rounding.
CY Cy(int64_t decimilesimos) {
  CY valor;
  valor.int64 = decimilesimos;
  return valor;
}

// Reads a field out of a file image at `registro * tamanho + deslocamento`: record 1 of 128 bytes
// at offset 122 starts at byte 250. That is no multiple of four, hence the memcpy instead of a
// pointer cast. Nothing checks the length, so the record must exist in the string.
template <class T>
T Campo(const std::string& arquivo, size_t registro, size_t tamanho, size_t deslocamento) {
  T valor;
  std::memcpy(&valor, arquivo.data() + registro * tamanho + deslocamento, sizeof valor);
  return valor;
}

// Gives the field with its zero bytes, so a caller can compare the padding too. A start past the
// end of the image throws, and a field cut off by the end comes back shorter.
std::string Texto(const std::string& arquivo, size_t registro, size_t tamanho, size_t deslocamento, size_t largura) {
  return arquivo.substr(registro * tamanho + deslocamento, largura);
}

// A process as a client fills it; `recursos` is the caller's array.
_REG_VARMO_PROCESSOPS Processo(const char* codigo, const char* descricao,
                               std::vector<_REG_PP_PROCESSO_RECURSOPS>* recursos = nullptr) {
  // Zeroing gives every field that the helper doesn't set a known value. Without `recursos` the
  // record has count 0 and a null array, which is how a process without resources is passed.
  _REG_VARMO_PROCESSOPS registro{};
  std::strcpy(registro.szCodigo, codigo);
  std::strcpy(registro.szDescricao, descricao);
  registro.cAtivo = 1;
  if (recursos) {
    // The record borrows the vector's storage: the vector must outlive each use of the record and
    // must not grow meanwhile, or `pregRecursos` dangles.
    registro.usQtdRecursos = static_cast<uint16_t>(recursos->size());
    registro.pregRecursos = recursos->data();
  }
  return registro;
}

// The stop count and stop array stay zero, since stops are worked out on reading and aren't part
// of what a client saves.
_REG_PP_PROCESSO_RECURSOPS Recurso(int32_t lPonteiro, uint8_t cSomar = 0) {
  _REG_PP_PROCESSO_RECURSOPS recurso{};
  recurso.lPonteiroRecurso = lPonteiro;
  recurso.cSomarCapacidadeDisponivel = cSomar;
  return recurso;
}

// ---- Fake maintenance servers ------------------------------------------------------------------

// Registers an object of the test's stack as the class's only object while it lives.
template <class Interface>
class ClasseFalsa {
 public:
  // The factory keeps a plain pointer to `objeto`, so the object must outlive the registration. A
  // creation through the class table gives the same object with one more reference, which lets the
  // test inspect afterwards what the handler asked of it.
  ClasseFalsa(REFCLSID clsid, Interface* objeto) {
    // The requested interface id is ignored: whoever creates the class gets an `Interface`
    // pointer, so the fake suits only callers that ask for that interface.
    auto* fabrica = new FunctionClassFactory([objeto](REFIID, void** saida) {
      objeto->AddRef();
      *saida = objeto;
      return S_OK;
    });
    registro_ = CoRegisterClassObject(clsid, fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // Drops the reference that came from `new`; a successful registration holds its own and lets
    // it go when revoked.
    fabrica->Release();
  }
  ~ClasseFalsa() {
    // The cookie means something only after a successful registration, so a failed one has nothing
    // to revoke.
    if (SUCCEEDED(registro_)) CoRevokeClassObject(cookie_);
  }
  // Lets a test assert that the class was registered. Otherwise a failed registration would show
  // up later as a puzzling error from the handler.
  HRESULT Registro() const { return registro_; }

 private:
  DWORD cookie_ = 0;
  HRESULT registro_ = E_FAIL;
};

// The plans of each resource: per plan, its programmed maintenances. Every array goes out through
// the task allocator, components included, so that a leak of the handler shows.
class ManutencaoFalsa : public ServidorFalso<IQVPP_Manutencao> {
 public:
  // The key is the resource pointer, the outer vector holds its plans and the inner one a plan's
  // programmed maintenances, each a time and a date.
  std::map<int32_t, std::vector<std::vector<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS>>> planos;
  HRESULT falha = S_OK;  // answered after the list is handed out
  // `filtros` and `leituras` get one entry per call of BuscaListaPlanoManutencao, so equal indexes
  // belong to the same call.
  std::vector<_REG_PP_FILTRO_PLANO_MANUTENCAOPS> filtros;
  std::vector<uint8_t> leituras;

  // The methods that these tests don't need answer E_NOTIMPL, so a handler that began to call one
  // would get a failure and not an empty success.
  HRESULT GravaListaPlanoManutencao(int32_t, uint16_t, _REG_PP_PLANO_MANUTENCAOPS*) override { return E_NOTIMPL; }
  HRESULT Grava(int32_t, _REG_PP_PLANO_MANUTENCAOPS, int32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(int32_t, uint8_t) override { return E_NOTIMPL; }
  HRESULT Existe(BSTR, int32_t*, uint8_t) override { return E_NOTIMPL; }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROSPS*) override { return E_NOTIMPL; }
  HRESULT LePonteiros(int32_t, int32_t*, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT Le(int32_t, _REG_PP_PLANO_MANUTENCAOPS*, uint8_t) override { return E_NOTIMPL; }
  HRESULT SetFiltro(_REG_PP_FILTRO_PLANO_MANUTENCAOPS) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT AtualizaPlanoManutencao(_REG_PP_ATUALIZA_PLANO_MANUTENCAOPS) override { return E_NOTIMPL; }

  // Records the request, then builds the resource's list from `planos` in separate task-allocator
  // blocks: one for the plans and, for each plan, one for its component and one for its programmed
  // maintenances. The receiver owns them all and must free the inner blocks before the outer one.
  HRESULT BuscaListaPlanoManutencao(_REG_PP_FILTRO_PLANO_MANUTENCAOPS filtro, _REG_PP_LISTA_PLANO_MANUTENCAOPS* lista,
                                    uint8_t cTipoLeitura) override {
    filtros.push_back(filtro);
    leituras.push_back(cTipoLeitura);
    *lista = {};
    // A resource without an entry gets an empty one here, so it answers with a zeroed list: count
    // 0 and a null array.
    const auto& doRecurso = planos[filtro.lPonteiroRecurso];
    if (doRecurso.empty()) return falha;
    auto* array = static_cast<_REG_PP_PLANO_MANUTENCAOPS*>(
        CoTaskMemAlloc(doRecurso.size() * sizeof(_REG_PP_PLANO_MANUTENCAOPS)));
    for (size_t i = 0; i < doRecurso.size(); ++i) {
      // The allocator gives uninitialised memory, so the record is zeroed before its counts and
      // pointers are set.
      array[i] = _REG_PP_PLANO_MANUTENCAOPS{};
      // The component's content stays unset. Its block is there to be freed, not read.
      array[i].usQuantComponentes = 1;
      array[i].pregComponentes = static_cast<_REG_PP_PLANO_MANUTENCAO_COMPONENTEPS*>(
          CoTaskMemAlloc(sizeof(_REG_PP_PLANO_MANUTENCAO_COMPONENTEPS)));
      const auto& programadas = doRecurso[i];
      array[i].usQuantManutProgramada = static_cast<uint16_t>(programadas.size());
      auto* copia = static_cast<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS*>(
          CoTaskMemAlloc(programadas.size() * sizeof(_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS)));
      std::copy(programadas.begin(), programadas.end(), copia);
      array[i].pregManutencaoProgramada = copia;
    }
    lista->usQuantidade = static_cast<uint16_t>(doRecurso.size());
    lista->pregListaManutencao = array;
    // With `falha` set, the caller gets a failure together with a filled list, and still has to
    // free that list.
    return falha;
  }
};

// The maintenance orders of each resource that the filter asks for, each with one component.
class GestaoManutencaoFalsa : public ServidorFalso<IQVPP_GestaoManutencao> {
 public:
  // A maintenance order as the tests describe it. `usDataInicio` 0 marks one that hasn't started,
  // whose stop then falls on the emission date; `tempo` is in ten-thousandths.
  struct Ordem {
    int32_t lPonteiroRecurso;
    uint16_t usDataEmissao;
    uint16_t usDataInicio;
    int64_t tempo;
  };
  std::vector<Ordem> ordens;  // key = index + 1
  std::vector<_REG_PP_FILTRO_GESTAO_MANUTENCAOPS> filtros;

  HRESULT BuscaPonteirosPeriodo(uint16_t, uint16_t, _REG_VARMO_PONTEIROS_ULONGPS*) override { return E_NOTIMPL; }
  HRESULT BuscaPonteirosPeriodoRecurso(_REG_PP_DISPONIBILIDADE_RECURSOPS, _REG_VARMO_PONTEIROS_ULONGPS*) override {
    return E_NOTIMPL;
  }
  HRESULT Grava(uint32_t, _REG_PP_MANUTENCAOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT Remove(uint32_t) override { return E_NOTIMPL; }
  HRESULT LimpaFiltro() override { return E_NOTIMPL; }
  HRESULT Existe(BSTR, uint32_t*) override { return E_NOTIMPL; }

  // Keeps the filter for the BuscaPonteiros that follows, and keeps the earlier ones so that a
  // test can check the sequence.
  HRESULT SetFiltro(_REG_PP_FILTRO_GESTAO_MANUTENCAOPS filtro) override {
    filtros.push_back(filtro);
    return S_OK;
  }
  HRESULT BuscaPonteiros(_REG_VARMO_PONTEIROS_ULONGPS* lista) override {
    std::vector<uint32_t> chaves;
    // Selects by the latest filter, so SetFiltro must have run before: `back()` on an empty vector
    // is undefined. Of the filter's fields only the resource counts here; the test checks the
    // others through `filtros`.
    for (size_t i = 0; i < ordens.size(); ++i)
      if (ordens[i].lPonteiroRecurso == filtros.back().lPonteiroRecurso) chaves.push_back(static_cast<uint32_t>(i + 1));
    *lista = {};
    // No match is a success with count 0 and a null array, not an error.
    if (chaves.empty()) return S_OK;
    lista->plPonteiro = static_cast<uint32_t*>(CoTaskMemAlloc(chaves.size() * sizeof(uint32_t)));
    std::copy(chaves.begin(), chaves.end(), lista->plPonteiro);
    lista->lQtd = static_cast<uint32_t>(chaves.size());
    return S_OK;
  }
  // Fills the caller's array in the order of the keys given. Each record carries a component block
  // of its own, which the caller must free record by record.
  HRESULT LePonteiros(int32_t lQtd, uint32_t* plPntrs, _REG_PP_MANUTENCAOPS* registros, uint16_t) override {
    for (int32_t i = 0; i < lQtd; ++i) {
      // Keys start at 1, so key 1 is `ordens[0]`. A key that BuscaPonteiros didn't give would
      // index outside the vector.
      const Ordem& ordem = ordens[plPntrs[i] - 1];
      registros[i] = _REG_PP_MANUTENCAOPS{};
      registros[i].lPonteiroRecurso = ordem.lPonteiroRecurso;
      registros[i].usDataEmissao = ordem.usDataEmissao;
      registros[i].usDataInicio = ordem.usDataInicio;
      registros[i].vTempoPrevisto = Cy(ordem.tempo);
      registros[i].usQtdComponentes = 1;
      registros[i].pregComponentes =
          static_cast<_REG_PP_MANUTENCAO_COMPONENTEPS*>(CoTaskMemAlloc(sizeof(_REG_PP_MANUTENCAO_COMPONENTEPS)));
    }
    return S_OK;
  }
};

// Both maintenance classes, served by the fakes while it lives.
struct ServidoresManutencao {
  // The fakes are declared before their registrations. Members are destroyed in reverse order, so
  // both classes are revoked while the objects they serve still exist.
  ManutencaoFalsa planos;
  GestaoManutencaoFalsa gestao;
  ClasseFalsa<IQVPP_Manutencao> classePlanos{CLSID_QVPP_Manutencao, &planos};
  ClasseFalsa<IQVPP_GestaoManutencao> classeGestao{CLSID_QVPP_GestaoManutencao, &gestao};
};

// ---- Fake seams --------------------------------------------------------------------------------

std::vector<PPProcessoOP> g_processosOP;
// The seams are plain function pointers and can't carry state of their own, so what the fakes
// answer and what they were asked live in globals. The fixture's SetUp resets them, or one test's
// calls would leak into the next.
std::vector<uint32_t> g_opsLidas;
int32_t g_etapasFluxo = 0;
std::vector<int32_t> g_processosFluxo;

// Answers with the prepared list whatever the order asked for, and notes the order's pointer so
// that a test can count the reads.
HRESULT LeProcessosOPFalso(const _REG_VARMO_INICIALIZAPS&, uint32_t lPonteiroOP, std::vector<PPProcessoOP>* processos) {
  g_opsLidas.push_back(lPonteiroOP);
  *processos = g_processosOP;
  return S_OK;
}

// Gives the same step count for whichever process is asked about. A test that wants different
// answers changes `g_etapasFluxo` between calls.
HRESULT ContaEtapasFalso(const _REG_VARMO_INICIALIZAPS&, int32_t lPonteiroProcesso, int32_t* plQtd) {
  g_processosFluxo.push_back(lPonteiroProcesso);
  *plQtd = g_etapasFluxo;
  return S_OK;
}

// Starts from a copy of the current seams and swaps two of them, so the remaining ones keep doing
// what they did.
PPCosturasCadastros CosturasDoTeste() {
  PPCosturasCadastros costuras = PPGetCosturasCadastros();
  costuras.pLeProcessosOP = &LeProcessosOPFalso;
  costuras.pContaEtapasFluxoProcesso = &ContaEtapasFalso;
  return costuras;
}

// ---- Fixture -----------------------------------------------------------------------------------

constexpr size_t kTamanhoProcesso = 128;
// A resource record is a 4-byte resource pointer, the 1-byte sum flag and 27 zero bytes: 4 + 1 +
// 27 = 32.
constexpr size_t kTamanhoRecurso = 32;

// Gives each test a company with cleared seam globals, plus short forms of the calls that the
// tests repeat.
class ServidorProcesso : public EmpresaCadastros {
 protected:
  void SetUp() override {
    EmpresaCadastros::SetUp();
    g_processosOP.clear();
    g_opsLidas.clear();
    g_etapasFluxo = 0;
    g_processosFluxo.clear();
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on and
  // its later checks fail as well.
  void Inicializa(CPPServidorProcesso& processo) { ASSERT_EQ(processo.Inicializa(SessaoTeste(), 1), S_OK); }

  int32_t Grava(CPPServidorProcesso& processo, int32_t lPntr, const _REG_VARMO_PROCESSOPS& registro) {
    // Starting at -1 makes an output that the handler didn't write distinguishable from a key. The
    // check below is an EXPECT because ASSERT can't be used in a function that returns a value.
    int32_t lSaida = -1;
    EXPECT_EQ(processo.Grava(lPntr, registro, &lSaida), S_OK);
    return lSaida;
  }

  std::vector<int32_t> Busca(CPPServidorProcesso& processo) {
    _REG_VARMO_PONTEIROSPS lista{};
    EXPECT_EQ(processo.BuscaPonteiros(&lista), S_OK);
    return PonteirosLista(lista);
  }
};

// ---- Saving and reading ------------------------------------------------------------------------

TEST_F(ServidorProcesso, GravaWritesEveryFieldInPlaceAndLeGivesItBack) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  // The two resources differ in pointer and in flag, so records written in the wrong order or with
  // a shared flag would be noticed.
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11, 1), Recurso(12, 0)};
  _REG_VARMO_PROCESSOPS registro = Processo("P01", "Corte", &recursos);
  registro.v8CustoProcesso = Cy(125000);  // 12.5
  registro.vCapacidadeDia = Cy(80000);    // 8
  registro.lPonteiroSecao = 4;
  registro.cCustoPorApontamento = 1;
  std::strcpy(registro.szObservacao, "Usar luvas");
  registro.lPosicao = 99;  // ignored on writing
  // Key 0 asks for a new record, and the first one gets key 1 because record 0 of the file is
  // reserved.
  EXPECT_EQ(Grava(processo, 0, registro), 1);

  const std::string arquivo = empresa_.Le("PPPROCES.DAT");
  // Record 0 is all zeros and the process is record 1, hence 2 * 128 = 256 bytes.
  ASSERT_EQ(arquivo.size(), 2 * kTamanhoProcesso);
  EXPECT_EQ(arquivo.substr(0, kTamanhoProcesso), std::string(kTamanhoProcesso, '\0'));
  // The checks from here to offset 126 cover the record without a gap: cost 0, daily capacity 8,
  // text offset 16, section 20, code 24, description 34, three single bytes from 84, zeros from
  // 87, first resource 122 and resource count 126, ending at 128.
  EXPECT_EQ(Campo<int64_t>(arquivo, 1, kTamanhoProcesso, 0), 125000);
  EXPECT_EQ(Campo<int64_t>(arquivo, 1, kTamanhoProcesso, 8), 80000);
  // The note itself is stored elsewhere and the record holds its offset. Only its being non-zero
  // is checked, since 0 stands for no text.
  EXPECT_NE(Campo<uint32_t>(arquivo, 1, kTamanhoProcesso, 16), 0u);
  EXPECT_EQ(Campo<uint32_t>(arquivo, 1, kTamanhoProcesso, 20), 4u);
  // The length 10 is passed explicitly; built from the literal alone, the string would end at the
  // first zero byte and the padding wouldn't be compared.
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 24, 10), std::string("P01\0\0\0\0\0\0\0", 10));
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 34, 5), "Corte");
  // "Corte" takes bytes 34 to 38 of the 50-byte description, which leaves 45 bytes from 39 to 83
  // that must be zero.
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 39, 45), std::string(45, '\0'));
  EXPECT_EQ(arquivo[kTamanhoProcesso + 84], 1);
  // Byte 85 is the removal mark, 0 while the process exists; Remove sets it to 1.
  EXPECT_EQ(arquivo[kTamanhoProcesso + 85], 0);
  EXPECT_EQ(arquivo[kTamanhoProcesso + 86], 1);
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 87, 35), std::string(35, '\0'));
  // The process refers to its resources as a run in the other file: starting at record 1, two
  // records long.
  EXPECT_EQ(Campo<uint32_t>(arquivo, 1, kTamanhoProcesso, 122), 1u);
  EXPECT_EQ(Campo<uint16_t>(arquivo, 1, kTamanhoProcesso, 126), 2);

  const std::string recursosDisco = empresa_.Le("PPPRCREC.DAT");
  // The reserved record 0 and the run of two give 3 * 32 = 96 bytes.
  ASSERT_EQ(recursosDisco.size(), 3 * kTamanhoRecurso);
  EXPECT_EQ(Campo<int32_t>(recursosDisco, 1, kTamanhoRecurso, 0), 11);
  EXPECT_EQ(recursosDisco[kTamanhoRecurso + 4], 1);
  EXPECT_EQ(Texto(recursosDisco, 1, kTamanhoRecurso, 5, 27), std::string(27, '\0'));
  EXPECT_EQ(Campo<int32_t>(recursosDisco, 2, kTamanhoRecurso, 0), 12);
  EXPECT_EQ(recursosDisco[2 * kTamanhoRecurso + 4], 0);

  _REG_VARMO_PROCESSOPS lido;
  // Filling the record with a non-zero pattern shows up a field that Le leaves untouched, such as
  // the filler byte or the stop pointers checked below.
  std::memset(&lido, 0x5A, sizeof lido);
  ASSERT_EQ(processo.Le(1, &lido, kPPLeituraProcessoObservacao | kPPLeituraProcessoRecursos), S_OK);
  EXPECT_EQ(lido.v8CustoProcesso.int64, 125000);
  EXPECT_EQ(lido.vCapacidadeDia.int64, 80000);
  EXPECT_EQ(lido.lPonteiroSecao, 4u);
  // The position given back is the record's key, not the 99 that the client sent.
  EXPECT_EQ(lido.lPosicao, 1);
  EXPECT_STREQ(lido.szCodigo, "P01");
  EXPECT_STREQ(lido.szDescricao, "Corte");
  EXPECT_STREQ(lido.szObservacao, "Usar luvas");
  EXPECT_EQ(lido.cAtivo, 1);
  EXPECT_EQ(lido.cCustoPorApontamento, 1);
  EXPECT_EQ(lido.cFiller[0], 0);
  ASSERT_EQ(lido.usQtdRecursos, 2);
  EXPECT_EQ(lido.pregRecursos[0].lPonteiroRecurso, 11);
  EXPECT_EQ(lido.pregRecursos[0].cSomarCapacidadeDisponivel, 1);
  // Reading with the resources bit alone brings no stops, so no maintenance server has to be
  // registered for this test.
  EXPECT_EQ(lido.pregRecursos[0].usQtdParadas, 0);
  EXPECT_EQ(lido.pregRecursos[0].pregParadas, nullptr);
  EXPECT_EQ(lido.pregRecursos[1].lPonteiroRecurso, 12);
  // Gives back the resource array that Le allocated. Each successful read that may bring resources
  // needs this call.
  PPLiberaRegistroProcesso(&lido);

  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Processo: P01 - Corte"}}));
}

TEST_F(ServidorProcesso, EachSaveAppendsItsOwnRunOfResourcesAndANewText) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> primeiros = {Recurso(11), Recurso(12)};
  _REG_VARMO_PROCESSOPS registro = Processo("P01", "Corte", &primeiros);
  std::strcpy(registro.szObservacao, "Primeira");
  ASSERT_EQ(Grava(processo, 0, registro), 1);
  // Kept to show below that the second text goes further along in its file and doesn't overwrite
  // the first.
  const uint32_t primeiroTexto = Campo<uint32_t>(empresa_.Le("PPPROCES.DAT"), 1, kTamanhoProcesso, 16);

  std::vector<_REG_PP_PROCESSO_RECURSOPS> segundos = {Recurso(21), Recurso(22)};
  registro = Processo("P01", "Corte fino", &segundos);
  std::strcpy(registro.szObservacao, "Segunda");
  // Saving with an existing key rewrites that record, so the process file keeps its two records
  // while the resources and the text are added anew.
  ASSERT_EQ(Grava(processo, 1, registro), 1);

  const std::string arquivo = empresa_.Le("PPPROCES.DAT");
  ASSERT_EQ(arquivo.size(), 2 * kTamanhoProcesso);
  // Records 1 and 2 belong to the first save, so the second run starts at 3.
  EXPECT_EQ(Campo<uint32_t>(arquivo, 1, kTamanhoProcesso, 122), 3u);
  EXPECT_EQ(Campo<uint16_t>(arquivo, 1, kTamanhoProcesso, 126), 2);
  EXPECT_GT(Campo<uint32_t>(arquivo, 1, kTamanhoProcesso, 16), primeiroTexto);
  const std::string recursos = empresa_.Le("PPPRCREC.DAT");
  // The reserved record plus two runs of two make 5 records. Nothing is reused, even though the
  // new run has the same length as the old one.
  ASSERT_EQ(recursos.size(), 5 * kTamanhoRecurso);
  EXPECT_EQ(Campo<int32_t>(recursos, 1, kTamanhoRecurso, 0), 11);  // the old run stays
  EXPECT_EQ(Campo<int32_t>(recursos, 3, kTamanhoRecurso, 0), 21);
  EXPECT_EQ(Campo<int32_t>(recursos, 4, kTamanhoRecurso, 0), 22);

  _REG_VARMO_PROCESSOPS lido{};
  ASSERT_EQ(processo.Le(1, &lido, kPPLeituraProcessoObservacao | kPPLeituraProcessoRecursos), S_OK);
  EXPECT_STREQ(lido.szObservacao, "Segunda");
  ASSERT_EQ(lido.usQtdRecursos, 2);
  EXPECT_EQ(lido.pregRecursos[0].lPonteiroRecurso, 21);
  EXPECT_EQ(lido.pregRecursos[1].lPonteiroRecurso, 22);
  PPLiberaRegistroProcesso(&lido);

  EXPECT_EQ(Linhas(),
            (std::vector<LinhaCadastro>{{'I', "Processo: P01 - Corte"}, {'A', "Processo: P01 - Corte fino"}}));
}

TEST_F(ServidorProcesso, ReadingBitsChooseTheTextAndTheResources) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11)};
  _REG_VARMO_PROCESSOPS comTudo = Processo("P01", "Corte", &recursos);
  std::strcpy(comTudo.szObservacao, "Nota");
  ASSERT_EQ(Grava(processo, 0, comTudo), 1);
  ASSERT_EQ(Grava(processo, 0, Processo("P02", "Dobra")), 2);
  EXPECT_EQ(Campo<uint32_t>(empresa_.Le("PPPROCES.DAT"), 2, kTamanhoProcesso, 16), 0u);  // empty text: no offset

  // Bit 1 brings the text and bit 2 the resources, so 3 brings both. A part that wasn't asked for
  // comes back empty.
  const struct {
    uint8_t cTipoLeitura;
    const char* observacao;
    uint16_t usQtdRecursos;
  } casos[] = {{0, "", 0}, {1, "Nota", 0}, {2, "", 1}, {3, "Nota", 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(static_cast<int>(caso.cTipoLeitura));
    int32_t ponteiros[] = {1, 2};
    // Left uninitialised on purpose of the check: P02 has neither text nor resources, so its empty
    // fields and null array must come from LePonteiros, and the release at the end of the loop
    // relies on them.
    _REG_VARMO_PROCESSOPS lidos[2];
    ASSERT_EQ(processo.LePonteiros(2, ponteiros, lidos, caso.cTipoLeitura), S_OK);
    EXPECT_STREQ(lidos[0].szObservacao, caso.observacao);
    EXPECT_EQ(lidos[0].usQtdRecursos, caso.usQtdRecursos);
    EXPECT_EQ(lidos[0].pregRecursos != nullptr, caso.usQtdRecursos > 0);
    EXPECT_STREQ(lidos[1].szCodigo, "P02");
    EXPECT_STREQ(lidos[1].szObservacao, "");
    EXPECT_EQ(lidos[1].usQtdRecursos, 0);
    EXPECT_EQ(lidos[1].pregRecursos, nullptr);
    for (auto& lido : lidos) PPLiberaRegistroProcesso(&lido);
  }
}

TEST_F(ServidorProcesso, TextsAreTakenWithinTheirFieldsAndGivenBackTerminated) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  _REG_VARMO_PROCESSOPS registro{};
  std::memset(registro.szCodigo, 'C', 10);  // the code fills its disk field; a longer one is refused
  // Filling a field to its last byte leaves no terminator, so a copy that looked for one would run
  // on into the next member.
  std::memset(registro.szDescricao, 'D', sizeof registro.szDescricao);
  std::memset(registro.szObservacao, 'O', sizeof registro.szObservacao);
  registro.cAtivo = 7;  // the byte after the text: never read as part of it
  ASSERT_EQ(Grava(processo, 0, registro), 1);

  const std::string arquivo = empresa_.Le("PPPROCES.DAT");
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 24, 10), std::string(10, 'C'));
  EXPECT_EQ(Texto(arquivo, 1, kTamanhoProcesso, 34, 50), std::string(50, 'D'));
  _REG_VARMO_PROCESSOPS lido{};
  ASSERT_EQ(processo.Le(1, &lido, kPPLeituraProcessoObservacao), S_OK);
  EXPECT_EQ(std::string(lido.szCodigo), std::string(10, 'C'));
  EXPECT_EQ(std::string(lido.szDescricao), std::string(50, 'D'));
  // The text comes back with 501 characters and a terminator, although the client's field held
  // none.
  EXPECT_EQ(std::string(lido.szObservacao), std::string(501, 'O'));
  EXPECT_EQ(lido.cAtivo, 7);
}

TEST_F(ServidorProcesso, ACountWithoutItsArrayOrANullOutputIsRefusedBeforeAnyWrite) {
  CPPServidorProcesso processo;
  // The output is null here as well, so this also fixes the order of the checks: a missing
  // Inicializa is reported before the null pointer.
  EXPECT_EQ(processo.Grava(0, Processo("P01", "Corte"), nullptr), kNaoInicializado);
  Inicializa(processo);
  // Taken after Inicializa, so that whatever it may do to the files isn't mistaken for a write by
  // the refused calls.
  const auto antes = empresa_.Arquivos();
  _REG_VARMO_PROCESSOPS registro = Processo("P01", "Corte");
  // `pregRecursos` is still null, so the count promises two records that can't be read.
  registro.usQtdRecursos = 2;
  int32_t lSaida = -1;
  EXPECT_EQ(processo.Grava(0, registro, &lSaida), kArgumentoInvalido);
  // The key is needed only once the record is saved, yet its pointer must be checked first, or the
  // process would be stored without the caller learning its key.
  EXPECT_EQ(processo.Grava(0, Processo("P01", "Corte"), nullptr), E_POINTER);
  int32_t ponteiro = 1;
  EXPECT_EQ(processo.LePonteiros(1, &ponteiro, nullptr, 0), E_POINTER);
  EXPECT_EQ(empresa_.Arquivos(), antes);
  EXPECT_TRUE(Linhas().empty());
}

TEST_F(ServidorProcesso, AResourceRunOutsideItsFileIsAnErrorAndLeavesNoArray) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11)};
  ASSERT_EQ(Grava(processo, 0, Processo("P01", "Corte", &recursos)), 1);
  std::string arquivo = empresa_.Le("PPPROCES.DAT");
  const uint16_t quantidade = 5;  // the run now claims records 1 .. 5 of a file that holds 1
  // Offset 126 is the resource count. The first-resource field still says 1, so only the length of
  // the run is wrong.
  std::memcpy(&arquivo[kTamanhoProcesso + 126], &quantidade, sizeof quantidade);
  empresa_.Escreve("PPPROCES.DAT", arquivo);

  _REG_VARMO_PROCESSOPS lido{};
  // Accepts whichever failure code comes back; what matters is that the record is left with count
  // 0 and no array to free.
  EXPECT_TRUE(FAILED(processo.Le(1, &lido, kPPLeituraProcessoRecursos)));
  EXPECT_EQ(lido.usQtdRecursos, 0);
  EXPECT_EQ(lido.pregRecursos, nullptr);
}

// ---- Maintenance stops -------------------------------------------------------------------------

TEST_F(ServidorProcesso, StopsOfEachResourceAreItsPlansAndMaintenanceOrdersSummedPerDate) {
  // Declared before the handler, so it is destroyed after it and the fakes outlive any references
  // the handler holds.
  ServidoresManutencao manutencao;
  ASSERT_EQ(manutencao.classePlanos.Registro(), S_OK);
  ASSERT_EQ(manutencao.classeGestao.Registro(), S_OK);
  // Resource 11: two plans meeting on day 60010, and orders on 60020 (started) and 60030
  // (emitted, not started). Resource 12: one order only.
  manutencao.planos.planos[11] = {{{Cy(15000), 60010}, {Cy(20000), 60020}}, {{Cy(5000), 60010}}};
  // Fields are resource, emission, start and time. The first order was emitted on 60005 but counts
  // on 60020, its start; the other two have no start and count on their emission dates.
  manutencao.gestao.ordens = {{11, 60005, 60020, 10000}, {12, 60040, 0, 7000}, {11, 60030, 0, 30000}};
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11), Recurso(12)};
  ASSERT_EQ(Grava(processo, 0, Processo("P01", "Corte", &recursos)), 1);

  _REG_VARMO_PROCESSOPS lido{};
  // The stops bit is enough by itself: the resources that own the stops come with it.
  ASSERT_EQ(processo.Le(1, &lido, kPPLeituraProcessoParadas), S_OK);
  ASSERT_EQ(lido.usQtdRecursos, 2);
  const _REG_PP_PROCESSO_RECURSOPS primeiro = lido.pregRecursos[0];
  // Four programmed or ordered dates become three stops in ascending order: 60010 is 15000 + 5000
  // = 20000 from two plans, 60020 is 20000 + 10000 = 30000 from a plan and an order, and 60030 is
  // 30000 from an order alone.
  ASSERT_EQ(primeiro.usQtdParadas, 3);
  EXPECT_EQ(primeiro.pregParadas[0].usDataManutencao, 60010);
  EXPECT_EQ(primeiro.pregParadas[0].vTempoPrevisto.int64, 20000);
  EXPECT_EQ(primeiro.pregParadas[1].usDataManutencao, 60020);
  EXPECT_EQ(primeiro.pregParadas[1].vTempoPrevisto.int64, 30000);
  EXPECT_EQ(primeiro.pregParadas[2].usDataManutencao, 60030);
  EXPECT_EQ(primeiro.pregParadas[2].vTempoPrevisto.int64, 30000);
  const _REG_PP_PROCESSO_RECURSOPS segundo = lido.pregRecursos[1];
  ASSERT_EQ(segundo.usQtdParadas, 1);
  EXPECT_EQ(segundo.pregParadas[0].usDataManutencao, 60040);
  EXPECT_EQ(segundo.pregParadas[0].vTempoPrevisto.int64, 7000);
  PPLiberaRegistroProcesso(&lido);

  // Each resource is asked about once, in the order of the run, first with the plan server's own
  // filter argument and separately through the order server's SetFiltro.
  ASSERT_EQ(manutencao.planos.filtros.size(), 2u);
  EXPECT_EQ(manutencao.planos.filtros[0].lPonteiroRecurso, 11);
  EXPECT_EQ(manutencao.planos.filtros[0].cAtivo, 'A');
  EXPECT_EQ(manutencao.planos.filtros[0].lPonteiroPlanoManutencao, 0);
  EXPECT_EQ(manutencao.planos.filtros[1].lPonteiroRecurso, 12);
  EXPECT_EQ(manutencao.planos.leituras, (std::vector<uint8_t>{128, 128}));
  ASSERT_EQ(manutencao.gestao.filtros.size(), 2u);
  EXPECT_EQ(manutencao.gestao.filtros[0].lPonteiroRecurso, 11);
  EXPECT_EQ(manutencao.gestao.filtros[0].cSituacaoManutencao, 7);
  EXPECT_EQ(manutencao.gestao.filtros[0].cTipoManutencao, 2);
  EXPECT_EQ(manutencao.gestao.filtros[1].lPonteiroRecurso, 12);
}

TEST_F(ServidorProcesso, AFailingPlanServerIsTheAnswerAndNothingStaysAllocated) {
  ServidoresManutencao manutencao;
  manutencao.planos.planos[11] = {{{Cy(15000), 60010}}};
  // The fake hands out its list and then fails, so the handler has to free a list that came with
  // an error.
  manutencao.planos.falha = kFalhaServidor;
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11), Recurso(12)};
  ASSERT_EQ(Grava(processo, 0, Processo("P01", "Corte", &recursos)), 1);
  ASSERT_EQ(Grava(processo, 0, Processo("P02", "Dobra", &recursos)), 2);

  int32_t ponteiros[] = {1, 2};
  // Uninitialised, so the null pointers checked below prove that LePonteiros clears the records
  // even when it stops early.
  _REG_VARMO_PROCESSOPS lidos[2];
  EXPECT_EQ(processo.LePonteiros(2, ponteiros, lidos, kPPLeituraProcessoParadas), kFalhaServidor);
  // The resource array was under construction when the server failed; it must be freed and its
  // count reset together, so that the caller has nothing to release.
  EXPECT_EQ(lidos[0].usQtdRecursos, 0);
  EXPECT_EQ(lidos[0].pregRecursos, nullptr);
  EXPECT_EQ(lidos[1].pregRecursos, nullptr);  // never reached: zeroed
  // TearDown finds every block of the fake's lists given back.
}

// A date's stops summed past the four-decimal field answer 0x8004042A, as every figure past its
// field does, where the platform's currency sum would answer DISP_E_OVERFLOW (0x8002000A); a sum that
// reaches the field's largest value exactly is given. Nothing stays allocated either way.
TEST_F(ServidorProcesso, StopsOfADateSummedPastTheFieldAnswer0x8004042A) {
  constexpr HRESULT kExcedeCampo = static_cast<HRESULT>(0x8004042A);
  struct Caso {
    const char* nome;
    std::vector<std::vector<_REG_PP_PLANO_MANUTENCAO_PROGRAMACAOPS>> planos;
    std::vector<GestaoManutencaoFalsa::Ordem> ordens;
    HRESULT esperado;
    int64_t soma;  // of day 60010, when given
  } casos[] = {
      {"two plans past the field", {{{Cy(INT64_MAX), 60010}}, {{Cy(1), 60010}}}, {}, kExcedeCampo, 0},
      {"a plan and an order past the field", {{{Cy(INT64_MAX - 5), 60010}}}, {{11, 60000, 60010, 6}}, kExcedeCampo, 0},
      {"two plans below the field", {{{Cy(INT64_MIN), 60010}}, {{Cy(-1), 60010}}}, {}, kExcedeCampo, 0},
      {"exactly the largest value", {{{Cy(INT64_MAX - 5), 60010}}}, {{11, 60000, 60010, 5}}, S_OK, INT64_MAX},
      {"the same stops on two dates", {{{Cy(INT64_MAX), 60010}}, {{Cy(1), 60011}}}, {}, S_OK, INT64_MAX},
  };
  int n = 0;
  // The limit is hit from both ends: INT64_MAX - 5 plus 6 is one too many and plus 5 is exactly
  // the maximum, while INT64_MIN plus -1 falls below the field. The last case splits its stops
  // over two dates, which shows that the limit applies to a date's sum and not to the resource's
  // total.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Created anew in each round, so the plans and orders of one case don't reach the next.
    ServidoresManutencao manutencao;
    ASSERT_EQ(manutencao.classePlanos.Registro(), S_OK);
    ASSERT_EQ(manutencao.classeGestao.Registro(), S_OK);
    manutencao.planos.planos[11] = caso.planos;
    manutencao.gestao.ordens = caso.ordens;
    CPPServidorProcesso processo;
    Inicializa(processo);
    std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos = {Recurso(11)};
    // The company keeps the records of earlier rounds, so each case saves under its own code, P1
    // to P5, and reads back by the key that Grava returned. The temporary string lasts until the
    // call ends, and Processo copies it.
    const int32_t ponteiro = Grava(processo, 0, Processo(("P" + std::to_string(++n)).c_str(), "Corte", &recursos));

    _REG_VARMO_PROCESSOPS lido{};
    EXPECT_EQ(processo.Le(ponteiro, &lido, kPPLeituraProcessoParadas), caso.esperado);
    if (caso.esperado == S_OK) {
      ASSERT_EQ(lido.usQtdRecursos, 1);
      ASSERT_GE(lido.pregRecursos[0].usQtdParadas, 1);
      EXPECT_EQ(lido.pregRecursos[0].pregParadas[0].usDataManutencao, 60010);
      EXPECT_EQ(lido.pregRecursos[0].pregParadas[0].vTempoPrevisto.int64, caso.soma);
    } else {
      EXPECT_EQ(lido.pregRecursos, nullptr);
    }
    // Runs after a failed read too, where the array is null.
    PPLiberaRegistroProcesso(&lido);
    processo.Finaliza();
  }
}

// ---- Filters -----------------------------------------------------------------------------------

TEST_F(ServidorProcesso, FilterFieldsEachRestrictTheSearch) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos5 = {Recurso(5)};
  // Resource 5 comes second here, so the resource filter finds process 3 only if it looks through
  // the whole run.
  std::vector<_REG_PP_PROCESSO_RECURSOPS> recursos65 = {Recurso(6), Recurso(5)};
  _REG_VARMO_PROCESSOPS semRecursos = Processo("P01", "A");
  semRecursos.lPonteiroSecao = 3;
  _REG_VARMO_PROCESSOPS inativo = Processo("P02", "B", &recursos5);
  inativo.cAtivo = 2;
  _REG_VARMO_PROCESSOPS comDois = Processo("P03", "C", &recursos65);
  comDois.lPonteiroSecao = 3;
  ASSERT_EQ(Grava(processo, 0, semRecursos), 1);
  ASSERT_EQ(Grava(processo, 0, inativo), 2);
  ASSERT_EQ(Grava(processo, 0, comDois), 3);
  ASSERT_EQ(Grava(processo, 0, Processo("P04", "D")), 4);
  // A removed process must be missing from the searches, including the one without a filter.
  ASSERT_EQ(processo.Remove(4), S_OK);

  const struct {
    const char* nome;
    // Each case changes a zeroed filter, and a field left at 0 doesn't restrict the search. The
    // lambdas capture nothing, so they convert to this plain function pointer.
    void (*define)(_REG_VARMO_FILTROPS&);
    std::vector<int32_t> esperados;
  } casos[] = {
      {"none", [](_REG_VARMO_FILTROPS&) {}, {1, 2, 3}},
      {"active", [](_REG_VARMO_FILTROPS& f) { f.cAtivo = 2; }, {2}},
      {"process", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroProcesso = 3; }, {3}},
      {"section", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroSecao = 3; }, {1, 3}},
      {"resource", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroRecurso = 5; }, {2, 3}},
      {"resource 6", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroRecurso = 6; }, {3}},
      {"resource and section", [](_REG_VARMO_FILTROPS& f) { f.lPonteiroRecurso = 5, f.lPonteiroSecao = 3; }, {3}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    _REG_VARMO_FILTROPS filtro{};
    caso.define(filtro);
    // A new filter replaces the previous one as a whole: had `cAtivo` 2 survived from the second
    // case, process 3 wouldn't be found in the third.
    ASSERT_EQ(processo.SetFiltro(filtro), S_OK);
    EXPECT_EQ(Busca(processo), caso.esperados);
  }
  // Existe honours the resource filter only when asked to.
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroRecurso = 5;
  ASSERT_EQ(processo.SetFiltro(filtro), S_OK);
  // The lower-case code is meant: it has to find P01, so the search by code ignores case.
  const BSTR codigo = SysAllocString(u"p01");
  int32_t lPntr = -1;
  // P01 has no resources, so with the filter applied it isn't found. That is still S_OK, with
  // pointer 0 as the answer.
  EXPECT_EQ(processo.Existe(codigo, &lPntr, 1), S_OK);
  EXPECT_EQ(lPntr, 0);
  EXPECT_EQ(processo.Existe(codigo, &lPntr, 0), S_OK);
  EXPECT_EQ(lPntr, 1);
  SysFreeString(codigo);
}

TEST_F(ServidorProcesso, AnOrderFilterDeliversTheOrdersReportedProcessesInTheOrdersOrder) {
  CosturasFalsas costuras(CosturasDoTeste());
  CPPServidorProcesso processo;
  Inicializa(processo);
  // The codes A to D get keys 1 to 4, which the cases below use.
  for (const char* codigo : {"A", "B", "C", "D"}) Grava(processo, 0, Processo(codigo, codigo));

  const struct {
    const char* nome;
    // Each pair is a process key and a flag for receiving reports. In the second case process 2
    // has flag 0 and drops out, which leaves 3 and 1 in the order's sequence and not in key order.
    std::vector<PPProcessoOP> processosOP;
    std::vector<int32_t> esperados;
  } casos[] = {
      {"B, A", {{2, 1}, {1, 1}}, {2, 1}},
      {"C receives no reports", {{3, 1}, {2, 0}, {1, 1}}, {3, 1}},
      // The order runs B twice: B once, at its first place, and D keeps its place.
      {"B, A, B, D", {{2, 1}, {1, 1}, {2, 1}, {4, 1}}, {2, 1, 4}},
      {"no processes", {}, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    g_processosOP = caso.processosOP;
    _REG_VARMO_FILTROPS filtro{};
    filtro.lPonteiroOP = 77;
    ASSERT_EQ(processo.SetFiltro(filtro), S_OK);
    EXPECT_EQ(Busca(processo), caso.esperados);
  }
  // Four cases, each with one SetFiltro and one search, give four reads: the order is read once
  // per filter and the search uses the stored result.
  EXPECT_EQ(g_opsLidas, (std::vector<uint32_t>{77, 77, 77, 77}));

  // The other fields still apply.
  g_processosOP = {{2, 1}, {1, 1}};
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroOP = 77;
  // The order allows 2 and 1, and the process field then leaves only 1: both conditions must hold.
  filtro.lPonteiroProcesso = 1;
  ASSERT_EQ(processo.SetFiltro(filtro), S_OK);
  EXPECT_EQ(Busca(processo), (std::vector<int32_t>{1}));
  ASSERT_EQ(processo.LimpaFiltro(), S_OK);
  // Without the order the search goes back to key order and includes C and D again.
  EXPECT_EQ(Busca(processo), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(ServidorProcesso, AnOrderThatCannotBeReadIsSetFiltrosAnswerAndLetsNothingPass) {
  CPPServidorProcesso processo;
  Inicializa(processo);
  // No fake seams are installed here, so the order is looked up by the seam that is already in
  // place.
  Grava(processo, 0, Processo("A", "A"));
  _REG_VARMO_FILTROPS filtro{};
  filtro.lPonteiroOP = 77;
  EXPECT_EQ(processo.SetFiltro(filtro), kMesSemOrdens);  // month 77 has no order files
  // The filter stays set although SetFiltro failed. The search below therefore finds nothing,
  // where a dropped filter would have let process 1 through.
  EXPECT_EQ(processo.GetFiltro().lPonteiroOP, 77u);
  EXPECT_TRUE(Busca(processo).empty());
}

// ---- Removal -----------------------------------------------------------------------------------

// One order of 05/2024 whose only process runs process `lPonteiroProcesso` (the order files'
// fields that the check reads: first process 60, count 108; the process pointer 44).
void GravaOrdemComProcesso(const EmpresaTeste& empresa, int32_t lPonteiroProcesso) {
  // Two 256-byte records: record 0 stays zero and the order is record 1, so its fields start at
  // byte 256.
  std::string ordens(2 * 256, '\0');
  const uint32_t primeiro = 1;
  const uint16_t quantidade = 1;
  // Offset 60 of record 1 is byte 316. Together with the count at 364 it says that the order's
  // processes are the single record 1 of the process file.
  std::memcpy(&ordens[256 + 60], &primeiro, sizeof primeiro);
  std::memcpy(&ordens[256 + 108], &quantidade, sizeof quantidade);
  std::string processos(2 * 128, '\0');
  // Record 1 of the 128-byte process records, offset 44: byte 172 holds the process that the order
  // runs.
  std::memcpy(&processos[128 + 44], &lPonteiroProcesso, sizeof lPonteiroProcesso);
  empresa.Escreve("PPOP0524.DAT", ordens);
  empresa.Escreve("PPPR0524.DAT", processos);
}

TEST_F(ServidorProcesso, RemoveIsRefusedByAFlowStepOrAnOrderAndThenWritesNothing) {
  CosturasFalsas costuras(CosturasDoTeste());
  CPPServidorProcesso processo;
  Inicializa(processo);
  Grava(processo, 0, Processo("P01", "Corte"));
  Grava(processo, 0, Processo("P02", "Dobra"));
  GravaOrdemComProcesso(empresa_, 2);
  const std::string antes = empresa_.Le("PPPROCES.DAT");

  // The flow check alone must be enough to refuse, since the order written above names process 2.
  g_etapasFluxo = 1;  // a flow names process 1, no order runs it
  EXPECT_EQ(processo.Remove(1), kEmUso);
  // The fake answers alike for every process, so it is reset; otherwise the next refusal could
  // come from the flow and not from the order.
  g_etapasFluxo = 0;
  EXPECT_EQ(processo.Remove(2), kEmUso);  // an order runs process 2
  // Both removals asked the flow seam, so the second one got past that check before the order
  // stopped it.
  EXPECT_EQ(g_processosFluxo, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(empresa_.Le("PPPROCES.DAT"), antes);
  EXPECT_EQ(Linhas().size(), 2u);

  // The same process can go once no flow names it: the order runs only process 2.
  EXPECT_EQ(processo.Remove(1), S_OK);
  // Removal sets the mark in byte 85 and the record's code and description still serve for the
  // history line. After that, reading the key answers 1586.
  EXPECT_EQ(empresa_.Le("PPPROCES.DAT")[kTamanhoProcesso + 85], 1);
  EXPECT_EQ(Linhas().back(), (LinhaCadastro{'E', "Processo: P01 - Corte"}));
  _REG_VARMO_PROCESSOPS lido{};
  EXPECT_EQ(processo.Le(1, &lido, 0), static_cast<HRESULT>(0x80040000 | 1586));
}

// ---- The COM class -----------------------------------------------------------------------------

TEST_F(ServidorProcesso, TheClassForwardsAndItsExisteClearsTheFilterOnlyForTheCall) {
  IQVPP_Processo* objeto = nullptr;
  // Creates the object directly, without a class registration. The reference received here is the
  // one released at the end.
  ASSERT_EQ(PPCriaObjeto<CQVPP_Processo>(IID_IQVPP_Processo, reinterpret_cast<void**>(&objeto)), S_OK);
  // The class refuses 63 and accepts 64 as the second argument. The check is its own: the fixture
  // initialises the bare handler with 1.
  EXPECT_EQ(objeto->Inicializa(SessaoTeste(), 63), static_cast<HRESULT>(0x80040000 | 1677));
  // A refused Inicializa leaves the object uninitialised, so other calls still answer 1585.
  EXPECT_EQ(objeto->LimpaFiltro(), kNaoInicializado);
  ASSERT_EQ(objeto->Inicializa(SessaoTeste(), 64), S_OK);
  int32_t lPntr = 0;
  _REG_VARMO_PROCESSOPS inativo = Processo("P02", "Dobra");
  inativo.cAtivo = 2;
  ASSERT_EQ(objeto->Grava(0, Processo("P01", "Corte"), &lPntr), S_OK);
  ASSERT_EQ(objeto->Grava(0, inativo, &lPntr), S_OK);
  _REG_VARMO_FILTROPS filtro{};
  // Hides P02, which was saved with `cAtivo` 2, so the calls below show whether the filter is in
  // force.
  filtro.cAtivo = 1;
  ASSERT_EQ(objeto->SetFiltro(filtro), S_OK);

  const BSTR codigo = SysAllocString(u"P02");
  // With 0 as the last argument P02 is found in spite of the filter; with 1 the filter applies and
  // the pointer is 0.
  EXPECT_EQ(objeto->Existe(codigo, &lPntr, 0), S_OK);
  EXPECT_EQ(lPntr, 2);
  EXPECT_EQ(objeto->Existe(codigo, &lPntr, 1), S_OK);
  EXPECT_EQ(lPntr, 0);
  SysFreeString(codigo);
  _REG_VARMO_PONTEIROSPS lista{};
  // Finding only process 1 proves that the filter was put back after the Existe that ignored it.
  ASSERT_EQ(objeto->BuscaPonteiros(&lista), S_OK);
  EXPECT_EQ(PonteirosLista(lista), (std::vector<int32_t>{1}));
  _REG_VARMO_PROCESSOPS lido{};
  // Le and Remove go by key, so they reach process 2 although the filter excludes it from
  // searches.
  ASSERT_EQ(objeto->Le(2, &lido, 0), S_OK);
  EXPECT_STREQ(lido.szDescricao, "Dobra");
  EXPECT_EQ(objeto->Remove(2), S_OK);
  EXPECT_EQ(objeto->Finaliza(), S_OK);
  objeto->Release();
  // Only the two saves and the removal leave a history line; filters, searches and reads add none.
  EXPECT_EQ(Linhas(), (std::vector<LinhaCadastro>{{'I', "Processo: P01 - Corte"},
                                                  {'I', "Processo: P02 - Dobra"},
                                                  {'E', "Processo: P02 - Dobra"}}));
}

}  // namespace

}  // namespace CPPServidorProcessoTest
