#include "Underpinnings/ObjectFramework/GarbageCollector.h"

#include <array>
#include <cstring>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/BringupStage.h"

// The bounds of the system globals' section, which the linker provides.
extern unsigned char __start_tavel_system_globals[];
extern unsigned char __stop_tavel_system_globals[];

TAVEL_SYSTEM_GLOBAL constinit uint8_t currentPhase = phaseNone;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastCollectionOverflows = 0;

namespace {

constexpr uint32_t kMaxHeaps = 16;

bool HasMark(Locator locator, uint32_t mark) { return (locator.FlagsAndClass() & mark) != 0; }
void SetMarks(Locator locator, uint32_t marks, bool on) {
  uint32_t flags = locator.FlagsAndClass();
  locator.SetFlagsAndClass(on ? flags | marks : flags & ~marks);
}
bool IsPristine(Locator locator) { return locator.Generation() == Locator::kGenerationPristine; }

// The stack of marked objects still to be scanned: 16 entries of the
// collector's own stack, or the main heap's free emergency buffer.
class MarkStack {
 public:
  MarkStack() {
    RAMHeap main = MainRAMHeap();
    if (!main.IsNil() && !main.EmergencyBufferInUse() && main.EmergencyBufferLength() / 4 > kLocalMarkStackEntries) {
      uint32_t length = main.EmergencyBufferLength();
      buffer_ = main.GrabEmergencyBuffer(length);
      if (buffer_ != kNilAddress) {
        limit_ = length / 4;
        heap_ = main;
      }
    }
  }
  ~MarkStack() {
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
    hasOverflowed_ = true;
    ++lastCollectionOverflows;
    SetMarks(Locator::Of(reference), gcMarkOverflow, true);
  }
  RAMReference Pop() {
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

class Collection {
 public:
  Collection() {
    EachRAMHeap(
        [](Heap heap, void* p) {
          auto& self = *static_cast<Collection*>(p);
          if (self.heapCount_ < kMaxHeaps) self.heaps_[self.heapCount_++] = RAMHeap(heap.GetAddress());
          return true;
        },
        this);
  }

  void Run() {
    currentPhase = phaseA;
    EachLocatorOfEveryHeap([](Collection&, Locator locator, RAMReference) {
      if (!IsPristine(locator)) SetMarks(locator, gcAllMarksMask, false);
      return false;
    });
    MarkRoots();
    MarkAllOverflowObjects();
    currentPhase = phaseB;
    Sweep();
    currentPhase = phaseNone;
  }

  void MarkDeep(RAMReference reference) {
    MarkAndPushIfUnmarked(reference);
    for (RAMReference object = stack_.Pop(); !object.IsNil(); object = stack_.Pop()) Scan(object);
  }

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
            if (cluster.IsNil()) return true;
            for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
              if ((*w.visit)(*w.self, page.LocatorAt(slot), cluster)) break;
            return true;
          },
          &walk);
    }
  }

  RAMReference MarkShallow(RAMReference reference) {
    Locator locator = Locator::Of(reference);
    if (currentPhase != phaseA || IsPristine(locator) || HasMark(locator, gcMarkA)) return nilObject;
    SetMarks(locator, gcMarkA, true);
    return reference;
  }

  void MarkAndPushIfUnmarked(RAMReference reference) {
    if (reference.IsNil() || !IsUsableReference(reference.Value())) return;
    Locator locator = Locator::Of(reference);
    Locator::ObjectKind kind = locator.Kind();
    if (kind == Locator::kUnattached) {
      uint32_t unattached = locator.Data() & 7;
      if (unattached != uint32_t(Locator::kDeleted) && unattached != uint32_t(Locator::kImaginary)) return;
    } else if (kind != Locator::kIndirect && kind != Locator::kFastDispatchedRAM) {
      return;
    }
    RAMReference marked = MarkShallow(reference);
    if (marked.IsNil()) return;
    if (kind == Locator::kIndirect || (kind == Locator::kFastDispatchedRAM && (locator.FlagsAndClass() & 0x1FFFFF) != 0))
      stack_.Push(marked);
  }

  void Scan(RAMReference object) {
    Locator locator = Locator::Of(object);
    if (locator.Kind() == Locator::kIndirect) {
      if (IsPlausibleReference(locator.Data())) MarkAndPushIfUnmarked(RAMReference(locator.Data()));
      return;
    }
    Address fields = locator.BlockPointer();
    CommonHeader header = CommonHeader::OfData(fields);
    if (header.Incomplete() || !header.HasReferencesBlock()) return;
    ObjectWordsFormat format;
    Object_ObjectFormat(object, format);
    auto visit = [&](Address at) {
      uint32_t word = Board::Load32(at);
      if (IsPlausibleReference(word)) MarkAndPushIfUnmarked(RAMReference(word));
    };
    for (int32_t i = 0; i < format.fixedFormat.numWords; ++i) {
      WordFormat f = format.fixedFormat.wordFormats[i];
      if (f == strongObjectWord || f == weakObjectWord) visit(fields + 4 * uint32_t(i));
    }
    const ObjectExtraFormat& extra = format.extraFormat;
    for (int32_t r = 0; r < extra.numRuns; ++r) {
      const ExtraFormatRun& run = extra.runs[r];
      if (run.format != strongObjectWord && run.format != weakObjectWord) continue;
      for (uint32_t j = 0; j < run.count; ++j) visit(fields + uint32_t(extra.extraOffset) + run.offset + j * run.stride);
    }
  }

  void MarkAllOverflowObjects() {
    while (stack_.HasOverflowed()) {
      stack_.ClearOverflow();
      EachLocatorOfEveryHeap([](Collection& self, Locator locator, RAMReference) {
        if (!HasMark(locator, gcMarkOverflow)) return false;
        SetMarks(locator, gcAllMarksMask, false);
        self.MarkDeep(locator.Reference());
        return false;
      });
    }
  }

  static uint32_t DeepMarkWord(uint32_t word, void* p) {
    if (IsPlausibleReference(word)) static_cast<Collection*>(p)->MarkDeep(RAMReference(word));
    return 0;
  }

  void MarkRoots() {
    for (uint32_t h = 0; h < heapCount_; ++h) {
      heaps_[h].EachHeapClusterIncludingVolumeCluster(
          [](RAMReference cluster, void* p) -> uint32_t {
            static_cast<Collection*>(p)->MarkDeep(cluster);
            return 0;
          },
          this);
      heaps_[h].EachNonrelocatableBlock(
          [](NonrelocatableBlock block, void* p) {
            if (!block.Header().HasReferencesBlock()) return;
            EachPotentialObjectInMemoryRange(block.Data(), block.Data() + block.LogicalLength(), &DeepMarkWord, p);
          },
          this);
    }
    // The static data area: the system globals, in host order.
    const unsigned char* globals = __start_tavel_system_globals;
    size_t size = size_t(__stop_tavel_system_globals - __start_tavel_system_globals);
    for (size_t at = 0; at + 4 <= size; at += 4) {
      uint32_t word;
      std::memcpy(&word, globals + at, 4);
      DeepMarkWord(word, this);
    }
    for (Address pool = ephemeralPools; pool != kNilAddress; pool = EphemeralPool(pool).NextPool()) {
      EphemeralPool p(pool);
      for (RAMReference list : {p.DeckOverflow(), p.DeckActorOverflow()})
        if (IsPlausibleReference(list.Value())) MarkShallow(list);
    }
    if (!currentActor.IsNil()) Actor_EachPotentialObjectInStack(currentActor, &DeepMarkWord, this);
  }

  void Sweep() {
    for (uint32_t h = 0; h < heapCount_; ++h) {
      sweptHeap_ = heaps_[h];
      struct Walk {
        Collection* self;
      } walk{this};
      DirectoryOf(sweptHeap_).EachPageInHeap(
          [](LocatorPage page, int32_t index, void* p) {
            Collection& self = *static_cast<Walk*>(p)->self;
            RAMReference cluster = DirectoryOf(self.sweptHeap_).PageDirectoryEntryFromIndex(index).Cluster();
            // The committed state of a persistent cluster is not marked yet:
            // its locators are left alone.
            if (cluster.IsNil() || Object_Implements(cluster, kPersistentClusterClass)) return true;
            for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
              if (self.SweepOne(page.LocatorAt(slot), cluster)) break;
            return true;
          },
          &walk);
    }
  }

  // True when the page went with the locator.
  bool SweepOne(Locator locator, RAMReference cluster) {
    if (IsPristine(locator) || HasMark(locator, gcMarkA | gcMarkB)) return false;
    switch (locator.Kind()) {
      case Locator::kIndirect: return DirectoryOf(sweptHeap_).ReleaseLocator(locator);
      case Locator::kUnattached: {
        uint32_t unattached = locator.Data() & 7;
        if (unattached == uint32_t(Locator::kDeleted) || unattached == uint32_t(Locator::kImaginary))
          return DirectoryOf(sweptHeap_).ReleaseLocator(locator);
        return false;
      }
      case Locator::kFastDispatchedRAM: {
        RAMReference object = locator.Reference();
        CommonHeader header = CommonHeader::OfData(locator.BlockPointer());
        if (header.Ephemeral() || header.SharingState() == objectIsShared) return false;
        ObjectMethod(cluster.Value(), kRemoveObjectNoUnshadowOperation, Arguments(object.Value()));
        if (LocatorPage::IsFreeLocator(locator)) return false;
        return DirectoryOf(sweptHeap_).ReleaseLocator(locator);
      }
      default: return false;
    }
  }

  MarkStack stack_;
  std::array<RAMHeap, kMaxHeaps> heaps_{};
  uint32_t heapCount_ = 0;
  RAMHeap sweptHeap_;
};

}  // namespace

bool GarbageCollectionInProgress() { return currentPhase != phaseNone; }

bool IsPlausibleReference(uint32_t word) {
  if (!IsUsableReference(word)) return false;
  RAMVolumeRoster roster = FindRAMVolumeRosterByAddress(Address(word));
  if (roster.IsNil()) return false;
  RAMHeap heap(roster.GetHeap().GetAddress());
  if (heap.IsNil()) return false;
  LocatorPageDirectory directory = DirectoryOf(heap);
  if (!directory.HasDirectory() || word - 4 < directory.LocatorPageArray().Value()) return false;
  uint32_t page = (word - 4 - directory.LocatorPageArray().Value()) / kLocatorPageSize;
  if (page >= directory.NumLocatorPages()) return false;
  return !directory.PageDirectoryEntryFromIndex(int32_t(page)).Cluster().IsNil();
}

uint32_t EachPotentialObjectInMemoryRange(Address start, Address end, PotentialObjectScanFunction function,
                                          void* parameters) {
  for (uint32_t at = start.Value(); at + 4 <= end.Value(); at += 4) {
    uint32_t word = Board::Load32(Address(at));
    if (!IsUsableReference(word)) continue;
    if (uint32_t result = function(word, parameters)) return result;
  }
  return 0;
}

void DeallocateGarbage() {
  if (GarbageCollectionDisabled()) return;
  if (!BringupStage::FullyUp()) {
    if constexpr (kSimulatorBuild) DebugWarning("Why deallocating garbage before we are ready to do so");
    return;
  }
  lastCollectionOverflows = 0;
  uint8_t runSoonWas = runSoonDisabled;
  runSoonDisabled = 1;
  {
    Collection collection;
    collection.Run();
  }
  runSoonDisabled = runSoonWas;
  numRecentlyDeletedTransient = 0;
}

uint32_t LastCollectionOverflows() { return lastCollectionOverflows; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kObject_DeallocateGarbage,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DeallocateGarbage();
       return 0;
     }},
};

}  // namespace

void InstallGarbageCollectorRoutines() { RegisterSystemRoutines(kRoutines); }
