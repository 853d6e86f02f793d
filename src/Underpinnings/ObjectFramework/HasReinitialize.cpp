#include "Underpinnings/ObjectFramework/HasReinitialize.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"  // kInitOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoObjectsNeedReinitializeCalls;

namespace {

constexpr uint32_t kListOffset = PersistentClusterFields::needReinitializeCallsListOffset;

// The object's persistent cluster, when that cluster keeps a list (or the
// marker); nil otherwise.
RAMReference ClusterKeepingList(RAMReference object) {
  RAMReference cluster = Object_ShallowCluster(object);
  if (cluster.IsNil() || !Object_Implements(cluster, kPersistentClusterClass)) return nilObject;
  RAMReference list = ReadReferenceField(cluster, kListOffset);
  if (list.IsNil()) return nilObject;
  if (list != iNoObjectsNeedReinitializeCalls && !Object_HasObject(list.Value())) return nilObject;
  return cluster;
}

}  // namespace

void AddToReinitializeList(RAMReference object) {
  RAMReference cluster = ClusterKeepingList(object);
  if (cluster.IsNil()) return;
  RAMReference list = ReadReferenceField(cluster, kListOffset);
  if (list == iNoObjectsNeedReinitializeCalls) {
    list = Object_NewNear(kDenseObjectListClass, object, 0);
    ObjectMethod(list.Value(), kSetOwnsElementsOperation, Arguments(0));
    WriteReferenceField(cluster, kListOffset, list);
  }
  ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(object.Value()));
}

void RemoveFromReinitializeList(RAMReference object) {
  RAMReference cluster = ClusterKeepingList(object);
  if (cluster.IsNil()) return;
  RAMReference list = ReadReferenceField(cluster, kListOffset);
  if (list == iNoObjectsNeedReinitializeCalls) return;
  ObjectMethod(list.Value(), kRemoveOperation, Arguments(object.Value()));
  if (list_calls::Count(list) != 0) return;
  WriteReferenceField(cluster, kListOffset, iNoObjectsNeedReinitializeCalls);
  Intrinsic(kDestroyIntrinsic, list.Value());
}

void HasReinitialize_Init(RAMReference self, ArgumentWord parameters) {
  AddToReinitializeList(self);
  InheritedObjectMethod(kHasReinitializeClass, self.Value(), kInitOperation, Arguments(parameters));
}

void HasReinitialize_Copying(RAMReference self, RAMReference source) {
  AddToReinitializeList(self);
  InheritedObjectMethod(kHasReinitializeClass, self.Value(), kCopyingOperationOfObject, Arguments(source.Value()));
}

void HasReinitialize_Finalize(RAMReference self) {
  RemoveFromReinitializeList(self);
  InheritedObjectMethod(kHasReinitializeClass, self.Value(), kObjectFinalizeOperation);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kHasReinitialize_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       HasReinitialize_Init(Ref(self), a.words[0]);
       return 0;
     }},
    {kHasReinitialize_Copying,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       HasReinitialize_Copying(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kHasReinitialize_Finalize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       HasReinitialize_Finalize(Ref(self));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasReinitialize_Init", kHasReinitialize_Init},
    {"HasReinitialize_Copying", kHasReinitialize_Copying},
    {"HasReinitialize_Finalize", kHasReinitialize_Finalize},
};

// The empty marker is an object of the system image.
const ImageIndexical kIndexicals[] = {
    {"iNoObjectsNeedReinitializeCalls", &iNoObjectsNeedReinitializeCalls},
};

}  // namespace

void InstallHasReinitializeRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
