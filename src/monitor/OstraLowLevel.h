// The monitor's allocation of the break module's eight comparator triples
// among the parties that share them: the monitor's own temporary
// breakpoints, the operating system's write protection and the remote
// debugger's watchpoints. Entry i of the table holds the owner code of the
// party that holds triple i, 0 while it is free.
//
// Allocating never writes a triple (its owner does); freeing always switches
// the triple off (enable 0). The table lives in the monitor's zeroed data:
// it is all free after every processor reset (ResetMonitorData) until
// init_hw_break_regs runs, and the system's restarts keep it.
#pragma once

#include <cstdint>

#include "Platform/Board/StoredWord.h"
#include "monitor/MonitorRAM.h"
#include "monitor/OstraBreakpointModule.h"

enum OstraBreakOwner : uint32_t {
  kBreakOwnerFree = 0,
  kBreakOwnerMonitor = 1,
  kBreakOwnerSystem = 2,  // write protection of memory regions
  kBreakOwnerRemoteDebugger = 3,
};

inline constexpr Board::StoredWords<uint32_t, kOstraBreakTripleCount> ostraBreakRegAlloc{
    Monitor::monitor_ram::kBreakRegAlloc};
// The two triples of the monitor's temporary breakpoints.
inline constexpr Board::StoredWord<int32_t> breakRegIndex1{Monitor::monitor_ram::kBreakRegIndex1};
inline constexpr Board::StoredWord<int32_t> breakRegIndex2{Monitor::monitor_ram::kBreakRegIndex2};

// The lowest free triple, now the owner's; -1 when all are held.
int32_t AllocateOstraBreakRegister(uint32_t owner);
// Frees triple `index` when the owner holds it (0), else -1 and nothing
// changes. An index of 8 or more (callers pass -1) frees every triple of the
// owner and answers 0.
int32_t DeallocateOstraBreakRegister(uint32_t owner, uint32_t index);
// Frees the owner's lowest triple that compares with `address`; -1 when the
// owner holds none.
int32_t DeallocateOstraBreakAddress(uint32_t owner, uint32_t address);
// Marks every triple free; the registers are left as they are.
void ResetOstraBreakRegisters();
// The number of free triples (0-8).
uint32_t OstraBreakpointCount();
// The number of triples the owner holds.
uint32_t OstraBreakpointsHeldBy(uint32_t owner);
// The register address of the lowest triple flagged in the control word (of
// triple 7 when none is); the hit flags are cleared, the other bits kept.
Address WhichBreakpointHit();

// The operating system's entries (owner 2).
int32_t GetOstraBreakpoint();
int32_t ReleaseOstraBreakpoint(int32_t index);

// Start-up: an empty table, then the monitor's two triples.
void init_hw_break_regs();

namespace Monitor {

// The caches of the two cores that have a configuration register (the
// Toshiba and the Nuvex core): its bit 0x20 enables the instruction cache,
// 0x10 the data cache. Another core has no such register and is left
// alone.
inline constexpr uint32_t kInstructionCacheEnable = 0x20;
inline constexpr uint32_t kDataCacheEnable = 0x10;
// The configuration for the core in core_id (0x70 on the Nuvex core, 0x74
// and the cache-lock control 0 on the Toshiba core), and the cache sizes.
void config_cache();
// which 0: the instruction cache, 1: the data cache, another value both;
// a non-zero disable clears their enable bits, 0 sets them.
void DisableCaches(uint32_t disable, uint32_t which);
// Toshiba core only: the 128 words at 0-0x1FC loaded with the lock bit of
// the cache-lock control set, so their lines stay in half the data cache.
void LockHalfDataCache();
uint32_t ReadToshibaConfigReg();
uint32_t ReadNuvexConfigReg();
// Where the monitor's own RAM begins (its initialised data, then its zeroed
// data): at the top of the system's hardware exception stack in low RAM,
// below everything the system gives its heap.
Address GetStartOfMonitorRAM();

}  // namespace Monitor
