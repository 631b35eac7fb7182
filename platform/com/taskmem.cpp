/*
 * Wraps malloc, realloc and free with one atomic count of live blocks and a test hook that can
 * make a request fail.
 */
#include "platform/com/taskmem.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<int32_t> outstanding_blocks{0};
std::atomic<TaskMemoryFailureForTests> failure_for_tests{nullptr};

bool FailsForTests() {
  const TaskMemoryFailureForTests fails = failure_for_tests.load();
  return fails != nullptr && fails();
}
}  // namespace

void* CoTaskMemAlloc(size_t size) {
  if (FailsForTests()) return nullptr;
  // malloc(0) may return null, which would look like a lack of memory.
  void* block = malloc(size == 0 ? 1 : size);
  if (block != nullptr) ++outstanding_blocks;
  return block;
}

void* CoTaskMemRealloc(void* block, size_t size) {
  if (block == nullptr) return CoTaskMemAlloc(size);
  if (size == 0) {
    CoTaskMemFree(block);
    return nullptr;
  }
  if (FailsForTests()) return nullptr;
  // One block replaces another, or the old one survives a failure, so the count stays as it is.
  return realloc(block, size);
}

void CoTaskMemFree(void* block) {
  if (block == nullptr) return;
  --outstanding_blocks;
  free(block);
}

int32_t TaskMemoryOutstandingBlocks() { return outstanding_blocks.load(); }

TaskMemoryFailureForTests SetTaskMemoryFailureForTests(TaskMemoryFailureForTests fails) {
  return failure_for_tests.exchange(fails);
}
