// The framework's growable arrays, with the operations the system's code uses. Indexes are
// checked (an index out of range throws std::out_of_range instead of reading past the end).
#pragma once

#include <vector>

#include "platform/win32/base.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return items_.empty(); }
  const TYPE& GetAt(int index) const { return items_.at(index); }
  void SetAt(int index, ARG_TYPE item) { items_.at(index) = item; }
  const TYPE& operator[](int index) const { return items_.at(index); }
  TYPE& operator[](int index) { return items_.at(index); }
  // The index of the new element.
  int Add(ARG_TYPE item) {
    items_.push_back(item);
    return GetSize() - 1;
  }
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<TYPE> items_;
};

class CDWordArray : public CArray<DWORD, DWORD> {};
