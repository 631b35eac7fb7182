#include "controls/CQVStatic.h"

#include <strings.h>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CException.h"
#include "platform/win32/input.h"

namespace {

constexpr UINT_PTR TIMER_SAIDA = 1;    // watches the cursor leave the static
constexpr UINT_PTR TIMER_REPOUSO = 2;  // the cursor rested long enough: show the tooltip
constexpr UINT ELAPSE_SAIDA = 100;
constexpr UINT ELAPSE_REPOUSO = 300;
// How far outside the static the cursor may wander before the tooltip goes.
constexpr int MARGEM_SAIDA = 5;

constexpr UINT DT_TEXTO_CORTADO = DT_END_ELLIPSIS | DT_NOPREFIX;
constexpr UINT DT_MEDIDA = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT DT_DICA = DT_WORDBREAK | DT_NOPREFIX;

constexpr COLORREF COR_PADRAO = static_cast<COLORREF>(-1);
// A static lower than this is one line of text: its tooltip may grow to the right.
constexpr int ALTURA_UMA_LINHA = 20;

// The default GUI font with the given weight, or its own weight for FW_DONTCARE.
void CriaFonteDaInterface(CFont& fonte, LONG peso = FW_DONTCARE) {
  LOGFONT logica = {};
  ::GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof logica, &logica);
  if (peso != FW_DONTCARE) logica.lfWeight = peso;
  fonte.CreateFontIndirect(&logica);
}

// The window's rectangle in the client coordinates of `referencia`.
CRect RetanguloEm(const CWnd* janela, const CWnd* referencia) {
  CRect retangulo;
  janela->GetWindowRect(&retangulo);
  referencia->ScreenToClient(&retangulo);
  return retangulo;
}

bool CursorDentro(const CWnd* janela, int margem) {
  CRect retangulo;
  janela->GetWindowRect(&retangulo);
  retangulo.InflateRect(margem, margem);
  POINT cursor = {};
  GetCursorPos(&cursor);
  return retangulo.PtInRect(cursor);
}

// The tab control that holds `pagina`, or null when its parent is no tab control.
HWND ControleDeAbas(const CWnd* pagina) {
  HWND pai = ::GetParent(pagina->m_hWnd);
  char classe[127];
  if (!pai || !GetClassNameA(pai, classe, sizeof classe)) return nullptr;
  return strcasecmp(classe, "SysTabControl32") == 0 ? pai : nullptr;
}

}  // namespace

// ---- CQVTipWnd ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQVTipWnd, CWnd)

BEGIN_MESSAGE_MAP(CQVTipWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CQVTipWnd::CQVTipWnd() : m_bClipSiblings(1), m_pEstatico(nullptr) {
  CriaFonteDaInterface(m_font);
}

CQVTipWnd::~CQVTipWnd() = default;

void CQVTipWnd::RegistraClasse() {
  HINSTANCE instancia = AfxGetResourceHandle();
  WNDCLASSA classe = {};
  if (GetClassInfoA(instancia, QV_TOOLTIP_WND, &classe)) return;
  classe.style = CS_SAVEBITS;
  classe.lpfnWndProc = DefWindowProcA;
  classe.hInstance = instancia;
  classe.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_INFOBK + 1);
  classe.lpszClassName = QV_TOOLTIP_WND;
  if (!RegisterClassA(&classe)) AfxThrowResourceException();
}

BOOL CQVTipWnd::Cria(CWnd* pai, CWnd* estatico) {
  // A tab page clips its children: the tooltip goes under the window that holds the tab control.
  HWND abas = ControleDeAbas(pai);
  CWnd* dono = abas ? CWnd::FromHandle(::GetParent(abas)) : pai;
  m_pEstatico = estatico;
  CRect retangulo = RetanguloEm(estatico, dono);
  BOOL criada = CreateEx(WS_EX_TOPMOST, QV_TOOLTIP_WND, "", WS_CHILD | WS_BORDER, retangulo.left,
                         retangulo.top, retangulo.Width(), retangulo.Height(), dono->m_hWnd,
                         nullptr);
  if (criada) m_bClipSiblings = (dono->GetStyle() & WS_CLIPCHILDREN) != 0;
  return criada;
}

CRect CQVTipWnd::CalculaRetangulo() {
  CClientDC dc(this);
  CFont* anterior = dc.SelectObject(&m_font);
  CString texto;
  m_pEstatico->GetWindowText(texto);

  CWnd* pai = GetParent();
  CRect cliente;
  pai->GetClientRect(&cliente);
  CRect retangulo = RetanguloEm(m_pEstatico, pai);
  const LONG base = retangulo.bottom;
  if (retangulo.Height() < ALTURA_UMA_LINHA) retangulo.right = cliente.Width();

  dc.DrawText(texto, &retangulo, DT_MEDIDA);
  // One line leaves room for the border and a little air on the right.
  if (retangulo.bottom == base) retangulo.right += 4;
  retangulo.right += 2;
  retangulo.bottom += 4;
  retangulo.OffsetRect(-2, -2);

  if (retangulo.right > cliente.right) retangulo.OffsetRect(cliente.right - retangulo.right, 0);
  if (retangulo.bottom > cliente.bottom) retangulo.OffsetRect(0, cliente.bottom - retangulo.bottom);
  dc.SelectObject(anterior);
  return retangulo;
}

void CQVTipWnd::OnPaint() {
  CPaintDC dc(this);
  CFont* anterior = dc.SelectObject(&m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  CString texto;
  m_pEstatico->GetWindowText(texto);
  CRect cliente;
  GetClientRect(&cliente);
  cliente.left = 1;
  cliente.top = 1;
  dc.DrawText(texto, &cliente, DT_DICA);
  dc.SelectObject(anterior);
}

void CQVTipWnd::OnShowWindow(BOOL bShow, UINT) {
  Default();
  if (bShow) {
    CRect retangulo = CalculaRetangulo();
    SetWindowPos(nullptr, retangulo.left, retangulo.top, retangulo.Width(), retangulo.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The parent would cut the tooltip out where its children lie.
  if (m_bClipSiblings) {
    GetParent()->ModifyStyle(bShow ? WS_CLIPCHILDREN : 0, bShow ? 0 : WS_CLIPCHILDREN);
  }
  m_pEstatico->ShowWindow(bShow ? SW_HIDE : SW_SHOWNA);
}

// ---- CQVStatic ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CQVStatic, CStatic)

BEGIN_MESSAGE_MAP(CQVStatic, CStatic)
  ON_WM_PAINT()
  ON_MESSAGE(WM_QV_MOSTRADICA, OnMostraDica)
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CQVStatic::CQVStatic()
    : m_pTipWnd(nullptr),
      m_pFont(new CFont),
      m_corTexto(COR_PADRAO),
      m_corFundo(COR_PADRAO),
      m_bMostraDica(1),
      m_bTextoCabe(0) {
  CriaFonteDaInterface(*m_pFont);
}

CQVStatic::~CQVStatic() {
  DestroiDica();
  delete m_pFont;
}

void CQVStatic::SetNegrito(bool negrito) {
  if (negrito == GetNegrito()) return;
  delete m_pFont;
  m_pFont = new CFont;
  CriaFonteDaInterface(*m_pFont, negrito ? FW_BOLD : FW_NORMAL);
  if (m_hWnd) SetFont(m_pFont, TRUE);
}

bool CQVStatic::GetNegrito() const {
  LOGFONT logica = {};
  m_pFont->GetLogFont(&logica);
  return logica.lfWeight == FW_BOLD;
}

HWND CQVStatic::DesfazSubclasse() {
  DestroiDica();
  return UnsubclassWindow();
}

void CQVStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  // Without it the static is transparent to the mouse and never hears it rest.
  ModifyStyle(0, SS_NOTIFY);
  CQVTipWnd::RegistraClasse();
  m_pTipWnd = new CQVTipWnd;
  m_pTipWnd->Cria(GetParent(), this);
}

LRESULT CQVStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT resultado = CStatic::WindowProc(message, wParam, lParam);
  // A new text is painted, and measured, again.
  if (message == WM_SETTEXT) Invalidate(TRUE);
  return resultado;
}

void CQVStatic::OnPaint() {
  CPaintDC dc(this);
  CRect cliente;
  GetClientRect(&cliente);
  CString texto;
  GetWindowText(texto);
  dc.SetBkMode(TRANSPARENT);

  CBrush fundo(m_corFundo == COR_PADRAO ? GetSysColor(COLOR_BTNFACE) : m_corFundo);
  dc.FillRect(&cliente, &fundo);
  if (m_corTexto != COR_PADRAO) dc.SetTextColor(m_corTexto);
  CFont* anterior = dc.SelectObject(m_pFont);

  CRect desenho = cliente;
  dc.DrawText(texto, &desenho, DT_TEXTO_CORTADO);
  CRect medida = cliente;
  dc.DrawText(texto, &medida, DT_MEDIDA);
  m_bTextoCabe = medida.Height() <= cliente.Height() && medida.Width() <= cliente.Width();
  dc.SelectObject(anterior);
}

bool CQVStatic::PodeMostrarDica() const { return m_bMostraDica && !m_bTextoCabe; }

LRESULT CQVStatic::OnMostraDica(WPARAM, LPARAM) {
  if (!PodeMostrarDica() || !m_pTipWnd) return 0;
  m_pTipWnd->ShowWindow(SW_SHOWNA);
  return 1;
}

void CQVStatic::OnMouseMove(UINT, CPoint) {
  Default();
  if (!PodeMostrarDica()) return;
  SetTimer(TIMER_SAIDA, ELAPSE_SAIDA, nullptr);
  SetTimer(TIMER_REPOUSO, ELAPSE_REPOUSO, nullptr);
}

void CQVStatic::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TIMER_SAIDA && !CursorDentro(this, MARGEM_SAIDA)) {
    KillTimer(TIMER_SAIDA);
    KillTimer(TIMER_REPOUSO);
    if (m_pTipWnd) m_pTipWnd->ShowWindow(SW_HIDE);
  }
  if (nIDEvent == TIMER_REPOUSO && CursorDentro(this, 0)) {
    KillTimer(TIMER_REPOUSO);
    if (m_pTipWnd) m_pTipWnd->ShowWindow(SW_SHOWNA);
  }
  Default();
}

void CQVStatic::OnDestroy() {
  DestroiDica();
  CStatic::OnDestroy();
}

BOOL CQVStatic::OnEraseBkgnd(CDC*) { return FALSE; }

void CQVStatic::DestroiDica() {
  if (m_hWnd) {
    KillTimer(TIMER_SAIDA);
    KillTimer(TIMER_REPOUSO);
  }
  if (!m_pTipWnd) return;
  // Hidden first: hiding gives the static back its visibility and the parent its clipping.
  m_pTipWnd->ShowWindow(SW_HIDE);
  m_pTipWnd->DestroyWindow();
  delete m_pTipWnd;
  m_pTipWnd = nullptr;
}
