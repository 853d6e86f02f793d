// Named events of the host: the desktop's automatically reset events that
// two programs create or open by name, as POSIX named semaphores. A set
// event stays set until one waiter takes it; setting it again before then
// changes nothing, so two sets may wake a waiter once.
#pragma once

#include <semaphore.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Host/HostResult.h"

namespace Host {

class NamedEvent {
 public:
  NamedEvent() = default;
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;
  NamedEvent(NamedEvent&& other) noexcept;
  NamedEvent& operator=(NamedEvent&& other) noexcept;
  ~NamedEvent();

  // Creates the clear event, or opens it when another program made it
  // (`Created` tells which).
  static Result<NamedEvent> Open(std::string_view name);
  // Forgets the name; programs that have the event open keep it.
  static void Remove(std::string_view name);

  bool IsOpen() const { return semaphore_ != nullptr; }
  bool Created() const { return created_; }
  const std::string& ObjectName() const { return objectName_; }

  void Set();
  // Whether the event is set now, without taking it.
  bool IsSet() const;
  // Takes the event when it is set, waiting at most `milliseconds`.
  bool Wait(uint32_t milliseconds);
  // Takes the first set event of `events`, waiting at most `milliseconds`:
  // its index, or -1 when none was set in time.
  static int WaitAny(const std::vector<NamedEvent*>& events, uint32_t milliseconds);

 private:
  sem_t* semaphore_ = nullptr;
  std::string objectName_;
  bool created_ = false;
};

}  // namespace Host
