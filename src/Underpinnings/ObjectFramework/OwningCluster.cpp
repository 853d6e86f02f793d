#include "Underpinnings/ObjectFramework/OwningCluster.h"

#include "Platform/Board/SystemGlobals.h"

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference systemCluster;
TAVEL_SYSTEM_GLOBAL constinit RAMReference transientCluster;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewItemsGoHere;

RAMReference Object_ShallowCluster(RAMReference object) {
  if (!IsUsableReference(object)) return nilObject;
  Locator locator = Locator::Of(object);
  VolumeRoster roster = FindVolumeRosterByAddress(locator.GetAddress());
  if (roster.IsNil() || roster.Kind() != kRAMRoster || roster.GetHeap().IsNil()) return nilObject;
  RAMHeap heap(roster.GetHeap().GetAddress());
  if (heap.LocatorPageDirectoryAddress().IsNil()) return nilObject;
  LocatorPageDirectory directory = DirectoryOf(heap);
  if (locator.GetAddress() < directory.LocatorPageArray()) return nilObject;
  int32_t page = directory.PageIndexFromLocator(locator);
  if (uint32_t(page) >= directory.NumLocatorPages()) return nilObject;
  return directory.PageDirectoryEntryFromIndex(page).Cluster();
}

RAMReference Object_Cluster(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  return direct.IsNil() ? nilObject : Object_ShallowCluster(direct);
}

bool Object_SameCluster(RAMReference a, RAMReference b) { return Object_Cluster(a) == Object_Cluster(b); }

RAMReference Object_ObjectContainer(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  if (direct.IsNil()) return nilObject;
  VolumeRoster roster = FindVolumeRosterByAddress(Locator::Of(direct).DereferenceIfIndirect());
  return roster.IsNil() ? nilObject : roster.Container();
}

bool Object_NearPersistent(RAMReference object) { return Object_Cluster(object) != transientCluster; }

bool Object_NearTransient(RAMReference object) {
  return object.IsNil() || Object_Cluster(object) == transientCluster;
}

bool Object_NearPackage(RAMReference object) {
  RAMReference cluster = Object_Cluster(object);
  return cluster != systemCluster && cluster != transientCluster;
}

bool Object_NearSystem(RAMReference object) {
  RAMReference cluster = Object_Cluster(object);
  return cluster == systemCluster || cluster == transientCluster;
}

bool Object_NearBuiltIn(RAMReference object) {
  RAMReference cluster = Object_Cluster(object);
  if (cluster == transientCluster) return true;
  return ObjectMethod(cluster.Value(), kDontDeactivateOperation) != 0;
}

bool Object_Near(RAMReference a, RAMReference b) {
  return Object_SameCluster(a, b) || (Object_NearBuiltIn(a) && Object_NearBuiltIn(b));
}

RAMReference Object_NewItemNear(RAMReference object) {
  if (Object_DirectID(iNewItemsGoHere) == systemCluster) return Object_Cluster(object);
  return iNewItemsGoHere;
}

RAMReference InternalSystemCluster() { return systemCluster; }
RAMReference InternalTransientCluster() { return transientCluster; }
