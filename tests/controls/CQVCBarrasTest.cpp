// Barcodes: the family's barcode component stand-in called by its slots (layouts declared in the
// base system's barcode structures, fixed-width fields, texts that do not fit, injected failures
// and counted calls), and the screens' barcode classes over it, over a fake order server that
// counts what it is asked and over orders saved through the module's order class.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "access/PPLiberaRegistro.h"
#include "controls/CQVCBarras.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/CadastrosDF.h"
#include "platform/family/base/ServidorBase.h"
#include "platform/family/codigobarras/InterfaceCodigoBarras.h"
#include "platform/win32/codepage.h"
#include "tests/controls/LeiauteCodigoBarrasOP.h"
#include "tests/platform/family/FamiliaSemeada.h"
#include "tests/rules/EmpresaRegras.h"
#include "tests/support/OPFalsa.h"

namespace {

// Layout 1: key (11), type (5), number (6). Layout 2: number (6), key (11). Layout 3 declares none.
constexpr long kLeiauteNumeroChave = 2;
// Layout numbers are positions in the list saved by the fixture, counted from one, so the third
// structure, saved with no fields, is layout 3.
constexpr long kLeiauteVazio = 3;

// 0x5123 is 20771 in decimal, the form in which the key appears in the barcode texts below.
constexpr uint32_t kChaveA = 0x5123;
// Read as a signed 32-bit number this is -2147483357: eleven characters, exactly the width of the
// key field.
constexpr uint32_t kChaveAlta = 0x80000123u;  // 2^31 and above: negative as decimal text
constexpr uint32_t kChaveB = 0x9123;

// Slot k of an object, called as a C client calls it: the object first.
template <class Funcao>
Funcao Slot(IQVDF_CodigoBarras* objeto, int slot) {
  // The object's first word points to its table of virtual functions. Calling by position checks
  // the binary order of the slots, which a call by name would not show.
  return reinterpret_cast<Funcao>((*reinterpret_cast<void***>(objeto))[slot]);
}
using SemArgumentos = HRESULT (*)(IQVDF_CodigoBarras*);
using SelecionaLeiaute = HRESULT (*)(IQVDF_CodigoBarras*, int32_t);
using SetCampo = HRESULT (*)(IQVDF_CodigoBarras*, tag_REG_DFCB_CAMPOSPS, int32_t*);
using GetCampo = HRESULT (*)(IQVDF_CodigoBarras*, tag_REG_DFCB_CAMPOSPS*, int32_t*);
using GeraCodigo = HRESULT (*)(IQVDF_CodigoBarras*, char*, int32_t*);
using LeCodigo = HRESULT (*)(IQVDF_CodigoBarras*, BSTR, int32_t*);

// Clearing the whole record first and copying at most size minus one characters keeps szValor
// terminated; a longer value would be cut without notice.
tag_REG_DFCB_CAMPOSPS Campo(int16_t grupo, int16_t campo, const char* valor = "") {
  tag_REG_DFCB_CAMPOSPS registro;
  std::memset(&registro, 0, sizeof registro);
  registro.iGrupo = grupo;
  registro.iCampo = campo;
  std::strncpy(registro.szValor, valor, sizeof registro.szValor - 1);
  return registro;
}

// Orders known by key, type and number; the filter lists the matches in the order given.
class OrdensFalsas : public OPFalsa<OrdensFalsas> {
 public:
  struct Ordem {
    uint32_t chave;
    int32_t tipo;
    uint32_t numero;
  };
  std::vector<Ordem> ordens;
  // Each filter is kept as received, before any injected failure, so its size counts the searches
  // and its entries show what was asked.
  std::vector<_REG_VARMO_FILTROPS> filtros;
  int cabecalhos = 0;
  int leituras = 0;
  HRESULT falhaFiltro = S_OK;

  HRESULT LeCabecalhoOP(uint32_t chave, _REG_VARMO_OPPS* registro) override {
    ++cabecalhos;
    return Preenche(chave, registro);
  }
  HRESULT LePonteiros(uint32_t quantidade, uint32_t* chaves, _REG_VARMO_OPPS* registro, uint16_t tipo) override {
    // The count goes up before the arguments are checked, so a refused read is counted too.
    ++leituras;
    // Only the read of a single key with type 0xFFFF is accepted; another form of the call fails
    // here instead of passing as a good read.
    if (quantidade != 1 || tipo != 0xFFFF) return E_INVALIDARG;
    return Preenche(chaves[0], registro);
  }
  HRESULT BuscaPonteirosFiltro(_REG_VARMO_FILTROPS filtro, _REG_VARMO_PONTEIROS_ULONGPS* lista) override {
    filtros.push_back(filtro);
    if (FAILED(falhaFiltro)) return falhaFiltro;
    std::vector<uint32_t> chaves;
    for (const Ordem& ordem : ordens)
      if (ordem.tipo == filtro.lPonteiroTipoOP && ordem.numero == filtro.lNumeroOP) chaves.push_back(ordem.chave);
    lista->lQtd = static_cast<uint32_t>(chaves.size());
    // The extra byte keeps the request above zero when nothing matches, so an empty list still
    // comes with an allocated block. The block comes from the COM task allocator, so it must be
    // released with CoTaskMemFree.
    lista->plPonteiro = static_cast<uint32_t*>(CoTaskMemAlloc(chaves.size() * sizeof(uint32_t) + 1));
    if (!chaves.empty()) std::memcpy(lista->plPonteiro, chaves.data(), chaves.size() * sizeof(uint32_t));
    return S_OK;
  }

 private:
  // The constructor is private, so the object is made through Cria, which hands it out as an
  // interface pointer.
  friend ObjetoFalso;
  OrdensFalsas() = default;
  HRESULT Preenche(uint32_t chave, _REG_VARMO_OPPS* registro) const {
    for (const Ordem& ordem : ordens) {
      if (ordem.chave != chave) continue;
      std::memset(registro, 0, sizeof *registro);
      registro->ulChaveOP = ordem.chave;
      registro->lPonteiroTipoOP = ordem.tipo;
      registro->lNumeroOP = ordem.numero;
      return S_OK;
    }
    // 334000 is 0x518B0, whose upper bits merge with 0x80040000 to give 0x800518B0. The top bit is
    // set, so FAILED holds for it.
    return 0x80040000 | 334000;
  }
};

// Seeds three barcode structures before each test and gives access to the component's class
// object, through which tests inject failures and count calls and live objects.
class CQVCBarrasTest : public FamiliaSemeada<ServidorBase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FamiliaSemeada::SetUp());
    // Writing an empty file makes the folder exist before the registry value names it and before
    // the structures are saved.
    instalacao_.dir().Write("cadastros/.keep", "");
    instalacao_.GravaValor("SOFTWARE\\QV Rivovoda", "Cadastros", instalacao_.dir().windows_path() + "cadastros\\");
    std::vector<_REG_ESTRUTURA_CODIGO_BARRASPS> estruturas(3);
    for (auto& estrutura : estruturas) estrutura.iTipo = kEstruturaCodigoBarrasOP;
    // Each pair is a field number and its width. The first layout makes texts of 11 + 5 + 6 = 22
    // characters, the second of 6 + 11 = 17; the third structure gets no fields on purpose.
    DeclaraCamposLeiauteCodigoBarras(estruturas[0], {{1, 11}, {2, 5}, {3, 6}});
    DeclaraCamposLeiauteCodigoBarras(estruturas[1], {{3, 6}, {1, 11}});
    ASSERT_EQ(GravaEstruturasCodigoBarrasDF(estruturas), S_OK);
  }
  ClasseFamilia& Classe() { return modulo_.EstrCodBar; }
};

std::string Gera(IQVDF_CodigoBarras* barras, int32_t* situacao) {
  char texto[kTamanhoCodigoBarras];
  // Filling the buffer with a visible character exposes a component that writes no terminator: the
  // returned text would then end in a run of x. The bounded length keeps the read inside the
  // buffer even so.
  std::memset(texto, 'x', sizeof texto);
  EXPECT_EQ(Slot<GeraCodigo>(barras, 24)(barras, texto, situacao), S_OK);
  return std::string(texto, strnlen(texto, sizeof texto));
}

// Returns the HRESULT instead of checking it, because one caller expects an injected failure; the
// BSTR is freed on that path too.
HRESULT Le(IQVDF_CodigoBarras* barras, const std::string& texto, int32_t* situacao) {
  const std::u16string largo = WideFromAnsi(texto);
  const BSTR bsTexto = SysAllocStringLen(largo.data(), static_cast<UINT>(largo.size()));
  const HRESULT hr = Slot<LeCodigo>(barras, 25)(barras, bsTexto, situacao);
  SysFreeString(bsTexto);
  return hr;
}

std::string Valor(IQVDF_CodigoBarras* barras, int16_t grupo, int16_t campo, int32_t* situacao) {
  // The record goes in with a value already in it, so an empty result proves that the component
  // cleared it rather than left it untouched.
  tag_REG_DFCB_CAMPOSPS registro = Campo(grupo, campo, "lixo");
  EXPECT_EQ(Slot<GetCampo>(barras, 23)(barras, &registro, situacao), S_OK);
  return registro.szValor;
}

TEST_F(CQVCBarrasTest, ComponentAnswersItsSlotsWithFixedWidthFieldsOfTheStructuresLayout) {
  Liberador<IQVDF_CodigoBarras> barras{Cria<IQVDF_CodigoBarras>(CLSID_QVDF_EstrCodBar, IID_IQVDF_EstrCodBar)};
  IQVDF_CodigoBarras* b = barras.servidor;
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Slot<SemArgumentos>(b, 3)(b), S_OK);
  // These slots receive nothing but the object, so the loop holds only while none of them reads a
  // further argument.
  for (int slot = 5; slot <= 20; ++slot) EXPECT_EQ(Slot<SemArgumentos>(b, slot)(b), E_NOTIMPL) << slot;

  int32_t situacao = 0;
  EXPECT_EQ(Gera(b, &situacao), "");
  EXPECT_EQ(situacao, kCodigoBarrasSemLeiaute);
  // A layout that exists but has no fields is refused differently from a number that was not
  // declared at all.
  EXPECT_EQ(Slot<SelecionaLeiaute>(b, 21)(b, kLeiauteVazio), E_INVALIDARG);
  EXPECT_EQ(Slot<SelecionaLeiaute>(b, 21)(b, 9), kFamiliaNaoEncontrado);
  ASSERT_EQ(Slot<SelecionaLeiaute>(b, 21)(b, kLeiauteOP), S_OK);

  struct Caso {
    int16_t grupo, campo;
    const char* valor;
    int32_t situacao;
  };
  // The cases run on one object and build on each other: the second key replaces the first.
  // "1234567" has seven characters for a width of six, while field 4 and group 2 are not in the
  // layout.
  for (const Caso& c : {Caso{1, 1, "12345678901", 0}, Caso{1, 1, "-2147483357", 0}, Caso{1, 2, "7", 0},
                        Caso{1, 3, "1234567", kCodigoBarrasNaoCabe}, Caso{1, 4, "1", kCodigoBarrasSemCampo},
                        Caso{2, 1, "1", kCodigoBarrasSemCampo}}) {
    SCOPED_TRACE(c.valor);
    situacao = 99;
    // The slot answers S_OK even for a refused value; the outcome is in situacao, preset to 99 to
    // show that it is written.
    EXPECT_EQ(Slot<SetCampo>(b, 22)(b, Campo(c.grupo, c.campo, c.valor), &situacao), S_OK);
    EXPECT_EQ(situacao, c.situacao);
  }
  // The value that did not fit left the field as it was: without value.
  EXPECT_EQ(Gera(b, &situacao), "-2147483357    7      ");
  EXPECT_EQ(situacao, 0);
  // A field of the layout that holds no value is reported with the same status as a field the
  // layout lacks.
  EXPECT_EQ(Valor(b, 1, 3, &situacao), "");
  EXPECT_EQ(situacao, kCodigoBarrasSemCampo);

  // Reading replaces every field; spaces are padding, not value.
  ASSERT_EQ(Le(b, "          5   12000042", &situacao), S_OK);
  EXPECT_EQ(situacao, 0);
  EXPECT_EQ(Valor(b, 1, 1, &situacao), "5");
  EXPECT_EQ(Valor(b, 1, 2, &situacao), "12");
  EXPECT_EQ(Valor(b, 1, 3, &situacao), "000042");
  EXPECT_EQ(situacao, 0);
  // These texts have 21, 23 and 0 characters where the layout needs exactly 22. A refused text
  // changes nothing: field 2 still gives "12" from the reading before.
  for (const char* torto : {"          5   1200004", "          5   120000422", ""}) {
    SCOPED_TRACE(torto);
    ASSERT_EQ(Le(b, torto, &situacao), S_OK);
    EXPECT_EQ(situacao, kCodigoBarrasNaoCabe);
    EXPECT_EQ(Valor(b, 1, 2, &situacao), "12");
  }

  // Another layout drops the values; its order of fields makes the text.
  ASSERT_EQ(Slot<SelecionaLeiaute>(b, 21)(b, kLeiauteNumeroChave), S_OK);
  EXPECT_EQ(Valor(b, 1, 1, &situacao), "");
  EXPECT_EQ(Slot<SetCampo>(b, 22)(b, Campo(1, 3, "42"), &situacao), S_OK);
  // Six characters for the number, aligned right, and eleven spaces for the key without value.
  EXPECT_EQ(Gera(b, &situacao), "    42           ");

  Classe().FalhaMetodo("LeCodigo", 1, E_OUTOFMEMORY);
  // An injected failure comes back as the HRESULT, whereas a text of the wrong length gives S_OK
  // and a status. The failed call still counts: one good reading, three refused and this one make
  // five.
  EXPECT_EQ(Le(b, "", &situacao), E_OUTOFMEMORY);
  EXPECT_EQ(Classe().Chamadas("LeCodigo"), 5);
  // Refused selections count as well: layouts 3, 9, 1 and 2.
  EXPECT_EQ(Classe().Chamadas("SelecionaLeiaute"), 4);
  EXPECT_EQ(Classe().Chamadas("GeraCodigo"), 3);
}

class CQVCBarrasOPTest : public CQVCBarrasTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CQVCBarrasTest::SetUp());
    IQVPP_OP* op = nullptr;
    ASSERT_EQ(OrdensFalsas::Cria(IID_IQVPP_OP, reinterpret_cast<void**>(&op)), S_OK);
    ordens_ = static_cast<OrdensFalsas*>(op);
    // The last two orders share type 4 and number 43, so a search by those fields finds both and
    // their order in this list decides which comes first.
    ordens_->ordens = {{kChaveA, 4, 42}, {kChaveAlta, 4, 43}, {kChaveB, 4, 43}};
    barras_.SetIOP(op);
    // Drops the reference received from Cria; barras_ keeps the object alive from here on, so
    // ordens_ must not be used after barras_ lets go of it.
    op->Release();
  }
  CQVCBarrasOP barras_;
  OrdensFalsas* ordens_ = nullptr;  // held by barras_
};

TEST_F(CQVCBarrasOPTest, WithoutComponentOrLayoutNothingIsCalledAndEFailComes) {
  // The value 7 must survive the three LeCodigo calls that end in E_FAIL, which shows that they do
  // not write the status.
  long situacao = 7;
  EXPECT_EQ(barras_.LeCodigo(kLeiauteOP, "x", &situacao), E_FAIL);
  EXPECT_EQ(barras_.SetPosicao(kLeiauteOP, kChaveA), E_FAIL);
  EXPECT_EQ(ordens_->cabecalhos, 0);

  // A failed initialization leaves the object as if it had never been tried, and the same object
  // can be initialized again afterwards.
  Classe().FalhaInicializacao(E_INVALIDARG);
  EXPECT_EQ(barras_.Inicializa("TESTE", 7, 1234), E_INVALIDARG);
  EXPECT_EQ(barras_.LeCodigo(kLeiauteOP, "x", &situacao), E_FAIL);
  Classe().FalhaInicializacao(S_OK);
  ASSERT_EQ(barras_.Inicializa("TESTE", 7, 1234), S_OK);
  EXPECT_EQ(barras_.LeCodigo(0, "x", &situacao), E_FAIL);
  EXPECT_EQ(situacao, 7);
  EXPECT_EQ(Classe().Chamadas("LeCodigo"), 0);

  // The same layout again asks nothing of the component; a failed selection keeps the current one.
  ASSERT_EQ(barras_.SetLeiaute(kLeiauteOP), S_OK);
  ASSERT_EQ(barras_.SetLeiaute(kLeiauteOP), S_OK);
  EXPECT_EQ(barras_.LeCodigo(kLeiauteOP, "", &situacao), S_OK);
  EXPECT_EQ(Classe().Chamadas("SelecionaLeiaute"), 1);
  Classe().FalhaMetodo("SelecionaLeiaute", 1, E_OUTOFMEMORY);
  EXPECT_EQ(barras_.SetLeiaute(kLeiauteNumeroChave), E_OUTOFMEMORY);
  EXPECT_EQ(barras_.GetLeiaute(), kLeiauteOP);
  EXPECT_EQ(barras_.SetLeiaute(0), S_OK);
  // One successful selection and one failed one: repeating the current layout and setting layout 0
  // reach the component in neither case.
  EXPECT_EQ(Classe().Chamadas("SelecionaLeiaute"), 2);
  EXPECT_EQ(Classe().Vivos(), 1);
  barras_.Finaliza();
  EXPECT_EQ(Classe().Vivos(), 0);
}

TEST_F(CQVCBarrasOPTest, AnOrdersTextLeadsBackToExactlyThatOrder) {
  ASSERT_EQ(barras_.Inicializa("TESTE", 7, 1234), S_OK);
  ASSERT_EQ(barras_.SetPosicao(kLeiauteOP, kChaveAlta), S_OK);
  const std::string texto = barras_.GetCodigo();
  EXPECT_EQ(texto, "-2147483357    4    43");

  struct Caso {
    // Each case gives the text read, the key BuscaOP must find, and how many filter searches and
    // record reads that may cost.
    const char* texto;
    uint32_t chave;
    size_t filtros;
    int leituras;
  };
  const Caso casos[] = {
      {texto.c_str(), kChaveAlta, 0, 1},
      {"      20771    4    43", kChaveA, 0, 1},        // field 1 wins over fields naming another order
      {"               4    42", kChaveA, 1, 1},        // type and number through the filter
      {"               4    43", kChaveAlta, 1, 1},     // two matches: the first
      {"               4    99", 0, 1, 0},              // no match
      {"               4      ", 0, 0, 0},              // type alone: no server call
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // The server object is shared by all cases, so its records are cleared to count only the
    // current one.
    ordens_->filtros.clear();
    ordens_->leituras = 0;
    long situacao = -9;
    ASSERT_EQ(barras_.LeCodigo(kLeiauteOP, c.texto, &situacao), S_OK);
    EXPECT_EQ(situacao, 0);
    // Preset to 99 so that the cases without an order prove that BuscaOP writes 0; it still
    // returns S_OK for them.
    unsigned long chave = 99;
    _REG_VARMO_OPPS ordem{};
    ASSERT_EQ(barras_.BuscaOP(&chave, &ordem), S_OK);
    EXPECT_EQ(chave, c.chave);
    ASSERT_EQ(ordens_->filtros.size(), c.filtros);
    EXPECT_EQ(ordens_->leituras, c.leituras);
    const uint32_t lida = ordem.ulChaveOP;
    // When no order is found the record stays zeroed, as it was passed in.
    EXPECT_EQ(lida, c.leituras ? c.chave : 0u);
    if (c.filtros == 0) continue;
    const int32_t tipo = ordens_->filtros[0].lPonteiroTipoOP;
    EXPECT_EQ(tipo, 4);
  }

  long situacao = 0;
  // Four characters do not fill the 22 of the layout: the call succeeds and the negative status
  // tells the refusal.
  ASSERT_EQ(barras_.LeCodigo(kLeiauteOP, "4 42", &situacao), S_OK);
  EXPECT_LT(situacao, 0);
  ordens_->falhaFiltro = E_OUTOFMEMORY;
  ASSERT_EQ(barras_.LeCodigo(kLeiauteOP, "               4    42", &situacao), S_OK);
  unsigned long chave = 99;
  // The server's error is passed on, unlike a search without matches, and the key is set to 0 all
  // the same.
  EXPECT_EQ(barras_.BuscaOP(&chave, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(chave, 0u);
  // An unknown order has no header: nothing is produced.
  EXPECT_EQ(barras_.SetPosicao(kLeiauteOP, 0x7777), static_cast<HRESULT>(0x80040000 | 334000));
}

// Two orders saved through the order class; the text of the second leads back to it by its key and,
// with the key left out, by its type and number through the server's filter.
class CQVCBarrasEmpresaTest : public EmpresaRegras {
 protected:
  void SetUp() override {
    // The installation made by the base fixture must exist before the layout can be declared in
    // it.
    ASSERT_NO_FATAL_FAILURE(EmpresaRegras::SetUp());
    ASSERT_NO_FATAL_FAILURE(DeclaraLeiauteCodigoBarrasOP(empresa_.GetInstalacao()));
  }
};

TEST_F(CQVCBarrasEmpresaTest, SavedOrdersAreFoundByKeyAndByTypeAndNumber) {
  const uint32_t primeira = OrdemDe10();
  // The second order is the one looked for, so a search that just gave back the first saved order
  // would fail.
  const uint32_t segunda = OrdemDe10();
  ASSERT_NE(primeira, 0u);
  ASSERT_NE(segunda, 0u);
  _REG_VARMO_OPPS cabecalho{};
  // Type and number are read back from the server, so the expected text does not depend on how
  // orders are numbered.
  ASSERT_EQ(hub_.GetIOP()->LeCabecalhoOP(segunda, &cabecalho), S_OK);
  const int32_t tipo = cabecalho.lPonteiroTipoOP;
  const uint32_t numero = cabecalho.lNumeroOP;

  CQVCBarrasOP barras;
  barras.SetIOP(hub_.GetIOP());
  ASSERT_EQ(barras.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), S_OK);
  ASSERT_EQ(barras.SetPosicao(kLeiauteOP, segunda), S_OK);
  const std::string texto = barras.GetCodigo();
  ASSERT_EQ(texto.size(), 22u);
  // Past the eleven characters of the key come the type, padded to 5, and the number, padded to 6.
  // The subtractions need at most 5 and 6 digits; a longer number would wrap around and make the
  // string constructor throw.
  EXPECT_EQ(texto.substr(11), std::string(5 - std::to_string(tipo).size(), ' ') + std::to_string(tipo) +
                                  std::string(6 - std::to_string(numero).size(), ' ') + std::to_string(numero));

  // The second text has eleven spaces in place of the key, which leaves only type and number to
  // find the order by.
  for (const std::string& lido : {texto, std::string(11, ' ') + texto.substr(11)}) {
    SCOPED_TRACE(lido);
    long situacao = -1;
    ASSERT_EQ(barras.LeCodigo(kLeiauteOP, lido.c_str(), &situacao), S_OK);
    ASSERT_EQ(situacao, 0);
    unsigned long chave = 0;
    _REG_VARMO_OPPS ordem{};
    ASSERT_EQ(barras.BuscaOP(&chave, &ordem), S_OK);
    EXPECT_EQ(chave, segunda);
    const uint32_t lida = ordem.ulChaveOP;
    EXPECT_EQ(lida, segunda);
    // The record is filled anew in each round, so what it holds is released before the next one.
    LiberaRegistroOP(&ordem, 0);
  }
}

}  // namespace
