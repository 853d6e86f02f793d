// A masked section around changes that interrupt-level code also makes:
// supervisor mode with interrupts masked for the object's lifetime. A
// section over the run-soon queues or the pending semaphores names its kind,
// so that a host running interrupt stand-ins on a thread of its own also
// holds that kind's lock (HostSections.h).
#pragma once

#include "Platform/Board/HostSections.h"
#include "Platform/Board/InterruptPoints.h"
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

// Whether a section that its caller found to have nothing to do may be
// passed by leaving the traces the full one would leave, and nothing else.
// Every term stands for a part of the full section that would do more:
inline bool EmptySectionMayBeShort() {
  // A host thread's interrupt stand-ins may change what the caller read
  // unlocked; the section's lock keeps them out.
  return !Board::HostSectionHookInstalled() &&
         // The trap's vector works out lines that are not known low (taking
         // in serial bytes, setting the summary), and RestoreMode's point may
         // then take an interrupt.
         Board::InterruptLinesKnownLow() &&
         // RestoreMode's point would take the bus error.
         Board::detail::gBusErrorPending == 0 &&
         // RestoreMode calls it when the section enabled interrupts again.
         Board::detail::gUnmaskedHook == nullptr &&
         // Another vector may do more on the trap than serve it.
         Board::ModeSwitchServedPlainly();
}

// The short form of a section with nothing to do, where it may be taken;
// false, with nothing done, where the caller must run the full one.
inline bool PassedEmptySectionShortly() {
  if (!EmptySectionMayBeShort()) return false;
#if TAVEL_BOARD_HARNESS
  // RestoreMode delivers a held-back loss where it enables interrupts.
  const bool enabling = (Board::ReadStatus() & Board::kStatusInterruptEnable) != 0;
#endif
  Board::LeaveEmptyMaskedSectionTraces();
#if TAVEL_BOARD_HARNESS
  if (enabling) Board::DeliverHeldBackPowerLoss();
#endif
  return true;
}
