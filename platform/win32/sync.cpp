/*
 * Implements events and the wait that works on any waitable object. Setters and waiters meet under
 * the wait lock: a setter changes the state and wakes the waiters, and each waiter tries the
 * object again through TryAcquire.
 */
#include "platform/win32/sync.h"

#include "platform/com/nothrow.h"

namespace {

class Event : public WaitableObject {
 public:
  Event(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}

  bool TryAcquire() override {
    if (!signalled_) return false;
    if (!manual_reset_) signalled_ = false;
    return true;
  }
  void Set(bool signalled) { signalled_ = signalled; }

 private:
  const bool manual_reset_;
  bool signalled_;  // guarded by the wait lock
};

BOOL SetEventState(HANDLE handle, bool signalled) {
  Event* event = KernelObjectOf<Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // State change and wake-up share one hold of the lock, so no waiter can test the old state and
  // then miss the wake. A reset wakes nobody, as it can satisfy no wait.
  auto lock = LockWaitState();
  event->Set(signalled);
  if (signalled) WakeWaiters();
  return TRUE;
}

}  // namespace

HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manual_reset, BOOL initial_state, LPCSTR) {
  SetLastError(ERROR_SUCCESS);
  return Win32OfCall([&]() -> HANDLE { return new Event(manual_reset != FALSE, initial_state != FALSE); },
                     HANDLE{nullptr});
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  WaitableObject* object = KernelObjectOf<WaitableObject>(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  auto lock = LockWaitState();
  // The test consumes an auto-reset signal, so a true answer must end the wait.
  return WaitWithTimeout(lock, milliseconds, [object] { return object->TryAcquire(); })
             ? WAIT_OBJECT_0
             : WAIT_TIMEOUT;
}
