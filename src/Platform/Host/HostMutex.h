// The host mutex of the simulator: recursive for its owner, with a wait that
// gives up at once. Host threads enter the system only while they hold it.
#pragma once

#include <mutex>

namespace Host {

class RecursiveMutex {
 public:
  void Lock() { mutex_.lock(); }
  // Takes the mutex when nobody else holds it (the owner takes it again);
  // never waits.
  bool TryLock() { return mutex_.try_lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace Host
