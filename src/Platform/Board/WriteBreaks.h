// The break module's write comparators, as the board enforces them. A triple
// that is on (enable bit 0x40) and watches writes (0x100) refuses every store
// of the user-mode program that meets its range: the store is not made, the
// triple's bit is set in the module's control word, and the processor takes
// a bus error at the store, which the system does not serve (the monitor's
// exception handling finds the triple that fired). Supervisor code, which
// keeps the vault and installs the vectors in its own sections, writes
// freely. With the range condition (0x20) a triple covers its address with
// the bits under its mask ignored; without it, only the word at its address.
//
// The board reads the triples again whenever they change: the module's view
// (monitor/OstraBreakpointModule.h) says so after every store into a
// triple, and a power-on clears them. Only the test harness checks stores
// (StoreHook.h); what ships keeps its stores plain.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/StoreHook.h"

namespace Board {

inline constexpr uint32_t kBreakModuleFirstTriple = 0x10;
inline constexpr uint32_t kBreakModuleTripleSize = 16;
inline constexpr uint32_t kBreakModuleTripleCount = 8;
inline constexpr uint32_t kBreakTripleEnableOn = 0x40;
inline constexpr uint32_t kBreakTripleWatchesWrites = 0x100;
inline constexpr uint32_t kBreakTripleRangeCondition = 0x20;
// The exception a refused store raises, and the modelled address of the
// store it reports.
inline constexpr uint32_t kExceptionDataBusError = 7;
inline constexpr uint32_t kWriteBreakStoreAddress = 0x9FC00500;

// Reads the triples again after a change.
void BreakModuleChanged();

// The first triple that refuses a user-mode store of `width` bytes at the
// address; -1 when none does (or the store is the supervisor's).
int32_t WriteBreakFor(Address address, uint32_t width);

// For the store hook: when a triple refuses the store, flags it and takes
// the exception (which may not return); true: the store must not be made.
bool RefuseWatchedStore(Address address, uint32_t width);

// For the shipped board's pages, once a store of `width` bytes at the
// address has been made: when a triple refuses it, flags the triple, keeps
// its bus error for the next interrupt point and answers true (the store
// must then be undone). Safe in a signal handler.
bool RefuseStoreMade(Address address, uint32_t width);
// At an interrupt point: the bus error of a store refused after it was
// made, if one waits (it may not return).
void TakePendingWriteBreak();
// A power-on: no bus error waits any more.
void ForgetPendingWriteBreak();

#if TAVEL_BOARD_HARNESS
// The store hook's side (StoreHook.cpp): while a triple watches writes,
// every store is checked against the triples before it counts for the
// power-loss injector or the store counter.
void WatchWriteBreaks(bool on);
#endif

}  // namespace Board
