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

SimulatedBytesOutside::SimulatedBytesOutside(Address begin, uint32_t length) {
  auto keep = [&](Address from, Address to) {
    if (to > from) ranges_.push_back({from, to - from});
  };
  keep(Board::kLowMemory.base, Board::kLowMemory.End());
  // The fastened-object stack is scratch that every walk of a cluster
  // writes and every boot empties.
  keep(Board::kSystemGlobals.base, Board::kFastenedObjectsAddress);
  keep(Board::kFastenedObjectsAddress + Board::kFastenedObjectsSize, Board::kSystemGlobals.End());
  Address ramEnd = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize();
  Address end = begin + length;
  keep(Board::kMainRAM.base, std::min(begin, ramEnd));
  keep(std::max(end, Board::kMainRAM.base), ramEnd);
  for (const auto& [from, count] : ranges_) {
    size_t at = bytes_.size();
    bytes_.resize(at + count);
    std::memcpy(bytes_.data() + at, Board::HostPointer(from), count);
  }
}

bool SimulatedBytesOutside::Unchanged() const {
  size_t at = 0;
  for (const auto& [from, count] : ranges_) {
    if (std::memcmp(bytes_.data() + at, Board::HostPointer(from), count) != 0) return false;
    at += count;
  }
  return true;
}
