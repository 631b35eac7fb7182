// The framework's dialog over the dialogs of platform/win32/dialog.h: a template declared in code,
// shown modal (DoModal, the layer's DialogBoxParamA and its modal loop) or modeless (Create).
//
// The object gets every message of its dialog from the dialog's creation on (the core's creation
// hook hands the new window to it before WM_NCCREATE), so WM_INITDIALOG reaches OnInitDialog and
// the dialog's controls' notifications reach its message map. OnOK and OnCancel are what the
// dialog manager's Enter and Esc (IDOK, IDCANCEL) run; they end a modal dialog with that result.
// For a modeless dialog EndDialog only hides it, as in the framework: its owner destroys it.
// The template is looked up in the module instance the object was declared with (the instance
// given to the constructor, by default the resource instance of AfxGetResourceHandle).
// PreTranslateMessage gives the dialog's keyboard and mouse input to IsDialogMessageA, for modal
// and modeless dialogs alike: the modal loop runs it through its message filter (see CWnd.h), and
// a pump running inside the modal loop (a scripted user's) still gets Tab, Enter and Esc handled.
// Not kept: dialog data exchange (DoDataExchange, UpdateData), occ controls, help ids.
#pragma once

#include "platform/mfc/CWnd.h"
#include "platform/win32/dialog.h"

// The instance whose dialog templates a CDialog declared without one uses.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr,
                   HINSTANCE hInstance = AfxGetResourceHandle());
  // The name is the caller's, kept as a pointer while the object lives.
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr,
                   HINSTANCE hInstance = AfxGetResourceHandle());

  // IDOK, IDCANCEL or what EndDialog was given; -1 when the dialog could not be created.
  virtual INT_PTR DoModal();
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  void GotoDlgCtrl(CWnd* pWndCtrl);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void SetDefID(UINT nID);
  DWORD GetDefID() const;  // MAKELONG(id, DC_HASDEFID), or 0 without a default button

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LPCSTR m_lpszTemplateName = nullptr;  // MAKEINTRESOURCE(id) or a name
  CWnd* m_pParentWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;

  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
