#include "monitor/OstraLowLevel.h"

#include "Platform/Board/BoardReset.h"
#include "monitor/NormalInterrupt.h"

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
