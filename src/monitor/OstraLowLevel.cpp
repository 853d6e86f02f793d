#include "monitor/OstraLowLevel.h"

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/NormalInterrupt.h"
#include "monitor/OstraMiscellaneous.h"

namespace {

// A power-on of the board is a processor reset: the monitor's data starts
// afresh (the system's own restarts leave it as it is).
[[maybe_unused]] const bool kMonitorDataResetAtPowerOn =
    (Board::SetProcessorResetRoutine(&ResetMonitorData), true);

void Free(uint32_t index) {
  ostraBreakRegAlloc[index] = kBreakOwnerFree;
  OstraBreakpointModule::Triple(index).SetEnable(0);
}

}  // namespace

int32_t AllocateOstraBreakRegister(uint32_t owner) {
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) {
    if (ostraBreakRegAlloc[i] != kBreakOwnerFree) continue;
    ostraBreakRegAlloc[i] = owner;
    return int32_t(i);
  }
  return -1;
}

int32_t DeallocateOstraBreakRegister(uint32_t owner, uint32_t index) {
  if (index < kOstraBreakTripleCount) {
    if (ostraBreakRegAlloc[index] != owner || owner == kBreakOwnerFree) return -1;
    Free(index);
    return 0;
  }
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i)
    if (ostraBreakRegAlloc[i] == owner && owner != kBreakOwnerFree) Free(i);
  return 0;
}

int32_t DeallocateOstraBreakAddress(uint32_t owner, uint32_t address) {
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) {
    if (ostraBreakRegAlloc[i] != owner || owner == kBreakOwnerFree) continue;
    if (OstraBreakpointModule::Triple(i).BreakAddress() != address) continue;
    Free(i);
    return 0;
  }
  return -1;
}

void ResetOstraBreakRegisters() {
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) ostraBreakRegAlloc[i] = kBreakOwnerFree;
}

uint32_t OstraBreakpointsHeldBy(uint32_t owner) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i)
    if (ostraBreakRegAlloc[i] == owner) ++count;
  return count;
}

uint32_t OstraBreakpointCount() { return OstraBreakpointsHeldBy(kBreakOwnerFree); }

Address WhichBreakpointHit() {
  uint32_t control = OstraBreakpointModule::Control();
  uint32_t hit = kOstraBreakTripleCount - 1;
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) {
    if ((control >> i) & 1) {
      hit = i;
      break;
    }
  }
  OstraBreakpointModule::SetControl(control & ~kOstraBreakHitFlags);
  return OstraBreakpointModule::Triple(hit).GetAddress();
}

int32_t GetOstraBreakpoint() { return AllocateOstraBreakRegister(kBreakOwnerSystem); }

int32_t ReleaseOstraBreakpoint(int32_t index) {
  return DeallocateOstraBreakRegister(kBreakOwnerSystem, uint32_t(index));
}

void init_hw_break_regs() {
  ResetOstraBreakRegisters();
  breakRegIndex1 = AllocateOstraBreakRegister(kBreakOwnerMonitor);
  breakRegIndex2 = AllocateOstraBreakRegister(kBreakOwnerMonitor);
}

namespace Monitor {

namespace {
constexpr uint32_t kLockedWords = 128;
}  // namespace

void config_cache() {
  if (core_id == kNuvexCore) {
    Board::WriteConfiguration(0x70);
  } else if (core_id == kToshibaCore) {
    Board::WriteConfiguration(0x74);
    Board::WriteCacheLockControl(0);
  }
  icache_size = 4096;
  dcache_size = 1024;
}

void DisableCaches(uint32_t disable, uint32_t which) {
  if (core_id != kToshibaCore && core_id != kNuvexCore) return;
  const uint32_t bits = which == 0 ? kInstructionCacheEnable
                        : which == 1 ? kDataCacheEnable
                                     : kInstructionCacheEnable | kDataCacheEnable;
  const uint32_t configuration = Board::ReadConfiguration();
  Board::WriteConfiguration(disable != 0 ? configuration & ~bits : configuration | bits);
}

void LockHalfDataCache() {
  if (core_id != kToshibaCore) return;
  const uint32_t lock = Board::ReadCacheLockControl();
  Board::WriteCacheLockControl(lock | Board::kCacheLockDataBit);
  for (uint32_t i = 0; i < kLockedWords; ++i) (void)Board::Load32(Address(4 * i));
  Board::WriteCacheLockControl(lock & ~Board::kCacheLockDataBit);
}

uint32_t ReadToshibaConfigReg() { return Board::ReadConfiguration(); }
uint32_t ReadNuvexConfigReg() { return Board::ReadConfiguration(); }

// The system's exception stack grows down from where the monitor's RAM
// begins; the heap lies far above both.
static_assert(Board::kMonitorDataStart == Board::kHardwareExceptionStackTop);
Address GetStartOfMonitorRAM() { return Board::kMonitorDataStart; }

}  // namespace Monitor
