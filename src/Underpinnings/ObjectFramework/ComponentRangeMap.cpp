#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"

#include <algorithm>
#include <iterator>

ComponentRangeMap::ComponentRangeMap(bool zeroUnmapped) : zeroUnmapped(zeroUnmapped ? 1 : 0) {
  for (IncrementalRangeMap& map : kindMaps) map.ZeroUnmapped(zeroUnmapped);
}

bool ComponentRangeMap::AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count,
                                 uint32_t firstTarget) {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  uint32_t targetKey = ComponentKey(kind, firstTarget);
  return kindMaps[kind - 1].AddRange(key, MappedCountWithinKind(kind, key, targetKey, count), targetKey);
}

uint32_t ComponentRangeMap::Map(DynamicInterchangeKind kind, uint32_t component) const {
  if (!IsComponentKind(kind)) return zeroUnmapped ? 0 : component;
  return ComponentOfKey(kind, kindMaps[kind - 1].Map(ComponentKey(kind, component)));
}

bool ComponentRangeMap::EachRangeIn(DynamicInterchangeKind kind, uint32_t begin, uint32_t end,
                                    MappedFunction mapped, void* mappedParameters, UnmappedFunction unmapped,
                                    void* unmappedParameters) const {
  if (!IsComponentKind(kind) || !WalkBoundsAgree(kind, begin, end)) return false;
  const IncrementalRangeMap& map = kindMaps[kind - 1];
  if (kind != dkLocator) return map.EachRangeIn(begin, end, mapped, mappedParameters, unmapped, unmappedParameters);
  ReferenceMappedWalk pieces{mapped, mappedParameters, true};
  ReferenceRangeWalk gaps{unmapped, unmappedParameters};
  return map.EachRangeIn(ReferenceKey(begin), ReferenceKey(end), pieces.TreeFunction(), &pieces,
                         gaps.TreeFunction(), &gaps);
}

bool ComponentRangeMap::MapIsIdentity() const {
  return !zeroUnmapped && std::all_of(std::begin(kindMaps), std::end(kindMaps),
                                      [](const IncrementalRangeMap& map) { return map.MapIsIdentity(); });
}
