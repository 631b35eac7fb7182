/*
 * Runs a drop-down list box on one ComboState per window; ComboMessage gets the messages that the
 * common control handler has not dealt with. The user's choices, from Press and Key, go to Choose,
 * which stores the selection through Select and then tells the parent, while CB_SETCURSEL and
 * CB_RESETCONTENT use Select directly and stay silent. Drop keeps the dropped flag and the mouse
 * capture in step, because the rows lie outside the box and clicks on them arrive through the
 * capture. The selection is -1 or a valid index into the items, and Paint relies on that.
 */
#include "platform/win32/combobox.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/controls.h"
#include "platform/win32/controls_internal.h"
#include "platform/win32/gdi.h"

namespace {
namespace combobox {

struct ComboState {
  HFONT font = nullptr;
  std::vector<std::string> items;
  int selection = -1;
  bool dropped = false;
};

ComboState* State(HWND combo) { return ControlStateOf<ComboState>(combo); }

// WPARAM is unsigned, so -1 arrives as a huge number and fails the same test as an index past the
// end.
bool ValidIndex(const ComboState* state, WPARAM index) {
  return static_cast<size_t>(index) < state->items.size();
}

void Select(HWND combo, int index) {
  State(combo)->selection = index;
  InvalidateRect(combo, nullptr, TRUE);
}

LRESULT SetSelection(HWND combo, WPARAM index) {
  if (!ValidIndex(State(combo), index)) {
    Select(combo, -1);
    return CB_ERR;
  }
  Select(combo, static_cast<int>(index));
  return static_cast<LRESULT>(index);
}

// What the user chose: the parent hears of it only when the selection changed.
void Choose(HWND combo, int index) {
  if (State(combo)->selection == index) return;
  Select(combo, index);
  HWND parent = GetParent(combo);
  if (!parent) return;
  // The selection is stored before this synchronous send, so a parent that asks for CB_GETCURSEL
  // in its handler reads the new value.
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(combo)), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

void Drop(HWND combo, bool dropped) {
  ComboState* state = State(combo);
  if (state->dropped == dropped) return;
  // Set before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED back to this
  // window while Drop is still running.
  state->dropped = dropped;
  if (dropped) {
    SetCapture(combo);
  } else if (GetCapture() == combo) {
    ReleaseCapture();
  }
}

// The row of the dropped list under a point of the box's client area, or -1.
int RowAt(HWND combo, LPARAM point) {
  RECT client;
  GetClientRect(combo, &client);
  const int x = GET_X_LPARAM(point);
  // Rows start at the box's bottom edge: with a box 20 pixels high, a click at y 53 is 33 below it
  // and 33 / 16 gives row 2. A negative value is a click on the box itself or above it.
  const int below = GET_Y_LPARAM(point) - client.bottom;
  if (x < 0 || x >= client.right || below < 0) return -1;
  const int row = below / CB_ITEMHEIGHT;
  return ValidIndex(State(combo), static_cast<WPARAM>(row)) ? row : -1;
}

void Press(HWND combo, LPARAM point) {
  if (!State(combo)->dropped) {
    if (GetFocus() != combo) SetFocus(combo);
    Drop(combo, true);
    return;
  }
  const int row = RowAt(combo, point);
  // The list closes before Choose, so the parent's handler runs with the capture already released.
  Drop(combo, false);
  if (row >= 0) Choose(combo, row);
}

LRESULT Key(HWND combo, WPARAM key) {
  const ComboState* state = State(combo);
  const int last = static_cast<int>(state->items.size()) - 1;
  // Without items there is nothing to move to; Home would otherwise select item 0, which Paint
  // would read from an empty vector.
  if (last < 0 && key != VK_RETURN && key != VK_ESCAPE) return 0;
  switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
      // From no selection (-1) this goes to item 0. On the last item it picks the same one again,
      // and Choose then sends nothing.
      Choose(combo, state->selection < last ? state->selection + 1 : last);
      return 0;
    case VK_UP:
    case VK_LEFT:
      Choose(combo, state->selection > 0 ? state->selection - 1 : 0);
      return 0;
    case VK_HOME:
      Choose(combo, 0);
      return 0;
    case VK_END:
      Choose(combo, last);
      return 0;
    case VK_RETURN:
    case VK_ESCAPE:
      Drop(combo, false);
      return 0;
    default:
      return 0;
  }
}

LRESULT GetItemText(const ComboState* state, WPARAM index, LPARAM buffer) {
  if (!ValidIndex(state, index)) return CB_ERR;
  const std::string& text = state->items[index];
  // No buffer size comes with the message: the caller must provide CB_GETLBTEXTLEN plus one byte
  // for the terminator.
  std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

void Paint(HWND combo) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(combo, &paint);
  if (!dc) return;
  const ComboState* state = State(combo);
  RECT client;
  GetClientRect(combo, &client);
  if (state->font) SelectObject(dc, state->font);
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &client, GetSysColorBrush(IsWindowEnabled(combo) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (!IsWindowEnabled(combo)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  if (state->selection >= 0) {
    const std::string& text = state->items[static_cast<size_t>(state->selection)];
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  EndPaint(combo, &paint);
}

LRESULT ComboMessage(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  ComboState* state = State(combo);
  switch (message) {
    case CB_ADDSTRING:
      state->items.emplace_back(lparam ? reinterpret_cast<const char*>(lparam) : "");
      return static_cast<LRESULT>(state->items.size() - 1);
    case CB_RESETCONTENT:
      state->items.clear();
      Select(combo, -1);
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(state->items.size());
    case CB_SETCURSEL:
      return SetSelection(combo, wparam);
    case CB_GETCURSEL:
      // No selection is stored as -1, which is also CB_ERR, so the value needs no translation.
      return state->selection;
    case CB_GETLBTEXT:
      return GetItemText(state, wparam, lparam);
    case CB_GETLBTEXTLEN:
      return ValidIndex(state, wparam) ? static_cast<LRESULT>(state->items[wparam].size()) : CB_ERR;
    case CB_GETDROPPEDSTATE:
      return state->dropped;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Press(combo, lparam);
      return 0;
    case WM_KEYDOWN:
      return Key(combo, wparam);
    case WM_KILLFOCUS:
      Drop(combo, false);
      return 0;
    case WM_CAPTURECHANGED:
      // The capture is already gone here, so only the flag is left to clear.
      state->dropped = false;
      return 0;
    case WM_PAINT:
      Paint(combo);
      return 0;
    default:
      return DefWindowProcA(combo, message, wparam, lparam);
  }
}

}  // namespace combobox
}  // namespace

LRESULT ComboBoxWindowProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (CommonControlMessage<combobox::ComboState>(combo, message, wparam, lparam, &result)) return result;
  return combobox::ComboMessage(combo, message, wparam, lparam);
}
