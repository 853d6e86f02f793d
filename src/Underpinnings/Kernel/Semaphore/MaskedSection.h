// A masked section around changes that interrupt-level code also makes:
// supervisor mode with interrupts masked for the object's lifetime.
#pragma once

#include "Platform/Board/ProcessorMode.h"

class MaskedSection {
 public:
  MaskedSection() : previous_(SetSupervisorMode()) { MaskAllInterrupts(); }
  // Restoring the mode may deliver a power loss held back inside the section.
  ~MaskedSection() noexcept(false) { RestoreMode(previous_); }
  MaskedSection(const MaskedSection&) = delete;
  MaskedSection& operator=(const MaskedSection&) = delete;

 private:
  ProcessorModeBits previous_;
};
