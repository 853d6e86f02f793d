#include "Underpinnings/ObjectFramework/ReferenceRangeMap.h"

bool ReferenceRangeMap::AddReferenceRange(uint32_t first, uint32_t count, uint32_t firstTarget) {
  uint32_t key = ReferenceKey(first);
  uint32_t targetKey = ReferenceKey(firstTarget);
  return map.AddRange(key, MappedCountWithinKind(dkLocator, key, targetKey, count), targetKey);
}

bool ReferenceRangeMap::AddReference(uint32_t reference, uint32_t target) {
  return AddReferenceRange(reference, 1, target);
}

uint32_t ReferenceRangeMap::MapReference(uint32_t reference) const {
  return ReferenceOfKey(map.Map(ReferenceKey(reference)));
}

bool ReferenceRangeMap::EachRangeIn(uint32_t begin, uint32_t end, MappedFunction mapped, void* mappedParameters,
                                    UnmappedFunction unmapped, void* unmappedParameters) const {
  if (!WalkBoundsAgree(dkLocator, begin, end)) return false;
  ReferenceMappedWalk pieces{mapped, mappedParameters, true};
  ReferenceRangeWalk gaps{unmapped, unmappedParameters};
  return map.EachRangeIn(ReferenceKey(begin), ReferenceKey(end), pieces.TreeFunction(), &pieces,
                         gaps.TreeFunction(), &gaps);
}
