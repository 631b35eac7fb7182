#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/win32/clock.h"
#include "platform/win32/sync.h"
#include "tests/support/FusoHorario.h"

namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  return SYSTEMTIME{year, month, 0, day, hour, minute, second, ms};
}

void ExpectTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected, WORD day_of_week) {
  EXPECT_EQ(actual.wYear, expected.wYear);
  EXPECT_EQ(actual.wMonth, expected.wMonth);
  EXPECT_EQ(actual.wDay, expected.wDay);
  EXPECT_EQ(actual.wHour, expected.wHour);
  EXPECT_EQ(actual.wMinute, expected.wMinute);
  EXPECT_EQ(actual.wSecond, expected.wSecond);
  EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds);
  EXPECT_EQ(actual.wDayOfWeek, day_of_week);
}

// Lets another thread run on for a moment, in real time, so that a wait that should still be
// blocked has had the chance to return wrongly.
void LetOtherThreadsRun() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

// A sleep on the real clock takes at least its time, longer on a busy machine, and a clock that
// slept a share of each sleep for real would take at least that share of it. So the test clock's
// sleeps must take less than a tenth of what the same sleeps take for real, measured beside them
// under the same load: one sleep in 64 is slept again on the real clock, and the real time of
// those, scaled to the whole 50 s, is the measure. The test clock takes a few milliseconds; a clock
// that slept half of each sleep for real took 25 s against a bound of 5.
TEST(TestClock, FiftySecondsOfShortSleepsPassAtOnce) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  TestClock clock;
  steady_clock::duration on_test_clock{}, for_real{};
  DWORD slept_for_real = 0;
  const DWORD start = GetTickCount();
  int sleeps = 0;
  while (GetTickCount() - start < 50'000) {
    const DWORD length = std::rand() % 30 + 10;
    auto before = steady_clock::now();
    Sleep(length);
    on_test_clock += steady_clock::now() - before;
    if (++sleeps % 64 == 0) {
      before = steady_clock::now();
      std::this_thread::sleep_for(milliseconds(length));
      for_real += steady_clock::now() - before;
      slept_for_real += length;
    }
  }
  const DWORD slept = GetTickCount() - start;
  EXPECT_GE(sleeps, 50'000 / 39);
  EXPECT_LT(slept, 50'039u);
  // A loop of Sleep(0) moves the clock too, instead of spinning for ever.
  const auto zero_before = steady_clock::now();
  const DWORD zero_start = GetTickCount();
  while (GetTickCount() - zero_start < 1000) Sleep(0);
  on_test_clock += steady_clock::now() - zero_before;

  ASSERT_GT(slept_for_real, 0u);
  const auto test_clock_ms = duration_cast<milliseconds>(on_test_clock).count();
  const auto for_real_ms = duration_cast<milliseconds>(for_real * slept / slept_for_real).count();
  EXPECT_LT(test_clock_ms, for_real_ms / 10)
      << "the sleeps took " << test_clock_ms << " ms on the test clock, about " << for_real_ms
      << " ms slept for real";
}

TEST(TestClock, FiftySecondWaitTimesOutWhenTheClockIsAdvanced) {
  TestClock clock(TestClock::SleepMode::kBlocks);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = WaitForSingleObject(event, 50'000); });
  clock.AwaitWaiters(1);
  clock.Advance(49'999);
  LetOtherThreadsRun();
  EXPECT_EQ(result, 0xDEADu) << "returned before its deadline";
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(TestClock, FiftySecondWaitReturnsTheEventThatComesFirst) {
  TestClock clock(TestClock::SleepMode::kBlocks);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  const DWORD start = GetTickCount();
  DWORD result = 0xDEAD;
  std::thread waiter([&] { result = WaitForSingleObject(event, 50'000); });
  clock.AwaitWaiters(1);
  clock.Advance(10'000);
  SetEvent(event);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount() - start, 10'000u);
  CloseHandle(event);
}

TEST(TestClock, AdvancingWakesExactlyTheWaitersWhoseDeadlinePassed) {
  TestClock clock(TestClock::SleepMode::kBlocks);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> sleeper_done{0};
  std::atomic<DWORD> short_wait{0xDEAD}, long_wait{0xDEAD};
  std::thread sleeper([&] {
    Sleep(5000);
    sleeper_done = 1;
  });
  std::thread short_waiter([&] { short_wait = WaitForSingleObject(event, 5000); });
  std::thread long_waiter([&] { long_wait = WaitForSingleObject(event, 60'000); });
  clock.AwaitWaiters(3);
  clock.Advance(5000);
  sleeper.join();
  short_waiter.join();
  EXPECT_EQ(sleeper_done, 1);
  EXPECT_EQ(short_wait, WAIT_TIMEOUT);
  LetOtherThreadsRun();
  EXPECT_EQ(long_wait, 0xDEADu);
  clock.Advance(55'000);
  long_waiter.join();
  EXPECT_EQ(long_wait, WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(TestClock, TickCountWrapsAndWaitsAcrossTheWrapEndOnTime) {
  TestClock clock;
  clock.SetTickCount(0xFFFFFF00);
  const DWORD start = GetTickCount();
  Sleep(0x200);
  EXPECT_EQ(GetTickCount(), 0x100u);
  EXPECT_EQ(GetTickCount() - start, 0x200u);  // the unsigned difference the system computes

  clock.SetTickCount(0xFFFFFF00);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = WaitForSingleObject(event, 1000); });
  clock.AwaitWaiters(1);
  Sleep(999);  // in this mode another thread's Sleep moves the clock for the waiter too
  LetOtherThreadsRun();
  EXPECT_EQ(result, 0xDEADu);
  Sleep(1);
  waiter.join();
  EXPECT_EQ(result, WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(TestClock, LocalTimeMovesWithTheTicks) {
  struct Case {
    SYSTEMTIME start;
    DWORD advance;
    SYSTEMTIME expected;
    WORD day_of_week;
  } cases[] = {
      {Time(2022, 12, 31, 23, 59, 59, 500), 600, Time(2023, 1, 1, 0, 0, 0, 100), 0},
      {Time(2024, 2, 28, 23, 0, 0, 0), 3'600'000, Time(2024, 2, 29, 0, 0, 0, 0), 4},
      {Time(2023, 2, 28, 23, 0, 0, 0), 3'600'000, Time(2023, 3, 1, 0, 0, 0, 0), 3},
      {Time(1927, 1, 1, 8, 0, 0, 0), 0, Time(1927, 1, 1, 8, 0, 0, 0), 6},
      {Time(2026, 12, 31, 23, 59, 0, 0), 60'000, Time(2027, 1, 1, 0, 0, 0, 0), 5},
  };
  for (const Case& c : cases) {
    TestClock clock;
    clock.SetLocalTime(c.start);
    clock.Advance(c.advance);
    SYSTEMTIME now;
    GetLocalTime(&now);
    SCOPED_TRACE(testing::Message() << c.start.wYear << "-" << c.start.wMonth);
    ExpectTime(now, c.expected, c.day_of_week);
  }
}

TEST(TestClock, DestroyingItBringsBackTheRealClock) {
  {
    TestClock clock;
    clock.SetTickCount(7);
    {
      TestClock inner;
      inner.SetTickCount(9);
      EXPECT_EQ(GetTickCount(), 9u);
    }
    EXPECT_EQ(GetTickCount(), 7u);
  }
  const DWORD start = GetTickCount();
  Sleep(20);
  EXPECT_GE(GetTickCount() - start, 20u);

  SYSTEMTIME now;
  GetLocalTime(&now);
  tm local{};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  local.tm_isdst = -1;
  EXPECT_LE(std::abs(static_cast<long>(mktime(&local) - time(nullptr))), 2L);
  EXPECT_EQ(now.wDayOfWeek, local.tm_wday);
}

// What the machine's clock reads, turned into local time as GetLocalTime turns it without a test
// clock: seconds past 19/01/2038 03:14:07 UTC, the last that 32 bits hold, go on as dates.
TEST(RealClock, MachineTimesPast2038ReadAsTheirLocalDate) {
  constexpr int64_t k2040 = 2'208'988'800;  // 01/01/2040 00:00 UTC
  struct Case {
    const char* zone;
    int64_t seconds;
    long nanoseconds;
    SYSTEMTIME expected;
    WORD day_of_week;
  } cases[] = {
      {"UTC0", k2040, 250'000'000, Time(2040, 1, 1, 0, 0, 0, 250), 0},
      {"<-03>3", k2040 + 3 * 3600, 0, Time(2040, 1, 1, 0, 0, 0, 0), 0},
      {"<-03>3", k2040, 999'999'999, Time(2039, 12, 31, 21, 0, 0, 999), 6},
      {"UTC0", 2'147'483'648, 0, Time(2038, 1, 19, 3, 14, 8, 0), 2},
  };
  for (const Case& c : cases) {
    FusoHorario fuso(c.zone);
    timespec moment{};
    moment.tv_sec = c.seconds;
    moment.tv_nsec = c.nanoseconds;
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.seconds);
    ExpectTime(LocalTimeOfMachineTime(moment), c.expected, c.day_of_week);
  }
}

// The server threads of a process wait on the wait lock, and a test forks its writers from such a
// process: a child forked while another thread held the lock must still be able to sleep.
TEST(RealClock, AChildForkedWhileAnotherThreadHoldsTheWaitLockCanSleep) {
  std::atomic<bool> held{false};
  std::thread holder([&] {
    auto lock = LockWaitState();
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  while (!held) std::this_thread::yield();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Sleep(1);
    _exit(0);
  }
  holder.join();
  int status = 0;
  pid_t done = 0;
  for (int polls = 0; polls < 1000 && (done = waitpid(child, &status, WNOHANG)) == 0; ++polls)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(done, child) << "the child's Sleep never returned";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
