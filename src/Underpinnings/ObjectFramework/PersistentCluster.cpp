#include "Underpinnings/ObjectFramework/PersistentCluster.h"

#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {

using F = PersistentClusterFields;

}  // namespace

Address PersistentCluster_ShadowRoster(RAMReference cluster) {
  return Address(ReadWordField(cluster, F::shadowRosterOffset));
}

RAMHeap PersistentCluster_TargetHeap(RAMReference cluster) {
  // A cluster record laid out before its Init (a volume's raw cluster) has
  // no shadow roster yet: its objects are those of its source roster.
  VolumeRoster roster(PersistentCluster_ShadowRoster(cluster));
  if (roster.IsNil()) return BlockCluster_TargetHeap(cluster);
  return RAMHeap(roster.GetHeap().GetAddress());
}

RAMReference PersistentCluster_CommittedTable(RAMReference cluster) {
  return ReadReferenceField(cluster, F::committedTableOffset);
}

RAMReference PersistentCluster_PristineTable(RAMReference cluster) {
  return ReadReferenceField(cluster, F::pristineTableOffset);
}

void PersistentCluster_MakeTablesIfNone(RAMReference cluster) {
  // Each table that is missing is made: a power loss between the two leaves
  // the pristine one without the committed one, which the walks of the next
  // boot's abort pass over and the next call (the cluster's Init at that
  // boot, or its first shadow) makes. So is a reference whose table the
  // boot's early deletion took.
  if (!Object_HasObject(PersistentCluster_PristineTable(cluster).Value()))
    WriteReferenceField(cluster, F::pristineTableOffset, Object_NewNear(kPristineTableClass, cluster, 0));
  if (!Object_HasObject(PersistentCluster_CommittedTable(cluster).Value()))
    WriteReferenceField(cluster, F::committedTableOffset, Object_NewNear(kShadowTableClass, cluster, 0));
}

namespace {

void MakeNameDictionaryIfNone(RAMReference cluster) {
  if (Object_HasObject(ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset).Value())) return;
  // Worlds that have not installed the dictionary's class go without names.
  if (Object_ClassFromNumber(kDynamicShadowedDictionaryClass).IsNil()) return;
  WriteReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset,
                      Object_NewNear(kDynamicShadowedDictionaryClass, cluster, 0));
}

}  // namespace

void PersistentCluster_Init(RAMReference cluster, const NewPersistentClusterParameters* parameters) {
  // Without parameters the volume that holds the cluster is both its
  // source and its shadow roster, and everything else is made.
  NewPersistentClusterParameters own;
  if (parameters == nullptr) {
    own.shadowRoster = FindVolumeRosterByAddress(Locator::Of(cluster).BlockPointer()).GetAddress();
    own.object.block.sourceRoster = own.shadowRoster;
    parameters = &own;
  }
  WriteWordField(cluster, F::shadowRosterOffset, parameters->shadowRoster.Value());
  NewObjectClusterParameters inherited = parameters->object;
  inherited.createNameDictionary = 0;
  InheritedObjectMethod(kPersistentClusterClass, cluster.Value(), kInitOperation,
                        Arguments(reinterpret_cast<ArgumentWord>(&inherited)));
  // Init runs again at every boot: the tables are made once. They are made
  // after the inherited Init, which gives the cluster the roster its
  // objects are sized in.
  PersistentCluster_MakeTablesIfNone(cluster);
  if (parameters->object.createNameDictionary != 0) MakeNameDictionaryIfNone(cluster);
  // An original name dictionary in ROM is opened for change once, so that
  // writes to it go to its shadow rather than raising on each one.
  RAMReference pristineNames = ReadReferenceField(cluster, F::pristineNameDictionaryOffset);
  if (!pristineNames.IsNil() && Locator::Of(pristineNames).Kind() == Locator::kFastDispatchedROM)
    Object_BeginModifyMultiple(pristineNames);
}

namespace {

// What an object that handles its generations itself gets instead of a
// table entry: its volume keeps its class, and one that wants commit and
// abort calls joins the list of them.
void AddSelfHandlingObject(RAMReference cluster, RAMHeap heap, RAMReference object, ClassNumber classNumber) {
  VolumeRoster roster(heap.VolumeRoster());
  RAMReference volumeCluster = roster.IsNil() ? nilObject : roster.VolumeCluster();
  if (!volumeCluster.IsNil())
    ObjectMethod(volumeCluster.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(classNumber.Value()));
  if (!Object_ClassImplements(classNumber, kHandlesGenerationsItselfClass)) return;
  RAMReference list = ReadReferenceField(cluster, F::needCommitCallsListOffset);
  if (list.IsNil()) {
    list = Object_NewNear(kNeedCommitCallsListClass, cluster, kNoInitParameters);
    WriteReferenceField(cluster, F::needCommitCallsListOffset, list);
  }
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(object.Value()));
}

}  // namespace

RAMReference PersistentCluster_AddObject(RAMReference cluster, uint32_t logicalSize, ClassNumber classNumber) {
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  bool shadowed = !Object_ClassImplements(classNumber, kPrivateHandlesGenerationsItselfClass);
  // The table's room first: a failure then leaves no object behind.
  RAMReference table = PersistentCluster_CommittedTable(cluster);
  if (shadowed && !table.IsNil()) ShadowTable_MakeRoomForEntry(table);
  RAMReference object =
      heap.IsNil() ? nilObject
                   : heap.NewRelocatableBlock(logicalSize, BlockHeaderBits::hasReferencesMask | BlockHeaderBits::incompleteMask,
                                              cluster, classNumber);
  if (object.IsNil()) FailCannotAllocateMemoryIn(heap);
  if (!shadowed) {
    AddSelfHandlingObject(cluster, heap, object, classNumber);
    return object;
  }
  Locator::Of(object).SetUncommitted();
  if (!table.IsNil()) ShadowTable_ShadowEntryAddNewObject(table, object);
  return object;
}

void PersistentCluster_AddReferenceToCluster(RAMReference cluster, RAMReference reference) {
  Locator locator = Locator::Of(reference);
  int32_t selector = Locator::ClassSelectorOf(locator.FlagsAndClass());
  ClassNumber classNumber(selector > 0 ? uint32_t(selector) : 0);
  if (selector > 0 && Object_ClassImplements(classNumber, kPrivateHandlesGenerationsItselfClass)) {
    AddSelfHandlingObject(cluster, PersistentCluster_TargetHeap(cluster), reference, classNumber);
    return;
  }
  RAMReference table = PersistentCluster_CommittedTable(cluster);
  ShadowTable_MakeRoomForEntry(table);
  locator.SetUncommitted();
  ShadowTable_ShadowEntryAddNewObject(table, reference);
}

// ---- Names, renumbering, taking over --------------------------------------------------------

RAMReference PersistentCluster_ObjectName(RAMReference cluster, RAMReference object) {
  RAMReference name = ObjectCluster_ObjectName(cluster, object);
  if (!name.IsNil() || Locator::Of(object).Generation() == Locator::kGenerationNone) return name;
  RAMReference pristineNames = ReadReferenceField(cluster, F::pristineNameDictionaryOffset);
  if (pristineNames.IsNil()) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(pristineNames.Value(), kLookUpObjectNameOperation, Arguments(object.Value()))));
}

void PersistentCluster_FinishRenumberingContents(RAMReference cluster) {
  for (uint32_t offset : {ObjectClusterFields::nameDictionaryOffset, F::pristineNameDictionaryOffset,
                          ObjectClusterFields::sharedObjectReferenceCountsOffset}) {
    RAMReference held = ReadReferenceField(cluster, offset);
    if (!held.IsNil() && Object_Implements(held, kRenumberingSensitiveClass))
      ObjectMethod(held.Value(), kFinishRenumberingOperation);
  }
}

void PersistentCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary) {
  InheritedObjectMethod(kPersistentClusterClass, cluster.Value(), kExtractDataFromTemporaryClusterOperation,
                        Arguments(temporary.Value()));
  for (uint32_t offset : {F::pristineNameDictionaryOffset, F::pristineSharedObjectsOffset}) {
    WriteReferenceField(cluster, offset, ReadReferenceField(temporary, offset));
    WriteReferenceField(temporary, offset, nilObject);
  }
}

// ---- Versions --------------------------------------------------------------------------------

RAMReference PersistentCluster_GetPristineVersion(RAMReference cluster, RAMReference object) {
  switch (Locator::Of(object).Generation()) {
    case Locator::kGenerationPristine:
      return object;
    case Locator::kGenerationCommitted:
    case Locator::kGenerationUncommitted:
      return ShadowTable_FindOldGeneration(PersistentCluster_PristineTable(cluster), object);
    default:
      return object == cluster ? object : nilObject;
  }
}

RAMReference PersistentCluster_GetCommittedVersion(RAMReference cluster, RAMReference object) {
  Locator locator = Locator::Of(object);
  switch (locator.Generation()) {
    case Locator::kGenerationNone:
    case Locator::kGenerationCommitted:
      return object;
    case Locator::kGenerationUncommitted:
      return ShadowTable_FindOldGeneration(PersistentCluster_CommittedTable(cluster), object);
    default: {
      // An original: an archived one's committed version is the public
      // object when that is committed; a current one has none.
      if ((locator.FlagsAndClass() & Locator::archiveMask) == 0) return nilObject;
      RAMReference latest = ShadowTable_FindNewGeneration(PersistentCluster_PristineTable(cluster), object);
      if (latest.IsNil() || Locator::Of(latest).Generation() != Locator::kGenerationCommitted) return nilObject;
      return latest;
    }
  }
}

namespace {

uint32_t StopAtPristine(RAMReference reference, void*) {
  return Locator::Of(reference).Generation() == Locator::kGenerationPristine ? 1 : 0;
}

struct SizeWalk {
  bool countDeleted;
  bool pristine;  // which locators are summed: the pristine ones, or the others
  uint32_t size;
};

uint32_t AddFlatSize(RAMReference reference, void* raw) {
  auto* walk = static_cast<SizeWalk*>(raw);
  Locator locator = Locator::Of(reference);
  if ((locator.Generation() == Locator::kGenerationPristine) != walk->pristine) return 0;
  if (persistent_cluster::IsUnattached(locator.FlagsAndClass()) && !walk->countDeleted) return 0;
  walk->size += UnnamedFlatSizeWithoutDispatching(reference);
  return 0;
}

uint32_t SumSizes(RAMReference cluster, bool countDeleted, bool pristine) {
  SizeWalk walk{countDeleted, pristine, 0};
  DirectoryOf(PersistentCluster_TargetHeap(cluster)).EachLocatorInCluster(&AddFlatSize, cluster, &walk);
  return walk.size;
}

}  // namespace

bool PersistentCluster_ContainsPristineObjects(RAMReference cluster) {
  if ((BlockClusterFields(cluster).Flags() & BlockClusterFields::kIsROMCluster) != 0) return true;
  RAMReference pristine = PersistentCluster_PristineTable(cluster);
  if (!pristine.IsNil() && ShadowTable_Count(pristine) != 0) return true;
  return DirectoryOf(PersistentCluster_TargetHeap(cluster)).EachLocatorInCluster(&StopAtPristine, cluster, nullptr) != 0;
}

uint32_t PersistentCluster_ChangesSize(RAMReference cluster, bool countDeleted) {
  // The cluster's own locator (generation none) is among the others, so
  // its size counts twice.
  return UnnamedFlatSizeWithoutDispatching(cluster) + SumSizes(cluster, countDeleted, false);
}

uint32_t PersistentCluster_OriginalsSize(RAMReference cluster, bool countDeleted) {
  uint32_t size = SumSizes(cluster, countDeleted, true);
  return size == 0 ? 0 : size + UnnamedFlatSizeWithoutDispatching(cluster);
}

uint32_t PersistentCluster_DisplaySize(RAMReference cluster) {
  return PersistentCluster_OriginalsSize(cluster, false) + PersistentCluster_ChangesSize(cluster, false);
}

namespace {

// The test both intrinsics share, `ownCluster` telling whether the
// cluster qualifies.
bool FromROMCluster(RAMReference object, bool (*ownCluster)(RAMReference cluster)) {
  RAMReference direct = Object_DirectID(object);
  if (direct.IsNil() || Locator::Of(direct).Generation() == Locator::kGenerationNone) return false;
  RAMReference cluster = Object_ShallowCluster(direct);
  if (cluster.IsNil() || !ownCluster(cluster)) return false;
  if (Locator::Of(direct).Generation() == Locator::kGenerationPristine) return true;
  return ObjectMethod(cluster.Value(), kGetPristineVersionOperation, Arguments(direct.Value())) != 0;
}

bool IsROMCluster(RAMReference cluster) {
  return (BlockClusterFields(cluster).Flags() & BlockClusterFields::kIsROMCluster) != 0;
}

bool IsMainROMCluster(RAMReference cluster) {
  VolumeRoster mainROM(mainROMVolumeRoster);
  if (mainROM.IsNil()) return false;
  return ObjectMethod(cluster.Value(), kSourceContainerOperation) == mainROM.Container().Value();
}

}  // namespace

bool Object_FromROM(RAMReference object) { return FromROMCluster(object, &IsROMCluster); }
bool Object_FromMainROM(RAMReference object) { return FromROMCluster(object, &IsMainROMCluster); }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

RAMReference RosterContainer(Address roster) {
  VolumeRoster view(roster);
  return view.IsNil() ? nilObject : view.Container();
}

ArgumentWord Done() { return 0; }

const Routine kRoutines[] = {
    {kPersistentCluster_FromROM,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_FromROM(Ref(object)) ? 1 : 0; }},
    {kPersistentCluster_FromMainROM,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_FromMainROM(Ref(object)) ? 1 : 0; }},
    {kPersistentCluster_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       bool none = IsNoInitParameters(a.words[0]) || a.words[0] == 0;
       PersistentCluster_Init(Ref(self), none ? nullptr : reinterpret_cast<const NewPersistentClusterParameters*>(a.words[0]));
       return 0;
     }},
    {kPersistentCluster_ChangesSize,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return PersistentCluster_ChangesSize(Ref(self), W(a.words[0]) != 0); }},
    {kPersistentCluster_SourceContainer,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return RosterContainer(BlockClusterFields(Ref(self)).SourceRoster()).Value();
     }},
    {kPersistentCluster_TargetHeap,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PersistentCluster_TargetHeap(Ref(self)).GetAddress().Value(); }},
    {kPersistentCluster_ShadowContainer,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       return RosterContainer(PersistentCluster_ShadowRoster(Ref(self))).Value();
     }},
    {kPersistentCluster_OriginalsSize,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return PersistentCluster_OriginalsSize(Ref(self), W(a.words[0]) != 0); }},
    {kPersistentCluster_ObjectName,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_ObjectName(Ref(self), Ref(a.words[0])).Value();
     }},
    {kPersistentCluster_FinishRenumberingContents,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PersistentCluster_FinishRenumberingContents(Ref(self));
       return Done();
     }},
    {kPersistentCluster_ExtractDataFromTemporaryCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_ExtractDataFromTemporaryCluster(Ref(self), Ref(a.words[0]));
       return Done();
     }},
    {kPersistentCluster_CollectImports,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_CollectImports(Ref(self), reinterpret_cast<const ComponentRangeSet*>(a.words[0]));
       return Done();
     }},
    {kPersistentCluster_IsPersistentCluster, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {kPersistentCluster_DisplaySize,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PersistentCluster_DisplaySize(Ref(self)); }},
    {kPersistentCluster_RemoveIdenticalShadows,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_RemoveIdenticalShadows(Ref(self), W(a.words[0]), Ref(a.words[1])).Value();
     }},
    {kPersistentCluster_FinishAbortingSharedObjectChanges,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PersistentCluster_FinishAbortingSharedObjectChanges(Ref(self));
       return Done();
     }},
    {kPersistentCluster_FinishAbortingChanges,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PersistentCluster_FinishAbortingChanges(Ref(self));
       return Done();
     }},
    {kPersistentCluster_FinishDeletingChanges,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       PersistentCluster_FinishDeletingChanges(Ref(self));
       return Done();
     }},
    {kPersistentCluster_ShadowObject,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_ShadowObject(Ref(self), Ref(a.words[0]));
       return Done();
     }},
    {kPersistentCluster_ShadowIndexical,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_ShadowIndexical(Ref(self), Ref(a.words[0]));
       return Done();
     }},
    {kPersistentCluster_CommitChanges,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_CommitChanges(Ref(self), W(a.words[0]) != 0);
       return Done();
     }},
    {kPersistentCluster_ContainsPristineObjects,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return PersistentCluster_ContainsPristineObjects(Ref(self)) ? 1 : 0; }},
    {kPersistentCluster_GetPristineVersion,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_GetPristineVersion(Ref(self), Ref(a.words[0])).Value();
     }},
    {kPersistentCluster_GetCommittedVersion,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_GetCommittedVersion(Ref(self), Ref(a.words[0])).Value();
     }},
    {kPersistentCluster_AddObject,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return PersistentCluster_AddObject(Ref(self), W(a.words[0]), ClassNumber(W(a.words[1]))).Value();
     }},
    {kPersistentCluster_RemoveObject,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_RemoveObject(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kPersistentCluster_RemoveObjectNoUnshadow,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_RemoveObjectNoUnshadow(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kPersistentCluster_AddReferenceToCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_AddReferenceToCluster(Ref(self), Ref(a.words[0]));
       return Done();
     }},
    {kPersistentCluster_RemoveReferenceFromCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       PersistentCluster_RemoveReferenceFromCluster(Ref(self), Ref(a.words[0]));
       return Done();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_FromMainROM", kPersistentCluster_FromMainROM},
    {"Object_FromROM", kPersistentCluster_FromROM},
    {"PrivateHandlesGenerationsItself_AbortChangesToObject", kObject_DoNothing},
    {"PersistentCluster_ChangesSize", kPersistentCluster_ChangesSize},
    {"PersistentCluster_SourceContainer", kPersistentCluster_SourceContainer},
    {"PersistentCluster_TargetHeap", kPersistentCluster_TargetHeap},
    {"PersistentCluster_ShadowContainer", kPersistentCluster_ShadowContainer},
    {"PersistentCluster_FindMatchingSharedObject", kPersistentCluster_FindMatchingSharedObject},
    {"PersistentCluster_OriginalsSize", kPersistentCluster_OriginalsSize},
    {"PersistentCluster_Init", kPersistentCluster_Init},
    {"PersistentCluster_ObjectName", kPersistentCluster_ObjectName},
    {"PersistentCluster_IsPersistentCluster", kPersistentCluster_IsPersistentCluster},
    {"PersistentCluster_DisplaySize", kPersistentCluster_DisplaySize},
    {"PersistentCluster_RemoveIdenticalShadows", kPersistentCluster_RemoveIdenticalShadows},
    {"PersistentCluster_FinishAbortingSharedObjectChanges", kPersistentCluster_FinishAbortingSharedObjectChanges},
    {"PersistentCluster_FinishRenumberingContents", kPersistentCluster_FinishRenumberingContents},
    {"PersistentCluster_FinishAbortingChanges", kPersistentCluster_FinishAbortingChanges},
    {"PersistentCluster_FinishDeletingChanges", kPersistentCluster_FinishDeletingChanges},
    {"PersistentCluster_ShadowObject", kPersistentCluster_ShadowObject},
    {"PersistentCluster_ShadowIndexical", kPersistentCluster_ShadowIndexical},
    {"PersistentCluster_CollectImports", kPersistentCluster_CollectImports},
    {"PersistentCluster_CommitChanges", kPersistentCluster_CommitChanges},
    {"PersistentCluster_ContainsPristineObjects", kPersistentCluster_ContainsPristineObjects},
    {"PersistentCluster_GetPristineVersion", kPersistentCluster_GetPristineVersion},
    {"PersistentCluster_GetCommittedVersion", kPersistentCluster_GetCommittedVersion},
    {"PersistentCluster_EachObjectRangeInCluster", kPersistentCluster_EachObjectRangeInCluster},
    {"PersistentCluster_ExtractDataFromTemporaryCluster", kPersistentCluster_ExtractDataFromTemporaryCluster},
    {"PersistentCluster_AddObject", kPersistentCluster_AddObject},
    {"PersistentCluster_RemoveObject", kPersistentCluster_RemoveObject},
    {"PersistentCluster_RemoveObjectNoUnshadow", kPersistentCluster_RemoveObjectNoUnshadow},
    {"PersistentCluster_AddReferenceToCluster", kPersistentCluster_AddReferenceToCluster},
    {"PersistentCluster_RemoveReferenceFromCluster", kPersistentCluster_RemoveReferenceFromCluster},
};

}  // namespace

void InstallPersistentClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallPersistentClusterRangeRoutines();
}
