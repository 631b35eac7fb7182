// The family's edit control: an "Edit" of the window layer, subclassed by the screen, whose text is
// read and written through virtual operations so that the controls built on it can filter what
// reaches the window (a mask, a code limit) in one place.
//
// Ctrl+V is taken in PreTranslateMessage, before the edit sees it: the clipboard's text goes to
// the virtual OnColar, which by default replaces the selection with it as the edit's own paste
// does. A control that refuses or reshapes pasted text overrides OnColar.
// Not kept of the family's edit control: its colours, fonts and the drawing of a read-only edit.
#pragma once

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CString.h"

class CQVEditDF : public CEdit {
  DECLARE_DYNAMIC(CQVEditDF)

 public:
  // The slots of these three follow those of the framework's window class, in this order.
  virtual CString GetText() const;
  virtual void SetText(const char* texto);
  // Replaces the selection with the text, as typing it would (the edit's limit still holds).
  virtual void OnColar(CString texto);

  BOOL PreTranslateMessage(MSG* pMsg) override;
};
