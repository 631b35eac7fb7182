/*
 * Runs a one-row tab control: it keeps the items and the current index per window, and paints and
 * hit-tests them. Tab positions are not stored; painting, clicks and TCM_GETITEMRECT all compute
 * them from the text widths, so they agree after an insertion or a font change. A click passes
 * through the parent's veto before it changes the selection, while TCM_SETCURSEL goes straight to
 * the change.
 */
#include "platform/win32/tabcontrol.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/controls_internal.h"
#include "platform/win32/gdi.h"

namespace {
namespace tabcontrol {

constexpr int kTabHeight = 20;
constexpr int kTabPadding = 12;

struct TabItem {
  std::string text;
  LPARAM parameter;
};

// What the control keeps, in its window bytes.
struct TabState {
  HFONT font = nullptr;
  std::vector<TabItem> items;
  int current = -1;
};

TabState* State(HWND control) { return ControlStateOf<TabState>(control); }

int Count(const TabState* state) { return static_cast<int>(state->items.size()); }

int TextWidth(HWND control, const std::string& text) {
  HDC dc = GetDC(control);
  if (State(control)->font) SelectObject(dc, State(control)->font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ReleaseDC(control, dc);
  return size.cx;
}

// The tabs lie side by side from the control's left edge.
RECT ItemRect(HWND control, int item) {
  // Adds up the widths of all tabs before the asked one, so item must be below the count. With
  // texts 30 and 40 pixels wide, item 0 spans 0 to 42 and item 1 spans 42 to 94.
  const TabState* state = State(control);
  RECT rect{0, 0, 0, kTabHeight};
  for (int i = 0; i <= item; ++i) {
    rect.left = rect.right;
    rect.right = rect.left + TextWidth(control, state->items[static_cast<size_t>(i)].text) + kTabPadding;
  }
  return rect;
}

int ItemAt(HWND control, LPARAM point) {
  POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  for (int i = 0; i < Count(State(control)); ++i) {
    RECT rect = ItemRect(control, i);
    // Right and bottom are exclusive, so a point on a shared border belongs to the tab on its
    // right.
    if (at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom) return i;
  }
  return -1;
}

// The header can live on the stack because SendMessageA returns only after the parent has handled
// it. Without a parent the answer is 0, which lets a selection change go ahead.
LRESULT Notify(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
  return SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT InsertItem(HWND control, WPARAM index, const TCITEMA* item) {
  TabState* state = State(control);
  if (!item) return -1;
  // An index past the end appends.
  size_t at = std::min<size_t>(index, state->items.size());
  TabItem added{(item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "",
                (item->mask & TCIF_PARAM) ? item->lParam : 0};
  state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(at), added);
  // Keeps the same tab current when one is inserted at or before it: with current 1, an insertion
  // at 1 makes it 2. A cleared selection stays -1 unless this is the only item.
  if (state->current < 0 && Count(state) == 1) {
    state->current = 0;
  } else if (state->current >= static_cast<int>(at)) {
    ++state->current;
  }
  InvalidateRect(control, nullptr, TRUE);
  return static_cast<LRESULT>(at);
}

LRESULT GetItem(HWND control, WPARAM index, TCITEMA* item) {
  const TabState* state = State(control);
  if (!item || index >= state->items.size()) return FALSE;
  const TabItem& found = state->items[index];
  // A size of 0 is refused because one place goes to the terminator: with cchTextMax 4, "Pages" is
  // returned as "Pag".
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    size_t length = std::min<size_t>(found.text.size(), static_cast<size_t>(item->cchTextMax) - 1);
    std::memcpy(item->pszText, found.text.data(), length);
    item->pszText[length] = '\0';
  }
  if (item->mask & TCIF_PARAM) item->lParam = found.parameter;
  return TRUE;
}

LRESULT SetCurrent(HWND control, WPARAM index) {
  TabState* state = State(control);
  // A WPARAM of -1 becomes the int -1 again and clears the selection. The answer -1 is ambiguous:
  // it means a refused index or that no tab was current before.
  int wanted = static_cast<int>(index);
  if (wanted < -1 || wanted >= Count(state)) return -1;
  int previous = state->current;
  state->current = wanted;
  if (previous != wanted) InvalidateRect(control, nullptr, TRUE);
  return previous;
}

void Click(HWND control, LPARAM point) {
  SetFocus(control);
  int item = ItemAt(control, point);
  if (item < 0 || item == State(control)->current) return;
  if (Notify(control, TCN_SELCHANGING)) return;
  // The selection changes before TCN_SELCHANGE is sent, so a parent that asks for TCM_GETCURSEL in
  // its handler gets the new tab.
  SetCurrent(control, static_cast<WPARAM>(item));
  Notify(control, TCN_SELCHANGE);
}

void Paint(HWND control) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  if (!dc) return;
  const TabState* state = State(control);
  if (state->font) SelectObject(dc, state->font);
  SetBkMode(dc, TRANSPARENT);
  RECT client;
  GetClientRect(control, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  for (int i = 0; i < Count(state); ++i) {
    RECT rect = ItemRect(control, i);
    // The current tab has no bottom edge, so it looks joined to the page below it.
    DrawEdge(dc, &rect, EDGE_RAISED, i == state->current ? BF_LEFT | BF_TOP | BF_RIGHT : BF_RECT);
    const std::string& text = state->items[static_cast<size_t>(i)].text;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  EndPaint(control, &paint);
}

}  // namespace tabcontrol
}  // namespace

LRESULT TabControlWindowProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (CommonControlMessage<tabcontrol::TabState>(control, message, wparam, lparam, &result)) return result;
  switch (message) {
    case WM_LBUTTONDOWN:
      tabcontrol::Click(control, lparam);
      return 0;
    case WM_PAINT:
      tabcontrol::Paint(control);
      return 0;
    case TCM_GETITEMCOUNT:
      return tabcontrol::Count(tabcontrol::State(control));
    case TCM_GETITEMA:
      return tabcontrol::GetItem(control, wparam, reinterpret_cast<TCITEMA*>(lparam));
    case TCM_INSERTITEMA:
      return tabcontrol::InsertItem(control, wparam, reinterpret_cast<const TCITEMA*>(lparam));
    case TCM_GETITEMRECT:
      // ItemRect does not check its index, so the bound is tested here, while wparam is still
      // unsigned and -1 counts as too large.
      if (wparam >= tabcontrol::State(control)->items.size() || !lparam) return FALSE;
      *reinterpret_cast<RECT*>(lparam) = tabcontrol::ItemRect(control, static_cast<int>(wparam));
      return TRUE;
    case TCM_GETCURSEL:
      return tabcontrol::State(control)->current;
    case TCM_SETCURSEL:
      return tabcontrol::SetCurrent(control, wparam);
    default:
      return DefWindowProcA(control, message, wparam, lparam);
  }
}
