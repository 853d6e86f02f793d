// The interrupt points. Code does not stop between two instructions here,
// so an interrupt gets in only where the model looks:
//   - after a store to an interrupt enable register (the controller's six,
//     a card-slot module's four);
//   - when RestoreMode loads the Status register;
//   - in Doze;
//   - when the virtual clock is advanced.
// At a point every admitted interrupt (Processor.h: InterruptAdmitted) is
// taken through the installed exception vector, one exception after the
// other while a line stays admitted, at most kMaximumInterruptsPerPoint of
// them: a source whose handler never clears it would hold the processor for
// ever on the device. Without an installed vector nothing is taken, since
// the board's own vector serves no interrupts; nor while the clock's latch
// hook runs (SystemControllerClock.h), inside a register access.
//
// The card-slot modules reach the processor through interrupt3 bit 2: it
// latches whenever a module's output rises, that is when one of its pins
// becomes pending (latched and enabled), and again when control bit 0 is
// switched back on while a pin is still pending (the handler's re-arming).
#pragma once

#include <csignal>
#include <cstdint>

#include "Platform/Board/InterruptLineSummary.h"

namespace Board {

inline constexpr uint32_t kMaximumInterruptsPerPoint = 64;
// The modelled address of an interrupted instruction (EPC of an interrupt).
inline constexpr uint32_t kInterruptPointAddress = 0x9FC00200;

namespace detail {
// WriteBreaks.cpp: the bus error of a store refused after it was made.
extern volatile std::sig_atomic_t gBusErrorPending;
// The point's whole work: the latch hook's test, the waiting bus error,
// then the admitted interrupts.
void TakeAdmittedInterruptsAtPoint();
}  // namespace detail

// Inline: RunNext passes several points, and with the lines known low and
// no bus error waiting there is nothing for the whole test to find.
inline void TakeAdmittedInterrupts() {
  if (InterruptLinesKnownLow() && detail::gBusErrorPending == 0) return;
  detail::TakeAdmittedInterruptsAtPoint();
}
// The processor waits for an interrupt: with none admitted and the clock's
// alarm armed and enabled, the virtual clock runs on to the alarm; then the
// point. A clock the host drives is never run on: its alarm comes in the
// host's time, and the doze takes only what is pending.
void Doze();
// The same wait, but the clock runs on only to an alarm due at or before
// the virtual tick `lastTick`; a later one stays armed and only the point
// is taken.
void DozeNoLaterThan(uint64_t lastTick);

// A test's look at every point as it is passed, masked or not, before what
// is admitted there is taken: so a test can count the points of a run and
// make an interrupt arrive at one of them (it raises a line or a request,
// which that point takes when Status admits it, or the first point after
// that does). A point inside the clock's latch hook is none. While an
// observer is set the lines are never known low, so that no point is
// passed unseen. Nil: none (a restart of the board removes it).
using InterruptPointObserver = void (*)();
void SetInterruptPointObserver(InterruptPointObserver observer);

}  // namespace Board
