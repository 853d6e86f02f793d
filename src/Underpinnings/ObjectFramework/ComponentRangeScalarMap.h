// A map from components to one value per run, one RangeMap per kind: the
// interchange table's way back from a component to the entry whose range
// holds it. References are keyed as in ComponentKeys.h; bounds handed back
// are references again, values are passed as they are.
//
// An operation given a kind outside dkLocator ... dkIntrinsic changes
// nothing and finds nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/RangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"

class ComponentRangeScalarMap {
 public:
  // Walk functions answer non-zero to go on.
  using MappedFunction = ComponentMappedFunction;

  // Gives `count` components from `first` the value; true when some held one.
  bool AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count, uint32_t value);
  // True when some of the components held a value.
  bool RemoveRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count);

  // The component's value, or 0 when no run holds it.
  uint32_t Map(DynamicInterchangeKind kind, uint32_t component) const;
  // Whether a run holds the component; `value` is written only when one does.
  bool TestMap(DynamicInterchangeKind kind, uint32_t component, uint32_t& value) const;
  // As TestMap, with the bounds (inclusive) of the run, or of the gap that
  // holds an unmapped component.
  bool EnclosingRange(DynamicInterchangeKind kind, uint32_t component, uint32_t& begin, uint32_t& end,
                      uint32_t& value) const;
  // Whether a run holds any of the components.
  bool TestRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const;
  // Every run of the kind in ascending order of keys; false when the
  // function stopped the walk.
  bool EachMappedRange(DynamicInterchangeKind kind, MappedFunction function, void* parameters) const;

 private:
  RangeMap kindMaps[kComponentKindCount];
};
