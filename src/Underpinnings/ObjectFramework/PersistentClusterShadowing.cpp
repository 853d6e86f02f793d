// Shadowing: the saved version of a committed or original object moves to
// an archive locator (or stays in ROM), recorded in a table entry, before
// the object's first change or its deletion. Everything that allocates is
// done before the table entry is taken, so that the entry's address is
// still good when the atomic write stores it.
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectComponents.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/ObjectFramework/World.h"

using namespace persistent_cluster;

namespace {

// The header flags a shadow's block keeps from the object's: Observed,
// Modifying, ExtraIsList, Ephemeral, Tracked, Named and bit 25; and it has
// references.
constexpr uint32_t kShadowKeptFlags = 0x03B90000;

uint32_t RoundUp8(uint32_t n) { return (n + 7) & ~7u; }

// The ROM object's slow locator, found through the header word that
// records its place in the ROM heap.
Locator SlowLocatorOf(Locator fast) {
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(fast.BlockPointer());
  return fast.SlowFromFast(roster.IsNil() ? kNilAddress : roster.HeapBegin());
}

void CopyDoubleWords(Address from, Address to, uint32_t size) {
  for (uint32_t offset = 0; offset < size; offset += 8) Board::CopyDoubleWord(from + offset, to + offset);
}

// A locator of the cluster for a saved version, reserved (unattached)
// until the atomic write gives it its contents.
Locator NewArchiveLocator(RAMHeap heap, RAMReference cluster) {
  LocatorPageDirectory directory = DirectoryOf(heap);
  int32_t page = directory.FindUncrowdedPage(cluster);
  Locator locator = page == nullPageIndex ? Locator() : directory.AllocateReservedLocator(page, Locator::kGenerationUncommitted);
  if (locator.IsNil()) FailCannotAllocateMemoryIn(heap);
  return locator;
}

void RemoveName(RAMReference cluster, RAMReference object) {
  RAMReference dictionary = ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset);
  if (!dictionary.IsNil()) ObjectMethod(dictionary.Value(), kRemoveNameIfFoundOperation, Arguments(object.Value()));
}

void ShadowROMObject(RAMReference cluster, RAMHeap heap, RAMReference table, RAMReference object) {
  Locator locator = Locator::Of(object);
  Locator archive = SlowLocatorOf(locator);
  MovableBlock rom = MovableBlock::FromData(locator.BlockPointer());
  // A damaged image's locator may point beside its block: what stands there
  // is no movable block, and copying it would corrupt the heap.
  if (rom.RealKind() != kMovableBlockKind) FailBadObjectFormat();
  uint32_t length = rom.LogicalLength();
  // Nor may its class bits name a class whose fields the block cannot
  // hold: the copy would be that short, and the class's methods would
  // write past its end into the heap.
  if (length < Object_FixedSizeByClassNumber(ClassNumber(locator.FlagsAndClass() & Locator::classMask)))
    FailBadObjectFormat();
  uint32_t flags = (rom.Header().Flags() & kShadowKeptFlags) | BlockHeaderBits::hasReferencesMask;
  // A ROM block cannot carry the Observed flag; the observed list says it.
  if (InObservedList(object)) flags |= BlockHeaderBits::observedMask;
  Address header = heap.NewUnlocatedRelocatableBlock(length, flags);
  if (header.IsNil()) FailCannotAllocateMemoryIn(heap);
  MovableBlock block(header);
  block.Header().SetHandle(object);
  Address data = block.Data();
  uint32_t romFlags = locator.FlagsAndClass();
  uint32_t ramFlags = (romFlags & ~Locator::kindMask) | (Locator::kFastDispatchedRAM << Locator::kindPos);
  DoubleWord latest{UncommittedFlags(ramFlags, data), data.Value()};
  Address source = rom.Data();
  Address entry = AllocateNewShadowEntryPrologue(table);
  AtomicSetLocatorAndEnterInTable::AtomicWrite(Journal(heap), locator.GetAddress(), archive.GetAddress(), latest, entry);
  // A tracked object copies its contents itself (once its class can be
  // dispatched); the copy's ROM-relative words then become usable ones.
  heap.MoveBlockBytes(object, source, data, RoundUp8(length), data);
  MakeROMReferencesUsable(object, source, data);
  (void)cluster;
}

void ShadowRAMObject(RAMReference cluster, RAMHeap heap, RAMReference table, RAMReference object) {
  Locator locator = Locator::Of(object);
  MovableBlock original = MovableBlock::FromData(locator.BlockPointer());
  uint32_t length = original.LogicalLength();
  uint32_t flags = (original.Header().Flags() & kShadowKeptFlags) | BlockHeaderBits::hasReferencesMask;
  uint32_t objectFlags = locator.FlagsAndClass();
  int32_t selector = Locator::ClassSelectorOf(objectFlags);
  // The copy has its locator from the allocation on, but is no object of
  // the cluster: it stays incomplete until it is an archive, so that a cut
  // meanwhile leaves nothing a walk over the cluster's objects would visit.
  RAMReference copy = heap.NewRelocatableBlock(length, flags | BlockHeaderBits::incompleteMask, cluster,
                                               ClassNumber(uint32_t(selector) & Locator::classMask));
  if (copy.IsNil()) FailCannotAllocateMemoryIn(heap);
  // The allocation may have moved the object's block.
  Address data = locator.BlockPointer();
  Locator saved = Locator::Of(copy);
  CopyDoubleWords(data, saved.BlockPointer(), RoundUp8(length));
  if (object == objectBeingRenumbered && CommonHeader::OfData(data).SharingState() == objectIsShared)
    CommonHeader::OfData(saved.BlockPointer()).SetSharingState(objectIsShared);
  // The copy is the saved version: the object's class selector and
  // generation, the archive bit.
  uint32_t savedFlags = (saved.FlagsAndClass() & ~(Locator::generationMask | Locator::classSelectorMask)) |
                        (objectFlags & (Locator::generationMask | Locator::classSelectorMask)) | Locator::archiveMask;
  saved.SetFlagsAndClass(savedFlags);
  saved.SynchronizeWriteHitch();
  CommonHeader::OfData(saved.BlockPointer()).SetIncomplete(false);
  DoubleWord latest{UncommittedFlags(objectFlags, data), data.Value()};
  Address entry = AllocateNewShadowEntryPrologue(table);
  AtomicSetLocatorAndEnterInTable::AtomicWrite(Journal(heap), locator.GetAddress(), saved.GetAddress(), latest, entry);
}

// A ROM object or indexical: the public locator turns deleted and
// uncommitted, the slow locator in ROM is its saved version.
void EnterROMAsDeleted(RAMHeap heap, RAMReference table, Locator locator) {
  Locator archive = SlowLocatorOf(locator);
  Address entry = AllocateNewShadowEntryPrologue(table);
  AtomicSetLocatorAndEnterInTable::AtomicWrite(Journal(heap), locator.GetAddress(), archive.GetAddress(),
                                               DeletedUncommitted(locator.FlagsAndClass()), entry);
}

// The table an object of the generation is shadowed in, with room for one
// more entry. A cluster whose Init has not run yet (the boot writes objects
// of the system image first) gets its tables here.
RAMReference TableWithRoomFor(RAMReference cluster, Locator::GenerationKind generation) {
  PersistentCluster_MakeTablesIfNone(cluster);
  RAMReference table = TableFor(cluster, generation);
  ShadowTable_MakeRoomForEntry(table);
  return table;
}

}  // namespace

void PersistentCluster_ShadowObject(RAMReference cluster, RAMReference object) {
  Locator locator = Locator::Of(object);
  Locator::GenerationKind generation = locator.Generation();
  if (generation < Locator::kGenerationCommitted) return;
  RAMReference table = TableWithRoomFor(cluster, generation);
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  switch (locator.Kind()) {
    case Locator::kFastDispatchedROM:
      ShadowROMObject(cluster, heap, table, object);
      return;
    case Locator::kFastDispatchedRAM:
      ShadowRAMObject(cluster, heap, table, object);
      return;
    default:
      return;
  }
}

void PersistentCluster_ShadowIndexical(RAMReference cluster, RAMReference indexical) {
  Locator locator = Locator::Of(indexical);
  Locator::GenerationKind generation = locator.Generation();
  if (generation < Locator::kGenerationCommitted) return;
  RAMReference table = TableWithRoomFor(cluster, generation);
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  uint32_t flags = locator.FlagsAndClass();
  if (locator.Kind() == Locator::kFastDispatchedROM) {
    EnterROMAsDeleted(heap, table, locator);
    return;
  }
  // The saved binding goes to a new locator; the indexical keeps its
  // target (the caller stores the new binding) and turns uncommitted.
  Locator archive = NewArchiveLocator(heap, cluster);
  uint32_t indirect = (flags & ~(Locator::kindMask | Locator::generationMask)) | (Locator::kIndirect << Locator::kindPos) |
                      Locator::hitchesMask | (Locator::kGenerationUncommitted << Locator::generationPos);
  DoubleWord latest{indirect, locator.Data()};
  DoubleWord saved{locator.FlagsAndClass(), locator.Data()};
  Address entry = AllocateNewShadowEntryPrologue(table);
  AtomicSwapLocatorsAndEnterInTable::AtomicWrite(Journal(heap), locator.GetAddress(), archive.GetAddress(), latest,
                                                 saved, entry);
}

namespace {

// A committed or original object is deleted as a shadow: its public
// locator turns deleted and uncommitted, the saved version stays (in ROM,
// or behind an archive locator) until the commit.
void ShadowAsDeleted(RAMReference cluster, RAMReference object) {
  Locator locator = Locator::Of(object);
  uint32_t flags = locator.FlagsAndClass();
  RAMReference table = TableFor(cluster, Locator::GenerationOf(flags));
  ShadowTable_MakeRoomForEntry(table);
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  if (Locator::KindOf(flags) == Locator::kFastDispatchedROM) {
    EnterROMAsDeleted(heap, table, locator);
    return;
  }
  Locator archive = NewArchiveLocator(heap, cluster);
  DoubleWord deleted = DeletedUncommitted(flags);
  archive.SetFlagsAndClass(deleted.word1);
  archive.SetData(deleted.word2);
  Address entry = AllocateNewShadowEntryPrologue(table);
  AtomicSwapLocatorsAndEnterInTable::AtomicWrite(Journal(heap), locator.GetAddress(), archive.GetAddress(), deleted,
                                                 {flags, locator.Data()}, entry);
}

// Name and block go at once; the locator stays deleted, keeping its
// generation (a new object's entry stays in the committed table).
void RemoveAtOnce(RAMReference cluster, RAMReference object) {
  RemoveName(cluster, object);
  Locator locator = Locator::Of(object);
  if (locator.Kind() == Locator::kFastDispatchedRAM)
    PersistentCluster_TargetHeap(cluster).DestroyRelocatableBlock(object);
  else
    locator.MakeDeleted();
}

}  // namespace

namespace {

// A new or unshadowed object goes at once (`atOnce`); a committed or
// original one is shadowed as deleted.
void Remove(RAMReference cluster, RAMReference object, void (*atOnce)(RAMReference, RAMReference)) {
  if (!Locator::IsShadowedGeneration(Locator::Of(object).FlagsAndClass())) {
    atOnce(cluster, object);
    return;
  }
  ShadowAsDeleted(cluster, object);
  RemoveName(cluster, object);
}

}  // namespace

void PersistentCluster_RemoveObject(RAMReference cluster, RAMReference object) {
  Remove(cluster, object, &RemoveAtOnce);
}

void PersistentCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference) {
  Remove(cluster, reference, &ObjectCluster_RemoveReferenceFromCluster);
}

void PersistentCluster_RemoveObjectNoUnshadow(RAMReference cluster, RAMReference object) {
  RemoveAtOnce(cluster, object);
}

uint32_t DestroyOneExtraShadows(RAMReference cluster, void* compactionParams) {
  const auto& params = *static_cast<const HeapCompactionParams*>(compactionParams);
  if (BlockCluster_TargetHeap(cluster).GetAddress() != params.heap) return 0;
  if (!Object_Implements(cluster, kPersistentClusterClass)) return 0;
  ObjectMethod(cluster.Value(), kRemoveIdenticalShadowsOperation,
               Arguments(params.requestedLength, params.resizedObject.Value()));
  RAMHeap heap(params.heap);
  return heap.LookupTable().LargestFreeBlockSize() > params.requestedLength ? cluster.Value() : 0;
}
