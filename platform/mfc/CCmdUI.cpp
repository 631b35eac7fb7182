/*
 * Lets a command target decide the state of each child control of a window. UpdateDialogControls
 * reuses one CCmdUI for the whole walk; DoUpdate passes it through OnCmdMsg to the target's
 * handler, which calls back into Enable, SetCheck or SetText. m_bEnableChanged tells DoUpdate
 * afterwards whether the handler called Enable.
 */
#include "platform/mfc/CCmdUI.h"

#include "platform/mfc/CWnd.h"
#include "platform/win32/dialog.h"

void CCmdUI::Enable(BOOL bOn) {
  // Set even without a control, because it records the handler's decision and not its effect.
  m_bEnableChanged = TRUE;
  if (!m_pOther) return;
  if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
    ::SendMessageA(::GetParent(m_pOther->m_hWnd), WM_NEXTDLGCTL, 0, FALSE);
  }
  m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
  if (!m_pOther) return;
  // BM_SETCHECK means something only to a button, so a control that does not report itself as one
  // is left alone.
  if (!(m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) return;
  m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pOther) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  // Cleared for each control, since the same object has already served the previous ones.
  m_bEnableChanged = FALSE;
  BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!bDisableIfNoHndler || m_bEnableChanged) return handled;
  AFX_CMDHANDLERINFO info{nullptr};
  if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
  return handled;
}

namespace {

// Only push buttons are disabled for want of a handler: a check box or radio button of the
// automatic kinds works by itself, and a group box is no command.
bool MayDisable(HWND control) {
  if (!(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) return false;
  DWORD kind = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & BS_TYPEMASK;
  return kind != BS_AUTOCHECKBOX && kind != BS_AUTO3STATE && kind != BS_GROUPBOX &&
         kind != BS_AUTORADIOBUTTON;
}

}  // namespace

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CCmdUI state;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
    state.m_pOther = CWnd::FromHandle(child);
    state.DoUpdate(pTarget, bDisableIfNoHndler && MayDisable(child));
  }
}
