/*
 * Keeps each window's scroll-bar numbers and turns presses on the bars into scroll requests.
 * SetScrollInfo stores clamped values under the wait-state lock and flips the WS_ style when a bar
 * must appear or vanish; ScrollBarHit reads that style to name the bar under a screen point, and
 * PressScrollBar maps the point to a request from the stored values. A press never moves the
 * stored position: the window does that by calling SetScrollInfo while handling the message.
 */
#include "platform/win32/scrollbar.h"

#include <algorithm>

#include "platform/win32/clock.h"
#include "platform/win32/window_records.h"

namespace {
namespace scrollbar {

constexpr LONG kMinimumThumb = 8;
// What a press on the thumb asks for: nothing, since the thumb is not dragged.
constexpr WORD kOnThumb = 0xFFFF;

bool IsBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

DWORD StyleOf(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Both ends count, so 0 to 99 is 100 units; the sum is 64-bit because the full int range does not
// fit in 32 bits.
long long Range(const ScrollBarState& state) {
  return static_cast<long long>(state.max) - state.min + 1;
}

// The highest position: the one that shows the range's last unit as the page's last.
int MaxPosition(const ScrollBarState& state) {
  return std::max(state.min, state.max - std::max(static_cast<int>(state.page) - 1, 0));
}

// A page of 0 means no page was set, so two distinct positions are enough to need the bar.
// Otherwise 0 to 99 needs it with a page of 99 but not of 100.
bool Needed(const ScrollBarState& state) {
  if (state.page == 0) return state.max > state.min;
  return Range(state) > state.page;
}

// The order matters: the page is trimmed to the new range, then the position to what both allow.
// With 0 to 99 and a page of 10, a position of 95 becomes 90. Both trims run whatever the mask
// names, since a smaller range alone can invalidate the old values. A trimmed page stays trimmed
// when the range grows again.
void Apply(ScrollBarState& state, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    state.min = info.nMin;
    state.max = std::max(info.nMax, info.nMin);
  }
  if (info.fMask & SIF_PAGE) state.page = info.nPage;
  state.page = static_cast<UINT>(std::min<long long>(state.page, Range(state)));
  if (info.fMask & SIF_POS) state.pos = info.nPos;
  state.pos = std::clamp(state.pos, state.min, MaxPosition(state));
}

// The request of the part of a bar `length` pixels long that lies `at` pixels from its start: the
// arrows at the ends, the track before and after the thumb, the thumb.
WORD RequestAt(const ScrollBarState& state, LONG length, LONG at) {
  if (at < kScrollBarSize) return SB_LINEUP;
  if (at >= length - kScrollBarSize) return SB_LINEDOWN;
  // Past the two arrow tests the length exceeds both arrows together, so the track is at least one
  // pixel.
  const LONG track = length - 2 * kScrollBarSize;
  LONG thumb = state.page == 0 ? kMinimumThumb
                               : static_cast<LONG>(track * static_cast<long long>(state.page) /
                                                   Range(state));
  // The track caps the thumb last, so a track shorter than the minimum is all thumb.
  thumb = std::min(std::max(thumb, kMinimumThumb), track);
  const long long span = MaxPosition(state) - state.min;
  // The thumb's free travel is shared out over the positions. A track of 200 with range 0 to 99,
  // page 10 and position 45 gives a thumb of 20 at offset 180 * 45 / 90 = 90. A span of 0 has a
  // single position and must not be divided by.
  const LONG offset =
      span == 0 ? 0 : static_cast<LONG>((track - thumb) * (state.pos - state.min) / span);
  const LONG thumb_start = kScrollBarSize + offset;
  if (at < thumb_start) return SB_PAGEUP;
  if (at >= thumb_start + thumb) return SB_PAGEDOWN;
  return kOnThumb;
}

// The client area on the screen.
RECT ScreenClient(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void SendClientSize(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  SendMessageA(window, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  InvalidateRect(window, nullptr, TRUE);
}

}  // namespace scrollbar
}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL) {
  if (!info || !scrollbar::IsBar(bar)) return 0;
  bool frame_changed = false;
  int position = 0;
  {
    auto lock = LockWaitState();
    Window* found = FindWindowLocked(window);
    if (!found) return 0;
    ScrollBarState& state = found->scroll_bars[bar];
    scrollbar::Apply(state, *info);
    const bool needed = scrollbar::Needed(state);
    // The flag is not stored, so a later call without it hides a bar that is still not needed.
    const bool shown = needed || (info->fMask & SIF_DISABLENOSCROLL);
    state.disabled = !needed;
    if (shown != ((found->style & scrollbar::StyleOf(bar)) != 0)) {
      found->style ^= scrollbar::StyleOf(bar);
      frame_changed = true;
    }
    position = state.pos;
  }
  // Sent once the lock's scope has ended, because the window's WM_SIZE handler may itself call
  // SetScrollInfo, which takes the lock.
  if (frame_changed) scrollbar::SendClientSize(window);
  return position;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  if (!info || !scrollbar::IsBar(bar)) return FALSE;
  auto lock = LockWaitState();
  Window* found = FindWindowLocked(window);
  if (!found) return FALSE;
  const ScrollBarState& state = found->scroll_bars[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = state.min;
    info->nMax = state.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = state.page;
  if (info->fMask & SIF_POS) info->nPos = state.pos;
  return TRUE;
}

LRESULT ScrollBarHit(HWND window, POINT screen) {
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const RECT client = scrollbar::ScreenClient(window);
  // The square where the two bars would meet is neither beside nor below the client area, so it
  // hits no bar.
  const bool beside = screen.y >= client.top && screen.y < client.bottom;
  const bool below = screen.x >= client.left && screen.x < client.right;
  if ((style & WS_VSCROLL) && beside && screen.x >= client.right &&
      screen.x < client.right + kScrollBarSize) {
    return HTVSCROLL;
  }
  if ((style & WS_HSCROLL) && below && screen.y >= client.bottom &&
      screen.y < client.bottom + kScrollBarSize) {
    return HTHSCROLL;
  }
  return HTNOWHERE;
}

void PressScrollBar(HWND window, LRESULT hit, POINT screen) {
  if (hit != HTVSCROLL && hit != HTHSCROLL) return;
  const bool vertical = hit == HTVSCROLL;
  ScrollBarState state;
  {
    auto lock = LockWaitState();
    Window* found = PeekWindowLocked(window);
    if (!found) return;
    // Copied so that the lock is released before the messages go out and the handler can update
    // the bar.
    state = found->scroll_bars[vertical ? SB_VERT : SB_HORZ];
  }
  if (state.disabled) return;
  const RECT client = scrollbar::ScreenClient(window);
  const WORD request = vertical
                           ? scrollbar::RequestAt(state, client.bottom - client.top, screen.y - client.top)
                           : scrollbar::RequestAt(state, client.right - client.left, screen.x - client.left);
  if (request == scrollbar::kOnThumb) return;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  SendMessageA(window, message, MAKEWPARAM(request, 0), 0);
  SendMessageA(window, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}
