// A map from text keys to untyped pointers, as the rules and checks use it to spot a code that
// repeats inside one list: Lookup, SetAt, the count and emptying. Keys compare byte for byte (case
// counts); the map copies a key and never owns what a value points to. The block size and the
// hash-table size are allocation hints that this map does not need; they are kept so that callers read
// alike. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class CMapStringToPtr {
 public:
  explicit CMapStringToPtr(intptr_t nBlockSize = 10);
  CMapStringToPtr(const CMapStringToPtr&) = delete;
  CMapStringToPtr& operator=(const CMapStringToPtr&) = delete;

  // Sizes the table ahead of the first insertion; ignored once the map holds keys.
  void InitHashTable(uint32_t hashSize, bool bAllocNow = true);
  // Whether `key` is held; when it is, its value goes to rValue (left as it was otherwise).
  bool Lookup(const char* key, void*& rValue) const;
  // Adds the key or replaces its value.
  void SetAt(const char* key, void* newValue);
  // Whether the key was held.
  bool RemoveKey(const char* key);
  intptr_t GetCount() const { return static_cast<intptr_t>(mapa_.size()); }
  bool IsEmpty() const { return mapa_.empty(); }
  void RemoveAll() { mapa_.clear(); }

 private:
  std::unordered_map<std::string, void*> mapa_;
};
