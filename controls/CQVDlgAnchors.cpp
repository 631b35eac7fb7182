/*
 * Keeps controls at their distance from the window's edges by successive small corrections.
 * AnexaJanela records a reference rectangle in m_rectJanela, Registra records a control's
 * rectangle in the same client coordinates, and Reposiciona applies the difference between the
 * reference and the present client area, then makes that area the new reference. The two kinds of
 * rectangle have to advance together: attach first, register while the reference still matches the
 * window, and lay out after a size change.
 */
#include "controls/CQVDlgAnchors.h"

#include "platform/mfc/CScrollView.h"
#include "platform/mfc/CWnd.h"

IMPLEMENT_DYNAMIC(CQVDlgAnchors, CObject)

namespace {

// Registrations are few per window: one block serves most dialogs.
constexpr int kBlocoDaLista = 10;
constexpr UINT kPosicionamento = SWP_NOZORDER | SWP_NOREDRAW | SWP_DEFERERASE;

HWND JanelaDe(CWnd* janela) { return janela != nullptr ? janela->m_hWnd : nullptr; }

}  // namespace

CQVDlgAnchors::CQVDlgAnchors()
    : m_lstControles(kBlocoDaLista), m_pJanela(nullptr), m_bScrollView(false) {}

CQVDlgAnchors::CQVDlgAnchors(CWnd* janela) : CQVDlgAnchors() { AnexaJanela(janela); }

CQVDlgAnchors::~CQVDlgAnchors() = default;

CQVDlgAnchors* CQVDlgAnchors::AnexaJanela(CWnd* janela) {
  m_pJanela = janela;
  ::GetClientRect(JanelaDe(janela), &m_rectJanela);
  m_bScrollView = janela != nullptr && janela->IsKindOf(RUNTIME_CLASS(CScrollView));
  if (!m_bScrollView) return nullptr;
  const CSize total = static_cast<CScrollView*>(janela)->GetTotalSize();
  m_rectJanela.right = m_rectJanela.left + total.cx;
  m_rectJanela.bottom = m_rectJanela.top + total.cy;
  return this;
}

CWnd* CQVDlgAnchors::GetJanela() { return m_pJanela; }

void CQVDlgAnchors::AdicionaControle(int id, int flags) {
  Registra(id, ::GetDlgItem(JanelaDe(m_pJanela), id), flags, true);
}

void CQVDlgAnchors::AdicionaJanelaControle(HWND controle, int flags) {
  Registra(0, controle, flags, false);
}

LAYOUT_CONTROLES* CQVDlgAnchors::Procura(int id, HWND controle, bool por_id) {
  for (POSITION pos = m_lstControles.GetHeadPosition(); pos != nullptr;) {
    LAYOUT_CONTROLES& registro = m_lstControles.GetNext(pos);
    // A search by handle also finds a control registered by identifier, whose flags are then
    // replaced instead of a second record being added.
    if (por_id ? registro.nId == id : registro.hWnd == controle) return &registro;
  }
  return nullptr;
}

void CQVDlgAnchors::Registra(int id, HWND controle, int flags, bool por_id) {
  if (!::IsWindow(controle)) return;
  LAYOUT_CONTROLES* registro = Procura(id, controle, por_id);
  if (registro == nullptr) {
    // The control's rectangle moved, whole, to the window's client coordinates.
    CRect rect;
    ::GetWindowRect(controle, &rect);
    CPoint canto = rect.TopLeft();
    if (!::ScreenToClient(JanelaDe(m_pJanela), &canto)) return;
    rect.OffsetRect(canto.x - rect.left, canto.y - rect.top);
    LAYOUT_CONTROLES novo = {id, 0, rect, controle};
    // AddTail stores a copy, so the flags below must go through the reference into the list, not
    // into novo.
    registro = &m_lstControles.GetAt(m_lstControles.AddTail(novo));
  }
  registro->nFlags = flags;
}

void CQVDlgAnchors::Reposiciona() {
  const HWND janela = JanelaDe(m_pJanela);
  if (janela == nullptr) return;
  CRect cliente;
  if (!::GetClientRect(janela, &cliente)) return;
  if (m_bScrollView) {
    const CSize total = static_cast<CScrollView*>(m_pJanela)->GetTotalSize();
    // The larger of client area and total size counts: with a total width of 800, a client width
    // of 500 becomes 800 and one of 1000 stays.
    if (cliente.Width() < total.cx) cliente.right = cliente.left + total.cx;
    if (cliente.Height() < total.cy) cliente.bottom = cliente.top + total.cy;
  }
  for (POSITION pos = m_lstControles.GetHeadPosition(); pos != nullptr;) {
    LAYOUT_CONTROLES& controle = m_lstControles.GetNext(pos);
    const CRect novo = NovoRetangulo(controle, cliente);
    if (novo != controle.rect) Posiciona(controle, novo);
  }
  // Only after the loop, because NovoRetangulo measures the distances from the previous rectangle.
  m_rectJanela = cliente;
  ::InvalidateRect(janela, nullptr, TRUE);
}

// Each anchored edge keeps its distance from the window's edge; the opposite edge moves with it
// unless the control is anchored there too.
CRect CQVDlgAnchors::NovoRetangulo(const LAYOUT_CONTROLES& controle, const CRect& cliente) const {
  const CRect& antigo = controle.rect;
  CRect novo = antigo;
  if (controle.nFlags & ANCORA_BASE) {
    // When the window's bottom goes from 300 to 400, a control from 250 to 280 keeps its distance
    // of 20: its bottom becomes 380 and its top 350, or stays 250 with ANCORA_TOPO.
    novo.bottom = cliente.bottom - (m_rectJanela.bottom - antigo.bottom);
    if (!(controle.nFlags & ANCORA_TOPO)) novo.top = novo.bottom - antigo.Height();
  }
  if (controle.nFlags & ANCORA_DIREITA) {
    novo.right = cliente.right - (m_rectJanela.right - antigo.right);
    if (!(controle.nFlags & ANCORA_ESQUERDA)) novo.left = novo.right - antigo.Width();
  }
  return novo;
}

void CQVDlgAnchors::Posiciona(LAYOUT_CONTROLES& controle, const CRect& novo) {
  // An item may have been recreated since its registration: its identifier finds it again.
  const HWND handle =
      controle.nId != 0 ? ::GetDlgItem(JanelaDe(m_pJanela), controle.nId) : controle.hWnd;
  UINT flags = kPosicionamento;
  if (novo.Size() == controle.rect.Size()) flags |= SWP_NOSIZE;
  ::SetWindowPos(handle, nullptr, novo.left, novo.top, novo.Width(), novo.Height(), flags);
  // Stored as computed, whatever SetWindowPos made of it: a stretched width of 50 becomes -30 when
  // the window narrows by 80 and returns to 50 when it widens again.
  controle.rect = novo;
}
