// The committed main RAM and the system globals block, kept when made and
// put back on request: a world built once can then be handed, unchanged, to
// each round of work that rewrites it (a benchmark round, one countdown of
// a reset-point test). Host-side state is not kept: what the work keeps in
// host variables must be set up again by the caller.
//
// Restoring copies the bytes directly, past the store hook, so that neither
// a power-loss injector nor a store count sees it.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

class MemorySnapshot {
 public:
  MemorySnapshot() {
    ranges_.push_back({Board::kMainRAM.base, Board::AddressSpace::MainRAMSize()});
    ranges_.push_back({Board::kSystemGlobals.base, Board::kSystemGlobals.size});
    for (const auto& [from, count] : ranges_) {
      size_t at = bytes_.size();
      bytes_.resize(at + count);
      std::memcpy(bytes_.data() + at, Board::HostPointer(from), count);
    }
  }

  void Restore() const {
    size_t at = 0;
    for (const auto& [from, count] : ranges_) {
      std::memcpy(Board::HostPointer(from), bytes_.data() + at, count);
      at += count;
    }
  }

 private:
  std::vector<std::pair<Address, uint32_t>> ranges_;
  std::vector<std::byte> bytes_;
};
