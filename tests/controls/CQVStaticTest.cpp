#include "controls/CQVStatic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CException.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "tests/support/UsuarioSimulado.h"

namespace CQVStaticTest {

namespace {

constexpr char kClasseTela[] = "QVTesteTela";
constexpr char kClasseAbas[] = "SysTabControl32";
// The screen's client area is its window: 300 x 200 pixels whose origin is (100, 100) on screen.
constexpr RECT kTela = {100, 100, 400, 300};
constexpr char kTextoLongo[] = "Quantidade produzida";  // 20 characters: 100 pixels

void RegistraClasseSimples(LPCSTR nome) {
  if (GetClassInfoA(nullptr, nome, nullptr)) return;
  WNDCLASSA classe = {};
  classe.lpfnWndProc = DefWindowProcA;
  classe.lpszClassName = nome;
  RegisterClassA(&classe);
}

HWND CriaFilha(LPCSTR classe, LPCSTR texto, const RECT& r, HWND pai) {
  return CreateWindowExA(0, classe, texto, WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, pai, nullptr, nullptr, nullptr);
}

// A top-level screen clipping its children, with one static (at `retangulo` of its client area,
// or of a tab page when `em_aba`) subclassed by a CQVStatic and painted once.
struct Tela {
  Tela(const RECT& retangulo, LPCSTR texto, bool em_aba = false) {
    RegistraClasseSimples(kClasseTela);
    janela = CreateWindowExA(0, kClasseTela, "Tela", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                             kTela.left, kTela.top, kTela.right - kTela.left,
                             kTela.bottom - kTela.top, nullptr, nullptr, nullptr, nullptr);
    HWND pai = janela;
    if (em_aba) {
      RegistraClasseSimples(kClasseAbas);
      HWND abas = CriaFilha(kClasseAbas, "", {0, 0, 300, 200}, janela);
      pai = CriaFilha(kClasseTela, "", {5, 25, 295, 195}, abas);
    }
    HWND rotulo = CriaFilha("Static", texto, retangulo, pai);
    EXPECT_TRUE(estatico.SubclassWindow(rotulo));
    AfxPumpUntilIdle();
  }
  ~Tela() { DestroyWindow(janela); }

  HWND Dica() const { return estatico.GetTipWnd()->m_hWnd; }
  bool Recorta() const { return (GetWindowLongA(janela, GWL_STYLE) & WS_CLIPCHILDREN) != 0; }
  LRESULT MostraDica() { return estatico.SendMessage(WM_QV_MOSTRADICA); }
  bool TimersCorrendo() {
    return KillTimer(estatico.m_hWnd, 1) | KillTimer(estatico.m_hWnd, 2);
  }

  HWND janela;
  CQVStatic estatico;
};

POINT NaTela(LONG x, LONG y) { return {kTela.left + x, kTela.top + y}; }

std::vector<PaintRecord> Registros(HWND janela, PaintKind tipo) {
  std::vector<PaintRecord> registros;
  for (const PaintRecord& r : WindowDisplayList(janela)) {
    if (r.kind == tipo) registros.push_back(r);
  }
  return registros;
}

std::vector<PaintRecord> Textos(HWND janela) { return Registros(janela, PaintKind::kDrawText); }

class CQVStaticTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSimulatedInput(); }

  TestClock relogio_;
};

TEST_F(CQVStaticTest, OnlyACutTextWithTheTooltipOnStartsTheTimersAndShowsAtOnce) {
  struct Caso {
    const char* texto;
    bool mostra_dica;
    LRESULT resposta;
  };
  const Caso casos[] = {
      {"Qtde", true, 0},       // 20 pixels in 50: fits
      {kTextoLongo, false, 0},  // cut, but the tooltip is off
      {kTextoLongo, true, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.texto) + (caso.mostra_dica ? " on" : " off"));
    Tela tela({10, 10, 60, 23}, caso.texto);
    tela.estatico.SetMostraDica(caso.mostra_dica);
    UsuarioSimulado usuario(relogio_);
    usuario.MoveMouse(UsuarioSimulado::Centro(tela.estatico.m_hWnd));
    EXPECT_EQ(tela.TimersCorrendo(), caso.resposta == 1);
    EXPECT_EQ(tela.MostraDica(), caso.resposta);
    EXPECT_EQ(IsWindowVisible(tela.Dica()), caso.resposta == 1);
  }
}

TEST_F(CQVStaticTest, TheMouseRestingShowsTheTooltipAndLeavingPutsEverythingBack) {
  Tela tela({10, 10, 60, 23}, kTextoLongo);
  HWND estatico = tela.estatico.m_hWnd;
  EXPECT_EQ(GetParent(tela.Dica()), tela.janela);
  EXPECT_FALSE(tela.estatico.GetTextoCabe());
  UsuarioSimulado usuario(relogio_);

  usuario.MoveMouse(NaTela(20, 15));
  usuario.Espera(299);
  EXPECT_FALSE(IsWindowVisible(tela.Dica()));
  usuario.Espera(1);
  EXPECT_TRUE(IsWindowVisible(tela.Dica()));
  EXPECT_FALSE(IsWindowVisible(estatico));
  EXPECT_FALSE(tela.Recorta());
  EXPECT_EQ(CRect(UsuarioSimulado::Retangulo(tela.Dica())), CRect(8, 8, 114, 25));
  std::vector<PaintRecord> textos = Textos(tela.Dica());
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_EQ(textos[0].flags, 0x0810u);
  EXPECT_EQ(textos[0].color, RGB(0, 0, 0));
  ASSERT_EQ(textos[0].lines.size(), 1u);
  EXPECT_EQ(textos[0].lines[0].text, kTextoLongo);
  EXPECT_EQ(textos[0].lines[0].at.x, 1);
  EXPECT_EQ(textos[0].lines[0].at.y, 1);

  // The static ends at x = 59: up to 5 pixels past it the tooltip stays.
  usuario.MoveMouse(NaTela(64, 15));
  usuario.Espera(500);
  EXPECT_TRUE(IsWindowVisible(tela.Dica()));
  usuario.MoveMouse(NaTela(65, 15));
  usuario.Espera(100);
  EXPECT_FALSE(IsWindowVisible(tela.Dica()));
  EXPECT_TRUE(IsWindowVisible(estatico));
  EXPECT_TRUE(tela.Recorta());
  EXPECT_FALSE(tela.TimersCorrendo());
}

// Right edge = the parent's width for a one-line static, measured, widened, moved back inside.
TEST_F(CQVStaticTest, TheTooltipFitsTheTextAndStaysInsideItsParent) {
  struct Caso {
    RECT estatico;
    const char* texto;
    RECT dica;
  };
  const Caso casos[] = {
      // One line: 100 pixels wide, +4 +2, bottom +4, all moved by (-2, -2).
      {{10, 10, 60, 23}, kTextoLongo, {8, 8, 114, 25}},
      // Four lines of at most 60 pixels: 52 high, past the bottom by 4 and moved up.
      {{200, 150, 260, 190}, "Ordem de producao cancelada pelo gerente", {198, 144, 260, 200}},
      // One word of 55 pixels from x = 250: past the right edge by 9 and moved left.
      {{250, 10, 290, 23}, "Quantidades", {239, 8, 300, 25}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.texto);
    Tela tela(caso.estatico, caso.texto);
    EXPECT_EQ(tela.estatico.GetTipWnd()->CalculaRetangulo(), CRect(caso.dica));
    EXPECT_EQ(tela.MostraDica(), 1);
    EXPECT_EQ(CRect(UsuarioSimulado::Retangulo(tela.Dica())), CRect(caso.dica));
  }
}

TEST_F(CQVStaticTest, ANewTextIsPaintedAndMeasuredAgain) {
  Tela tela({10, 10, 60, 23}, "Qtde");
  EXPECT_TRUE(tela.estatico.GetTextoCabe());
  tela.estatico.SetCorFundo(RGB(255, 255, 0));
  tela.estatico.SetCorTexto(RGB(0, 0, 255));

  tela.estatico.SetWindowText(kTextoLongo);
  AfxPumpUntilIdle();
  EXPECT_FALSE(tela.estatico.GetTextoCabe());
  EXPECT_EQ(tela.MostraDica(), 1);
  std::vector<PaintRecord> fundos = Registros(tela.estatico.m_hWnd, PaintKind::kFillRect);
  ASSERT_EQ(fundos.size(), 1u);
  EXPECT_EQ(fundos[0].color, RGB(255, 255, 0));
  std::vector<PaintRecord> textos = Textos(tela.estatico.m_hWnd);
  ASSERT_EQ(textos.size(), 1u);  // measuring draws nothing
  EXPECT_EQ(textos[0].flags, 0x8800u);
  EXPECT_EQ(textos[0].color, RGB(0, 0, 255));
  ASSERT_EQ(textos[0].lines.size(), 1u);
  EXPECT_EQ(textos[0].lines[0].text, "Quantid...");

  // A static under its shown tooltip is hidden and does not paint: the mouse leaves first.
  ShowWindow(tela.Dica(), SW_HIDE);
  tela.estatico.SetWindowText("Qtde");
  AfxPumpUntilIdle();
  EXPECT_TRUE(tela.estatico.GetTextoCabe());
  EXPECT_EQ(tela.MostraDica(), 0);
}

TEST_F(CQVStaticTest, AStaticOnATabPageGetsItsTooltipUnderTheTabControlsParent) {
  // The page lies at (5, 25) of the tab control, which fills the screen.
  Tela tela({10, 10, 60, 23}, kTextoLongo, true);
  EXPECT_EQ(GetParent(tela.Dica()), tela.janela);
  EXPECT_EQ(CRect(UsuarioSimulado::Retangulo(tela.Dica())), CRect(15, 35, 65, 48));
}

TEST_F(CQVStaticTest, BoldTwiceMakesOneFont) {
  Tela tela({10, 10, 60, 23}, kTextoLongo);
  EXPECT_FALSE(tela.estatico.GetNegrito());
  tela.estatico.SetNegrito(true);
  HGDIOBJ negrito = tela.estatico.GetFont()->GetSafeHandle();
  tela.estatico.SetNegrito(true);
  EXPECT_EQ(tela.estatico.GetFont()->GetSafeHandle(), negrito);
  EXPECT_TRUE(tela.estatico.GetNegrito());
  tela.estatico.SetNegrito(false);
  EXPECT_NE(tela.estatico.GetFont()->GetSafeHandle(), negrito);
  EXPECT_FALSE(tela.estatico.GetNegrito());
}

// Destroying the tooltip while it is shown hides it first: the static and the parent's clipping
// come back.
TEST_F(CQVStaticTest, DestroyingAShownTooltipGivesBackTheStaticAndTheParentsClipping) {
  for (bool desfaz : {true, false}) {
    SCOPED_TRACE(desfaz ? "DesfazSubclasse" : "WM_DESTROY");
    Tela tela({10, 10, 60, 23}, kTextoLongo);
    HWND estatico = tela.estatico.m_hWnd;
    HWND dica = tela.Dica();
    ASSERT_EQ(tela.MostraDica(), 1);
    ASSERT_FALSE(tela.Recorta());
    if (desfaz) {
      EXPECT_EQ(tela.estatico.DesfazSubclasse(), estatico);
      EXPECT_TRUE(IsWindowVisible(estatico));
    } else {
      DestroyWindow(estatico);
    }
    EXPECT_FALSE(IsWindow(dica));
    EXPECT_EQ(tela.estatico.GetTipWnd(), nullptr);
    EXPECT_TRUE(tela.Recorta());
  }
}

TEST_F(CQVStaticTest, TheTooltipClassIsRegisteredOnceAndAFailedRegistrationThrows) {
  UnregisterClassA(QV_TOOLTIP_WND, AfxGetResourceHandle());
  FailNextClassRegistration(QV_TOOLTIP_WND);
  EXPECT_THROW(CQVTipWnd::RegistraClasse(), CResourceException);

  EXPECT_NO_THROW(CQVTipWnd::RegistraClasse());
  EXPECT_NO_THROW(CQVTipWnd::RegistraClasse());  // found: registering again would fail
  WNDCLASSA classe = {};
  ASSERT_TRUE(GetClassInfoA(AfxGetResourceHandle(), QV_TOOLTIP_WND, &classe));
  EXPECT_EQ(classe.style, CS_SAVEBITS);
  EXPECT_EQ(classe.lpfnWndProc, &DefWindowProcA);
  EXPECT_EQ(classe.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1));
  EXPECT_EQ(classe.hCursor, LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

}  // namespace CQVStaticTest
