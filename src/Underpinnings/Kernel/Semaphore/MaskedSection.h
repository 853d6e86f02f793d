// A masked section around changes that interrupt-level code also makes:
// supervisor mode with interrupts masked for the object's lifetime. A
// section over the run-soon queues or the pending semaphores names its kind,
// so that a host running interrupt stand-ins on a thread of its own also
// holds that kind's lock (HostSections.h).
#pragma once

#include "Platform/Board/HostSections.h"
#include "Platform/Board/ProcessorMode.h"

class MaskedSection {
 public:
  explicit MaskedSection(Board::HostSection section = Board::HostSection::kNone)
      : previous_(SetSupervisorMode()), section_(section) {
    MaskAllInterrupts();
    Board::EnterHostSection(section_);
  }
  // Restoring the mode may deliver a power loss held back inside the
  // section: the host lock is given back first.
  ~MaskedSection() noexcept(false) {
    Board::LeaveHostSection(section_);
    RestoreMode(previous_);
  }
  MaskedSection(const MaskedSection&) = delete;
  MaskedSection& operator=(const MaskedSection&) = delete;

 private:
  ProcessorModeBits previous_;
  Board::HostSection section_;
};
