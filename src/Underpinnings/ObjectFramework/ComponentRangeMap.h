// A map from components to components of the same kind, one
// IncrementalRangeMap per kind: a run of components that all move by the
// same amount is one entry (renumbering maps, inverse ID maps). A component
// no run holds maps to itself, or to 0 in a map that zeroes unmapped ones.
// References are keyed as in ComponentKeys.h, so that a run of locators
// maps to a run of locators; callers see references only.
//
// An operation given a kind outside dkLocator ... dkIntrinsic changes
// nothing (Map answers as for an unmapped component, a walk false).
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/IncrementalRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"

class ComponentRangeMap {
 public:
  // Walk functions answer non-zero to go on; a mapped piece is given with
  // the image of its first component.
  using MappedFunction = ComponentMappedFunction;
  using UnmappedFunction = ComponentRangeFunction;

  explicit ComponentRangeMap(bool zeroUnmapped);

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

 private:
  IncrementalRangeMap kindMaps[kComponentKindCount];
  uint8_t zeroUnmapped;
};
