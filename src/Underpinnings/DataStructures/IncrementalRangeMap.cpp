#include "Underpinnings/DataStructures/IncrementalRangeMap.h"

namespace {

struct ImageWalk {
  RangeMap::MappedFunction mapped;
  void* parameters;
};

uint8_t PassImage(uint32_t begin, uint32_t end, uint32_t offset, void* parameters) {
  auto* walk = static_cast<ImageWalk*>(parameters);
  return walk->mapped(begin, end, begin + offset, walk->parameters);
}

}  // namespace

IncrementalRangeMap::IncrementalRangeMap(bool zeroUnmapped) : zeroUnmapped(zeroUnmapped ? 1 : 0) {}

void IncrementalRangeMap::ZeroUnmapped(bool flag) {
  if (DATA_STRUCTURE_CHECK(empty(), "empty()")) zeroUnmapped = flag ? 1 : 0;
}

bool IncrementalRangeMap::AddRange(uint32_t source, uint32_t count, uint32_t target) {
  if (count == 0) return false;
  // Unmapped numbers map to themselves already: the identity needs no entry.
  if (target == source && !zeroUnmapped) return empty() ? false : RemoveRange(source, count);
  return RangeMap::AddRange(source, count, target - source);
}

bool IncrementalRangeMap::AddSingleElement(uint32_t source, uint32_t target) {
  return AddRange(source, 1, target);
}

uint32_t IncrementalRangeMap::Map(uint32_t x) const {
  uint32_t offset;
  if (RangeMap::Map(x, offset)) return x + offset;
  return zeroUnmapped ? 0 : x;
}

bool IncrementalRangeMap::EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end,
                                         uint32_t& target) const {
  uint32_t offset;
  if (!RangeMap::EnclosingRange(x, begin, end, offset)) return false;
  target = x + offset;
  return true;
}

bool IncrementalRangeMap::EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped,
                                      void* mappedParameters, UnmappedFunction unmapped,
                                      void* unmappedParameters) const {
  ImageWalk walk{mapped, mappedParameters};
  return RangeMap::EachRangeIn(begin, end, mapped ? PassImage : nullptr, &walk, unmapped,
                               unmappedParameters);
}

bool IncrementalRangeMap::EachRange(MappedFunction mapped, void* mappedParameters,
                                    UnmappedFunction unmapped, void* unmappedParameters) const {
  return EachRangeIn(0, 0xFFFFFFFF, mapped, mappedParameters, unmapped, unmappedParameters);
}

bool IncrementalRangeMap::MapIsIdentity() const { return empty() && !zeroUnmapped; }
