// Anchors of a resizable window's controls: each registered control follows the window's bottom
// edge, right edge or both, by moving or by stretching, so that it keeps its distance from those
// edges as the window changes size. The owner attaches its window once (AnexaJanela), registers
// its controls once they exist (in OnInitDialog) and calls Reposiciona from its size handler.
//
// The window is not owned and must outlive its anchors' use. A scroll view is laid out over its
// total size while its client area is smaller. Controls are placed with SetWindowPos flags
// 0x200C (no z-order, no redraw, deferred erase), plus SWP_NOSIZE when only moved; the window is
// then invalidated whole, with erasing, so it repaints once. The arithmetic may give a control a
// negative width or height when the window is smaller than at registration: the window layer
// takes those as 0, so an owner that wants the controls whole keeps a minimum size.
//
// The record of a registration (28 bytes), the member order and the virtual slots after
// CObject's (AnexaJanela, GetJanela) are fixed: the screens that load the library use them
// directly. A registration or a layout without an attached window, or with a window that no longer
// exists, does nothing, so that a screen closing during a resize cannot make it use a dead window.
// One thread at a time: the window's.
#pragma once

#include <cstddef>

#include "platform/mfc/CList.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CRect.h"

class CWnd;

// Anchor flags of a registration.
constexpr int ANCORA_TOPO = 1;       // with ANCORA_BASE: the top stays, the control stretches
constexpr int ANCORA_ESQUERDA = 2;   // with ANCORA_DIREITA: the left stays, the control stretches
constexpr int ANCORA_BASE = 4;       // follows the window's bottom edge
constexpr int ANCORA_DIREITA = 8;    // follows the window's right edge

struct LAYOUT_CONTROLES {
  int nId;       // the dialog identifier; 0 for a control registered by its handle
  int nFlags;    // ANCORA_ bits
  CRect rect;    // the last position, in client coordinates of the window
  HWND hWnd;
};

static_assert(sizeof(LAYOUT_CONTROLES) == 28);
static_assert(offsetof(LAYOUT_CONTROLES, nId) == 0);
static_assert(offsetof(LAYOUT_CONTROLES, nFlags) == 4);
static_assert(offsetof(LAYOUT_CONTROLES, rect) == 8);
static_assert(offsetof(LAYOUT_CONTROLES, hWnd) == 24);

class CQVDlgAnchors : public CObject {
  DECLARE_DYNAMIC(CQVDlgAnchors)

 public:
  CQVDlgAnchors();
  explicit CQVDlgAnchors(CWnd* janela);
  CQVDlgAnchors(const CQVDlgAnchors&) = delete;
  CQVDlgAnchors& operator=(const CQVDlgAnchors&) = delete;
  ~CQVDlgAnchors() override;

  // Stores the window and its client rectangle (the total size for a scroll view). Returns this
  // object when the window is a scroll view, else null.
  virtual CQVDlgAnchors* AnexaJanela(CWnd* janela);
  virtual CWnd* GetJanela();

  // Registers the attached window's item `id`, or only replaces the flags of its registration.
  void AdicionaControle(int id, int flags);
  // The same, keyed by the control's handle; a new registration gets identifier 0.
  void AdicionaJanelaControle(HWND controle, int flags);
  // Places the registered controls for the window's current client rectangle.
  void Reposiciona();

  // The registrations in registration order, for callers that show or check the layout.
  const CList<LAYOUT_CONTROLES, LAYOUT_CONTROLES&>& GetControles() const { return m_lstControles; }

 private:
  LAYOUT_CONTROLES* Procura(int id, HWND controle, bool por_id);
  void Registra(int id, HWND controle, int flags, bool por_id);
  CRect NovoRetangulo(const LAYOUT_CONTROLES& controle, const CRect& cliente) const;
  void Posiciona(LAYOUT_CONTROLES& controle, const CRect& novo);

  CList<LAYOUT_CONTROLES, LAYOUT_CONTROLES&> m_lstControles;
  CRect m_rectJanela;
  CWnd* m_pJanela;
  BYTE m_bScrollView;
};
