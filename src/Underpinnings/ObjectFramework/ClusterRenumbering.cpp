#include "Underpinnings/ObjectFramework/ClusterRenumbering.h"

#include <vector>

#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"  // kShadowTableClass, kPristineTableClass
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

uint32_t RenumberComponentSelector(WordFormat, DynamicInterchangeKind kind, uint32_t* selector, void* context) {
  const RenumberComponentContext& c = *static_cast<const RenumberComponentContext*>(context);
  if (*selector == 0) return 0;
  uint32_t image = c.map->Map(kind, *selector);
  // A pristine object's words must not lose what they name: it keeps the
  // rest as it is.
  if (image == 0 && c.pristine) return 1;
  *selector = image;
  return 0;
}

void Object_RenumberComponents(RAMReference object, const ComponentRangeMap& map) {
  RenumberComponentContext context{&map, false};
  Object_EachComponent(object, true, &RenumberComponentSelector, &context);
}

namespace {

struct RenumberWalk {
  RAMReference cluster;
  const ComponentRangeMap* map;
  // Removed after the walk: the walk goes over the locator pages that a
  // removal changes.
  std::vector<RAMReference> classGone;
};

// Tables of a persistent cluster's versions hold no numbers of their own.
bool IsVersionTable(uint32_t classNumber) {
  return classNumber == kShadowTableClass.Value() || classNumber == kPristineTableClass.Value();
}

void RenumberIndexical(RAMReference indexical, const ComponentRangeMap& map) {
  const uint32_t target = Locator::Of(indexical).Data();
  const uint32_t image = map.Map(dkLocator, target);
  if (image != target) Object_SetIndexicalRaw(indexical, RAMReference(image));
}

void RenumberRAMObject(RAMReference object, RenumberWalk& walk) {
  const int32_t stored = Locator::ClassSelectorOf(Locator::Of(object).FlagsAndClass());
  if (stored == 0 || IsVersionTable(uint32_t(stored))) return;
  const uint32_t image = walk.map->Map(dkClass, uint32_t(stored));
  if (image == 0) {
    walk.classGone.push_back(object);
    return;
  }
  if (image != uint32_t(stored)) Object_SetClassNumber(object, ClassNumber(image));
  Object_RenumberComponents(object, *walk.map);
}

uint32_t RenumberOne(RAMReference reference, void* parameters) {
  auto& walk = *static_cast<RenumberWalk*>(parameters);
  // The cluster's own record sits among its locators: a map that knows
  // nothing of its class must not take it out of itself.
  if (reference == walk.cluster) return 0;
  objectBeingRenumbered = reference;
  switch (Locator::Of(reference).Kind()) {
    case Locator::kIndirect: RenumberIndexical(reference, *walk.map); break;
    case Locator::kFastDispatchedRAM: RenumberRAMObject(reference, walk); break;
    default: break;
  }
  objectBeingRenumbered = nilObject;
  return 0;
}

}  // namespace

void BlockCluster_RenumberComponentsInCluster(RAMReference cluster, const ComponentRangeMap& map) {
  if (map.MapIsIdentity()) return;
  RenumberWalk walk{cluster, &map, {}};
  BlockCluster_EachIncludingIndexicals(cluster, &RenumberOne, &walk);
  for (RAMReference object : walk.classGone) ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(object.Value()));
}
