/*
 * Runs dialogs whose messages go to the object's own message map. DoModal and Create both call
 * ExpectWindow just before creating the dialog and ForgetExpectedWindow just after, so the window
 * is tied to the object during its creation. From then on input passes through
 * PreTranslateMessage, and commands reach OnOK and OnCancel.
 */
#include "platform/mfc/CDialog.h"

#include <atomic>

#include "platform/win32/dialog.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// Read when a CDialog is constructed, through the constructors' default argument, so a later
// change does not affect existing objects.
std::atomic<HINSTANCE> resource_instance{nullptr};

// The dialog's own procedure has nothing to add: the object's message map handles the messages.
INT_PTR NoDialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

HINSTANCE AfxGetResourceHandle() { return resource_instance.load(); }
void AfxSetResourceHandle(HINSTANCE hInstResource) { resource_instance.store(hInstResource); }

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd, HINSTANCE hInstance)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_pParentWnd(pParentWnd),
      m_hInstance(hInstance) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd, HINSTANCE hInstance)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd), m_hInstance(hInstance) {}

INT_PTR CDialog::DoModal() {
  AfxInstallModalFilter();
  ExpectWindow();
  INT_PTR result =
      DialogBoxParamA(m_hInstance, m_lpszTemplateName,
                      m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &NoDialogProcedure, 0);
  // Done on failure as well, so that the object is not left waiting for some later window.
  ForgetExpectedWindow();
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  ExpectWindow();
  HWND dialog =
      CreateDialogParamA(m_hInstance, m_lpszTemplateName,
                         m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &NoDialogProcedure, 0);
  ForgetExpectedWindow();
  // A handle alone is not success: the object must also be attached to that very window.
  return dialog && dialog == m_hWnd;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  Default();
  return OnInitDialog();
}

// TRUE lets the dialog manager set the first focus; an override that sets the focus itself returns
// FALSE.
BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  // The last argument says how wParam is read: TRUE means a control's handle, FALSE a direction,
  // with 0 for next and 1 for previous.
  SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::NextDlgCtrl() const { SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
void CDialog::PrevDlgCtrl() const { SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
DWORD CDialog::GetDefID() const {
  return static_cast<DWORD>(SendMessageA(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd) return FALSE;
  // The key range runs from WM_KEYDOWN to WM_SYSKEYUP and so takes in WM_CHAR; the mouse range
  // ends at WM_RBUTTONUP, leaving out the middle button and the wheel.
  bool input = (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSKEYUP) ||
               (pMsg->message >= WM_MOUSEMOVE && pMsg->message <= WM_RBUTTONUP);
  return input && IsDialogMessageA(m_hWnd, pMsg);
}
