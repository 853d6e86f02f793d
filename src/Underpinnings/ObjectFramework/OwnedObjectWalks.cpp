#include "Underpinnings/ObjectFramework/OwnedObjectWalks.h"

#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

using namespace list_calls;

constexpr OperationNumber kArrivedOperation{0x133};
// A package's contents object lists its help topics as (object, topic)
// pairs; the class is the packages' own, asked by number.
constexpr ClassNumber kSoftwarePackageContentsClass{267};
constexpr OperationNumber kHelpOnObjectsOperation{0xd49};

// Runs the step over each object of the list, which is destroyed however
// the walk ends; the step answers false to stop the walk.
template <class Step>
bool EachOwned(RAMReference list, Step&& step) {
  bool finished = true;
  try {
    for (uint32_t i = 1, count = Count(list); i <= count; ++i) {
      const RAMReference object = At(list, i);
      if (!Object_HasObject(object.Value())) continue;
      if (!step(object)) {
        finished = false;
        break;
      }
    }
  } catch (...) {
    DestroyOwnedObjectsList(list);
    throw;
  }
  DestroyOwnedObjectsList(list);
  return finished;
}

}  // namespace

bool Object_CanDeleteDeep(RAMReference self, bool atWill) {
  if (Object_SharedState(self) != objectIsModifiable) return true;
  HostHeldList heldOff;
  const OperationNumber ask = atWill ? kCanDeleteAtWillOperation : kCanDeleteOperation;
  return EachOwned(Object_OwnedNonSharedObjectsIgnoreUnattached(self), [&](RAMReference object) {
    Intrinsic(kDriveBusyCursorIntrinsic);
    return (ObjectMethod(object.Value(), ask) & 0xFF) != 0;
  });
}

void Object_SetCanDeleteDeep(RAMReference self, bool canDelete) {
  HostHeldList heldOff;
  EachOwned(Object_OwnedNonSharedObjects(self), [&](RAMReference object) {
    ObjectMethod(object.Value(), kSetCanDeleteOperation, Arguments(canDelete ? 1u : 0u));
    return true;
  });
}

void Object_SendArrivedToEachReference(RAMReference self, RAMReference sender) {
  HostHeldList heldOff;
  EachOwned(Object_OwnedNonSharedObjects(self), [&](RAMReference object) {
    ObjectMethod(object.Value(), kArrivedOperation, Arguments(sender.Value()));
    return true;
  });
}

uint32_t Object_DisplaySize(RAMReference self) {
  HostHeldList heldOff;
  uint64_t size = 0;
  EachOwned(Object_OwnedObjects(self), [&](RAMReference object) {
    size += Object_FlatSize(object);
    return true;
  });
  // A size past 4 GB cannot be held in memory; it is shown as the most.
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size);
}

bool Object_IsSameChoice(RAMReference self, RAMReference other) {
  return (ObjectMethod(self.Value(), kIsEqualOperation, Arguments(Object_DirectID(other).Value())) & 0xFF) != 0;
}

RAMReference Object_Info(RAMReference self) {
  const RAMReference contents = PackageContentsOf(self);
  if (contents.IsNil() || !Object_Implements(contents, kSoftwarePackageContentsClass)) return nilObject;
  const RAMReference pairs(uint32_t(ObjectMethod(contents.Value(), kHelpOnObjectsOperation)));
  if (!Object_HasObject(pairs.Value())) return nilObject;
  const RAMReference me = Object_DirectID(self);
  for (uint32_t i = 1, count = Count(pairs); i < count; i += 2)
    if (Object_DirectID(At(pairs, i)) == me) return At(pairs, i + 1);
  return nilObject;
}

// The routines ---------------------------------------------------------------------------------

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

ArgumentWord Answer(bool value) { return value ? 1 : 0; }

const Routine kRoutines[] = {
    {kObject_CanDeleteDeep, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Answer(Object_CanDeleteDeep(Ref(s), false)); }},
    {kObject_CanDeleteDeepAtWill,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Answer(Object_CanDeleteDeep(Ref(s), true)); }},
    {kObject_SetCanDeleteDeep,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Object_SetCanDeleteDeep(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {kObject_SendArrivedToEachReference,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Object_SendArrivedToEachReference(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kObject_DisplaySize, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Object_DisplaySize(Ref(s)); }},
    {kObject_IsSameChoice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Answer(Object_IsSameChoice(Ref(s), Ref(a.words[0]))); }},
    {kObject_Info, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Object_Info(Ref(s)).Value(); }},
};

const RoutineName kRoutineNames[] = {
    {"Object_CanDeleteDeep", kObject_CanDeleteDeep},
    {"Object_CanDeleteDeepAtWill", kObject_CanDeleteDeepAtWill},
    {"Object_SetCanDeleteDeep", kObject_SetCanDeleteDeep},
    {"Object_SendArrivedToEachReference", kObject_SendArrivedToEachReference},
    {"Object_DisplaySize", kObject_DisplaySize},
    {"Object_IsSameChoice", kObject_IsSameChoice},
    {"Object_Info", kObject_Info},
    // Content the root class is given is always its own to keep.
    {"Object_HandleBadContent", kObject_AnswerTrue},
};

}  // namespace

void InstallOwnedObjectWalkRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
