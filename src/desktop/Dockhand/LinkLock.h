// The link lock: serialises every use of the link objects by the program's
// two threads. It is re-entrant, since a link error reported while the lock
// is held closes the connection under the same lock, and it is taken in
// turn: both threads let go of it and take it again at once (the receive
// loop after every command, a sending after every piece), and a lock that
// favoured the one already running would starve the other.
//
// Work that must not run under the lock (a message box, during which the
// other thread may need the link) can be left for the moment the calling
// thread lets go of it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dockhand {

class LinkLock {
 public:
  void lock();
  void unlock();
  bool HeldByThisThread() const;
  // Runs `work` once this thread no longer holds the lock: at once when it
  // does not hold it now.
  void AfterRelease(std::function<void()> work);

 private:
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t nextTicket_ = 0;
  uint64_t serving_ = 0;
  std::thread::id owner_;
  int depth_ = 0;
  std::vector<std::function<void()>> deferred_;
};

}  // namespace dockhand
