// The framework's window object over a window of platform/win32/window.h, and the message pump
// that runs PreTranslateMessage before dispatch.
//
// A CWnd is permanent for its window once it created it (Create/CreateEx), attached it (Attach) or
// subclassed it (SubclassWindow, SubclassDlgItem): the framework's window procedure then gets the
// window's messages and runs WindowProc -> OnWndMsg -> the message map; what the map does not
// handle goes to DefWindowProc, which calls the procedure the window had before (its class's
// procedure for a window the framework created). A window created by Create or by a CDialog is
// handed to its object by the core's creation hook, so the object sees every message from the
// first on (WM_GETMINMAXINFO of a top-level window, WM_NCCREATE). After WM_NCDESTROY the object
// lets go of the window and PostNcDestroy runs (objects that delete themselves do it there).
// FromHandle gives the permanent object of a handle or a temporary one, owned by the thread's pump:
// it is freed when the pump goes idle or the window is destroyed, so a caller never keeps it past
// handling the message.
//
// Notifications: a WM_COMMAND or WM_NOTIFY from a child with an object of its own is first offered
// to that object (OnChildNotify, its ON_CONTROL_REFLECT / ON_NOTIFY_REFLECT entries); only when the
// child does not take it does the parent run OnCommand / OnNotify -> OnCmdMsg. An
// ON_CONTROL_REFLECT_EX handler that returns FALSE has seen the notification without taking it.
//
// Objects and their windows belong to one thread; the table of permanent objects is shared so that
// a handle finds its object from any thread (a send across threads runs on the window's thread).
// Not kept: the window-class registration of the framework (windows it creates use the class named
// by the caller or a class "AfxWnd" with the default procedure), tooltips, docking, OLE, menus.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CString.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"

class CDC;
class CFont;

// The framework's kinds of WM_CTLCOLOR, as OnCtlColor receives them.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

using LPCREATESTRUCT = CREATESTRUCTA*;
using LPPOINT = POINT*;

constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys a window the object still holds, so no window is left with a dangling object.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  // The object of a handle: the permanent one, else a temporary one (null for a null handle).
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Frees the calling thread's temporary objects; the pump calls it when it goes idle.
  static void DeleteTempMap();
  // How many temporary objects the calling thread holds (what a test checks the pump by).
  static int TemporaryObjectCount();

  BOOL Attach(HWND hWndNew);
  HWND Detach();
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                        LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);

  // Runs on the way of a message from the pump to dispatch; TRUE eats it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers pMsg to the objects of its window and of that window's parents, up to (and with) the
  // top-level window; TRUE when one of them ate it.
  static BOOL WalkPreTranslateTree(MSG* pMsg);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Unlike the framework's, not to be called through a null pointer.
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL ShowWindow(int nCmdShow);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
  CFont* GetFont() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  // Centres the window over its parent (or owner), or over the screen without one.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  // The idle update of this window's children against pTarget's update handlers (CCmdUI.h).
  void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  // The message procedure of the object: OnWndMsg, then DefWindowProc for what it leaves.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The procedure the window had before the framework's: its class's, or the subclassed one's.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification of this object's window to its parent, offered here first; TRUE takes it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // The framework's window procedure, which the object's window gets while it is attached.
  static LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual void PreSubclassWindow() {}
  virtual void PostNcDestroy() {}
  // The message being handled, passed to DefWindowProc: what a handler calls to keep the default.
  LRESULT Default();
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The next window the calling thread creates is this object's, from its first message on; a
  // creation that failed before its window existed leaves the expectation to be forgotten.
  void ExpectWindow();
  static void ForgetExpectedWindow();

  // Handlers: each does what the window would do without the object (Default()).
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  void OnTimer(UINT_PTR nIDEvent);
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  LRESULT OnNcHitTest(CPoint point);

  WNDPROC m_pfnSuper = nullptr;

 private:
  friend struct CreationHook;
  void AttachCreated(HWND hWnd);
  // The framework's procedure replaces the window's, which DefWindowProc calls from then on.
  void TakeOverProcedure();
  void ReleaseDestroyedWindow();
};

// Pumps one message of the calling thread's queue, waiting for one: the PreTranslateMessage walk,
// then TranslateMessage and DispatchMessageA. FALSE when the message was WM_QUIT.
BOOL AfxPumpMessage();
// Pumps until the queue holds nothing (WM_PAINT and due timers included), then frees the
// thread's temporary objects. A WM_QUIT found is put back and ends the pumping.
void AfxPumpUntilIdle();
// Runs the PreTranslateMessage walk of the calling thread's pump on pMsg; TRUE eats it. The
// modal loops of dialogs run it too, from the first pump of the thread on.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// Makes the modal loops of the calling thread run AfxPreTranslateMessage on their messages.
void AfxInstallModalFilter();

// Handler calls that need the window objects.
namespace afx_call {

template <class T, auto F>
LRESULT Mouse(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, static_cast<UINT>(wparam),
                      CPoint(LowSigned(lparam), HighSigned(lparam)));
}
template <class T, auto F>
LRESULT NcHitTest(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, CPoint(LowSigned(lparam), HighSigned(lparam)));
}
template <class T, auto F>
LRESULT Focus(CCmdTarget* target, UINT, WPARAM wparam, LPARAM) {
  return Invoke<T, F>(target, CWnd::FromHandle(reinterpret_cast<HWND>(wparam)));
}
template <class T, auto F>
LRESULT SetCursor(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, CWnd::FromHandle(reinterpret_cast<HWND>(wparam)),
                      static_cast<UINT>(LOWORD(lparam)), static_cast<UINT>(HIWORD(lparam)));
}

// The device context of wparam as a CDC for the handler's time (defined in CDC.cpp).
LRESULT WithDC(WPARAM wparam, LRESULT (*call)(CDC* dc, void* context), void* context);

template <class T, auto F>
LRESULT EraseBkgnd(CCmdTarget* target, UINT, WPARAM wparam, LPARAM) {
  return WithDC(
      wparam,
      [](CDC* dc, void* context) -> LRESULT {
        return Invoke<T, F>(static_cast<CCmdTarget*>(context), dc);
      },
      target);
}

struct CtlColorCall {
  CCmdTarget* target;
  HWND control;
  UINT kind;
};
template <class T, auto F>
LRESULT CtlColor(CCmdTarget* target, UINT message, WPARAM wparam, LPARAM lparam) {
  CtlColorCall call = {target, reinterpret_cast<HWND>(lparam), message};
  return WithDC(
      wparam,
      [](CDC* dc, void* context) -> LRESULT {
        auto* call = static_cast<CtlColorCall*>(context);
        return Invoke<T, F>(call->target, dc, CWnd::FromHandle(call->control), call->kind);
      },
      &call);
}

}  // namespace afx_call

#define ON_WM_CREATE() AFX_MESSAGE_ENTRY(WM_CREATE, Create, OnCreate)
#define ON_WM_DESTROY() AFX_MESSAGE_ENTRY(WM_DESTROY, Void, OnDestroy)
#define ON_WM_SIZE() AFX_MESSAGE_ENTRY(WM_SIZE, Size, OnSize)
#define ON_WM_MOVE() AFX_MESSAGE_ENTRY(WM_MOVE, Move, OnMove)
#define ON_WM_PAINT() AFX_MESSAGE_ENTRY(WM_PAINT, Void, OnPaint)
#define ON_WM_ERASEBKGND() AFX_MESSAGE_ENTRY(WM_ERASEBKGND, EraseBkgnd, OnEraseBkgnd)
#define ON_WM_GETMINMAXINFO() AFX_MESSAGE_ENTRY(WM_GETMINMAXINFO, MinMaxInfo, OnGetMinMaxInfo)
#define ON_WM_TIMER() AFX_MESSAGE_ENTRY(WM_TIMER, Timer, OnTimer)
#define ON_WM_SHOWWINDOW() AFX_MESSAGE_ENTRY(WM_SHOWWINDOW, ShowWindow, OnShowWindow)
#define ON_WM_SETFOCUS() AFX_MESSAGE_ENTRY(WM_SETFOCUS, Focus, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_MESSAGE_ENTRY(WM_KILLFOCUS, Focus, OnKillFocus)
#define ON_WM_KEYDOWN() AFX_MESSAGE_ENTRY(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP() AFX_MESSAGE_ENTRY(WM_KEYUP, Key, OnKeyUp)
#define ON_WM_CHAR() AFX_MESSAGE_ENTRY(WM_CHAR, Key, OnChar)
#define ON_WM_MOUSEMOVE() AFX_MESSAGE_ENTRY(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MESSAGE_ENTRY(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MESSAGE_ENTRY(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MESSAGE_ENTRY(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MESSAGE_ENTRY(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_HELPINFO() AFX_MESSAGE_ENTRY(WM_HELP, HelpInfo, OnHelpInfo)
#define ON_WM_CTLCOLOR() AFX_MESSAGE_ENTRY(WM_CTLCOLOR, CtlColor, OnCtlColor)
#define ON_WM_SETCURSOR() AFX_MESSAGE_ENTRY(WM_SETCURSOR, SetCursor, OnSetCursor)
#define ON_WM_NCHITTEST() AFX_MESSAGE_ENTRY(WM_NCHITTEST, NcHitTest, OnNcHitTest)

// Control notifications (the codes are the controls' own, see dialog.h).
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
