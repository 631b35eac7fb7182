/*
 * Builds dialogs from registered templates and gives them their keyboard behaviour, default button
 * and modal loop. A DialogBox call creates the hidden window and its controls, lets the dialog
 * procedure initialise them, then pumps messages until EndDialog marks the dialog ended; the loop,
 * not EndDialog, destroys the window. IsDialogMessageA turns navigation keys into focus moves and
 * WM_COMMAND, and messages dispatched to the dialog reach DefDlgProcA, which asks the dialog
 * procedure first and then falls back on the default handling. The DialogState hangs on the window
 * until WM_NCDESTROY frees it. Templates are shared by the process under a lock, while the two
 * hooks belong to one thread.
 */
#include "platform/win32/dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "platform/win32/dialog_internal.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/window_internal.h"

namespace {
namespace dialog {

// What the dialog manager keeps of a dialog, in its window bytes after DWL_USER.
struct DialogState {
  // Decides whether an unhandled IDOK or IDCANCEL ends the dialog by itself.
  bool modal = false;
  // Set by EndDialog and polled by the modal loop; it can already be set when the loop starts, if
  // WM_INITDIALOG ended the dialog.
  bool ended = false;
  INT_PTR result = 0;
  WORD default_id = 0;  // 0 while no default button was named
  // Owned here and deleted at WM_NCDESTROY; the controls merely receive the handle through
  // WM_SETFONT.
  HFONT font = nullptr;
  HWND saved_focus = nullptr;   // the focus when the dialog was last deactivated
  HWND disabled_owner = nullptr;  // the owner the modal loop disabled, until it is enabled again
};
// The DWL_USER slot is 4 bytes wide, so the state pointer starts right behind it; the dialog class
// must reserve these extra bytes.
constexpr int kStateOffset = DWL_USER + 4;

// Null for a dead handle, for a window of another class, whose extra bytes mean something else,
// and for a dialog whose state is not stored yet or already freed.
DialogState* State(HWND dialog) {
  if (!IsWindow(dialog)) return nullptr;
  char name[16];
  if (GetClassNameA(dialog, name, sizeof name) == 0 || std::string(name) != "#32770") return nullptr;
  return reinterpret_cast<DialogState*>(static_cast<intptr_t>(GetWindowLongA(dialog, kStateOffset)));
}

// Templates by module instance and name: "#<id>" or the upper-cased name.
std::mutex templates_lock;
// Map nodes do not move and nothing here erases them, so a pointer from FindDialogTemplate
// outlives the lock and later registrations of other names.
std::map<std::pair<HINSTANCE, std::string>, DialogTemplate> templates;

// Id 101 becomes "#101" and "About" becomes "ABOUT", so names match whatever their case, and the
// text "#101" finds the same template as the id. The integer test must come first, because such a
// name is a number and not a pointer that can be read.
std::string TemplateKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// One per thread: a hook or filter set on one thread is not seen by modal loops running on
// another.
thread_local ModalIdleHook modal_idle_hook = nullptr;
thread_local MessageFilter modal_message_filter = nullptr;

// With a message the control can decide for that very key; with null it only tells what kind of
// control it is.
LRESULT DialogCode(HWND control, const MSG* message) {
  return SendMessageA(control, WM_GETDLGCODE, message ? message->wParam : 0,
                      reinterpret_cast<LPARAM>(message));
}

// Goes by the control's answer and not its class name, so a custom control that answers like a
// push button takes part in the default button handling.
bool IsPushButton(HWND control) {
  return (DialogCode(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The control may be null: Enter and Esc send their command even when the dialog has no button of
// that id.
void SendCommand(HWND dialog, int id, HWND control) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(control));
}

// Gives the focus to a control as the keyboard does: an edit gets its whole text selected.
void SetDialogFocus(HWND control) {
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

// A control Tab and the arrows may land on.
bool IsReachable(HWND control) {
  // Reads the control's own style bit, because the first focus is chosen while the dialog is still
  // hidden, when a test that includes the parents' visibility would reject every control.
  DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool IsTabStop(HWND control) {
  return IsReachable(control) && (GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP);
}

// The first child starts a group whatever its style.
bool StartsGroup(HWND control) {
  return (GetWindowLongA(control, GWL_STYLE) & WS_GROUP) || !GetWindow(control, GW_HWNDPREV);
}

// The sibling after (or before) a control, wrapping around the dialog's children.
HWND Neighbour(HWND dialog, HWND control, bool previous) {
  // A lone child is its own neighbour, which lets the callers' loops come back to where they
  // started and stop.
  HWND next = GetWindow(control, previous ? GW_HWNDPREV : GW_HWNDNEXT);
  if (next) return next;
  HWND first = GetWindow(dialog, GW_CHILD);
  return previous ? GetWindow(first, GW_HWNDLAST) : first;
}

// The dialog's child that is or contains the window, or null.
HWND DialogChild(HWND dialog, HWND window) {
  while (window && GetParent(window) != dialog) {
    // The parent of a window without WS_CHILD is its owner, so climbing further would leave the
    // window tree. The dialog itself, when it is a popup, gives null here.
    if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return nullptr;
    window = GetParent(window);
  }
  return window;
}

// Runs from EndDialog and again when the loop finishes; forgetting the owner makes the second call
// do nothing, so an owner disabled again in between stays disabled.
void EnableOwner(DialogState* state) {
  if (state->disabled_owner) EnableWindow(state->disabled_owner, TRUE);
  state->disabled_owner = nullptr;
}

void RestoreFocus(HWND dialog, DialogState* state) {
  HWND target = state->saved_focus;
  // The saved control may have been destroyed since the dialog was deactivated; the first tab stop
  // takes its place.
  if (!target || !IsChild(dialog, target)) target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) SetFocus(target);
}

HFONT CreateDialogFont(const DialogTemplate& dialog) {
  LOGFONTA font{};
  // Points to pixels at 96 dots per inch: 8 points give 8 * 96 / 72 = 10.67, rounded to 11. The
  // negative sign asks for character height instead of cell height.
  font.lfHeight = -MulDiv(dialog.point_size, 96, 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", dialog.font_name.c_str());
  return CreateFontIndirectA(&font);
}

// Pixels of a rectangle given in dialog units.
RECT PixelRect(int x, int y, int cx, int cy) {
  // Both edges are converted, not the size, so items that touch in dialog units also touch in
  // pixels. With x = 3 and cx = 3 the edges become 5 and 9, a width of 4, and a neighbour at x = 6
  // starts at 9; converting cx alone would give 5 and overlap it.
  RECT rect{x, y, x + cx, y + cy};
  MapDialogRect(nullptr, &rect);
  return rect;
}

HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND parent) {
  RECT rect = PixelRect(dialog.x, dialog.y, dialog.cx, dialog.cy);
  DWORD ex_style = dialog.ex_style;
  if (dialog.style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
  if (dialog.style & DS_CONTROL) ex_style |= WS_EX_CONTROLPARENT;
  // The template gives the size of the client area; the frame and caption are added around it, so
  // left and top may become smaller than the template's.
  AdjustWindowRectEx(&rect, dialog.style, FALSE, ex_style);
  POINT origin{0, 0};
  // Template positions count from the parent's client area. A popup is placed in screen
  // coordinates and needs the shift; a child window is already placed relative to its parent.
  if (parent && !(dialog.style & WS_CHILD)) ClientToScreen(parent, &origin);
  // Created hidden even when the template says WS_VISIBLE, so that the user does not see controls
  // appear one by one; CreateDialogFor or the modal loop shows it later.
  return CreateWindowExA(ex_style, "#32770", dialog.caption.c_str(), dialog.style & ~WS_VISIBLE,
                         origin.x + rect.left, origin.y + rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, nullptr, instance, nullptr);
}

bool CreateItems(HINSTANCE instance, const DialogTemplate& dialog, HWND window,
                 DialogState* state) {
  for (const DialogItemTemplate& item : dialog.items) {
    RECT rect = PixelRect(item.x, item.y, item.cx, item.cy);
    // For a child window the menu argument carries the control id, by which GetDlgItem finds it.
    HWND control = CreateWindowExA(
        item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.text.c_str(),
        item.style | WS_CHILD, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        window, reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
    // Controls created so far are left in place; the caller destroys the dialog and they go with
    // it.
    if (!control) return false;
    if (state->font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    // The first control that reports itself as default names the default button; later ones are
    // ignored. If none does, the id stays 0 and Enter falls back on IDOK.
    if (state->default_id == 0 && (DialogCode(control, nullptr) & DLGC_DEFPUSHBUTTON))
      state->default_id = static_cast<WORD>(item.id);
  }
  return true;
}

HWND CreateDialogFor(HINSTANCE instance, const DialogTemplate* dialog, HWND parent,
                     DLGPROC procedure, LPARAM init_parameter, bool modal) {
  // A failed template lookup arrives here as null, so the callers pass the result of
  // FindDialogTemplate on unchecked.
  if (!dialog) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HWND window = CreateDialogWindow(instance, *dialog, parent);
  if (!window) return nullptr;
  auto* state = new DialogState;
  state->modal = modal;
  // Until this store DefDlgProcA finds no state and hands everything to DefWindowProcA, so the
  // dialog procedure hears nothing of the window's creation.
  SetWindowLongA(window, kStateOffset, static_cast<LONG>(reinterpret_cast<intptr_t>(state)));
  // From here on the procedure gets messages, so WM_SETFONT and whatever the new controls send can
  // reach it before WM_INITDIALOG.
  SetWindowLongA(window, DWL_DLGPROC, static_cast<LONG>(reinterpret_cast<intptr_t>(procedure)));
  if (!dialog->font_name.empty() || (dialog->style & DS_SETFONT)) {
    state->font = CreateDialogFont(*dialog);
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  }
  if (!CreateItems(instance, *dialog, window, state)) {
    // Destroying the window also frees the state and the font, through WM_NCDESTROY.
    DestroyWindow(window);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  LRESULT focus = SendMessageA(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_parameter);
  // The procedure may have destroyed the dialog during WM_INITDIALOG.
  if (!IsWindow(window)) return nullptr;
  // An answer of 0 means that the procedure placed the focus itself, which must not be overridden.
  if (focus && first) SetDialogFocus(first);
  if (dialog->style & WS_VISIBLE) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

// Tab, Shift+Tab, the arrows, Enter and Esc; false for the keys the dialog manager leaves to the
// control.
bool NavigationKey(HWND dialog, const MSG* message) {
  HWND focus = message->hwnd;
  LRESULT code = DialogCode(focus, message);
  switch (message->wParam) {
    case VK_TAB:
      if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) return false;
      // The last argument FALSE marks the first as a direction, not a window. The move is sent as
      // a message so that the dialog procedure can take it over.
      SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, FALSE);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE)) return false;
      HWND control = DialogChild(dialog, focus);
      if (!control) return false;
      bool previous = message->wParam == VK_LEFT || message->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, control, previous);
      // The only reachable item of its group: the key is still consumed and the control does not
      // see it.
      if (!next || next == control) return true;
      SetDialogFocus(next);
      // An automatic radio button is checked as the focus reaches it, and the click also tells the
      // dialog with BN_CLICKED.
      if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) &&
          (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageA(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) return false;
      // A focused push button wins over the default button.
      if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return true;
      }
      LRESULT default_id = SendMessageA(dialog, DM_GETDEFID, 0, 0);
      // The answer holds the id in its low word and the DC_HASDEFID mark in its high word; an
      // answer of 0 has no mark and means IDOK.
      int id = HIWORD(default_id) == DC_HASDEFID ? LOWORD(default_id) : IDOK;
      HWND button = GetDlgItem(dialog, id);
      // A disabled button blocks the command but the key is consumed all the same; a missing
      // button does not block it.
      if (!button || IsWindowEnabled(button)) SendCommand(dialog, id, button);
      return true;
    }
    case VK_ESCAPE: {
      if (code & DLGC_WANTMESSAGE) return false;
      HWND button = GetDlgItem(dialog, IDCANCEL);
      if (!button || IsWindowEnabled(button)) SendCommand(dialog, IDCANCEL, button);
      return true;
    }
    default:
      return false;
  }
}

// The characters of the keys the dialog manager took, which the control must not see.
bool NavigationCharacter(const MSG* message) {
  // These tests mirror NavigationKey, so that a key and its character go to the same side; change
  // both together.
  LRESULT code = DialogCode(message->hwnd, message);
  switch (message->wParam) {
    case '\t':
      return !(code & (DLGC_WANTTAB | DLGC_WANTMESSAGE));
    case '\r':
    case 27:
      return !(code & DLGC_WANTMESSAGE);
    default:
      return false;
  }
}

void ProcessModalMessage(HWND dialog, MSG* message) {
  // The filter sees each message first, and true means it has consumed it.
  if (modal_message_filter && modal_message_filter(message, dialog)) return;
  if (IsDialogMessageA(dialog, message)) return;
  // IsDialogMessageA dispatches the dialog's own messages itself; what gets here belongs to other
  // windows of the thread.
  TranslateMessage(message);
  DispatchMessageA(message);
}

// Takes the next message, giving the idle work its turn whenever the queue is empty; false for
// WM_QUIT (posted again for the outer loop) or when the dialog ended meanwhile.
bool NextModalMessage(HWND dialog, DialogState* state, MSG* message) {
  // Counts the idle rounds of one wait, so a handler can spread its work over them; it starts at 0
  // again for the next message.
  LPARAM idle_count = 0;
  while (!PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) {
    SendMessageA(dialog, WM_KICKIDLE, MSGF_DIALOGBOX, idle_count++);
    if (state->ended) return false;
    // True asks for another idle round, after a fresh look at the queue. Once the hook has no more
    // work the thread blocks in GetMessageA instead of spinning.
    if (modal_idle_hook && modal_idle_hook(dialog)) continue;
    if (state->ended) return false;
    if (GetMessageA(message, nullptr, 0, 0) <= 0) break;
    return true;
  }
  if (message->message != WM_QUIT) return true;
  PostQuitMessage(static_cast<int>(message->wParam));
  return false;
}

INT_PTR RunModalLoop(HWND dialog, HWND owner) {
  DialogState* state = State(dialog);
  // An owner that was already disabled, by an outer dialog for example, is not recorded and so
  // stays disabled afterwards. A dialog ended during WM_INITDIALOG never disables its owner.
  if (!state->ended && owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    state->disabled_owner = owner;
  }
  ShowWindow(dialog, SW_SHOWNORMAL);
  MSG message{};
  // The window is tested before the state, which is freed together with it.
  while (IsWindow(dialog) && !state->ended) {
    if (!NextModalMessage(dialog, state, &message)) break;
    ProcessModalMessage(dialog, &message);
  }
  INT_PTR result = 0;
  if (IsWindow(dialog)) {
    // Leaving through WM_QUIT, without EndDialog, gives 0.
    result = state->ended ? state->result : 0;
    EnableOwner(state);
  }
  // The owner is enabled and activated before the dialog goes; destroying the active dialog while
  // its owner is disabled would let the activation pass to some other window.
  if (owner) SetActiveWindow(owner);
  DestroyWindow(dialog);
  return result;
}

// The handling of a dialog's messages that its procedure left alone.
LRESULT DefaultDialogHandling(HWND dialog, DialogState* state, UINT message, WPARAM wparam,
                              LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      // A modeless dialog is left alone, since EndDialog would only hide it and no loop would
      // destroy it.
      if (state->modal && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL))
        EndDialog(dialog, LOWORD(wparam));
      return 0;
    // Closing acts like Esc: it becomes an IDCANCEL command, and a disabled Cancel button prevents
    // it.
    case WM_CLOSE: {
      HWND button = GetDlgItem(dialog, IDCANCEL);
      if (!button || IsWindowEnabled(button)) SendCommand(dialog, IDCANCEL, button);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // With lparam set, wparam is the control to go to; otherwise it tells the direction, nonzero
      // meaning backwards.
      HWND target = lparam ? reinterpret_cast<HWND>(wparam)
                           : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
      if (target) SetDialogFocus(target);
      return 0;
    }
    case DM_GETDEFID:
      return state->default_id ? MAKELPARAM(state->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      state->default_id = static_cast<WORD>(wparam);
      // Moves the default look to the new button at once, unless a focused push button holds it.
      DialogFocusMoved(dialog, GetFocus());
      return TRUE;
    case WM_SETFOCUS:
      // The dialog itself does not keep the focus but passes it on to a control.
      RestoreFocus(dialog, state);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) state->saved_focus = focus;
      } else if (state->saved_focus && !IsChild(dialog, GetFocus())) {
        RestoreFocus(dialog, state);
      }
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_NCDESTROY:
      if (state->font) DeleteObject(state->font);
      // Cleared before the delete, so that State answers null to messages that still arrive.
      SetWindowLongA(dialog, kStateOffset, 0);
      delete state;
      return DefWindowProcA(dialog, message, wparam, lparam);
    default:
      return DefWindowProcA(dialog, message, wparam, lparam);
  }
}

// The messages whose answer is the dialog procedure's return value instead of DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // The colour messages return a brush, and WM_INITDIALOG tells whether to set the focus; their
  // senders read the return value itself.
  return message == WM_INITDIALOG || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC);
}

}  // namespace dialog
}  // namespace

void RegisterDialogTemplate(HINSTANCE instance, int id, DialogTemplate dialog) {
  RegisterDialogTemplate(instance, MAKEINTRESOURCEA(id), std::move(dialog));
}

void RegisterDialogTemplate(HINSTANCE instance, LPCSTR name, DialogTemplate dialog) {
  std::lock_guard<std::mutex> guard(dialog::templates_lock);
  dialog::templates[{instance, dialog::TemplateKey(name)}] = std::move(dialog);
}

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name) {
  std::lock_guard<std::mutex> guard(dialog::templates_lock);
  auto found = dialog::templates.find({instance, dialog::TemplateKey(name)});
  return found == dialog::templates.end() ? nullptr : &found->second;
}

// Multiplies in 64 bits and rounds halves away from zero: MulDiv(5, 6, 4) is 7.5 and gives 8,
// MulDiv(-5, 6, 4) gives -8. A zero denominator gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t half = std::llabs(denominator) / 2;
  bool negative = (product < 0) != (denominator < 0);
  int64_t quotient = (std::llabs(product) + half) / std::llabs(denominator);
  return static_cast<int>(negative ? -quotient : quotient);
}

// Width 6 in the low word and height 13 in the high word, the same numbers MapDialogRect uses;
// they must change together.
LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELPARAM(6, 13)); }

BOOL MapDialogRect(HWND, RECT* rect) {
  if (!rect) return FALSE;
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: 50 by 14 units become 75 by 23 pixels.
  rect->left = MulDiv(rect->left, 6, 4);
  rect->right = MulDiv(rect->right, 6, 4);
  rect->top = MulDiv(rect->top, 13, 8);
  rect->bottom = MulDiv(rect->bottom, 13, 8);
  return TRUE;
}

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC procedure,
                        LPARAM init_parameter) {
  return CreateDialogIndirectParamA(instance, FindDialogTemplate(instance, name), parent, procedure,
                                    init_parameter);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplate* dialog, HWND parent,
                                DLGPROC procedure, LPARAM init_parameter) {
  return dialog::CreateDialogFor(instance, dialog, parent, procedure, init_parameter, false);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC procedure,
                        LPARAM init_parameter) {
  return DialogBoxIndirectParamA(instance, FindDialogTemplate(instance, name), owner, procedure,
                                 init_parameter);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                                DLGPROC procedure, LPARAM init_parameter) {
  HWND window = dialog::CreateDialogFor(instance, dialog, owner, procedure, init_parameter, true);
  // Also the answer when the procedure destroyed the dialog during WM_INITDIALOG.
  if (!window) return -1;
  return dialog::RunModalLoop(window, owner);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  dialog::DialogState* state = dialog::State(dialog);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Marks the end without destroying the window, because the procedure that calls this is usually
  // still running on it.
  state->ended = true;
  state->result = result;
  // The owner must be enabled before the dialog hides, so that it can take the activation.
  dialog::EnableOwner(state);
  ShowWindow(dialog, SW_HIDE);
  // Another thread's loop may be waiting for a message to see the end.
  if (WindowThread(dialog) != GetCurrentThreadId()) PostMessageA(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  dialog::DialogState* state = dialog::State(dialog);
  if (!state) return DefWindowProcA(dialog, message, wparam, lparam);
  auto procedure = reinterpret_cast<DLGPROC>(static_cast<intptr_t>(GetWindowLongA(dialog, DWL_DLGPROC)));
  if (procedure) {
    // Cleared for each message, so that a procedure that returns TRUE without setting a result
    // answers 0 and not the answer to an earlier message.
    SetWindowLongA(dialog, DWL_MSGRESULT, 0);
    INT_PTR handled = procedure(dialog, message, wparam, lparam);
    // WM_INITDIALOG returns even a 0 from here, while a colour message answered with 0 goes on to
    // the default handling.
    if (dialog::AnswersDirectly(message) && (handled || message == WM_INITDIALOG)) return handled;
    if (handled) return GetWindowLongA(dialog, DWL_MSGRESULT);
    // Read again, because the procedure may have destroyed the dialog and freed the state.
    state = dialog::State(dialog);
    if (!state) return 0;
  }
  return dialog::DefaultDialogHandling(dialog, state, message, wparam, lparam);
}

// TRUE means that the message is completely dealt with, dispatching included; the caller must not
// dispatch it again.
BOOL IsDialogMessageA(HWND dialog, MSG* message) {
  if (!message || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  if (message->message == WM_KEYDOWN && dialog::NavigationKey(dialog, message)) return TRUE;
  if (message->message == WM_CHAR && dialog::NavigationCharacter(message)) return TRUE;
  TranslateMessage(message);
  DispatchMessageA(message);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  HWND first = GetWindow(dialog, GW_CHILD);
  if (!first) return nullptr;
  HWND start = control ? dialog::DialogChild(dialog, control) : nullptr;
  // Without a control the search starts at the opposite end, so that its first step wraps onto the
  // first child, or onto the last when going back.
  if (!start) start = previous ? first : GetWindow(first, GW_HWNDLAST);
  HWND candidate = start;
  do {
    candidate = dialog::Neighbour(dialog, candidate, previous);
    if (dialog::IsTabStop(candidate)) return candidate;
  } while (candidate != start);
  // No child is a tab stop: the caller gets back what it passed, null included.
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  HWND start = dialog::DialogChild(dialog, control);
  if (!start) return nullptr;
  HWND candidate = start;
  while (true) {
    if (previous) {
      // Going back from a group's first item wraps to the group's last one.
      if (dialog::StartsGroup(candidate)) {
        // In a group A, B, C followed by a new group, going back from A walks forward over B and
        // stops at C, whose neighbour starts the next group.
        HWND next = dialog::Neighbour(dialog, candidate, false);
        while (!dialog::StartsGroup(next) && next != candidate) {
          candidate = next;
          next = dialog::Neighbour(dialog, candidate, false);
        }
      } else {
        candidate = dialog::Neighbour(dialog, candidate, true);
      }
    } else {
      candidate = dialog::Neighbour(dialog, candidate, false);
      if (dialog::StartsGroup(candidate)) {
        // Wrap to the start of the control's group.
        candidate = start;
        // Going forward from C in the group A, B, C meets the next group, so the walk returns to C
        // and then back over B to A. If A is disabled, the outer loop goes on to B.
        while (!dialog::StartsGroup(candidate)) {
          HWND back = dialog::Neighbour(dialog, candidate, true);
          if (back == start) break;
          candidate = back;
        }
      }
    }
    // Once around without another reachable item; this test comes first so that the loop ends even
    // when the starting control is disabled.
    if (candidate == start) return start;
    if (dialog::IsReachable(candidate)) return candidate;
  }
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The value 0xFFFFFFFF is written as "-1" when signed and as "4294967295" when not.
  std::string text = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // Set first, so that each early return reports failure; a returned 0 alone cannot be told from a
  // field that holds 0.
  if (translated) *translated = FALSE;
  char text[64];
  if (GetDlgItemTextA(dialog, id, text, sizeof text) == 0) return 0;
  const char* begin = text;
  while (*begin == ' ') ++begin;
  bool negative = is_signed && *begin == '-';
  if (negative || (is_signed && *begin == '+')) ++begin;
  if (!std::isdigit(static_cast<unsigned char>(*begin))) return 0;
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*begin)); ++begin) {
    value = value * 10 + (*begin - '0');
    // Tested after each digit, long before 64 bits could overflow. The signed bound lets
    // 2147483648 through, as the size of the lowest negative number.
    if (value > (is_signed ? int64_t{0x80000000} : int64_t{0xFFFFFFFF})) return 0;
  }
  while (*begin == ' ') ++begin;
  if (*begin != '\0') return 0;
  // Without a minus sign that same 2147483648 is too large.
  if (is_signed && !negative && value > 0x7FFFFFFF) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(negative ? -value : value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessageA(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Returns the previous hook, so that a caller can put it back when done.
ModalIdleHook SetModalIdleHook(ModalIdleHook hook) { return std::exchange(dialog::modal_idle_hook, hook); }

MessageFilter SetModalMessageFilter(MessageFilter filter) {
  return std::exchange(dialog::modal_message_filter, filter);
}

void DialogFocusMoved(HWND parent, HWND new_focus) {
  dialog::DialogState* state = dialog::State(parent);
  // A focus that moves out of the dialog changes nothing; a null focus goes on and gives the
  // default look back to the default button.
  if (!state || (new_focus && !IsChild(parent, new_focus))) return;
  HWND keep = new_focus && dialog::IsPushButton(new_focus)
                  ? new_focus
                  : (state->default_id ? GetDlgItem(parent, state->default_id) : nullptr);
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!dialog::IsPushButton(child)) continue;
    DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
    DWORD kind = child == keep ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Sent only when the kind changes, which avoids needless repaints. The other low style bits
    // are kept: a plain multi-line button with style 0x50012000 that becomes the default gets
    // 0x2001.
    if ((style & BS_TYPEMASK) != kind) SendMessageA(child, BM_SETSTYLE, (style & ~BS_TYPEMASK & 0xFFFF) | kind, TRUE);
  }
}
