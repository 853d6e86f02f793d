#include "Utilities/Diagnostics/DiagnosticsWorld.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/CallThroughLists.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

// The garbage of the moment, during a leak report (nil otherwise).
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLeakGarbageList = 0;

RAMReference Ref(uint32_t object) { return RAMReference(object); }

bool Exists(uint32_t object) { return object != 0 && Object_HasObject(object); }

}  // namespace

void InstallDiagnosticsWorld() {
  // No debug names database in this system yet: the fixed texts answer.
  UseDebugNamesSource({[] { return uint32_t(BringupStage::SystemStage()); }, nullptr});
  UseCallThroughObjects({[](uint32_t object) { return Object_DirectID(Ref(object)).Value(); }, &Exists});

  LeakFinderWorld world;
  world.disableCollection = &DisableGarbageCollection;
  world.enableCollection = &EnableGarbageCollection;
  // The list itself is the report's, not a leak of the work watched.
  world.makeGarbageList = [] {
    gLeakGarbageList = ListGarbage().Value();
    LeakFinderForgetObject(gLeakGarbageList);
  };
  world.destroyGarbageList = [] {
    if (gLeakGarbageList != 0) Object_Destroy(Ref(gLeakGarbageList));
    gLeakGarbageList = 0;
  };
  world.isGarbage = [](uint32_t object) {
    return gLeakGarbageList != 0 && list_calls::Search(Ref(gLeakGarbageList), Ref(object)) != 0;
  };
  world.exists = &Exists;
  world.nearPersistent = [](uint32_t object) { return Exists(object) && Object_NearPersistent(Ref(object)); };
  world.nearTransient = [](uint32_t object) { return Exists(object) && Object_NearTransient(Ref(object)); };
  world.shared = [](uint32_t object) { return Exists(object) && uint32_t(Object_SharedState(Ref(object))) != 0; };
  world.purgeable = [](uint32_t object) { return Exists(object) && Object_Purgeable(Ref(object)); };
  world.ephemeral = [](uint32_t object) { return Exists(object) && Object_IsEphemeral(Ref(object)); };
  world.flatSize = [](uint32_t object) { return Exists(object) ? Object_FlatSize(Ref(object)) : 0u; };
  world.blockLength = [](uint32_t data) { return NonrelocatableBlock::FromData(Address(data)).LogicalLength(); };
  UseLeakFinderWorld(world);
}
