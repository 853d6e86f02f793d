/*
 * Keeps names for objects in two parts: a hash table leads from an object to an entry, and the
 * entry's data word is the offset of the name in a text heap. The plain dictionary changes entries
 * at once, while the shadowed one keeps committed names beside uncommitted ones until its table
 * commits or aborts them. The static one has no hashing and reads an array of offsets by locator
 * position. Work on the table and heap goes through dispatched operations, and a rebuild may
 * replace either object, so both are read again from their fields after room is made. The routines
 * are reached by code and by name once they are registered at the end.
 */
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/ByteCopying.h"

namespace {

using F = ObjectNameDictionaryFields;

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

RAMReference Table(RAMReference self) { return ReadReferenceField(self, F::hashTableOffset); }
RAMReference Names(RAMReference self) { return ReadReferenceField(self, F::textHeapOffset); }

// Every change to a dictionary keeps the collector away until it is done,
// also when a failure leaves early.
class CollectorHeldOff {
 public:
  // Holders nest: EnterObjectName has one while making room may reach AdjustTableAndHeapSizes,
  // which takes another. Copying is deleted because a copy's destructor would enable collection
  // once more than it was disabled.
  CollectorHeldOff() { DisableGarbageCollection(); }
  ~CollectorHeldOff() { EnableGarbageCollection(); }
  CollectorHeldOff(const CollectorHeldOff&) = delete;
  CollectorHeldOff& operator=(const CollectorHeldOff&) = delete;
};

// The entry's index, or a negative number when the object has none; Send answers unsigned, so
// 0xFFFFFFFF becomes -1 here. An index holds for this table only and must be looked up again after
// a rebuild.
int32_t LookUp(RAMReference table, RAMReference object) {
  return int32_t(Send(table, kLookUpObjectOperation, Arguments(object.Value())));
}

RAMReference NameAtOffset(RAMReference heap, uint32_t offset) {
  return RAMReference(Send(heap, kTextStringAtOffsetOperation, Arguments(offset)));
}

uint32_t AddText(RAMReference heap, RAMReference name) {
  return Send(heap, kAddTextStringOperation, Arguments(name.Value()));
}

// An object that no field refers to any more goes back to its cluster.
void Destroy(RAMReference object) {
  if (Object_HasObject(object.Value())) DestroyClusterObject(object);
}

// A copy of the text heap near it: the same class, entries and dead count.
RAMReference CopyTextHeapNear(RAMReference heap) {
  // Made outside the Try: when creation itself fails there is no copy to destroy.
  RAMReference copy = Object_NewNear(Object_ClassNumberOfObject(heap), heap, kNoInitParameters);
  RAMReference failure = Try([&] {
    uint32_t size = Object_ExtraSize(heap);
    // The copy gets its full size before its extra is opened, so that all the bytes copied below
    // have room.
    Object_SetExtraSize(copy, size);
    Address to = Object_BeginModifyExtra(copy);
    CopyBytesWithoutDispatching(Object_PeekExtra(heap), to, size);
    Object_EndModifyExtra(copy);
    // MakeRoomIfNeeded decides on compaction by this count, so the copy must carry the same one as
    // its source.
    TextHeap_SetDeletedNamesSize(copy, TextHeap_DeletedNamesSize(heap));
  });
  // The unfinished copy is destroyed before the failure is passed on, since the caller never gets
  // a reference to it.
  if (!failure.IsNil()) {
    Destroy(copy);
    Fail(failure);
  }
  return copy;
}

// Both fields in one write that a power loss cannot tear: after a reboot
// the dictionary holds both old objects or both new ones.
void ReplaceTableAndHeap(RAMReference self, RAMReference table, RAMReference heap) {
  AtomicWriteState state = TableAtomicWriteState(self);
  Address fields = BeginModifyFlavor(self);
  // With a nil state the two words are stored one after the other; otherwise both addresses and
  // both values go to AtomicWrite in one call. Either way the stores lie between the begin and the
  // end of the modification.
  if (state.IsNil()) {
    Board::Store32(fields + F::hashTableOffset, table.Value());
    Board::Store32(fields + F::textHeapOffset, heap.Value());
  } else {
    AtomicTwoWordWrite::AtomicWrite(state, fields + F::hashTableOffset, table.Value(), fields + F::textHeapOffset,
                                    heap.Value());
  }
  Object_EndModifyFields(self);
}

// Compares the address of the object's locator with the bounds of the main heap, both ends
// included. Without a main roster the answer is false, which sends FinishRenumbering on to its
// rehash in place.
bool InMainRAMHeap(RAMReference object) {
  VolumeRoster main(mainRAMVolumeRoster);
  if (main.IsNil()) return false;
  Address at = LocatorAddressOf(object);
  return at.Value() >= main.HeapBegin().Value() && at.Value() <= main.HeapEnd().Value();
}

// The object a table key stands for, in the heap of the roster that holds
// the dictionary; nil for a key no object has.
RAMReference ObjectOfKey(Address locatorArray, uint32_t key) {
  // A key is the distance of a locator from the start of the array: array 0x1000 and key 0x40 give
  // 0x1040 plus the reference offset. Nil comes back just for a nil array, so the caller still has
  // to ask whether the locator is free.
  if (locatorArray.IsNil()) return nilObject;
  return RAMReference(locatorArray.Value() + HashTableEntry::Key(key) + Locator::referenceOffset);
}

// A cleaned slot is neither empty nor removed but has key zero, so it leads to no object.
// RemoveUnreferencedNames passes over such slots and MakeValid of the shadowed dictionary removes
// them.
enum class SlotState { kEmpty, kRemoved, kCleaned, kLive };
// The order of the tests matters: an all-zero word has key zero too and must be taken as empty
// first, and a removed entry must not be taken for a cleaned one whatever its key.
SlotState StateOf(uint32_t firstWord) {
  if (firstWord == 0) return SlotState::kEmpty;
  if (HashTableEntry::IsDeleted(firstWord)) return SlotState::kRemoved;
  if (HashTableEntry::Key(firstWord) == 0) return SlotState::kCleaned;
  return SlotState::kLive;
}

void Replace(RAMReference self, RAMReference heap, uint32_t index, RAMReference name) {
  RAMReference table = Table(self);
  // Kept before the entry is overwritten, as nothing else records where the old text lies. Its
  // removal is the last step.
  uint32_t old = Send(table, kEntryDataAtOperation, Arguments(index));
  // The new text first: the entry never names a removed text.
  uint32_t offset = AddText(heap, name);
  Send(table, kSetEntryDataAtOperation, Arguments(index, offset));
  Send(heap, kRemoveAtOffsetOperation, Arguments(old));
}

}  // namespace

RAMReference ObjectNameDictionary_HashTable(RAMReference dictionary) { return Table(dictionary); }
RAMReference ObjectNameDictionary_TextHeap(RAMReference dictionary) { return Names(dictionary); }

// ---- The plain dictionary -------------------------------------------------------------------

void DynamicObjectNameDictionary_Init(RAMReference self, ArgumentWord parameters) {
  // A table already present is kept. The shadowed dictionary depends on this: it installs its own
  // kind of table and then calls the inherited Init.
  if (!Object_HasObject(Table(self).Value()))
    WriteReferenceField(self, F::hashTableOffset, Object_NewNear(kClosedObjectHashTableClass, self, kNoInitParameters));
  WriteReferenceField(self, F::textHeapOffset, Object_NewNear(kTextHeapWithoutGenerationsClass, self, kNoInitParameters));
  InheritedObjectMethod(kDynamicObjectNameDictionaryClass, self.Value(), kInitOperation, Arguments(parameters));
}

RAMReference DynamicObjectNameDictionary_LookUpObjectName(RAMReference self, RAMReference object) {
  int32_t index = LookUp(Table(self), object);
  if (index < 0) return nilObject;
  return NameAtOffset(Names(self), Send(Table(self), kEntryDataAtOperation, Arguments(uint32_t(index))));
}

// An object that already has an entry gets its text exchanged in place, which needs no new slot.
// Only a new object makes room first.
void DynamicObjectNameDictionary_EnterObjectName(RAMReference self, RAMReference object, RAMReference name) {
  CollectorHeldOff held;
  int32_t index = LookUp(Table(self), object);
  if (index >= 0) {
    Replace(self, Names(self), uint32_t(index), name);
    return;
  }
  // Must come before the text is added: compaction may put a new heap in the field, and an offset
  // taken from the old heap would not fit it. For the same reason the table and heap are read from
  // their fields again below.
  Send(self, kMakeRoomIfNeededOperation);
  uint32_t offset = AddText(Names(self), name);
  Send(Table(self), kAddEntryAndDataOperation, Arguments(object.Value(), offset));
}

void DynamicObjectNameDictionary_RemoveNameIfFound(RAMReference self, RAMReference object) {
  // A dictionary whose table or heap has no object yet has no names, and the call does nothing.
  if (!Object_HasObject(Table(self).Value()) || !Object_HasObject(Names(self).Value())) return;
  int32_t index = LookUp(Table(self), object);
  if (index >= 0) Send(self, kRemoveNameAtOperation, Arguments(uint32_t(index)));
}

void DynamicObjectNameDictionary_RemoveNameAt(RAMReference self, uint32_t index) {
  CollectorHeldOff held;
  RAMReference table = Table(self);
  // The offset is read while the entry still exists. The entry then goes before the text, so that
  // no entry is left naming a removed text.
  uint32_t offset = Send(table, kEntryDataAtOperation, Arguments(index));
  Send(table, kRemoveEntryAtOperation, Arguments(index));
  Send(Names(self), kRemoveAtOffsetOperation, Arguments(offset));
}

// Answers whether the table was rebuilt, which tells the caller that its entry indexes are stale.
// A full table alone leads to a rebuild that keeps the text heap; too much deleted text leads to
// one that compacts the heap as well, even when the table has free slots.
bool DynamicObjectNameDictionary_MakeRoomIfNeeded(RAMReference self) {
  // The comparison is strict: deleted text of exactly the threshold does not start a compaction.
  bool compact = TextHeap_DeletedNamesSize(Names(self)) > kCompactTextHeapThreshold;
  if (!compact && Send(Table(self), kFullOperation) == 0) return false;
  Send(self, kAdjustTableAndHeapSizesOperation, Arguments(compact ? 1 : 0));
  return true;
}

// Builds the replacements beside the old table and heap and changes the fields only when they are
// ready. A failure that leaves before then finds both fields as they were.
void DynamicObjectNameDictionary_AdjustTableAndHeapSizes(RAMReference self, bool compactText) {
  CollectorHeldOff held;
  RAMReference oldTable = Table(self), oldHeap = Names(self);
  RAMReference newTable(Send(oldTable, kAdjustTableSizeOperation, Arguments(0, self.Value())));
  RAMReference newHeap = nilObject;
  if (compactText) {
    // Out of memory gives up the compaction only; the shared exception
    // object of running out is kept.
    RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
      newHeap = CopyTextHeapNear(oldHeap);
      // The new table goes along with the new heap, so the compaction works on the copies. The old
      // table and old heap still fit each other until the fields change.
      Send(newHeap, kRemoveDeletedStringsOperation, Arguments(newTable.Value()));
    });
    if (!failure.IsNil()) {
      // CopyTextHeapNear destroys its own unfinished copy, so a heap is present here only when the
      // removal of the strings failed.
      if (!newHeap.IsNil()) Destroy(newHeap);
      newHeap = nilObject;
    }
  }
  // Without a compacted heap just one reference changes, so a plain field write is enough and the
  // old heap stays in use.
  if (newHeap.IsNil()) {
    WriteReferenceField(self, F::hashTableOffset, newTable);
    Destroy(oldTable);
    return;
  }
  // The new table belongs with the compacted heap and the old table with the old heap, so the two
  // fields must change together. The old objects are destroyed after that, when neither field
  // refers to them any longer.
  ReplaceTableAndHeap(self, newTable, newHeap);
  Destroy(oldHeap);
  Destroy(oldTable);
}

// Removes the names of objects whose locators are free. Keys are resolved in the heap that holds
// the dictionary itself; when no roster is found the array is nil, no key gives an object and
// nothing is removed.
void DynamicObjectNameDictionary_RemoveUnreferencedNames(RAMReference self) {
  VolumeRoster roster = FindVolumeRosterByAddress(LocatorAddressOf(self));
  Address locatorArray = roster.IsNil() ? kNilAddress : roster.GetHeap().LocatorArray();
  RAMReference table = Table(self);
  uint32_t count = TableSize(table);
  for (uint32_t i = 0; i < count; ++i) {
    // Read from the field anew for each slot, because the removal below is dispatched and works on
    // the dictionary between two steps of this loop.
    uint32_t first = SlotAt(Table(self), i).word1;
    SlotState state = StateOf(first);
    if (state == SlotState::kCleaned) {
      // A cleaned entry is accepted only while the cluster is not active; it is then skipped, as
      // there is no locator to test.
      TAVEL_CHECK_TEXT(Send(Object_ShallowCluster(self), kActiveOperation) == 0,
                       "encountered a cleaned dictionary entry in an active package");
      continue;
    }
    if (state != SlotState::kLive) continue;
    RAMReference object = ObjectOfKey(locatorArray, first);
    if (!object.IsNil() && IsFreeLocatorReference(object)) Send(self, kRemoveNameAtOperation, Arguments(i));
  }
}

// The entries are cleared before the texts, so none is left with an offset into an emptied heap.
void DynamicObjectNameDictionary_Clear(RAMReference self) {
  Send(Table(self), kClearOperation);
  Send(Names(self), kClearOperation);
}

// Keys are positions in the locator array, so entries must be hashed again once locators are
// renumbered. Rebuilding the table does this; the text offsets do not depend on locators and the
// heap is left alone. Only running out of memory leads to the second way below, other failures
// pass straight to the caller.
void DynamicObjectNameDictionary_FinishRenumbering(RAMReference self) {
  CollectorHeldOff held;
  RAMReference oldTable = Table(self);
  RAMReference rebuilt = nilObject;
  RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    rebuilt = RAMReference(Send(oldTable, kAdjustTableSizeOperation, Arguments(0, self.Value())));
  });
  if (failure.IsNil()) {
    // The field is switched first and the old table destroyed after, so the field does not refer
    // to a destroyed object in between.
    WriteReferenceField(self, F::hashTableOffset, rebuilt);
    Destroy(oldTable);
    return;
  }
  // A dictionary in main memory has nowhere else to turn.
  if (InMainRAMHeap(self)) Fail(failure);
  // On a card: rehash in place through a copy of the same size in main memory.
  RAMReference tmp(Send(oldTable, kAdjustTableSizeOperation, Arguments(TableSize(oldTable), transientCluster.Value())));
  // The failure is caught just long enough to destroy the temporary table, then passed on.
  RAMReference again = Try([&] { Send(oldTable, kSafeReplaceHashTableEntriesOperation, Arguments(tmp.Value())); });
  Destroy(tmp);
  if (!again.IsNil()) Fail(again);
}

void DynamicObjectNameDictionary_Reinitialize(RAMReference self) {
  // A persistent cluster renumbers its own dictionaries.
  RAMReference cluster = Object_ShallowCluster(self);
  // A dictionary its persistent cluster holds as the current or the pristine one returns without
  // any work here. Others, including those with no cluster or another kind of cluster, take the
  // general path.
  if (!cluster.IsNil() && Object_Implements(cluster, kPersistentClusterClass)) {
    RAMReference names = ReadReferenceField(cluster, ObjectClusterFields::nameDictionaryOffset);
    RAMReference pristine = ReadReferenceField(cluster, PersistentClusterFields::pristineNameDictionaryOffset);
    if (names == self || pristine == self) return;
  }
  RenumberingSensitive_Reinitialize(self);
}

// ---- The shadowed dictionary ----------------------------------------------------------------

void DynamicShadowedDictionary_Init(RAMReference self, ArgumentWord parameters) {
  // Must precede the inherited Init, which would otherwise find no table and make a plain one. The
  // text heap is left to it.
  WriteReferenceField(self, F::hashTableOffset, Object_NewNear(kClosedShadowedHashTableClass, self, kNoInitParameters));
  InheritedObjectMethod(kDynamicShadowedDictionaryClass, self.Value(), kInitOperation, Arguments(parameters));
}

RAMReference DynamicShadowedDictionary_LookUpObjectName(RAMReference self, RAMReference object) {
  RAMReference table = Table(self);
  int32_t index = LookUp(table, object);
  // An entry marked deleted still has its data and text, so the mark has to be asked for
  // explicitly. The index is tested first, since a negative one names no entry.
  if (index < 0 || Send(table, kEntryAtObjectDeletedOperation, Arguments(uint32_t(index))) != 0) return nilObject;
  return NameAtOffset(Names(self), Send(table, kEntryDataAtOperation, Arguments(uint32_t(index))));
}

RAMReference DynamicShadowedDictionary_LookUpCommittedObjectName(RAMReference self, RAMReference object) {
  RAMReference table = Table(self);
  // Which entry counts as committed is decided by the table. The deleted mark is not asked here,
  // so a removal that is still pending does not by itself hide the name.
  int32_t index = int32_t(Send(table, kLookUpCommittedEntryOperation, Arguments(object.Value())));
  if (index < 0) return nilObject;
  return NameAtOffset(Names(self), Send(table, kEntryDataAtOperation, Arguments(uint32_t(index))));
}

// Three cases: an object without an entry gets a new one; an entry that already has the
// uncommitted generation has its text replaced in place; any other entry is shadowed, so that its
// present name is not overwritten before the commit.
void DynamicShadowedDictionary_EnterObjectName(RAMReference self, RAMReference object, RAMReference name) {
  CollectorHeldOff held;
  int32_t index = LookUp(Table(self), object);
  bool needsShadow = index >= 0 && Send(Table(self), kEntryAtHasGenerationOperation,
                                        Arguments(uint32_t(index), kGenerationUncommitted)) == 0;
  if (index >= 0 && !needsShadow) {
    Replace(self, Names(self), uint32_t(index), name);
    return;
  }
  // A rebuilt table has the entry elsewhere.
  if (Send(self, kMakeRoomIfNeededOperation) != 0 && needsShadow) index = LookUp(Table(self), object);
  // Room has been made by now for a new entry as well as for a shadow: the send is the left
  // operand of the condition above and runs in both cases. Heap and table are read afresh after
  // it.
  uint32_t offset = AddText(Names(self), name);
  RAMReference table = Table(self);
  if (needsShadow) {
    Send(table, kShadowEntryOperation, Arguments(object.Value(), uint32_t(index), offset));
  } else {
    index = int32_t(Send(table, kAddEntryAndDataOperation, Arguments(object.Value(), offset)));
  }
  // With this mark, a second name entered before the commit finds an uncommitted entry and
  // replaces it in place instead of making another shadow.
  if (index >= 0) Send(table, kEntryAtSetHasGenerationOperation, Arguments(uint32_t(index), kGenerationUncommitted));
}

void DynamicShadowedDictionary_RemoveNameIfFound(RAMReference self, RAMReference object) {
  CollectorHeldOff held;
  RAMReference table = Table(self);
  if (!Object_HasObject(table.Value())) return;
  int32_t index = LookUp(table, object);
  // Only marked: the name stays until the commit, so an abort brings it back.
  if (index >= 0) Send(table, kSetEntryAtObjectDeletedOperation, Arguments(uint32_t(index)));
}

// Inherited work comes first, then entries with key zero are dropped, then the texts that nothing
// names.
void DynamicShadowedDictionary_MakeValid(RAMReference self) {
  CollectorHeldOff held;
  InheritedObjectMethod(kDynamicShadowedDictionaryClass, self.Value(), kMakeValidOperation);
  RAMReference table = Table(self);
  uint32_t count = TableSize(table);
  for (uint32_t i = 0; i < count; ++i)
    if (StateOf(SlotAt(table, i).word1) == SlotState::kCleaned) Send(table, kRemoveEntryAtOperation, Arguments(i));
  // The loop removes entries directly from the table and leaves their texts behind. This must
  // therefore come last, when the table no longer holds those offsets.
  Send(Names(self), kDeleteUnreferencedNamesOperation, Arguments(table.Value()));
}

bool DynamicShadowedDictionary_CommitChangesToObject(RAMReference self) {
  CollectorHeldOff held;
  return Send(Table(self), kCommitChangesToEntriesOperation, Arguments(self.Value())) != 0;
}

void DynamicShadowedDictionary_AbortChangesToObject(RAMReference self) {
  CollectorHeldOff held;
  // Hashed for the current locators first.
  Send(self, kFinishRenumberingOperation);
  // The table is read from its field only now, because finishing the renumbering may have replaced
  // and destroyed the one that was there before.
  Send(Table(self), kAbortChangesToEntriesOperation, Arguments(self.Value()));
}

// ---- Routines -------------------------------------------------------------------------------

// ---- The static dictionary ------------------------------------------------------------------

RAMReference StaticObjectNameDictionary_LookUpObjectName(RAMReference self, RAMReference object) {
  // One 16-bit entry per locator of the array the table covers; an object
  // below the array wraps to a large index and is outside it too.
  uint32_t index = (object.Value() - ReadWordField(self, StaticObjectNameDictionaryFields::locatorRAMArrayOffset)) / Locator::size;
  // Valid indexes run from 0 to one below the entry count: with 100 entries, 99 is the last that
  // can have a name.
  if (index >= ReadWordField(self, StaticObjectNameDictionaryFields::numLookupTableEntries)) return nilObject;
  RAMReference table = Table(self);
  // Also held against the real size of the table: index 3 reads bytes 6 and 7, so at least 8 bytes
  // must be there.
  if (table.IsNil() || 2 * index + 2 > Object_ExtraSize(table)) return nilObject;
  // Read as signed, so a set top bit means the object has no name.
  int16_t halfOffset = int16_t(Board::Load16(Object_PeekExtra(table) + 2 * index));
  if (halfOffset < 0) return nilObject;
  // Offsets are stored halved, which lets 15 bits reach further: 5 stands for offset 10, and the
  // largest, 32767, for 65534. Names must start at even offsets for this.
  return NameAtOffset(Names(self), 2 * uint32_t(halfOffset));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Gives the routines without a result a zero to answer, through the comma after their call.
ArgumentWord Done() { return 0; }

// Each row adapts one routine to the common signature: the receiver and argument words are turned
// into references, numbers or flags, and the result back into a word. A bool becomes 1 or 0, a
// reference its value.
const Routine kRoutines[] = {
    {kDynamicObjectNameDictionary_Init,
     [](ArgumentWord s, A a, uint32_t) { return DynamicObjectNameDictionary_Init(Ref(s), a.words[0]), Done(); }},
    {kDynamicObjectNameDictionary_LookUpObjectName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicObjectNameDictionary_LookUpObjectName(Ref(s), Ref(a.words[0])).Value();
     }},
    {kDynamicObjectNameDictionary_EnterObjectName,
     [](ArgumentWord s, A a, uint32_t) {
       return DynamicObjectNameDictionary_EnterObjectName(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     }},
    {kDynamicObjectNameDictionary_RemoveNameIfFound,
     [](ArgumentWord s, A a, uint32_t) {
       return DynamicObjectNameDictionary_RemoveNameIfFound(Ref(s), Ref(a.words[0])), Done();
     }},
    {kDynamicObjectNameDictionary_RemoveNameAt,
     [](ArgumentWord s, A a, uint32_t) { return DynamicObjectNameDictionary_RemoveNameAt(Ref(s), W(a.words[0])), Done(); }},
    {kDynamicObjectNameDictionary_MakeRoomIfNeeded,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DynamicObjectNameDictionary_MakeRoomIfNeeded(Ref(s)); }},
    {kDynamicObjectNameDictionary_AdjustTableAndHeapSizes,
     [](ArgumentWord s, A a, uint32_t) {
       // Any non-zero word asks for compaction; MakeRoomIfNeeded sends 1 or 0.
       return DynamicObjectNameDictionary_AdjustTableAndHeapSizes(Ref(s), a.words[0] != 0), Done();
     }},
    {kDynamicObjectNameDictionary_RemoveUnreferencedNames,
     [](ArgumentWord s, A, uint32_t) { return DynamicObjectNameDictionary_RemoveUnreferencedNames(Ref(s)), Done(); }},
    {kDynamicObjectNameDictionary_Clear,
     [](ArgumentWord s, A, uint32_t) { return DynamicObjectNameDictionary_Clear(Ref(s)), Done(); }},
    {kDynamicObjectNameDictionary_FinishRenumbering,
     [](ArgumentWord s, A, uint32_t) { return DynamicObjectNameDictionary_FinishRenumbering(Ref(s)), Done(); }},
    {kDynamicObjectNameDictionary_Reinitialize,
     [](ArgumentWord s, A, uint32_t) { return DynamicObjectNameDictionary_Reinitialize(Ref(s)), Done(); }},
    {kDynamicObjectNameDictionary_Compact,
     [](ArgumentWord, A, uint32_t) {
       // Compaction is done by AdjustTableAndHeapSizes instead, so a call that arrives here trips
       // the check.
       TAVEL_CHECK_TEXT(false, "this code should never be reached");
       return Done();
     }},
    {kDynamicShadowedDictionary_Init,
     [](ArgumentWord s, A a, uint32_t) { return DynamicShadowedDictionary_Init(Ref(s), a.words[0]), Done(); }},
    {kDynamicShadowedDictionary_LookUpObjectName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicShadowedDictionary_LookUpObjectName(Ref(s), Ref(a.words[0])).Value();
     }},
    {kDynamicShadowedDictionary_LookUpCommittedObjectName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicShadowedDictionary_LookUpCommittedObjectName(Ref(s), Ref(a.words[0])).Value();
     }},
    {kDynamicShadowedDictionary_EnterObjectName,
     [](ArgumentWord s, A a, uint32_t) {
       return DynamicShadowedDictionary_EnterObjectName(Ref(s), Ref(a.words[0]), Ref(a.words[1])), Done();
     }},
    {kDynamicShadowedDictionary_RemoveNameIfFound,
     [](ArgumentWord s, A a, uint32_t) {
       return DynamicShadowedDictionary_RemoveNameIfFound(Ref(s), Ref(a.words[0])), Done();
     }},
    {kDynamicShadowedDictionary_MakeValid,
     [](ArgumentWord s, A, uint32_t) { return DynamicShadowedDictionary_MakeValid(Ref(s)), Done(); }},
    {kDynamicShadowedDictionary_CommitChangesToObject,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DynamicShadowedDictionary_CommitChangesToObject(Ref(s)); }},
    {kDynamicShadowedDictionary_AbortChangesToObject,
     [](ArgumentWord s, A, uint32_t) { return DynamicShadowedDictionary_AbortChangesToObject(Ref(s)), Done(); }},
    // Neither static nor dynamic: a dictionary with no table of its own.
    {kObjectNameDictionary_LookUpObjectName, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kStaticObjectNameDictionary_LookUpObjectName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return StaticObjectNameDictionary_LookUpObjectName(Ref(s), Ref(a.words[0])).Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"DynamicObjectNameDictionary_Compact", kDynamicObjectNameDictionary_Compact},
    {"DynamicObjectNameDictionary_FinishRenumbering", kDynamicObjectNameDictionary_FinishRenumbering},
    {"DynamicObjectNameDictionary_Reinitialize", kDynamicObjectNameDictionary_Reinitialize},
    {"DynamicObjectNameDictionary_Init", kDynamicObjectNameDictionary_Init},
    {"DynamicObjectNameDictionary_AdjustTableAndHeapSizes", kDynamicObjectNameDictionary_AdjustTableAndHeapSizes},
    {"DynamicObjectNameDictionary_LookUpObjectName", kDynamicObjectNameDictionary_LookUpObjectName},
    {"DynamicObjectNameDictionary_RemoveNameIfFound", kDynamicObjectNameDictionary_RemoveNameIfFound},
    {"DynamicObjectNameDictionary_RemoveNameAt", kDynamicObjectNameDictionary_RemoveNameAt},
    {"DynamicObjectNameDictionary_MakeRoomIfNeeded", kDynamicObjectNameDictionary_MakeRoomIfNeeded},
    {"DynamicObjectNameDictionary_EnterObjectName", kDynamicObjectNameDictionary_EnterObjectName},
    {"DynamicObjectNameDictionary_RemoveUnreferencedNames", kDynamicObjectNameDictionary_RemoveUnreferencedNames},
    {"DynamicObjectNameDictionary_Clear", kDynamicObjectNameDictionary_Clear},
    {"DynamicShadowedDictionary_MakeValid", kDynamicShadowedDictionary_MakeValid},
    {"DynamicShadowedDictionary_Init", kDynamicShadowedDictionary_Init},
    {"DynamicShadowedDictionary_LookUpCommittedObjectName", kDynamicShadowedDictionary_LookUpCommittedObjectName},
    {"DynamicShadowedDictionary_LookUpObjectName", kDynamicShadowedDictionary_LookUpObjectName},
    {"DynamicShadowedDictionary_RemoveNameIfFound", kDynamicShadowedDictionary_RemoveNameIfFound},
    {"DynamicShadowedDictionary_EnterObjectName", kDynamicShadowedDictionary_EnterObjectName},
    {"DynamicShadowedDictionary_AbortChangesToObject", kDynamicShadowedDictionary_AbortChangesToObject},
    {"DynamicShadowedDictionary_CommitChangesToObject", kDynamicShadowedDictionary_CommitChangesToObject},
    {"ObjectNameDictionary_LookUpObjectName", kObjectNameDictionary_LookUpObjectName},
    {"StaticObjectNameDictionary_LookUpObjectName", kStaticObjectNameDictionary_LookUpObjectName},
};

}  // namespace

// Both tables use the same codes, and each code has a row in both. A routine added to one needs
// its row in the other to be reached by code and by name alike.
void InstallObjectNameDictionaryRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
