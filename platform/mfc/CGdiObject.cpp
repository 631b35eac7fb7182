#include "platform/mfc/CGdiObject.h"

#include <cstring>
#include <utility>
#include <map>
#include <typeinfo>
#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

namespace {
namespace gdi_temporaries {

// A temporary object never owns its handle: it lets go of it before it is freed, also when its
// thread ends without the pump going idle.
struct ReleaseHandle {
  void operator()(CGdiObject* object) const {
    object->Detach();
    delete object;
  }
};

// The calling thread's temporary objects, by handle and class.
using TemporaryKey = std::pair<HGDIOBJ, const std::type_info*>;
thread_local std::map<TemporaryKey, std::unique_ptr<CGdiObject, ReleaseHandle>> temporary_objects;

}  // namespace gdi_temporaries
}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

template <class T>
T* CGdiObject::TemporaryFor(HGDIOBJ hObject) {
  if (!hObject) return nullptr;
  auto& temporary = gdi_temporaries::temporary_objects[{hObject, &typeid(T)}];
  if (!temporary) {
    temporary.reset(new T);
    temporary->m_hObject = hObject;
  }
  return static_cast<T*>(temporary.get());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryFor<CGdiObject>(hObject); }
CFont* CFont::FromHandle(HFONT hFont) { return TemporaryFor<CFont>(hFont); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TemporaryFor<CBrush>(hBrush); }

void CGdiObject::DeleteTempMap() { gdi_temporaries::temporary_objects.clear(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(GetStockObject(nIndex)); }

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
  return GetObjectA(m_hObject, nCount, lpObject);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
  return Attach(CreateFontIndirectA(lpLogFont));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC*) {
  LOGFONT font = {};
  // Tenths of a point to pixels at 96 dots per inch, rounded; negative: the character height.
  font.lfHeight = -((nPointSize * 96 / 72 + 5) / 10);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(font.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const {
  return GetObject(static_cast<int>(sizeof(LOGFONT)), pLogFont);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
