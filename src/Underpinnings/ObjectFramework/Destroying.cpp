/*
 * Destroys an object together with what it owns in two passes: each object reached is first
 * finalized and its strong references followed, and only then are the objects removed from their
 * clusters. The work list is a DestroySet, whose contents sit in a fixed table of global records
 * chained from firstDestroySet, innermost first. A Destroy started while another is running can
 * therefore see what the enclosing sets have finalized. A record's cursor separates finalized
 * items from waiting ones, which is also how Object_Finalized answers. The flat and out-of-memory
 * variants use no set and remove a single object.
 */
#include "Underpinnings/ObjectFramework/Destroying.h"

#include <exception>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using namespace list_calls;

// The items are those of localList followed by those of overflowList, in one order counted from 0.
// Items before cursor are finalized, the one at cursor is being handled, and later ones are
// waiting.
struct DestroySetRecord {
  uint32_t next;  // the enclosing set's chain value, 0 for none
  uint32_t localCount;
  uint32_t localList[kDestroySetLocalItems];
  uint32_t overflowList;
  uint32_t cursor;
  uint32_t inUse;
};

// One record per Destroy in progress, so the table's size limits how deeply Destroy calls can
// nest.
TAVEL_SYSTEM_GLOBAL constinit DestroySetRecord gDestroySets[kDestroySetRecords] = {};

// Keeps record 0 apart from the end of the chain: record 0 is chained as 0x80000000 and record 2
// as 0x80000002, while 0 means no set.
constexpr uint32_t kChainTag = 0x80000000u;

DestroySetRecord* SetOfChain(uint32_t chain) {
  if ((chain & kChainTag) == 0) return nullptr;
  uint32_t index = chain & ~kChainTag;
  return index < kDestroySetRecords ? &gDestroySets[index] : nullptr;
}

// Serves as the test for an object that still exists, and is repeated after calls that may have
// destroyed it.
bool IsFastDispatched(RAMReference reference) {
  if (!IsUsableReference(reference.Value())) return false;
  Locator::ObjectKind kind = Locator::Of(reference).Kind();
  return kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM;
}

// Reads the block's header, so callers first make sure the reference is fast dispatched.
bool IsEphemeralBlock(RAMReference reference) { return CommonHeader::OfData(PeekFlavor(reference)).Ephemeral(); }

// One destroy set, open for one Destroy call.
class DestroySet {
 public:
  DestroySet() {
    for (uint32_t i = 0; i < kDestroySetRecords; ++i)
      if (gDestroySets[i].inUse == 0) {
        index_ = i;
        break;
      }
    // No record was free. The call fails before the chain is changed, and as the constructor did
    // not finish, the destructor does not run.
    if (index_ == kDestroySetRecords) Fail(iCannotAllocateMemory);
    record_ = &gDestroySets[index_];
    *record_ = {};
    record_->inUse = 1;
    // The new set becomes the innermost. Sets are opened and closed in strict nesting, so the
    // destructor only has to put this value back.
    record_->next = firstDestroySet.Value();
    firstDestroySet = RAMReference(kChainTag | index_);
  }
  ~DestroySet() noexcept(false) {
    firstDestroySet = RAMReference(record_->next);
    // Fetched before the record is cleared. The record is given back before the list is removed,
    // so a failure in the removal cannot keep it in use.
    RAMReference overflow(record_->overflowList);
    *record_ = {};
    if (overflow.IsNil()) return;
    // Also run while a failure unwinds: a second failure here must not end
    // the program, and the list is only a transient list left to the
    // collector then.
    try {
      ObjectMethod(Object_Cluster(overflow).Value(), kRemoveObjectOperation, Arguments(overflow.Value()));
    } catch (...) {
      if (std::uncaught_exceptions() == 0) throw;
    }
  }
  // A second object for the same record would unlink it from the chain twice.
  DestroySet(const DestroySet&) = delete;
  DestroySet& operator=(const DestroySet&) = delete;

  uint32_t Count() const { return record_->localCount + list_calls::Count(Overflow()); }
  // Index kDestroySetLocalItems is position 1 of the overflow list. This holds because the local
  // list is full whenever the overflow list has elements, a rule that Add and RemoveCurrent both
  // keep.
  RAMReference ItemAt(uint32_t index) const {  // from 0
    if (index < kDestroySetLocalItems) return RAMReference(record_->localList[index]);
    return At(Overflow(), index - kDestroySetLocalItems + 1);
  }
  bool HasCurrent() const { return record_->cursor < Count(); }
  RAMReference Current() const { return ItemAt(record_->cursor); }
  void Advance() { ++record_->cursor; }

  // Duplicates are ignored, finalized items included, so two objects that refer to each other are
  // each handled once. Nil is accepted and ignored.
  void Add(RAMReference item) {
    if (item.IsNil()) return;
    for (uint32_t i = 0; i < record_->localCount; ++i)
      if (record_->localList[i] == item.Value()) return;
    if (record_->localCount < kDestroySetLocalItems) {
      record_->localList[record_->localCount++] = item.Value();
      return;
    }
    // The list is made only when the local places first run out, so a small set allocates nothing.
    if (record_->overflowList == 0) record_->overflowList = ObjectList_NewNonOwningList().Value();
    if (Search(Overflow(), item) == 0) AddLast(Overflow(), item);
  }

  // The cursor stays where it is, because the next item moves into the place of the removed one.
  void RemoveCurrent() {
    uint32_t cursor = record_->cursor;
    if (cursor >= kDestroySetLocalItems) {
      RemoveAt(Overflow(), cursor - kDestroySetLocalItems + 1);
      return;
    }
    for (uint32_t i = cursor; i + 1 < record_->localCount; ++i) record_->localList[i] = record_->localList[i + 1];
    // The first overflow item moves into the last local place, which keeps the local list full and
    // the order unchanged. With x and y in overflow, x becomes the last local item and y moves to
    // overflow position 1.
    if (list_calls::Count(Overflow()) != 0) {
      record_->localList[kDestroySetLocalItems - 1] = At(Overflow(), 1).Value();
      RemoveAt(Overflow(), 1);
    } else {
      record_->localList[--record_->localCount] = 0;
    }
  }

 private:
  RAMReference Overflow() const { return RAMReference(record_->overflowList); }

  uint32_t index_ = kDestroySetRecords;
  DestroySetRecord* record_ = nullptr;
};

// Whether a set enclosing the innermost one already finalized the object:
// that set removes it, and finalizing it again would tell it twice.
bool FinalizedByEnclosingSet(RAMReference object) {
  DestroySetRecord* innermost = SetOfChain(firstDestroySet.Value());
  if (innermost == nullptr) return false;
  // Starts beyond the innermost set, whose own repeats are caught by Add.
  for (DestroySetRecord* set = SetOfChain(innermost->next); set != nullptr; set = SetOfChain(set->next)) {
    // Only items before the cursor count: with 5 local items and the cursor at 3, items 0 to 2 are
    // compared.
    uint32_t local = set->localCount < set->cursor ? set->localCount : set->cursor;
    for (uint32_t i = 0; i < local; ++i)
      if (set->localList[i] == object.Value()) return true;
    if (set->cursor > kDestroySetLocalItems && set->overflowList != 0) {
      uint32_t p = Search(RAMReference(set->overflowList), object);
      // Position 1 of the overflow list counts as finalized once the cursor is at least 9.
      if (p != 0 && p + 7 < set->cursor) return true;
    }
  }
  return false;
}

uint32_t DestroyOrAdd(RAMReference reference, void* parameters) {
  if (!IsFastDispatched(reference) || IsEphemeralBlock(reference)) return 0;
  // Tested before the reference count is touched, so an object that an enclosing set is about to
  // remove is not counted down again.
  if (FinalizedByEnclosingSet(reference)) return 0;
  // What goes into the set is the answer of the call, which need not be the reference passed in;
  // Add ignores a nil answer.
  static_cast<DestroySet*>(parameters)->Add(DestroyByDecrementingReferenceCount(reference));
  return 0;
}

uint32_t RemoveOneObject(RAMReference object) {
  // The object may have gone already, for instance through a Finalize that ran after its own.
  if (!Object_HasObject(object.Value())) return 0;
  RAMReference cluster = Object_ShallowCluster(object);
  // An unlinked class registered under the object's class number goes with the object. This
  // happens first, while the number can still be read from the object, and the method cache is
  // flushed so that no entry for the removed class stays behind.
  if (Object_Implements(cluster, kObjectClusterClass) &&
      ObjectMethod(cluster.Value(), kRemoveUnlinkedClassOperation,
                   Arguments(Object_ClassNumberOfObject(object).Value())) != 0)
    FlushObjectMethodCache();
  ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(object.Value()));
  return 0;
}

// What Destroy reports of a reference it leaves alone.
void ReportRefused(RAMReference object) {
  if constexpr (!kSimulatorBuild) return;
  // Comes first because the tests below need a Locator, which is taken only of usable references.
  if (!IsUsableReference(object.Value())) {
    DebugWarning("Destroy called on bad reference 0x%08X", object.Value());
    return;
  }
  Locator locator = Locator::Of(object);
  if (locator.Kind() == Locator::kIndirect || locator.Kind() == Locator::kIndirectSlow)
    ReportFailedCheck(__FILE__, __LINE__, "!IsIndexical(self)");
  else if (locator.Kind() == Locator::kUnattached && locator.Data() == uint32_t(Locator::kDeleted))
    DebugWarning("trying to destroy 0x%08lX, which is already destroyed", static_cast<unsigned long>(object.Value()));
  else if (!IsFastDispatched(object))
    DebugWarning("Destroy called on bad reference 0x%08X", object.Value());
}

}  // namespace

void Object_Destroy(RAMReference object) {
  if (object.IsNil()) return;
  if (!IsFastDispatched(object)) {
    ReportRefused(object);
    return;
  }
  if (IsEphemeralBlock(object)) {
    if constexpr (kSimulatorBuild) DebugWarning("trying to destroy ephemeral with Destroy");
    return;
  }
  // Opened only after the refusals above, so a refused reference takes up no record.
  DestroySet set;
  DestroyOrAdd(object, &set);
  while (set.HasCurrent()) {
    RAMReference item = set.Current();
    if (Object_SayGoodbye(item)) {
      // References are followed after Finalize, so an object that Finalize has let go of is not
      // pulled in. The items added here lie behind the cursor's item, and the loop reaches them
      // later.
      Object_EachStrongReference(item, &DestroyOrAdd, &set);
      set.Advance();
    } else {
      // The object disappeared during its own goodbye, so the second pass must not find it in the
      // set.
      set.RemoveCurrent();
    }
  }
  // The count is final: items are added to this set only by the loop above. Removal waits until
  // then so that objects being finalized can still reach the others in the set.
  uint32_t count = set.Count();
  for (uint32_t i = 0; i < count; ++i) RemoveOneObject(set.ItemAt(i));
}

// Answers whether the object still exists afterwards. Finalize and the notices run code that may
// destroy it, so this is tested again after each.
bool Object_SayGoodbye(RAMReference object) {
  if (!IsFastDispatched(object)) return false;
  // Cleared first so that the block is not given up to purging while the object is being
  // finalized.
  CommonHeader::OfData(PeekFlavor(object)).SetPurgeableBlock(false);
  ObjectMethod(object.Value(), kFinalizeOperation);
  if (!IsFastDispatched(object)) {
    if constexpr (kSimulatorBuild)
      DebugWarning("object 0x%08X destroyed in a Notice call while it was already being destroyed", object.Value());
    return false;
  }
  // Its observers hear of it once, with the flag that says it is going.
  if (Object_IsObserved(object)) Object_SendNotices(object, true);
  if (!IsFastDispatched(object)) return false;
  // The entries are dropped only after the last notices have gone out.
  RemoveObservingEntriesOf(object);
  return true;
}

bool Object_Finalized(RAMReference object) {
  // Only the innermost set is consulted; with no Destroy in progress the answer is false.
  DestroySetRecord* set = SetOfChain(firstDestroySet.Value());
  if (set == nullptr) return false;
  // The set is compared by reference value, so the object is first turned into its direct
  // reference.
  object = Object_DirectID(object);
  uint32_t local = set->localCount < set->cursor ? set->localCount : set->cursor;
  for (uint32_t i = 0; i < local; ++i)
    if (set->localList[i] == object.Value()) return true;
  if (set->overflowList == 0) return false;
  uint32_t p = Search(RAMReference(set->overflowList), object);
  return p != 0 && p + 7 < set->cursor;
}

// Removes the object alone: it is not finalized, observers are not told, and the objects it refers
// to stay. Shared objects and parts of shared sets are refused.
void Object_FlatDestroy(RAMReference object) {
  if (!IsFastDispatched(object)) return;
  if (IsEphemeralBlock(object)) {
    if constexpr (kSimulatorBuild) DebugWarning("FlatDestroy called on ephemeral %s", DebugObjectName(object).text);
    return;
  }
  if (Object_SharedState(object) != objectIsModifiable) {
    if constexpr (kSimulatorBuild) DebugWarning("FlatDestroy called on shared object %s", DebugObjectName(object).text);
    return;
  }
  RemoveOneObject(object);
}

void Object_OutOfMemoryDestroy(RAMReference object) {
  if (!IsUsableReference(object.Value())) return;
  Locator locator = Locator::Of(object);
  if (!IsFastDispatched(object)) return;
  if (IsEphemeralBlock(object)) return;
  if (Object_SharedState(object) != objectIsModifiable) {
    if constexpr (kSimulatorBuild)
      DebugWarning("OutOfMemoryDestroy called on shared object %s", DebugObjectName(object).text);
    return;
  }
  // Objects of the pristine generation are refused here, a test the other ways of destroying do
  // not make.
  if (locator.Generation() == Locator::kGenerationPristine) {
    if constexpr (kSimulatorBuild) DebugWarning("OutOfMemoryDestroy called on pristine %s", DebugObjectName(object).text);
    return;
  }
  // The cluster gets an operation of its own for this case instead of the usual RemoveObject, and
  // no unlinked class is looked for.
  ObjectMethod(Object_ShallowCluster(object).Value(), kOutOfMemoryRemoveObjectOperation, Arguments(object.Value()));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Routines without a result answer 0; the two tests answer their truth value as 0 or 1.
const Routine kRoutines[] = {
    {kObject_Destroy,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       Object_Destroy(Ref(o));
       return 0;
     }},
    {kObject_SayGoodbye, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_SayGoodbye(Ref(o)); }},
    {kObject_Finalized, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_Finalized(Ref(o)); }},
    {kObject_FlatDestroy,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       Object_FlatDestroy(Ref(o));
       return 0;
     }},
    {kObject_OutOfMemoryDestroy,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       Object_OutOfMemoryDestroy(Ref(o));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_Finalized", kObject_Finalized},
    {"Object_OutOfMemoryDestroy", kObject_OutOfMemoryDestroy},
    {"Object_Eliminate", kObject_Destroy},
    {"Object_FlatDestroy", kObject_FlatDestroy},
    {"Object_Destroy", kObject_Destroy},
    {"Object_SayGoodbye", kObject_SayGoodbye},
};

}  // namespace

// Object_Eliminate and Object_Destroy are two names for the same routine code, so a change to
// Object_Destroy affects callers of both.
void InstallDestroyingRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
