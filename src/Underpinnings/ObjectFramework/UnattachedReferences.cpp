#include "Underpinnings/ObjectFramework/UnattachedReferences.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

// A holder whose contents are a version the next abort keeps: a saved
// (archived) version, or an object unchanged since the last commit.
bool HoldsKeptVersion(uint32_t flags) {
  return (flags & (1u << Locator::archivePos)) != 0 || Locator::GenerationOf(flags) == Locator::kGenerationCommitted;
}

// The saved version the reference's cluster keeps for it, nil if none.
RAMReference OldGenerationOf(RAMReference reference) {
  RAMReference cluster = Object_ShallowCluster(reference);
  if (cluster.IsNil() || !Object_Implements(cluster, kPersistentClusterClass)) return nilObject;
  for (RAMReference table : {PersistentCluster_CommittedTable(cluster), PersistentCluster_PristineTable(cluster)}) {
    if (table.IsNil()) continue;
    RAMReference old = ShadowTable_FindOldGeneration(table, reference);
    if (!old.IsNil()) return old;
  }
  return nilObject;
}

bool IsReferenceFormat(uint32_t format) { return format == strongObjectWord || format == weakObjectWord; }

// Clears the reference word at `offset` of the holder's fields when it
// needs it; the fields are found again after a test that dispatched.
void CleanWord(RAMReference holder, Address& fields, uint32_t offset) {
  RAMReference reference(Board::Load32(fields + offset));
  bool endedRead = false;
  if (!ReferenceNeedsCleaning(holder, reference, &endedRead)) return;
  if (endedRead) fields = PeekFlavor(holder);
  Board::Store32(fields + offset, 0);
}

void CleanObjectWords(RAMReference object, ClassNumber classNumber) {
  ObjectFixedFormat fixed;
  Object_FixedFormat(classNumber, fixed);
  ObjectExtraFormat extra;
  if (!Object_ExtraFormat(object, extra)) extra = ObjectExtraFormat();
  Address fields = PeekFlavor(object);
  if (fields.IsNil()) return;
  for (int32_t i = 0; i < fixed.numWords; ++i)
    if (IsReferenceFormat(fixed.wordFormats[i])) CleanWord(object, fields, uint32_t(i) * 4);
  for (int32_t r = 0; r < extra.numRuns && r < kMaxExtraFormatRuns; ++r) {
    const ExtraFormatRun& run = extra.runs[r];
    if (!IsReferenceFormat(run.format)) continue;
    for (uint32_t e = 0; e < run.count; ++e)
      CleanWord(object, fields, uint32_t(extra.extraOffset) + run.offset + e * run.stride);
  }
}

// A key that names a locator without a RAM object becomes a cleaned entry
// (only its bit 0 kept), so that the name's slot no longer stands for a
// locator that may be reused. Only a list block's header counts the slots:
// a table without one has none (the word before its extra part is a field
// or another block's), and a count is kept within the extra part.
void CleanTableKeys(RAMReference table, RAMHeap heap) {
  Address slots = Object_PeekExtraList(table);
  if (slots.IsNil()) return;
  const uint32_t count = std::min(Board::Load32(slots - 4) & 0x00FFFFFF, Object_ExtraSize(table) / HashTableEntry::size);
  Address locators = heap.LocatorArray();
  // A key past the heap's locator pages names no locator of this heap (a
  // damaged or foreign key): it is left alone rather than read past the array.
  uint32_t arrayLength = DirectoryOf(heap).NumLocatorPages() * kLocatorPageSize;
  for (uint32_t slot = 0; slot < count; ++slot) {
    Address at = slots + HashTableEntry::size * slot;
    uint32_t key = Board::Load32(at);
    if (key == 0 || HashTableEntry::IsDeleted(key)) continue;
    if (HashTableEntry::Key(key) + Locator::size > arrayLength) continue;
    Locator named(locators + HashTableEntry::Key(key));
    if (named.Kind() != Locator::kFastDispatchedRAM) Board::Store32(at, key & 1);
  }
}

}  // namespace

bool ReferenceNeedsCleaning(RAMReference holder, RAMReference reference, bool* endedRead) {
  // A word that only looks like a reference (a number in a list described
  // as holding objects, a damaged word) may name a locator no memory
  // answers at: it is no reference to clean.
  if (reference.IsNil() || !IsReadableReference(reference)) return false;
  Locator target = Locator::Of(reference);
  if (target.Kind() != Locator::kUnattached || (target.Data() & 7) == Locator::kImaginary) return false;
  uint32_t holderFlags = Locator::Of(holder).FlagsAndClass();
  if (!HoldsKeptVersion(holderFlags)) return true;
  if (target.Generation() != Locator::kGenerationUncommitted) return true;
  // A deletion since the last commit, seen from a kept version: it stays
  // while an abort can bring the object back.
  if (endedRead != nullptr && Locator::KindOf(holderFlags) != Locator::kIndirect) *endedRead = true;
  RAMReference old = OldGenerationOf(reference);
  return old.IsNil() || Locator::Of(old).Kind() == Locator::kUnattached;
}

uint32_t CleanOneReferenceToUnattachedObject(RAMReference reference, RAMHeap heap) {
  Locator locator = Locator::Of(reference);
  uint32_t flags = locator.FlagsAndClass();
  if (Locator::GenerationOf(flags) == Locator::kGenerationPristine) return 0;
  switch (Locator::KindOf(flags)) {
    case Locator::kIndirect:
      if (ReferenceNeedsCleaning(reference, RAMReference(locator.Data()), nullptr)) locator.SetData(0);
      return 0;
    case Locator::kFastDispatchedRAM: {
      int32_t selector = Locator::ClassSelectorOf(flags);
      if (selector == 0 || selector == int32_t(kShadowTableClass.Value()) ||
          selector == int32_t(kPristineTableClass.Value()))
        return 0;
      ClassNumber classNumber(uint32_t(selector) & Locator::classMask);
      CleanObjectWords(reference, classNumber);
      if (Object_Implements(reference, kClosedShadowedHashTableClass)) CleanTableKeys(reference, heap);
      return 0;
    }
    default:
      return 0;
  }
}

uint32_t BlockCluster_CleanReferencesToUnattachedObjects(RAMReference cluster) {
  RAMHeap heap(Address(uint32_t(ObjectMethod(cluster.Value(), kTargetHeapOperation, Arguments()))));
  struct Walk {
    RAMHeap heap;
  } walk{heap};
  return DirectoryOf(heap).EachLocatorInCluster(
      [](RAMReference reference, void* p) -> uint32_t {
        return CleanOneReferenceToUnattachedObject(reference, static_cast<Walk*>(p)->heap);
      },
      cluster, &walk);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kBlockCluster_CleanReferencesToUnattachedObjects,
     [](ArgumentWord cluster, A, uint32_t) -> ArgumentWord {
       return BlockCluster_CleanReferencesToUnattachedObjects(Ref(cluster));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"BlockCluster_CleanReferencesToUnattachedObjects", kBlockCluster_CleanReferencesToUnattachedObjects},
};

}  // namespace

void InstallUnattachedReferenceRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
