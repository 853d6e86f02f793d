// Committing: every uncommitted public locator becomes committed; the
// saved versions of the committed table are freed, those of the pristine
// table kept (unless the object is again identical to its original). Each
// step stores so that a commit cut off anywhere and run again (restarted)
// at the next boot ends as an uncut one would.
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectComponents.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace persistent_cluster {

RAMReference TableFor(RAMReference cluster, Locator::GenerationKind generation) {
  return generation == Locator::kGenerationPristine ? PersistentCluster_PristineTable(cluster)
                                                    : PersistentCluster_CommittedTable(cluster);
}

AtomicWriteState Journal(RAMHeap heap) { return heap.AtomicWriteStateRecord(); }

uint32_t UncommittedFlags(uint32_t flags, Address block) {
  flags = (flags & ~Locator::generationMask) | (Locator::kGenerationUncommitted << Locator::generationPos);
  switch (Locator::KindOf(flags)) {
    case Locator::kUnattached:
      return flags | Locator::hitchesMask;
    case Locator::kIndirect:
    case Locator::kIndirectSlow:
    case Locator::kUnused6:
      return flags;
    case Locator::kFastDispatchedRAM: {
      flags &= ~Locator::readHitchMask;
      CommonHeader header = CommonHeader::OfData(block);
      bool hitch = header.Observed() || header.ProhibitWrites() || header.SharingState() != objectIsModifiable;
      return hitch ? flags | Locator::writeHitchMask : flags & ~Locator::writeHitchMask;
    }
    default:
      return (flags & ~Locator::readHitchMask) | Locator::writeHitchMask;
  }
}

DoubleWord DeletedUncommitted(uint32_t flags) {
  uint32_t deleted = Locator::kFreeLocatorFlags | (Locator::kGenerationUncommitted << Locator::generationPos);
  (void)flags;
  return {deleted, uint32_t(Locator::kDeleted)};
}

bool IsUnattached(uint32_t flags) {
  Locator::ObjectKind kind = Locator::KindOf(flags);
  return kind == Locator::kUnattached || kind == Locator::kUnattachedSlow;
}

bool IsDeletedLocator(Locator locator) {
  if (!IsUnattached(locator.FlagsAndClass())) return false;
  int32_t kind = int32_t(locator.Data() & 7);
  return kind == Locator::kDeleted || kind == Locator::kEarlyDeleted;
}

bool IsEarlyDeleted(Locator locator) {
  return IsUnattached(locator.FlagsAndClass()) && int32_t(locator.Data() & 7) == Locator::kEarlyDeleted;
}

void ReleaseLocator(RAMHeap heap, RAMReference reference) {
  // A ROM object's slow locator is a saved version too, but no locator of
  // the heap.
  if (Locator::Of(reference).Kind() == Locator::kFastDispatchedROMSlow) return;
  DirectoryOf(heap).ReleaseLocator(Locator::Of(reference));
}

uint32_t FreeBlockOf(RAMHeap heap, RAMReference reference) {
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kFastDispatchedRAM) return 0;
  uint32_t size = MovableBlock::FromData(locator.BlockPointer()).PhysicalLength();
  heap.DestroyRelocatableBlock(reference);
  return size;
}

namespace {

// Saved versions that live in ROM (slow locators) are never given back.
bool IsHeapLocator(RAMReference reference) {
  Locator::ObjectKind kind = Locator::Of(reference).Kind();
  return (kind & Locator::slowMask >> Locator::kindPos) == 0;
}

Address HeaderIfRAM(Locator locator) {
  return locator.Kind() == Locator::kFastDispatchedRAM ? locator.BlockPointer() - 8 : kNilAddress;
}

}  // namespace

void SwapOldGenerationOnTopOfNew(RAMHeap heap, RAMReference newer, RAMReference older) {
  Locator latest = Locator::Of(newer);
  Locator saved = Locator::Of(older);
  DoubleWord newContents{saved.FlagsAndClass() & ~Locator::archiveMask, saved.Data()};
  DoubleWord oldContents{latest.FlagsAndClass() | Locator::archiveMask, latest.Data()};
  AtomicLocatorSwap::AtomicWrite(Journal(heap), latest.GetAddress(), saved.GetAddress(), newContents, oldContents,
                                 HeaderIfRAM(saved), HeaderIfRAM(latest));
}

uint32_t UnshadowOnePristineEntry(ShadowTableEntry entry, RAMHeap heap) {
  RAMReference newer = entry.NewGeneration();
  RAMReference older = entry.OldGeneration();
  Locator latest = Locator::Of(newer);
  Locator saved = Locator::Of(older);
  uint32_t freed = 0;
  if (saved.Kind() == Locator::kFastDispatchedROMSlow) {
    // The fast ROM locator again, over the public one.
    ROMVolumeRoster roster = FindROMVolumeRosterByAddress(saved.GetAddress());
    Address volumeBase = roster.IsNil() ? kNilAddress : roster.VolumeBase();
    uint32_t keep = latest.FlagsAndClass() &
                    ~(Locator::kindMask | Locator::classSelectorMask | Locator::generationMask | Locator::hitchesMask);
    uint32_t flags = keep | (Locator::kFastDispatchedROM << Locator::kindPos) |
                     (saved.FlagsAndClass() & Locator::classSelectorMask) |
                     (Locator::kGenerationPristine << Locator::generationPos) | Locator::writeHitchMask;
    Address ramBlock = latest.Kind() == Locator::kFastDispatchedRAM ? latest.BlockPointer() : kNilAddress;
    AtomicDoublewordWrite::AtomicWrite(Journal(heap), latest.GetAddress(), {flags, (volumeBase + saved.Data()).Value()});
    entry.SetOldGeneration(nilObject);
    if (!ramBlock.IsNil()) {
      MovableBlock block = MovableBlock::FromData(ramBlock);
      freed = block.PhysicalLength();
      heap.DestroyUnlocatedRelocatableBlock(block.GetAddress());
    }
    entry.SetNewGeneration(nilObject);
    return freed;
  }
  bool savedWasRAM = saved.Kind() == Locator::kFastDispatchedRAM;
  SwapOldGenerationOnTopOfNew(heap, newer, older);
  entry.SetOldGeneration(nilObject);
  // The saved locator now holds the discarded version.
  if (savedWasRAM && !IsEarlyDeleted(saved)) freed = FreeBlockOf(heap, older);
  ReleaseLocator(heap, older);
  entry.SetNewGeneration(nilObject);
  return freed;
}

namespace {

// Whether the reference's locator can be read: a shadow table of a damaged
// image can name one outside the memory there is.
bool LocatorReadable(RAMReference reference) {
  return IsUsableReference(reference) &&
         Board::AddressSpace::IsCommittedRange(LocatorAddressOf(reference), Locator::size);
}

}  // namespace

bool ObjectEqualsShadow(RAMReference newer, RAMReference older, bool compareWithROM,
                        ShadowTableEachEntryPointer* position) {
  // A version whose locator cannot be read is no copy of the other.
  if (!LocatorReadable(newer) || !LocatorReadable(older)) return false;
  Locator latest = Locator::Of(newer);
  Locator saved = Locator::Of(older);
  if (IsUnattached(latest.FlagsAndClass())) return IsDeletedLocator(saved);
  if (latest.Kind() == Locator::kIndirect) {
    if (position != nullptr) position->open = 0;
    Locator::ObjectKind kind = saved.Kind();
    if (kind != Locator::kIndirect && kind != Locator::kIndirectSlow) return false;
    return Object_ShallowDirectID(newer) == Object_ShallowDirectID(older);
  }
  if (latest.Kind() != Locator::kFastDispatchedRAM) return false;
  Address savedData;
  switch (saved.Kind()) {
    case Locator::kFastDispatchedRAM:
    case Locator::kFastDispatchedROM:
      savedData = saved.BlockPointer();
      break;
    case Locator::kFastDispatchedROMSlow:
      savedData = saved.ROMSlowBlock();
      break;
    default:
      return false;
  }
  if (savedData.IsNil()) return false;
  Address latestData = latest.BlockPointer();
  MovableBlock a = MovableBlock::FromData(latestData);
  MovableBlock b = MovableBlock::FromData(savedData);
  uint32_t length = a.LogicalLength();
  if (length != b.LogicalLength()) return false;
  constexpr uint32_t kShadowEqualityFlags = 0x03790F00;
  if (((a.Header().Flags() ^ b.Header().Flags()) & kShadowEqualityFlags) != 0) return false;
  int32_t savedClass = Locator::ClassSelectorOf(saved.FlagsAndClass());
  uint32_t savedClassNumber = savedClass < 0 ? MakeClassIDUsable(savedData, ClassID(savedClass)).Value()
                                             : uint32_t(savedClass);
  if (savedClassNumber != uint32_t(Locator::ClassSelectorOf(latest.FlagsAndClass()))) return false;
  // A ROM version holds volume-relative words where the shadow holds
  // usable ones: compared word by word by format when asked, else as bytes
  // (which can only find too few equal, keeping a shadow).
  if (compareWithROM && saved.Kind() != Locator::kFastDispatchedRAM) {
    if (position != nullptr) position->open = 0;
    return ShadowEqualsROMFields(newer, latestData, savedData);
  }
  for (uint32_t i = 0; i < length; ++i)
    if (Board::Load8(latestData + i) != Board::Load8(savedData + i)) return false;
  return true;
}

}  // namespace persistent_cluster

using namespace persistent_cluster;

namespace {

using Fields = PersistentClusterFields;

struct CommitOneParameters {
  RAMHeap heap;
  uint8_t somethingWasCommitted = 0;
  uint8_t restarted = 0;
};

uint32_t CommitAndDestroyOne(Address raw, ShadowTableEachEntryPointer*, void* p) {
  auto* params = static_cast<CommitOneParameters*>(p);
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  RAMReference older = entry.OldGeneration();
  if (!older.IsNil()) {
    // The entry forgets the saved version first: a restarted commit then
    // never frees it twice.
    entry.SetOldGeneration(nilObject);
    if (IsHeapLocator(older)) {
      FreeBlockOf(params->heap, older);
      ReleaseLocator(params->heap, older);
    }
  }
  Locator::Of(newer).AtomicSetCommitted();
  params->somethingWasCommitted = 1;
  return 0;
}

bool IsTracked(RAMReference object) {
  Locator locator = Locator::Of(object);
  return locator.Kind() == Locator::kFastDispatchedRAM && CommonHeader::OfData(locator.BlockPointer()).Tracked();
}

uint32_t CommitOne(Address raw, ShadowTableEachEntryPointer* position, void* p) {
  auto* params = static_cast<CommitOneParameters*>(p);
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  if (Locator::Of(newer).Generation() != Locator::kGenerationUncommitted) return 0;
  // Compared byte for byte: an original changed back to its ROM contents
  // keeps its copy until memory runs short, when the extra-shadow
  // destroyer compares it with ROM and makes it pristine again.
  bool equal = ObjectEqualsShadow(newer, entry.OldGeneration(), false, position);
  if (equal && !IsTracked(newer)) {
    ShadowTable_ReopenEntryPointer(*position);
    UnshadowOnePristineEntry(ShadowTableEntry(position->currentEntry), params->heap);
    return 0;
  }
  Locator::Of(newer).AtomicSetCommitted();
  if (!equal) params->somethingWasCommitted = 1;
  return 0;
}

uint32_t ReentrantCommitOne(Address raw, ShadowTableEachEntryPointer* position, void* p) {
  auto* params = static_cast<CommitOneParameters*>(p);
  ShadowTableEntry entry(raw);
  RAMReference older = entry.OldGeneration();
  if (older.IsNil() || Locator::Of(older).Generation() == Locator::kGenerationUncommitted) {
    // What an unshadowing cut off after its swap leaves: the saved locator
    // holds the discarded version, which is given back before the entry
    // is emptied.
    if (!older.IsNil()) {
      entry.SetOldGeneration(nilObject);
      entry.SetNewGeneration(nilObject);
      if (!IsEarlyDeleted(Locator::Of(older))) FreeBlockOf(params->heap, older);
      ReleaseLocator(params->heap, older);
    }
    entry.SetOldGeneration(nilObject);
    entry.SetNewGeneration(nilObject);
    return 0;
  }
  if (Locator::Of(entry.NewGeneration()).Generation() == Locator::kGenerationPristine) {
    // A ROM original's unshadowing cut off after its locator write: the
    // original is back on the public locator and the saved one, the slow
    // locator in ROM, is never given back, so nothing above tells it. Left
    // as it is, the entry would name an unchanged original and stand
    // beside its next shadow.
    entry.SetOldGeneration(nilObject);
    entry.SetNewGeneration(nilObject);
    return 0;
  }
  return CommitOne(raw, position, p);
}

bool CommitObjectChanges(RAMReference cluster, bool restarted) {
  CommitOneParameters params{PersistentCluster_TargetHeap(cluster), 0, uint8_t(restarted)};
  RAMReference committed = PersistentCluster_CommittedTable(cluster);
  ShadowTable_EachEntry(committed, &CommitAndDestroyOne, &params);
  ShadowTable_Clear(committed);
  RAMReference pristine = PersistentCluster_PristineTable(cluster);
  ShadowTable_EachEntry(pristine, restarted ? &ReentrantCommitOne : &CommitOne, &params);
  if (restarted)
    PristineTable_CleanAndShrink(pristine);
  else
    PristineTable_Shrink(pristine);
  return params.somethingWasCommitted != 0;
}

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

// The package cluster's automatic getter of its contents.

bool CommitSpecialObjectChanges(RAMReference cluster) {
  RAMReference list = ReadReferenceField(cluster, Fields::needCommitCallsListOffset);
  if (list.IsNil()) return false;
  Send(list, kRemoveInvalidEntriesOperation);
  uint32_t count = Send(list, kCountOperation);
  if (count == 0) {
    WriteReferenceField(cluster, Fields::needCommitCallsListOffset, nilObject);
    PersistentCluster_RemoveObjectNoUnshadow(cluster, list);
    return false;
  }
  bool something = false;
  // Lists count from 1.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference object(Send(list, kAtOperation, i));
    if (!object.IsNil()) something |= Send(object, kCommitChangesToObjectOperation) != 0;
  }
  return something;
}

bool CommitObjectNameChanges(RAMReference cluster, bool restarted) {
  RAMReference dictionary = ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset);
  if (dictionary.IsNil()) return false;
  if (restarted) Send(dictionary, kRemoveUnreferencedNamesOperation);
  return Send(dictionary, kCommitChangesToObjectOperation) != 0;
}

// A package's contents carry the date of the package's last change: they
// are stamped, and the stamp (the contents' shadow) is committed at once.
// No room for that shadow leaves the stamp out; the changes themselves are
// committed by then and the commit still counts.
void StampPackageContents(RAMReference cluster) {
  RAMReference contents(Send(cluster, kPackageContentsOperation));
  // Only an object with the date words first is stamped.
  if (!Object_HasObject(contents.Value()) || !Object_Implements(contents, kHasDateClass)) return;
  auto stamp = [&] { StampHasDateWordsAtFieldStart(contents); };
  if (iCannotAllocateMemory.IsNil())
    stamp();
  else if (!CatchException(iCannotAllocateMemory, stamp).IsNil())
    return;
  CommitObjectChanges(cluster, false);
}

void SetFlag(RAMReference cluster, uint8_t flag, bool on) {
  BlockClusterFields fields(cluster);
  uint8_t flags = fields.Flags();
  uint8_t wanted = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag);
  if (wanted != flags) fields.SetFlags(wanted);
}

}  // namespace

namespace {

void CommitClusterChanges(RAMReference cluster, bool restarted) {
  uint8_t flags = BlockClusterFields(cluster).Flags();
  bool keepAfterCommit = (flags & BlockClusterFields::kKeepAfterCommit) != 0;
  SetFlag(cluster, BlockClusterFields::kKeep, keepAfterCommit);
  if (!keepAfterCommit) return;
  bool something = CommitSpecialObjectChanges(cluster);
  something |= CommitObjectChanges(cluster, restarted);
  something |= CommitObjectNameChanges(cluster, restarted);
  if (something) {
    if (Object_Implements(cluster, kPackageClusterClass)) StampPackageContents(cluster);
    WriteWordField(cluster, Fields::commitCountOffset, ReadWordField(cluster, Fields::commitCountOffset) + 1);
  }
  SetFlag(cluster, BlockClusterFields::kSharedObjectUnshared, false);
}

}  // namespace

void PersistentCluster_CommitChanges(RAMReference cluster, bool restarted) {
  CommitClusterChanges(cluster, restarted);
}

void PersistentCluster_CommitChangesMarkingVolume(RAMReference cluster) {
  RAMHeap heap = PersistentCluster_TargetHeap(cluster);
  Address state = heap.ShutdownStateAddress();
  uint32_t before = state.IsNil() ? uint32_t(kAbnormalShutdown) : Board::Load32(state);
  heap.SetVolumeShutdownState(kAbnormalShutdownDuringCommit);
  // Sent, so that a package cluster's own commit takes its step too.
  ObjectMethod(cluster.Value(), kCommitChangesOperation, Arguments(0u));
  heap.SetVolumeShutdownState(before);
}

namespace {

struct RemoveIdenticalParams {
  RAMReference modifiedObject;
  uint32_t recoveredLength;
  uint32_t requestedLength;
  RAMHeap heap;
  RAMReference committedTable;
};

bool EnoughRoom(const RemoveIdenticalParams& params) {
  return params.requestedLength != 0xFFFFFFFF &&
         params.heap.LookupTable().LargestFreeBlockSize() > params.requestedLength;
}

uint32_t RemoveOneIdenticalCommitted(Address raw, ShadowTableEachEntryPointer* position, void* p) {
  auto* params = static_cast<RemoveIdenticalParams*>(p);
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  RAMReference older = entry.OldGeneration();
  if (older.IsNil() || newer == params->modifiedObject) return 0;
  if (!ObjectEqualsShadow(newer, older, true, position)) return 0;
  ShadowTable_ReopenEntryPointer(*position);
  entry = ShadowTableEntry(position->currentEntry);
  Locator::Of(newer).AtomicSetCommitted();
  entry.SetNewGeneration(nilObject);
  entry.SetOldGeneration(nilObject);
  if (IsHeapLocator(older)) {
    if (Locator::Of(older).Kind() == Locator::kFastDispatchedRAM) {
      params->recoveredLength += Object_ObjectSize(older);
      FreeBlockOf(params->heap, older);
    }
    ReleaseLocator(params->heap, older);
  }
  return EnoughRoom(*params) ? newer.Value() : 0;
}

uint32_t RemoveOneIdenticalPristine(Address raw, ShadowTableEachEntryPointer* position, void* p) {
  auto* params = static_cast<RemoveIdenticalParams*>(p);
  ShadowTableEntry entry(raw);
  RAMReference newer = entry.NewGeneration();
  if (newer == params->modifiedObject || ShadowTable_NewGenerationHasEntry(params->committedTable, newer)) return 0;
  if (!ObjectEqualsShadow(newer, entry.OldGeneration(), true, position) || IsTracked(newer)) return 0;
  ShadowTable_ReopenEntryPointer(*position);
  params->recoveredLength += UnshadowOnePristineEntry(ShadowTableEntry(position->currentEntry), params->heap);
  return EnoughRoom(*params) ? newer.Value() : 0;
}

}  // namespace

RAMReference PersistentCluster_RemoveIdenticalShadows(RAMReference cluster, uint32_t requestedLength,
                                                      RAMReference beingModified) {
  RemoveIdenticalParams params{beingModified, 0, requestedLength, PersistentCluster_TargetHeap(cluster),
                               PersistentCluster_CommittedTable(cluster)};
  uint32_t stop = ShadowTable_EachEntry(params.committedTable, &RemoveOneIdenticalCommitted, &params);
  if (stop == 0) stop = ShadowTable_EachEntry(PersistentCluster_PristineTable(cluster), &RemoveOneIdenticalPristine, &params);
  return RAMReference(stop);
}
