/*
 * Drives CWnd and its companions through live windows and checks what comes back. Small CWnd
 * subclasses append a string to one shared journal from their handlers; a test then sends or posts
 * messages and compares the journal, the results, or both with what it expects. Sent messages run
 * their handler before the call returns, while posted messages, timers and painting need the pump.
 * The fixture empties the journal before each test and pumps until idle after it, so that entries
 * and temporary objects of one test do not reach the next.
 */
#include "platform/mfc/CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CScrollView.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/clock.h"
#include "platform/win32/gdi.h"

namespace CWndTest {

namespace {

// What handlers and window procedures ran, in order.
std::vector<std::string> journal;

// The offset from WM_USER is visible in the journal: ProcedimentoOriginal writes WM_TESTE as
// "original 1" and WM_DESCONHECIDA as "original 3". Renumbering these constants changes the
// expected strings.
constexpr UINT WM_TESTE = WM_USER + 1;
constexpr UINT WM_SO_BASE = WM_USER + 2;
// No message map here has an entry for this one, so it has to fall through to the procedure behind
// the map.
constexpr UINT WM_DESCONHECIDA = WM_USER + 3;

// Records and answers in one expression, so that a test can check both that the handler ran and
// that its result travelled back through SendMessage.
LRESULT Anotado(const char* quem, LRESULT resposta) {
  journal.push_back(quem);
  return resposta;
}

// Each handler of this class and of JanelaDerivada answers a different number (1, 2 and 3), so the
// result of a SendMessage alone tells which one ran.
class JanelaBase : public CWnd {
 public:
  LRESULT OnTeste(WPARAM, LPARAM) { return Anotado("base", 1); }
  LRESULT OnSoBase(WPARAM, LPARAM) { return Anotado("so base", 2); }
  DECLARE_MESSAGE_MAP()
};

// The second argument names the class whose map is searched next when this one has no entry.
BEGIN_MESSAGE_MAP(JanelaBase, CWnd)
  ON_MESSAGE(WM_TESTE, OnTeste)
  ON_MESSAGE(WM_SO_BASE, OnSoBase)
END_MESSAGE_MAP()

class JanelaDerivada : public JanelaBase {
 public:
  // Hides the base's handler instead of overriding it, as neither is virtual. The derived map's
  // own WM_TESTE entry is what makes this one run.
  LRESULT OnTeste(WPARAM, LPARAM) { return Anotado("derivada", 3); }
  DECLARE_MESSAGE_MAP()
};

// JanelaBase must be named here: with CWnd in its place the search would skip the base's map, and
// WM_SO_BASE would find no handler.
BEGIN_MESSAGE_MAP(JanelaDerivada, JanelaBase)
  ON_MESSAGE(WM_TESTE, OnTeste)
END_MESSAGE_MAP()

BOOL CriaTopo(CWnd& janela, LPCSTR titulo = "Janela") {
  // WS_OVERLAPPEDWINDOW does not include WS_VISIBLE, so the window starts hidden and a test that
  // wants painting must show it first. The null class name leaves the choice of window class to
  // CWnd.
  return janela.CreateEx(0, nullptr, titulo, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr,
                         nullptr);
}

BOOL CriaFilha(CWnd& janela, CWnd& pai, UINT id) {
  // The rectangle gives left, top, right and bottom, so the child is 100 wide and 50 high; the
  // centring test counts on that width.
  return janela.Create(nullptr, "filha", WS_VISIBLE, CRect(5, 5, 105, 55), &pai, id);
}

class CWndTest : public ::testing::Test {
 protected:
  // The journal outlives the fixture object, since it belongs to the namespace, so it has to be
  // emptied by hand.
  void SetUp() override { journal.clear(); }
  // Going idle also frees temporary CWnd objects. The test that counts them expects exactly 2
  // after wrapping two windows, which holds only if none are left over.
  void TearDown() override { AfxPumpUntilIdle(); }
};

TEST_F(CWndTest, TheClassMapIsSearchedBeforeItsBaseMapAndUnknownMessagesReachTheClassProcedure) {
  JanelaDerivada janela;
  ASSERT_TRUE(CriaTopo(janela));
  // A search that began in the base's map would give 1 here.
  EXPECT_EQ(janela.SendMessage(WM_TESTE), 3);
  EXPECT_EQ(janela.SendMessage(WM_SO_BASE), 2);
  SetWindowTextA(janela, "texto");  // no entry: the class's default procedure keeps the text
  CString texto;
  janela.GetWindowText(texto);
  EXPECT_EQ(texto, "texto");
  // Setting and reading the text added nothing, because neither map has an entry for those
  // messages.
  EXPECT_EQ(journal, (std::vector<std::string>{"derivada", "so base"}));
  EXPECT_EQ(CWnd::FromHandlePermanent(janela.m_hWnd), &janela);
}

TEST_F(CWndTest, AnObjectCreatedOnAnotherThreadGetsItsWindowsMessagesThere) {
  // No handler of these classes answers 0, so a creation that fails on the thread also fails the
  // comparison at the end.
  LRESULT resposta = 0;
  std::thread outra([&resposta] {
    JanelaDerivada janela;
    // The window belongs to the thread that creates it, so this send calls the procedure directly
    // and needs no pump there.
    if (CriaTopo(janela)) resposta = janela.SendMessage(WM_TESTE);
  });
  outra.join();
  EXPECT_EQ(resposta, 3);
}

TEST_F(CWndTest, AfxPumpMessageDispatchesOneMessageAndAnswersFalseForQuit) {
  JanelaDerivada janela;
  ASSERT_TRUE(CriaTopo(janela));
  janela.PostMessage(WM_SO_BASE);
  janela.PostMessage(WM_TESTE);
  // The journal is compared between two pumps to show that one call takes one message only, and
  // that posted messages come out in the order they went in.
  EXPECT_TRUE(AfxPumpMessage());
  EXPECT_EQ(journal, std::vector<std::string>{"so base"});
  EXPECT_TRUE(AfxPumpMessage());
  // Both posted messages have been taken by now, so the next pump meets the quit request and runs
  // no handler.
  PostQuitMessage(3);
  EXPECT_FALSE(AfxPumpMessage());
  EXPECT_EQ(journal, (std::vector<std::string>{"so base", "derivada"}));
}

// A window that reports the messages of its creation and destruction.
class JanelaCiclo : public CWnd {
 public:
  // The answer of OnCreate: 0 lets the creation go on, -1 makes it fail.
  int resposta_create = 0;
  // Set it only on an object made with new and not touched after its window is gone; PostNcDestroy
  // then deletes the object.
  bool apaga_a_si = false;
  std::vector<UINT> mensagens;

  // Sees each message before the map is searched, so the list also holds messages without a
  // handler, such as WM_NCCREATE. Passing the message on is what keeps the handlers and the
  // default processing working.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    mensagens.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int OnCreate(LPCREATESTRUCT cs) {
    // The name is the title given to CreateEx, which lets one journal tell several windows apart.
    journal.push_back(std::string("create ") + cs->lpszName);
    return resposta_create;
  }
  void OnDestroy() { journal.push_back("destroy"); }
  void PostNcDestroy() override {
    journal.push_back("post nc destroy");
    // Has to stay the last statement, as no member may be touched once the object is gone.
    if (apaga_a_si) delete this;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(JanelaCiclo, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(CWndTest, CreateHandsTheWindowToTheObjectFromItsFirstMessageAndLetsGoAfterTheLast) {
  JanelaCiclo janela;
  ASSERT_TRUE(CriaTopo(janela, "ciclo"));
  // An assertion and not an expectation, because the next lines index the first two elements.
  ASSERT_GE(janela.mensagens.size(), 2u);
  EXPECT_EQ(janela.mensagens[0], WM_GETMINMAXINFO);  // a top-level window's first message
  EXPECT_EQ(janela.mensagens[1], WM_NCCREATE);
  // Copied first, since destroying the window sets m_hWnd to null and the lookup below still needs
  // the old value.
  HWND handle = janela.m_hWnd;
  EXPECT_TRUE(janela.DestroyWindow());
  EXPECT_EQ(janela.mensagens.back(), WM_NCDESTROY);
  EXPECT_EQ(janela.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"create ciclo", "destroy", "post nc destroy"}));
}

TEST_F(CWndTest, OnCreateRefusingFailsTheCreationAndAnObjectMayDeleteItselfAfterDestruction) {
  JanelaCiclo recusada;
  // The flag for deleting itself stays false in this object, which lives on the stack and is still
  // read after the failure.
  recusada.resposta_create = -1;
  EXPECT_FALSE(CriaTopo(recusada, "recusada"));
  EXPECT_EQ(recusada.m_hWnd, nullptr);

  auto* solta = new JanelaCiclo;
  solta->apaga_a_si = true;
  ASSERT_TRUE(CriaTopo(*solta, "solta"));
  // Called with the handle and not through the object, so that control does not come back into a
  // member function of something already deleted. From here on solta must not be used.
  DestroyWindow(solta->m_hWnd);  // PostNcDestroy deletes it; ASan sees any use after
  // The refused window leaves "destroy" and "post nc destroy" too: a creation that fails after
  // OnCreate is undone through the same messages as a normal destruction.
  EXPECT_EQ(journal, (std::vector<std::string>{"create recusada", "destroy", "post nc destroy",
                                               "create solta", "destroy", "post nc destroy"}));
}

// Handlers of every kind record the parameters they were given.
class Desempacota : public CWnd {
 public:
  void OnSize(UINT tipo, int cx, int cy) { Anota("size", tipo, cx, cy); }
  void OnMove(int x, int y) { Anota("move", x, y, 0); }
  void OnTimer(UINT_PTR id) { Anota("timer", static_cast<int>(id), 0, 0); }
  void OnShowWindow(BOOL mostra, UINT estado) {
    Anota("show", mostra, static_cast<int>(estado), 0);
  }
  // Reads a field through the pointer the test put in LPARAM, which shows that the structure
  // arrives itself.
  void OnGetMinMaxInfo(MINMAXINFO* info) { Anota("minmax", info->ptMinTrackSize.x, 0, 0); }
  void OnKeyDown(UINT tecla, UINT repeticoes, UINT flags) {
    Anota("keydown", tecla, repeticoes, flags);
  }
  void OnKeyUp(UINT tecla, UINT repeticoes, UINT flags) {
    Anota("keyup", tecla, repeticoes, flags);
  }
  void OnChar(UINT tecla, UINT repeticoes, UINT flags) { Anota("char", tecla, repeticoes, flags); }
  void OnMouseMove(UINT flags, CPoint ponto) { Anota("mousemove", flags, ponto.x, ponto.y); }
  void OnLButtonDown(UINT flags, CPoint ponto) { Anota("lbuttondown", flags, ponto.x, ponto.y); }
  void OnLButtonUp(UINT flags, CPoint ponto) { Anota("lbuttonup", flags, ponto.x, ponto.y); }
  void OnLButtonDblClk(UINT flags, CPoint ponto) {
    Anota("lbuttondblclk", flags, ponto.x, ponto.y);
  }
  void OnRButtonDown(UINT flags, CPoint ponto) { Anota("rbuttondown", flags, ponto.x, ponto.y); }
  // Focus handlers record a comparison, since object addresses change from run to run. Here 1
  // means that a null handle arrived as a null object.
  void OnSetFocus(CWnd* antiga) { Anota("setfocus", antiga == nullptr, 0, 0); }
  void OnKillFocus(CWnd* nova) { Anota("killfocus", nova == this, 0, 0); }
  BOOL OnHelpInfo(HELPINFO* ajuda) {
    Anota("help", ajuda->iCtrlId, 0, 0);
    // The handlers with a result answer distinct values (7, 8, 9, 10, 11 and HTCAPTION), so a
    // result that got lost or replaced on its way to the sender shows up in the table.
    return 7;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* controle, UINT tipo) {
    // Only the number in the handle is recorded; nothing is drawn with it, so the test can pass a
    // made-up one. 0x1234 appears as 4660.
    Anota("ctlcolor", static_cast<int>(reinterpret_cast<uintptr_t>(dc->m_hDC)), controle == this,
          static_cast<int>(tipo));
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(8));
  }
  BOOL OnSetCursor(CWnd* janela, UINT teste, UINT mensagem) {
    Anota("setcursor", janela == this, teste, mensagem);
    return 9;
  }
  LRESULT OnNcHitTest(CPoint ponto) {
    Anota("nchittest", ponto.x, ponto.y, 0);
    return HTCAPTION;
  }
  BOOL OnEraseBkgnd(CDC* dc) {
    Anota("erasebkgnd", static_cast<int>(reinterpret_cast<uintptr_t>(dc->m_hDC)), 0, 0);
    return 10;
  }
  // A plain command handler is given no parameters, so the 100 is written out here; OnFaixa is
  // told which command of its range arrived.
  void OnCem() { Anota("command", 100, 0, 0); }
  void OnFaixa(UINT id) { Anota("range", id, 0, 0); }
  // The answer goes out through the pointer and not as a return value, yet the sender must still
  // get it from SendMessage.
  void OnAviso(NMHDR* cabecalho, LRESULT* resultado) {
    Anota("notify", static_cast<int>(cabecalho->idFrom), 0, 0);
    *resultado = 11;
  }

 private:
  // The 64-bit parameters let signed coordinates and unsigned flags go through the same function
  // with their values kept, such as -5 and 49180.
  void Anota(const char* nome, int64_t a, int64_t b, int64_t c) {
    journal.push_back(std::string(nome) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                      std::to_string(c));
  }
  DECLARE_MESSAGE_MAP()
};

// The code field of NMHDR is unsigned, so -2 is stored as 4294967294. The cast keeps the map
// entries and the structures built in the tests equal.
constexpr UINT kCodigoAviso = static_cast<UINT>(-2);

// Mixes message, command, command range and notification entries in one map, so that the table in
// the test can reach each kind through the same window.
BEGIN_MESSAGE_MAP(Desempacota, CWnd)
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_GETMINMAXINFO()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
  ON_WM_SETCURSOR()
  ON_WM_NCHITTEST()
  ON_WM_ERASEBKGND()
  ON_COMMAND(100, OnCem)
  ON_COMMAND_RANGE(200, 210, OnFaixa)
  ON_NOTIFY(kCodigoAviso, 300, OnAviso)
END_MESSAGE_MAP()

TEST_F(CWndTest, EachHandlerGetsTheMessageParametersAsTheFrameworkUnpacksThem) {
  Desempacota janela;
  ASSERT_TRUE(CriaTopo(janela));
  MINMAXINFO minmax = {};
  minmax.ptMinTrackSize.x = 77;
  HELPINFO ajuda = {sizeof(HELPINFO), HELPINFO_WINDOW, 42, nullptr, 0, {0, 0}};
  NMHDR aviso = {nullptr, 300, kCodigoAviso};
  NMHDR outro_aviso = {nullptr, 301, kCodigoAviso};
  // Passed wherever a message carries a window handle, so that the handler should be given this
  // same object and the comparison with this records 1.
  const LPARAM proprio = reinterpret_cast<LPARAM>(janela.m_hWnd);
  struct Caso {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* anotado;  // null: no handler ran
    LRESULT resultado;
  };
  // Coordinates are signed halves of LPARAM: the low word 0xFFFB must arrive as -5 and not as
  // 65531. For keys the low word is the repeat count and the high word the flags, so 0xC01C gives
  // 49180. The control colour type is the distance from WM_CTLCOLORMSGBOX, which makes edit 1,
  // dialog 4 and static 6. Command 205 lies inside the range 200 to 210, and 211 just past it.
  const Caso casos[] = {
      {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 40), "size 2 300 40", 0},
      {WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 7), "move -5 7 0", 0},
      {WM_TIMER, 12, 0, "timer 12 0 0", 0},
      {WM_SHOWWINDOW, TRUE, 3, "show 1 3 0", 0},
      {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minmax), "minmax 77 0 0", 0},
      {WM_KEYDOWN, 'A', MAKELPARAM(1, 0x1E), "keydown 65 1 30", 0},
      {WM_KEYUP, VK_RETURN, MAKELPARAM(1, 0xC01C), "keyup 13 1 49180", 0},
      {WM_CHAR, 'a', MAKELPARAM(2, 0), "char 97 2 0", 0},
      {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(static_cast<WORD>(-3), 4), "mousemove 4 -3 4", 0},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), "lbuttondown 1 10 20", 0},
      {WM_LBUTTONUP, 0, MAKELPARAM(11, 21), "lbuttonup 0 11 21", 0},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, 22), "lbuttondblclk 1 12 22", 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(13, 23), "rbuttondown 2 13 23", 0},
      {WM_SETFOCUS, 0, 0, "setfocus 1 0 0", 0},
      {WM_KILLFOCUS, static_cast<WPARAM>(proprio), 0, "killfocus 1 0 0", 0},
      {WM_HELP, 0, reinterpret_cast<LPARAM>(&ajuda), "help 42 0 0", 7},
      {WM_CTLCOLORSTATIC, 0x1234, proprio, "ctlcolor 4660 1 6", 8},
      {WM_CTLCOLOREDIT, 0x1234, proprio, "ctlcolor 4660 1 1", 8},
      {WM_CTLCOLORDLG, 0x1234, proprio, "ctlcolor 4660 1 4", 8},
      {WM_SETCURSOR, static_cast<WPARAM>(proprio), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
       "setcursor 1 1 512", 9},
      {WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(-1), 600), "nchittest -1 600 0", HTCAPTION},
      {WM_ERASEBKGND, 0x4321, 0, "erasebkgnd 17185 0 0", 10},
      {WM_COMMAND, MAKEWPARAM(100, 0), 0, "command 100 0 0", 0},
      {WM_COMMAND, MAKEWPARAM(205, 0), 0, "range 205 0 0", 0},
      {WM_COMMAND, MAKEWPARAM(211, 0), 0, nullptr, 0},
      {WM_COMMAND, MAKEWPARAM(100, 1), 0, nullptr, 0},  // another notification code
      {WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&aviso), "notify 300 0 0", 11},
      {WM_NOTIFY, 301, reinterpret_cast<LPARAM>(&outro_aviso), nullptr, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.anotado ? caso.anotado : "nothing");
    // Needed in the first round too, because creating the window already ran some of these
    // handlers.
    journal.clear();
    LRESULT resultado = janela.SendMessage(caso.message, caso.wparam, caso.lparam);
    if (caso.anotado) {
      EXPECT_EQ(journal, std::vector<std::string>{caso.anotado});
    } else {
      EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(resultado, caso.resultado);
  }
}

// The procedure of a class of our own, which a subclassing object comes in front of.
LRESULT ProcedimentoOriginal(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Answers 50 for private messages, a value no handler of JanelaBase gives. The rest must go to
  // the default procedure, without which the window could not even be created.
  if (message >= WM_USER) {
    journal.push_back("original " + std::to_string(message - WM_USER));
    return 50;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

HWND CriaJanelaOriginal() {
  // Window classes last as long as the process, and registering the same name twice fails, so only
  // the first caller registers it.
  static bool registrada = false;
  if (!registrada) {
    WNDCLASSA classe = {0,       &ProcedimentoOriginal, 0, 0, nullptr, nullptr, nullptr, nullptr,
                        nullptr, "TesteOriginal"};
    RegisterClassA(&classe);
    registrada = true;
  }
  return CreateWindowExA(0, "TesteOriginal", "original", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                         nullptr, nullptr, nullptr, nullptr);
}

class Subclasse : public JanelaBase {
 public:
  LONG procedimento_visto = 0;
  // The handle is already attached at this point while the window still has its old procedure, and
  // the test compares the value seen here with the one read before.
  void PreSubclassWindow() override { procedimento_visto = GetWindowLongA(m_hWnd, GWL_WNDPROC); }
};

TEST_F(CWndTest, ASubclassedWindowsUnknownMessagesReachThePreviousProcedureUntilUnsubclassed) {
  HWND handle = CriaJanelaOriginal();
  ASSERT_NE(handle, nullptr);
  const LONG original = GetWindowLongA(handle, GWL_WNDPROC);
  Subclasse objeto;
  ASSERT_TRUE(objeto.SubclassWindow(handle));
  EXPECT_EQ(objeto.procedimento_visto, original);  // PreSubclassWindow runs before the swap
  EXPECT_NE(GetWindowLongA(handle, GWL_WNDPROC), original);
  EXPECT_FALSE(Subclasse().SubclassWindow(handle));  // one permanent object per window

  // JanelaBase's map answers this one, so the original procedure does not see it and leaves no
  // entry.
  EXPECT_EQ(SendMessageA(handle, WM_TESTE, 0, 0), 1);
  EXPECT_EQ(SendMessageA(handle, WM_DESCONHECIDA, 0, 0), 50);
  EXPECT_EQ(objeto.UnsubclassWindow(), handle);
  EXPECT_EQ(GetWindowLongA(handle, GWL_WNDPROC), original);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  EXPECT_EQ(SendMessageA(handle, WM_TESTE, 0, 0), 50);
  // "original 3" is the unmapped message that passed through the object; "original 1" is WM_TESTE
  // sent again after the object let go of the window.
  EXPECT_EQ(journal, (std::vector<std::string>{"base", "original 3", "original 1"}));
  DestroyWindow(handle);
  EXPECT_FALSE(objeto.SubclassWindow(handle));  // no longer a window
  EXPECT_EQ(objeto.m_hWnd, nullptr);
}

TEST_F(CWndTest, FromHandleGivesATemporaryObjectThatThePumpFreesWhenIdleOrTheWindowGoes) {
  HWND handle = CriaJanelaOriginal();
  HWND outra = CriaJanelaOriginal();
  CWnd* temporario = CWnd::FromHandle(handle);
  ASSERT_NE(temporario, nullptr);
  EXPECT_EQ(temporario->m_hWnd, handle);
  // Asking twice for one handle gives the same object, so the count below goes up by window and
  // not by call.
  EXPECT_EQ(CWnd::FromHandle(handle), temporario);
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  CWnd::FromHandle(outra);
  EXPECT_EQ(CWnd::TemporaryObjectCount(), 2);
  DestroyWindow(outra);
  EXPECT_EQ(CWnd::TemporaryObjectCount(), 1);
  // The pointer in temporario is no longer valid after this; code that wants to keep a window
  // across the pump should keep its handle.
  AfxPumpUntilIdle();
  EXPECT_EQ(CWnd::TemporaryObjectCount(), 0);
  EXPECT_TRUE(IsWindow(handle));  // freeing a temporary object leaves its window alone
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  DestroyWindow(handle);
}

// Records the PreTranslateMessage walk; one object may eat the message.
class Tradutora : public CWnd {
 public:
  // Keeps the pointer and not a copy of the text, so the name must outlive the object. The tests
  // pass literals.
  Tradutora(const char* nome, bool come) : nome_(nome), come_(come) {}
  BOOL PreTranslateMessage(MSG* mensagem) override {
    // The pump offers other messages here as well; answering FALSE lets them through and keeps
    // them out of the journal.
    if (mensagem->message != WM_KEYDOWN) return FALSE;
    journal.push_back(std::string("pre ") + nome_);
    // TRUE ends the walk and the dispatch: when filha eats the key, topo is not asked and neta
    // gets no WM_KEYDOWN.
    return come_;
  }
  void OnKeyDown(UINT, UINT, UINT) { journal.push_back(std::string("keydown ") + nome_); }
  DECLARE_MESSAGE_MAP()

 private:
  const char* nome_;
  bool come_;
};

BEGIN_MESSAGE_MAP(Tradutora, CWnd)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST_F(CWndTest, PreTranslateMessageWalksFromTheWindowUpToItsTopLevelWindowBeforeDispatch) {
  struct Caso {
    bool filha_come;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {false, {"pre neta", "pre filha", "pre topo", "keydown neta"}},
      {true, {"pre neta", "pre filha"}},
  };
  for (const Caso& caso : casos) {
    journal.clear();
    // Declared first and so destroyed last: locals go in reverse order, which takes children
    // before their parents and the owner at the end.
    Tradutora dono("dono", false);  // the owner of the top-level window is not asked
    Tradutora topo("topo", false);
    Tradutora filha("filha", caso.filha_come);
    Tradutora neta("neta", false);
    ASSERT_TRUE(CriaTopo(dono));
    // For a WS_POPUP window the parent argument names an owner, so topo is still a top-level
    // window and the walk stops there.
    ASSERT_TRUE(topo.CreateEx(0, nullptr, "topo", WS_POPUP, 0, 0, 200, 200, dono, nullptr));
    ASSERT_TRUE(CriaFilha(filha, topo, 1));
    ASSERT_TRUE(CriaFilha(neta, filha, 2));
    // It has to be posted. A sent message goes straight to the window procedure and would skip
    // PreTranslateMessage, which belongs to the pump.
    PostMessageA(neta, WM_KEYDOWN, 'X', 1);
    AfxPumpUntilIdle();
    EXPECT_EQ(journal, caso.esperado);
  }
}

constexpr UINT kBotao = 10;
constexpr UINT kCampo = 11;

// A control's object: takes the notifications it reflects, when told to.
class Controle : public CWnd {
 public:
  // Holds only the pointer, as Tradutora does, so the name must outlive the object.
  explicit Controle(const char* nome) : nome_(nome) {}
  void OnRefletida() { journal.push_back(std::string("refletida ") + nome_); }
  void OnAvisoRefletido(NMHDR*, LRESULT* resultado) {
    journal.push_back(std::string("aviso refletido ") + nome_);
    *resultado = 5;
  }
  DECLARE_MESSAGE_MAP()

 private:
  const char* nome_;
};

// These entries live in the child's own map but match notifications that are sent to its parent.
BEGIN_MESSAGE_MAP(Controle, CWnd)
  ON_CONTROL_REFLECT(BN_CLICKED, OnRefletida)
  ON_NOTIFY_REFLECT(kCodigoAviso, OnAvisoRefletido)
END_MESSAGE_MAP()

class ControleMudo : public CWnd {};

// Answers 6 where the child answers 5, so the result of a WM_NOTIFY shows which of the two took
// it.
class Pai : public CWnd {
 public:
  void OnClique() { journal.push_back("pai clique"); }
  void OnMudou() { journal.push_back("pai mudou"); }
  void OnAviso(NMHDR*, LRESULT* resultado) {
    journal.push_back("pai aviso");
    *resultado = 6;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Pai, CWnd)
  ON_BN_CLICKED(kBotao, OnClique)
  ON_EN_CHANGE(kCampo, OnMudou)
  ON_NOTIFY(kCodigoAviso, kBotao, OnAviso)
END_MESSAGE_MAP()

TEST_F(CWndTest, AChildsNotificationGoesToItsObjectFirstAndToTheParentWhenTheChildLeavesIt) {
  Pai pai;
  ASSERT_TRUE(CriaTopo(pai));
  Controle refletor("botao");
  ControleMudo mudo;
  ASSERT_TRUE(CriaFilha(refletor, pai, kBotao));
  ASSERT_TRUE(CriaFilha(mudo, pai, kCampo));
  NMHDR do_refletor = {refletor.m_hWnd, kBotao, kCodigoAviso};
  // The identifier is kBotao although this control was created as kCampo, because the parent's
  // entry matches on it. Only the sending window differs from the structure above, so that alone
  // decides who answers.
  NMHDR do_mudo = {mudo.m_hWnd, kBotao, kCodigoAviso};
  struct Caso {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::vector<std::string> esperado;
    LRESULT resultado;
  };
  const Caso casos[] = {
      {WM_COMMAND,
       MAKEWPARAM(kBotao, BN_CLICKED),
       reinterpret_cast<LPARAM>(refletor.m_hWnd),
       {"refletida botao"},
       0},
      // The child reflects only BN_CLICKED: EN_CHANGE from it goes on to the parent.
      {WM_COMMAND,
       MAKEWPARAM(kCampo, EN_CHANGE),
       reinterpret_cast<LPARAM>(refletor.m_hWnd),
       {"pai mudou"},
       0},
      {WM_COMMAND,
       MAKEWPARAM(kCampo, EN_CHANGE),
       reinterpret_cast<LPARAM>(mudo.m_hWnd),
       {"pai mudou"},
       0},
      {WM_COMMAND,
       MAKEWPARAM(kBotao, BN_CLICKED),
       reinterpret_cast<LPARAM>(mudo.m_hWnd),
       {"pai clique"},
       0},
      {WM_NOTIFY, kBotao, reinterpret_cast<LPARAM>(&do_refletor), {"aviso refletido botao"}, 5},
      {WM_NOTIFY, kBotao, reinterpret_cast<LPARAM>(&do_mudo), {"pai aviso"}, 6},
  };
  for (const Caso& caso : casos) {
    journal.clear();
    // Sent to the parent by the test, in the way a control would notify it; the objects then have
    // to find the child from the handle in the message.
    EXPECT_EQ(pai.SendMessage(caso.message, caso.wparam, caso.lparam), caso.resultado);
    EXPECT_EQ(journal, caso.esperado);
  }
}

TEST_F(CWndTest, TheHelpersActOnTheObjectsWindowAndAnswerWithObjects) {
  CWnd topo;
  ASSERT_TRUE(CriaTopo(topo));
  CWnd filha;
  ASSERT_TRUE(CriaFilha(filha, topo, 7));
  EXPECT_EQ(topo.GetDlgItem(7), &filha);
  EXPECT_EQ(filha.GetParent(), &topo);
  EXPECT_EQ(filha.GetDlgCtrlID(), 7);
  EXPECT_EQ(topo.GetDlgItem(8), nullptr);

  // The child was created visible, so the style would stay the same and the answer is FALSE.
  EXPECT_FALSE(filha.ModifyStyle(0, WS_VISIBLE));  // nothing to change
  EXPECT_TRUE(filha.ModifyStyle(WS_VISIBLE, WS_TABSTOP, SWP_FRAMECHANGED));
  EXPECT_EQ(filha.GetStyle() & (WS_VISIBLE | WS_TABSTOP), WS_TABSTOP);

  // Centred over the screen, then a child over its parent's client area.
  topo.CenterWindow();
  CRect retangulo;
  topo.GetWindowRect(&retangulo);
  // The window is 300 by 200. On a screen of 1024 by 768 that leaves (1024 - 300) / 2 = 362 on the
  // left and (768 - 200) / 2 = 284 on top.
  EXPECT_EQ(retangulo, CRect(362, 284, 662, 484));
  filha.CenterWindow();
  filha.GetWindowRect(&retangulo);
  CRect cliente;
  topo.GetClientRect(&cliente);
  // GetWindowRect answers in screen coordinates and GetClientRect in client ones, so one of them
  // must be converted before the margins can be compared.
  topo.ClientToScreen(&cliente);
  EXPECT_EQ(retangulo.left - cliente.left, cliente.right - retangulo.right);
  topo.ScreenToClient(&retangulo);
  EXPECT_EQ(retangulo.Width(), 100);
  EXPECT_EQ(retangulo.left, (cliente.Width() - 100) / 2);
}

class Relogio : public CWnd {
 public:
  void OnTimer(UINT_PTR id) { journal.push_back("timer " + std::to_string(id)); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Relogio, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(CWndTest, TheObjectsTimerFiresThroughThePumpUntilKilled) {
  // Time moves only when the test says so, which makes the limit exact: nothing after 99 ms, one
  // message at 100.
  TestClock relogio_de_teste;
  Relogio janela;
  ASSERT_TRUE(CriaTopo(janela));
  EXPECT_EQ(janela.SetTimer(2, 100, nullptr), 2u);
  relogio_de_teste.Advance(99);
  AfxPumpUntilIdle();
  EXPECT_TRUE(journal.empty());
  relogio_de_teste.Advance(1);
  AfxPumpUntilIdle();
  EXPECT_EQ(journal, std::vector<std::string>{"timer 2"});
  EXPECT_TRUE(janela.KillTimer(2));
  // Two more periods go by, so a timer that was still alive would have added an entry.
  relogio_de_teste.Advance(200);
  AfxPumpUntilIdle();
  EXPECT_EQ(journal, std::vector<std::string>{"timer 2"});
}

class Pintora : public CWnd {
 public:
  void OnPaint() {
    // Its constructor begins the painting and its destructor ends it. Without the latter the
    // window would keep its update region and go on asking for WM_PAINT.
    CPaintDC dc(this);
    dc.FillSolidRect(CRect(0, 0, 50, 20), RGB(255, 0, 0));
    CRect area(0, 0, 200, 30);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.DrawText(CString("Pintado"), area, DT_SINGLELINE);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Pintora, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(CWndTest, APaintDCRecordsTheHandlersDrawingIntoTheWindowsDisplayList) {
  Pintora janela;
  ASSERT_TRUE(CriaTopo(janela));
  // Hidden windows are not painted. The first pump handles the painting due to showing the window,
  // and Invalidate then asks for another.
  janela.ShowWindow(SW_SHOW);
  AfxPumpUntilIdle();
  janela.Invalidate(FALSE);
  AfxPumpUntilIdle();
  std::vector<PaintRecord> lista = WindowDisplayList(janela);
  const PaintRecord* preenchido = nullptr;
  const PaintRecord* texto = nullptr;
  // Keeps the last record of each kind. The pointers go into lista, which must not change while
  // they are in use.
  for (const PaintRecord& registro : lista) {
    if (registro.kind == PaintKind::kFillRect) preenchido = &registro;
    if (registro.kind == PaintKind::kDrawText) texto = &registro;
  }
  ASSERT_NE(preenchido, nullptr);
  EXPECT_EQ(preenchido->color, RGB(255, 0, 0));
  EXPECT_EQ(CRect(preenchido->rect), CRect(0, 0, 50, 20));
  ASSERT_NE(texto, nullptr);
  ASSERT_EQ(texto->lines.size(), 1u);
  EXPECT_EQ(texto->lines[0].text, "Pintado");
  EXPECT_EQ(texto->color, RGB(0, 0, 255));
  RECT pendente = {};
  EXPECT_FALSE(GetUpdateRect(janela, &pendente, FALSE));  // EndPaint validated the window
}

TEST_F(CWndTest, AClientDCMeasuresWithTheSelectedFontAndTemporaryObjectsLeaveTheFontAlive) {
  CWnd janela;
  ASSERT_TRUE(CriaTopo(janela));
  CFont fonte;
  ASSERT_TRUE(fonte.CreatePointFont(90, "Arial"));  // 9 points: 12 pixels, 5 wide
  LOGFONT descrita = {};
  ASSERT_EQ(fonte.GetLogFont(&descrita), static_cast<int>(sizeof(LOGFONT)));
  // A negative height is the height of the characters without the internal leading: 9 points at 96
  // pixels per inch are 9 * 96 / 72 = 12.
  EXPECT_EQ(descrita.lfHeight, -12);
  EXPECT_STREQ(descrita.lfFaceName, "Arial");
  {
    CClientDC dc(&janela);
    CFont* anterior = dc.SelectObject(&fonte);
    ASSERT_NE(anterior, nullptr);
    // Three characters of 5 pixels each give 15; the height is that of the whole line, the same 14
    // that the metrics report.
    EXPECT_EQ(dc.GetTextExtent(CString("abc")), CSize(15, 14));
    TEXTMETRIC medidas = {};
    ASSERT_TRUE(dc.GetTextMetrics(&medidas));
    EXPECT_EQ(medidas.tmHeight, 14);
    dc.FillSolidRect(1, 2, 3, 4, RGB(0, 128, 0));
    // The old font goes back before the device context ends, so fonte is not left selected. This
    // is also the selection expected at the end of the display list.
    CFont* devolvida = dc.SelectObject(anterior);
    EXPECT_EQ(devolvida->m_hObject, fonte.m_hObject);
    EXPECT_NE(devolvida, &fonte);  // a temporary object of the pump
  }
  std::vector<PaintRecord> lista = WindowDisplayList(janela);
  ASSERT_FALSE(lista.empty());
  EXPECT_EQ(lista.back().kind, PaintKind::kSelectObject);
  bool preencheu = false;
  for (const PaintRecord& registro : lista) {
    // FillSolidRect was given a position and a size, while the record holds edges: 1 + 3 = 4 and 2
    // + 4 = 6.
    if (registro.kind == PaintKind::kFillRect && registro.color == RGB(0, 128, 0) &&
        CRect(registro.rect) == CRect(1, 2, 4, 6)) {
      preencheu = true;
    }
  }
  EXPECT_TRUE(preencheu);
  AfxPumpUntilIdle();  // frees the temporary font objects, not the font
  EXPECT_EQ(fonte.GetLogFont(&descrita), static_cast<int>(sizeof(LOGFONT)));
}

TEST_F(CWndTest, AWaitCursorShowsWhileItLivesAndPutsBackThePreviousCursor) {
  HCURSOR seta = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR espera = LoadCursorA(nullptr, IDC_WAIT);
  // Sets a known cursor first, as the outer object has to put back whatever was there before it.
  SetCursor(seta);
  {
    CWaitCursor externo;
    EXPECT_EQ(GetCursor(), espera);
    {
      CWaitCursor interno;
      // Stands for code that changes the cursor during the wait; Restore then has to bring the
      // wait cursor back.
      SetCursor(seta);
      interno.Restore();
      EXPECT_EQ(GetCursor(), espera);
    }
    // The inner object puts back what it found, which was the wait cursor of the outer one.
    EXPECT_EQ(GetCursor(), espera);
  }
  EXPECT_EQ(GetCursor(), seta);
}

TEST_F(CWndTest, AScrollViewIsKnownByItsClassAndKeepsItsTotalSize) {
  CScrollView vista;
  EXPECT_TRUE(vista.IsKindOf(RUNTIME_CLASS(CScrollView)));
  EXPECT_TRUE(vista.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(CWnd().IsKindOf(RUNTIME_CLASS(CScrollView)));
  vista.SetScrollSizes(MM_TEXT, CSize(800, 600));
  EXPECT_EQ(vista.GetTotalSize(), CSize(800, 600));
  // No page size was given, so it is a tenth of the total: 800 / 10 by 600 / 10.
  EXPECT_EQ(vista.GetPageSize(), CSize(80, 60));
  EXPECT_EQ(vista.GetMapMode(), MM_TEXT);
}

}  // namespace

}  // namespace CWndTest
