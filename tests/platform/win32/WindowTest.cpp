/*
 * Exercises the window layer on one thread and across threads: creation, relations, text,
 * positions, queues, focus, timers, painting, input and scroll bars. Test windows use a procedure
 * that logs each message in g_log, lets g_answer reply in its place, and otherwise falls back to
 * DefWindowProcA. A test typically creates windows, clears the log, acts, pumps the queue and
 * compares the messages seen, their order and their parameters. Sent messages reach the log at
 * once; posted ones, input, timers and ordinary painting need Pump. The log and g_answer are
 * globals, so the fixture resets them between tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/win32/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/scrollbar.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"
#include "platform/win32/window_internal.h"

namespace {

// The parameters are kept raw. Where lparam points at a structure, that pointer is good only
// during the message, so tests read packed numbers from the log and copy structures inside
// g_answer.
struct Logged {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// What the recording procedure saw, and how a test makes it answer a message its own way.
std::vector<Logged> g_log;
// Returning true makes *result the answer and skips the default handling; returning false lets
// DefWindowProcA have the message. The result starts at 0, so a function that returns true without
// writing it answers 0.
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> g_answer;

// Logs before it answers, so messages sent from within the handling of another appear after the
// one that caused them. A message is in the log even if g_answer takes it or destroys the window.
LRESULT Recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  g_log.push_back(Logged{window, message, wparam, lparam});
  LRESULT result = 0;
  if (g_answer && g_answer(window, message, wparam, lparam, &result)) return result;
  return DefWindowProcA(window, message, wparam, lparam);
}

const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(0x400000);
constexpr char kRecorder[] = "Recorder";         // CS_DBLCLKS, 8 extra bytes
constexpr char kNoDoubleClicks[] = "Recorder1";  // neither

// Runs before each test without checking the results: once the names are taken, a repeated
// registration is refused and the first one, with the same settings, stays in force.
void RegisterTestClasses() {
  WNDCLASSA info{};
  info.style = CS_DBLCLKS;
  info.lpfnWndProc = Recorder;
  info.cbWndExtra = 8;
  info.hInstance = kInstance;
  info.lpszClassName = kRecorder;
  RegisterClassA(&info);
  info.style = 0;
  info.cbWndExtra = 0;
  info.lpszClassName = kNoDoubleClicks;
  RegisterClassA(&info);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    ResetSimulatedInput();
  }
  void TearDown() override {
    // Must go first. The functions tests install often capture their locals by reference, those
    // locals are gone by now, and DestroyWindow sends messages that would call them.
    g_answer = nullptr;
    // A window the test already destroyed is still in the list; destroying its handle again merely
    // fails, since handles are not reused.
    for (HWND window : created_) DestroyWindow(window);
    MSG message;
    // Drains what is left so that the next test starts with an empty queue. Nothing is dispatched
    // here, so the windows must be destroyed before it: one still waiting to be painted would
    // yield WM_PAINT again and again.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Comes last because the destruction above writes to the log too.
    g_log.clear();
  }

  // Creates a window of the recording class unless told otherwise. The id travels in the menu
  // argument, which for a child window is its control identifier; with WS_POPUP, parent means the
  // owner.
  HWND Create(DWORD style, int x, int y, int width, int height, HWND parent = nullptr, int id = 0,
              DWORD ex_style = 0, LPCSTR class_name = kRecorder) {
    HWND window =
        CreateWindowExA(ex_style, class_name, "", style, x, y, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), kInstance, nullptr);
    // Only windows without a parent are remembered: children and owned windows go when theirs is
    // destroyed.
    if (!parent) created_.push_back(window);
    return window;
  }

  // The messages a window got since the log was last cleared, leaving out those of `ignored`.
  static std::vector<UINT> MessagesOf(HWND window, std::vector<UINT> ignored = {}) {
    std::vector<UINT> messages;
    for (const Logged& logged : g_log)
      if (logged.window == window &&
          std::find(ignored.begin(), ignored.end(), logged.message) == ignored.end())
        messages.push_back(logged.message);
    return messages;
  }

  // Unlike MessagesOf, this keeps only the listed messages but from all windows, so it shows how
  // the messages of several windows interleave.
  static std::vector<std::pair<HWND, UINT>> Log(std::vector<UINT> kept) {
    std::vector<std::pair<HWND, UINT>> log;
    for (const Logged& logged : g_log)
      if (std::find(kept.begin(), kept.end(), logged.message) != kept.end())
        log.emplace_back(logged.window, logged.message);
    return log;
  }

  // Gets and dispatches what is queued, as a message loop does, and returns the messages taken.
  static std::vector<MSG> Pump() {
    std::vector<MSG> taken;
    MSG message;
    // TranslateMessage posts the WM_CHAR of a key to the same queue, so the loop itself picks it
    // up: pressing and releasing a letter returns three messages. It ends only when nothing is
    // pending, which requires each invalid window to get validated by its handling of WM_PAINT.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(message);
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return taken;
  }

  std::vector<HWND> created_;
};

// In screen coordinates, including the frame; all zeros if the call fails.
RECT RectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Left and top are 0 in a client rectangle, so right and bottom can be read as width and height.
RECT ClientOf(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- Creation, destruction, hierarchy -----------------------------------------------------------

HWND g_hooked = nullptr;
// Starts at a value the test does not expect, so the 0 checked later proves that the hook ran
// while the log was still empty.
size_t g_log_size_at_hook = 99;
void CreationHook(HWND window, const CREATESTRUCTA*) {
  g_hooked = window;
  g_log_size_at_hook = g_log.size();
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  // Installed for the frame alone and put back at once, so the child windows created below do not
  // overwrite g_hooked.
  WindowCreationHook previous = SetWindowCreationHook(CreationHook);
  HWND frame = Create(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
  SetWindowCreationHook(previous);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(g_hooked, frame);
  EXPECT_EQ(g_log_size_at_hook, 0u);  // before the first message
  // Asking for the size limits comes before WM_NCCREATE for this overlapped window; the child
  // further down does not get that question. The frame is created hidden and so lacks the
  // WM_SHOWWINDOW that the visible child receives.
  EXPECT_EQ(MessagesOf(frame),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  HWND child = Create(WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, frame, 7);
  HWND grandchild = Create(WS_CHILD, 0, 0, 10, 10, child, 8);
  EXPECT_EQ(MessagesOf(child),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  g_log.clear();

  ASSERT_TRUE(DestroyWindow(frame));
  // WM_DESTROY travels from the frame down to the grandchild while all three still exist;
  // WM_NCDESTROY comes back up, so a parent gets its last message after its descendants got
  // theirs.
  EXPECT_EQ(Log({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<std::pair<HWND, UINT>>{{frame, WM_DESTROY},
                                                {child, WM_DESTROY},
                                                {grandchild, WM_DESTROY},
                                                {grandchild, WM_NCDESTROY},
                                                {child, WM_NCDESTROY},
                                                {frame, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, CreationFailsWhenCreateAnswersMinusOneOrTheArgumentsAreWrong) {
  // An answer of -1 to WM_CREATE refuses the window; other messages, WM_NCCREATE among them, keep
  // their default answers, so creation gets far enough to be undone.
  g_answer = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_CREATE) return false;
    *result = -1;
    return true;
  };
  HWND refused = Create(WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(refused, nullptr);
  ASSERT_FALSE(g_log.empty());
  // Create returned null, so the handle is taken from the log. The half-made window must be gone
  // and must have ended with WM_NCDESTROY, the place where a procedure frees its data.
  EXPECT_FALSE(IsWindow(g_log.front().window));
  EXPECT_EQ(MessagesOf(g_log.front().window).back(), WM_NCDESTROY);
  g_answer = nullptr;

  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, kInstance,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A child style without a parent is refused with an error of its own, different from that of an
  // unknown class.
  EXPECT_EQ(Create(WS_CHILD, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  WNDCLASSA again{};
  again.lpfnWndProc = Recorder;
  again.hInstance = kInstance;
  again.lpszClassName = "RECORDER";  // names compare without regard to case
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

TEST_F(WindowTest, ChildrenKeepCreationOrderAndAnswerTheRelations) {
  HWND dialog = Create(WS_POPUP | WS_CAPTION, 0, 0, 200, 100);
  HWND first = Create(WS_CHILD, 0, 0, 10, 10, dialog, 101);
  HWND second = Create(WS_CHILD, 0, 0, 10, 10, dialog, 102);
  HWND third = Create(WS_CHILD, 0, 0, 10, 10, dialog, 103);
  // Passing a child as the owner is allowed, but ownership goes to its top-level window, so
  // GW_OWNER gives dialog instead of second.
  HWND owned = Create(WS_POPUP, 0, 0, 10, 10, second);  // owned by second's top-level window

  // A new child goes behind its siblings, so GW_CHILD gives the first one created and GW_HWNDNEXT
  // follows creation order, ending in null.
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(third, GW_HWNDPREV), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), first);
  EXPECT_EQ(GetWindow(second, GW_HWNDLAST), third);
  EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetParent(second), dialog);
  // GetParent answers with the owner for an owned popup, yet IsChild is false for it: ownership is
  // not descent.
  EXPECT_EQ(GetParent(owned), dialog);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), dialog);
  EXPECT_EQ(GetParent(dialog), nullptr);
  EXPECT_TRUE(IsChild(dialog, third));
  EXPECT_FALSE(IsChild(dialog, owned));
  EXPECT_EQ(GetDlgItem(dialog, 102), second);
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  EXPECT_EQ(GetDlgCtrlID(third), 103);

  // HWND_BOTTOM moves first to the end of the list: second, third, first. The next call names the
  // sibling to stand behind, which gives second, first, third.
  SetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), second);
  EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), first);
  SetWindowPos(first, second, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);

  char name[32];
  // The answer is the length without the terminator: Recorder has 8 characters.
  EXPECT_EQ(GetClassNameA(second, name, sizeof name), 8);
  EXPECT_STREQ(name, kRecorder);

  g_log.clear();
  DestroyWindow(dialog);  // takes the windows it owns first
  EXPECT_FALSE(IsWindow(owned));
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.front().window, owned);
}

TEST_F(WindowTest, VisibilityFollowsTheAncestorsAndDisablingTellsTheWindow) {
  HWND frame = Create(WS_POPUP, 0, 0, 100, 100);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, 1);
  // The child has its own visible style, but its frame is hidden, and visibility needs the whole
  // chain of ancestors.
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow answers whether the window was visible before the call, not whether it worked:
  // FALSE the first time, TRUE when it is minimised next.
  EXPECT_FALSE(ShowWindow(frame, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(frame, SW_SHOWMINIMIZED));
  EXPECT_TRUE(IsIconic(frame));
  ShowWindow(frame, SW_RESTORE);
  EXPECT_FALSE(IsIconic(frame));
  g_log.clear();
  // EnableWindow answers whether the window was disabled before. The first call gives FALSE, the
  // second TRUE, and so does the later one that enables it again.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_TRUE(EnableWindow(child, FALSE));  // already disabled: no second message
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(MessagesOf(child), std::vector<UINT>{WM_ENABLE});
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
}

// ---- Long values, text, subclassing
// ---------------------------------------------------------------

TEST_F(WindowTest, LongValuesKeepTheirFieldsAndTheClassExtraBytes) {
  HWND frame = Create(WS_POPUP, 0, 0, 100, 100);
  HWND child = Create(WS_CHILD | WS_TABSTOP, 0, 0, 10, 10, frame, 42);
  EXPECT_EQ(GetWindowLongA(child, GWL_ID), 42);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)), WS_CHILD | WS_TABSTOP);
  // LONG must be wide enough to hold a pointer here, as handles and procedures pass through
  // GetWindowLongA and SetWindowLongA in this code.
  EXPECT_EQ(GetWindowLongA(child, GWL_HWNDPARENT), reinterpret_cast<LONG>(frame));
  EXPECT_EQ(GetWindowLongA(child, GWL_HINSTANCE), reinterpret_cast<LONG>(kInstance));
  // Setting a value returns the one it replaces; untouched user data and extra bytes read as 0.
  EXPECT_EQ(SetWindowLongA(child, GWL_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongA(child, GWL_USERDATA), 77);
  // The 8 extra bytes hold two separate values, at offsets 0 and 4: writing 6 at 4 leaves the 5 at
  // 0 alone.
  EXPECT_EQ(SetWindowLongA(child, 0, 5), 0);
  EXPECT_EQ(SetWindowLongA(child, 4, 6), 0);
  EXPECT_EQ(GetWindowLongA(child, 0), 5);
  EXPECT_EQ(SetWindowLongA(child, 4, 9), 6);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongA(child, 5), 0);  // past the 8 extra bytes
  EXPECT_EQ(GetLastError(), 1413u);
  // This class asked for no extra bytes, so even offset 0 is out of range.
  HWND plain = Create(WS_POPUP, 0, 0, 1, 1, nullptr, 0, 0, kNoDoubleClicks);
  EXPECT_EQ(GetWindowLongA(plain, 0), 0);
  EXPECT_EQ(GetLastError(), 1413u);
}

TEST_F(WindowTest, TextGoesThroughTheMessagesAndTruncatesToTheBuffer) {
  HWND window = Create(WS_POPUP, 0, 0, 10, 10);
  g_log.clear();
  ASSERT_TRUE(SetWindowTextA(window, "Ordem de producao"));
  // Room for five characters and the terminator. The call returns the 5 copied, while
  // GetWindowTextLengthA still reports all 17 characters of the title.
  char buffer[6];
  EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "Ordem");
  EXPECT_EQ(GetWindowTextLengthA(window), 17);
  // One message per call: text is set and read through the window procedure, so a subclass can
  // step in.
  EXPECT_EQ(MessagesOf(window), (std::vector<UINT>{WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}));
}

// The order in which the procedures saw WM_USER: 2 and 1 for the subclasses, 0 for the original
// procedure at the end of the chain.
std::vector<int> g_chain;
// Each subclass needs its own saved predecessor. With a shared one, the second installation would
// overwrite the first, and FirstSubclass would end up calling itself.
WNDPROC g_first_previous = nullptr;
WNDPROC g_second_previous = nullptr;

LRESULT FirstSubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) g_chain.push_back(1);
  return CallWindowProcA(g_first_previous, window, message, wparam, lparam);
}

LRESULT SecondSubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) g_chain.push_back(2);
  // Adding 100 on the way back shows that the answer, too, passes through the chain.
  return CallWindowProcA(g_second_previous, window, message, wparam, lparam) + 100;
}

TEST_F(WindowTest, SubclassesChainToThePreviousProcedureAndUnwind) {
  g_chain.clear();
  HWND window = Create(WS_POPUP, 0, 0, 10, 10);
  g_answer = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_USER) return false;
    g_chain.push_back(0);
    *result = 7;
    return true;
  };
  // SetWindowLongA returns the procedure it replaces. The first subclass therefore saves Recorder,
  // and the second saves FirstSubclass, which it will call in turn.
  g_first_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(FirstSubclass)));
  g_second_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(SecondSubclass)));
  EXPECT_EQ(g_first_previous, Recorder);
  EXPECT_EQ(g_second_previous, FirstSubclass);

  // The newest subclass runs first: 2, then 1, then the original, whose 7 comes back unchanged
  // through the first and becomes 107 in the second.
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 107);
  EXPECT_EQ(g_chain, (std::vector<int>{2, 1, 0}));

  // Taken off in the reverse order, the window is its own again.
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(g_second_previous));
  SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG>(g_first_previous));
  g_chain.clear();
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 7);
  EXPECT_EQ(g_chain, std::vector<int>{0});
}

// ---- Handles that are not windows
// -----------------------------------------------------------------

TEST_F(WindowTest, EveryCallOnADestroyedHandleFailsWithInvalidWindowHandle) {
  HWND gone = CreateWindowExA(0, kRecorder, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, kInstance,
                              nullptr);
  ASSERT_TRUE(DestroyWindow(gone));
  RECT rect{};
  POINT point{};
  MSG message{};
  char text[8];
  // Each entry makes one call and is true if that call reports failure in its own way: zero, FALSE
  // or null for most, -1 for GetMessageA, because there 0 would mean WM_QUIT.
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"DestroyWindow", [&] { return !DestroyWindow(gone); }},
      {"ShowWindow", [&] { return !ShowWindow(gone, SW_SHOW); }},
      {"EnableWindow", [&] { return !EnableWindow(gone, FALSE); }},
      {"GetParent", [&] { return !GetParent(gone); }},
      {"SetParent", [&] { return !SetParent(gone, nullptr); }},
      {"GetWindow", [&] { return !GetWindow(gone, GW_CHILD); }},
      {"GetDlgItem", [&] { return !GetDlgItem(gone, 1); }},
      {"GetDlgCtrlID", [&] { return !GetDlgCtrlID(gone); }},
      {"GetWindowLongA", [&] { return !GetWindowLongA(gone, GWL_STYLE); }},
      {"SetWindowLongA", [&] { return !SetWindowLongA(gone, GWL_USERDATA, 1); }},
      {"SetWindowTextA", [&] { return !SetWindowTextA(gone, "x"); }},
      {"GetWindowTextA", [&] { return !GetWindowTextA(gone, text, sizeof text); }},
      {"GetWindowTextLengthA", [&] { return !GetWindowTextLengthA(gone); }},
      {"GetClassNameA", [&] { return !GetClassNameA(gone, text, sizeof text); }},
      {"GetWindowRect", [&] { return !GetWindowRect(gone, &rect); }},
      {"GetClientRect", [&] { return !GetClientRect(gone, &rect); }},
      {"MoveWindow", [&] { return !MoveWindow(gone, 0, 0, 1, 1, TRUE); }},
      {"SetWindowPos", [&] { return !SetWindowPos(gone, nullptr, 0, 0, 1, 1, 0); }},
      {"ScreenToClient", [&] { return !ScreenToClient(gone, &point); }},
      {"ClientToScreen", [&] { return !ClientToScreen(gone, &point); }},
      {"MapWindowPoints", [&] { return !MapWindowPoints(gone, nullptr, &point, 1); }},
      {"SendMessageA", [&] { return !SendMessageA(gone, WM_USER, 0, 0); }},
      {"PostMessageA", [&] { return !PostMessageA(gone, WM_USER, 0, 0); }},
      {"GetMessageA", [&] { return GetMessageA(&message, gone, 0, 0) == -1; }},
      {"PeekMessageA", [&] { return !PeekMessageA(&message, gone, 0, 0, PM_REMOVE); }},
      {"InvalidateRect", [&] { return !InvalidateRect(gone, nullptr, TRUE); }},
      {"ValidateRect", [&] { return !ValidateRect(gone, nullptr); }},
      {"GetUpdateRect", [&] { return !GetUpdateRect(gone, &rect, FALSE); }},
      {"UpdateWindow", [&] { return !UpdateWindow(gone); }},
      {"SetTimer", [&] { return !SetTimer(gone, 1, 100, nullptr); }},
      {"KillTimer", [&] { return !KillTimer(gone, 1); }},
      {"SetFocus", [&] { return !SetFocus(gone); }},
      {"SetActiveWindow", [&] { return !SetActiveWindow(gone); }},
      {"SetCapture", [&] { return !SetCapture(gone); }},
      {"CreateWindowExA", [&] { return !Create(WS_CHILD, 0, 0, 1, 1, gone); }},
  };
  for (const auto& [name, call] : calls) {
    // Cleared before each call so that the error left by the previous entry cannot pass for this
    // one's.
    SetLastError(0);
    EXPECT_TRUE(call()) << name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << name;
  }
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(IsWindowVisible(gone));
  HWND next = Create(WS_POPUP, 0, 0, 1, 1);
  EXPECT_NE(next, gone);  // handles are never reused
}

TEST_F(WindowTest, AProcedureMayDestroyItsWindowOrItsParentDuringAMessage) {
  HWND frame = Create(WS_POPUP, 0, 0, 100, 100);
  HWND child = Create(WS_CHILD, 0, 0, 10, 10, frame, 1);
  HWND other = Create(WS_POPUP, 0, 0, 10, 10);
  // The same handler serves both halves: sent to child it destroys the parent and child with it,
  // sent to other it destroys the window itself. Either way the window is gone while its procedure
  // is still running.
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_USER) return false;
    DestroyWindow(window == child ? frame : window);
    SetWindowTextA(window, "late");  // on a window already gone
    *result = 5;
    return true;
  };
  // The answer of the procedure still reaches the sender although the window no longer exists.
  EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(child));
  PostMessageA(other, WM_USER, 0, 0);
  PostMessageA(other, WM_USER + 1, 0, 0);  // dropped with the window
  MSG message;
  // The first posted message is already out of the queue, so dispatching it works; its handler
  // destroys the window, which removes the second one.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageA(&message), 5);
  EXPECT_FALSE(IsWindow(other));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

  // Destroying itself in WM_CREATE makes the creation fail.
  g_answer = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
    // False is returned, so WM_CREATE gets its default, accepting answer; creation fails
    // nevertheless because the window is gone.
    if (message == WM_CREATE) DestroyWindow(window);
    return false;
  };
  EXPECT_EQ(Create(WS_POPUP, 0, 0, 1, 1), nullptr);
}

// ---- Rectangles and positions
// ---------------------------------------------------------------------

TEST_F(WindowTest, ClientAreasLeaveTheFixedNonClientSizes) {
  // What the styles take from each side. For the overlapped window of 200 by 120, insets 4, 22, 4,
  // 4 leave a client area of 192 by 94 whose origin is at (104, 72) on the screen.
  struct Case {
    DWORD style;
    DWORD ex_style;
    RECT insets;  // left, top, right, bottom
  } const cases[] = {
      {WS_POPUP, 0, {0, 0, 0, 0}},
      {WS_OVERLAPPEDWINDOW, 0, {4, 22, 4, 4}},
      {WS_POPUP | WS_CAPTION, 0, {3, 21, 3, 3}},
      {WS_POPUP | WS_DLGFRAME, 0, {3, 3, 3, 3}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.ex_style);
    HWND window = Create(c.style, 100, 50, 200, 120, nullptr, 0, c.ex_style);
    // The size given at creation is the outer one, frame included: 100 + 200 and 50 + 120.
    EXPECT_TRUE(Same(RectOf(window), RECT{100, 50, 300, 170}));
    const RECT client = ClientOf(window);
    EXPECT_EQ(client.right, 200 - c.insets.left - c.insets.right);
    EXPECT_EQ(client.bottom, 120 - c.insets.top - c.insets.bottom);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 100 + c.insets.left);
    EXPECT_EQ(origin.y, 50 + c.insets.top);
    // The reverse calculation: growing the client rectangle by the same styles must give the outer
    // size back. Its corner moves to negative coordinates, so only the differences are compared.
    RECT adjusted = client;
    AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex_style);
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 120);

    // Children are placed in the parent's client area, so the parent's own insets are already
    // inside origin.
    HWND child = Create(WS_CHILD | WS_BORDER, 10, 5, 30, 20, window, 1);
    EXPECT_TRUE(
        Same(RectOf(child), RECT{origin.x + 10, origin.y + 5, origin.x + 40, origin.y + 25}));
    // One pixel further in than the child's outer corner, because its border takes 1 on each side:
    // this point is its client origin, (0, 0).
    POINT point{origin.x + 11, origin.y + 6};
    ScreenToClient(child, &point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    POINT mapped{0, 0};
    // From client area to client area: position 10, 5 plus the child's border of 1 gives 11, 6.
    MapWindowPoints(child, window, &mapped, 1);
    EXPECT_EQ(mapped.x, 11);
    EXPECT_EQ(mapped.y, 6);
  }
}

TEST_F(WindowTest, SetWindowPosSendsTheMessagesOfWhatItChanges) {
  // One SetWindowPos call on a fresh child at 1, 2 of size 50 by 20, with the messages it must
  // send and where the child must end up. Arguments that a flag tells the call to ignore are
  // filled in all the same, and must have no effect: with SWP_NOMOVE the corner stays at 1, 2.
  struct Case {
    const char* name;
    int x, y, width, height;
    UINT flags;
    std::vector<UINT> messages;
    RECT rect;  // in the parent's client area
  } const cases[] = {
      {"move and size",
       5,
       6,
       70,
       30,
       SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE},
       {5, 6, 75, 36}},
      {"move",
       5,
       6,
       0,
       0,
       SWP_NOZORDER | SWP_NOSIZE,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE},
       {5, 6, 55, 26}},
      {"size",
       0,
       0,
       70,
       30,
       SWP_NOZORDER | SWP_NOMOVE,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE},
       {1, 2, 71, 32}},
      {"neither", 5, 6, 70, 30, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE, {}, {1, 2, 51, 22}},
      {"unchanged",
       1,
       2,
       50,
       20,
       SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED},
       {1, 2, 51, 22}},
      {"no changing",
       5,
       6,
       70,
       30,
       SWP_NOZORDER | SWP_NOSENDCHANGING,
       {WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE},
       {5, 6, 75, 36}},
      {"negative size",
       1,
       2,
       -10,
       -4,
       SWP_NOZORDER | SWP_NOMOVE,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE},
       {1, 2, 1, 2}},
      {"shown",
       0,
       0,
       0,
       0,
       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW,
       {WM_WINDOWPOSCHANGING, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED},
       {1, 2, 51, 22}},
  };
  // The border puts the frame's client origin away from its outer corner, so mixing up the two
  // coordinate systems would show in the rectangles.
  HWND frame = Create(WS_POPUP | WS_BORDER, 0, 0, 200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that no case depends on where the one before left the child.
    HWND child = Create(WS_CHILD, 1, 2, 50, 20, frame, 1);
    g_log.clear();
    // WM_MOVE and WM_SIZE follow only when position or size really differ; a call with unchanged
    // numbers still sends the two WM_WINDOWPOS messages. With nothing to do at all, no message is
    // sent. A negative size becomes 0, giving the empty rectangle 1, 2, 1, 2.
    EXPECT_TRUE(SetWindowPos(child, nullptr, c.x, c.y, c.width, c.height, c.flags));
    EXPECT_EQ(MessagesOf(child), c.messages);
    RECT rect = RectOf(child);
    // A RECT is laid out as two points, so both corners are converted from screen to client
    // coordinates in one call.
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_TRUE(Same(rect, c.rect))
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    DestroyWindow(child);
  }
}

TEST_F(WindowTest, SizeAndMoveCarryTheClientSizeAndOrigin) {
  HWND frame = Create(WS_POPUP | WS_CAPTION, 0, 0, 300, 200);
  HWND child = Create(WS_CHILD | WS_BORDER, 0, 0, 10, 10, frame, 1);
  g_log.clear();
  // The outer rectangle is 20, 30 and 102 by 52. The border of 1 moves the client origin to 21, 31
  // and leaves 100 by 50, which are the numbers the two messages carry.
  MoveWindow(child, 20, 30, 102, 52, TRUE);
  std::vector<Logged> seen;
  for (const Logged& logged : g_log)
    if (logged.window == child && (logged.message == WM_SIZE || logged.message == WM_MOVE))
      seen.push_back(logged);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, WM_MOVE);
  EXPECT_EQ(seen[0].lparam, MAKELPARAM(21, 31));  // the client area's origin in the parent
  EXPECT_EQ(seen[1].message, WM_SIZE);
  EXPECT_EQ(seen[1].lparam, MAKELPARAM(100, 50));
}

// ---- Queues and dispatch
// --------------------------------------------------------------------------

TEST_F(WindowTest, GetAndPeekTakeMessagesByWindowAndDispatchCallsTheProcedure) {
  // A new TestClock stands at 1,000,000, which makes the time stamp of a message an exact number.
  TestClock clock;
  HWND first = Create(WS_POPUP, 0, 0, 10, 10);
  HWND second = Create(WS_POPUP, 0, 0, 10, 10);
  SetCursorPos(12, 34);
  ASSERT_TRUE(PostMessageA(first, WM_USER, 1, 0));
  ASSERT_TRUE(PostMessageA(second, WM_USER, 2, 0));
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 3, 0));  // a thread message
  MSG message;
  // The window filter passes over the older message for first, which stays queued.
  ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  // A window of -1 selects only messages that belong to no window, so the one for first is passed
  // over again.
  ASSERT_TRUE(PeekMessageA(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(message.hwnd, nullptr);
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.hwnd, first);
  EXPECT_EQ(message.time, 1'000'000u);
  EXPECT_EQ(message.pt.x, 12);
  EXPECT_EQ(message.pt.y, 34);
  g_log.clear();
  DispatchMessageA(&message);
  EXPECT_EQ(MessagesOf(first), std::vector<UINT>{WM_USER});
  // PM_NOREMOVE only looks: it proves that the three messages above were all there was.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));

  PostQuitMessage(3);  // taken whatever the window filter
  // GetMessageA answers FALSE for WM_QUIT, which ends a message loop, and wParam brings the exit
  // code. Neither the window nor the message range of the filter holds it back.
  EXPECT_EQ(GetMessageA(&message, second, WM_USER, WM_USER), FALSE);
  EXPECT_EQ(message.wParam, 3u);
}

// ---- Focus and activation
// -------------------------------------------------------------------------

TEST_F(WindowTest, FocusMovesWithItsNotificationsAndLeavesAWindowThatGoes) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND first = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, 1);
  HWND second = Create(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, frame, 2);
  HWND other = Create(WS_POPUP | WS_VISIBLE, 300, 0, 50, 50);
  ASSERT_EQ(GetActiveWindow(), other);  // shown last
  // Starts from no active window and no focus, so that the next call has to activate the frame
  // itself.
  SetActiveWindow(nullptr);
  g_log.clear();

  // Focus on a child activates its top-level window first, whose default handling focuses it.
  EXPECT_EQ(SetFocus(first), nullptr);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(GetActiveWindow(), frame);
  // WM_SETFOCUS on the frame comes from its default answer to WM_ACTIVATE. Only then does the
  // focus go on to the child, hence the extra pair of messages on the frame. SetFocus still
  // reports the focus from before all this, null.
  const std::vector<UINT> kept = {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
  EXPECT_EQ(Log(kept), (std::vector<std::pair<HWND, UINT>>{{frame, WM_ACTIVATE},
                                                           {frame, WM_SETFOCUS},
                                                           {frame, WM_KILLFOCUS},
                                                           {first, WM_SETFOCUS}}));
  g_log.clear();
  EXPECT_EQ(SetFocus(second), first);
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0].window, first);
  EXPECT_EQ(g_log[0].message, WM_KILLFOCUS);
  // Each message names the other side: the one losing the focus learns who gets it, the one
  // gaining it learns who had it.
  EXPECT_EQ(g_log[0].wparam, reinterpret_cast<WPARAM>(second));
  EXPECT_EQ(g_log[1].message, WM_SETFOCUS);
  EXPECT_EQ(g_log[1].wparam, reinterpret_cast<WPARAM>(first));
  g_log.clear();
  EXPECT_EQ(SetFocus(second), second);  // already there: no message
  EXPECT_TRUE(g_log.empty());

  // Hidden, disabled or destroyed, the focus window gives the focus to its parent.
  ShowWindow(second, SW_HIDE);
  EXPECT_EQ(GetFocus(), frame);
  SetFocus(first);
  // Disabling works like hiding: the window can no longer take keys, so the frame gets the focus.
  EnableWindow(first, FALSE);
  EXPECT_EQ(GetFocus(), frame);
  EnableWindow(first, TRUE);
  SetFocus(first);
  g_log.clear();
  DestroyWindow(first);
  // The focus leaves before WM_DESTROY, so the window is told about the loss while it is still
  // whole.
  EXPECT_EQ(Log({WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY}),
            (std::vector<std::pair<HWND, UINT>>{
                {first, WM_KILLFOCUS}, {frame, WM_SETFOCUS}, {first, WM_DESTROY}}));
  EXPECT_EQ(GetFocus(), frame);

  // Activating another window takes the focus out of the one deactivated.
  g_log.clear();
  // Answers with the window that was active. The old one is deactivated and loses the focus before
  // the new one hears anything.
  EXPECT_EQ(SetActiveWindow(other), frame);
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(Log(kept), (std::vector<std::pair<HWND, UINT>>{{frame, WM_ACTIVATE},
                                                           {frame, WM_KILLFOCUS},
                                                           {other, WM_ACTIVATE},
                                                           {other, WM_SETFOCUS}}));
  EXPECT_EQ(g_log.front().wparam, WA_INACTIVE);

  // An owned window that goes away hands the activation back to its owner.
  HWND popup = Create(WS_POPUP, 0, 0, 10, 10, other);
  // A popup created hidden becomes active only when shown; hiding it then makes its owner active,
  // and the owner's default handling takes the focus.
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup);
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), other);
}

TEST_F(WindowTest, FocusIsPerThreadAndRefusedForAnotherThreadsWindow) {
  HWND mine = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // Starts as something other than null, so the null checked below must come from SetFocus. It is
  // read only after the join.
  HWND focus_there = reinterpret_cast<HWND>(1);
  std::thread other([&] { focus_there = SetFocus(mine); });
  other.join();
  EXPECT_EQ(focus_there, nullptr);
  EXPECT_EQ(GetFocus(), mine);
}

// ---- Timers
// --------------------------------------------------------------------------------------

std::vector<UINT_PTR> g_timer_calls;
void TimerProcedure(HWND, UINT message, UINT_PTR id, DWORD) {
  // Called by DispatchMessageA in place of a window procedure, for a timer that was set with a
  // function.
  if (message == WM_TIMER) g_timer_calls.push_back(id);
}

TEST_F(WindowTest, TimersFireOnTheClockAfterOtherMessagesOnceHoweverLate) {
  TestClock clock;
  g_timer_calls.clear();
  HWND window = Create(WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
  // Without a window the id passed in is not used: the call picks one and returns it, and
  // KillTimer needs that value later.
  const UINT_PTR thread_timer = SetTimer(nullptr, 0, 250, TimerProcedure);
  ASSERT_NE(thread_timer, 0u);
  // One millisecond short of the period nothing is due; the next makes it exactly 100, which is
  // enough.
  clock.Advance(99);
  EXPECT_TRUE(Pump().empty());
  clock.Advance(1);
  PostMessageA(window, WM_USER, 0, 0);
  std::vector<MSG> taken = Pump();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_USER);  // timers only when nothing else is queued
  EXPECT_EQ(taken[1].message, WM_TIMER);
  EXPECT_EQ(taken[1].wParam, 1u);
  EXPECT_EQ(taken[1].time, 1'000'100u);

  // The time is now 1,000,460. The window timer missed 1,000,200, 1,000,300 and 1,000,400, the
  // thread timer 1,000,250, yet each yields a single message: missed periods are not made up for.
  clock.Advance(360);  // the window timer is three times late, the thread timer once
  taken = Pump();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].wParam, 1u);
  EXPECT_EQ(taken[1].wParam, thread_timer);
  EXPECT_EQ(taken[1].hwnd, nullptr);
  EXPECT_EQ(g_timer_calls, std::vector<UINT_PTR>{thread_timer});

  // Setting the id again restarts it; killing it stops it.
  SetTimer(window, 1, 500, nullptr);
  // The window timer now counts 500 from its restart and so has 100 left. The thread timer's next
  // period has passed.
  clock.Advance(400);
  EXPECT_EQ(Pump().size(), 1u);  // the thread timer alone
  EXPECT_TRUE(KillTimer(window, 1));
  EXPECT_TRUE(KillTimer(nullptr, thread_timer));
  // Already killed, so there is nothing to stop.
  EXPECT_FALSE(KillTimer(window, 1));
  clock.Advance(1000);
  EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowTest, ABlockedGetMessageWakesWhenTheClockReachesATimer) {
  TestClock clock;
  std::atomic<UINT> got{0};
  std::atomic<DWORD> at{0};
  // Timers and queues belong to a thread, so the window is created, served and destroyed by the
  // thread that waits for its messages.
  std::thread looper([&] {
    HWND window = CreateWindowExA(0, kRecorder, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  kInstance, nullptr);
    SetTimer(window, 9, 1000, nullptr);
    MSG message;
    GetMessageA(&message, nullptr, 0, 0);
    got = message.message;
    at = message.time;
    DestroyWindow(window);
  });
  // Returns once the looper is blocked in GetMessageA, so the timer has been set and counts from
  // 1,000,000. Advancing earlier would shift the time at which it fires.
  clock.AwaitWaiters(1);
  // The first step is not enough and must not deliver the timer; the second brings the total to
  // 1000, and the message carries 1,001,000.
  clock.Advance(600);
  clock.Advance(400);
  looper.join();
  EXPECT_EQ(got.load(), WM_TIMER);
  EXPECT_EQ(at.load(), 1'001'000u);
}

// ---- Painting
// ------------------------------------------------------------------------------------

TEST_F(WindowTest, PaintComesWhenTheQueueIsEmptyParentsFirstUntilValidated) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, frame, 1);
  // Empties the queue and lets the default handling validate both windows, so the update areas
  // seen from here on come from the calls below.
  Pump();  // showing painted them
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));

  const RECT part{0, 0, 20, 15};
  InvalidateRect(frame, &part, TRUE);
  EXPECT_TRUE(GetUpdateRect(frame, &update, FALSE));
  EXPECT_TRUE(Same(update, part));
  // The child sits at 10, 10, so the part ending at 20, 15 overlaps it by 10 by 5, given in the
  // child's own coordinates.
  EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));  // the frame does not clip its children
  EXPECT_TRUE(Same(update, RECT{0, 0, 10, 5}));
  // Queued after the areas became invalid but delivered before both WM_PAINT messages, which wait
  // for an otherwise empty queue.
  PostMessageA(child, WM_USER, 0, 0);
  g_log.clear();
  Pump();
  EXPECT_EQ(Log({WM_USER, WM_PAINT}), (std::vector<std::pair<HWND, UINT>>{
                                          {child, WM_USER}, {frame, WM_PAINT}, {child, WM_PAINT}}));
  EXPECT_FALSE(GetUpdateRect(frame, &update, FALSE));

  // The frame has to repaint the 50 by 20 pixels at 10, 10 that the child covered.
  DestroyWindow(child);  // uncovers its place
  EXPECT_TRUE(GetUpdateRect(frame, &update, FALSE));
  EXPECT_TRUE(Same(update, RECT{10, 10, 60, 30}));
  ValidateRect(frame, nullptr);

  // A procedure that does not validate gets WM_PAINT until it does; UpdateWindow sends at once.
  int paints = 0;
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (window != frame || message != WM_PAINT) return false;
    // Leaves the window invalid the first time, so the loop brings WM_PAINT again; validating at
    // the second ends it. Without this, Pump would not return.
    if (++paints == 2) ValidateRect(frame, nullptr);
    return true;
  };
  InvalidateRect(frame, nullptr, FALSE);
  // Validating removes an area from what is to be painted, but the rest of the client area is
  // still waiting, so WM_PAINT comes all the same.
  ValidateRect(frame, &part);  // covers only a part: the update stays
  Pump();
  EXPECT_EQ(paints, 2);
  InvalidateRect(frame, nullptr, FALSE);
  // The procedure is called during this very call, without a pump, which is why the count is
  // already 3 on the next line.
  UpdateWindow(frame);
  EXPECT_EQ(paints, 3);
}

// ---- Keyboard
// ------------------------------------------------------------------------------------

TEST_F(WindowTest, KeysGoToTheFocusAndTranslateToCharacters) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND edit = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, 1);
  SetActiveWindow(frame);
  Pump();
  // Without focus, keys go to the active window.
  SetFocus(nullptr);
  SimulateKey('A', true);
  SimulateKey('A', false);
  std::vector<MSG> taken = Pump();
  // Key down, the character made by TranslateMessage, key up. No Shift is held, so the character
  // is a small letter.
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].hwnd, frame);
  EXPECT_EQ(taken[0].message, WM_KEYDOWN);
  // Only the repeat count of 1 is set: the key was up before. In the release below, the two top
  // bits are added, for a key that was down and is now going up.
  EXPECT_EQ(taken[0].lParam, 1);
  EXPECT_EQ(taken[1].message, WM_CHAR);
  EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(taken[2].message, WM_KEYUP);
  EXPECT_EQ(static_cast<DWORD>(taken[2].lParam), 0xC0000001u);

  // Keys held, the key pressed and the character expected. Ctrl with a letter gives its place in
  // the alphabet, 22 for V, but Ctrl with a digit gives nothing, as do the arrow and Delete keys.
  struct Case {
    std::vector<UINT> held;
    UINT vk;
    int character;  // 0: none
  } const cases[] = {
      {{}, 'Q', 'q'},         {{VK_SHIFT}, 'Q', 'Q'}, {{VK_CONTROL}, 'V', 22}, {{}, '7', '7'},
      {{VK_SHIFT}, '1', '!'}, {{}, VK_SPACE, ' '},    {{}, VK_RETURN, 13},     {{}, VK_ESCAPE, 27},
      {{}, VK_TAB, 9},        {{}, VK_BACK, 8},       {{VK_SHIFT}, 0xBD, '_'}, {{}, 0xBE, '.'},
      {{}, VK_LEFT, 0},       {{}, VK_DELETE, 0},     {{VK_CONTROL}, '5', 0},
  };
  SetFocus(edit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    for (UINT vk : c.held) SimulateKey(vk, true);
    // The held keys are released before Pump translates anything. The character must therefore
    // follow the key state as of this press in the queue, not the state at the moment of
    // translation.
    SimulateKey(c.vk, true);
    for (UINT vk : c.held) SimulateKey(vk, false);
    int typed = 0;
    for (const MSG& message : Pump()) {
      EXPECT_EQ(message.hwnd, edit);
      if (message.message == WM_CHAR) typed = static_cast<int>(message.wParam);
    }
    EXPECT_EQ(typed, c.character);
    SimulateKey(c.vk, false);
    Pump();
  }
}

TEST_F(WindowTest, KeyStateKeepsDownAndToggledAndRepeatsAreMarked) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  SimulateKey(VK_SHIFT, true);
  // The high bit means down, the low bit flips with each fresh press.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0x8000);  // no input taken yet: as it is
  SimulateKey(VK_SHIFT, true);                        // held: a repeat
  std::vector<MSG> taken = Pump();
  ASSERT_EQ(taken.size(), 2u);
  // Bit 30 tells that the key was already down, which marks a repeat.
  EXPECT_EQ(taken[1].lParam & (1 << 30), 1 << 30);
  SimulateKey(VK_SHIFT, false);
  // The thread sees the release once it takes it; the asynchronous state at once.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0x8000);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  // Two down events came, but the second was a repeat and did not flip the low bit: the value is
  // 1. The next full press flips it back, which gives 0.
  EXPECT_EQ(GetKeyState(VK_SHIFT), 1);  // up, toggled once
  SimulateKey(VK_SHIFT, true);
  SimulateKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  // With Alt down, keys arrive as WM_SYSKEYDOWN, and bit 29 of lParam reports Alt. F goes the same
  // way and reaches the frame.
  SimulateKey(VK_MENU, true);
  SimulateKey('F', true);
  taken = Pump();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(taken[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(taken[1].hwnd, frame);
  EXPECT_EQ(taken[1].lParam & (1 << 29), 1 << 29);
  // Alt was left down; without this reset the X below would arrive as a system key too.
  ResetSimulatedInput();
  EXPECT_EQ(GetKeyState(VK_MENU), 0);

  // Posted messages go before input queued earlier, and a key's character before its release.
  SimulateKey('X', true);
  SimulateKey('X', false);
  PostMessageA(frame, WM_USER, 0, 0);
  taken = Pump();
  // WM_CHAR overtakes the release that was queued before it, because translation posts it and
  // posted messages go ahead of input.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].message, WM_USER);
  EXPECT_EQ(taken[1].message, WM_KEYDOWN);
  EXPECT_EQ(taken[2].message, WM_CHAR);
  EXPECT_EQ(taken[3].message, WM_KEYUP);
}

TEST_F(WindowTest, F1AsksTheFocusWindowsParentsForHelp) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND control = Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame, 55);
  SetFocus(control);
  SetCursorPos(3, 4);
  HELPINFO seen{};
  // Only the frame answers. The control's default handling turns F1 into WM_HELP for itself and
  // then passes that on to its parent.
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
    if (window != frame || message != WM_HELP) return false;
    // Copied here because the structure lparam points at need not outlive the message.
    seen = *reinterpret_cast<const HELPINFO*>(lparam);
    *result = TRUE;
    return true;
  };
  g_log.clear();
  SimulateKey(VK_F1, true);
  Pump();
  EXPECT_EQ(Log({WM_KEYDOWN, WM_HELP}),
            (std::vector<std::pair<HWND, UINT>>{
                {control, WM_KEYDOWN}, {control, WM_HELP}, {frame, WM_HELP}}));
  EXPECT_EQ(seen.cbSize, sizeof(HELPINFO));
  EXPECT_EQ(seen.iContextType, HELPINFO_WINDOW);
  // The details still describe the control that had the focus, although the frame is the one that
  // receives them. The mouse position is in screen coordinates.
  EXPECT_EQ(seen.iCtrlId, 55);
  EXPECT_EQ(seen.hItemHandle, control);
  EXPECT_EQ(seen.MousePos.x, 3);
  EXPECT_EQ(seen.MousePos.y, 4);
}

// ---- Mouse
// ---------------------------------------------------------------------------------------

TEST_F(WindowTest, MouseGoesToTheWindowUnderTheCursorThroughTransparentAndDisabledOnes) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  HWND button = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, frame, 1);
  HWND label = Create(WS_CHILD | WS_VISIBLE, 70, 10, 50, 20, frame, 2);  // a static without notify
  HWND disabled = Create(WS_CHILD | WS_VISIBLE | WS_DISABLED, 130, 10, 50, 20, frame, 3);
  HWND hidden = Create(WS_CHILD, 10, 50, 50, 20, frame, 4);
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    // Makes the label answer as a static text without notifications does, so the mouse falls
    // through to what lies behind it.
    if (window != label || message != WM_NCHITTEST) return false;
    *result = HTTRANSPARENT;
    return true;
  };
  Pump();
  // A screen point, the window that must get the mouse, and the position in its client
  // coordinates. The button's corner is at 110, 110 on the screen, so 115, 112 becomes 5, 2; when
  // the frame is the target, 100 is taken off each.
  struct Case {
    const char* name;
    POINT at;
    HWND target;
    LPARAM client;
  } const cases[] = {
      {"button", {115, 112}, button, MAKELPARAM(5, 2)},
      {"transparent label", {175, 115}, frame, MAKELPARAM(75, 15)},
      {"disabled", {235, 115}, frame, MAKELPARAM(135, 15)},
      {"hidden", {115, 155}, frame, MAKELPARAM(15, 55)},
      {"outside", {50, 50}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WindowFromPoint still reports a disabled window, although the mouse messages for that point
    // go to its parent.
    EXPECT_EQ(WindowFromPoint(c.at), c.name == std::string("disabled") ? disabled : c.target);
    SimulateMouseMove(c.at.x, c.at.y);
    SimulateMouseButton(VK_LBUTTON, true);
    SimulateMouseButton(VK_LBUTTON, false);
    std::vector<MSG> taken = Pump();
    if (!c.target) {
      EXPECT_TRUE(taken.empty());
      continue;
    }
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(taken[1].message, WM_LBUTTONDOWN);
    // wParam gives the buttons after the change: the press includes the left one, the release no
    // longer does.
    EXPECT_EQ(taken[1].wParam, MK_LBUTTON);
    EXPECT_EQ(taken[2].message, WM_LBUTTONUP);
    EXPECT_EQ(taken[2].wParam, 0u);
    for (const MSG& message : taken) {
      EXPECT_EQ(message.hwnd, c.target);
      EXPECT_EQ(message.lParam, c.client);
      EXPECT_EQ(message.pt.x, c.at.x);
    }
  }
  // Takes client coordinates and, unlike the mouse, also finds hidden children. A point on no
  // child gives the window itself, one outside its client area gives null.
  EXPECT_EQ(ChildWindowFromPoint(frame, POINT{15, 55}), hidden);
  EXPECT_EQ(ChildWindowFromPoint(frame, POINT{195, 95}), frame);
  EXPECT_EQ(ChildWindowFromPoint(frame, POINT{205, 5}), nullptr);

  // The capture takes the mouse wherever it is.
  SetCapture(button);
  SimulateMouseMove(50, 50);
  std::vector<MSG> taken = Pump();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].hwnd, button);
  // The point lies outside the button, so its client coordinates are negative: 50 - 110 = -60.
  // They are packed as 16-bit halves, and a receiver has to read them back as signed.
  EXPECT_EQ(taken[0].lParam, MAKELPARAM(static_cast<WORD>(-60), static_cast<WORD>(-60)));
  g_log.clear();
  ReleaseCapture();
  EXPECT_EQ(MessagesOf(button), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, ASecondPressSoonAndNearIsADoubleClickForClassesThatAskForIt) {
  TestClock clock;
  // Time and distance between the first two presses, and the kinds the second and third press must
  // have. The limits themselves still count, 500 ms and 4 pixels; 501 or 5 do not.
  struct Case {
    const char* name;
    LPCSTR class_name;
    DWORD wait;
    int dx;
    UINT second;
    UINT third;  // at once after the second, at its place
  } const cases[] = {
      {"double", kRecorder, 200, 0, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
      {"at the limits", kRecorder, 500, 4, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN},
      {"too late", kRecorder, 501, 0, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
      {"too far", kRecorder, 100, 5, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK},
      {"class without double clicks", kNoDoubleClicks, 100, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND window = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, 0, c.class_name);
    Pump();
    SimulateMouseMove(50, 50);
    SimulateMouseButton(VK_LBUTTON, true);
    SimulateMouseButton(VK_LBUTTON, false);
    clock.Advance(c.wait);
    SimulateMouseMove(50 + c.dx, 50);
    SimulateMouseButton(VK_LBUTTON, true);
    SimulateMouseButton(VK_LBUTTON, false);
    // Where the second press came too late or too far it counts as a new first one, so this third
    // press, at the same time and place, becomes the double click.
    SimulateMouseButton(VK_LBUTTON, true);  // after a double click, a third starts anew
    std::vector<UINT> presses;
    for (const MSG& message : Pump())
      if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK)
        presses.push_back(message.message);
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second, c.third}));
    SimulateMouseButton(VK_LBUTTON, false);
    DestroyWindow(window);
    // Keeps the last press of this case from pairing with the first press of the next.
    clock.Advance(1000);
  }
}

TEST_F(WindowTest, DraggingTheFrameKeepsTheSizeWithinTheTrackSizes) {
  HWND frame = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  // Installed after the creation, so the limits apply to the drags alone. Filling in the structure
  // lparam points at is how the window answers; the result stays 0.
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
    if (window != frame || message != WM_GETMINMAXINFO) return false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
    info->ptMinTrackSize = POINT{200, 150};
    info->ptMaxTrackSize = POINT{600, 400};
    return true;
  };
  struct Case {
    int width, height, expected_width, expected_height;
  } const cases[] = {{100, 100, 200, 150}, {800, 800, 600, 400}, {350, 250, 350, 250}};
  // Each dimension is held between the two limits: 100 by 100 grows to 200 by 150, 800 by 800
  // shrinks to 600 by 400, and 350 by 250 passes unchanged.
  for (const Case& c : cases) {
    g_log.clear();
    SimulateFrameDrag(frame, c.width, c.height);
    EXPECT_TRUE(Same(RectOf(frame), RECT{10, 10, 10 + c.expected_width, 10 + c.expected_height}));
    // The corner stays put, so WM_SIZE comes without WM_MOVE. Painting is left out because it
    // depends on what was uncovered.
    EXPECT_EQ(
        MessagesOf(frame, {WM_PAINT, WM_ERASEBKGND}),
        (std::vector<UINT>{WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}));
  }
}

// ---- Scroll bars ----------------------------------------------------------------------------------

SCROLLINFO Info(int min, int max, UINT page, int pos, UINT mask = SIF_ALL) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = mask;
  info.nMin = min;
  info.nMax = max;
  info.nPage = page;
  info.nPos = pos;
  return info;
}

TEST_F(WindowTest, ABarComesWithARangeItsPageDoesNotHoldAndTakesItsRoomFromTheClientArea) {
  // The border leaves a client area of 200 by 100, and each visible bar takes 16 from one side:
  // 184 wide or 84 high.
  HWND window = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 202, 102);
  Pump();
  // The cases share one window and run in order, each starting from the bars the one before left.
  // The largest position is max - page + 1: for 0 to 9 with a page of 4 that is 6, so 8 becomes 6.
  // A page of 12 holds all ten rows, so that bar goes away and the position becomes 0.
  struct Case {
    const char* name;
    int bar;
    SCROLLINFO info;
    int position;   // what SetScrollInfo answers
    DWORD styles;   // the bars shown after it
    LONG width, height;
  } const cases[] = {
      {"ten rows, four a page, past the last page", SB_VERT, Info(0, 9, 4, 8), 6, WS_VSCROLL, 184, 100},
      {"the position alone, below the range", SB_VERT, Info(0, 0, 0, -3, SIF_POS), 0, WS_VSCROLL, 184, 100},
      {"a page larger than the range", SB_VERT, Info(0, 9, 12, 5), 0, 0, 200, 100},
      {"no page: a range of two", SB_HORZ, Info(0, 1, 0, 1), 1, WS_HSCROLL, 200, 84},
      {"both", SB_VERT, Info(5, 14, 4, 7), 7, WS_VSCROLL | WS_HSCROLL, 184, 84},
      {"unneeded but kept, disabled", SB_HORZ, Info(0, 1, 2, 0, SIF_ALL | SIF_DISABLENOSCROLL), 0,
       WS_VSCROLL | WS_HSCROLL, 184, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed to tell whether this case adds or removes a bar; only then does the client area
    // change and WM_SIZE follow.
    const DWORD before = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL);
    g_log.clear();
    EXPECT_EQ(SetScrollInfo(window, c.bar, &c.info, TRUE), c.position);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL), c.styles);
    EXPECT_TRUE(Same(ClientOf(window), RECT{0, 0, c.width, c.height}));
    const std::vector<UINT> sizes = before == c.styles ? std::vector<UINT>{} : std::vector<UINT>{WM_SIZE};
    EXPECT_EQ(MessagesOf(window, {WM_PAINT, WM_ERASEBKGND}), sizes) << "WM_SIZE when the client area changes";
    if (!sizes.empty()) {
      EXPECT_EQ(g_log.back().lparam,
                MAKELPARAM(static_cast<WORD>(c.width), static_cast<WORD>(c.height)));
    }
    // Filled with values no case uses, so a field that GetScrollInfo left alone would show.
    SCROLLINFO read = Info(-1, -1, 99, -1);
    ASSERT_TRUE(GetScrollInfo(window, c.bar, &read));
    EXPECT_EQ(read.nPos, c.position);
  }
  // The last case changed the horizontal bar; the vertical one must still have the range and page
  // of the case before it.
  SCROLLINFO read = Info(-1, -1, 99, -1);
  ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &read));
  EXPECT_EQ(read.nMin, 5);
  EXPECT_EQ(read.nMax, 14);
  EXPECT_EQ(read.nPage, 4u);
  EXPECT_FALSE(GetScrollInfo(window, 2, &read)) << "no scroll-bar controls";
  DestroyWindow(window);
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &read, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(window, SB_VERT, &read));
}

TEST_F(WindowTest, APressOnABarAsksItsWindowToScrollByThePartPressed) {
  HWND window = Create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  // Ten rows, four a page, starting at the fourth: the thumb is neither at the top nor at the
  // bottom, so there is track to press on both sides.
  const SCROLLINFO vertical = Info(0, 9, 4, 3);
  SetScrollInfo(window, SB_VERT, &vertical, TRUE);
  Pump();
  // The bar runs down x 284..299 from y 100 to 199: arrows of 16, a track of 68 whose thumb of 27
  // (four of ten) starts 20 into it, three of the six positions down.
  struct Case {
    const char* name;
    POINT at;
    std::vector<WPARAM> requests;
  } const cases[] = {
      {"up arrow", {290, 105}, {SB_LINEUP, SB_ENDSCROLL}},
      {"track above the thumb", {290, 130}, {SB_PAGEUP, SB_ENDSCROLL}},
      {"thumb", {290, 150}, {}},
      {"track below the thumb", {290, 170}, {SB_PAGEDOWN, SB_ENDSCROLL}},
      {"down arrow", {290, 195}, {SB_LINEDOWN, SB_ENDSCROLL}},
  };
  // On the screen the thumb covers y 136 to 162, so 130 lies above it, 150 on it and 170 below. A
  // press on the thumb, released without moving, asks for nothing; the others ask once and then
  // say that scrolling has ended.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bar is part of the window itself and not a child window, so the hit test decides what a
    // press there means.
    EXPECT_EQ(WindowFromPoint(c.at), window);
    g_log.clear();
    SimulateMouseMove(c.at.x, c.at.y);
    SimulateMouseButton(VK_LBUTTON, true);
    SimulateMouseButton(VK_LBUTTON, false);
    Pump();
    std::vector<WPARAM> requests;
    for (const Logged& logged : g_log) {
      if (logged.message == WM_VSCROLL) requests.push_back(logged.wparam);
      if (logged.message == WM_NCLBUTTONDOWN) {
        EXPECT_EQ(logged.wparam, static_cast<WPARAM>(HTVSCROLL));
        EXPECT_EQ(logged.lparam, MAKELPARAM(static_cast<WORD>(c.at.x), static_cast<WORD>(c.at.y)));
      }
    }
    EXPECT_EQ(requests, c.requests);
    // WM_VSCROLL is checked above, and WM_NCHITTEST is left out because its number of calls is not
    // the point here.
    EXPECT_EQ(MessagesOf(window, {WM_VSCROLL, WM_NCHITTEST}),
              (std::vector<UINT>{WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}))
        << "no client message on a bar";
  }

  // The horizontal bar below the client area; a bar kept though unneeded ignores presses.
  const SCROLLINFO horizontal = Info(0, 4, 2, 0);
  SetScrollInfo(window, SB_HORZ, &horizontal, TRUE);
  Pump();
  g_log.clear();
  // With both bars shown the horizontal one is 184 wide, so this point lies in its right arrow, x
  // 268 to 283, y 184 to 199.
  SimulateMouseMove(280, 190);
  SimulateMouseButton(VK_LBUTTON, true);
  Pump();
  EXPECT_EQ(Log({WM_HSCROLL, WM_VSCROLL}), (std::vector<std::pair<HWND, UINT>>{
                                                {window, WM_HSCROLL}, {window, WM_HSCROLL}}));
  EXPECT_EQ(g_log.back().wparam, static_cast<WPARAM>(SB_ENDSCROLL));
  SimulateMouseButton(VK_LBUTTON, false);
  // A page of 2 holds the whole range 0 to 1, and SIF_DISABLENOSCROLL keeps the bar visible but
  // disabled. The cursor has not moved, so the next press lands on it again.
  const SCROLLINFO unneeded = Info(0, 1, 2, 0, SIF_ALL | SIF_DISABLENOSCROLL);
  SetScrollInfo(window, SB_HORZ, &unneeded, TRUE);
  Pump();
  g_log.clear();
  SimulateMouseButton(VK_LBUTTON, true);
  SimulateMouseButton(VK_LBUTTON, false);
  Pump();
  EXPECT_TRUE(Log({WM_HSCROLL}).empty());
}

TEST_F(WindowTest, TheWheelGoesToTheFocusAndOnToItsParents) {
  HWND frame = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, frame, 1);
  // The wheel follows the focus. The child does not handle it, and the default handling passes it
  // to the parent.
  SetFocus(child);
  SetCursorPos(30, 20);
  Pump();
  g_log.clear();
  SimulateKey(VK_SHIFT, true);
  // Two notches towards the user. The signed distance, -2 times 120, travels in the high word of
  // wParam, and the keys held, here Shift, in the low word.
  SimulateMouseWheel(-2 * WHEEL_DELTA);
  SimulateKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Log({WM_MOUSEWHEEL}), (std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSEWHEEL},
                                                                      {frame, WM_MOUSEWHEEL}}));
  for (const Logged& logged : g_log) {
    if (logged.message != WM_MOUSEWHEEL) continue;
    EXPECT_EQ(static_cast<int16_t>(HIWORD(logged.wparam)), -240);
    EXPECT_EQ(static_cast<WPARAM>(LOWORD(logged.wparam)), MK_SHIFT);
    // These are screen coordinates, the same for child and frame; in the child's client area the
    // point would be 20, 10.
    EXPECT_EQ(logged.lparam, MAKELPARAM(30, 20));
  }
}

// ---- Between threads
// -----------------------------------------------------------------------------

TEST_F(WindowTest, ASendToAnotherThreadsWindowWaitsAndRunsInItsLoop) {
  HWND mine = Create(WS_POPUP, 0, 0, 10, 10);
  // Signalled once theirs is assigned, so this thread does not send to a handle that is not there
  // yet.
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND theirs = nullptr;
  std::atomic<BOOL> in_send{FALSE};
  std::atomic<DWORD> ran_on{0};
  std::atomic<LRESULT> nested{0};
  WNDCLASSA info{};
  // A window procedure cannot capture, so the message itself carries what the handler needs:
  // wparam points at the flag to fill in, lparam is the window to send back to.
  info.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    if (message == WM_USER) {
      *reinterpret_cast<BOOL*>(wparam) = InSendMessage();
      // A send back to the waiting thread runs while it waits.
      return SendMessageA(reinterpret_cast<HWND>(lparam), WM_USER + 1, 0, 0) + 1;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  };
  info.hInstance = kInstance;
  info.lpszClassName = "OtherThread";
  RegisterClassA(&info);
  DWORD their_thread = 0;
  std::thread other([&] {
    their_thread = GetCurrentThreadId();
    theirs = CreateWindowExA(0, "OtherThread", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             kInstance, nullptr);
    SetEvent(ready);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    DestroyWindow(theirs);
  });
  WaitForSingleObject(ready, INFINITE);
  // Set before the send below. The procedure of mine runs on this thread, even though the other
  // one sends the message.
  g_answer = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (window != mine || message != WM_USER + 1) return false;
    ran_on = GetCurrentThreadId();
    *result = 41;
    return true;
  };
  BOOL seen_in_send = FALSE;
  // This thread waits here while the other runs the handler, yet it must serve the nested send in
  // the meantime, or both would wait for each other. That send answers 41, and the handler adds 1.
  EXPECT_EQ(SendMessageA(theirs, WM_USER, reinterpret_cast<WPARAM>(&seen_in_send),
                         reinterpret_cast<LPARAM>(mine)),
            42);
  EXPECT_TRUE(seen_in_send);
  EXPECT_FALSE(InSendMessage());
  // The nested message ran on the thread that owns the window, inside the waiting SendMessageA.
  EXPECT_EQ(ran_on.load(), GetCurrentThreadId());
  EXPECT_EQ(WindowThread(theirs), their_thread);
  // Ends the loop of the other thread, which then destroys its own window; only after that can the
  // join return.
  PostThreadMessageA(their_thread, WM_QUIT, 0, 0);
  other.join();
  (void)in_send;
  (void)nested;
  CloseHandle(ready);
}

std::vector<HWND> g_destroyed;
void RecordDestroyed(HWND window) { g_destroyed.push_back(window); }

TEST_F(WindowTest, ASendToAWindowWhoseThreadEndsWithoutAnsweringGivesZero) {
  // A static initialiser runs once per process, so repeating the test does not add the listener
  // twice and the count below stays 1.
  static const bool listening = (AddWindowDestroyedListener(RecordDestroyed), true);
  ASSERT_TRUE(listening);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE sending = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND theirs = nullptr;
  std::thread other([&] {
    theirs = CreateWindowExA(0, kRecorder, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, kInstance,
                             nullptr);
    SetEvent(ready);
    // Held until just before the send. The pause after it gives the sender time to be waiting
    // already when this thread ends.
    WaitForSingleObject(sending, INFINITE);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ends without a message loop
  });
  WaitForSingleObject(ready, INFINITE);
  SetEvent(sending);
  // Nobody answers, so the call must come back with 0 once the thread is gone instead of waiting
  // forever.
  EXPECT_EQ(SendMessageA(theirs, WM_USER, 0, 0), 0);
  other.join();
  EXPECT_FALSE(IsWindow(theirs));  // the window went with its thread, and painting heard of it
  // Read after the join, when the thread has finished its clean-up; the listener must have heard
  // of the window exactly once.
  EXPECT_EQ(std::count(g_destroyed.begin(), g_destroyed.end(), theirs), 1);
  CloseHandle(ready);
  CloseHandle(sending);
}

}  // namespace
