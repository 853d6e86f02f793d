// Host faults taken while the simulator runs the system. The system runs on
// the window thread, so a stray access through a damaged image or a
// recursion that runs off an actor's stack would end the whole program
// with the host's signal. While the loop is armed, such a fault of the
// window thread jumps back to the frame the loop set instead, and the run
// ends with an error naming the image. A fault of another thread, one on a
// write-break page, or one taken while nothing is armed goes to whatever
// handled it before.
#pragma once

#include <csetjmp>

namespace HostFaults {

// The handlers (once per process) and, for the calling thread, a stack of
// their own to run on: a stack that ran off its end has no room left for
// them.
void CatchOnThisThread();

// The frame the loop sets with sigsetjmp(LoopFrame(), 1) before arming.
sigjmp_buf& LoopFrame();

// While armed, a fault of the thread that armed jumps to LoopFrame with
// its signal number (and disarms).
void Arm();
void Disarm();

}  // namespace HostFaults
