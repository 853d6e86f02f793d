/*
 * Keeps a side list next to the inherited hash entries, for words that are stored apart from them.
 * Init creates the list, Rehash resizes it with the table, and WriteHeader clears an element when
 * asked; each also runs the inherited operation. The side list can be shorter than the entries
 * list, so code that uses an index must check the count or grow the list first.
 */
#include "Underpinnings/Kernel/RenumberableHashTable.h"

#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

RAMReference Renumberables(RAMReference table) {
  return ReadReferenceField(table, RenumberableHashTableFields::renumberablesOffset);
}

// The choice follows the table's class, and Init calls this again for each new table. Init also
// uses the answer to decide whether element ownership has to be switched off.
ClassNumber RenumberablesListClass(RAMReference table) {
  return Object_Implements(table, kClassNumberKeyObjectValueHashTableClass) ? kClassNumberListClass
                                                                             : kObjectListClass;
}

// The growth state belongs to the caller, as gKnownSideListSends does for the object-value table's
// writes.
void GrowListToIndex(RAMReference list, uint32_t index, ListGrowth& growth) { growth.GrowTo(list, index); }

namespace {

using namespace hash_table_detail;

uint32_t Count(RAMReference list) { return uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation)); }

void Init(RAMReference self, ArgumentWord parameters) {
  ClassNumber listClass = RenumberablesListClass(self);
  NewFixedListParameters empty{0};
  RAMReference side = Object_NewNear(listClass, self, reinterpret_cast<ArgumentWord>(&empty));
  // The table only refers to these objects, so the list must not own them. A class number list is
  // not sent this.
  if (listClass == kObjectListClass) TAVEL_OBJECT_METHOD(side.Value(), kSetOwnsElementsOperation, Arguments(0));
  WriteReferenceField(self, RenumberableHashTableFields::renumberablesOffset, side);
  // Runs last, once the field is set: should the inherited Init lead to a rehash, Rehash would
  // read the side list from that field.
  InheritedObjectMethod(kRenumberableHashTableClass, self.Value(), kInitOperation, Arguments(parameters));
}

void Rehash(RAMReference self, A a) {
  InheritedObjectMethod(kRenumberableHashTableClass, self.Value(), kRehashTableOperation, a);
  // A rehash that keeps the table's size leaves the side list's count alone.
  if (W(a.words[0]) == kKeepHashTableSize) return;
  RAMReference side = Renumberables(self);
  RAMReference entries(uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kHashEntriesOperation)));
  // The entries are fetched after the inherited rehash, so the count is the new one. With one
  // renumberable per entry and 16 entries, the side list is set to 16.
  TAVEL_OBJECT_METHOD(side.Value(), kSetCountOperation, Arguments(kRenumberablesPerHashEntry * Count(entries)));
  TAVEL_CHECK_TEXT(Count(side) == kRenumberablesPerHashEntry * Count(entries),
                   "Count(Field(self, renumberables)) == RenumberablesPerHashEntry(self) * Count(HashEntries(self))");
}

void WriteHeader(RAMReference self, A a) {
  InheritedObjectMethod(kRenumberableHashTableClass, self.Value(), kWriteHashEntryHeaderAtOperation, a);
  // Only a nonzero third argument clears the side element; with zero, the header is written and
  // the element keeps its value.
  if (W(a.words[2]) == 0) return;
  RAMReference side = Renumberables(self);
  uint32_t index = W(a.words[0]);
  // Indexes start at 1, so an index equal to the count is still the last element: with 8 elements,
  // 8 is cleared and 9 returns here.
  if (index > Count(side)) return;  // never written: nothing to clear
  const uint8_t nothing[4] = {};
  // The operation takes the address of the new element, not its value, hence the four zero bytes;
  // an element must not be wider than that buffer.
  TAVEL_OBJECT_METHOD(side.Value(), kReplaceElementAtOperation,
                      Arguments(index, reinterpret_cast<ArgumentWord>(static_cast<const uint8_t*>(nothing))));
}

using namespace SystemRoutineCode;

using namespace native_routine_table;

const Routine kRoutines[] = {
    {HashTableCode(kRenumberableHashTableInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Init(Ref(s), a.words[0]);
       return 0;
     }},
    {HashTableCode(kRenumberableHashTableBytesStoredSeparatelySlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The stride is asked of the side list itself, so the answer follows the list class chosen
       // in Init. One renumberable with a stride of 4 gives 4 bytes per entry.
       return kRenumberablesPerHashEntry *
              uint32_t(TAVEL_OBJECT_METHOD(Renumberables(Ref(s)).Value(), kStrideOperation));
     }},
    {HashTableCode(kRenumberableHashTableRehashTableSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Rehash(Ref(s), a);
       return 0;
     }},
    {HashTableCode(kRenumberableHashTableWriteHashEntryHeaderAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteHeader(Ref(s), a);
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"RenumberableHashTable_WriteHashEntryHeaderAt", HashTableCode(kRenumberableHashTableWriteHashEntryHeaderAtSlot)},
    {"RenumberableHashTable_FastHashEntryAccess", kObject_AnswerZero},
    {"RenumberableHashTable_RehashTable", HashTableCode(kRenumberableHashTableRehashTableSlot)},
    {"RenumberableHashTable_Init", HashTableCode(kRenumberableHashTableInitSlot)},
    {"RenumberableHashTable_HashTableEntryBytesStoredSeparately", HashTableCode(kRenumberableHashTableBytesStoredSeparatelySlot)},
};

}  // namespace

// The names table has one entry more than kRoutines: FastHashEntryAccess is bound to
// kObject_AnswerZero, whose code is not registered here.
void InstallRenumberableHashTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
