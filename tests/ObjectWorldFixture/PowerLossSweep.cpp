/*
 * Runs a piece of work once to count its stores, then again from the same start for each possible
 * cut, and has the caller check what is left. A mark in the list of failed checks separates those
 * raised while the caller checks from earlier ones. A byte-for-byte copy of the memory around a
 * range, taken before the work, later shows whether anything strayed outside that range.
 */
#include "ObjectWorldFixture/PowerLossSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"

FailedChecksSince::FailedChecksSince() : mark_(FailedChecksReported().size()) {}

std::string FailedChecksSince::Reported() const {
  const std::vector<std::string>& checks = FailedChecksReported();
  std::string text;
  for (size_t i = mark_; i < checks.size(); ++i) text += checks[i] + "\n";
  return text;
}

// A non-fatal expectation, so one bad cut does not keep the sweep from trying the later ones.
void FailedChecksSince::ExpectNone(const std::string& what) const {
  const std::string reported = Reported();
  EXPECT_TRUE(reported.empty()) << "failed checks " << what << ":\n" << reported;
}

void SweepPowerLosses(const std::function<void()>& prepare, const std::function<void()>& work,
                      const std::function<void(uint64_t storesMade, bool finished)>& check) {
  prepare();
  Board::StartCountingStores();
  work();
  uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  // Both ends are included: with a total of 3 the runs let 0, 1, 2 and 3 stores through.
  for (uint64_t n = 0; n <= total; ++n) {
    prepare();
    Board::ResetProcessorMode();
    Board::ArmPowerLoss(n);
    bool finished = true;
    try {
      work();
    } catch (const Board::PowerLoss&) {
      finished = false;
    } catch (...) {
      // A loss met while another failure unwound is not thrown: that failure
      // arrives, with the power off.
      if (!Board::PowerLost()) throw;
    }
    // Work that catches the loss itself and returns normally still counts as unfinished.
    if (Board::PowerLost()) finished = false;
    Board::DisarmPowerLoss();
    Board::ResetProcessorMode();
    // Marked only now, so checks that failed inside the interrupted work are not held against the
    // recovery.
    const FailedChecksSince checks;
    check(n, finished);
    checks.ExpectNone("after the cut at store " + std::to_string(n) + " of " + std::to_string(total));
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
  // So are the method caches, which any dispatch may fill and every boot
  // empties; the rest of main RAM outside the given range is kept.
  std::vector<std::pair<Address, Address>> scratch;
  if (!objectMethodCachePtr.IsNil()) scratch.push_back({objectMethodCachePtr, objectMethodCachePtr + kObjectMethodCacheSize});
  if (!classMethodCachePtr.IsNil()) scratch.push_back({classMethodCachePtr, classMethodCachePtr + kClassMethodCacheSize});
  std::sort(scratch.begin(), scratch.end());
  // Needs the holes in ascending order. Keeping 0 to 100 around holes 20 to 30 and 50 to 60 gives
  // 0 to 20, 30 to 50 and 60 to 100. A hole that starts before `from` yields a reversed piece,
  // which `keep` drops.
  auto keepAround = [&](Address from, Address to) {
    for (const auto& [holeFrom, holeTo] : scratch) {
      if (holeTo <= from || holeFrom >= to) continue;
      keep(from, holeFrom);
      from = std::max(from, holeTo);
    }
    keep(from, to);
  };
  Address ramEnd = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize();
  Address end = begin + length;
  // The clamps let the given range lie partly or wholly outside main RAM: a side with nothing to
  // keep comes out empty or reversed.
  keepAround(Board::kMainRAM.base, std::min(begin, ramEnd));
  keepAround(std::max(end, Board::kMainRAM.base), ramEnd);
  for (const auto& [from, count] : ranges_) {
    size_t at = bytes_.size();
    bytes_.resize(at + count);
    std::memcpy(bytes_.data() + at, Board::HostPointer(from), count);
  }
}

// Walks the ranges in the order they were copied, since `bytes_` holds them end to end without
// separators.
bool SimulatedBytesOutside::Unchanged() const {
  size_t at = 0;
  for (const auto& [from, count] : ranges_) {
    if (std::memcmp(bytes_.data() + at, Board::HostPointer(from), count) != 0) return false;
    at += count;
  }
  return true;
}
