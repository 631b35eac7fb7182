/*
 * Implements the static, button and edit controls over one ControlState per window. Each window
 * procedure offers a message to CommonMessage first and handles what that declines, down to
 * DefWindowProcA. Buttons turn the mouse, Space and BM_CLICK into Click, which settles the check
 * state and then sends BN_CLICKED. Edits keep their text in the state; typing, pasting, deleting
 * and EM_REPLACESEL meet in ReplaceSelection, which applies the limits and reports the change. The
 * parent is told synchronously, so a change is stored before it is reported. All three classes
 * paint through PaintControl.
 */
#include "platform/win32/controls.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/win32/controls_internal.h"
#include "platform/win32/dialog_internal.h"
#include "platform/win32/gdi.h"
#include "platform/win32/input.h"

namespace {
namespace controls {

// What a control keeps, in its window bytes. One shape for the three classes keeps their common
// messages in one place.
struct ControlState {
  HFONT font = nullptr;
  // Buttons.
  LRESULT check = BST_UNCHECKED;
  // True while the button is drawn pressed. Releasing the mouse or Space clicks only if this is
  // still set, so whatever clears it in between cancels the click.
  bool pushed = false;
  bool focused = false;
  // Edits: the selection runs from the anchor to the caret, which may be on either side.
  std::string text;
  // Both positions are byte offsets from 0 to text.size(). Code that cuts the text with substr
  // depends on that range.
  size_t anchor = 0;
  size_t caret = 0;
  // Bounds what ReplaceSelection lets in; SetText and WM_CREATE store their text without
  // consulting it.
  size_t limit = EDIT_DEFAULT_LIMIT;
  bool modified = false;
  size_t first_visible = 0;  // of a single-line edit scrolled to keep its caret in sight
};

ControlState* State(HWND control) { return ControlStateOf<ControlState>(control); }

// Read from the window at each use, so a style changed by EM_SETREADONLY, BM_SETSTYLE or SetCheck
// takes effect at once.
DWORD Style(HWND control) { return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)); }

// SendMessageA returns only after the parent's handler has run, and that handler may send messages
// back to this control. Callers therefore finish their own changes first.
void Notify(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

bool CommonMessage(HWND control, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  return CommonControlMessage<ControlState>(control, message, wparam, lparam, result);
}

// Painting: the parent's colour answer gives the background brush.
HBRUSH ControlBrush(HWND control, HDC dc, UINT color_message) {
  HWND parent = GetParent(control);
  LRESULT brush = parent ? SendMessageA(parent, color_message, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control))
                         : 0;
  // An answer of 0, or having no parent, falls back to the system colour: the window colour for an
  // editable edit, the button face for the rest.
  if (brush) return reinterpret_cast<HBRUSH>(brush);
  return GetSysColorBrush(color_message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
}

// Paints the background and the text; the rest of a control's picture is its own.
template <typename Extra>
void PaintControl(HWND control, UINT color_message, const std::string& text, UINT format,
                  Extra extra) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  if (!dc) return;
  RECT client;
  GetClientRect(control, &client);
  if (ControlState* state = State(control); state->font) SelectObject(dc, state->font);
  SetBkMode(dc, TRANSPARENT);
  // Asking for the brush also lets the parent set the text colour on this DC. The grey of a
  // disabled control is set afterwards so that it wins.
  FillRect(dc, &client, ControlBrush(control, dc, color_message));
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  // Runs between the background and the text, and may change the rectangle: PaintButton draws its
  // box here and moves the left edge so that the text starts beside it.
  extra(dc, &client);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
  EndPaint(control, &paint);
}

LRESULT SetTextAndRedraw(HWND control, WPARAM wparam, LPARAM lparam) {
  LRESULT result = DefWindowProcA(control, WM_SETTEXT, wparam, lparam);
  InvalidateRect(control, nullptr, TRUE);
  return result;
}

std::string WindowText(HWND control) {
  // One byte more than the length, because GetWindowTextA also writes a terminator; the resize
  // below then cuts the string to the characters really copied.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// ---- Static ----

void PaintStatic(HWND control) {
  DWORD style = Style(control);
  UINT format = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER | DT_WORDBREAK
                : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT | DT_WORDBREAK
                : (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP ? DT_LEFT
                                                             : DT_LEFT | DT_WORDBREAK;
  // Without this flag DrawTextA takes an ampersand as the mark of an underlined access key instead
  // of drawing it.
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  PaintControl(control, WM_CTLCOLORSTATIC, WindowText(control), format, [](HDC, RECT*) {});
}

// ---- Button ----

DWORD ButtonKind(HWND button) { return Style(button) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// Tells the dialog code how to treat the button: which one can be the default for Enter, and which
// are radio buttons for the arrow keys. A group box answers as a static because it takes no input.
LRESULT ButtonDialogCode(HWND button) {
  switch (ButtonKind(button)) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

// Check state; a radio button carries its group's tab stop while it is checked.
void SetCheck(HWND button, LRESULT check) {
  DWORD kind = ButtonKind(button);
  bool three_state = kind == BS_3STATE || kind == BS_AUTO3STATE;
  bool checkable = three_state || kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || IsRadio(kind);
  if (!checkable) return;
  // A two-state button has no third look, so indeterminate counts as checked; a value above the
  // three states becomes unchecked.
  if (check == BST_INDETERMINATE && !three_state) check = BST_CHECKED;
  if (check > BST_INDETERMINATE) check = BST_UNCHECKED;
  ControlState* state = State(button);
  if (state->check == check) return;
  state->check = check;
  if (IsRadio(kind)) {
    // Moving WS_TABSTOP along with the check makes Tab enter the group at its checked button
    // instead of stopping at each one.
    DWORD style = Style(button);
    SetWindowLongA(button, GWL_STYLE,
                   static_cast<LONG>(check ? style | WS_TABSTOP : style & ~WS_TABSTOP));
  }
  InvalidateRect(button, nullptr, FALSE);
}

// Unchecks the other automatic radio buttons of the button's group (WS_GROUP to WS_GROUP).
void UncheckGroup(HWND button) {
  HWND first = button;
  // Walks back to the sibling that starts the group, or to the first sibling when none has
  // WS_GROUP. For siblings A (WS_GROUP), B, C, D (WS_GROUP) and a click on C, it stops at A; the
  // loop below then visits A, B and C and ends at D.
  while (!(Style(first) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND other = first; other; other = GetWindow(other, GW_HWNDNEXT)) {
    if (other != first && (Style(other) & WS_GROUP)) break;
    if (other != button && ButtonKind(other) == BS_AUTORADIOBUTTON)
      SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Only the automatic kinds change their own check state; for the others the parent has to send
// BM_SETCHECK. The notification goes last, so a parent that reads BM_GETCHECK in its handler sees
// the new state.
void Click(HWND button) {
  ControlState* state = State(button);
  switch (ButtonKind(button)) {
    case BS_AUTOCHECKBOX:
      SetCheck(button, state->check ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
      SetCheck(button, (state->check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      SetCheck(button, BST_CHECKED);
      UncheckGroup(button);
      break;
    default:
      break;
  }
  Notify(button, BN_CLICKED);
}

void SetPushed(HWND button, bool pushed) {
  ControlState* state = State(button);
  // Several messages clear the flag one after another, such as WM_LBUTTONUP and the
  // WM_CAPTURECHANGED it causes; the repeats end here without a repaint.
  if (state->pushed == pushed) return;
  state->pushed = pushed;
  InvalidateRect(button, nullptr, FALSE);
}

bool Inside(HWND window, LPARAM point) {
  RECT client;
  GetClientRect(window, &client);
  int x = GET_X_LPARAM(point);
  int y = GET_Y_LPARAM(point);
  // Right and bottom are exclusive: in a button 75 pixels wide, x 74 is inside and 75 is not.
  // Under capture the coordinates may be negative, which the signed macros preserve.
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void PaintButton(HWND button) {
  DWORD kind = ButtonKind(button);
  ControlState* state = State(button);
  UINT frame = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? DFCS_BUTTONPUSH
               : IsRadio(kind)                                  ? DFCS_BUTTONRADIO
               : kind == BS_3STATE || kind == BS_AUTO3STATE     ? DFCS_BUTTON3STATE
                                                                : DFCS_BUTTONCHECK;
  if (state->check) frame |= DFCS_CHECKED;
  if (state->pushed) frame |= DFCS_PUSHED;
  if (!IsWindowEnabled(button)) frame |= DFCS_INACTIVE;
  bool push = frame & DFCS_BUTTONPUSH;
  UINT format = push ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  if (kind == BS_GROUPBOX) format = DT_LEFT | DT_TOP | DT_SINGLELINE;
  PaintControl(button, WM_CTLCOLORBTN, WindowText(button), format, [&](HDC dc, RECT* rect) {
    if (kind == BS_GROUPBOX) return;
    // A check box or radio button has a box of 13 pixels left of its text.
    RECT box = push ? *rect : RECT{rect->left, rect->top, rect->left + 13, rect->bottom};
    DrawFrameControl(dc, &box, DFC_BUTTON, frame);
    // The 13-pixel box plus a gap of 4 puts the text 17 pixels from the left edge.
    if (!push) rect->left += 17;
  });
}

LRESULT ButtonMessage(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlState* state = State(button);
  switch (message) {
    case WM_GETDLGCODE:
      return ButtonDialogCode(button);
    case WM_NCHITTEST:
      // Lets the mouse reach the controls that the group box surrounds.
      return ButtonKind(button) == BS_GROUPBOX ? HTTRANSPARENT
                                               : DefWindowProcA(button, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus moves before the capture is taken, because SetFocus runs the WM_KILLFOCUS
      // handler of the window that loses it, and a button releases its own capture there.
      if (GetFocus() != button) SetFocus(button);
      SetCapture(button);
      SetPushed(button, true);
      return 0;
    case WM_MOUSEMOVE:
      // While the button is held, dragging off it lets it spring up and dragging back presses it
      // again.
      if (GetCapture() == button) SetPushed(button, Inside(button, lparam));
      return 0;
    case WM_LBUTTONUP: {
      if (GetCapture() != button) return 0;
      // Decided before ReleaseCapture, whose WM_CAPTURECHANGED clears the pushed flag; tested
      // afterwards, no click would ever count.
      bool clicked = state->pushed && Inside(button, lparam);
      ReleaseCapture();
      SetPushed(button, false);
      if (clicked) Click(button);
      return 0;
    }
    case WM_CAPTURECHANGED:
      SetPushed(button, false);
      return 0;
    case WM_KEYDOWN:
      // Key repeat sends this again and again, but SetPushed ignores all but the first. The click
      // waits for the key to come up.
      if (wparam == VK_SPACE) SetPushed(button, true);
      return 0;
    case WM_KEYUP:
      if (wparam != VK_SPACE || !state->pushed) return 0;
      SetPushed(button, false);
      Click(button);
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(button, nullptr, FALSE);
      DialogFocusMoved(GetParent(button), button);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Losing the focus abandons a press in progress, so a later key-up of Space finds the flag
      // clear and does nothing.
      SetPushed(button, false);
      if (GetCapture() == button) ReleaseCapture();
      DialogFocusMoved(GetParent(button), reinterpret_cast<HWND>(wparam));
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(button)) Click(button);
      return 0;
    case BM_GETCHECK:
      return state->check;
    case BM_SETCHECK:
      SetCheck(button, static_cast<LRESULT>(wparam));
      return 0;
    case BM_GETSTATE:
      return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(button, wparam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the low word, the button's own styles, is replaced; the window styles in the high
      // word stay. Style 0x50010000 with a new kind of 1 becomes 0x50010001.
      SetWindowLongA(button, GWL_STYLE,
                     static_cast<LONG>((Style(button) & 0xFFFF0000) | (wparam & 0xFFFF)));
      if (lparam) InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_SETTEXT:
      return SetTextAndRedraw(button, wparam, lparam);
    case WM_PAINT:
      PaintButton(button);
      return 0;
    default:
      return DefWindowProcA(button, message, wparam, lparam);
  }
}

// ---- Edit ----

size_t SelectionStart(const ControlState* state) { return std::min(state->anchor, state->caret); }
size_t SelectionEnd(const ControlState* state) { return std::max(state->anchor, state->caret); }

void Select(HWND edit, size_t anchor, size_t caret) {
  ControlState* state = State(edit);
  // Clamping here keeps anchor and caret within the text, whatever offsets a caller or EM_SETSEL
  // supplies.
  state->anchor = std::min(anchor, state->text.size());
  state->caret = std::min(caret, state->text.size());
  InvalidateRect(edit, nullptr, FALSE);
}

bool IsReadOnly(HWND edit) { return (Style(edit) & ES_READONLY) != 0; }
bool IsMultiline(HWND edit) { return (Style(edit) & ES_MULTILINE) != 0; }

// Text in the case of ES_UPPERCASE or ES_LOWERCASE.
std::string Conform(HWND edit, std::string text) {
  DWORD style = Style(edit);
  for (char& c : text) {
    // The cast to unsigned char is required: accented Windows-1252 bytes are negative in a signed
    // char, and std::toupper is undefined for such values.
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// Called once the text and caret are in place, since the parent may read or even set the text from
// either notification.
void NotifyChange(HWND edit) {
  InvalidateRect(edit, nullptr, TRUE);
  Notify(edit, EN_UPDATE);
  Notify(edit, EN_CHANGE);
}

// Whether a line of text fits the edit's width in its font.
bool FitsClient(HWND edit, const std::string& text) {
  HDC dc = GetDC(edit);
  // A DC from GetDC does not carry the control's font, so without this the width would be measured
  // in another one.
  if (HFONT font = State(edit)->font) SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ReleaseDC(edit, dc);
  RECT client;
  GetClientRect(edit, &client);
  return extent.cx <= client.right - client.left;
}

// A single-line edit without ES_AUTOHSCROLL takes no more text than its width shows.
bool FitsWidth(HWND edit, const std::string& rest, size_t at, const std::string& text) {
  // Empty text always counts as fitting. ReplaceSelection relies on this to end its loop before it
  // would pop from an empty string.
  if (text.empty() || (Style(edit) & (ES_AUTOHSCROLL | ES_MULTILINE))) return true;
  std::string result = rest;
  result.insert(at, text);
  return FitsClient(edit, result);
}

// Scrolls a single-line edit just enough that the text up to the caret shows.
void ScrollToCaret(HWND edit) {
  ControlState* state = State(edit);
  if (IsMultiline(edit)) return;
  // A caret left of the visible part pulls the view back to itself; otherwise the loop drops
  // characters from the left until the rest up to the caret fits. If ten equal characters fit and
  // the caret is at 14, a view that started at 0 now starts at 4.
  size_t first = std::min(state->first_visible, state->caret);
  while (first < state->caret && !FitsClient(edit, state->text.substr(first, state->caret - first)))
    ++first;
  if (first == state->first_visible) return;
  state->first_visible = first;
  InvalidateRect(edit, nullptr, TRUE);
}

// Replaces the selection with as much of the text as the limit and the width let in (EN_MAXTEXT
// when that is not all of it); the caret lands after the insertion. False when nothing changed.
bool ReplaceSelection(HWND edit, std::string text, bool whole_or_nothing) {
  ControlState* state = State(edit);
  size_t start = SelectionStart(state);
  size_t end = SelectionEnd(state);
  size_t kept = state->text.size() - (end - start);
  // The selected text is about to go, so its space counts as free. With a limit of 10, 9
  // characters and 2 of them selected, 7 are kept and 3 may enter. The comparison avoids unsigned
  // wraparound when SetText has stored more than the limit.
  size_t room = state->limit > kept ? state->limit - kept : 0;
  std::string rest = state->text.substr(0, start) + state->text.substr(end);
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  while (!FitsWidth(edit, rest, start, text)) {
    text.pop_back();
    cut = true;
  }
  if (cut) {
    Notify(edit, EN_MAXTEXT);
    // Typing asks for all or nothing, so the "\r\n" of Enter is never split by the limit; a paste
    // is shortened instead.
    if (whole_or_nothing) return false;
  }
  // With nothing inserted or removed, the modified flag stays as it was and the parent gets no
  // EN_CHANGE.
  if (text.empty() && start == end) return false;
  state->text.replace(start, end - start, text);
  state->anchor = state->caret = start + text.size();
  state->modified = true;
  ScrollToCaret(edit);
  NotifyChange(edit);
  return true;
}

void CopySelection(HWND edit) {
  ControlState* state = State(edit);
  // A password or an empty selection leaves the clipboard as it is.
  if ((Style(edit) & ES_PASSWORD) || state->anchor == state->caret) return;
  SetClipboardText(state->text.substr(SelectionStart(state), SelectionEnd(state) - SelectionStart(state)));
}

void ClearSelection(HWND edit) {
  // On a read-only edit this does nothing, so a cut there only copies.
  if (!IsReadOnly(edit)) ReplaceSelection(edit, "", false);
}

// A single-line edit takes the clipboard's first line.
void Paste(HWND edit) {
  if (IsReadOnly(edit)) return;
  std::string text = GetClipboardText();
  // Without a line break find_first_of gives npos, the largest value, and the minimum keeps the
  // whole text; "abc\r\ndef" becomes "abc".
  if (!IsMultiline(edit)) text.resize(std::min(text.size(), text.find_first_of("\r\n")));
  ReplaceSelection(edit, Conform(edit, text), false);
}

// Deletes the selection, or the character before (Backspace) or after (Delete) the caret.
void Erase(HWND edit, bool before) {
  ControlState* state = State(edit);
  if (IsReadOnly(edit)) return;
  if (state->anchor == state->caret) {
    if (before ? state->caret == 0 : state->caret >= state->text.size()) return;
    // Selects the one neighbouring character and lets ReplaceSelection remove it, so that a single
    // deletion reports and scrolls like any other edit.
    state->anchor = before ? state->caret - 1 : state->caret + 1;
  }
  ReplaceSelection(edit, "", false);
}

void TypeCharacter(HWND edit, char character) {
  if (IsReadOnly(edit)) return;
  if ((Style(edit) & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(character))) return;
  // Lines are stored with "\r\n", while the Enter key delivers only '\r'.
  std::string text = character == '\r' ? std::string("\r\n") : Conform(edit, std::string(1, character));
  ReplaceSelection(edit, text, true);
}

// Ctrl with a letter arrives as a control code, here 3, 22 and 24, and Backspace as 8. Delete
// yields no character and is handled in EditKey.
LRESULT EditCharacter(HWND edit, WPARAM character) {
  switch (character) {
    case 8:
      Erase(edit, true);
      return 0;
    case 3:  // Ctrl+C
      CopySelection(edit);
      return 0;
    case 22:  // Ctrl+V
      Paste(edit);
      return 0;
    case 24:  // Ctrl+X
      CopySelection(edit);
      ClearSelection(edit);
      return 0;
    case '\r':
      if (IsMultiline(edit)) TypeCharacter(edit, '\r');
      return 0;
    default:
      // Takes single-byte characters from the space upwards; other control codes, such as Tab or
      // Escape, insert nothing.
      if (character >= 0x20 && character < 0x100) TypeCharacter(edit, static_cast<char>(character));
      return 0;
  }
}

// Where Home and End go: the caret's line in a multi-line edit, the text otherwise.
size_t LineStart(const std::string& text, size_t caret) {
  // The search starts before the caret so that a newline right at the caret is not taken for the
  // start of its line. In "ab\r\ncd" with the caret at 5 it finds the newline at 3 and returns 4.
  // At 0 there is nothing to search, and caret - 1 would wrap.
  size_t newline = caret == 0 ? std::string::npos : text.rfind('\n', caret - 1);
  return newline == std::string::npos ? 0 : newline + 1;
}

size_t LineEnd(const std::string& text, size_t caret) {
  // Stops in front of the '\r', so End never lands between the two bytes of a line break: in
  // "ab\r\ncd" it goes from 1 to 2.
  size_t end = text.find_first_of("\r\n", caret);
  return end == std::string::npos ? text.size() : end;
}

// Moves the caret; with Shift the anchor stays and the selection grows, without it a selection
// collapses to the side the key points to.
void MoveCaret(HWND edit, WPARAM key) {
  ControlState* state = State(edit);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool selected = state->anchor != state->caret;
  size_t caret = state->caret;
  switch (key) {
    case VK_HOME:
      caret = LineStart(state->text, caret);
      break;
    case VK_END:
      caret = LineEnd(state->text, caret);
      break;
    case VK_LEFT:
    case VK_UP:
      // With 2 to 5 selected and no Shift, Left goes to 2 and Right to 5 instead of one step from
      // the caret. Up and Down move by one character like Left and Right.
      caret = !shift && selected ? SelectionStart(state) : caret - (caret > 0 ? 1 : 0);
      break;
    default:
      caret = !shift && selected ? SelectionEnd(state) : std::min(caret + 1, state->text.size());
      break;
  }
  Select(edit, shift ? state->anchor : caret, caret);
  ScrollToCaret(edit);
}

LRESULT EditKey(HWND edit, WPARAM key) {
  // A negative value from GetKeyState means the key is down.
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_DELETE:
      if (shift) {
        CopySelection(edit);
        ClearSelection(edit);
      } else {
        Erase(edit, false);
      }
      return 0;
    case VK_INSERT:
      if (shift) Paste(edit);
      if (control) CopySelection(edit);
      return 0;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      MoveCaret(edit, key);
      return 0;
    default:
      return 0;
  }
}

// The character under a point of the client area, by the font's average character width.
size_t CharacterAt(HWND edit, LPARAM point) {
  ControlState* state = State(edit);
  HDC dc = GetDC(edit);
  if (state->font) SelectObject(dc, state->font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  ReleaseDC(edit, dc);
  // At least 1, because the width is a divisor below.
  LONG width = std::max<LONG>(metrics.tmAveCharWidth, 1);
  int x = std::max(GET_X_LPARAM(point), 0);
  // Adding half a width rounds to the nearest gap between characters: at 8 pixels each, x 11 gives
  // 1 and x 12 gives 2. The scrolled-off characters are added, and a click past the text lands at
  // its end.
  return std::min(state->first_visible + static_cast<size_t>((x + width / 2) / width),
                  state->text.size());
}

void SetLimit(HWND edit, WPARAM limit) {
  // A limit of 0 asks for no limit. Text already longer than a new limit is not shortened.
  State(edit)->limit = limit == 0 ? static_cast<size_t>(EDIT_NO_LIMIT) : static_cast<size_t>(limit);
}

// EM_SETSEL: -1 as the end is the text's end, -1 as the start removes the selection; the caret
// goes to the larger end.
void SetSelection(HWND edit, WPARAM start_parameter, LPARAM end_parameter) {
  ControlState* state = State(edit);
  // Narrowing to 32 bits makes -1 recognisable whether the sender widened it with or without its
  // sign.
  auto start = static_cast<int32_t>(start_parameter);
  auto end = static_cast<int32_t>(end_parameter);
  if (start == -1) {
    Select(edit, state->caret, state->caret);
    return;
  }
  size_t size = state->text.size();
  // Start 0 and end -1 select everything: for "hello" the anchor is 0 and the caret 5. Reversed
  // values such as 3 and 1 are put in order below.
  size_t first = start < 0 ? size : static_cast<size_t>(start);
  size_t last = end < 0 ? size : static_cast<size_t>(end);
  Select(edit, std::min(first, last), std::max(first, last));
}

LRESULT GetSelection(const ControlState* state, WPARAM start, LPARAM end) {
  auto first = static_cast<DWORD>(SelectionStart(state));
  auto last = static_cast<DWORD>(SelectionEnd(state));
  if (start) *reinterpret_cast<DWORD*>(start) = first;
  if (end) *reinterpret_cast<DWORD*>(end) = last;
  // The packed result has 16 bits for each end, so an offset of 70000 reads as 65535; the two
  // DWORDs above carry the full values.
  return MAKELPARAM(static_cast<WORD>(std::min<DWORD>(first, 0xFFFF)),
                    static_cast<WORD>(std::min<DWORD>(last, 0xFFFF)));
}

LRESULT GetText(const ControlState* state, WPARAM size, LPARAM buffer) {
  if (size == 0 || buffer == 0) return 0;
  // The size includes the terminator: "hello" into 4 bytes gives "hel" and returns 3. A size of 0
  // must be turned away above, or the subtraction would wrap.
  size_t copied = std::min(state->text.size(), static_cast<size_t>(size) - 1);
  auto* out = reinterpret_cast<char*>(buffer);
  std::memcpy(out, state->text.data(), copied);
  out[copied] = '\0';
  return static_cast<LRESULT>(copied);
}

// A null pointer counts as empty text. The parent is notified as for typing, so a handler that
// sets this edit's text on every EN_CHANGE would call itself without end.
void SetText(HWND edit, LPARAM text) {
  ControlState* state = State(edit);
  state->text = Conform(edit, text ? reinterpret_cast<const char*>(text) : "");
  state->anchor = state->caret = state->first_visible = 0;
  state->modified = false;
  NotifyChange(edit);
}

LRESULT EditDialogCode(HWND edit, LPARAM lparam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  const auto* message = reinterpret_cast<const MSG*>(lparam);
  bool enter = message && message->wParam == VK_RETURN &&
               (message->message == WM_KEYDOWN || message->message == WM_CHAR);
  // Enter is claimed only by a multi-line edit with ES_WANTRETURN; otherwise the dialog keeps it
  // for its default button.
  if (enter && IsMultiline(edit) && (Style(edit) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
  return code;
}

void PaintEdit(HWND edit) {
  const ControlState* state = State(edit);
  // Read-only and disabled edits ask for the static colour, so the parent can tell them from
  // editable ones.
  bool grey = IsReadOnly(edit) || !IsWindowEnabled(edit);
  // The mask has one asterisk per byte, so the scroll offset applies to it as it does to the text.
  std::string shown = (Style(edit) & ES_PASSWORD) ? std::string(state->text.size(), '*') : state->text;
  if (!IsMultiline(edit)) shown.erase(0, std::min(state->first_visible, shown.size()));
  UINT format = DT_NOPREFIX | DT_EXPANDTABS | (IsMultiline(edit) ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE);
  if ((Style(edit) & (ES_CENTER | ES_RIGHT)) == ES_CENTER) format |= DT_CENTER;
  if (Style(edit) & ES_RIGHT) format |= DT_RIGHT;
  PaintControl(edit, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, shown, format, [](HDC, RECT*) {});
}

LRESULT EditMessage(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  ControlState* state = State(edit);
  switch (message) {
    case WM_CREATE: {
      LPCSTR text = reinterpret_cast<const CREATESTRUCTA*>(lparam)->lpszName;
      // Stored directly rather than through SetText, so the parent gets no EN_CHANGE while the
      // control is being created.
      state->text = Conform(edit, text ? text : "");
      return 0;
    }
    case WM_GETDLGCODE:
      return EditDialogCode(edit, lparam);
    case WM_SETTEXT:
      SetText(edit, lparam);
      return TRUE;
    // Text and length are answered from the state, where this class keeps its text, and not by
    // DefWindowProcA as for statics and buttons.
    case WM_GETTEXT:
      return GetText(state, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(state->text.size());
    case WM_CHAR:
      return EditCharacter(edit, wparam);
    case WM_KEYDOWN:
      // Keys that are no editing (F1 for help) go on to the default procedure.
      if (wparam == VK_F1) return DefWindowProcA(edit, message, wparam, lparam);
      return EditKey(edit, wparam);
    case WM_LBUTTONDOWN: {
      // An EN_SETFOCUS handler may change the selection, so the focus comes first and the clicked
      // position then decides.
      if (GetFocus() != edit) SetFocus(edit);
      size_t at = CharacterAt(edit, lparam);
      Select(edit, (wparam & MK_SHIFT) ? state->anchor : at, at);
      return 0;
    }
    case WM_SETFOCUS:
      InvalidateRect(edit, nullptr, FALSE);
      Notify(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(edit, nullptr, FALSE);
      Notify(edit, EN_KILLFOCUS);
      return 0;
    case WM_CUT:
      CopySelection(edit);
      ClearSelection(edit);
      return 0;
    case WM_COPY:
      CopySelection(edit);
      return 0;
    case WM_PASTE:
      Paste(edit);
      return 0;
    case WM_CLEAR:
      ClearSelection(edit);
      return 0;
    case EM_GETSEL:
      return GetSelection(state, wparam, lparam);
    case EM_SETSEL:
      SetSelection(edit, wparam, lparam);
      return 0;
    case EM_REPLACESEL:
      // ES_READONLY is not consulted: it stops the user's edits, while the program may still
      // replace text.
      ReplaceSelection(edit, Conform(edit, lparam ? reinterpret_cast<const char*>(lparam) : ""), false);
      return 0;
    case EM_SCROLLCARET:
      ScrollToCaret(edit);
      return TRUE;
    case EM_GETMODIFY:
      return state->modified;
    case EM_SETMODIFY:
      state->modified = wparam != 0;
      return 0;
    case EM_SETREADONLY:
      SetWindowLongA(edit, GWL_STYLE,
                     static_cast<LONG>(wparam ? Style(edit) | ES_READONLY : Style(edit) & ~ES_READONLY));
      InvalidateRect(edit, nullptr, TRUE);
      return TRUE;
    case EM_LIMITTEXT:
      SetLimit(edit, wparam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case WM_PAINT:
      PaintEdit(edit);
      return 0;
    default:
      return DefWindowProcA(edit, message, wparam, lparam);
  }
}

}  // namespace controls
}  // namespace

LRESULT StaticWindowProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (controls::CommonMessage(control, message, wparam, lparam, &result)) return result;
  bool notify = (controls::Style(control) & SS_NOTIFY) != 0;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the label is invisible to the mouse, and clicks go to the window beneath
      // it.
      return notify ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (notify) controls::Notify(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (notify) controls::Notify(control, STN_DBLCLK);
      return 0;
    case WM_SETTEXT:
      return controls::SetTextAndRedraw(control, wparam, lparam);
    case WM_PAINT:
      controls::PaintStatic(control);
      return 0;
    default:
      return DefWindowProcA(control, message, wparam, lparam);
  }
}

LRESULT ButtonWindowProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (controls::CommonMessage(control, message, wparam, lparam, &result)) return result;
  return controls::ButtonMessage(control, message, wparam, lparam);
}

LRESULT EditWindowProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (controls::CommonMessage(control, message, wparam, lparam, &result)) return result;
  return controls::EditMessage(control, message, wparam, lparam);
}
