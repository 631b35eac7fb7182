// The framework's drawing objects over the handles of platform/win32/gdi.h: fonts and brushes.
//
// An object owns the handle it created or attached and deletes it when it is destroyed (stock
// objects survive deletion, as gdi.h says). FromHandle gives a temporary object for a handle,
// owned by the thread's pump like CWnd's temporaries and freed when the pump goes idle, without
// deleting the handle.
// Not kept: pens, bitmaps, palettes, regions (the screen controls never create them).
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/win32/gdi.h"

using LOGFONT = LOGFONTA;

class CDC;

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  ~CGdiObject() override;

  HGDIOBJ m_hObject = nullptr;

  static CGdiObject* FromHandle(HGDIOBJ hObject);
  // Frees the calling thread's temporary objects; the pump calls it when it goes idle.
  static void DeleteTempMap();

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  BOOL CreateStockObject(int nIndex);
  int GetObject(int nCount, LPVOID lpObject) const;

 protected:
  template <class T>
  static T* TemporaryFor(HGDIOBJ hObject);
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  static CFont* FromHandle(HFONT hFont);

  operator HFONT() const { return m_hObject; }
  BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
  // A font of nPointSize tenths of a point on a 96-dot-per-inch screen.
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
  int GetLogFont(LOGFONT* pLogFont) const;
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }

  static CBrush* FromHandle(HBRUSH hBrush);

  operator HBRUSH() const { return m_hObject; }
  BOOL CreateSolidBrush(COLORREF crColor);
};
