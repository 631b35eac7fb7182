/*
 * Forwards text-keyed pointer operations to a hash map; lookup, insertion and removal replace a
 * null key with the same literal, since a std::string must not be built from null.
 */
#include "platform/mfc/CMapStringToPtr.h"

CMapStringToPtr::CMapStringToPtr(intptr_t) {}

void CMapStringToPtr::InitHashTable(uint32_t hashSize, bool) {
  if (mapa_.empty()) mapa_.reserve(hashSize);
}

bool CMapStringToPtr::Lookup(const char* key, void*& rValue) const {
  const auto achado = mapa_.find(key ? key : "");
  if (achado == mapa_.end()) return false;
  rValue = achado->second;
  return true;
}

void CMapStringToPtr::SetAt(const char* key, void* newValue) { mapa_[key ? key : ""] = newValue; }

bool CMapStringToPtr::RemoveKey(const char* key) { return mapa_.erase(key ? key : "") != 0; }
