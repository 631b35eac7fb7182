// A static text of the screens with its own colours, a bold switch and an ellipsis when its text is
// cut; resting the mouse on a cut text shows it whole in a tooltip window laid over the static.
//
// CQVStatic owns its font and its tooltip window. The tooltip is created when the static
// subclasses a window (SubclassDlgItem, SubclassWindow) and destroyed with the static's window or
// by DesfazSubclasse; destroying it while it is shown hides it first, so that the static and its
// parent's clipping style come back. The text-fits flag is set by every paint; before the first
// paint the text counts as cut.
//
// CQVTipWnd shows the static's window text over the static, sized to the text and kept inside its
// parent's client area. It does not own the static. While it is shown, the static is hidden and
// the parent loses WS_CLIPCHILDREN (when it had it at the tooltip's creation); hiding it restores
// both. A static on a tab control's page gets its tooltip under the tab control's parent, so that
// the page does not cut it.
//
// The member orders and the virtual slots are fixed: the screens that load the library use them.
// One thread at a time: the windows'.
#pragma once

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CStatic.h"
#include "platform/mfc/CWnd.h"

// Shows the tooltip at once when it is allowed and the text is cut: 1, else 0.
constexpr UINT WM_QV_MOSTRADICA = 0xBD11;

// The tooltip windows' class, registered once per module instance.
constexpr char QV_TOOLTIP_WND[] = "QV_TOOLTIP_WND";

class CQVTipWnd : public CWnd {
  DECLARE_DYNAMIC(CQVTipWnd)

 public:
  CQVTipWnd();
  ~CQVTipWnd() override;

  // Registers the class "QV_TOOLTIP_WND" unless this instance has it; a registration that fails
  // throws CResourceException.
  static void RegistraClasse();
  // Creates the (hidden) tooltip of `estatico` over it, as a child of `pai` (or of the tab
  // control's parent when `pai` is a tab page). FALSE when the window could not be created.
  BOOL Cria(CWnd* pai, CWnd* estatico);

  // The rectangle the tooltip takes for the static's current text, in the parent's client
  // coordinates.
  CRect CalculaRetangulo();

 protected:
  void OnPaint();
  void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()

 private:
  BYTE m_bClipSiblings;  // the parent had WS_CLIPCHILDREN when the tooltip was created
  CWnd* m_pEstatico;     // not owned
  CFont m_font;
};

class CQVStatic : public CStatic {
  DECLARE_DYNAMIC(CQVStatic)

 public:
  CQVStatic();
  ~CQVStatic() override;

  void SetCorTexto(COLORREF cor) { m_corTexto = cor; }
  COLORREF GetCorTexto() const { return m_corTexto; }
  void SetCorFundo(COLORREF cor) { m_corFundo = cor; }
  COLORREF GetCorFundo() const { return m_corFundo; }
  // A change remakes the font (weight 700 or 400) and sets it with redrawing; none makes nothing.
  void SetNegrito(bool negrito);
  bool GetNegrito() const;
  void SetMostraDica(bool mostra) { m_bMostraDica = mostra; }
  bool GetMostraDica() const { return m_bMostraDica != 0; }
  // Destroys the tooltip, then unsubclasses the window and returns it.
  HWND DesfazSubclasse();

  // What the tooltip is and whether the last paint found the text whole, for callers that check.
  CQVTipWnd* GetTipWnd() const { return m_pTipWnd; }
  bool GetTextoCabe() const { return m_bTextoCabe != 0; }

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  LRESULT OnMostraDica(WPARAM wParam, LPARAM lParam);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  bool PodeMostrarDica() const;
  void DestroiDica();

  CQVTipWnd* m_pTipWnd;  // owned; null until the static subclasses a window
  CFont* m_pFont;        // owned
  COLORREF m_corTexto;   // -1: the device context's own
  COLORREF m_corFundo;   // -1: the button face
  BYTE m_bMostraDica;
  BYTE m_bTextoCabe;
};
