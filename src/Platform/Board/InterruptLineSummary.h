// A summary of everything an interrupt point asks for, in one word: true
// while the processor's lines are known to be low. An interrupt point that
// finds it true takes nothing and need not work the lines out.
//
// Working them out sets it (Processor.cpp) when neither controller line is
// raised, Cause holds no software request, and working them out again could
// change nothing by itself: no serial line is attached (the work-out takes
// in received bytes) and the clock is not driven from the host (it catches
// up with host time). Every writer that can raise a line or store a request
// clears it right after its change, before anything can read the lines
// again, and so does attaching a line or driving the clock from the host;
// the next point then works the lines out afresh. A write that can only
// lower lines (a status bit cleared, a reset) leaves it standing.
#pragma once

namespace Board {

namespace detail {
extern bool gInterruptLinesKnownLow;
}  // namespace detail

inline bool InterruptLinesKnownLow() { return detail::gInterruptLinesKnownLow; }
inline void ForgetInterruptLinesKnownLow() { detail::gInterruptLinesKnownLow = false; }

}  // namespace Board
