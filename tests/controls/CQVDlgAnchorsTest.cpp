#include "controls/CQVDlgAnchors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CScrollView.h"
#include "platform/win32/dialog.h"
#include "tests/support/UsuarioSimulado.h"

namespace CQVDlgAnchorsTest {

namespace {

constexpr int IDD_TELA = 500;
constexpr int ID_NOME = 101;    // (15, 13) - (165, 39) in the screen's client area
constexpr int ID_MEMO = 102;    // (15, 52) - (165, 130)
constexpr int ID_RODAPE = 104;  // (15, 156) - (165, 182); IDOK is (225, 156) - (285, 182)
constexpr char kTitulo[] = "Ancoras";

// A resizable screen of 300 x 195 pixels of client area; its frame adds 8 x 26.
void DeclaraTela() {
  DialogTemplate tela = {kTitulo, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
                         0, 10, 10, 200, 120, "", 0};
  tela.items = {
      {ID_NOME, "Edit", "", 10, 8, 100, 16, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_MEMO, "Edit", "", 10, 32, 100, 48, WS_VISIBLE | WS_TABSTOP, 0},
      {IDOK, "Button", "OK", 150, 96, 40, 16, WS_VISIBLE | WS_TABSTOP, 0},
      {ID_RODAPE, "Static", "rodape", 10, 96, 100, 16, WS_VISIBLE, 0},
  };
  RegisterDialogTemplate(AfxGetResourceHandle(), IDD_TELA, tela);
}

// One registration as OnInitDialog makes it: by identifier, or by the item's handle.
struct Registro {
  int id;
  int flags;
  bool por_handle;
};

// The screen of a resizable dialog, as the screens of the family anchor their controls.
class TelaAncorada : public CDialog {
 public:
  explicit TelaAncorada(std::vector<Registro> registros)
      : CDialog(IDD_TELA), registros_(std::move(registros)) {}

  CQVDlgAnchors m_ancoras;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_ancoras.AnexaJanela(this);
    for (const Registro& r : registros_) {
      if (r.por_handle) {
        m_ancoras.AdicionaJanelaControle(::GetDlgItem(m_hWnd, r.id), r.flags);
      } else {
        m_ancoras.AdicionaControle(r.id, r.flags);
      }
    }
    return TRUE;
  }

  void OnSize(UINT tipo, int cx, int cy) {
    CDialog::OnSize(tipo, cx, cy);
    m_ancoras.Reposiciona();
  }

  // Paints as the screens do, so a pending erase reaches WM_ERASEBKGND.
  void OnPaint() { CPaintDC dc(this); }

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<Registro> registros_;
};

BEGIN_MESSAGE_MAP(TelaAncorada, CDialog)
  ON_WM_SIZE()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// Records what reaches a window through its procedure: each message, and the flags of each
// WM_WINDOWPOSCHANGING (one per SetWindowPos that changes something).
class Espiao {
 public:
  explicit Espiao(HWND janela) : janela_(janela) {
    espioes()[janela] = this;
    anterior_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(janela, GWL_WNDPROC, reinterpret_cast<LONG>(&Procedimento)));
  }
  ~Espiao() {
    if (IsWindow(janela_)) SetWindowLongA(janela_, GWL_WNDPROC, reinterpret_cast<LONG>(anterior_));
    espioes().erase(janela_);
  }
  Espiao(const Espiao&) = delete;
  Espiao& operator=(const Espiao&) = delete;

  const std::vector<UINT>& posicionamentos() const { return posicionamentos_; }
  int Conta(UINT mensagem) const {
    int n = 0;
    for (UINT m : mensagens_) n += m == mensagem;
    return n;
  }

 private:
  static std::map<HWND, Espiao*>& espioes() {
    static std::map<HWND, Espiao*> todos;
    return todos;
  }
  static LRESULT Procedimento(HWND janela, UINT mensagem, WPARAM wparam, LPARAM lparam) {
    Espiao* espiao = espioes().at(janela);
    espiao->mensagens_.push_back(mensagem);
    if (mensagem == WM_WINDOWPOSCHANGING) {
      espiao->posicionamentos_.push_back(reinterpret_cast<const WINDOWPOS*>(lparam)->flags);
    }
    return CallWindowProcA(espiao->anterior_, janela, mensagem, wparam, lparam);
  }

  HWND janela_;
  WNDPROC anterior_ = nullptr;
  std::vector<UINT> mensagens_;
  std::vector<UINT> posicionamentos_;
};

// A control's rectangle in its parent's client coordinates, as the user sees it placed.
CRect RetanguloNaTela(HWND controle) { return UsuarioSimulado::Retangulo(controle); }

// The user drags the screen's frame by dx, dy pixels.
void Arrasta(UsuarioSimulado& usuario, HWND tela, int dx, int dy) {
  CRect janela;
  GetWindowRect(tela, &janela);
  usuario.ArrastaMoldura(tela, janela.Width() + dx, janela.Height() + dy);
}

class CQVDlgAnchorsTest : public ::testing::Test {
 protected:
  void SetUp() override { DeclaraTela(); }

  // Opens the screen modally with its registrations; the user runs `roteiro` on it, then
  // presses OK.
  void AbreTela(std::vector<Registro> registros,
                const std::function<void(TelaAncorada&, HWND)>& roteiro) {
    TelaAncorada tela(std::move(registros));
    usuario_.RoteiroDoDialogo(kTitulo, [&](UsuarioSimulado& usuario, HWND dialogo) {
      roteiro(tela, dialogo);
      usuario.Clica(GetDlgItem(dialogo, IDOK));
    });
    EXPECT_EQ(tela.DoModal(), IDOK);
  }

  TestClock relogio_;
  UsuarioSimulado usuario_{relogio_};
};

struct Esperado {
  int id;
  CRect rect;
  // The SetWindowPos flags that placed it; none when the layout leaves it alone.
  std::vector<UINT> posicionamentos;
};

constexpr UINT kMove = 0x200D;    // no z-order, no redraw, deferred erase, no size
constexpr UINT kEstica = 0x200C;  // the same, sized

// Registrations, one drag of the frame by dx, dy from 300 x 195, and where the controls end up.
struct Caso {
  const char* nome;
  std::vector<Registro> registros;
  int dx, dy;
  std::vector<Esperado> esperados;
};

TEST_F(CQVDlgAnchorsTest, ControlsFollowTheFrameTheUserDrags) {
  const Caso casos[] = {
      {"4 moves down keeping its height",
       {{ID_RODAPE, 4, false}}, 40, 24,
       {{ID_RODAPE, {15, 180, 165, 206}, {kMove}}}},
      {"5 keeps its top and grows",
       {{ID_RODAPE, 5, false}}, 40, 24,
       {{ID_RODAPE, {15, 156, 165, 206}, {kEstica}}}},
      {"12 follows the bottom-right corner",
       {{IDOK, 12, false}}, 40, 24,
       {{IDOK, {265, 180, 325, 206}, {kMove}}}},
      {"14 stretches across and moves down",
       {{ID_NOME, 14, false}}, 40, 24,
       {{ID_NOME, {15, 37, 205, 63}, {kEstica}}}},
      {"15 stretches both ways, registered by handle",
       {{ID_MEMO, 15, true}}, 40, 24,
       {{ID_MEMO, {15, 52, 205, 154}, {kEstica}}}},
      {"8 moves right; a control whose rectangle stays makes no SetWindowPos",
       {{ID_NOME, 8, false}, {ID_RODAPE, 4, false}}, 0, 24,
       {{ID_NOME, {15, 13, 165, 39}, {}}, {ID_RODAPE, {15, 180, 165, 206}, {kMove}}}},
      {"without flags a control stays; a smaller frame moves the anchored ones back",
       {{ID_NOME, 0, false}, {IDOK, 12, false}}, -30, -16,
       {{ID_NOME, {15, 13, 165, 39}, {}}, {IDOK, {195, 140, 255, 166}, {kMove}}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    AbreTela(caso.registros, [&](TelaAncorada&, HWND tela) {
      std::map<int, std::unique_ptr<Espiao>> espioes;
      for (const Esperado& e : caso.esperados) {
        espioes[e.id] = std::make_unique<Espiao>(GetDlgItem(tela, e.id));
      }
      Arrasta(usuario_, tela, caso.dx, caso.dy);
      CRect cliente;
      GetClientRect(tela, &cliente);
      ASSERT_EQ(cliente, CRect(0, 0, 300 + caso.dx, 195 + caso.dy));
      for (const Esperado& e : caso.esperados) {
        EXPECT_EQ(RetanguloNaTela(GetDlgItem(tela, e.id)), e.rect) << "control " << e.id;
        EXPECT_EQ(espioes[e.id]->posicionamentos(), e.posicionamentos) << "control " << e.id;
      }
    });
  }
}

// A layout without registrations still stores the client rectangle (the next layout measures from
// it) and invalidates the whole window, with erasing.
TEST_F(CQVDlgAnchorsTest, ALayoutWithoutRegistrationsStoresTheClientAreaAndRepaints) {
  AbreTela({}, [&](TelaAncorada& tela, HWND dialogo) {
    Arrasta(usuario_, dialogo, 40, 24);
    EXPECT_EQ(tela.m_ancoras.GetControles().GetCount(), 0);

    Espiao espiao(dialogo);
    ValidateRect(dialogo, nullptr);
    tela.m_ancoras.Reposiciona();
    CRect pendente;
    EXPECT_TRUE(GetUpdateRect(dialogo, &pendente, FALSE));
    EXPECT_EQ(pendente, CRect(0, 0, 340, 219));
    AfxPumpUntilIdle();
    EXPECT_EQ(espiao.Conta(WM_ERASEBKGND), 1);

    tela.m_ancoras.AdicionaControle(IDOK, 12);
    Arrasta(usuario_, dialogo, 10, 10);
    EXPECT_EQ(RetanguloNaTela(GetDlgItem(dialogo, IDOK)), CRect(235, 166, 295, 192));
  });
}

TEST_F(CQVDlgAnchorsTest, RegistrationsOfWhatIsNotAWindowAreIgnored) {
  AbreTela({}, [&](TelaAncorada& tela, HWND dialogo) {
    HWND rodape = GetDlgItem(dialogo, ID_RODAPE);
    DestroyWindow(rodape);
    tela.m_ancoras.AdicionaJanelaControle(rodape, 15);
    tela.m_ancoras.AdicionaJanelaControle(reinterpret_cast<HWND>(0x7FFF0000), 15);
    tela.m_ancoras.AdicionaControle(999, 15);
    tela.m_ancoras.AdicionaControle(ID_RODAPE, 15);
    EXPECT_EQ(tela.m_ancoras.GetControles().GetCount(), 0);

    // Without an attached window there is nothing to register against nor to lay out.
    CQVDlgAnchors soltas;
    soltas.AdicionaControle(ID_NOME, 15);
    soltas.Reposiciona();
    EXPECT_EQ(soltas.GetControles().GetCount(), 0);
    EXPECT_EQ(soltas.GetJanela(), nullptr);
  });
}

// A control destroyed after its registration makes its SetWindowPos fail as for any handle that
// is no longer a window, and the others are still laid out; an item registered by identifier is
// found again by it, also when the screen has made it anew.
TEST_F(CQVDlgAnchorsTest, AControlDestroyedAfterRegistrationFailsAloneWithoutCrashing) {
  AbreTela({{ID_RODAPE, 12, true}, {ID_MEMO, 12, false}, {IDOK, 12, false}},
           [&](TelaAncorada& tela, HWND dialogo) {
             // Anchors of the same screen that the size handler does not lay out.
             CQVDlgAnchors outras(&tela);
             outras.AdicionaControle(ID_RODAPE, 12);
             DestroyWindow(GetDlgItem(dialogo, ID_RODAPE));
             DestroyWindow(GetDlgItem(dialogo, ID_MEMO));
             HWND memo =
                 CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 15, 52, 150, 78, dialogo,
                                 reinterpret_cast<HMENU>(ID_MEMO), nullptr, nullptr);
             Arrasta(usuario_, dialogo, 40, 24);
             EXPECT_EQ(RetanguloNaTela(GetDlgItem(dialogo, IDOK)), CRect(265, 180, 325, 206));
             EXPECT_EQ(RetanguloNaTela(memo), CRect(55, 76, 205, 154));

             SetLastError(0);
             outras.Reposiciona();
             EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
           });
}

TEST_F(CQVDlgAnchorsTest, RegisteringAnIdentifierAgainKeepsItsFirstRectangleAndTakesTheLastFlags) {
  AbreTela({{ID_NOME, 4, false}}, [&](TelaAncorada& tela, HWND dialogo) {
    MoveWindow(GetDlgItem(dialogo, ID_NOME), 20, 20, 150, 26, FALSE);
    tela.m_ancoras.AdicionaControle(ID_NOME, 8);
    ASSERT_EQ(tela.m_ancoras.GetControles().GetCount(), 1);
    const LAYOUT_CONTROLES& registro =
        tela.m_ancoras.GetControles().GetAt(tela.m_ancoras.GetControles().GetHeadPosition());
    EXPECT_EQ(registro.nId, ID_NOME);
    EXPECT_EQ(registro.nFlags, 8);
    EXPECT_EQ(registro.rect, CRect(15, 13, 165, 39));

    Arrasta(usuario_, dialogo, 40, 24);
    EXPECT_EQ(RetanguloNaTela(GetDlgItem(dialogo, ID_NOME)), CRect(55, 13, 205, 39));
  });
}

// The arithmetic goes below zero when the screen gets smaller than at registration: the layer
// places the control with no width, and the control is whole again when the screen grows back.
TEST_F(CQVDlgAnchorsTest, AScreenSmallerThanAtRegistrationLeavesAControlWithNoWidthUntilItGrows) {
  AbreTela({{ID_NOME, 10, false}}, [&](TelaAncorada& tela, HWND dialogo) {
    Arrasta(usuario_, dialogo, -160, 0);
    EXPECT_EQ(RetanguloNaTela(GetDlgItem(dialogo, ID_NOME)), CRect(15, 13, 15, 39));
    const auto& lista = tela.m_ancoras.GetControles();
    EXPECT_EQ(lista.GetAt(lista.GetHeadPosition()).rect, CRect(15, 13, 5, 39));

    Arrasta(usuario_, dialogo, 160, 0);
    EXPECT_EQ(RetanguloNaTela(GetDlgItem(dialogo, ID_NOME)), CRect(15, 13, 165, 39));
  });
}

// The screens that load the library call AnexaJanela and GetJanela through the virtual table, in
// the slots after CObject's (its GetRuntimeClass, then the two of a destructor of this compiler).
TEST(CQVDlgAnchors, AnexaJanelaAndGetJanelaFollowCObjectsVirtualSlots) {
  CWnd janela;
  CQVDlgAnchors ancoras;
  const void* const* tabela = nullptr;
  std::memcpy(&tabela, static_cast<const void*>(&ancoras), sizeof tabela);
  auto anexa = reinterpret_cast<CQVDlgAnchors* (*)(CQVDlgAnchors*, CWnd*)>(tabela[3]);
  auto janela_de = reinterpret_cast<CWnd* (*)(CQVDlgAnchors*)>(tabela[4]);
  EXPECT_EQ(anexa(&ancoras, &janela), nullptr);  // not a scroll view
  EXPECT_EQ(janela_de(&ancoras), &janela);
  EXPECT_TRUE(ancoras.IsKindOf(RUNTIME_CLASS(CQVDlgAnchors)));
}

// A scroll view of 300 x 150 pixels of content, laying out its controls as it is resized.
class VistaAncorada : public CScrollView {
 public:
  CQVDlgAnchors m_ancoras;

 protected:
  void OnSize(UINT tipo, int cx, int cy) {
    CScrollView::OnSize(tipo, cx, cy);
    m_ancoras.Reposiciona();
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(VistaAncorada, CScrollView)
  ON_WM_SIZE()
END_MESSAGE_MAP()

// A scroll view is laid out over its total size: while it is narrower or lower than that, its
// controls stay where the total size puts them.
TEST_F(CQVDlgAnchorsTest, AScrollViewSmallerThanItsTotalSizeLaysOutOverTheTotalSize) {
  AbreTela({}, [&](TelaAncorada& tela, HWND) {
    VistaAncorada vista;
    ASSERT_TRUE(vista.Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &tela,
                             300));
    vista.SetScrollSizes(MM_TEXT, CSize(300, 150));
    HWND botao = CreateWindowExA(0, "Button", "...", WS_CHILD | WS_VISIBLE, 250, 120, 40, 20,
                                 vista.m_hWnd, reinterpret_cast<HMENU>(301), nullptr, nullptr);
    EXPECT_EQ(vista.m_ancoras.AnexaJanela(&vista), &vista.m_ancoras);
    EXPECT_EQ(tela.m_ancoras.AnexaJanela(&tela), nullptr);
    vista.m_ancoras.AdicionaJanelaControle(botao, 12);
    Espiao espiao(botao);

    const struct {
      int largura, altura;
      CRect botao;
    } passos[] = {
        {250, 130, {250, 120, 290, 140}},  // narrower and lower: the total size holds
        {340, 170, {290, 140, 330, 160}},
        {320, 100, {270, 120, 310, 140}},  // wider, but lower than the total: bottom at 150
    };
    for (const auto& passo : passos) {
      vista.SetWindowPos(nullptr, 0, 0, passo.largura, passo.altura, SWP_NOMOVE | SWP_NOZORDER);
      EXPECT_EQ(RetanguloNaTela(botao), passo.botao) << passo.largura << " x " << passo.altura;
    }
    EXPECT_EQ(espiao.posicionamentos(), (std::vector<UINT>{kMove, kMove}));
    vista.DestroyWindow();
  });
}

}  // namespace

}  // namespace CQVDlgAnchorsTest
