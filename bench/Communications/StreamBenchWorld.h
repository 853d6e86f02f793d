// What the stream benchmarks share: the whole main RAM window for the life
// of a world (so that a heap of several megabytes fits; the usual size
// again afterwards) under a stream class world.
#pragma once

#include <cstdint>

#include "Communications/Streams/StreamClassWorld.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"

struct WholeMainRAM {
  WholeMainRAM() : previous(Board::AddressSpace::MainRAMSize()) {
    Board::AddressSpace::SetMainRAMSize(Board::kMainRAM.size);
  }
  ~WholeMainRAM() { Board::AddressSpace::SetMainRAMSize(previous); }
  WholeMainRAM(const WholeMainRAM&) = delete;
  WholeMainRAM& operator=(const WholeMainRAM&) = delete;
  uint32_t previous;
};
