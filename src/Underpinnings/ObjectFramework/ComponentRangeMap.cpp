#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"

ComponentKindMaps::ComponentKindMaps(bool zeroUnmapped) : zeroUnmapped_(zeroUnmapped ? 1 : 0) {
  for (IncrementalRangeMap& map : kindMaps_) map.ZeroUnmapped(zeroUnmapped);
}

template <class KindMaps>
bool BasicComponentRangeMap<KindMaps>::AddRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count,
                                                uint32_t firstTarget) {
  if (!IsComponentKind(kind)) return false;
  uint32_t key = ComponentKey(kind, first);
  uint32_t targetKey = ComponentKey(kind, firstTarget);
  return this->KindMap(kind - 1).AddRange(key, MappedCountWithinKind(kind, key, targetKey, count), targetKey);
}

template <class KindMaps>
uint32_t BasicComponentRangeMap<KindMaps>::Map(DynamicInterchangeKind kind, uint32_t component) const {
  if (!IsComponentKind(kind)) return this->ZeroesUnmapped() ? 0 : component;
  return ComponentOfKey(kind, this->KindMap(kind - 1).Map(ComponentKey(kind, component)));
}

template <class KindMaps>
bool BasicComponentRangeMap<KindMaps>::EachRangeIn(DynamicInterchangeKind kind, uint32_t begin, uint32_t end,
                                                   MappedFunction mapped, void* mappedParameters,
                                                   UnmappedFunction unmapped, void* unmappedParameters) const {
  if (!IsComponentKind(kind) || !WalkBoundsAgree(kind, begin, end)) return false;
  const auto& map = this->KindMap(kind - 1);
  if (kind != dkLocator) return map.EachRangeIn(begin, end, mapped, mappedParameters, unmapped, unmappedParameters);
  ReferenceMappedWalk pieces{mapped, mappedParameters, true};
  ReferenceRangeWalk gaps{unmapped, unmappedParameters};
  return map.EachRangeIn(ReferenceKey(begin), ReferenceKey(end), pieces.TreeFunction(), &pieces,
                         gaps.TreeFunction(), &gaps);
}

template <class KindMaps>
bool BasicComponentRangeMap<KindMaps>::MapIsIdentity() const {
  if (this->ZeroesUnmapped()) return false;
  for (uint32_t i = 0; i < kComponentKindCount; ++i)
    if (!this->KindMap(i).MapIsIdentity()) return false;
  return true;
}

template <class KindMaps>
bool BasicComponentRangeMap<KindMaps>::KindIsEmpty(DynamicInterchangeKind kind) const {
  return !IsComponentKind(kind) || this->KindMap(kind - 1).empty();
}

void NativeComponentRangeMap::Initialize(bool zeroUnmapped) const {
  for (uint32_t i = 0; i < kComponentKindCount; ++i) KindMap(i).Initialize(zeroUnmapped);
  Board::Store32(GetAddress() + zeroUnmappedOffset, 0);
  Board::Store8(GetAddress() + zeroUnmappedOffset, zeroUnmapped ? 1 : 0);
}

void NativeComponentRangeMap::clear() const {
  for (uint32_t i = 0; i < kComponentKindCount; ++i) KindMap(i).clear();
}

template class BasicComponentRangeMap<ComponentKindMaps>;
template class BasicComponentRangeMap<NativeComponentKindMaps>;
