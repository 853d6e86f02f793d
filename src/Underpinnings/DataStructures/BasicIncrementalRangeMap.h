// A range map over a node store in which each run maps by a constant
// offset: number x of a run maps to x + offset, so one entry renumbers a
// whole run. Numbers outside every run map to themselves, or to 0 when the
// map zeroes unmapped numbers. A run stores its offset (target - source,
// modulo 2^32) as its value.
//
// Besides what BasicRangeMap.h asks of it, the store keeps the setting:
// ZeroUnmappedFlag() const and SetZeroUnmappedFlag(flag).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/BasicRangeMap.h"

template <class Nodes>
class BasicIncrementalRangeMap : protected BasicRangeMap<Nodes> {
  using Base = BasicRangeMap<Nodes>;

 public:
  using typename Base::MappedFunction;
  using typename Base::UnmappedFunction;

  using Base::Base;

  // Allowed on an empty map only.
  void ZeroUnmapped(bool flag) {
    if (DATA_STRUCTURE_CHECK(empty(), "empty()")) this->SetZeroUnmappedFlag(flag ? 1 : 0);
  }
  bool zeroesUnmapped() const { return this->ZeroUnmappedFlag() != 0; }

  // Maps source ... source + count - 1 to target ... target + count - 1;
  // true when some number of the range was mapped before.
  bool AddRange(uint32_t source, uint32_t count, uint32_t target);
  bool AddSingleElement(uint32_t source, uint32_t target) { return AddRange(source, 1, target); }

  uint32_t Map(uint32_t x) const;

  // As for BasicRangeMap; when x is mapped, target is x's own image.
  bool EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end, uint32_t& target) const;

  // As for BasicRangeMap, but the mapped callback receives the image of each
  // piece's first number in place of the stored offset.
  bool EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped, void* mappedParameters,
                   UnmappedFunction unmapped, void* unmappedParameters) const;
  bool EachRange(MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                 void* unmappedParameters) const {
    return EachRangeIn(0, Base::kLastNumber, mapped, mappedParameters, unmapped, unmappedParameters);
  }

  bool MapIsIdentity() const { return empty() && !zeroesUnmapped(); }

  void Merge(const BasicIncrementalRangeMap& other) { Base::Merge(other); }

  using Base::clear;
  using Base::empty;
  using Base::nTreeNodes;
  using Base::RemoveRange;
  using Base::TestElement;
  using Base::TestRange;
  using Base::validate;

 private:
  // A mapped walk handed to the map's walk, which gives offsets.
  struct ImageWalk {
    MappedFunction mapped;
    void* parameters;
    static uint8_t Pass(uint32_t begin, uint32_t end, uint32_t offset, void* walk) {
      auto* self = static_cast<ImageWalk*>(walk);
      return self->mapped(begin, end, begin + offset, self->parameters);
    }
  };
};

template <class Nodes>
bool BasicIncrementalRangeMap<Nodes>::AddRange(uint32_t source, uint32_t count, uint32_t target) {
  if (count == 0) return false;
  // Unmapped numbers map to themselves already: the identity needs no entry.
  if (target == source && !zeroesUnmapped()) return empty() ? false : Base::RemoveRange(source, count);
  return Base::AddRange(source, count, target - source);
}

template <class Nodes>
uint32_t BasicIncrementalRangeMap<Nodes>::Map(uint32_t x) const {
  uint32_t offset = 0;
  if (Base::Map(x, offset)) return x + offset;
  return zeroesUnmapped() ? 0 : x;
}

template <class Nodes>
bool BasicIncrementalRangeMap<Nodes>::EnclosingRange(uint32_t x, uint32_t& begin, uint32_t& end,
                                                     uint32_t& target) const {
  uint32_t offset = 0;
  if (!Base::EnclosingRange(x, begin, end, offset)) return false;
  target = x + offset;
  return true;
}

template <class Nodes>
bool BasicIncrementalRangeMap<Nodes>::EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped,
                                                  void* mappedParameters, UnmappedFunction unmapped,
                                                  void* unmappedParameters) const {
  ImageWalk walk{mapped, mappedParameters};
  return Base::EachRangeIn(begin, end, mapped ? &ImageWalk::Pass : nullptr, &walk, unmapped, unmappedParameters);
}
