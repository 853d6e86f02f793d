#include "Platform/Board/WriteBreaks.h"

#include <csignal>
#include <cstring>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/WriteBreakPages.h"

namespace Board {

// A store refused after it was made (the shipped board's pages): its bus
// error waits for the next interrupt point. The page guard's trap handler
// sets it, so it is a signal-safe flag the interrupted code reads afresh.
volatile std::sig_atomic_t detail::gBusErrorPending = 0;

namespace {

using detail::gBusErrorPending;

struct WatchedRange {
  uint32_t triple = 0;
  uint64_t first = 0;
  uint64_t last = 0;
};

// The write-watching triples as last told. A module cleared behind the
// board's back leaves ranges here that no triple holds any more: a store
// they catch is checked against the triple as it stands before it is
// refused.
WatchedRange gRanges[kBreakModuleTripleCount];
uint32_t gRangeCount = 0;

Address TripleWord(uint32_t index, uint32_t offset) {
  return kBreakpointModuleRegisters + kBreakModuleFirstTriple + kBreakModuleTripleSize * index + offset;
}

// The triple's range as it stands; false when it watches no writes.
bool TripleRange(uint32_t index, WatchedRange& range) {
  const uint32_t enable = Load32(TripleWord(index, 4));
  if ((enable & kBreakTripleEnableOn) == 0 || (enable & kBreakTripleWatchesWrites) == 0) return false;
  const uint32_t address = Load32(TripleWord(index, 0));
  const uint32_t mask = (enable & kBreakTripleRangeCondition) != 0 ? Load32(TripleWord(index, 8)) : 3u;
  range = {index, address & ~mask, (address & ~mask) | mask};
  return true;
}

bool Meets(const WatchedRange& range, uint64_t first, uint64_t last) {
  return first <= range.last && last >= range.first;
}

// The module flags the triple itself: no store of the program's, so neither
// the store hook's counter nor a power loss meets it.
void FlagTriple(uint32_t index) {
  const uint32_t control = Load32(kBreakpointModuleRegisters) | (1u << index);
  const uint32_t stored = detail::BigEndian32(control);
  std::memcpy(HostPointer(kBreakpointModuleRegisters), &stored, sizeof stored);
}

}  // namespace

void BreakModuleChanged() {
  gRangeCount = 0;
  for (uint32_t i = 0; i < kBreakModuleTripleCount; ++i)
    if (TripleRange(i, gRanges[gRangeCount])) ++gRangeCount;
#if TAVEL_BOARD_HARNESS
  WatchWriteBreaks(gRangeCount != 0);
#else
  GuardedRange guarded[kBreakModuleTripleCount];
  for (uint32_t i = 0; i < gRangeCount; ++i) guarded[i] = {gRanges[i].first, gRanges[i].last};
  GuardWriteBreakPages(guarded, gRangeCount);
#endif
}

int32_t WriteBreakFor(Address address, uint32_t width) {
  if (gRangeCount == 0 || !InUserMode()) return -1;
  const uint64_t first = address.Value();
  const uint64_t last = first + (width == 0 ? 1 : width) - 1;
  for (uint32_t i = 0; i < gRangeCount; ++i) {
    if (!Meets(gRanges[i], first, last)) continue;
    WatchedRange now;
    if (TripleRange(gRanges[i].triple, now) && Meets(now, first, last)) return int32_t(now.triple);
  }
  return -1;
}

bool RefuseWatchedStore(Address address, uint32_t width) {
  const int32_t triple = WriteBreakFor(address, width);
  if (triple < 0) return false;
  FlagTriple(uint32_t(triple));
  TakeException(kExceptionDataBusError, kWriteBreakStoreAddress);
  return true;
}

bool RefuseStoreMade(Address address, uint32_t width) {
  const int32_t triple = WriteBreakFor(address, width);
  if (triple < 0) return false;
  FlagTriple(uint32_t(triple));
  gBusErrorPending = 1;
  return true;
}

void ForgetPendingWriteBreak() { gBusErrorPending = 0; }

void TakePendingWriteBreak() {
  if (gBusErrorPending == 0) return;
  gBusErrorPending = 0;
  TakeException(kExceptionDataBusError, kWriteBreakStoreAddress);
}

}  // namespace Board
