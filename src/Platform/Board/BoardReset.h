// How the board ends the running world and starts it again.
//
// A software restart (WellKnownReset) throws WarmReset; a power loss throws
// PowerLoss from the store that meets it (StoreHook.h). Neither derives from
// std::exception, so no handler of the system's own failures catches them:
// both unwind to the host's top level (RebootHarness.h). Every actor's base
// routine hands them on to the host's context rather than ending there, so
// that every actor context is abandoned with the world.
//
// Starting again:
//   RestartBoard   after a warm reset or a power loss: every system global
//                  is rebuilt (SystemGlobals.h) and the processor is back in
//                  its power-on mode; simulated RAM keeps its contents, a
//                  reset posted by a reset point is taken, and the power is
//                  back (stores reach memory again);
//   PowerOnBoard   as the first power-on: RAM reads 0 again (low memory with
//                  the vault, the system globals block, main RAM, the actor
//                  stacks) and the system controller's registers read 0
//                  again; the ROM image and the card windows are kept.
//                  It is a processor reset: the boot monitor's own data,
//                  which no restart of the system touches, starts afresh
//                  through the monitor's reset routine.
#pragma once

namespace Board {

struct WarmReset {};

[[noreturn]] void RaiseWarmReset();

void RestartBoard();
void PowerOnBoard();

// What a processor reset clears above the board: the monitor sets it once.
using ProcessorResetRoutine = void (*)();
void SetProcessorResetRoutine(ProcessorResetRoutine routine);

}  // namespace Board
