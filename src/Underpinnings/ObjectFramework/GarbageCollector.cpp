/*
 * Finds and frees objects that nothing refers to, by marking from the roots and sweeping the
 * locators left unmarked. Collect runs one Collection, which marks twice, first for the current
 * state and then for what the persistent clusters' committed state still needs, and sweeps
 * afterwards. The marks live in the locators' flag words, and currentPhase tells the marking
 * methods which mark to set. DeallocateGarbage frees; ListGarbage, LogGarbage and WhyNotGarbage
 * run the same passes with freeing turned off and pass their lists through system globals. A timer
 * that arms itself again at each firing decides when a collection is due.
 */
#include "Underpinnings/ObjectFramework/GarbageCollector.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

// The bounds of the system globals' section, which the linker provides.
extern unsigned char __start_tavel_system_globals[];
extern unsigned char __stop_tavel_system_globals[];

// Chooses the mark that MarkShallow sets and, when not phaseNone, says that a collection is
// running.
TAVEL_SYSTEM_GLOBAL constinit uint8_t currentPhase = phaseNone;
// Counts the pushes that found the mark stack full; Collect sets it back to 0 for each collection.
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastCollectionOverflows = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastCollectionLeastFree = 0;
// The number of recently deleted transient objects from which the timer starts a collection.
TAVEL_SYSTEM_GLOBAL constinit uint32_t recentlyDeletedThreshold = 2000;
// Kept as it was set; ArmGarbageCollectionTimer raises a smaller value to
// kLeastHousekeepingInterval when it uses it.
TAVEL_SYSTEM_GLOBAL constinit uint32_t garbageCollectionTimerInterval = 15000;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastGarbageCollectionTime = 0;
// The timer's copy of gcPostponementRequested, taken at each firing; while it is set,
// ShouldGarbageCollectToReclaimLocators answers false.
TAVEL_SYSTEM_GLOBAL constinit bool shouldPostponeCollection = false;
// Set by the sweep when a locator of a persistent cluster goes or an old generation is put back;
// FixUpShadowTables then does its work and clears it.
TAVEL_SYSTEM_GLOBAL constinit bool shadowTablesNeedFixup = false;
// As a system global this is itself a root, found by EachPotentialObjectInGlobals, which keeps the
// timer object from being collected.
TAVEL_SYSTEM_GLOBAL constinit RAMReference garbageCollectionTimer;
// The diagnostic collections' lists (roots while they run). The target is
// kept complemented, which is no plausible reference, so that holding it
// marks nothing.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gcGarbageList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gcReferrerList;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gcComplementedTarget = 0xFFFFFFFF;

namespace {

constexpr uint32_t kMaxHeaps = 16;
constexpr ClassNumber kStorageVolumeClusterClass{1308};

// True when at least one of the given marks is set, so a combined mask asks for either mark.
bool HasMark(Locator locator, uint32_t mark) { return (locator.FlagsAndClass() & mark) != 0; }
// The flag word holds the class number too, so the marks are changed within the word as it stands
// and the other bits are kept.
void SetMarks(Locator locator, uint32_t marks, bool on) {
  uint32_t flags = locator.FlagsAndClass();
  locator.SetFlagsAndClass(on ? flags | marks : flags & ~marks);
}
bool IsPristine(Locator locator) { return locator.Generation() == Locator::kGenerationPristine; }
// One mark is enough to live. An object with only gcMarkA is in use now; one with only gcMarkB is
// needed by the committed state. Pristine locators do not take part: they are neither marked nor
// freed.
bool IsGarbage(Locator locator) { return !IsPristine(locator) && !HasMark(locator, gcMarkA | gcMarkB); }
bool Holds(RAMReference reference) { return !reference.IsNil() && Object_HasObject(reference.Value()); }
bool IsPersistent(RAMReference cluster) { return Object_Implements(cluster, kPersistentClusterClass); }
// A persistent cluster's shadow tables, nil where it has none.
RAMReference CommittedTableOf(RAMReference cluster) {
  RAMReference table = PersistentCluster_CommittedTable(cluster);
  return Object_HasObject(table.Value()) ? table : nilObject;
}
RAMReference PristineTableOf(RAMReference cluster) {
  RAMReference table = PersistentCluster_PristineTable(cluster);
  return Object_HasObject(table.Value()) ? table : nilObject;
}
// The committed old generation of an object, nil when it has none.
RAMReference OldGenerationOf(RAMReference cluster, RAMReference object) {
  RAMReference table = CommittedTableOf(cluster);
  return table.IsNil() ? nilObject : ShadowTable_FindOldGeneration(table, object);
}
bool IsUncommitted(RAMReference object) {
  return Holds(object) && Locator::Of(object).Generation() == Locator::kGenerationUncommitted;
}

// Shared objects may go when the cluster has a shared-object table and
// neither sharing table is in an uncommitted generation.
bool CanDeallocateSharedObjectsFromCluster(RAMReference cluster) {
  if (!Object_Implements(cluster, kObjectClusterClass)) return false;
  ObjectClusterFields fields(cluster);
  RAMReference objects = fields.SharedObjects(), counts = fields.SharedObjectReferenceCounts();
  // IsUncommitted answers false for nil, so a cluster without a counts table passes this test as
  // long as its table of shared objects is present.
  return Holds(objects) && !IsUncommitted(objects) && !IsUncommitted(counts);
}

// What one collection is for: the freeing collection, or one of the
// diagnostic ones (which free only unreferenced deleted locators).
struct CollectionMode {
  bool shouldDeallocate = true;
  bool log = false;
  bool naming = false;
};

// The stack of marked objects still to be scanned: 16 entries of the
// collector's own stack, or the main heap's free emergency buffer.
class MarkStack {
 public:
  // The emergency buffer is taken only when it is free and holds more than the local array. With
  // 16 local entries, a buffer of 64 bytes brings no gain and is left alone, while one of 4096
  // bytes gives 1024 entries. When the grab fails, the local array stays in use.
  MarkStack() {
    RAMHeap main = MainRAMHeap();
    if (!main.IsNil() && !main.EmergencyBufferInUse() && main.EmergencyBufferLength() / 4 > kLocalMarkStackEntries) {
      uint32_t length = main.EmergencyBufferLength();
      buffer_ = main.GrabEmergencyBuffer(length);
      if (buffer_ != kNilAddress) {
        limit_ = length / 4;
        // A heap that is not nil is the sign that the buffer is in use: Push and Pop choose their
        // storage by it, and the destructor gives the buffer back by it.
        heap_ = main;
      }
    }
  }
  // Gives the buffer back with a store, which a power loss can meet: the
  // loss unwinds through here (a noexcept destructor would end the program).
  ~MarkStack() noexcept(false) {
    if (!heap_.IsNil()) heap_.SetEmergencyBufferInUse(false);
  }
  MarkStack(const MarkStack&) = delete;
  MarkStack& operator=(const MarkStack&) = delete;

  void Push(RAMReference reference) {
    if (index_ < limit_) {
      if (heap_.IsNil())
        local_[index_] = reference.Value();
      else
        Board::Store32(buffer_ + 4 * index_, reference.Value());
      ++index_;
      return;
    }
    // A full stack loses nothing: the object already has its phase mark, and gcMarkOverflow
    // records that its contents are still to be scanned. MarkAllOverflowObjects finds it by that
    // mark.
    hasOverflowed_ = true;
    ++lastCollectionOverflows;
    SetMarks(Locator::Of(reference), gcMarkOverflow, true);
  }
  RAMReference Pop() {
    // Nil means empty. It cannot be confused with an entry, since MarkAndPushIfUnmarked does not
    // push nil.
    if (index_ == 0) return nilObject;
    --index_;
    return RAMReference(heap_.IsNil() ? local_[index_] : Board::Load32(buffer_ + 4 * index_));
  }
  bool HasOverflowed() const { return hasOverflowed_; }
  void ClearOverflow() { hasOverflowed_ = false; }

 private:
  std::array<uint32_t, kLocalMarkStackEntries> local_{};
  Address buffer_ = kNilAddress;
  uint32_t limit_ = kLocalMarkStackEntries;
  uint32_t index_ = 0;
  bool hasOverflowed_ = false;
  RAMHeap heap_;
};

// The state of one collection. The heaps are listed once in the constructor, and the marking and
// sweeping methods walk that list; the mark stack, and with it the emergency buffer, is held for
// as long as this object lives.
class Collection {
 public:
  explicit Collection(CollectionMode mode) : mode_(mode) {
    EachRAMHeap(
        [](Heap heap, void* p) {
          auto& self = *static_cast<Collection*>(p);
          if (self.heapCount_ < kMaxHeaps) self.heaps_[self.heapCount_++] = RAMHeap(heap.GetAddress());
          return true;
        },
        this);
  }

  // Marks, then sweeps; the order matters throughout. Each phase must drain its overflowed objects
  // before currentPhase changes, because MarkShallow sets the mark of the phase it finds. The
  // sweep needs both phases complete, since it takes a missing mark as proof that an object is
  // garbage.
  void Run() {
    RAMHeap main = MainRAMHeap();
    lastCollectionLeastFree = main.IsNil() ? 0 : main.FreeSpace();
    currentPhase = phaseA;
    // Marks are cleared here at the start and not after the sweep, so those of the last collection
    // remain readable; WhyNotGarbage depends on that.
    EachLocatorOfEveryHeap([](Collection&, Locator locator, RAMReference) {
      if (!IsPristine(locator)) SetMarks(locator, gcAllMarksMask, false);
      return false;
    });
    MarkPersistentRoots();
    MarkCluster(transientCluster);
    MarkPristineShadows();
    MarkImpreciseRoots();
    MarkAllOverflowObjects();
    // The second phase leaves out the transient cluster, the globals and the stacks as roots, and
    // starts from the persistent clusters alone. MarkShallow now looks through uncommitted objects
    // to their old generations.
    currentPhase = phaseB;
    MarkPersistentRoots();
    MarkPristineShadows();
    MarkAllOverflowObjects();
    NoteFreeSpace();
    Sweep();
    FixUpShadowTables();
  }

  // Marks everything reachable from one reference with an explicit stack in place of recursion, so
  // a long chain of objects costs no call depth. The stack is empty again on return, but objects
  // that did not fit may still wait under gcMarkOverflow.
  void MarkDeep(RAMReference reference) {
    MarkAndPushIfUnmarked(reference);
    for (RAMReference object = stack_.Pop(); !object.IsNil(); object = stack_.Pop()) {
      Scan(object);
      NoteFreeSpace();
    }
  }

  uint32_t Count() const { return count_; }

 private:
  // Calls visit(collection, locator, cluster) for each locator of every page
  // a cluster owns; a true answer means the page was deleted.
  template <class Visit>
  void EachLocatorOfEveryHeap(Visit visit) {
    struct Walk {
      Collection* self;
      RAMHeap heap;
      Visit* visit;
    };
    for (uint32_t h = 0; h < heapCount_; ++h) {
      Walk walk{this, heaps_[h], &visit};
      DirectoryOf(heaps_[h]).EachPageInHeap(
          [](LocatorPage page, int32_t index, void* p) {
            auto& w = *static_cast<Walk*>(p);
            RAMReference cluster = DirectoryOf(w.heap).PageDirectoryEntryFromIndex(index).Cluster();
            // A page without a cluster has no owner whose objects could be visited.
            if (cluster.IsNil()) return true;
            // Once a visit has deleted the page, its remaining slots must not be read, hence the
            // break.
            for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
              if ((*w.visit)(*w.self, page.LocatorAt(slot), cluster)) break;
            return true;
          },
          &walk);
    }
  }

  template <class Visit>
  void EachClusterOfEveryHeap(Visit visit) {
    for (uint32_t h = 0; h < heapCount_; ++h)
      heaps_[h].EachHeapClusterIncludingVolumeCluster(
          [](RAMReference cluster, void* p) -> uint32_t {
            (*static_cast<Visit*>(p))(cluster);
            return 0;
          },
          &visit);
  }

  void NoteFreeSpace() {
    RAMHeap main = MainRAMHeap();
    if (!main.IsNil() && main.FreeSpace() < lastCollectionLeastFree) lastCollectionLeastFree = main.FreeSpace();
  }

  // Sets the current phase's mark on one locator without following its contents. The answer is the
  // reference that was newly marked, or nil when there is nothing left to do, which is what ends
  // the marking of cycles. In phase B the answer can differ from the argument, so callers must go
  // on with the answer.
  RAMReference MarkShallow(RAMReference reference) {
    if (reference.IsNil() || !IsUsableReference(reference.Value())) return nilObject;
    Locator locator = Locator::Of(reference);
    if (IsPristine(locator)) return nilObject;
    if (currentPhase == phaseA) {
      if (HasMark(locator, gcMarkA)) return nilObject;
      SetMarks(locator, gcMarkA, true);
      return reference;
    }
    if (currentPhase != phaseB) return nilObject;
    // The committed state does not know the uncommitted content, so its old generation is marked
    // instead. If X is uncommitted and Y holds its old content, Y gets gcMarkB and X gets nothing
    // here; the sweep may later put Y's content back on X. Without an old generation there is
    // nothing committed to keep.
    if (locator.Generation() == Locator::kGenerationUncommitted) {
      RAMReference cluster = Object_ShallowCluster(reference);
      if (cluster.IsNil() || !IsPersistent(cluster)) return nilObject;
      RAMReference old = OldGenerationOf(cluster, reference);
      if (old.IsNil() || !IsUsableReference(old.Value())) return nilObject;
      reference = old;
      locator = Locator::Of(reference);
      if (IsPristine(locator)) return nilObject;
    }
    if (HasMark(locator, gcMarkB)) return nilObject;
    SetMarks(locator, gcMarkB, true);
    return reference;
  }

  // For an unattached locator the low three bits of the data word tell its state. Deleted and
  // imaginary ones are markable although they have no fields, because a locator that is still
  // referred to must not be released and used again.
  static bool IsMarkableKind(Locator locator) {
    Locator::ObjectKind kind = locator.Kind();
    if (kind == Locator::kUnattached) {
      uint32_t unattached = locator.Data() & 7;
      return unattached == uint32_t(Locator::kDeleted) || unattached == uint32_t(Locator::kImaginary);
    }
    return kind == Locator::kIndirect || kind == Locator::kFastDispatchedRAM;
  }

  void MarkAndPushIfUnmarked(RAMReference reference) {
    if (reference.IsNil() || !IsUsableReference(reference.Value())) return;
    if (!IsMarkableKind(Locator::Of(reference))) return;
    RAMReference marked = MarkShallow(reference);
    if (marked.IsNil()) return;
    // The kind is read again from the marked locator, which in phase B may be the old generation
    // and not the one tested above. Objects with class number 0 (the low 21 bits) and unattached
    // locators are marked but not pushed, so they are not scanned.
    Locator locator = Locator::Of(marked);
    Locator::ObjectKind kind = locator.Kind();
    if (kind == Locator::kIndirect || (kind == Locator::kFastDispatchedRAM && (locator.FlagsAndClass() & 0x1FFFFF) != 0))
      stack_.Push(marked);
  }

  // Follows the references in one marked object: the target of an indirect locator, or else the
  // words that the object's format declares to be object references, in the fixed part and in the
  // extra part.
  void Scan(RAMReference object) {
    Locator locator = Locator::Of(object);
    if (locator.Kind() == Locator::kIndirect) {
      if (IsPlausibleReference(locator.Data())) MarkAndPushIfUnmarked(RAMReference(locator.Data()));
      return;
    }
    Address fields = locator.BlockPointer();
    CommonHeader header = CommonHeader::OfData(fields);
    // A block that is incomplete or is flagged as holding no references is left unread.
    if (header.Incomplete() || !header.HasReferencesBlock()) return;
    ObjectWordsFormat format;
    Object_ObjectFormat(object, format);
    auto visit = [&](Address at) {
      uint32_t word = Board::Load32(at);
      // For WhyNotGarbage: an object holding the target is noted as a referrer. The unique form of
      // the operation is needed because an object may hold the target twice and may be scanned in
      // both phases.
      if (!gcReferrerList.IsNil() && word == ~gcComplementedTarget)
        ObjectMethod(gcReferrerList.Value(), kAddUniqueOperation, Arguments(object.Value()));
      // A declared object word need not hold a reference into a RAM heap, so it is tested before
      // its locator is looked at.
      if (IsPlausibleReference(word)) MarkAndPushIfUnmarked(RAMReference(word));
    };
    for (int32_t i = 0; i < format.fixedFormat.numWords; ++i) {
      WordFormat f = format.fixedFormat.wordFormats[i];
      // Weak object words are followed just as strong ones are, so either kind keeps an object
      // alive.
      if (f == strongObjectWord || f == weakObjectWord) visit(fields + 4 * uint32_t(i));
    }
    const ObjectExtraFormat& extra = format.extraFormat;
    for (int32_t r = 0; r < extra.numRuns; ++r) {
      const ExtraFormatRun& run = extra.runs[r];
      if (run.format != strongObjectWord && run.format != weakObjectWord) continue;
      // The run's offset counts from the extra part: with extraOffset 12, offset 4, stride 8 and
      // count 3 the words at 16, 24 and 32 are visited.
      for (uint32_t j = 0; j < run.count; ++j) visit(fields + uint32_t(extra.extraOffset) + run.offset + j * run.stride);
    }
  }

  void MarkAllOverflowObjects() {
    // One walk may not be enough, because scanning the waiting objects can fill the stack again
    // and mark a locator that the walk has already passed. The flag is therefore cleared before
    // the walk, and a new overflow brings another round.
    while (stack_.HasOverflowed()) {
      stack_.ClearOverflow();
      EachLocatorOfEveryHeap([](Collection& self, Locator locator, RAMReference) {
        if (!HasMark(locator, gcMarkOverflow)) return false;
        // The phase mark must go along with the overflow mark, or MarkShallow would take the
        // object as done and its contents would stay unscanned. An A mark lost in phase B does no
        // harm, as one mark is enough for the sweep.
        SetMarks(locator, gcAllMarksMask, false);
        self.MarkDeep(locator.Reference());
        return false;
      });
    }
  }

  // The callback of the scans for possible references. It answers 0 because the scans of memory
  // and of globals stop at any other result.
  static uint32_t DeepMarkWord(uint32_t word, void* p) {
    if (IsPlausibleReference(word)) static_cast<Collection*>(p)->MarkDeep(RAMReference(word));
    return 0;
  }

  // `quantity` consecutive locators from `first` (a ROM-relative first
  // reference made usable already by the table walks).
  void MarkLocatorRange(uint32_t first, uint32_t quantity) {
    // Locators are 8 bytes apart, so a quantity of 3 tries first, first + 8 and first + 16.
    for (uint32_t i = 0; i < quantity; ++i) DeepMarkWord(first + 8 * i, this);
  }

  // Pre-marks, shallowly, the tables whose entries must not keep objects
  // alive: the shared objects' side lists of a cluster whose shared objects
  // may go, and a persistent cluster's shadow tables, whose old
  // generations only phase B reaches.
  void MarkClusterPass1(RAMReference cluster) {
    // A table that has the phase's mark already is not pushed when something else refers to it, so
    // its entries are not scanned. The test is the one that SweepOne makes before it frees a
    // shared object, and the two must agree.
    if (CanDeallocateSharedObjectsFromCluster(cluster)) {
      ObjectClusterFields fields(cluster);
      for (RAMReference table : {fields.SharedObjects(), fields.SharedObjectReferenceCounts()})
        if (Holds(table)) MarkShallow(Renumberables(table));
    }
    if (IsPersistent(cluster)) {
      MarkShallow(CommittedTableOf(cluster));
      MarkShallow(PristineTableOf(cluster));
    }
  }

  void MarkClusterPass2(RAMReference cluster) {
    MarkDeep(cluster);
    if (!Object_Implements(cluster, kPackageClusterClass)) return;
    if (!Holds(ReadReferenceField(cluster, PackageClusterFields::exportTableOffset))) return;
    EachPackageExport(
        cluster,
        [](uint8_t kind, const uint8_t*, uint32_t quantity, uint32_t component, void* p) -> uint32_t {
          // Only exports of the kind dkLocator name locators; the component of another kind is not
          // treated as a reference.
          if (kind == dkLocator) static_cast<Collection*>(p)->MarkLocatorRange(component, quantity);
          return 1;
        },
        this);
  }

  void MarkCluster(RAMReference cluster) {
    if (cluster.IsNil()) return;
    MarkClusterPass1(cluster);
    MarkClusterPass2(cluster);
  }

  void MarkPersistentRoots() {
    // The heaps' cluster lists are marked without being scanned; the clusters are reached by the
    // two walks below.
    for (uint32_t h = 0; h < heapCount_; ++h) MarkShallow(heaps_[h].ClusterList());
    // The first pass must be finished for all clusters before the second starts. Deep marking of
    // one cluster can lead into another, and would scan that one's tables if they had not been
    // marked yet.
    EachClusterOfEveryHeap([this](RAMReference cluster) {
      if (cluster != transientCluster) MarkClusterPass1(cluster);
    });
    EachClusterOfEveryHeap([this](RAMReference cluster) {
      if (cluster != transientCluster) MarkClusterPass2(cluster);
    });
    EachRAMStorageVolumeCluster(
        [](RAMReference volumeCluster, void* p) -> uint32_t {
          static_cast<Collection*>(p)->MarkVolumeImports(volumeCluster);
          return 0;
        },
        this);
  }

  void MarkVolumeImports(RAMReference volumeCluster) {
    if (!Object_Implements(volumeCluster, kStorageVolumeClusterClass)) return;
    RAMReference imports = ReadReferenceField(volumeCluster, StorageVolumeClusterFields::volumeImportTableOffset);
    if (!Holds(imports)) return;
    VolumeImportTable_EachVolumeImport(
        imports,
        [](uint8_t kind, const uint8_t*, uint32_t, uint32_t quantity, uint32_t quantity1, uint32_t component,
           uint32_t component1, uint32_t component2, const uint8_t*, void* p) -> uint32_t {
          if (kind != dkLocator) return 1;
          auto& self = *static_cast<Collection*>(p);
          self.MarkLocatorRange(component, quantity);
          self.MarkLocatorRange(component1, quantity1);
          // The first component covers the whole quantity, while the other two split it. With
          // quantity 5 and quantity1 3, component1 stands for 3 locators and component2 for the
          // remaining 2. The comparison keeps the unsigned difference from wrapping.
          if (quantity > quantity1) self.MarkLocatorRange(component2, quantity - quantity1);
          return 1;
        },
        this);
  }

  // Marks the new generation of each entry in the clusters' pristine tables. The tables themselves
  // were marked without a scan in MarkClusterPass1, so this walk is what keeps the changed
  // versions of pristine objects.
  void MarkPristineShadows() {
    EachClusterOfEveryHeap([this](RAMReference cluster) {
      RAMReference pristine = IsPersistent(cluster) ? PristineTableOf(cluster) : nilObject;
      if (pristine.IsNil()) return;
      ShadowTable_EachEntry(
          pristine,
          [](Address entry, ShadowTableEachEntryPointer*, void* p) -> uint32_t {
            DeepMarkWord(ShadowTableEntry(entry).NewGeneration().Value(), p);
            return 0;
          },
          this);
    });
  }

  // Covers places whose words have no declared format, so any word that passes for a reference
  // counts as one. A number that happens to look like a reference may keep garbage alive until a
  // later collection; the mistake goes in that direction and does not free an object in use.
  void MarkImpreciseRoots() {
    EachPotentialObjectInGlobals(&DeepMarkWord, this);
    EachClusterOfEveryHeap([this](RAMReference cluster) {
      if (!Object_Implements(cluster, kCodePackageClusterClass)) return;
      RAMReference handler = ReadReferenceField(cluster, CodePackageClusterFields::codeHandlerOffset);
      if (Holds(handler))
        ObjectMethod(handler.Value(), kEachPotentialObjectInCodeGlobalsOperation,
                     Arguments(&DeepMarkWord, this));
    });
    // A heap's record names the memory manager's own blocks (the locator
    // page array among them), which lie on the pages of the heap's first
    // cluster and which no object refers to.
    for (uint32_t h = 0; h < heapCount_; ++h)
      EachPotentialObjectInMemoryRange(heaps_[h].GetAddress(), heaps_[h].GetAddress() + RAMHeap::size, &DeepMarkWord,
                                       this);
    for (uint32_t h = 0; h < heapCount_; ++h)
      heaps_[h].EachNonrelocatableBlock(
          [](NonrelocatableBlock block, void* p) {
            // A nonrelocatable block is scanned as raw words, and only when its header says that
            // it holds references.
            if (!block.Header().HasReferencesBlock()) return;
            EachPotentialObjectInMemoryRange(block.Data(), block.Data() + block.LogicalLength(), &DeepMarkWord, p);
          },
          this);
    for (Address pool = ephemeralPools; pool != kNilAddress; pool = EphemeralPool(pool).NextPool()) {
      EphemeralPool p(pool);
      // The pools' overflow lists are kept, but marked shallowly, so being on such a list does not
      // by itself keep an object alive.
      for (RAMReference list : {p.DeckOverflow(), p.DeckActorOverflow()})
        if (IsPlausibleReference(list.Value())) MarkShallow(list);
    }
    MarkActorStacks();
  }

  // Every actor's stack: the scheduler's registered actors, and the
  // running one in any case (a test's actor may be unregistered).
  void MarkActorStacks() {
    if (!iScheduler.IsNil() && Holds(iScheduler)) {
      ObjectFunction function = [](RAMReference actor, void* p) -> uint32_t {
        // The running actor is left out here because the line after the walk scans its stack in
        // any case.
        if (Holds(actor) && actor != currentActor) Actor_EachPotentialObjectInStack(actor, &DeepMarkWord, p);
        return 0;
      };
      ObjectMethod(iScheduler.Value(), kEachActorOperation,
                   Arguments(function, this));
    }
    if (!currentActor.IsNil()) Actor_EachPotentialObjectInStack(currentActor, &DeepMarkWord, this);
  }

  void Sweep() {
    for (uint32_t h = 0; h < heapCount_; ++h) {
      // Set before the walk, as Release and HeapOf use it for the heap whose pages are being
      // swept.
      sweptHeap_ = heaps_[h];
      DirectoryOf(sweptHeap_).EachPageInHeap(
          [](LocatorPage page, int32_t index, void* p) {
            Collection& self = *static_cast<Collection*>(p);
            RAMReference cluster = DirectoryOf(self.sweptHeap_).PageDirectoryEntryFromIndex(index).Cluster();
            if (cluster.IsNil()) return true;
            for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
              if (self.SweepOne(page.LocatorAt(slot), cluster)) break;
            return true;
          },
          this);
    }
  }

  // True when the page went with the locator.
  bool SweepOne(Locator locator, RAMReference pageCluster) {
    if (!IsGarbage(locator)) return false;
    switch (locator.Kind()) {
      case Locator::kIndirect:
        if (!Note(locator, pageCluster, true)) return false;
        return ReleaseWithGenerationCheck(locator, pageCluster);
      case Locator::kUnattached: {
        // These have no object behind them, so they are released without Note: they are not
        // counted or listed, and a diagnostic collection releases them too.
        uint32_t unattached = locator.Data() & 7;
        if (unattached == uint32_t(Locator::kDeleted) || unattached == uint32_t(Locator::kImaginary))
          return ReleaseWithGenerationCheck(locator, pageCluster);
        return false;
      }
      case Locator::kFastDispatchedRAM: {
        RAMReference object = locator.Reference();
        CommonHeader header = CommonHeader::OfData(locator.BlockPointer());
        // Ephemeral objects are not freed by the sweep, even when nothing has marked them.
        if (header.Ephemeral()) return false;
        // The cluster that owns the locator's page is the object's.
        RAMReference cluster = pageCluster;
        bool shared = header.SharingState() == objectIsShared;
        if (shared && !CanDeallocateSharedObjectsFromCluster(cluster)) {
          if constexpr (kSimulatorBuild) DebugWarning("!shared || CanDeallocateSharedObjectsFromCluster(cluster)");
          return false;
        }
        // A diagnostic collection ends here for an object, before anything about it is changed.
        if (!Note(locator, cluster, false)) return false;
        // The committed state still reaching it, it gets that content back.
        if (RestoreCommittedGeneration(locator, cluster)) return false;
        // The sharing tables must let go of the object while it still exists; removed first, it
        // would leave entries naming a locator that may be used again.
        if (shared) ForgetSharedObject(cluster, object);
        ObjectMethod(cluster.Value(), kRemoveObjectNoUnshadowOperation, Arguments(object.Value()));
        // Removing the object may already have freed its locator, which must not be released a
        // second time.
        if (LocatorPage::IsFreeLocator(locator)) return false;
        return ReleaseWithGenerationCheck(locator, cluster);
      }
      default: return false;
    }
  }

  // Counts, lists and logs a garbage item; true when it is to be freed.
  bool Note(Locator locator, RAMReference cluster, bool indirect) {
    RAMReference item = locator.Reference();
    // The heading is logged once, before the first item, so a collection that finds nothing logs
    // nothing.
    if (mode_.log && count_ == 0) DebugWarning("  The garbage collector is deallocating the following items:");
    ++count_;
    if (!gcGarbageList.IsNil()) ObjectMethod(gcGarbageList.Value(), kAddToOperation, Arguments(item.Value()));
    if (mode_.log) {
      uint32_t classNumber = locator.FlagsAndClass() & 0x1FFFFF;
      if (!mode_.naming) {
        DebugWarning("    [reference: 0x%08X, class: %u]", item.Value(), classNumber);
      } else if (indirect) {
        DebugWarning("    %s (indirect)", DebugName(item, classNumber).data());
      } else {
        bool shared = CommonHeader::OfData(locator.BlockPointer()).SharingState() == objectIsShared;
        DebugWarning("    %s%s%s", DebugName(item, classNumber).data(),
                     cluster == transientCluster ? " (transient)" : "", shared ? " (shared)" : "");
      }
    }
    return mode_.shouldDeallocate;
  }

  static std::array<char, 48> DebugName(RAMReference item, uint32_t classNumber) {
    std::array<char, 48> name{};
    // The longest text is 36 characters, with 8 hexadecimal digits and a class number of at most 7
    // digits (0x1FFFFF is 2097151), so it fits. The array is returned by value and lives until the
    // logging call that uses it has ended.
    std::snprintf(name.data(), name.size(), "<object 0x%08X of class %u>", item.Value(), classNumber);
    return name;
  }

  RAMHeap HeapOf(RAMReference cluster) const {
    // A persistent cluster names its own target heap; for another cluster it is the heap being
    // swept.
    return IsPersistent(cluster) ? PersistentCluster_TargetHeap(cluster) : sweptHeap_;
  }

  // An object of a persistent cluster whose old generation the committed
  // state marked: the old content goes back on the public locator, and the
  // locator that held it goes with the newer content. True when done.
  bool RestoreCommittedGeneration(Locator locator, RAMReference cluster) {
    if (!IsPersistent(cluster) || locator.Generation() != Locator::kGenerationUncommitted) return false;
    RAMReference table = CommittedTableOf(cluster);
    RAMReference old = OldGenerationOf(cluster, locator.Reference());
    // An old generation that is itself garbage means that phase B did not need it, so there is
    // nothing to put back.
    if (old.IsNil() || IsGarbage(Locator::Of(old))) return false;
    RAMHeap heap = HeapOf(cluster);
    // After the swap the old locator holds the newer content, so freeing its block drops that
    // content. Its shadow entry is cleared before the locator is released, so that the table does
    // not name a locator that has gone.
    persistent_cluster::SwapOldGenerationOnTopOfNew(heap, locator.Reference(), old);
    ShadowTable_ClearShadowTableEntry(table, old);
    shadowTablesNeedFixup = true;
    persistent_cluster::FreeBlockOf(heap, old);
    persistent_cluster::ReleaseLocator(heap, old);
    // The restored object was reached by phase B: it keeps that mark.
    SetMarks(locator, gcMarkB, true);
    return true;
  }

  bool Release(Locator locator) { return DirectoryOf(sweptHeap_).ReleaseLocator(locator); }

  bool ReleaseWithGenerationCheck(Locator locator, RAMReference cluster) {
    if (!IsPersistent(cluster)) return Release(locator);
    RAMReference old = OldGenerationOf(cluster, locator.Reference());
    // With no old generation in use the locator can go. The cluster's shadow tables may still have
    // an entry for it, so the fix-up is requested.
    if (old.IsNil() || IsGarbage(Locator::Of(old))) {
      shadowTablesNeedFixup = true;
      return Release(locator);
    }
    // A deleted or imaginary locator whose old generation is still needed stays where it is.
    // Otherwise the old content is put back, and the locator stays in use in that case too.
    if (locator.Kind() == Locator::kUnattached) return false;
    RestoreCommittedGeneration(locator, cluster);
    return false;
  }

  // The object's entries in both sharing tables are marked deleted in one
  // atomic write, their side-list words cleared and the counts lowered.
  void ForgetSharedObject(RAMReference cluster, RAMReference object) {
    ObjectClusterFields fields(cluster);
    RAMReference tables[2] = {fields.SharedObjects(), fields.SharedObjectReferenceCounts()};
    uint32_t positions[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
      RAMReference side = Holds(tables[t]) ? Renumberables(tables[t]) : nilObject;
      // Both positions are found before anything is written, so a missing side list or entry
      // leaves both tables as they were.
      if (!Holds(side)) return;
      // The bytes are laid out from the highest down whatever the host's order, as the search
      // compares bytes: 0x12345678 is sought as 12 34 56 78.
      uint8_t bytes[4] = {uint8_t(object.Value() >> 24), uint8_t(object.Value() >> 16), uint8_t(object.Value() >> 8),
                          uint8_t(object.Value())};
      positions[t] = ObjectList_FindElementAfter(side, bytes, 0);
      if (positions[t] == 0) return;
    }
    Address headers[2];
    for (int t = 0; t < 2; ++t)
      headers[t] = HashEntryAddress(ReadReferenceField(tables[t], HashTableFields::hashEntriesOffset), positions[t]);
    // The journal of the cluster's heap makes the two writes one: after an interruption, both
    // entries are deleted or neither is.
    AtomicTwoWordWrite::AtomicWrite(persistent_cluster::Journal(HeapOf(cluster)), headers[0],
                                    Board::Load32(headers[0]) | 0x80000000u, headers[1],
                                    Board::Load32(headers[1]) | 0x80000000u);
    for (int t = 0; t < 2; ++t) {
      Address table = Locator::Of(tables[t]).DereferenceIfIndirect();
      uint32_t count = Board::Load32(table + HashTableFields::entryCountOffset);
      // A count that is already 0 stays there and does not wrap to the largest value.
      if (count != 0) Board::Store32(table + HashTableFields::entryCountOffset, count - 1);
      // Side-list positions count from 1, as the entries do.
      Board::Store32(Object_PeekExtra(Renumberables(tables[t])) + 4 * (positions[t] - 1), 0);
    }
  }

  void FixUpShadowTables() {
    // Walking every cluster's tables is costly, so it is done only when the sweep has released or
    // restored something in a persistent cluster.
    if (!shadowTablesNeedFixup) return;
    EachClusterOfEveryHeap([](RAMReference cluster) {
      if (!IsPersistent(cluster)) return;
      for (RAMReference table : {CommittedTableOf(cluster), PristineTableOf(cluster)})
        if (!table.IsNil()) ShadowTable_RemoveFreeEntries(table);
      RAMReference names = ObjectClusterFields(cluster).NameDictionary();
      if (Holds(names)) ObjectMethod(names.Value(), kRemoveUnreferencedNamesOperation);
    });
    shadowTablesNeedFixup = false;
  }

  friend bool WhyNotGarbageTest(RAMReference);

  CollectionMode mode_;
  MarkStack stack_;
  std::array<RAMHeap, kMaxHeaps> heaps_{};
  uint32_t heapCount_ = 0;
  RAMHeap sweptHeap_;
  uint32_t count_ = 0;
};

// Runs one collection of the mode with run-soon work held off.
void Collect(CollectionMode mode) {
  TAVEL_CHECK_TEXT(hostHeldLists == 0, "no list held from the host at a collection");
  lastCollectionOverflows = 0;
  // The earlier setting is saved and put back, and not simply cleared, so a caller that had
  // already held run-soon work off finds it still held off.
  uint8_t runSoonWas = runSoonDisabled;
  runSoonDisabled = 1;
  uint32_t count;
  {
    // The inner block ends the Collection, and so returns the emergency buffer, before
    // currentPhase goes back to none and run-soon work is let in. The count is copied out for the
    // log line below.
    Collection collection(mode);
    collection.Run();
    count = collection.Count();
  }
  currentPhase = phaseNone;
  runSoonDisabled = runSoonWas;
  if (mode.log && count != 0)
    DebugWarning(count == 1 ? "  %d item has been deallocated" : "  %d items have been deallocated", int(count));
}

// The diagnostic collections run only where the freeing one would.
bool MayCollect() { return !GarbageCollectionDisabled() && BringupStage::FullyUp(); }

}  // namespace

bool GarbageCollectionInProgress() { return currentPhase != phaseNone; }

// Tells whether a word can be the reference of a locator in a RAM heap: it must lie in a known
// roster's locator page array, on a page that a cluster owns. It does not look at the locator's
// own state; MarkAndPushIfUnmarked does that with IsMarkableKind.
bool IsPlausibleReference(uint32_t word) {
  if (!IsUsableReference(word)) return false;
  RAMVolumeRoster roster = FindRAMVolumeRosterByAddress(Address(word));
  if (roster.IsNil()) return false;
  RAMHeap heap(roster.GetHeap().GetAddress());
  if (heap.IsNil()) return false;
  LocatorPageDirectory directory = DirectoryOf(heap);
  // The comparison with the start of the array comes first, since the subtraction below is
  // unsigned and would wrap for a smaller word.
  if (!directory.HasDirectory() || word - 4 < directory.LocatorPageArray().Value()) return false;
  // A reference is 4 past the start of its locator, hence word - 4. The array's start + 4 gives
  // page 0, and kLocatorPageSize more gives page 1.
  uint32_t page = (word - 4 - directory.LocatorPageArray().Value()) / kLocatorPageSize;
  if (page >= directory.NumLocatorPages()) return false;
  return !directory.PageDirectoryEntryFromIndex(int32_t(page)).Cluster().IsNil();
}

uint32_t EachPotentialObjectInMemoryRange(Address start, Address end, PotentialObjectScanFunction function,
                                          void* parameters) {
  if constexpr (kSimulatorBuild) {
    if (!(start <= end)) DebugWarning("start <= end");
    if ((start.Value() & 3) != 0) DebugWarning("((int)start & (kPossibleObjectAdvance-1)) == 0");
  }
  // The end is exclusive and a partial last word is not read: from 0x100 to 0x10A the words at
  // 0x100 and 0x104 are tried. A result other than 0 stops the scan and is passed on.
  for (uint32_t at = start.Value(); at + 4 <= end.Value(); at += 4) {
    uint32_t word = Board::Load32(Address(at));
    if (!IsUsableReference(word)) continue;
    if (uint32_t result = function(word, parameters)) return result;
  }
  return 0;
}

uint32_t EachPotentialObjectInGlobals(PotentialObjectScanFunction function, void* parameters) {
  // The system globals lie in host memory, in host order.
  const unsigned char* globals = __start_tavel_system_globals;
  size_t size = size_t(__stop_tavel_system_globals - __start_tavel_system_globals);
  // Words are taken at steps of 4 from the start of the section, so a reference is found only if
  // it lies on such a step. The copy reads it without a demand on alignment.
  for (size_t at = 0; at + 4 <= size; at += 4) {
    uint32_t word;
    std::memcpy(&word, globals + at, 4);
    if (!IsUsableReference(word)) continue;
    if (uint32_t result = function(word, parameters)) return result;
  }
  return 0;
}

void DeallocateGarbage() {
  // Being disabled is a normal state and is passed over silently; a call before the system is
  // fully up draws a warning in the simulator build.
  if (GarbageCollectionDisabled()) return;
  if (!BringupStage::FullyUp()) {
    if constexpr (kSimulatorBuild) DebugWarning("Why deallocating garbage before we are ready to do so");
    return;
  }
  Collect({.shouldDeallocate = true});
  lastGarbageCollectionTime = Now();
  // Starts the count towards recentlyDeletedThreshold afresh, or the next timer firing would
  // collect again at once.
  numRecentlyDeletedTransient = 0;
}

RAMReference ListGarbage() {
  // Nil means that no collection was run; when one was run and found nothing, the answer is an
  // empty list.
  if (!MayCollect()) return nilObject;
  gcGarbageList = ObjectList_NewNonOwningList();
  Collect({.shouldDeallocate = false});
  RAMReference list = gcGarbageList;
  // The global is cleared so that later collections do not add to the list, and so that it no
  // longer keeps the list alive as a root.
  gcGarbageList = nilObject;
  return list;
}

void LogGarbage() {
  if (MayCollect()) Collect({.shouldDeallocate = false, .log = true, .naming = true});
}

RAMReference WhyNotGarbage(RAMReference object) {
  if (!MayCollect() || !Object_HasObject(object.Value())) return nilObject;
  gcReferrerList = ObjectList_NewNonOwningList();
  // Scan compares each word with the complement of this value, which is the object's reference
  // again.
  gcComplementedTarget = ~object.Value();
  Collect({.shouldDeallocate = false, .naming = true});
  RAMReference referrers = gcReferrerList;
  gcReferrerList = nilObject;
  gcComplementedTarget = 0xFFFFFFFF;
  currentPhase = phaseB;
  // The collection left its marks in place, and they answer the question here. Nil is answered for
  // an object that is garbage and also when no collection could run; an object alive through roots
  // alone gives an empty list.
  bool garbage = IsGarbage(Locator::Of(object));
  currentPhase = phaseNone;
  return garbage ? nilObject : referrers;
}

bool ShouldGarbageCollectToReclaimLocators() {
  // A collection is due only when it was not postponed, enough transient objects have been
  // deleted, and DeallocateGarbage would not turn it away.
  return !shouldPostponeCollection && numRecentlyDeletedTransient >= recentlyDeletedThreshold &&
         BringupStage::FullyUp() && !GarbageCollectionDisabled();
}

namespace {

constexpr CodeWord kTimerCompletionCode = SystemCode(5601);
// Provisional code words: making the timer from the user-level run-soon
// pass, and the class's reinitialisation, which the image's class names.
constexpr CodeWord kStartTimerCode = SystemCode(7300);
constexpr CodeWord kReinitializeClassCode = SystemCode(7301);

void ArmGarbageCollectionTimer() {
  if (Holds(garbageCollectionTimer))
    Timer_RunSoonIn(garbageCollectionTimer, std::max(garbageCollectionTimerInterval, kLeastHousekeepingInterval), true,
                    {kTimerCompletionCode, 0}, 0);
}

}  // namespace

void GarbageCollectionTimerFired() {
  // A request skips one period. After PostponeHousekeeping this firing copies true and does not
  // collect, then clears the request; the next copies false and may collect. A request made while
  // this firing collects is cleared with it.
  shouldPostponeCollection = gcPostponementRequested;
  if (ShouldGarbageCollectToReclaimLocators()) DeallocateGarbage();
  gcPostponementRequested = false;
  ArmGarbageCollectionTimer();
}

void StartGarbageCollectionTimer() {
  // An existing timer is used again, so repeated starts do not create more of them.
  if (!Holds(garbageCollectionTimer)) garbageCollectionTimer = Object_NewTransient(kTimerClass, 0);
  ArmGarbageCollectionTimer();
}

void GarbageCollector_ReinitializeClass() { Semaphore_RunSoon(true, TransitionVector{kStartTimerCode, 0}, 0); }

uint32_t LastCollectionOverflows() { return lastCollectionOverflows; }
uint32_t LastCollectionLeastFreeWhileMarking() { return lastCollectionLeastFree; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kObject_DeallocateGarbage,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DeallocateGarbage();
       return 0;
     }},
    {kTimerCompletionCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       GarbageCollectionTimerFired();
       return 0;
     }},
    {kStartTimerCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       StartGarbageCollectionTimer();
       return 0;
     }},
    {kReinitializeClassCode,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       GarbageCollector_ReinitializeClass();
       return 0;
     }},
    {kObject_PostponeHousekeeping,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PostponeHousekeeping();
       return 0;
     }},
    {kObject_EachPotentialObjectInGlobals,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The function and its parameters come as host pointers in the argument words and are cast
       // back unchanged.
       return EachPotentialObjectInGlobals(reinterpret_cast<PotentialObjectScanFunction>(a.words[0]),
                                           reinterpret_cast<void*>(a.words[1]));
     }},
    {kObject_EachPotentialObjectInMemoryRange,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return EachPotentialObjectInMemoryRange(Address(W(a.words[0])), Address(W(a.words[1])),
                                               reinterpret_cast<PotentialObjectScanFunction>(a.words[2]),
                                               reinterpret_cast<void*>(a.words[3]));
     }},
    {kObject_RecycleUnusedEphemerals,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return RecycleUnusedEphemerals(); }},
    {kObject_ListGarbage, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ListGarbage().Value(); }},
    {kObject_LogGarbage,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       LogGarbage();
       return 0;
     }},
    {kObject_WhyNotGarbage,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return WhyNotGarbage(Ref(a.words[0])).Value(); }},
    {kObject_HousekeepingInterval, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return garbageCollectionTimerInterval; }},
    {kObject_SetHousekeepingInterval,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The new interval counts from the next arming; a timer already running keeps the one it
       // was started with.
       garbageCollectionTimerInterval = W(a.words[0]);
       return 0;
     }},
    {kObject_HousekeepingThreshold, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return recentlyDeletedThreshold; }},
    {kObject_SetHousekeepingThreshold,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Read at each firing, so the new threshold applies from the next one.
       recentlyDeletedThreshold = W(a.words[0]);
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"GarbageCollector_ReinitializeClass", kReinitializeClassCode},
    {"GarbageCollector_PostponeHousekeeping", kObject_PostponeHousekeeping},
    {"GarbageCollector_EachPotentialObjectInGlobals", kObject_EachPotentialObjectInGlobals},
    {"GarbageCollector_EachPotentialObjectInMemoryRange", kObject_EachPotentialObjectInMemoryRange},
    {"GarbageCollector_DeallocateGarbage", kObject_DeallocateGarbage},
    {"GarbageCollector_ListGarbage", kObject_ListGarbage},
    {"GarbageCollector_LogGarbage", kObject_LogGarbage},
    {"GarbageCollector_WhyNotGarbage", kObject_WhyNotGarbage},
    {"GarbageCollector_HousekeepingInterval", kObject_HousekeepingInterval},
    {"GarbageCollector_SetHousekeepingInterval", kObject_SetHousekeepingInterval},
    {"GarbageCollector_HousekeepingThreshold", kObject_HousekeepingThreshold},
    {"GarbageCollector_SetHousekeepingThreshold", kObject_SetHousekeepingThreshold},
};

}  // namespace

void InstallGarbageCollectorRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
