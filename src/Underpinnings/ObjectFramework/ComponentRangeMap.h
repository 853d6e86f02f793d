// A map from components to components of the same kind, one incremental
// range map per kind: a run of components that all move by the same amount
// is one entry (renumbering maps, inverse ID maps). A component no run holds
// maps to itself, or to 0 in a map that zeroes unmapped ones. References are
// keyed as in ComponentKeys.h, so that a run of locators maps to a run of
// locators; callers see references only.
//
// An operation given a kind outside dkLocator ... dkIntrinsic changes
// nothing (Map answers as for an unmapped component, a walk false).
//
// One template over where the five maps and the setting live (KindMaps
// gives KindMap(index) for index 0 to 4 and ZeroesUnmapped()):
// ComponentRangeMap keeps host maps in itself, for work that lasts one call;
// NativeComponentRangeMap is a view of a record in simulated memory whose
// maps have their runs in native blocks, for maps the system keeps (a ROM
// volume's inverse map).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/IncrementalRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"

template <class KindMaps>
class BasicComponentRangeMap : protected KindMaps {
 public:
  // Walk functions answer non-zero to go on; a mapped piece is given with
  // the image of its first component.
  using MappedFunction = ComponentMappedFunction;
  using UnmappedFunction = ComponentRangeFunction;

  using KindMaps::KindMaps;

  // Maps first + i to firstTarget + i for i below count (for dkLocator the
  // i-th locator from each reference); true when part of the run was mapped
  // before. In a map that does not zero unmapped components, a run mapped
  // to itself removes what the run held.
  bool AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count, uint32_t firstTarget);
  uint32_t Map(DynamicInterchangeKind kind, uint32_t component) const;
  // Walks begin ... end in ascending order (for references, bounds of one
  // form); either function may be null. False when one stopped the walk.
  bool EachRangeIn(DynamicInterchangeKind kind, uint32_t begin, uint32_t end, MappedFunction mapped,
                   void* mappedParameters, UnmappedFunction unmapped, void* unmappedParameters) const;
  // Every component maps to itself: nothing mapped, unmapped ones kept.
  bool MapIsIdentity() const;
  // Whether a component no run holds maps to 0.
  bool ZeroesUnmappedComponents() const { return this->ZeroesUnmapped(); }
  // Whether no run of the kind is mapped (true for a kind without a map).
  bool KindIsEmpty(DynamicInterchangeKind kind) const;
};

// The five maps and the setting kept in the object.
class ComponentKindMaps {
 public:
  explicit ComponentKindMaps(bool zeroUnmapped);

 protected:
  IncrementalRangeMap& KindMap(uint32_t index) { return kindMaps_[index]; }
  const IncrementalRangeMap& KindMap(uint32_t index) const { return kindMaps_[index]; }
  bool ZeroesUnmapped() const { return zeroUnmapped_ != 0; }

 private:
  IncrementalRangeMap kindMaps_[kComponentKindCount];
  uint8_t zeroUnmapped_;
};

// The maps of a record in simulated memory: five incremental-map records in
// kind order, then +140 zeroUnmapped (a byte, 3 bytes 0); 144 bytes.
class NativeComponentKindMaps {
 public:
  // The kind maps' records, then a byte and three zero bytes.
  static constexpr RecordField<uint32_t, kComponentKindCount * NativeIncrementalRangeMap::recordSize / 4>
      kindMapsOffset{0};
  static constexpr RecordField<uint8_t> zeroUnmappedOffset{kindMapsOffset.End()};
  static constexpr uint32_t size = zeroUnmappedOffset + 4;

  constexpr explicit NativeComponentKindMaps(Address record) : record_(record) {}
  constexpr Address GetAddress() const { return record_; }

 protected:
  NativeIncrementalRangeMap KindMap(uint32_t index) const {
    return NativeIncrementalRangeMap(record_ + kindMapsOffset + index * NativeIncrementalRangeMap::recordSize);
  }
  bool ZeroesUnmapped() const { return Board::Load8(record_ + zeroUnmappedOffset) != 0; }

 private:
  Address record_;
};
static_assert(RecordFieldsFit(NativeComponentKindMaps::size, NativeComponentKindMaps::kindMapsOffset,
                              NativeComponentKindMaps::zeroUnmappedOffset));
static_assert(NativeComponentKindMaps::zeroUnmappedOffset == 140 && NativeComponentKindMaps::size == 144);

extern template class BasicComponentRangeMap<ComponentKindMaps>;
extern template class BasicComponentRangeMap<NativeComponentKindMaps>;

class ComponentRangeMap : public BasicComponentRangeMap<ComponentKindMaps> {
 public:
  explicit ComponentRangeMap(bool zeroUnmapped) : BasicComponentRangeMap(zeroUnmapped) {}
};

class NativeComponentRangeMap : public BasicComponentRangeMap<NativeComponentKindMaps> {
 public:
  using BasicComponentRangeMap::BasicComponentRangeMap;
  using NativeComponentKindMaps::GetAddress;
  using NativeComponentKindMaps::size;
  using NativeComponentKindMaps::zeroUnmappedOffset;

  // Makes the record an empty map that zeroes unmapped components or not;
  // runs it held are not freed (clear does).
  void Initialize(bool zeroUnmapped) const;
  // Empties every kind, giving back its runs; the setting stays.
  void clear() const;
};
