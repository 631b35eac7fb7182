// The framework's message maps: a class declares which messages, commands and notifications its
// members handle (BEGIN_MESSAGE_MAP(cls, base) ... END_MESSAGE_MAP()), and a message is looked up
// in the class's own map first, then in its base class's map, up to CCmdTarget's empty one.
//
// Kept: the macro names and the handler signatures the framework declares (OnCreate takes an
// LPCREATESTRUCT and returns int, OnSize takes (UINT, int, int), ON_MESSAGE handlers take
// (WPARAM, LPARAM) and return LRESULT, ON_NOTIFY handlers take (NMHDR*, LRESULT*)...); commands
// matched by notification code and identifier range; reflected notifications kept apart from the
// parent's own (WM_REFLECT_BASE + message).
// Not kept: the signature table and the casts to a common member type. Each entry holds a small
// typed function, made from the handler by a template at the entry, that unpacks the message's
// parameters and calls the handler: a handler with a wrong signature does not compile.
#pragma once

#include <type_traits>

#include "platform/mfc/CObject.h"
#include "platform/win32/window.h"

class CCmdTarget;

// Calls one handler with the parameters of a message; the result is the message's result.
using AFX_PMSG = LRESULT (*)(CCmdTarget* target, UINT message, WPARAM wparam, LPARAM lparam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // the window message, WM_COMMAND, WM_NOTIFY or WM_REFLECT_BASE + either
  UINT nCode;     // the notification code of a command or notification (its low word for WM_NOTIFY)
  UINT nID;       // the first and last control or command identifier matched
  UINT nLastID;
  AFX_PMSG pfn;  // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for CCmdTarget's own map
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Where a WM_NOTIFY handler finds its header and writes its result.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

constexpr UINT WM_REFLECT_BASE = 0xBC00;
constexpr int CN_COMMAND = 0;

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY kEntries[] = {
// clang-format off
#define END_MESSAGE_MAP()                                                          \
    {0, 0, 0, 0, nullptr}};                                                        \
  static const AFX_MSGMAP kMap = {&TheBaseClass::GetThisMessageMap, &kEntries[0]}; \
  return &kMap;                                                                    \
  }
// clang-format on

// The target of commands and notifications: windows, and anything a window routes them to.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Runs the handler of a command (nCode a control notification, CN_COMMAND for a plain command)
  // or of a notification (nCode MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY); a command's
  // pExtra reaches its handler call as lParam (the CCmdUI of an update handler, see CCmdUI.h).
  // TRUE when this object's map had one; with pHandlerInfo the handler is only found, not called.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry of this object's maps, own class first, for a message, code and identifier.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code, UINT id) const;
};

// The handler calls: each unpacks a message's parameters as the framework does for the handler's
// signature. T is the class whose map holds the entry; F its handler (perhaps a base class's).
namespace afx_call {

template <class T>
T* Target(CCmdTarget* target) {
  return static_cast<T*>(target);
}
inline int LowSigned(LPARAM value) { return static_cast<int16_t>(LOWORD(value)); }
inline int HighSigned(LPARAM value) { return static_cast<int16_t>(HIWORD(value)); }

// Calls the handler; what it returns (nothing, a number, a handle) becomes the message's result.
template <class T, auto F, class... Arguments>
LRESULT Invoke(CCmdTarget* target, Arguments... arguments) {
  using Result = decltype((Target<T>(target)->*F)(arguments...));
  if constexpr (std::is_void_v<Result>) {
    (Target<T>(target)->*F)(arguments...);
    return 0;
  } else if constexpr (std::is_pointer_v<Result>) {
    return reinterpret_cast<LRESULT>((Target<T>(target)->*F)(arguments...));
  } else {
    return static_cast<LRESULT>((Target<T>(target)->*F)(arguments...));
  }
}

template <class T, auto F>
LRESULT Void(CCmdTarget* target, UINT, WPARAM, LPARAM) {
  return Invoke<T, F>(target);
}
// A reflected notification's handler without a result keeps the notification from the parent.
template <class T, auto F>
LRESULT Reflected(CCmdTarget* target, UINT, WPARAM, LPARAM) {
  Invoke<T, F>(target);
  return TRUE;
}
template <class T, auto F>
LRESULT Create(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, reinterpret_cast<CREATESTRUCTA*>(lparam));
}
template <class T, auto F>
LRESULT Size(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, static_cast<UINT>(wparam), LowSigned(lparam), HighSigned(lparam));
}
template <class T, auto F>
LRESULT Move(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, LowSigned(lparam), HighSigned(lparam));
}
template <class T, auto F>
LRESULT MinMaxInfo(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, reinterpret_cast<MINMAXINFO*>(lparam));
}
template <class T, auto F>
LRESULT Timer(CCmdTarget* target, UINT, WPARAM wparam, LPARAM) {
  return Invoke<T, F>(target, static_cast<UINT_PTR>(wparam));
}
template <class T, auto F>
LRESULT ShowWindow(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, static_cast<BOOL>(wparam), static_cast<UINT>(lparam));
}
template <class T, auto F>
LRESULT Key(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, static_cast<UINT>(wparam), static_cast<UINT>(LOWORD(lparam)),
                      static_cast<UINT>(HIWORD(lparam)));
}
template <class T, auto F>
LRESULT HelpInfo(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  return Invoke<T, F>(target, reinterpret_cast<HELPINFO*>(lparam));
}
template <class T, auto F>
LRESULT Message(CCmdTarget* target, UINT, WPARAM wparam, LPARAM lparam) {
  return Invoke<T, F>(target, wparam, lparam);
}
template <class T, auto F>
LRESULT CommandRange(CCmdTarget* target, UINT, WPARAM wparam, LPARAM) {
  return Invoke<T, F>(target, static_cast<UINT>(LOWORD(wparam)));
}
template <class T, auto F>
LRESULT Notify(CCmdTarget* target, UINT, WPARAM, LPARAM lparam) {
  LRESULT result = 0;
  Invoke<T, F>(target, reinterpret_cast<NMHDR*>(lparam), &result);
  return result;
}

}  // namespace afx_call

#define AFX_MESSAGE_ENTRY(message, call, member) \
  {message, 0, 0, 0, &afx_call::call<ThisClass, &ThisClass::member>},
#define AFX_COMMAND_ENTRY(message, code, first, last, call, member)                     \
  {message, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), \
   &afx_call::call<ThisClass, &ThisClass::member>},

#define ON_MESSAGE(message, memberFxn) AFX_MESSAGE_ENTRY(message, Message, memberFxn)
#define ON_COMMAND(id, memberFxn) AFX_COMMAND_ENTRY(WM_COMMAND, CN_COMMAND, id, id, Void, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_COMMAND_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, CommandRange, memberFxn)
#define ON_CONTROL(code, id, memberFxn) AFX_COMMAND_ENTRY(WM_COMMAND, code, id, id, Void, memberFxn)
#define ON_NOTIFY(code, id, memberFxn) \
  AFX_COMMAND_ENTRY(WM_NOTIFY, static_cast<WORD>(code), id, id, Notify, memberFxn)
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_COMMAND_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, Reflected, memberFxn)
// The handler returns BOOL: FALSE lets the parent have the notification too.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_COMMAND_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, Void, memberFxn)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
  AFX_COMMAND_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(code), 0, 0, Notify, memberFxn)
