#include "Underpinnings/Packages/PackageAccessibleItems.h"

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"  // kDriveBusyCursorIntrinsic
#include "Underpinnings/Packages/PackageContents.h"  // kCardClass

namespace {

bool IsPossibleTopLevelContainer(RAMReference object) {
  return Object_ImplementsAndClassInstalled(object, kAccessibleSceneClass) ||
         Object_ImplementsAndClassInstalled(object, kAccessibleWindowClass) || IsInterestingItem(object);
}

uint32_t CollectFrom(RAMReference object, void* parameters) {
  const RAMReference list(*static_cast<RAMReference*>(parameters));
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  if (!IsPossibleTopLevelContainer(object) || list_calls::Search(list, object) != 0) return 0;
  const RAMReference owned = Object_OwnedNonSharedObjectsIgnoreUnattached(object);
  if (owned.IsNil()) return 0;
  // The first one owned is the object itself.
  for (uint32_t i = 2, n = list_calls::Count(owned); i <= n; ++i) {
    const RAMReference item = list_calls::At(owned, i);
    if (IsInterestingItem(item)) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(item.Value()));
  }
  Object_Destroy(owned);
  return 0;
}

}  // namespace

bool IsInterestingItem(RAMReference object) {
  if (!Object_ImplementsAndClassInstalled(object, kCanBeFiledClass)) return false;
  return !Object_Implements(object, kCardClass) || ObjectMethod(object.Value(), kIsEnvelopeOperation) == 0;
}

void PackageCluster_CollectAccessibleItems(RAMReference cluster, RAMReference list) {
  BlockCluster_Each(cluster, &CollectFrom, &list);
}
