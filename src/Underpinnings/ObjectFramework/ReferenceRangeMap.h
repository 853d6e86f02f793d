// A map from object references to object references by runs of locators:
// the i-th locator of a run maps to the i-th locator of its target run. A
// reference no run holds maps to itself. References are keyed as in
// ComponentKeys.h, so a run of locators is one entry.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/IncrementalRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"

class ReferenceRangeMap {
 public:
  // Walk functions answer non-zero to go on; a mapped piece is given with
  // the image of its first reference.
  using MappedFunction = ComponentMappedFunction;
  using UnmappedFunction = ComponentRangeFunction;

  // Maps `count` locators from `first` to as many from `firstTarget`; true
  // when part of the run was mapped before. A run mapped to itself removes
  // what the run held.
  bool AddReferenceRange(uint32_t first, uint32_t count, uint32_t firstTarget);
  bool AddReference(uint32_t reference, uint32_t target);
  uint32_t MapReference(uint32_t reference) const;
  // Walks begin ... end (references of one form) in ascending order; either
  // function may be null. False when one stopped the walk.
  bool EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped, void* mappedParameters,
                   UnmappedFunction unmapped, void* unmappedParameters) const;

 private:
  IncrementalRangeMap map;
};
