// Collecting a persistent cluster's imports before a commit: every component
// that the cluster's changed objects refer to and that neither the cluster,
// nor its volume (already imported), nor the transient cluster defines is
// recorded on the volume as an import range of the clique that exports it.
#include <algorithm>
#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/EarlyComponentWalk.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

struct CollectImportsParameters {
  RAMHeap heap;
  RAMVolumeRoster volumeRoster;
  const ComponentRangeSet* transientComponents = nullptr;
  ComponentRangeSet definedComponents;
  RAMReference skip;
};

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// Records the clique range that holds the number on the volume, when a
// clique exports or imports it at all.
void CollectUndeclaredComponentNumber(DynamicInterchangeKind kind, uint32_t n, CollectImportsParameters& p) {
  if (mainDynamicInterchangeTable.IsNil()) return;
  uint8_t cliqueName[256] = {};
  uint32_t quantity = 0, index = 0, first = 0;
  DynamicInterchangeState found = DynamicInterchangeTable_FindClique(mainDynamicInterchangeTable, uint8_t(kind), n,
                                                                     cliqueName, &quantity, &index, &first);
  if (found == dsNone) return;
  uint8_t packageName[256] = {};
  RAMReference package = FindPackageByComponent(kind, n);
  if (!package.IsNil()) PackageNameOf(package, packageName);
  p.volumeRoster.InsertComponentImportRange(kind, cliqueName, quantity, index, first, packageName);
}

void CollectComponentNumber(DynamicInterchangeKind kind, uint32_t n, CollectImportsParameters& p) {
  if (n == 0) return;
  // Of references, only one to an indexical can need an import.
  if (kind == dkLocator) {
    RAMReference reference(n);
    if (FindVolumeRosterByAddress(LocatorAddressOf(reference)).IsNil()) return;
    if (Locator::Of(reference).Kind() != Locator::kIndirect) return;
  }
  if (p.definedComponents.TestRange(kind, n, 1)) return;
  if (p.volumeRoster.ImportedComponents().TestRange(kind, n, 1)) return;
  if (p.transientComponents != nullptr && p.transientComponents->TestRange(kind, n, 1)) return;
  CollectUndeclaredComponentNumber(kind, n, p);
}

uint32_t CollectOneWord(WordFormat, DynamicInterchangeKind kind, uint32_t* component, void* raw) {
  CollectComponentNumber(kind, *component, *static_cast<CollectImportsParameters*>(raw));
  return 0;
}

// The volume keeps an abbreviated class for every class it holds instances of.
void CollectInstanceClass(ClassNumber classNumber, CollectImportsParameters& p) {
  RAMReference volumeCluster = p.volumeRoster.IsNil() ? nilObject : p.volumeRoster.VolumeCluster();
  if (!volumeCluster.IsNil())
    ObjectMethod(volumeCluster.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(classNumber.Value()));
}

uint32_t CollectImportsOne(RAMReference object, CollectImportsParameters& p) {
  Locator locator = Locator::Of(object);
  switch (locator.Kind()) {
    case Locator::kIndirect:
    case Locator::kIndirectSlow:
      CollectComponentNumber(dkLocator, locator.Data(), p);
      return 0;
    case Locator::kFastDispatchedRAM: {
      ClassNumber classNumber(locator.FlagsAndClass() & Locator::classMask);
      CollectInstanceClass(classNumber, p);
      CollectComponentNumber(dkClass, classNumber.Value(), p);
      if (object == p.skip) return 0;
      ObjectFixedFormat fixed;
      Object_FixedFormat(classNumber, fixed);
      ObjectExtraFormat extra;
      if (!Object_ExtraFormat(object, extra)) extra.numRuns = 0;
      uint8_t ignore[kComponentIgnoreTableSize] = {1, 0, 0, 0, 0, 0};
      EarlyEachComponentInBlock(fixed, extra, PeekFlavor(object), Object_ObjectSize(object), false, ignore,
                                &CollectOneWord, &p);
      return 0;
    }
    default:
      return 0;
  }
}

// A changed object of the open transaction is walked, fastened: recording
// imports may allocate and move blocks.
uint32_t CollectImportsOneEntry(Address raw, ShadowTableEachEntryPointer* position, void* parameters) {
  RAMReference object = ShadowTableEntry(raw).NewGeneration();
  if (object.IsNil()) return 0;
  Locator locator = Locator::Of(object);
  if (locator.Generation() != Locator::kGenerationUncommitted || locator.Kind() == Locator::kUnattached) return 0;
  if (locator.Kind() == Locator::kFastDispatchedRAM && CommonHeader::OfData(locator.BlockPointer()).Incomplete())
    return 0;
  position->open = 0;
  uint32_t depth = FastenObject(object);
  CollectImportsOne(object, *static_cast<CollectImportsParameters*>(parameters));
  FastenedObjects().Unfasten(depth);
  return 0;
}

}  // namespace

void PersistentCluster_CollectImports(RAMReference cluster, const ComponentRangeSet* transientComponents) {
  if ((BlockClusterFields(cluster).Flags() & BlockClusterFields::kKeepAfterCommit) == 0) return;
  CollectImportsParameters p;
  p.heap = PersistentCluster_TargetHeap(cluster);
  if (p.heap.IsNil()) return;
  p.volumeRoster = RAMVolumeRoster(p.heap.VolumeRoster());
  if (p.volumeRoster.IsNil()) return;
  p.transientComponents = transientComponents;
  // The volume's own list of abbreviated classes is not walked.
  if (cluster == p.volumeRoster.VolumeCluster()) {
    RAMReference table = StorageVolumeClusterFields(cluster).AbbreviatedClassHashTable();
    if (Object_HasObject(table.Value())) p.skip = ReadReferenceField(table, 0);
  }
  Send(cluster, kGetDefinedComponentNumbersOperation, Arguments(&p.definedComponents, 1u, 0u));
  // A cluster record laid out without its Init has no tables to walk.
  for (RAMReference table : {PersistentCluster_CommittedTable(cluster), PersistentCluster_PristineTable(cluster)})
    if (Object_HasObject(table.Value())) ShadowTable_EachEntry(table, &CollectImportsOneEntry, &p);
  RAMReference list = ReadReferenceField(cluster, PersistentClusterFields::needCommitCallsListOffset);
  if (list.IsNil()) return;
  uint32_t count = Send(list, kCountOperation);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference object(Send(list, kAtOperation, Arguments(i)));
    if (!object.IsNil()) CollectImportsOne(object, p);
  }
}
