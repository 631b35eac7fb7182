/*
 * Class tests follow the m_pBaseClass links from an object's own description towards the root and
 * compare addresses, not names; CObject's null base ends the walk.
 */
#include "platform/mfc/CObject.h"

CRuntimeClass* CObject::GetThisClass() {
  static CRuntimeClass description = {"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                      nullptr};
  return &description;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

bool CObject::IsKindOf(const CRuntimeClass* runtime_class) const {
  return GetRuntimeClass()->IsDerivedFrom(runtime_class);
}

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base_class) const {
  // Starts at the class itself, so a class counts as derived from itself; a null base_class gives
  // false.
  for (const CRuntimeClass* classe = this; classe != nullptr; classe = classe->m_pBaseClass) {
    if (classe == base_class) return true;
  }
  return false;
}
