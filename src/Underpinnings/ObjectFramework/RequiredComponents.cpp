#include "Underpinnings/ObjectFramework/RequiredComponents.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

bool TreatComponentsAsHard(ClassNumber classNumber) {
  uint32_t c = classNumber.Value();
  // The unlinked class records and the package cluster classes, the shadow
  // table, the object cluster and the block cluster.
  return (c >= 1303 && c <= 1307) || c == 1331 || c == 1348 || c == 1351;
}

namespace {

constexpr uint32_t kLocatorBytes = 8;

struct RangeRequireComponentsInSetParameters {
  IntegrationVolumeProxy* vol;
  const EarlyClassSummaryCache* classCache;
  const ComponentRangeSet* set;
  bool ignoreReferences;
  bool ignoreClasses;
  ComponentRequiredResult result;
};

uint8_t AnyRange(uint32_t, uint32_t, void* found) {
  *static_cast<bool*>(found) = true;
  return 0;
}

bool KindIsEmpty(const ComponentRangeSet& set, DynamicInterchangeKind kind) {
  bool found = false;
  set.EachRange(kind, AnyRange, &found, nullptr, nullptr);
  return !found;
}

uint32_t ComponentIsInSet(WordFormat, DynamicInterchangeKind kind, uint32_t* component, void* parameters) {
  const ComponentRangeSet& set = *static_cast<const ComponentRangeSet*>(parameters);
  return set.TestRange(kind, *component, 1) ? 1 : 0;
}

// What the object at `object` needs of the set.
ComponentRequiredResult ObjectRequires(RangeRequireComponentsInSetParameters& p, RAMReference object) {
  ClassSelector selector = p.vol->EarlyClassSelectorOfObject(object);
  if (!p.ignoreClasses && !selector.IsID() && p.set->TestRange(dkClass, selector.Value(), 1)) return requiredAsHard;
  ObjectFixedFormat fixed;
  if (!p.classCache->LookupFixedFormat(selector, fixed)) return notRequired;
  Address fields = p.vol->EarlyPeekBytes(object);
  uint32_t size = EarlyObjectSize(*p.vol, object);
  if (fields.IsNil() || size == 0) return notRequired;
  uint32_t fixedSize = 4 * uint32_t(fixed.numWords);
  ObjectExtraFormat extra;
  ClassNumber classNumber(selector.Value());
  if (!GetExtraFormat(classNumber, fields, size, fixedSize, EarlyExtraIsList(*p.vol, object), extra))
    return notRequired;
  uint8_t ignore[kComponentIgnoreTableSize] = {1, p.ignoreReferences, p.ignoreClasses, 1, 1, 1};
  if (EarlyEachComponentInBlock(fixed, extra, fields, size, false, ignore, ComponentIsInSet,
                                const_cast<ComponentRangeSet*>(p.set)) == 0)
    return notRequired;
  return TreatComponentsAsHard(classNumber) ? requiredAsHard : requiredInObject;
}

// Answers false to end the walk over the cluster's runs.
bool RangeRequireComponentsInSet(RAMReference first, uint32_t count, void* parameters) {
  auto& p = *static_cast<RangeRequireComponentsInSetParameters*>(parameters);
  Address firstLocator = LocatorAddressOf(first);
  for (uint32_t i = 0; i < count; ++i) {
    Address address = firstLocator + kLocatorBytes * i;
    if (!p.vol->EarlyBytesAccessible(address, kLocatorBytes)) return false;
    RAMReference locator = ReferenceOfLocator(address);
    uint32_t kind = (Board::Load32(address) & Locator::kindMask) >> Locator::kindPos;
    ComponentRequiredResult found = notRequired;
    switch (kind) {
      case Locator::kIndirect:
      case Locator::kIndirectSlow:
        // An indexical to a component of the set leaves its holder without
        // it, but nothing breaks: it counts as a soft need.
        if (!p.ignoreReferences && p.set->TestRange(dkLocator, Board::Load32(address + 4), 1))
          found = requiredInObject;
        break;
      case Locator::kFastDispatchedRAM:
      case Locator::kFastDispatchedROM:
      case Locator::kFastDispatchedROMSlow:
        found = ObjectRequires(p, locator);
        break;
      default:
        break;
    }
    if (found > p.result) p.result = found;
    if (p.result == requiredAsHard) return false;
  }
  return true;
}

}  // namespace

ComponentRequiredResult EarlyClusterRequiresComponentsInSet(IntegrationVolumeProxy& volume,
                                                            const EarlyClassSummaryCache& classCache,
                                                            RAMReference cluster, const ComponentRangeSet& set) {
  if (set.empty()) return notRequired;
  RangeRequireComponentsInSetParameters p{.vol = &volume,
                                          .classCache = &classCache,
                                          .set = &set,
                                          .ignoreReferences = KindIsEmpty(set, dkLocator),
                                          .ignoreClasses = KindIsEmpty(set, dkClass),
                                          .result = notRequired};
  volume.EarlyEachClusterLocatorRange(cluster, RangeRequireComponentsInSet, &p);
  return p.result;
}
