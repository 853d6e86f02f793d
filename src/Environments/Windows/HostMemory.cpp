/*
 * Hands out the main RAM window as a single block, with one flag recording whether it is taken.
 */
#include "Environments/Windows/HostMemory.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace {

constexpr uint32_t kCommitGrain = 64 * 1024;
bool gWindowTaken = false;

}  // namespace

Address AllocateHostMemory(uint32_t size) {
  if (size == 0 || size > Board::kMainRAM.size || gWindowTaken) return kNilAddress;
  // Rounds up to whole 64 KB grains: 1 byte commits 65536, and 65537 bytes commit 131072.
  const uint32_t committed = (size + kCommitGrain - 1) / kCommitGrain * kCommitGrain;
  Board::AddressSpace::SetMainRAMSize(committed);
  gWindowTaken = true;
  return Board::kMainRAM.base;
}

void ReleaseHostMemory(Address block) {
  if (block != Board::kMainRAM.base || !gWindowTaken) return;
  // The window goes back to the size the host reserves it with.
  Board::AddressSpace::SetMainRAMSize(Board::kDefaultMainRAMSize);
  gWindowTaken = false;
}
