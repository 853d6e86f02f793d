#include "ObjectWorldFixture/PowerLossSweep.h"

#include <algorithm>
#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check) {
  prepare();
  Board::StartCountingStores();
  work();
  uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  for (uint64_t n = 0; n <= total; ++n) {
    prepare();
    Board::ResetProcessorMode();
    Board::ArmPowerLoss(n);
    bool finished = true;
    try {
      work();
    } catch (const Board::PowerLoss&) {
      finished = false;
    }
    Board::DisarmPowerLoss();
    Board::ResetProcessorMode();
    check(n, finished);
  }
}

std::vector<std::byte> SimulatedBytesOutside(Address begin, uint32_t length) {
  std::vector<std::byte> bytes;
  auto take = [&](Address from, Address to) {
    if (to <= from) return;
    size_t at = bytes.size();
    bytes.resize(at + (to - from));
    std::memcpy(bytes.data() + at, Board::HostPointer(from), to - from);
  };
  take(Board::kLowMemory.base, Board::kLowMemory.End());
  // The fastened-object stack is scratch that every walk of a cluster
  // writes and every boot empties.
  take(Board::kSystemGlobals.base, Board::kFastenedObjectsAddress);
  take(Board::kFastenedObjectsAddress + Board::kFastenedObjectsSize, Board::kSystemGlobals.End());
  Address ramEnd = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize();
  Address end = begin + length;
  take(Board::kMainRAM.base, std::min(begin, ramEnd));
  take(std::max(end, Board::kMainRAM.base), ramEnd);
  return bytes;
}
