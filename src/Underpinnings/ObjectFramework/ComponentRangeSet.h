// A set of components, one RangeSet per kind: the components a cluster
// defines, those a volume imports, the numbers already handed out. Object
// references are kept as the keys of ComponentKeys.h, so that a run of
// locators is one range; every reference handed back is a reference again.
//
// An operation given a kind outside dkLocator ... dkIntrinsic changes
// nothing (a walk answers false, a test false, a reservation fails).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/RangeSet.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"

class ComponentRangeSet {
 public:
  // Walk functions answer non-zero to go on.
  using RangeFunction = ComponentRangeFunction;
  using KindRangeFunction = uint8_t (*)(DynamicInterchangeKind kind, uint32_t begin, uint32_t end,
                                        void* parameters);

  // Adds `count` components from `first` (for dkLocator, `count` locators
  // from the reference `first`); true when some were members already.
  bool AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count);
  // The locators whose 8 bytes meet [address, address + size).
  bool AddAddressRange(uint32_t address, uint32_t size);
  void RemoveRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count);
  // Adds every member of the other set.
  void Merge(const ComponentRangeSet& other);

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
  bool EachLocatorForm(RangeFunction member, void* memberParameters, RangeFunction gap,
                       void* gapParameters) const;

  RangeSet kindSets[kComponentKindCount];
};
