/*
 * Forwards drawing calls to GDI with m_hDC and gives the handle back in the way it was obtained.
 * The base destructor deletes whatever m_hDC still holds, so CPaintDC and CClientDC end their DC
 * with EndPaint or ReleaseDC and empty m_hDC before that destructor runs.
 */
#include "platform/mfc/CDC.h"

#include <cstring>
#include <utility>

#include "platform/mfc/CWnd.h"

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC) {
  // Refusing a second handle keeps the first from being overwritten and never released.
  if (!hDC || m_hDC) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // Without a source DC the new memory DC is compatible with the screen.
  return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach empties m_hDC before the handle is deleted, so a second call, or the destructor, finds
  // nothing to delete.
  return ::DeleteDC(Detach());
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  CBrush brush(clr);
  FillRect(lpRect, &brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // Sizes become edges: x 10 and cx 5 give right 15, and the fill stops before column 15.
  CRect rect(x, y, x + cx, y + cy);
  FillSolidRect(rect, clr);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(str, str.GetLength(), lpRect, nFormat);
}

int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) {
  return TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) {
  return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) {
  return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags);
}

CFont* CDC::SelectObject(CFont* pFont) {
  return CFont::FromHandle(::SelectObject(m_hDC, pFont->m_hObject));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
  return CBrush::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, GetStockObject(nIndex)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
  // Stays zero by zero if the measuring call fails.
  SIZE size = {0, 0};
  GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
  return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const { return GetTextMetricsA(m_hDC, lpMetrics); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // Attach refuses a null handle, so m_hDC is still null here if BeginPaint gave none, and there
  // is no paint to end.
  if (!m_hDC) return;
  EndPaint(m_hWnd, &m_ps);
  // EndPaint has finished with the DC; the handle is dropped so that ~CDC does not delete it.
  Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  if (!m_hDC) return;
  ReleaseDC(m_hWnd, Detach());
}

namespace afx_call {

// Wraps the DC handle carried in a message's wParam for the length of one call. The handle belongs
// to the sender, so it is detached before the local CDC is destroyed and would delete it.
LRESULT WithDC(WPARAM wparam, LRESULT (*call)(CDC* dc, void* context), void* context) {
  CDC dc;
  dc.Attach(reinterpret_cast<HDC>(wparam));
  LRESULT result = call(&dc, context);
  dc.Detach();
  return result;
}

}  // namespace afx_call
