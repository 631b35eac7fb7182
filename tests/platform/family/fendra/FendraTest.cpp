/*
 * Drives a code edit and its lookup dialog with simulated typing, clicks and focus changes, then
 * checks the messages, texts and callbacks that result. A script is registered under a dialog's
 * title before the dialog opens, because the modal call returns only once the script has closed
 * it. The edit tests use a small screen whose edit records what its base class asks of it; the
 * lookup tests use a callback that supplies rows and records each request. The last test fixes the
 * order of the virtual methods in the classes' tables.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/family/fendra/CBaseEditExDF.h"
#include "platform/family/fendra/CConsulta.h"
#include "platform/mfc/CDialog.h"
#include "platform/win32/codepage.h"
#include "platform/win32/dialog.h"
#include "platform/win32/gdi.h"
#include "tests/support/UsuarioSimulado.h"

namespace {

constexpr int IDD_TELA = 600;
constexpr int ID_CODIGO = 101;
constexpr int ID_DESCRICAO = 102;
constexpr int ID_OUTRO = 103;
// Both the caption of the screen and the key under which its scripts are registered, so the two
// can't differ.
constexpr char kTitulo[] = "Tela de codigos";
const char* const kTituloConsulta = "Relação de Testes"_ansi;

// Registers the template that TelaCodigo opens by IDD_TELA, so it must run before DoModal. The
// static starts with "anterior" so that a description that was cleared can be told from one never
// touched.
void DeclaraTela() {
  DialogTemplate tela = {kTitulo, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 10, 10, 200,
                         80, "", 0};
  tela.items = {
      {ID_CODIGO, "Edit", "", 10, 8, 60, 14, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_DESCRICAO, "Static", "anterior", 90, 8, 100, 14, WS_VISIBLE, 0},
      {ID_OUTRO, "Edit", "", 10, 30, 60, 14, WS_VISIBLE | WS_TABSTOP, 0},
      {IDOK, "Button", "OK", 150, 56, 40, 16, WS_VISIBLE | WS_TABSTOP, 0},
  };
  RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA, tela);
}

// A code edit that knows the codes "A1" (Alfa) and "B2" (Beta) and records what its base asks.
class EditTeste : public CBaseEditExDF {
 public:
  void MandaMensagem() override {
    MessageBoxA(m_hWnd, "Código não cadastrado."_ansi, "", MB_ICONEXCLAMATION);
  }
  // The state is tested first because at() throws for a code that isn't in the map.
  CString GetStaticText() override {
    return GetEstadoValor() == ESTADO_VALOR_VALIDO ? kCodigos.at(GetText().str()) : "";
  }
  // Records the code before looking it up, so the size of the vector tells how many checks were
  // made.
  bool Existe(CString* codigo) override {
    existe.push_back(codigo->str());
    return kCodigos.count(codigo->str()) != 0;
  }
  // Without a title it only records the request, so a test can click the button without a second
  // dialog opening. With one, it shows the lookup and discards the chosen row.
  void OnConsulta(CConsulta* consulta) override {
    consultas.push_back(consulta);
    CBaseEditExDF::OnConsulta(consulta);
    if (titulo_consulta.empty()) return;
    consulta->SetTitulo(titulo_consulta.c_str());
    long linha = 0;
    consulta->FazConsulta(&linha);
  }
  void OnColar(CString texto) override {
    colados.push_back(texto.str());
    CBaseEditExDF::OnColar(texto);
  }
  // Records each command before the base handles it, including those the base doesn't take as a
  // lookup.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    comandos.push_back({wParam, lParam});
    return CBaseEditExDF::OnCommand(wParam, lParam);
  }

  std::vector<std::string> existe;
  // Tests count these pointers and compare them with null, but don't read through them.
  std::vector<CConsulta*> consultas;
  std::vector<std::string> colados;
  std::vector<std::pair<WPARAM, LPARAM>> comandos;
  std::string titulo_consulta;  // when set, OnConsulta shows the lookup with it

 private:
  const std::map<std::string, CString> kCodigos = {{"A1", "Alfa"}, {"B2", "Beta"}};
};

// The screen under test: an edit for the code, a static for its description and a second edit to
// receive the focus.
class TelaCodigo : public CDialog {
 public:
  TelaCodigo() : CDialog(IDD_TELA) {}
  EditTeste edit;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Attaches the edit to the control made from the template, so that its messages reach
    // EditTeste. This needs the dialog's window, which is why it happens here and not in the
    // constructor.
    edit.SubclassDlgItem(ID_CODIGO, this);
    edit.SetStatic(ID_DESCRICAO);
    return TRUE;
  }
};

class FendraTest : public ::testing::Test {
 protected:
  void SetUp() override { DeclaraTela(); }

  // Opens the screen with the focus on the code edit; the user runs `roteiro`, then OK.
  void AbreTela(const std::function<void(TelaCodigo&, HWND)>& roteiro) {
    // Registered before DoModal, which blocks until the dialog ends.
    usuario_.RoteiroDoDialogo(kTitulo, [&](UsuarioSimulado& usuario, HWND dialogo) {
      roteiro(tela_, dialogo);
      // Posted rather than sent, so OK is taken from the message queue after this call has
      // returned.
      PostMessageA(dialogo, WM_COMMAND, IDOK, 0);
      usuario.Espera(0);
    });
    EXPECT_EQ(tela_.DoModal(), IDOK);
  }

  // Declared before usuario_, which is built with it; members are constructed in this order.
  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
  TelaCodigo tela_;
};

TEST_F(FendraTest, LeavingTheEditChecksTheCode) {
  struct Caso {
    const char* digitado;
    int estado;
    const char* descricao;
    int caixas;
    bool foco_volta;
  };
  const Caso casos[] = {
      {"ZZ", ESTADO_VALOR_INVALIDO, "", 1, true},
      {"B2", ESTADO_VALOR_VALIDO, "Beta", 0, false},
      {"", ESTADO_VALOR_INVALIDO, "", 0, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    // A new screen for each case, so that the record of checks starts empty.
    TelaCodigo tela;
    usuario_.RoteiroDoDialogo(kTitulo, [&](UsuarioSimulado& usuario, HWND dialogo) {
      // The simulated user keeps the boxes of earlier cases, so only the difference counts.
      size_t caixas_antes = usuario.Caixas().size();
      // Starts from a state other than the expected one: 3 when 0 is expected, otherwise 0. A
      // check that set nothing would then be noticed.
      tela.edit.SetEstadoValor(caso.estado == 0 ? 3 : 0);  // the check sets it either way
      usuario.Digita(caso.digitado);
      usuario.Tecla(VK_TAB);
      std::vector<CapturedMessageBox> caixas = usuario.Caixas();
      ASSERT_EQ(caixas.size() - caixas_antes, static_cast<size_t>(caso.caixas));
      if (caso.caixas) {
        EXPECT_EQ(caixas.back().text, "Código não cadastrado.");  // captured as UTF-8
        EXPECT_EQ(caixas.back().style, MB_ICONEXCLAMATION);
      }
      EXPECT_EQ(tela.edit.GetEstadoValor(), caso.estado);
      EXPECT_EQ(UsuarioSimulado::Texto(GetDlgItem(dialogo, ID_DESCRICAO)), caso.descricao);
      // A refused code brings the focus back to the edit. Otherwise Tab goes on to ID_OUTRO, since
      // the static between them isn't a tab stop.
      HWND esperado = GetDlgItem(dialogo, caso.foco_volta ? ID_CODIGO : ID_OUTRO);
      EXPECT_EQ(GetFocus(), esperado);
      // An empty edit becomes invalid without Existe being asked and without a message.
      EXPECT_EQ(tela.edit.existe.size(), caso.digitado[0] ? 1u : 0u);
      EndDialog(dialogo, IDOK);
    });
    EXPECT_EQ(tela.DoModal(), IDOK);
  }
}

TEST_F(FendraTest, CtrlVPastesTheClipboardThroughOnColarOnce) {
  AbreTela([&](TelaCodigo& tela, HWND) {
    usuario_.Digita("AB");
    usuario_.Cola("cd");
    // OnColar receives the clipboard text alone, not the resulting content, and a second call
    // would add a second entry.
    EXPECT_EQ(tela.edit.colados, std::vector<std::string>{"cd"});
    // The base inserted "cd" after the typed "AB". This isn't a known code, so a check made while
    // the screen closes would show a box.
    EXPECT_EQ(tela.edit.GetText().str(), "ABcd");
  });
  // The focus leaving the screen as it closes is not the user leaving the edit.
  EXPECT_TRUE(usuario_.Caixas().empty());
}

TEST_F(FendraTest, AKillFocusSentFromAnotherThreadIsNotChecked) {
  AbreTela([&](TelaCodigo& tela, HWND dialogo) {
    usuario_.Digita("ZZ");
    std::atomic<bool> enviada{false};
    // SendMessage to a window of another thread waits until that window's thread handles the
    // message. The loop below must therefore keep running the user's wait before the join; joining
    // at once would leave both threads waiting for each other.
    std::thread outra([&] {
      SendMessageA(tela.edit.m_hWnd, WM_KILLFOCUS,
                   reinterpret_cast<WPARAM>(GetDlgItem(dialogo, ID_OUTRO)), 0);
      enviada = true;
    });
    while (!enviada) usuario_.Espera(1);
    outra.join();
    // "ZZ" is unknown, so a check would have left both an entry here and a message box.
    EXPECT_TRUE(tela.edit.existe.empty());
    EXPECT_TRUE(usuario_.Caixas().empty());
    tela.edit.SetText("");
  });
}

// Multiple lookups reach their callback with the edit and the context given.
std::vector<std::pair<CBaseEditExDF*, long>> g_multiplas;
// A plain function pointer can't capture anything, so the calls are kept in a global that the test
// clears first.
long ConsultaMultiplaTeste(CBaseEditExDF* edit, long contexto) {
  g_multiplas.push_back({edit, contexto});
  return 0;
}

TEST_F(FendraTest, TheLookupButtonsBesideTheEditSendCommand5000ToIt) {
  g_multiplas.clear();
  // Enabled while the edit has no window yet; the button must still appear once the screen opens.
  tela_.edit.EnableConsultaMultipla(&ConsultaMultiplaTeste, 77);
  AbreTela([&](TelaCodigo& tela, HWND dialogo) {
    EditTeste& edit = tela.edit;
    ASSERT_NE(edit.GetBtnConsulta(), nullptr);
    ASSERT_NE(edit.GetBtnConsultaMultipla(), nullptr);
    HWND botao = edit.GetBtnConsulta()->m_hWnd;
    HWND multipla = edit.GetBtnConsultaMultipla()->m_hWnd;
    EXPECT_EQ(GetParent(botao), dialogo);
    RECT r_edit = UsuarioSimulado::Retangulo(edit.m_hWnd);
    RECT r_botao = UsuarioSimulado::Retangulo(botao);
    RECT r_multipla = UsuarioSimulado::Retangulo(multipla);
    // The controls touch from left to right: edit, lookup button, multiple lookup button.
    EXPECT_EQ(r_botao.left, r_edit.right);
    EXPECT_EQ(r_botao.top, r_edit.top);
    EXPECT_EQ(r_botao.bottom, r_edit.bottom);
    EXPECT_EQ(r_multipla.left, r_botao.right);

    // An unknown code is not checked when the focus goes to the lookup button.
    usuario_.Digita("ZZ");
    usuario_.Clica(botao);
    EXPECT_TRUE(usuario_.Caixas().empty());
    ASSERT_EQ(edit.comandos.size(), 1u);
    // The high word is the notification code, 0 for a click, and the low word is the command.
    EXPECT_EQ(edit.comandos[0].first, MAKEWPARAM(ID_CONSULTA_EDIT, 0));
    EXPECT_EQ(edit.comandos[0].second, reinterpret_cast<LPARAM>(botao));
    ASSERT_EQ(edit.consultas.size(), 1u);
    EXPECT_NE(edit.consultas[0], nullptr);
    // The click moved the focus to the button, and the edit has it back after the lookup request.
    EXPECT_EQ(GetFocus(), edit.m_hWnd);
    EXPECT_TRUE(g_multiplas.empty());

    usuario_.Clica(multipla);
    ASSERT_EQ(g_multiplas.size(), 1u);
    EXPECT_EQ(g_multiplas[0].first, &edit);
    EXPECT_EQ(g_multiplas[0].second, 77);
    // The multiple lookup goes to its callback only; OnConsulta still has the single request from
    // the first button.
    EXPECT_EQ(edit.consultas.size(), 1u);

    // Another notification of command 5000 is not the lookup.
    edit.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CONSULTA_EDIT, 1), 0);
    // The same command with notification code 1 leaves the count at 1.
    EXPECT_EQ(edit.consultas.size(), 1u);

    // The lookup the edit shows holds the screen until it ends.
    bool tela_esperou = false;
    // From here on OnConsulta opens the dialog, so the script must be registered before the click
    // that runs it.
    edit.titulo_consulta = kTituloConsulta;
    usuario_.RoteiroDoDialogo(kTituloConsulta, [&](UsuarioSimulado& usuario, HWND) {
      // A modal dialog disables its owner while it is open, so this is read inside the script and
      // checked after it ends.
      tela_esperou = !IsWindowEnabled(dialogo);
      usuario.Tecla(VK_ESCAPE);
    });
    usuario_.Clica(botao);
    EXPECT_TRUE(tela_esperou);
    EXPECT_EQ(edit.consultas.size(), 2u);

    // The lookup button follows the edit's enabled state.
    edit.EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(botao));
    edit.EnableWindow(TRUE);
    EXPECT_TRUE(IsWindowEnabled(botao));

    edit.SetUsaBtnConsulta(false);
    EXPECT_EQ(edit.GetBtnConsulta(), nullptr);
    // The handle saved earlier shows that the window was destroyed, not just forgotten by the
    // edit.
    EXPECT_FALSE(IsWindow(botao));
    edit.SetText("");
  });
}

// ---- The lookup dialog ----

// What the lookup's callback was asked, and the texts it gives: per pointer, its columns.
struct Fonte {
  // Keyed by the pointers given to SetIDLinhas; the vector holds one text for each column.
  std::map<long, std::vector<std::string>> registros;
  std::vector<std::pair<unsigned short, long>> chamadas;
  long controle = 0;
};
// The lookup passes back the address given to Conecta as a long, which is turned into the Fonte
// again here. Each call is recorded before its code is examined, so inclusion requests are counted
// too, though only a fill request writes to the columns.
void PreencheTeste(long controle, unsigned short codigo, long ponteiro, unsigned short,
                   CString* colunas) {
  auto* fonte = reinterpret_cast<Fonte*>(controle);
  fonte->chamadas.push_back({codigo, ponteiro});
  fonte->controle = controle;
  if (codigo != CONSULTA_PREENCHE_LINHA) return;
  const std::vector<std::string>& textos = fonte->registros.at(ponteiro);
  // Writes one column for each text, so a row must not have more texts than the lookup has
  // columns; here both are two.
  for (size_t i = 0; i < textos.size(); ++i) colunas[i] = textos[i].c_str();
}

// The lines of the list as drawn, top to bottom, each the texts of its columns.
std::vector<std::vector<std::string>> LinhasVistas(HWND lista) {
  // Forces any pending paint, so that the drawing records read below are current.
  UpdateWindow(lista);
  // The map orders the lines by height, and texts at one height stay in the order they were drawn.
  // The column titles come out as the first line.
  std::map<int, std::vector<std::string>> por_altura;
  for (const PaintRecord& registro : WindowDisplayList(lista)) {
    if (registro.kind != PaintKind::kDrawText) continue;
    for (const PaintLine& linha : registro.lines) por_altura[linha.at.y].push_back(linha.text);
  }
  std::vector<std::vector<std::string>> linhas;
  for (auto& [y, textos] : por_altura) linhas.push_back(textos);
  return linhas;
}

// Where the user sees a text of the list, on the screen.
POINT PontoDoTexto(HWND lista, const std::string& texto) {
  for (const PaintRecord& registro : WindowDisplayList(lista)) {
    for (const PaintLine& linha : registro.lines) {
      if (linha.text != texto) continue;
      // A few pixels inside the text's corner, so that a click lands on its row.
      POINT ponto = {linha.at.x + 2, linha.at.y + 4};
      ClientToScreen(lista, &ponto);
      return ponto;
    }
  }
  // Marks the test as failed but lets the script go on, so that it can still reach the step that
  // closes the dialog.
  ADD_FAILURE() << "no text " << texto;
  return {0, 0};
}

class ConsultaTest : public ::testing::Test {
 protected:
  ConsultaTest() {
    fonte_.registros = {{30, {"C", "Gama"}}, {10, {"A", "Alfa"}}, {20, {"B", "Beta"}}};
  }

  // Runs a lookup of the pointers 30, 10, 20; the user runs `roteiro` on the dialog.
  bool Consulta(bool ordenar, int inclusao, const UsuarioSimulado::Roteiro& roteiro, long* linha) {
    CConsulta consulta;
    consulta.AdicionaColuna("Código"_ansi, 90, 0, 3);
    consulta.AdicionaColuna("Descrição"_ansi, 250, 0, 3);
    consulta.SetTitulo(kTituloConsulta);
    consulta.Conecta(&PreencheTeste, &fonte_);
    // The position in this array is the row index that FazConsulta reports: 30 is 0, 10 is 1 and
    // 20 is 2, whatever order the screen shows.
    consulta.SetIDLinhas(3, ponteiros_);
    consulta.OrdenarNaEntrada(ordenar);
    consulta.HabilitaInclusao(inclusao);
    usuario_.RoteiroDoDialogo(kTituloConsulta, roteiro);
    // True when the user chose a row, whose index is then in linha; false leaves linha as it was.
    return consulta.FazConsulta(linha);
  }

  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
  Fonte fonte_;
  const long ponteiros_[3] = {30, 10, 20};
};

using Linhas = std::vector<std::vector<std::string>>;

TEST_F(ConsultaTest, RowsAreFilledOnceEachAndShownSortedOnRequest) {
  struct Caso {
    bool ordenar;
    Linhas vistas;
  };
  const Caso casos[] = {
      {true, {{"Código"_ansi, "Descrição"_ansi}, {"A", "Alfa"}, {"B", "Beta"}, {"C", "Gama"}}},
      {false, {{"Código"_ansi, "Descrição"_ansi}, {"C", "Gama"}, {"A", "Alfa"}, {"B", "Beta"}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ordenar);
    fonte_.chamadas.clear();
    Linhas vistas;
    // Not a valid row index, so finding it unchanged shows that giving up writes nothing.
    long linha = -1;
    EXPECT_FALSE(Consulta(caso.ordenar, 0, [&](UsuarioSimulado& usuario, HWND dialogo) {
      vistas = LinhasVistas(GetDlgItem(dialogo, IDC_CONSULTA_LISTA));
      usuario.Tecla(VK_ESCAPE);
    }, &linha));
    EXPECT_EQ(vistas, caso.vistas);
    using Chamada = std::pair<unsigned short, long>;
    // One request for each pointer, in the order given even when the rows are shown sorted, so
    // painting doesn't ask for the texts again.
    EXPECT_EQ(fonte_.chamadas, (std::vector<Chamada>{{1, 30}, {1, 10}, {1, 20}}));
    EXPECT_EQ(fonte_.controle, reinterpret_cast<long>(&fonte_));
    EXPECT_EQ(linha, -1);
  }
}

TEST_F(ConsultaTest, TheUserChoosesARowOrGivesUp) {
  // Sorted rows on screen: A (index 1), B (index 2), C (index 0).
  struct Caso {
    const char* nome;
    std::function<void(UsuarioSimulado&, HWND)> escolha;
    bool escolheu;
    long linha;
  };
  // The expected number is the index in ponteiros_, not the position on screen: "A" is shown first
  // but was given second, so it is 1.
  const Caso casos[] = {
      {"Enter on the first", [](UsuarioSimulado& u, HWND) { u.Tecla(VK_RETURN); }, true, 1},
      {"Down, Down, Up, Enter",
       [](UsuarioSimulado& u, HWND) {
         // The selection starts on A, goes to B, then C, stays on C at the third Down since there
         // is no further row, and Up returns it to B, index 2.
         u.Tecla(VK_DOWN), u.Tecla(VK_DOWN), u.Tecla(VK_DOWN), u.Tecla(VK_UP), u.Tecla(VK_RETURN);
       },
       true, 2},
      {"a click on C, then OK",
       [](UsuarioSimulado& u, HWND d) {
         // C is the last row on screen but the first one given, hence index 0.
         u.Clica(PontoDoTexto(GetDlgItem(d, IDC_CONSULTA_LISTA), "Gama"));
         u.Clica(GetDlgItem(d, IDOK));
       },
       true, 0},
      {"a double click on B",
       [](UsuarioSimulado& u, HWND d) {
         POINT b = PontoDoTexto(GetDlgItem(d, IDC_CONSULTA_LISTA), "B");
         // Two clicks on the same point make the double click, which chooses the row without OK.
         u.Clica(b), u.Clica(b);
       },
       true, 2},
      {"Down, then Cancel",
       [](UsuarioSimulado& u, HWND d) { u.Tecla(VK_DOWN), u.Clica(GetDlgItem(d, IDCANCEL)); },
       false, -1},
      {"Esc", [](UsuarioSimulado& u, HWND) { u.Tecla(VK_ESCAPE); }, false, -1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    long linha = -1;
    EXPECT_EQ(Consulta(true, 0, [&](UsuarioSimulado& u, HWND d) {
      // The list must have been painted before a script can find where its texts are.
      UpdateWindow(GetDlgItem(d, IDC_CONSULTA_LISTA));
      caso.escolha(u, d);
    }, &linha), caso.escolheu);
    EXPECT_EQ(linha, caso.linha);
  }
}

TEST_F(ConsultaTest, IncluirIsThereOnlyWithInclusionAndCallsCode2) {
  for (int inclusao : {0, 1}) {
    SCOPED_TRACE(inclusao);
    fonte_.chamadas.clear();
    long linha = -1;
    EXPECT_FALSE(Consulta(false, inclusao, [&](UsuarioSimulado& usuario, HWND dialogo) {
      HWND incluir = GetDlgItem(dialogo, IDC_CONSULTA_INCLUIR);
      // With inclusion off the button doesn't exist at all, rather than being hidden or disabled.
      ASSERT_EQ(incluir != nullptr, inclusao == 1);
      if (incluir) {
        EXPECT_EQ(UsuarioSimulado::Texto(incluir), "Incluir");
        usuario.Clica(incluir);
        // Incluir doesn't close the dialog; Esc below ends it, which is why the lookup returns
        // false in both cases.
        EXPECT_TRUE(IsWindowVisible(dialogo));
      }
      usuario.Tecla(VK_ESCAPE);
    }, &linha));
    size_t inclusoes = 0;
    // The comparison adds 1 for each inclusion request and 0 for each row filled.
    for (auto [codigo, ponteiro] : fonte_.chamadas) inclusoes += codigo == CONSULTA_INCLUSAO;
    EXPECT_EQ(inclusoes, static_cast<size_t>(inclusao));
  }
}

}  // namespace

namespace {

// The controls built on these classes override the virtual operations by slot, so their order
// after the framework's edit is fixed. A pointer to a virtual member holds 1 + its slot's offset.
template <class Membro>
ptrdiff_t Slot(Membro membro) {
  // Copies only the first word of the member pointer, the one with the slot. With 8-byte pointers,
  // an offset of 16 is held as 17, and (17 - 1) / 8 gives slot 2.
  ptrdiff_t bruto = 0;
  std::memcpy(&bruto, &membro, sizeof bruto);
  return (bruto - 1) / static_cast<ptrdiff_t>(sizeof(void*));
}

// Its one new virtual method takes the first slot after those of CEdit, which gives the test a
// starting point without a fixed number.
struct DepoisDoEdit : CEdit {
  virtual void Primeiro() {}
};

TEST(FendraSlots, TheVirtualOperationsFollowTheEditsInTheirOrder) {
  ptrdiff_t primeiro = Slot(&DepoisDoEdit::Primeiro);
  using Base = CBaseEditExDF;
  // The order of this list is the order required: entry i must be i slots after the first, so
  // ValidaValor, at index 3, is three slots on. The casts choose between the two overloads of
  // FazConsulta. Inserting or moving a virtual method in these classes makes the entries after it
  // fail.
  const ptrdiff_t slots[] = {
      Slot(&CQVEditDF::GetText),
      Slot(&CQVEditDF::SetText),
      Slot(&CQVEditDF::OnColar),
      Slot(&Base::ValidaValor),
      Slot(&Base::MandaMensagem),
      Slot(&Base::GetStaticText),
      Slot(&Base::Existe),
      Slot(&Base::OnConsulta),
      Slot(&Base::OnEnableBtnConsulta),
      Slot(&Base::HabilitaInclusao),
      Slot(static_cast<void (Base::*)(CConsulta*)>(&Base::FazConsulta)),
      Slot(static_cast<void (Base::*)()>(&Base::FazConsulta)),
      Slot(&Base::Finaliza),
      Slot(&Base::SetBitmaps),
      Slot(&Base::Inicializa),
  };
  for (size_t i = 0; i < std::size(slots); ++i) EXPECT_EQ(slots[i], primeiro + i) << i;
  // The override must reuse the slot of the base method instead of adding one.
  EXPECT_EQ(Slot(&Base::SetText), Slot(&CQVEditDF::SetText));
}

}  // namespace
