// The one store hook: every store into simulated memory calls BeforeStore
// first (the memory API in SimulatedMemory.h does; nothing else may write
// simulated memory).
//
// Test harness. With TAVEL_BOARD_HARNESS=1 the hook carries
//   - the power-loss injector: ArmPowerLoss(n) lets n more stores reach
//     memory; the power fails at the store after them, which is not made, and
//     PowerLoss is thrown from it;
//   - the power off: from the loss until the board restarts (RestartBoard,
//     PowerOnBoard) or the injector is disarmed, every store is refused, as
//     on a device without power: the stores that catch blocks and destructors
//     make while the loss unwinds never reach memory. They are not thrown
//     again (a second throw from a destructor that the loss unwinds would end
//     the program); they are dropped and counted (StoresRefused), so that a
//     test can see where they were attempted. A loss that comes due while
//     another exception unwinds is not thrown either: the power goes off and
//     the host's top level finds it off (PowerLost) when the work returns;
//   - masked sections: while interrupts are masked (MaskAllInterrupts ...
//     RestoreMode, ProcessorMode.h) a loss that comes due is held back: the
//     section's stores all reach memory and RestoreMode throws the loss when
//     it unmasks interrupts;
//   - a store counter, so that a test can size an operation before cutting it
//     off at each of its stores;
// and the named reset points of ResetPoint.h count down. The write protection
// of protected regions will check here too.
//
// Because a loss is thrown from the store that meets it, code that stores
// into simulated memory must not be declared noexcept, destructors included
// (they are noexcept unless declared noexcept(false)).
//
// Which build carries it: the library Platform_Board, which is what ships
// (the simulator, the device image and their benchmarks), is compiled with
// TAVEL_BOARD_HARNESS=0: the hook is an empty inline function, a store is a
// plain byte-swapped host store, and the harness functions below do not
// exist. Platform_Board_Harness is the same code with TAVEL_BOARD_HARNESS=1
// and hands the definition to everything built over it for the tests (the
// harness variants of the system's libraries, the test programs). One
// program never links both.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

#if !defined(TAVEL_BOARD_HARNESS)
#error "TAVEL_BOARD_HARNESS is not defined: link Platform_Board or Platform_Board_Harness"
#endif

namespace Board {

// The power failed. Deliberately not derived from std::exception, so that no
// handler of the system's own failures can swallow it: it unwinds to the
// host's top level, which keeps simulated RAM and boots again.
struct PowerLoss {};

#if TAVEL_BOARD_HARNESS

// True while the injector is armed, a loss is held back, the power is off
// or stores are counted; the inline test keeps unwatched stores cheap.
extern bool gStoreHookWatching;
bool StoreHookSlowPath(Address address, uint32_t width);

// Whether stores pass unobserved, so that a run of them may be one copy.
inline bool StoresUnwatched() { return !gStoreHookWatching; }

// Whether the store may reach memory (false: the power is off).
inline bool BeforeStore(Address address, uint32_t width) {
  if (gStoreHookWatching) [[unlikely]]
    return StoreHookSlowPath(address, width);
  return true;
}

// Lets `storesBeforeLoss` more stores reach memory; the next one fails.
// Takes `count` stores as made without making them one by one: when no
// cut can fall among them (the power is on and an armed loss has at least
// that many stores left), no write break is set and no watcher asks for
// their addresses. Then they are counted and the caller writes the bytes
// they would leave; otherwise nothing changes and it stores one by one.
bool TakeStoresAtOnce(uint64_t count);

void ArmPowerLoss(uint64_t storesBeforeLoss);
// The same, but no masked section holds this loss back: it cuts wherever it
// comes due, as a reset line or a brown-out does on the device. It is how a
// test reaches the states that a masked section's own repair at the next
// boot is there for.
void ArmUnmaskablePowerLoss(uint64_t storesBeforeLoss);
// Also forgets a loss held back by a masked section, and ends a loss that
// came: the power is back, as after a restart.
void DisarmPowerLoss();
bool PowerLossArmed();
// A loss came due inside a masked section and waits for its end.
bool PowerLossHeldBack();

// The power fails now, wherever the software is (a switch-off that keeps
// RAM): it goes off first, so that every store from here to the restart is
// refused and counted as after a loss at a store, then PowerLoss is thrown.
// While another exception unwinds it cannot be thrown (that would end the
// program) and the power is only off: the top level finds it so.
void LosePowerNow();

// The power failed and has not come back: every store is refused.
bool PowerLost();
// What cleanup that runs while a loss unwinds asks: with the power off the
// device has stopped, and work on a half-written heap would only trip its
// checks.
inline bool PowerIsOn() { return !PowerLost(); }
// Stores refused since the last arming.
uint64_t StoresRefused();
// The power comes back (the board's restarts call it).
void RestorePower();

// Counts the stores that reach memory from now on.
void StartCountingStores();
uint64_t StoresCounted();
void StopCountingStores();
// While counting, the watcher (nil: none) is told each store before it is
// made, StoresCounted() being its index from 0: a sweep can tell from a run
// of the work where its cuts will fall.
using StoreWatcher = void (*)(Address address, uint32_t width);
void WatchCountedStores(StoreWatcher watcher);

// Called by RestoreMode when interrupts are unmasked: throws a held-back loss
// (or, while another exception unwinds, only turns the power off).
void DeliverHeldBackPowerLoss();

#else

inline constexpr bool StoresUnwatched() { return true; }
inline constexpr bool TakeStoresAtOnce(uint64_t) { return true; }
inline constexpr bool BeforeStore(Address, uint32_t) { return true; }
inline constexpr bool PowerIsOn() { return true; }

#endif

}  // namespace Board
