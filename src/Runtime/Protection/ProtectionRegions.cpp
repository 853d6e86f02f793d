#include "Runtime/Protection/ProtectionRegions.h"

#include <bit>

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit ProtectionRegions protectionRegions;

namespace {

constexpr uint64_t kSpaceEnd = uint64_t(1) << 32;

// The slot of the region with this base, or of the first with a higher one.
uint32_t SlotFor(Address base) {
  uint32_t slot = 0;
  while (slot < protectionRegions.count && protectionRegions.regions[slot].base < base) ++slot;
  return slot;
}

void Insert(uint32_t slot, const ProtectionRegion& region) {
  for (uint32_t i = protectionRegions.count; i > slot; --i) protectionRegions.regions[i] = protectionRegions.regions[i - 1];
  protectionRegions.regions[slot] = region;
  ++protectionRegions.count;
}

void Remove(uint32_t slot) {
  for (uint32_t i = slot; i + 1 < protectionRegions.count; ++i) protectionRegions.regions[i] = protectionRegions.regions[i + 1];
  --protectionRegions.count;
  protectionRegions.regions[protectionRegions.count] = ProtectionRegion{};
}

}  // namespace

bool RegionIsAligned(Address base, uint32_t length) {
  return std::has_single_bit(length) && base.Value() % length == 0;
}

RegionChange AddProtectionRegion(Address base, uint32_t length, uint8_t flags, bool unalignedAllowed) {
  if (length == 0) return RegionChange::kDone;
  uint32_t slot = SlotFor(base);
  bool replacing = slot < protectionRegions.count && protectionRegions.regions[slot].base == base;
  // A full table refuses only a new base: changing a region needs no slot.
  if (!replacing && protectionRegions.count >= kMaxProtectionRegions) return RegionChange::kTableFull;
  if (!RegionIsAligned(base, length) && !unalignedAllowed) return RegionChange::kUnusableParameters;
  // An aligned region always ends within the space; an unaligned one might not.
  if (uint64_t(base.Value()) + length > kSpaceEnd) return RegionChange::kUnusableParameters;
  if (replacing) {
    protectionRegions.regions[slot].length = length;
    protectionRegions.regions[slot].flags = flags;
  } else {
    Insert(slot, ProtectionRegion{base, length, flags});
  }
  return RegionChange::kDone;
}

RegionChange RemoveProtectionRegion(Address address, Address* removedBase) {
  for (uint32_t slot = 0; slot < protectionRegions.count; ++slot) {
    if (!protectionRegions.regions[slot].Contains(address)) continue;
    if (removedBase != nullptr) *removedBase = protectionRegions.regions[slot].base;
    Remove(slot);
    return RegionChange::kDone;
  }
  return RegionChange::kNoSuchRegion;
}

bool RangeIsProtected(Address address, uint32_t length) {
  uint32_t slot = 0;
  while (slot < protectionRegions.count && !protectionRegions.regions[slot].Contains(address)) ++slot;
  // A range that starts outside every region is not protected, whatever it
  // runs into.
  uint64_t end = uint64_t(address.Value()) + length;
  for (; slot < protectionRegions.count; ++slot) {
    const ProtectionRegion& region = protectionRegions.regions[slot];
    if (region.base.Value() >= end) break;  // this one and all after it start past the range
    if (region.flags & kRegionProtectingFlags) return true;
  }
  return false;
}
