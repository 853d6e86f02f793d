// The table of write-protected memory regions: at most eight, in ascending
// order of base address, one per base. The protection server changes it and
// programs the break triples from it; the table alone says what is meant to
// be protected, whatever the hardware could take.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// Bits of a region's flags.
enum ProtectionRegionFlag : uint8_t {
  kRegionWatchesReads = 1u << 0,
  kRegionWatchesWrites = 1u << 1,
  kRegionWithoutRangeCondition = 1u << 2,  // leaves out the triple's condition bit 0x20
  kRegionOptional = 1u << 3,               // may be left out when triples run short
  kRegionWatchesFetches = 1u << 5,
  kRegionStoredOnly = 1u << 6,             // kept in the table; means nothing to the hardware
};
// A region with any of these counts as protected.
inline constexpr uint8_t kRegionProtectingFlags = kRegionWatchesReads | kRegionWatchesWrites | kRegionWatchesFetches;

struct ProtectionRegion {
  Address base;
  uint32_t length = 0;
  uint8_t flags = 0;

  // Whether the address lies in [base, base + length).
  bool Contains(Address address) const { return address >= base && address - base < length; }
  uint64_t End() const { return uint64_t(base.Value()) + length; }
};

inline constexpr uint32_t kMaxProtectionRegions = 8;

struct ProtectionRegions {
  uint16_t count = 0;
  ProtectionRegion regions[kMaxProtectionRegions] = {};
};

extern ProtectionRegions protectionRegions;

// What a change of the table came to.
enum class RegionChange : uint8_t {
  kDone,
  kTableFull,            // a new base with eight regions in the table
  kUnusableParameters,   // not aligned as the hardware needs, or past the end of the space
  kNoSuchRegion,         // no region contains the address
};

// Whether the hardware takes the region as it is: the length a power of two
// and the base a multiple of it.
bool RegionIsAligned(Address base, uint32_t length);

// Gives the region with this base the new length and flags, or inserts a new
// one in order. A length of 0 changes nothing. Unaligned regions are taken
// only when `unalignedAllowed`; none may run past the end of the space.
RegionChange AddProtectionRegion(Address base, uint32_t length, uint8_t flags, bool unalignedAllowed);

// Removes the first region that contains the address; `removedBase`
// receives its base.
RegionChange RemoveProtectionRegion(Address address, Address* removedBase = nullptr);

// Whether [address, address + length) is protected: false unless a region
// contains the address; then whether that region or one of those after it
// that start inside the range has a protecting flag.
bool RangeIsProtected(Address address, uint32_t length);
