// Aborting and deleting changes at boot. By the time these run, the boot
// has turned every uncommitted locator into an early-deleted one, so a
// saved version goes back wherever its public locator is early-deleted.
// Each step can be cut off and run again: an entry whose swap is done is
// recognised by its saved locator holding the early-deleted version.
#include <vector>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/PackageCluster.h"

using namespace persistent_cluster;

namespace {

using Fields = PersistentClusterFields;

ClusterChangesDroppedHook gClusterChangesDroppedHook = nullptr;

void ChangesDropped(RAMReference cluster) {
  if (gClusterChangesDroppedHook != nullptr) gClusterChangesDroppedHook(cluster);
}

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

struct AbortParameters {
  RAMHeap heap;
};

uint32_t UnshadowOneEarlyDeletedEntry(Address raw, ShadowTableEachEntryPointer*, void* p) {
  RAMHeap heap = static_cast<AbortParameters*>(p)->heap;
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  RAMReference older = entry.OldGeneration();
  if (older.IsNil()) return 0;
  bool newGone = IsEarlyDeleted(Locator::Of(newer));
  bool oldGone = IsEarlyDeleted(Locator::Of(older));
  if (newGone == oldGone) return 0;
  // The swap, unless an earlier run did it (the saved locator then holds
  // the early-deleted version); the saved locator is given back before
  // the entry forgets it, so that a rerun finds it free and leaves it.
  if (newGone) SwapOldGenerationOnTopOfNew(heap, newer, older);
  ReleaseLocator(heap, older);
  entry.SetOldGeneration(nilObject);
  return 0;
}

uint32_t UnshadowOneEarlyDeletedToPristine(Address raw, ShadowTableEachEntryPointer*, void* p) {
  RAMHeap heap = static_cast<AbortParameters*>(p)->heap;
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  RAMReference older = entry.OldGeneration();
  if (older.IsNil() || IsEarlyDeleted(Locator::Of(older))) {
    // What an unshadowing cut off after its swap leaves (or nothing to
    // restore): the entry is emptied, then the discarded version's
    // locator given back.
    entry.SetNewGeneration(nilObject);
    entry.SetOldGeneration(nilObject);
    if (!older.IsNil()) ReleaseLocator(heap, older);
    return 0;
  }
  if (Locator::Of(newer).Generation() == Locator::kGenerationPristine) {
    // The original is back on the public locator: an unshadowing was cut
    // off after its swap and before the entry was emptied (a ROM original's
    // slow locator is never given back). Left as it is, the entry would
    // stand beside the next shadow of the same object.
    entry.SetOldGeneration(nilObject);
    entry.SetNewGeneration(nilObject);
    return 0;
  }
  if (IsEarlyDeleted(Locator::Of(newer))) UnshadowOnePristineEntry(entry, heap);
  return 0;
}

// Script class lists made since the commit went with the early deletion.
void FinishDeletingScriptClasses(RAMReference cluster) {
  RAMReference committed = PersistentCluster_CommittedTable(cluster);
  for (uint32_t offset : {ObjectClusterFields::scriptClassesOffset, ObjectClusterFields::scriptClassNumbersOffset}) {
    RAMReference list = ReadReferenceField(cluster, offset);
    if (list.IsNil() || !IsEarlyDeleted(Locator::Of(list))) continue;
    if (ShadowTable_FindOldGeneration(committed, list).IsNil()) WriteReferenceField(cluster, offset, nilObject);
  }
}

void UnshadowPristineTable(RAMReference cluster, AbortParameters& params) {
  RAMReference pristine = PersistentCluster_PristineTable(cluster);
  ShadowTable_EachEntry(pristine, &UnshadowOneEarlyDeletedToPristine, &params);
  PristineTable_CleanAndShrink(pristine);
}

void SendToCommitCallsList(RAMReference cluster, OperationNumber operation) {
  RAMReference list = ReadReferenceField(cluster, Fields::needCommitCallsListOffset);
  if (list.IsNil()) return;
  uint32_t count = Send(list, kCountOperation);
  // Lists count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference object(Send(list, kAtOperation, i));
    if (!object.IsNil()) Send(object, operation);
  }
}

}  // namespace

void PersistentCluster_FinishAbortingChanges(RAMReference cluster) {
  FinishDeletingScriptClasses(cluster);
  AbortParameters params{PersistentCluster_TargetHeap(cluster)};
  RAMReference committed = PersistentCluster_CommittedTable(cluster);
  if (!BlockClusterFields(cluster).DeleteChanges())
    ShadowTable_EachEntry(committed, &UnshadowOneEarlyDeletedEntry, &params);
  ShadowTable_Clear(committed);
  UnshadowPristineTable(cluster, params);
  RAMReference dictionary = ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset);
  if (!dictionary.IsNil()) Send(dictionary, kAbortChangesToObjectOperation);
  SendToCommitCallsList(cluster, kAbortChangesToObjectOperation);
  ChangesDropped(cluster);
}

void SetClusterChangesDroppedHook(ClusterChangesDroppedHook hook) { gClusterChangesDroppedHook = hook; }
ClusterChangesDroppedHook InstalledClusterChangesDroppedHook() { return gClusterChangesDroppedHook; }

void PersistentCluster_FinishDeletingChanges(RAMReference cluster) {
  WriteReferenceField(cluster, ObjectClusterFields::scriptClassesOffset, nilObject);
  WriteReferenceField(cluster, ObjectClusterFields::scriptClassNumbersOffset, nilObject);
  AbortParameters params{PersistentCluster_TargetHeap(cluster)};
  UnshadowPristineTable(cluster, params);
  ShadowTable_Clear(PersistentCluster_CommittedTable(cluster));
  RAMReference dictionary = ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset);
  if (!dictionary.IsNil()) Send(dictionary, kClearOperation);
  BlockClusterFields fields(cluster);
  fields.SetFlags(uint8_t(fields.Flags() & ~BlockClusterFields::kDeleteChanges));
  ChangesDropped(cluster);
}

namespace {

// The objects the shared-object table names ({CRC, object} entries),
// collected first: marking them changes headers while the table is walked.
uint32_t CollectSharedObject(uint32_t, HashEntryAccess entry, void* objects) {
  static_cast<std::vector<RAMReference>*>(objects)->push_back(RAMReference(entry.Word(4)));
  return 1;
}

}  // namespace

void PersistentCluster_FinishAbortingSharedObjectChanges(RAMReference cluster) {
  BlockClusterFields fields(cluster);
  if ((fields.Flags() & BlockClusterFields::kSharedObjectUnshared) == 0) return;
  // An object the aborted changes made modifiable is still in the table:
  // it and what it owns are shared again.
  if (RAMReference table = ObjectClusterFields(cluster).SharedObjects(); !table.IsNil()) {
    std::vector<RAMReference> objects;
    ObjectMethod(table.Value(), kEachHashEntryOperation,
                 Arguments(0, reinterpret_cast<ArgumentWord>(&CollectSharedObject), &objects));
    for (RAMReference object : objects)
      if (Object_HasObject(object.Value()) && Object_SharedState(object) == objectIsModifiable)
        MarkSharedDeeply(object);
  }
  fields.SetFlags(uint8_t(fields.Flags() & ~BlockClusterFields::kSharedObjectUnshared));
}
