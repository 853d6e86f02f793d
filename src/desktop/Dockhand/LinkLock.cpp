/*
 * Hands the lock out by ticket: a thread waits until the number being served is its own, and only
 * the outermost unlock serves the next.
 */
#include "desktop/Dockhand/LinkLock.h"

namespace dockhand {

void LinkLock::lock() {
  std::unique_lock guard(mutex_);
  if (depth_ > 0 && owner_ == std::this_thread::get_id()) {
    ++depth_;
    return;
  }
  const uint64_t ticket = nextTicket_++;
  turn_.wait(guard, [&] { return serving_ == ticket; });
  owner_ = std::this_thread::get_id();
  depth_ = 1;
}

void LinkLock::unlock() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard guard(mutex_);
    if (--depth_ > 0) return;
    owner_ = std::thread::id();
    ++serving_;
    work.swap(deferred_);
  }
  // Waking a single waiter could pick one whose ticket is not next and leave the right one asleep.
  turn_.notify_all();
  // Runs without mutex_, so a step may take the lock itself.
  for (auto& step : work) step();
}

bool LinkLock::HeldByThisThread() const {
  std::lock_guard guard(mutex_);
  return depth_ > 0 && owner_ == std::this_thread::get_id();
}

void LinkLock::AfterRelease(std::function<void()> work) {
  {
    std::lock_guard guard(mutex_);
    if (depth_ > 0 && owner_ == std::this_thread::get_id()) {
      deferred_.push_back(std::move(work));
      return;
    }
  }
  work();
}

}  // namespace dockhand
