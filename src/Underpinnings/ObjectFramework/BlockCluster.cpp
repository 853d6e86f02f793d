/*
 * Makes clusters and manages the objects in them through one RAM heap, which is worked out afresh
 * from the cluster's rosters on each call rather than stored. Creation runs from a raw record
 * through InitCluster to the Init chain, which fills in the source roster; without a roster there
 * is no heap, and the walks find nothing. Adding, resizing and locking share one out-of-memory
 * failure, while removal feeds a count of recent deletions. The routine table unpacks argument
 * words and hands them to these functions.
 */
#include "Underpinnings/ObjectFramework/BlockCluster.h"

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

// RemoveObject raises this each time, RemoveReferenceFromCluster only for a near transient
// cluster. OutOfMemoryRemoveObject leaves it alone.
TAVEL_SYSTEM_GLOBAL constinit uint32_t numRecentlyDeletedTransient = 0;

namespace {

RAMHeap HeapOf(RAMReference cluster) { return BlockCluster_TargetHeap(cluster); }

// The block of an object, through an indexical when its read hitch says so.
Address BlockOf(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }

bool BlockObserved(RAMReference object) {
  Address data = BlockOf(object);
  return !data.IsNil() && MovableBlock::FromData(data).Header().Observed();
}

// Read straight from the block header; an object without a block has length 0.
uint32_t LogicalLengthOf(RAMReference object) {
  Address data = BlockOf(object);
  return data.IsNil() ? 0 : MovableBlock::FromData(data).LogicalLength();
}

// The walk over every locator that EachIncludingIndexicals passes on.
struct IndexicalFilter {
  ClusterObjectFunction function;
  void* parameters;
};

// A locator that is passed over answers 0, which lets the walk go on. For the others the
// callback's answer is returned unchanged, so a non-zero one still stops the walk.
uint32_t SkipUnattachedAndArchived(RAMReference reference, void* raw) {
  auto* filter = static_cast<IndexicalFilter*>(raw);
  uint32_t flags = Locator::Of(reference).FlagsAndClass();
  if (Locator::KindOf(flags) == Locator::kUnattached) return 0;
  if ((flags & (1u << Locator::archivePos)) != 0) return 0;
  return filter->function(reference, filter->parameters);
}

struct RangeAdder {
  ComponentRangeSet* set;
};

bool AddLocatorRange(Locator first, uint32_t count, void* raw) {
  static_cast<RangeAdder*>(raw)->set->AddRange(dkLocator, first.Reference().Value(), count);
  return true;
}

}  // namespace

// Until InitCluster has run, the cluster is a bare record. Both nil answers come before any
// operation is sent, so a refused creation leaves nothing to undo.
RAMReference BlockCluster_NewCluster(ClassNumber classNumber, RAMHeap heap,
                                     const NewBlockClusterParameters* parameters) {
  // The cluster's fields end at byte 20, so a class of fixed size 16 is refused and one of 20 is
  // accepted.
  uint32_t size = Object_FixedSizeByClassNumber(classNumber);
  // A class without the cluster's fields (one not installed answers 0)
  // would have its fields written past its record.
  if (size < BlockClusterFields::size) return nilObject;
  RAMReference cluster = heap.NewRawCluster(classNumber, size);
  if (cluster.IsNil()) return nilObject;
  // The volume keeps the class of its clusters, as of every object on it.
  VolumeRoster roster(heap.VolumeRoster());
  // A heap without a roster, or a roster without a volume cluster, has nowhere to record the
  // class, and the step is left out.
  RAMReference volumeCluster = roster.IsNil() ? nilObject : roster.VolumeCluster();
  if (!volumeCluster.IsNil())
    ObjectMethod(volumeCluster.Value(), kStoreAbbreviatedClassOnVolumeOperation, Arguments(classNumber.Value()));
  // Sent through the dispatcher so that a derived class can bring its own initialization. The
  // parameters may be null and are passed on as they are.
  ObjectMethod(cluster.Value(), kInitClusterOperation, Arguments(parameters));
  return cluster;
}

// The inherited Init runs first. Without parameters the package flag stays as it was, and the
// roster is that of the volume on which the cluster's own record lies.
void BlockCluster_Init(RAMReference cluster, const NewBlockClusterParameters* parameters) {
  InheritedObjectMethod(kBlockClusterClass, cluster.Value(), kInitOperation, Arguments(0));
  BlockClusterFields fields(cluster);
  Address roster;
  if (parameters != nullptr) {
    // Cleared before it is set, so that the flag follows the parameter both ways: flags 0x50 with
    // isPackageCluster 0 become 0x10, and 0x10 with isPackageCluster 1 become 0x50.
    uint8_t flags = fields.Flags() & uint8_t(~BlockClusterFields::kIsPackageCluster);
    if (parameters->isPackageCluster != 0) flags |= BlockClusterFields::kIsPackageCluster;
    fields.SetFlags(flags);
    roster = parameters->sourceRoster;
  } else {
    roster = FindVolumeRosterByAddress(Locator::Of(cluster).BlockPointer()).GetAddress();
  }
  // A roster already in the record wins over the one found above, so a second Init does not move
  // the cluster to another volume.
  if (fields.SourceRoster().IsNil()) fields.SetSourceRoster(roster);
}

namespace {

// Searches the list from its head, so that a stale roster is recognized before its heap is
// followed.
bool IsRosterOfThisBoot(VolumeRoster roster) {
  if (roster.IsNil()) return false;
  for (VolumeRoster r(volumeRostersHead); !r.IsNil(); r = r.NextRoster())
    if (r == roster) return true;
  return false;
}

}  // namespace

// Nothing here is cached: a change of the source or shadow roster takes effect with the next call.
// The answer is a nil heap when there is no roster.
RAMHeap BlockCluster_TargetHeap(RAMReference cluster) {
  // A persistent cluster keeps its objects and changes on its shadow
  // roster's volume: a package cluster of a ROM volume comes from the ROM
  // but changes in main RAM.
  // Rosters are made anew at every boot: a shadow roster that names none
  // of this boot's (a stale one, before the bring-up sets it again) is not
  // followed.
  VolumeRoster roster(BlockClusterFields(cluster).SourceRoster());
  if (Object_Implements(cluster, kPersistentClusterClass)) {
    VolumeRoster shadow(PersistentCluster_ShadowRoster(cluster));
    if (IsRosterOfThisBoot(shadow)) roster = shadow;
  }
  return roster.IsNil() ? RAMHeap() : RAMHeap(roster.GetHeap().GetAddress());
}

// The block is given its cluster and class by the call that makes it, and starts out marked as
// incomplete and as holding references.
RAMReference BlockCluster_AddObject(RAMReference cluster, uint32_t logicalSize, ClassNumber classNumber) {
  RAMHeap heap = HeapOf(cluster);
  RAMReference object = heap.IsNil() ? nilObject
                                     : heap.NewRelocatableBlock(logicalSize,
                                                                BlockHeaderBits::hasReferencesMask |
                                                                    BlockHeaderBits::incompleteMask,
                                                                cluster, classNumber);
  // A missing heap ends here just as a full one does, so callers meet one failure for both.
  if (object.IsNil()) FailCannotAllocateMemoryIn(heap);
  if constexpr (kSimulatorBuild) LeakFinderNoteObject(object.Value());
  return object;
}

// Takes back an AddObject without counting a deletion. The leak finder forgets the object first,
// while the reference still names it.
void BlockCluster_OutOfMemoryRemoveObject(RAMReference cluster, RAMReference object) {
  if constexpr (kSimulatorBuild) LeakFinderForgetObject(object.Value());
  HeapOf(cluster).DestroyRelocatableBlock(object);
}

void BlockCluster_RemoveObject(RAMReference cluster, RAMReference object) {
  BlockCluster_OutOfMemoryRemoveObject(cluster, object);
  ++numRecentlyDeletedTransient;
}

// The heap is not called: only the locator changes, so a caller with a block to free must use a
// removal that takes an object.
void BlockCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference) {
  if constexpr (kSimulatorBuild) LeakFinderForgetObject(reference.Value());
  Locator::Of(reference).MakeDeleted();
  if (Object_NearTransient(cluster)) ++numRecentlyDeletedTransient;
}

// The lock belongs to the block, so the reference is resolved to the direct one before the heap
// gets it. An object without a block is passed over without failing.
void BlockCluster_SetObjectLockedInCluster(RAMReference cluster, RAMReference object, bool lock) {
  RAMReference direct = Object_DirectID(object);
  Address data = Locator::Of(direct).DereferenceIfIndirect();
  if (data.IsNil()) return;
  // As there is no count, the calls lock, lock, unlock leave the block unlocked.
  if (CommonHeader::OfData(data).LockedBlock() == lock) {
    // Locks are not counted: a second lock or unlock is the caller's mistake.
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "Attempting to %slock a%slocked object", lock ? "" : "un",
                      lock ? " " : "n un");
    return;
  }
  RAMHeap heap = HeapOf(cluster);
  if (heap.IsNil() || !heap.SetBlockLocked(direct, lock)) FailCannotAllocateMemoryIn(heap);
}

uint32_t BlockCluster_SetObjectSizeInCluster(RAMReference cluster, RAMReference object, uint32_t newSize,
                                             bool notice) {
  return BlockCluster_SetObjectSizeInCluster(cluster, object, newSize, notice, Object_ShallowCluster(object));
}

// Answers the size before the change, even when nothing had to change. The notice argument decides
// both how the old size is found and whether observers may hear of the change.
uint32_t BlockCluster_SetObjectSizeInCluster(RAMReference cluster, RAMReference object, uint32_t newSize,
                                             bool notice, RAMReference objectsShallowCluster) {
  TAVEL_CHECK_TEXT(objectsShallowCluster == cluster, "ShallowCluster(object) == self");
  TAVEL_CHECK_TEXT(newSize <= kMaxClusterObjectSize, "newSize <= 16 * 1024 * 1024");
  // With notice the size comes from Object_ObjectSize, otherwise directly from the block header.
  uint32_t old = notice ? Object_ObjectSize(object) : LogicalLengthOf(object);
  // An equal size returns before the heap is touched, and no change notice goes out.
  if (newSize == old) return old;
  RAMHeap heap = HeapOf(cluster);
  // The limit is tested ahead of the heap call: 16777216 bytes may still be asked for, while
  // 16777217 fail without reaching the heap.
  if (newSize > kMaxClusterObjectSize || !heap.SetRelocatableBlockLength(object, newSize))
    FailCannotAllocateMemoryIn(heap);
  // Comes after the resize, so that observers find the new size. The block is looked up again for
  // its observed bit, because resizing may have moved it.
  if (notice && Locator::Of(object).WriteHitch() && BlockObserved(object)) Object_DoNoticeChange(object);
  return old;
}

// A cluster whose volume is not in this boot (a package on a card that is
// out) has no heap: its walks find nothing instead of reading a directory
// at address 0.
uint32_t BlockCluster_Each(RAMReference cluster, ClusterObjectFunction function, void* parameters) {
  const RAMHeap heap = HeapOf(cluster);
  return heap.IsNil() ? 0 : DirectoryOf(heap).EachObjectInCluster(function, cluster, parameters);
}

// Walks the locators rather than the objects, with the unattached and archived ones filtered out.
// An answer of 0 means that no callback stopped the walk, or that there was no heap to walk.
uint32_t BlockCluster_EachIncludingIndexicals(RAMReference cluster, ClusterObjectFunction function,
                                              void* parameters) {
  const RAMHeap heap = HeapOf(cluster);
  if (heap.IsNil()) return 0;
  // The filter can live on the stack because the walk is over before this function returns.
  IndexicalFilter filter{function, parameters};
  return DirectoryOf(heap).EachLocatorInCluster(&SkipUnattachedAndArchived, cluster, &filter);
}

// Locators are the only numbers a block cluster reports, so without includeLocators the set stays
// untouched. Ranges are added to the set, which is not cleared first.
void BlockCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators) {
  const RAMHeap heap = HeapOf(cluster);
  if (!includeLocators || heap.IsNil()) return;
  RangeAdder adder{&set};
  DirectoryOf(heap).EachClusterLocatorRange(cluster, false, &AddLocatorRange, &adder);
}

// Takes over the package flag alone, whether set or clear: flags 0x10 with a temporary's 0x60
// become 0x50, and 0x50 with a temporary's 0x20 become 0x10. The roster and page indexes stay the
// cluster's own.
void BlockCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary) {
  BlockClusterFields fields(cluster);
  uint8_t flags = fields.Flags() & uint8_t(~BlockClusterFields::kIsPackageCluster);
  fields.SetFlags(flags | (BlockClusterFields(temporary).Flags() & BlockClusterFields::kIsPackageCluster));
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// Codes 0 and 7 answer constants: a block cluster is active and is not persistent. Codes 12 and 13
// run the same removal, since a block cluster alone has nothing to unshadow.
const Routine kRoutines[] = {
    {BlockClusterCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {BlockClusterCode(1),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return BlockCluster_EachIncludingIndexicals(Ref(cluster), HostPointer<ClusterObjectFunction>(a.words[0]),
                                                   HostPointer<void*>(a.words[1]));
     }},
    {BlockClusterCode(4),
     [](ArgumentWord cluster, A, uint32_t) -> ArgumentWord {
       return BlockCluster_TargetHeap(Ref(cluster)).GetAddress().Value();
     }},
    {BlockClusterCode(5),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return BlockCluster_Each(Ref(cluster), HostPointer<ClusterObjectFunction>(a.words[0]),
                                HostPointer<void*>(a.words[1]));
     }},
    {BlockClusterCode(6),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_Init(Ref(cluster), P<const NewBlockClusterParameters>(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(7), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {BlockClusterCode(9),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       // InitCluster runs the whole Init chain of the cluster's class, as
       // part of making the cluster.
       InitFromNewScope scope(Ref(cluster));
       // Dispatched by the cluster's own class rather than called directly, so that a derived
       // class's Init takes part.
       ObjectMethod(cluster, kInitOperation, Arguments(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(10),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_ExtractDataFromTemporaryCluster(Ref(cluster), Ref(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(11),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return BlockCluster_AddObject(Ref(cluster), W(a.words[0]), ClassNumber(W(a.words[1]))).Value();
     }},
    {BlockClusterCode(12),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_RemoveObject(Ref(cluster), Ref(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(13),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_RemoveObject(Ref(cluster), Ref(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(14),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_OutOfMemoryRemoveObject(Ref(cluster), Ref(a.words[0]));
       return 0;
     }},
    {BlockClusterCode(15),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_SetObjectLockedInCluster(Ref(cluster), Ref(a.words[0]), W(a.words[1]) != 0);
       return 0;
     }},
    {BlockClusterCode(16),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       return BlockCluster_SetObjectSizeInCluster(Ref(cluster), Ref(a.words[0]), W(a.words[1]), W(a.words[2]) != 0);
     }},
    {BlockClusterCode(17),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_GetDefinedComponentNumbers(Ref(cluster), *reinterpret_cast<ComponentRangeSet*>(a.words[0]),
                                               W(a.words[1]) != 0);
       return 0;
     }},
    {BlockClusterCode(2),
     [](ArgumentWord cluster, A, uint32_t) -> ArgumentWord {
       // The comparison turns the bit 0x20 into an answer of 1.
       return (BlockClusterFields(Ref(cluster)).Flags() & BlockClusterFields::kIsROMCluster) != 0;
     }},
    {BlockClusterCode(3),
     [](ArgumentWord cluster, A, uint32_t) -> ArgumentWord {
       return (BlockClusterFields(Ref(cluster)).Flags() & BlockClusterFields::kIsPackageCluster) != 0;
     }},
    {BlockClusterCode(19),
     [](ArgumentWord cluster, A a, uint32_t) -> ArgumentWord {
       BlockCluster_RemoveReferenceFromCluster(Ref(cluster), Ref(a.words[0]));
       return 0;
     }},
    {kBlockCluster_NewCluster,
     [](ArgumentWord classNumber, A a, uint32_t) -> ArgumentWord {
       // A class operation: the first word is a class number, not a cluster.
       return BlockCluster_NewCluster(ClassNumber(W(classNumber)), RAMHeap(Address(W(a.words[0]))),
                                      P<const NewBlockClusterParameters>(a.words[1]))
           .Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"BlockCluster_Active", BlockClusterCode(0)},
    {"BlockCluster_EachIncludingIndexicals", BlockClusterCode(1)},
    {"BlockCluster_IsROMCluster", BlockClusterCode(2)},
    {"BlockCluster_IsPackageCluster", BlockClusterCode(3)},
    {"BlockCluster_TargetHeap", BlockClusterCode(4)},
    {"BlockCluster_Each", BlockClusterCode(5)},
    {"BlockCluster_Init", BlockClusterCode(6)},
    {"BlockCluster_IsPersistentCluster", BlockClusterCode(7)},
    {"BlockCluster_InitCluster", BlockClusterCode(9)},
    {"BlockCluster_ExtractDataFromTemporaryCluster", BlockClusterCode(10)},
    {"BlockCluster_AddObject", BlockClusterCode(11)},
    {"BlockCluster_RemoveObject", BlockClusterCode(12)},
    {"BlockCluster_RemoveObjectNoUnshadow", BlockClusterCode(13)},
    {"BlockCluster_OutOfMemoryRemoveObject", BlockClusterCode(14)},
    {"BlockCluster_SetObjectLockedInCluster", BlockClusterCode(15)},
    {"BlockCluster_SetObjectSizeInCluster", BlockClusterCode(16)},
    {"BlockCluster_GetDefinedComponentNumbers", BlockClusterCode(17)},
    {"BlockCluster_AddReferenceToCluster", kObject_DoNothing},
    {"BlockCluster_RemoveReferenceFromCluster", BlockClusterCode(19)},
    {"BlockCluster_NewCluster", kBlockCluster_NewCluster},
};

}  // namespace

void InstallBlockClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
