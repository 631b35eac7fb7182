/*
 * Exercises the message queue that belongs to each thread, and the threads themselves. One test
 * posts to a second thread that runs an ordinary GetMessageA loop; the others post to an ended
 * thread or to the test's own queue. Results come back through structures on the test's stack, so
 * a test waits for the thread's handle before it reads them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/msgqueue.h"
#include "platform/win32/sync.h"
#include "platform/win32/thread.h"

namespace {

struct Recebidas {
  // The loop starts once everything is posted, so that the post after the quit message cannot
  // find the thread already gone.
  HANDLE posted = nullptr;
  std::vector<UINT> messages;
  // -1 is a value the test never posts, so a loop that did not finish cannot pass for one that got
  // 42.
  int quit_code = -1;
};

// GetMessageA gives a positive result for a message, 0 for WM_QUIT and -1 for an error. The exit
// code tells the last two apart: 7 after a quit, 8 after an error.
DWORD RunLoop(void* parameter) {
  auto* received = static_cast<Recebidas*>(parameter);
  WaitForSingleObject(received->posted, INFINITE);
  MSG message;
  BOOL result;
  while ((result = GetMessageA(&message, nullptr, 0, 0)) > 0) {
    received->messages.push_back(message.message);
    DispatchMessageA(&message);
  }
  received->quit_code = static_cast<int>(message.wParam);
  return result == 0 ? 7 : 8;
}

}  // namespace

TEST(MessageQueue, LoopGetsPostedMessagesInOrderUntilTheQuitMessage) {
  Recebidas received;
  // Manual reset and not signalled at first: the thread stays blocked until SetEvent.
  received.posted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(received.posted, nullptr);
  DWORD thread_id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &RunLoop, &received, 0, &thread_id);
  ASSERT_NE(thread, nullptr);
  ASSERT_NE(thread_id, 0u);
  EXPECT_NE(thread_id, GetCurrentThreadId());

  EXPECT_TRUE(PostThreadMessageA(thread_id, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostThreadMessageA(thread_id, WM_USER + 2, 0, 0));
  EXPECT_TRUE(PostThreadMessageA(thread_id, WM_QUIT, 42, 0));
  EXPECT_TRUE(PostThreadMessageA(thread_id, WM_USER + 3, 0, 0));  // after the quit: never read
  ASSERT_TRUE(SetEvent(received.posted));
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);

  EXPECT_EQ(received.messages, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(received.quit_code, 42);
  DWORD exit_code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &exit_code));
  EXPECT_EQ(exit_code, 7u);
  CloseHandle(thread);
  CloseHandle(received.posted);
}

TEST(MessageQueue, PostingToAThreadThatHasEndedFails) {
  std::atomic<DWORD> id{0};
  // The join makes sure the thread has ended, so the identifier was real but no longer names a
  // thread.
  std::thread([&] { id = GetCurrentThreadId(); }).join();
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  EXPECT_FALSE(PostThreadMessageA(0, WM_USER, 0, 0));
}

TEST(MessageQueue, PeekTakesOnlyTheAskedRangeAndLeavesMessagesWithoutRemoval) {
  EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 5, 1, 2));
  EXPECT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 9, 3, 4));
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER + 6, WM_USER + 8, PM_REMOVE));
  // The queue holds +5, then +9. The range 6 to 8 finds neither; 6 to 9 reaches past +5 to +9 and
  // leaves it there, so the unfiltered peek (0, 0) still takes +5 first.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 6, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER + 9);
  EXPECT_EQ(message.wParam, 3u);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER + 5);
  EXPECT_EQ(message.lParam, 2);
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER + 9);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));

  PostQuitMessage(3);  // the quit message passes any range
  EXPECT_EQ(GetMessageA(&message, nullptr, WM_USER, WM_USER), FALSE);
  EXPECT_EQ(message.wParam, 3u);
  // -1 is the error result, here for a window handle that names no window; a loop that tests only
  // for nonzero would take it for a message.
  EXPECT_EQ(GetMessageA(&message, reinterpret_cast<HWND>(1), 0, 0), -1);
}

TEST(Thread, NewThreadInheritsItsCreatorsContextAndItsHandleSignalsTheEnd) {
  struct Seen {
    void* context;
    DWORD id;
  } seen{};
  int marker = 0;
  SetInheritedThreadContext(&marker);
  DWORD id = 0;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* parameter) -> DWORD {
        *static_cast<Seen*>(parameter) = {InheritedThreadContext(), GetCurrentThreadId()};
        return 0;
      },
      &seen, 0, &id);
  // Cleared before the wait, when the new thread may not have run yet: it still sees &marker, so
  // the context has to be taken during CreateThread and not when the thread starts.
  SetInheritedThreadContext(nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_EQ(seen.context, &marker);
  EXPECT_EQ(seen.id, id);
  CloseHandle(thread);
  // A suspended start is refused with a null handle.
  EXPECT_EQ(CreateThread(
                nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, CREATE_SUSPENDED, nullptr),
            nullptr);
}
