// What the thread queues (msgqueue.cpp) and the window core (window.cpp) tell each other. The
// queues hold posted messages and messages sent from other threads; the core decides which window
// a message belongs to, generates WM_PAINT and WM_TIMER and runs sent messages. Every function
// named ...Locked is called with the wait lock of clock.h held.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/win32/msgqueue.h"

// A message sent to a window of another thread: the sender waits until `done`.
struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  LRESULT result = 0;
  bool done = false;
};

// The simulated keyboard at a moment: per key, 0x80 down and 0x01 toggled.
using KeyboardState = std::array<BYTE, 256>;

// Queue side (msgqueue.cpp).
// False when the thread has no queue (it never had one or has ended).
bool PostToThreadLocked(DWORD thread_id, const MSG& message);
// Ahead of everything queued: the character TranslateMessage makes of a key is the next message
// taken, before the key's release.
bool PostFirstToThreadLocked(DWORD thread_id, const MSG& message);
// Input, with the keyboard as it was when posted: the thread that takes the message sees that
// state in GetKeyState from then on, as in Win32.
bool PostInputToThreadLocked(DWORD thread_id, const MSG& message, const KeyboardState& keys);
bool SendToThreadLocked(DWORD thread_id, const std::shared_ptr<SentMessage>& sent);
// The calling thread's oldest message sent from another thread, or null.
std::shared_ptr<SentMessage> TakeSentMessageLocked();
// Drops the posted messages of a window that is being destroyed.
void RemoveWindowMessagesLocked(DWORD thread_id, HWND window);

// Input side (input.cpp): the calling thread took an input message posted with `keys`.
void SetThreadKeyboardStateLocked(const KeyboardState& keys);

// Window side (window.cpp).
// A filter of GetMessageA/PeekMessageA: null (all), -1 (thread messages) or a live window.
bool IsMessageFilterValidLocked(HWND filter);
bool MatchesMessageFilterLocked(HWND window, HWND filter);
// WM_PAINT, then WM_TIMER, for a thread whose queue holds nothing else that was asked for.
bool GenerateMessageLocked(DWORD thread_id, HWND filter, UINT first, UINT last, bool remove,
                           MSG* message);
// Milliseconds until the thread's next timer is due (INFINITE without timers).
DWORD NextTimerTimeoutLocked(DWORD thread_id);
// Runs a sent message on the calling thread (the receiver) and wakes its sender.
void RunSentMessage(SentMessage& sent);
// A thread's queue is going: its windows go with it, without messages. Returns them for
// NotifyWindowsForgotten, called once the wait lock is released.
std::vector<HWND> ForgetThreadWindowsLocked(DWORD thread_id);
// Tells the listeners of destroyed windows (window_internal.h) of windows gone with their thread.
void NotifyWindowsForgotten(const std::vector<HWND>& windows);
