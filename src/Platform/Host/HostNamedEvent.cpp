/*
 * Builds automatically reset events on POSIX named semaphores, where a count above zero means set
 * and taking the event lowers the count. Each object owns its handle, which moves with it and is
 * closed on destruction; the name lives on until Remove.
 */
#include "Platform/Host/HostNamedEvent.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "Platform/Host/HostSharedMemory.h"

namespace Host {

NamedEvent::NamedEvent(NamedEvent&& other) noexcept { *this = std::move(other); }

NamedEvent& NamedEvent::operator=(NamedEvent&& other) noexcept {
  if (this != &other) {
    if (semaphore_) sem_close(semaphore_);
    semaphore_ = other.semaphore_;
    objectName_ = std::move(other.objectName_);
    created_ = other.created_;
    // Leaves the source closed, so that its destructor does not close the handle now owned here.
    other.semaphore_ = nullptr;
  }
  return *this;
}

NamedEvent::~NamedEvent() {
  if (semaphore_) sem_close(semaphore_);
}

Result<NamedEvent> NamedEvent::Open(std::string_view name) {
  NamedEvent event;
  event.objectName_ = SharedMemoryObjectName(name);
  // O_EXCL makes creation fail when the name exists, which is how the creator is told from an
  // opener; the initial count 0 is the clear state.
  sem_t* semaphore = sem_open(event.objectName_.c_str(), O_CREAT | O_EXCL, 0600, 0);
  if (semaphore != SEM_FAILED) {
    event.created_ = true;
  } else if (errno == EEXIST) {
    semaphore = sem_open(event.objectName_.c_str(), 0);
  }
  if (semaphore == SEM_FAILED) return SystemError{errno, "sem_open"};
  event.semaphore_ = semaphore;
  return event;
}

void NamedEvent::Remove(std::string_view name) { sem_unlink(SharedMemoryObjectName(name).c_str()); }

// Takes a count left by an earlier set before giving one: the event holds
// at most one set for its waiters.
void NamedEvent::Set() {
  if (!semaphore_) return;
  // A count of 1 left by an earlier set is taken here, so the post below brings it back to 1, not
  // 2.
  while (sem_trywait(semaphore_) == 0) {
  }
  sem_post(semaphore_);
}

bool NamedEvent::IsSet() const {
  int value = 0;
  return semaphore_ && sem_getvalue(semaphore_, &value) == 0 && value > 0;
}

bool NamedEvent::Wait(uint32_t milliseconds) {
  if (!semaphore_) return false;
  timespec until{};
  // sem_timedwait takes an absolute CLOCK_REALTIME deadline, so a retry after EINTR does not
  // lengthen the wait.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += milliseconds / 1000;
  until.tv_nsec += long(milliseconds % 1000) * 1000000;
  // The nanoseconds must stay below one second: 1500 ms from 10.7 s gives 11 s and 1200000000 ns,
  // carried to 12.2 s.
  if (until.tv_nsec >= 1000000000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000;
  }
  while (sem_timedwait(semaphore_, &until) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Named semaphores have no wait for several at once: the events are tried
// in order, with a short sleep between the rounds.
int NamedEvent::WaitAny(const std::vector<NamedEvent*>& events, uint32_t milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Every round starts at index 0, so the lowest set event wins. The deadline is checked after a
    // round, so a wait of 0 still tries each event once.
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] && events[i]->semaphore_ && sem_trywait(events[i]->semaphore_) == 0) return int(i);
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace Host
