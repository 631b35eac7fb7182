// The idle update of command user interface: a CCmdUI stands for one control while its command
// target's ON_UPDATE_COMMAND_UI handler decides its state (Enable, SetCheck, SetText).
// CWnd::UpdateDialogControls (declared in CWnd.h) runs one for each child of a window, with the
// child's identifier, against a target's message maps; with the "disable without handler" switch
// on, a push button whose identifier has neither an update handler nor a command handler in the
// target is disabled (check boxes, radio buttons of the automatic kinds and group boxes never
// are, nor any other control). The screens call it from their WM_KICKIDLE handler.
// Not kept: menus and toolbars (m_pMenu, m_pSubMenu, m_pOther as a bar), ranges of update handlers,
// the child's own reflected update handlers.
#pragma once

#include "platform/mfc/CCmdTarget.h"

class CWnd;

// The code of an update handler's entry and of OnCmdMsg's call for it (pExtra is the CCmdUI).
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Given to OnCmdMsg to ask only whether a handler exists: the handler is not called.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CWnd* m_pOther = nullptr;  // the control
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // Disabling the control that has the focus first moves the focus to the next control.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetText(LPCSTR lpszText);

  // Runs the target's update handler for m_nID; then, when asked to and the handler did not
  // enable or disable, disables the control unless the target has a command handler for it.
  // TRUE when the target had an update handler.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

namespace afx_call {

template <class T, auto F>
LRESULT UpdateCommandUI(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, reinterpret_cast<CCmdUI*>(lparam));
}

}  // namespace afx_call

#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  AFX_COMMAND_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, UpdateCommandUI, memberFxn)
