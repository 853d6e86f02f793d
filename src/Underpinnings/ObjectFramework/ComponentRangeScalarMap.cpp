#include "Underpinnings/ObjectFramework/ComponentRangeScalarMap.h"

#include <algorithm>

bool ComponentRangeScalarMap::AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count,
                                       uint32_t value) {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  return kindMaps[kind - 1].AddRange(key, CountWithinKind(kind, key, count), value);
}

bool ComponentRangeScalarMap::RemoveRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  return kindMaps[kind - 1].RemoveRange(key, CountWithinKind(kind, key, count));
}

uint32_t ComponentRangeScalarMap::Map(DynamicInterchangeKind kind, uint32_t component) const {
  uint32_t value = 0;
  TestMap(kind, component, value);
  return value;
}

bool ComponentRangeScalarMap::TestMap(DynamicInterchangeKind kind, uint32_t component, uint32_t& value) const {
  if (!IsComponentKind(kind)) return false;
  return kindMaps[kind - 1].Map(ComponentKey(kind, component), value);
}

bool ComponentRangeScalarMap::EnclosingRange(DynamicInterchangeKind kind, uint32_t component, uint32_t& begin,
                                             uint32_t& end, uint32_t& value) const {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, component);
  uint32_t beginKey = 0;
  uint32_t endKey = 0;
  bool mapped = kindMaps[kind - 1].EnclosingRange(key, beginKey, endKey, value);
  if (kind == dkLocator) {
    // A gap may reach into the keys of other forms of reference; its
    // bounds are given among references of the component's own form.
    beginKey = std::max(beginKey, key & ~kReferenceFormKeyBits);
    endKey = std::min(endKey, key | kReferenceFormKeyBits);
  }
  begin = ComponentOfKey(kind, beginKey);
  end = ComponentOfKey(kind, endKey);
  return mapped;
}

bool ComponentRangeScalarMap::TestRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  return kindMaps[kind - 1].TestRange(key, CountWithinKind(kind, key, count));
}

bool ComponentRangeScalarMap::EachMappedRange(DynamicInterchangeKind kind, MappedFunction function,
                                              void* parameters) const {
  if (!IsComponentKind(kind)) return false;
  const RangeMap& map = kindMaps[kind - 1];
  if (kind != dkLocator) return map.EachRange(function, parameters, nullptr, nullptr);
  ReferenceMappedWalk walk{function, parameters, false};
  return map.EachRange(walk.TreeFunction(), &walk, nullptr, nullptr);
}
