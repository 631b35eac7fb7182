/*
 * Drives a tab control through its messages and through simulated clicks, and checks its items,
 * its current tab and what it tells its parent. Each test gets a new parent window holding one
 * control; the parent's procedure records the WM_NOTIFY codes in the fixture through a global
 * pointer and can refuse a change. Clicks are queued as mouse input and take effect when the
 * helper dispatches the queue.
 */
#include "platform/win32/tabcontrol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/input.h"

namespace {

constexpr int kTabs = 40;

// What the tab control's parent heard, and whether it refuses the next change of tab.
struct Parent {
  std::vector<UINT> codes;
  bool refuses = false;
};
// A window procedure gets no context argument, so it reaches the running fixture through this
// pointer, set before the windows exist and cleared after they are destroyed.
Parent* parent = nullptr;

LRESULT ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_NOTIFY) return DefWindowProcA(window, message, wparam, lparam);
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  EXPECT_EQ(header->idFrom, static_cast<UINT_PTR>(kTabs));
  parent->codes.push_back(header->code);
  // A nonzero answer to TCN_SELCHANGING forbids the change; other codes are answered with 0.
  return header->code == TCN_SELCHANGING && parent->refuses;
}

LRESULT Send(HWND tabs, UINT message, WPARAM wparam, LPARAM lparam = 0) {
  return SendMessageA(tabs, message, wparam, lparam);
}

class TabControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulatedInput();
    parent = &heard;
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = ParentProc;
    window_class.lpszClassName = "TabParent";
    RegisterClassA(&window_class);
    owner = CreateWindowExA(0, "TabParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                            nullptr, nullptr, nullptr);
    tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 10, 10, 380, 180, owner,
                           reinterpret_cast<HMENU>(kTabs), nullptr, nullptr);
    ASSERT_NE(tabs, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    parent = nullptr;
  }

  LRESULT Insert(int index, const char* text, LPARAM parameter) {
    TCITEMA item{TCIF_TEXT | TCIF_PARAM, 0, 0, const_cast<LPSTR>(text), 0, 0, parameter};
    return Send(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }

  void ClickTab(int index) {
    RECT rect;
    ASSERT_TRUE(Send(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)));
    // The rectangle is in client coordinates and simulated input takes screen ones, hence the
    // centre is converted.
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tabs, &point);
    SimulateMouseMove(point.x, point.y);
    SimulateMouseButton(VK_LBUTTON, true);
    SimulateMouseButton(VK_LBUTTON, false);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  TestClock clock;
  Parent heard;
  HWND owner = nullptr;
  HWND tabs = nullptr;
};

TEST_F(TabControlTest, ItemsKeepTextAndParameterAndTheFirstBecomesCurrent) {
  EXPECT_EQ(Send(tabs, TCM_GETITEMCOUNT, 0), 0);
  EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), -1);
  EXPECT_EQ(Insert(0, "Dados", 11), 0);
  EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), 0);
  EXPECT_EQ(Insert(9, "Custos", 33), 1) << "past the end appends";
  EXPECT_EQ(Insert(0, "Geral", 22), 0);
  EXPECT_EQ(Send(tabs, TCM_GETITEMCOUNT, 0), 3);
  EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), 1) << "the current item moves with its item";

  // Room for three characters and the terminator, so Custos comes back as Cus.
  char text[4] = "";
  TCITEMA item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, sizeof text, 0, 0};
  ASSERT_TRUE(Send(tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::string(text), "Cus") << "cut to the caller's buffer";
  EXPECT_EQ(item.lParam, 33);
  EXPECT_FALSE(Send(tabs, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));

  struct Case {
    int index;
    LRESULT answer;
    LRESULT current;
  };
  // Run in order, starting from current item 1. Selecting 2 answers the old 1; 3 and -2 are out of
  // range, answer -1 and change nothing; -1 clears the selection and answers 2; then 0 answers -1
  // because nothing was current.
  const Case cases[] = {{2, 1, 2}, {3, -1, 2}, {-2, -1, 2}, {-1, 2, -1}, {0, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Send(tabs, TCM_SETCURSEL, static_cast<WPARAM>(c.index)), c.answer) << c.index;
    EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), c.current) << c.index;
  }
  EXPECT_TRUE(heard.codes.empty()) << "TCM_SETCURSEL notifies nothing";
}

TEST_F(TabControlTest, AClickOnAnotherTabAsksTheParentThenSelectsAndTells) {
  Insert(0, "Um", 0);
  Insert(1, "Dois", 0);
  Insert(2, "Tres", 0);
  ClickTab(2);
  EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), 2);
  EXPECT_EQ(heard.codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(GetFocus(), tabs);

  heard.codes.clear();
  ClickTab(2);
  EXPECT_TRUE(heard.codes.empty()) << "the current tab again";

  // The refusal leaves tab 2 current, and no TCN_SELCHANGE follows the question.
  heard.refuses = true;
  ClickTab(1);
  EXPECT_EQ(Send(tabs, TCM_GETCURSEL, 0), 2);
  EXPECT_EQ(heard.codes, std::vector<UINT>{TCN_SELCHANGING});
}

}  // namespace
