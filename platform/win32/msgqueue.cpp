#include "platform/win32/msgqueue.h"

#include <algorithm>
#include <list>

#include "platform/com/nothrow.h"
#include "platform/win32/clock.h"
#include "platform/win32/msgqueue_internal.h"
#include "platform/win32/topwindows.h"

namespace {
namespace msgqueue {

struct Posted {
  MSG message;
  std::shared_ptr<const KeyboardState> keys;  // input only
};

// Lists, which allocate nothing while empty: a thread's queue is made at its first call of
// GetCurrentThreadId, which cannot fail.
struct Queue {
  std::list<Posted> messages;                    // guarded by the wait lock
  std::list<std::shared_ptr<SentMessage>> sent;  // likewise
};

struct ThreadQueue;

// Live queues, linked through themselves, so that registering one allocates nothing; guarded by the
// wait lock. Never destroyed (it has no destructor): a thread that ends during the process's exit
// still removes its queue.
struct Queues {
  ThreadQueue* first = nullptr;
  DWORD last_id = 0x100;
};
constinit Queues all_queues;

// The calling thread's identifier and queue, created at its first use and gone with the thread.
// Senders still waiting on the thread get 0 instead of waiting for ever.
struct ThreadQueue {
  DWORD id;
  Queue queue;
  ThreadQueue* previous = nullptr;
  ThreadQueue* next = nullptr;

  ThreadQueue() {
    auto lock = LockWaitState();
    id = ++all_queues.last_id;
    next = all_queues.first;
    if (next) next->previous = this;
    all_queues.first = this;
  }
  ~ThreadQueue() {
    std::vector<HWND> forgotten;
    {
      auto lock = LockWaitState();
      (previous ? previous->next : all_queues.first) = next;
      if (next) next->previous = previous;
      for (auto& sent : queue.sent) sent->done = true;
      // A thread's end cannot fail: windows that cannot be listed for want of memory stay behind.
      forgotten = AnswerOfCall([&] { return ForgetThreadWindowsLocked(id); },
                               [](HRESULT) { return std::vector<HWND>(); });
      WakeWaiters();
    }
    NotifyWindowsForgotten(forgotten);
  }
};

// Call before taking the wait lock: the first call registers the queue under that lock.
ThreadQueue& Own() {
  thread_local ThreadQueue own;
  return own;
}

Queue* FindQueueLocked(DWORD thread_id) {
  for (ThreadQueue* queue = all_queues.first; queue; queue = queue->next)
    if (queue->id == thread_id) return &queue->queue;
  return nullptr;
}

bool InRange(UINT message, UINT first, UINT last) {
  if (message == WM_QUIT || (first == 0 && last == 0)) return true;
  return message >= first && message <= last;
}

// Posted messages go before input, as Win32 keeps input in a queue of its own: a message
// a control posts while handling a key is taken before the keys typed after it.
std::list<Posted>::iterator FindPosted(std::list<Posted>& messages, HWND filter, UINT first,
                                        UINT last, bool input) {
  return std::find_if(messages.begin(), messages.end(), [&](const Posted& p) {
    if ((p.keys != nullptr) != input) return false;
    if (p.message.message == WM_QUIT) return true;  // whatever the filter
    return InRange(p.message.message, first, last) &&
           MatchesMessageFilterLocked(p.message.hwnd, filter);
  });
}

// With the wait lock held: takes (or copies) the first posted message asked for, or else the
// first input, or else one the window core generates.
bool Take(ThreadQueue& own, MSG* message, HWND filter, UINT first, UINT last, bool remove) {
  auto& messages = own.queue.messages;
  auto found = FindPosted(messages, filter, first, last, false);
  if (found == messages.end()) found = FindPosted(messages, filter, first, last, true);
  if (found == messages.end())
    return GenerateMessageLocked(own.id, filter, first, last, remove, message);
  *message = found->message;
  if (!remove) return true;
  if (found->keys) SetThreadKeyboardStateLocked(*found->keys);
  messages.erase(found);
  return true;
}

bool CheckArguments(const MSG* message, HWND filter) {
  if (!message) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto lock = LockWaitState();
  if (IsMessageFilterValidLocked(filter)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// Runs the messages other threads sent to this one, then takes a message as asked; `wait` blocks
// until one comes (timers due included).
bool Retrieve(MSG* message, HWND filter, UINT first, UINT last, bool remove, bool wait) {
  ThreadQueue& own = Own();
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    bool taken = false;
    {
      auto lock = LockWaitState();
      auto ready = [&] {
        sent = TakeSentMessageLocked();
        if (sent) return true;
        taken = Take(own, message, filter, first, last, remove);
        return taken;
      };
      if (wait) {
        while (!WaitWithTimeout(lock, NextTimerTimeoutLocked(own.id), ready)) {
        }
      } else {
        ready();
      }
    }
    if (!sent) return taken;
    RunSentMessage(*sent);
  }
}

bool Enqueue(DWORD thread_id, Posted posted, bool first) {
  Queue* queue = FindQueueLocked(thread_id);
  if (!queue) return false;
  if (first) {
    queue->messages.push_front(std::move(posted));
  } else {
    queue->messages.push_back(std::move(posted));
  }
  WakeWaiters();
  return true;
}

}  // namespace msgqueue
}  // namespace

bool PostToThreadLocked(DWORD thread_id, const MSG& message) {
  return msgqueue::Enqueue(thread_id, msgqueue::Posted{message, nullptr}, false);
}

bool PostFirstToThreadLocked(DWORD thread_id, const MSG& message) {
  return msgqueue::Enqueue(thread_id, msgqueue::Posted{message, nullptr}, true);
}

bool PostInputToThreadLocked(DWORD thread_id, const MSG& message, const KeyboardState& keys) {
  return msgqueue::Enqueue(thread_id, msgqueue::Posted{message, std::make_shared<const KeyboardState>(keys)}, false);
}

bool SendToThreadLocked(DWORD thread_id, const std::shared_ptr<SentMessage>& sent) {
  msgqueue::Queue* queue = msgqueue::FindQueueLocked(thread_id);
  if (!queue) return false;
  queue->sent.push_back(sent);
  WakeWaiters();
  return true;
}

// Callers have a queue already (they called GetCurrentThreadId before taking the lock).
std::shared_ptr<SentMessage> TakeSentMessageLocked() {
  auto& sent = msgqueue::Own().queue.sent;
  if (sent.empty()) return nullptr;
  auto first = sent.front();
  sent.pop_front();
  return first;
}

void RemoveWindowMessagesLocked(DWORD thread_id, HWND window) {
  msgqueue::Queue* queue = msgqueue::FindQueueLocked(thread_id);
  if (!queue) return;
  queue->messages.remove_if([&](const msgqueue::Posted& p) { return p.message.hwnd == window; });
}

DWORD GetCurrentThreadId() { return msgqueue::Own().id; }

// Out of memory, -1 (last error ERROR_NOT_ENOUGH_MEMORY) with no message taken, as for any failure:
// a loop that runs while the answer is positive ends.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (!msgqueue::CheckArguments(message, window)) return -1;
  return Win32OfCall(
      [&]() -> BOOL {
        SynchronizeTopLevelWindows();
        msgqueue::Retrieve(message, window, first, last, true, true);
        return message->message == WM_QUIT ? FALSE : TRUE;
      },
      BOOL{-1});
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (!msgqueue::CheckArguments(message, window)) return FALSE;
  return Win32OfCall(
      [&]() -> BOOL {
        SynchronizeTopLevelWindows();
        return msgqueue::Retrieve(message, window, first, last, (remove & PM_REMOVE) != 0, false);
      },
      BOOL{FALSE});
}

// Out of memory, FALSE with ERROR_NOT_ENOUGH_MEMORY and nothing queued.
BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  const DWORD now = GetTickCount();
  return Win32OfCall(
      [&]() -> BOOL {
        auto lock = LockWaitState();
        if (PostToThreadLocked(thread_id, MSG{nullptr, message, wparam, lparam, now, {0, 0}}))
          return TRUE;
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
      },
      BOOL{FALSE});
}

void PostQuitMessage(int exit_code) {
  PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}
