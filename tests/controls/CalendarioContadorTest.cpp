// The drop-down list box of the layer and the value edit of Fendra driven by the scripted user, the
// calendar combo over a fake calendar class (its failures) and over the company's calendars saved
// through the server, and the counter edit laid out by the units of the base system's stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "controls/CComboCalendarioProducao.h"
#include "controls/CPPEditContador.h"
#include "platform/com/standin.h"
#include "platform/com/taskmem.h"
#include "platform/family/base/ProdutoDF.h"
#include "platform/family/rudda/QVTrataErro2.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/combobox.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialog.h"
#include "server/idl/VarmoIdentificadores.h"
#include "tests/server/cadastros/EmpresaCadastros.h"
#include "tests/support/CamposTeste.h"
#include "tests/support/Instalacao.h"
#include "tests/support/ObjetoFalso.h"
#include "tests/support/ObjetoServidor.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr int IDD_TELA_CALENDARIO = 610;
constexpr int ID_COMBO = 100;
constexpr int ID_VALOR = 101;
constexpr int ID_UNIDADE = 102;

// Registers the template in memory under the module's resource handle. Create looks it up by the
// same identifier, so this has to run before the window is made.
void DeclaraTela() {
  DialogTemplate tela = {"Contador", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 260, 120, "", 0};
  tela.items = {
      {ID_COMBO, "ComboBox", "", 10, 8, 120, 14, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0},
      {ID_VALOR, "Edit", "", 10, 90, 60, 14, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
      {ID_UNIDADE, "Static", "", 80, 90, 40, 14, WS_VISIBLE, 0},
  };
  RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA_CALENDARIO, tela);
}

// A screen with a combo box, a value edit and the unit's static; it counts the selection changes
// it hears.
class Tela : public CDialog {
 public:
  // The controls belong to the test and are held by reference. Create runs in the constructor
  // body, when both references are bound, so OnInitDialog can already subclass them.
  Tela(CComboBox& combo, CQVEditValor& valor) : CDialog(IDD_TELA_CALENDARIO), combo_(combo), valor_(valor) {
    DeclaraTela();
    Create(IDD_TELA_CALENDARIO);
  }
  // The window goes while the controls are still alive: the tests declare the combo and the edit
  // before the screen, so these are destroyed after it.
  ~Tela() override { DestroyWindow(); }
  HWND Unidade() const { return ::GetDlgItem(m_hWnd, ID_UNIDADE); }
  std::string TextoUnidade() const {
    char texto[64] = {};
    ::GetWindowTextA(Unidade(), texto, sizeof texto);
    return texto;
  }
  // Grows on CBN_SELCHANGE from the combo. Windows sends that notification for the user's choices
  // and not for CB_SETCURSEL, which lets the tests tell the two apart.
  int mudancas = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Subclassing during WM_INITDIALOG means both controls are attached by the time Create
    // returns, so a test can use them as soon as the screen is constructed.
    combo_.SubclassDlgItem(ID_COMBO, this);
    valor_.SubclassDlgItem(ID_VALOR, this);
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word holds the control's identifier and the high word the notification code. The
    // message still goes on to CDialog after being counted.
    if (LOWORD(wParam) == ID_COMBO && HIWORD(wParam) == CBN_SELCHANGE) ++mudancas;
    return CDialog::OnCommand(wParam, lParam);
  }

 private:
  CComboBox& combo_;
  CQVEditValor& valor_;
};

// Reads the rows from first to last, so a comparison with the result checks their order as well as
// their texts. An empty combo gives an empty vector.
std::vector<std::string> Itens(const CComboBox& combo) {
  std::vector<std::string> itens;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString texto;
    combo.GetLBText(i, texto);
    itens.emplace_back(texto);
  }
  return itens;
}

// The screen point of a row of the combo's dropped list.
POINT Linha(const CComboBox& combo, int linha) {
  RECT cliente;
  ::GetClientRect(combo.m_hWnd, &cliente);
  // The dropped list begins at the bottom of the combo's client area. Row 2 is aimed at two and a
  // half item heights below that edge, the middle of the row, so the click does not land on a
  // border between rows.
  POINT ponto = {5, cliente.bottom + linha * CB_ITEMHEIGHT + CB_ITEMHEIGHT / 2};
  ::ClientToScreen(combo.m_hWnd, &ponto);
  return ponto;
}

// The user opens the list and clicks a row.
void Escolhe(UsuarioSimulado& usuario, const CComboBox& combo, int linha) {
  // The first click has to find the list closed, since a click on an open combo would close it and
  // the second click would miss the row.
  usuario.Clica(combo.m_hWnd);
  usuario.Clica(Linha(combo, linha));
}

std::string TextoDe(const CWnd& janela) {
  CString texto;
  janela.GetWindowText(texto);
  return static_cast<const char*>(texto);
}

// Gathers the fields of a report in a tuple so that one EXPECT_EQ compares them together,
// including the identifier and line that tell which call failed.
auto Relato(const RelatoErroRudda& r) { return std::tuple(r.hr, r.lIdErro, r.lModulo, r.empresa, r.fonte, r.lLinha, r.data); }

class TelaSemEmpresa : public ::testing::Test {
 protected:
  TestClock relogio_;
};

TEST_F(TelaSemEmpresa, TheUserChoosesAnItemByClickOrArrowsAndOnlyTheUsersChoiceIsHeard) {
  CComboBox combo;
  CQVEditValor valor;
  UsuarioSimulado usuario(relogio_);
  Tela tela(combo, valor);
  for (const char* item : {"Zeta", "Alfa", "Meio"}) combo.AddString(item);
  EXPECT_EQ(Itens(combo), (std::vector<std::string>{"Zeta", "Alfa", "Meio"})) << "kept in the order added";
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  EXPECT_EQ(combo.SetCurSel(1), 1);
  EXPECT_EQ(combo.SetCurSel(3), CB_ERR) << "past the end clears";
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  combo.SetCurSel(0);
  EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  // The buffer starts with a known text to show that a failed GetLBText leaves it as it was.
  char texto[8] = "x";
  EXPECT_EQ(combo.GetLBText(3, texto), CB_ERR);
  EXPECT_STREQ(texto, "x");
  EXPECT_EQ(tela.mudancas, 0) << "the program's selections are not the user's";

  Escolhe(usuario, combo, 2);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(tela.mudancas, 1);
  EXPECT_EQ(::GetFocus(), combo.m_hWnd);
  EXPECT_FALSE(combo.SendMessage(CB_GETDROPPEDSTATE)) << "a row chosen closes the list";
  Escolhe(usuario, combo, 2);
  EXPECT_EQ(tela.mudancas, 1) << "the same row changes nothing";
  usuario.Clica(combo.m_hWnd);
  // The list has rows 0 to 2, so row 5 lies below the last one.
  usuario.Clica(Linha(combo, 5));
  EXPECT_EQ(combo.GetCurSel(), 2) << "a click past the rows only closes the list";
  EXPECT_FALSE(combo.SendMessage(CB_GETDROPPEDSTATE));

  // The keys go to the combo because the earlier clicks gave it the focus. Down at row 2 changes
  // nothing; Up goes to row 1 and Home to row 0, taking the count from 1 to 3; End goes back to
  // row 2 and makes it 4.
  usuario.Tecla(VK_DOWN);
  EXPECT_EQ(tela.mudancas, 1) << "the last item stays";
  usuario.Tecla(VK_UP);
  usuario.Tecla(VK_HOME);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(tela.mudancas, 3);
  usuario.Tecla(VK_END);
  EXPECT_EQ(combo.GetCurSel(), 2);

  combo.ResetContent();
  EXPECT_EQ(combo.GetCount(), 0);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  usuario.Tecla(VK_DOWN);
  EXPECT_EQ(tela.mudancas, 4) << "an empty list has nothing to choose";
}

// Typed and pasted text stays within the layout; the value reads back in it.
TEST_F(TelaSemEmpresa, TypingInTheValueEditStaysWithinItsDigitsDecimalsAndSign) {
  struct Caso {
    int opcao;
    int digitos;
    int decimais;
    bool negativos;
    std::string digitado;
    std::string texto;
    double valor;
  };
  // The refused characters are dropped one by one while typing goes on. With 3 digits and 2
  // decimals, "12345,678" loses the 4, the 5 and the 8. Without decimals or negatives, "-1,5"
  // loses both sign and comma and becomes 15. In the hour layout ":" is the separator, so the
  // comma of "8,3:30" is dropped.
  const Caso casos[] = {
      {0, 3, 2, false, "12345,678", "123,67", 123.67},
      {0, 9, 0, false, "-1,5", "15", 15},
      {0, 4, 1, true, "--12-,5", "-12,5", -12.5},
      {OPCAO_ESTENDIDA_HORARIO, 9, 2, false, "8,3:30", "83:30", 83.30},
  };
  CComboBox combo;
  CQVEditValor valor;
  UsuarioSimulado usuario(relogio_);
  Tela tela(combo, valor);
  EXPECT_EQ(TextoDe(valor), "0") << "the layout is written when the screen subclasses the edit";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    valor.SetOpcaoEstendida(caso.opcao);
    valor.SetDigitosInteiros(caso.digitos);
    valor.SetCasasDecimais(caso.decimais);
    valor.SetNegativos(caso.negativos);
    valor.SetFocus();
    // The edit still shows the previous case's value, so all of it is selected and the first
    // accepted character replaces it.
    valor.SetSel(0, -1);
    usuario.Digita(caso.digitado);
    EXPECT_EQ(TextoDe(valor), caso.texto);
    EXPECT_DOUBLE_EQ(valor.GetValor(), caso.valor);
  }
  // The whole text is selected, so a paste accepted in part would have replaced "83:30".
  // Afterwards End and Backspace leave "83:3", which has room for the pasted 7.
  valor.SetSel(0, -1);
  usuario.Cola("1:234");
  EXPECT_EQ(TextoDe(valor), "83:30") << "a paste with three decimals is refused whole";
  usuario.Tecla(VK_END);
  usuario.Tecla(VK_BACK);
  usuario.Cola("7");
  EXPECT_EQ(TextoDe(valor), "83:37");
  valor.SetDigitosInteiros(2);
  // The caret ends up between "83" and ":". Delete would join the parts into "8337", beyond the 2
  // integer digits just set, so it is refused and the caret stays. Backspace then removes the 3
  // before it.
  for (UINT tecla : {VK_HOME, VK_RIGHT, VK_RIGHT, VK_DELETE}) usuario.Tecla(tecla);
  EXPECT_EQ(TextoDe(valor), "83:37") << "deleting the separator would give four integer digits";
  usuario.Tecla(VK_BACK);
  EXPECT_EQ(TextoDe(valor), "8:37");
  // Writing the value again rounds it to the new number of decimals: 8:37 becomes 8:4.
  valor.SetCasasDecimais(1);
  EXPECT_EQ(TextoDe(valor), "8:4") << "a new layout writes the value again";
  valor.SetValor(-2);
  EXPECT_EQ(TextoDe(valor), "0:0") << "no negatives";
}

// A calendar class whose step `falha` fails; it lists two calendars and keeps the session it got.
enum class Etapa { kNenhuma, kCriacao, kInicializa, kBusca, kLe };

// The failing step and the recorded sessions are static because the combo creates its own server
// objects through the class factory, and the test has no instance to set up or ask. The methods
// answering E_NOTIMPL are not needed to fill the combo.
class CalendarioFalso : public ObjetoFalso<CalendarioFalso, IQVPP_Calendario, IID_IQVPP_Calendario> {
 public:
  HRESULT Inicializa(_REG_VARMO_INICIALIZAPS registro, uint16_t versao) override {
    // Recorded before the answer is chosen, so a session whose initialisation fails is counted
    // too.
    sessoes.emplace_back(registro, versao);
    return Resposta(Etapa::kInicializa);
  }
  HRESULT Finaliza() override { return S_OK; }
  HRESULT BuscaPonteirosCalendario(_REG_VARMO_PONTEIROS_ULONGPS* lista) override {
    // Fails before touching the list, so no memory is allocated that the caller would not know to
    // free.
    if (FAILED(Resposta(Etapa::kBusca))) return Resposta(Etapa::kBusca);
    lista->lQtd = 2;
    // An array returned through a COM out parameter passes to the caller, who frees it with
    // CoTaskMemFree; it therefore has to come from the COM task allocator.
    lista->plPonteiro = static_cast<uint32_t*>(CoTaskMemAlloc(2 * sizeof(uint32_t)));
    // The pointers are in descending order, so a combo that sorted them would not match the
    // expected items.
    lista->plPonteiro[0] = 7;
    lista->plPonteiro[1] = 3;
    return S_OK;
  }
  // The records are filled even when this step is set to fail. The expected empty combo then shows
  // that the failure code is obeyed although usable names came back.
  HRESULT LePonteirosCalendario(int32_t lQtd, uint32_t* plPntrs, _REG_PP_CALENDARIOPS* registros) override {
    for (int32_t i = 0; i < lQtd; ++i) {
      registros[i].lPosicao = plPntrs[i];
      std::snprintf(registros[i].szNome, sizeof registros[i].szNome, "Calendario %u", plPntrs[i]);
    }
    return Resposta(Etapa::kLe);
  }
  HRESULT Le(uint32_t, _REG_PP_CALENDARIOPS*) override { return E_NOTIMPL; }
  HRESULT BuscaQtdDiasCalendario(uint32_t, uint16_t, uint16_t*, uint32_t*) override { return E_NOTIMPL; }
  HRESULT LeDatasCalendario(uint32_t, uint16_t, _REG_PP_DATA_CALENDARIOPS*) override { return E_NOTIMPL; }
  HRESULT GravaCalendario(uint32_t, _REG_PP_CALENDARIOPS, uint32_t*) override { return E_NOTIMPL; }
  HRESULT GravaDatasCalendario(uint32_t, uint16_t, uint16_t, _REG_PP_DATA_CALENDARIOPS*) override { return E_NOTIMPL; }
  HRESULT GravaAlteracaoMultipla(_REG_PP_ALTERACAO_MULTIPLA_CALENDARIO) override { return E_NOTIMPL; }
  HRESULT FuncaoGenerica(uint32_t, _REG_FUNCAO_GENERICA_VARMO, _REG_FUNCAO_GENERICA_VARMO**) override {
    return E_NOTIMPL;
  }

  static constexpr HRESULT kFalha = static_cast<HRESULT>(0x80004005);
  // Shared by all instances and by the factory, so it must be set before the combo's Inicializa,
  // which creates and calls the server.
  static inline Etapa falha = Etapa::kNenhuma;
  static inline std::vector<std::pair<_REG_VARMO_INICIALIZAPS, uint16_t>> sessoes;

 private:
  // The constructor is private; the base class is a friend so that its Cria can build the object.
  friend ObjetoFalso;
  CalendarioFalso() = default;
  static HRESULT Resposta(Etapa etapa) { return falha == etapa ? kFalha : S_OK; }
};

// The fake class in the place of the calendar server while it lives.
class ClasseCalendarioFalsa {
 public:
  ClasseCalendarioFalsa() {
    // The creation failure is produced here, before an object exists, and so leaves no entry among
    // the recorded sessions.
    auto* fabrica = new FunctionClassFactory([](REFIID riid, void** objeto) {
      if (CalendarioFalso::falha == Etapa::kCriacao) return CalendarioFalso::kFalha;
      return CalendarioFalso::Cria(riid, objeto);
    });
    EXPECT_EQ(CoRegisterClassObject(CLSID_QVPP_Calendario, fabrica, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    // The registration holds its own reference, so the one from new is given up here. The factory
    // then lives until CoRevokeClassObject in the destructor.
    fabrica->Release();
  }
  ~ClasseCalendarioFalsa() { CoRevokeClassObject(cookie_); }

 private:
  DWORD cookie_ = 0;
};

class ComboCalendarioFalso : public TelaSemEmpresa {
 protected:
  // The test body's locals are destroyed before TearDown, so the factory is revoked and the combo
  // is gone before CoUninitialize.
  void SetUp() override { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  void TearDown() override { CoUninitialize(); }
  Instalacao instalacao_;
};

// Each failed call is reported with its identifier and line and the combo goes on with what it has.
TEST_F(ComboCalendarioFalso, EachFailedCallIsReportedAndTheComboGoesOn) {
  struct Caso {
    Etapa falha;
    int32_t identificador;
    int32_t linha;
    std::vector<std::string> itens;
  };
  const std::vector<std::string> ambos = {"Calendario 7", "Calendario 3"};
  // A failed initialisation of the server does not stop the load: both calendars are still listed.
  // The creation case comes right after it and expects no items, which also shows that a new
  // Inicializa empties what the previous one loaded.
  const Caso casos[] = {
      {Etapa::kInicializa, 309001, 54, ambos},
      {Etapa::kCriacao, 308994, 44, {}},
      {Etapa::kBusca, 309648, 95, {}},
      {Etapa::kLe, 308943, 103, {}},
  };
  // Declared first and so destroyed last: the fake class stays registered for as long as the combo
  // exists.
  ClasseCalendarioFalsa classe;
  CComboCalendarioProducao combo;
  CQVEditValor valor;
  UsuarioSimulado usuario(relogio_);
  Tela tela(combo, valor);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.identificador);
    // Reports gather in a file. Removing it before the call makes the count of one below belong to
    // this case alone.
    std::remove(ArquivoRelatosErroRudda().c_str());
    CalendarioFalso::falha = caso.falha;
    combo.Inicializa("TESTE", 7, 4242);
    const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
    ASSERT_EQ(relatos.size(), 1u);
    EXPECT_EQ(Relato(relatos[0]), Relato({CalendarioFalso::kFalha, caso.identificador, 1708, "TESTE",
                                          "ComboCalendarioProducao", caso.linha, "Jun 18 2010 15:09:40"}));
    EXPECT_EQ(Itens(combo), caso.itens);
  }
  // Creation failed once: three servers got the session, with the full-initialisation flag 0.
  ASSERT_EQ(CalendarioFalso::sessoes.size(), 3u);
  const auto [sessao, versao] = CalendarioFalso::sessoes[0];
  EXPECT_STREQ(sessao.szEmpresa, "TESTE");
  const uint16_t usuarioSessao = sessao.usUsuario;
  const int32_t numeroSessao = sessao.lNumeroSessao;
  const uint8_t completo = sessao.cInicializarCompleto;
  EXPECT_EQ(usuarioSessao, 7);
  EXPECT_EQ(numeroSessao, 4242);
  EXPECT_EQ(completo, 0);
  EXPECT_EQ(versao, 64);
}

// The company: calendars saved through the server besides the default one, and the units of
// measure and of service of the base system.
class CalendarioContador : public EmpresaCadastros {
 protected:
  void SetUp() override {
    // A fatal assertion inside a called function leaves just that function. The wrapper makes
    // SetUp stop as well, instead of going on without a company or server.
    ASSERT_NO_FATAL_FAILURE(EmpresaCadastros::SetUp());
    ASSERT_NO_FATAL_FAILURE(RegistraServidor());
    // Last step, so that the tests' checks for an empty report file do not see anything written
    // while the company was being set up.
    std::remove(ArquivoRelatosErroRudda().c_str());
  }
};

TEST_F(CalendarioContador, TheComboListsTheSavedCalendarsInServerOrderAndSelectsByPointer) {
  uint32_t turnoB = 0;
  uint32_t turnoA = 0;
  {
    // The inner block releases the test's server object before the combo creates one of its own.
    ObjetoServidor<IQVPP_Calendario> calendarios(CLSID_QVPP_Calendario, IID_IQVPP_Calendario);
    ASSERT_TRUE(calendarios.Valido());
    _REG_PP_CALENDARIOPS calendario{};
    std::strcpy(calendario.szNome, "Turno B");
    // Pointer 0 asks for a new calendar, whose pointer comes back in the last argument. "Turno B"
    // is saved before "Turno A" so that the server's order differs from the alphabetical one.
    ASSERT_EQ(calendarios->GravaCalendario(0, calendario, &turnoB), S_OK);
    std::strcpy(calendario.szNome, "Turno A");
    ASSERT_EQ(calendarios->GravaCalendario(0, calendario, &turnoA), S_OK);
  }
  CComboCalendarioProducao combo;
  CQVEditValor valor;
  UsuarioSimulado usuario(empresa_.Relogio());
  combo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  Tela tela(combo, valor);
  EXPECT_EQ(combo.GetCount(), 0) << "initialised before its window: nothing loaded, nor by subclassing";

  combo.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste);
  EXPECT_EQ(Itens(combo), (std::vector<std::string>{"Padr\xe3o", "Turno B", "Turno A"}));
  EXPECT_EQ(combo.GetPosicao(), 0u) << "nothing selected";
  combo.SetPosicao(turnoA);
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetPosicao(), turnoA);
  combo.SetPosicao(99);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "an unknown pointer clears the selection";
  EXPECT_EQ(combo.GetPosicao(), 0u);
  // Row 1 is "Turno B". The count of 1 afterwards comes from this click; the SetPosicao calls
  // above added nothing to it.
  Escolhe(usuario, combo, 1);
  EXPECT_EQ(tela.mudancas, 1);
  EXPECT_EQ(combo.GetPosicao(), turnoB);
  EXPECT_TRUE(LeRelatosErroRudda().empty());
}

TEST_F(CalendarioContador, TheCounterIsLaidOutByItsUnit) {
  // A unit is referred to by its place in these lists counted from 1: for services, 1 is HR and 2
  // is VIS, while 9 matches no unit of measure.
  CadastroProdutosDF cadastro;
  auto quilo = Zerado<_REG_UNIDADES_MEDIDAPS>();
  Texto(quilo.szCodigo, "KG");
  quilo.cCasasDecimais = 2;
  cadastro.unidades = {quilo};
  auto hora = Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>();
  Texto(hora.szCodigo, "HR");
  hora.cCasasDecimais = 1;
  hora.cFormatoHorario = 1;
  auto visita = Zerado<_REG_UNIDADES_MEDIDA_SERVICOSPS>();
  Texto(visita.szCodigo, "VIS");
  cadastro.unidadesServico = {hora, visita};
  ASSERT_EQ(GravaCadastroProdutosDF(Instalacao::kEmpresa, cadastro), S_OK);

  struct Caso {
    std::string nome;
    unsigned char tipo;
    uint32_t unidade;
    uint16_t digitos;
    bool falhaLeitura;
    int opcao;
    std::tuple<int, int, int> modo;
    int digitosInteiros;
    int decimais;
    std::string codigo;
  };
  // The unit records' 2, 1 and 0 decimals come out as 4, 2 and 0 in the edit, and 0 digits gives
  // the default of 9. The unknown unit makes the call fail, yet its 3 digits are applied and the
  // unit text is empty.
  const Caso casos[] = {
      {"product without digits nor unit", 'P', 0, 0, false, 0, {0, 0, 0}, 9, 0, ""},
      {"product unit with 2 decimals", 'P', 1, 6, false, 0, {0, 0, 0}, 6, 4, "KG"},
      {"service unit in hours", 'S', 1, 4, false, 12, {0, 1, 1}, 4, 2, "HR"},
      {"service unit without hours", 'S', 2, 5, false, 0, {0, 0, 0}, 5, 0, "VIS"},
      {"unknown unit of measure", 'P', 9, 3, true, 0, {0, 0, 0}, 3, 0, ""},
  };
  CComboBox combo;
  CPPEditContador contador;
  UsuarioSimulado usuario(empresa_.Relogio());
  Tela tela(combo, contador);
  EXPECT_EQ(contador.Inicializa(Instalacao::kEmpresa, kUsuarioTeste, kSessaoTeste), 0);
  // Called after the screen is built, because the identifier is resolved to a window of that
  // screen.
  contador.SetStatic(ID_UNIDADE);
  ASSERT_NE(contador.GetStatic(), nullptr);
  EXPECT_EQ(contador.GetStatic()->m_hWnd, tela.Unidade());
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CPPDadosAtualizacaoContador dados;
    dados.SetUnidadeProdutoServico(caso.tipo);
    dados.SetPonteiroUnidadeMedida(caso.unidade);
    dados.SetNrDigitos(caso.digitos);
    // A value other than zero, so that the 0.0 expected below proves that changing the layout
    // clears it.
    contador.SetValor(5);
    const long resultado = contador.AtualizaLeiaute(dados);
    EXPECT_EQ(FAILED(resultado), caso.falhaLeitura) << resultado;
    std::tuple<int, int, int> modo;
    contador.GetModo(std::get<0>(modo), std::get<1>(modo), std::get<2>(modo));
    EXPECT_EQ(std::tuple(contador.GetOpcaoEstendida(), modo, contador.GetDigitosInteiros(), contador.GetCasasDecimais(),
                         contador.GetNegativos(), contador.GetValor(), tela.TextoUnidade()),
              std::tuple(caso.opcao, caso.modo, caso.digitosInteiros, caso.decimais, false, 0.0, caso.codigo));
  }
  EXPECT_TRUE(LeRelatosErroRudda().empty());

  CPPDadosAtualizacaoContador desconhecido;
  desconhecido.SetUnidadeProdutoServico('X');
  desconhecido.SetNrDigitos(4);
  // Neither the default 9 nor the 4 in the data, so the 9 read afterwards can come only from the
  // reset. A type other than 'P' and 'S' is reported, but the call still returns 0 and the given
  // digits are ignored.
  contador.SetDigitosInteiros(2);
  EXPECT_EQ(contador.AtualizaLeiaute(desconhecido), 0);
  EXPECT_EQ(contador.GetDigitosInteiros(), 9) << "the reset layout";
  const std::vector<RelatoErroRudda> relatos = LeRelatosErroRudda();
  ASSERT_EQ(relatos.size(), 1u);
  EXPECT_EQ(Relato(relatos[0]),
            Relato({E_FAIL, 343757, 24, "TESTE", "PPEditContador", 84, "Jun 18 2010 15:09:44"}));

  contador.SetStatic(0);
  EXPECT_EQ(contador.GetStatic(), nullptr);
  EXPECT_EQ(contador.GetIdStatic(), 0u);
  EXPECT_EQ(CWnd::FromHandlePermanent(tela.Unidade()), nullptr) << "the static's window is given back";
  ::SetWindowTextA(tela.Unidade(), "antigo");
  // The text was written directly to the window after unbinding. It would change here if the edit
  // still reached its former static.
  contador.Zerar();
  EXPECT_EQ(tela.TextoUnidade(), "antigo") << "no static bound";
}

}  // namespace
