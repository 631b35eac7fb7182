// The wait cursor for as long as the object lives: the constructor sets IDC_WAIT, the destructor
// puts back the cursor that was set before. Objects nest as their lifetimes do.
#pragma once

#include "platform/win32/window.h"

class CWaitCursor {
 public:
  CWaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
  ~CWaitCursor() { SetCursor(previous_); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

  // Sets the wait cursor again, after something else changed the cursor meanwhile.
  void Restore() { SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }

 private:
  HCURSOR previous_;
};
