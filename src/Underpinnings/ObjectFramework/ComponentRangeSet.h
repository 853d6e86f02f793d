// A set of components, one range set per kind: the components a cluster
// defines, those a volume imports, the numbers already handed out. Object
// references are kept as the keys of ComponentKeys.h, so that a run of
// locators is one range; every reference handed back is a reference again.
//
// An operation given a kind outside dkLocator ... dkIntrinsic changes
// nothing (a walk answers false, a test false, a reservation fails).
//
// One template over where the five sets live (KindSets gives KindSet(index)
// for index 0 to 4): ComponentRangeSet keeps host range sets in itself, for
// work that lasts one call; NativeComponentRangeSet is a view of a record in
// simulated memory whose sets have their runs in native blocks, for sets the
// system keeps (a RAM volume's imports).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/RangeSet.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"

// A walk function that is told the kind as well; it answers non-zero to go on.
using ComponentKindRangeFunction = uint8_t (*)(DynamicInterchangeKind kind, uint32_t begin, uint32_t end,
                                               void* parameters);

template <class KindSets>
class BasicComponentRangeSet : protected KindSets {
 public:
  // Walk functions answer non-zero to go on.
  using RangeFunction = ComponentRangeFunction;
  using KindRangeFunction = ComponentKindRangeFunction;

  using KindSets::KindSets;

  // Adds `count` components from `first` (for dkLocator, `count` locators
  // from the reference `first`); true when some were members already.
  bool AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count);
  // The locators whose 8 bytes meet [address, address + size).
  bool AddAddressRange(uint32_t address, uint32_t size);
  void RemoveRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count);
  // Adds every member of the other set.
  void Merge(const BasicComponentRangeSet& other);

  // Whether any of the components is a member.
  bool TestRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const;
  bool TestAddressRange(uint32_t address, uint32_t size) const;
  bool empty() const;

  // Walks begin ... end in ascending order: `member` for each run of
  // members, `gap` for each run of non-members, clipped to the bounds;
  // either may be null. For references, begin and end must be of one form.
  // False when a function stopped the walk.
  bool EachRangeIn(DynamicInterchangeKind kind, uint32_t begin, uint32_t end, RangeFunction member,
                   void* memberParameters, RangeFunction gap, void* gapParameters) const;
  // The same over every component of the kind; true at once for a kind
  // without members. References are walked form by form, low bits 0 to 7.
  bool EachRange(DynamicInterchangeKind kind, RangeFunction member, void* memberParameters, RangeFunction gap,
                 void* gapParameters) const;
  // EachRange for dkLocator to dkIntrinsic in turn, `member` being told the
  // kind; stops at the first walk that is stopped.
  bool EachRangeForEveryKind(KindRangeFunction member, void* memberParameters, RangeFunction gap,
                             void* gapParameters) const;

  // Reserves `count` components that are not members, the first aligned to
  // 2^lgAlignment, adds them and answers the first: numbers from 1 to
  // 0x7FFFFFFF, references among the usable RAM references (alignment given
  // for their addresses). Fails with iCannotIntegrateVolume when no such
  // run is free.
  uint32_t AddNewRange(DynamicInterchangeKind kind, uint32_t count, uint8_t lgAlignment);
  // Reserves the locators of `size` bytes of locators and answers the
  // address of the first.
  uint32_t AddNewAddressRange(uint32_t size, uint8_t lgAlignment);

 private:
  // The first free aligned key of a run of `count`; fails when none is.
  uint32_t FindFreeKeys(DynamicInterchangeKind kind, uint32_t count, uint8_t lgAlignment) const;
  bool EachLocatorForm(RangeFunction member, void* memberParameters, RangeFunction gap, void* gapParameters) const;
};

// The five sets kept in the object.
class ComponentKindSets {
 protected:
  RangeSet& KindSet(uint32_t index) { return kindSets_[index]; }
  const RangeSet& KindSet(uint32_t index) const { return kindSets_[index]; }

 private:
  RangeSet kindSets_[kComponentKindCount];
};

// The five sets of a record in simulated memory: five range-set records in
// kind order, 120 bytes.
class NativeComponentKindSets {
 public:
  static constexpr uint32_t size = kComponentKindCount * NativeRangeSet::recordSize;

  constexpr explicit NativeComponentKindSets(Address record) : record_(record) {}
  constexpr Address GetAddress() const { return record_; }

 protected:
  NativeRangeSet KindSet(uint32_t index) const {
    return NativeRangeSet(record_ + index * NativeRangeSet::recordSize);
  }

 private:
  Address record_;
};

extern template class BasicComponentRangeSet<ComponentKindSets>;
extern template class BasicComponentRangeSet<NativeComponentKindSets>;

class ComponentRangeSet : public BasicComponentRangeSet<ComponentKindSets> {};

class NativeComponentRangeSet : public BasicComponentRangeSet<NativeComponentKindSets> {
 public:
  using BasicComponentRangeSet::BasicComponentRangeSet;
  using NativeComponentKindSets::GetAddress;
  using NativeComponentKindSets::size;

  // Makes the record an empty set; runs it held are not freed (clear does).
  void Initialize() const;
  // Empties every kind, giving back its runs.
  void clear() const;
};
