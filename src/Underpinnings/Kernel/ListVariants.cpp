/*
 * Supplies the routines in which several list classes differ: searching by equality, replacing on
 * include, showing several lists as one, holding an index within the count, and comparing by sort
 * keys. They reach elements and counts mainly through sends, so a subclass's overrides take part.
 * The routine table unpacks argument words for each function, and the name table must use the same
 * slots.
 */
#include "Underpinnings/Kernel/ListVariants.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

using namespace list_support;

namespace {

// Reads the field straight from memory. Slot 5 enters this same function as the operation, but the
// routines here call it directly, so an override of that operation does not change which lists
// they walk.
RAMReference ComponentLists(RAMReference self) {
  return RAMReference(Board::Load32(Locator::Of(self).DereferenceIfIndirect() + kComponentListsOffset));
}

}  // namespace

// The search starts just past after, so 0 begins at the first element and passing the last hit
// finds the next one. The answer 0 means no match.
uint32_t Collection_FindAfter(RAMReference self, RAMReference object, uint32_t after) {
  bool text = Object_Implements(object, kTextClass);
  // The count is asked for again on each pass, since the comparison is itself a send and may run
  // code that changes the list.
  for (uint32_t index = after + 1; index <= CountOf(self); ++index) {
    RAMReference element = AtOf(self, index);
    bool same = text ? Yes(uint32_t(Intrinsic(kIsTextIdenticalIntrinsic, element.Value(), Arguments(object.Value()))))
                     : Yes(Send(object, kIsEqualOperation, Arguments(element.Value())));
    if (same) return index;
  }
  return 0;
}

// An equal element is taken out before the new object goes in, so the newcomer replaces it instead
// of being refused. Only the first match is removed.
void Set_Include(RAMReference self, RAMReference object) {
  if (uint32_t index = Send(self, kSearchOperation, Arguments(object.Value())))
    Send(self, kRemoveAtOperation, Arguments(index));
  Send(self, kAddToOperation, Arguments(object.Value()));
}

uint32_t ConcatenatedList_Count(RAMReference self) {
  RAMReference lists = ComponentLists(self);
  uint32_t total = 0;
  for (uint32_t k = 1; k <= CountOf(lists); ++k) total += CountOf(AtOf(lists, k));
  return total;
}

// With lists of 3 and 2 elements, index 4 passes the first list, before becomes 3, and the answer
// is element 1 of the second.
RAMReference ConcatenatedList_At(RAMReference self, uint32_t index) {
  RAMReference lists = ComponentLists(self);
  uint32_t before = 0;
  for (uint32_t k = 1; k <= CountOf(lists); ++k) {
    RAMReference list = AtOf(lists, k);
    uint32_t count = CountOf(list);
    // The inner test matters only for index 0, which satisfies the outer one at the first list and
    // must answer nil. Empty lists are passed over, and an index beyond the total falls out of the
    // loop.
    if (index <= before + count) return index > before ? AtOf(list, index - before) : nilObject;
    before += count;
  }
  return nilObject;
}

// Removes one occurrence, from the first component list that finds the object; later lists keep
// theirs.
void ConcatenatedList_Remove(RAMReference self, RAMReference object) {
  RAMReference lists = ComponentLists(self);
  for (uint32_t k = 1; k <= CountOf(lists); ++k) {
    RAMReference list = AtOf(lists, k);
    if (uint32_t index = Send(list, kSearchOperation, Arguments(object.Value()))) {
      Send(list, kRemoveAtOperation, Arguments(index));
      return;
    }
  }
}

// Answers where section k starts in the joined numbering: with counts 3, 2 and 4, section 3 starts
// at 1 + 3 + 2 = 6. A k beyond the last list gives the total plus 1.
uint32_t ConcatenatedList_SectionIndex(RAMReference self, uint32_t k) {
  RAMReference lists = ComponentLists(self);
  uint32_t index = 1;
  for (uint32_t j = 1; j < k && j <= CountOf(lists); ++j) index += CountOf(AtOf(lists, j));
  return index;
}

uint32_t ConcatenatedList_NumberOfComponentLists(RAMReference self) { return CountOf(ComponentLists(self)); }

RAMReference InfiniteList_At(RAMReference self, uint32_t index) {
  uint32_t count = CountOf(self);
  // Must come before the clamp, which would otherwise turn any index into 0 for an empty list.
  if (count == 0) return nilObject;
  if (index > count) index = count;
  // Sent as inherited because a plain At to self would come back to this routine.
  return RAMReference(uint32_t(InheritedObjectMethod(kInfiniteListClass, self.Value(), kAtOperation, Arguments(index))));
}

int16_t HasSortKeys_CompareItems(RAMReference self, uint32_t index1, uint32_t index2, RAMReference item1,
                                 RAMReference item2) {
  uint32_t key = Send(self, kSortKeyOperation);
  if (key == 0) return 0;
  auto byKey = [&](uint32_t k) {
    return int16_t(Send(self, kCompareItemsBySortKeyOperation,
                        Arguments(index1, index2, item1.Value(), item2.Value(), k)));
  };
  int16_t result = byKey(key);
  // Only the primary key's result is reversed; the secondary keys below compare in their own
  // order.
  if (Yes(Send(self, kReverseOrderOperation))) result = int16_t(-result);
  if (result != 0) return result;
  // The secondary keys come in a number list; without that class there are
  // none to try.
  if (Object_ClassFromNumber(kOperationNumberListClass).IsNil()) return 0;
  RAMReference keys = Object_NewTransient(kOperationNumberListClass, 0);
  Send(self, kSecondarySortKeysOperation, Arguments(keys.Value()));
  for (uint32_t i = 1; result == 0 && i <= CountOf(keys); ++i) {
    uint32_t secondary = Send(keys, kOperationNumberAtOperation, Arguments(i));
    // The primary key has already compared equal, so trying it again could not break the tie.
    if (secondary != key) result = byKey(secondary);
  }
  // The loop stops through its condition, not a return, so that a decided comparison also reaches
  // this and the temporary list is destroyed.
  Intrinsic(kDestroyIntrinsic, keys.Value());
  return result;
}

namespace {

using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {ListVariantCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Collection_FindAfter(Ref(s), Ref(a.words[0]), W(a.words[1])); }},
    {ListVariantCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Set_Include(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ListVariantCode(2), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ConcatenatedList_Count(Ref(s)); }},
    {ListVariantCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ConcatenatedList_At(Ref(s), W(a.words[0])).Value(); }},
    {ListVariantCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConcatenatedList_Remove(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ListVariantCode(5), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ComponentLists(Ref(s)).Value(); }},
    {ListVariantCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InfiniteList_At(Ref(s), W(a.words[0])).Value(); }},
    {ListVariantCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Narrowed to 16 bits first, so -1 leaves as 0xFFFF with a clear upper half; a caller must
       // cast back to int16_t to recover the sign.
       return ArgumentWord(uint16_t(
           HasSortKeys_CompareItems(Ref(s), W(a.words[0]), W(a.words[1]), Ref(a.words[2]), Ref(a.words[3]))));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Collection_FindAfter", ListVariantCode(0)},
    {"Set_Include", ListVariantCode(1)},
    {"ConcatenatedList_Count", ListVariantCode(2)},
    {"ConcatenatedList_At", ListVariantCode(3)},
    {"ConcatenatedList_Remove", ListVariantCode(4)},
    {"ConcatenatedList_ComponentLists", ListVariantCode(5)},
    {"InfiniteList_At", ListVariantCode(6)},
    {"HasSortKeys_CompareItems", ListVariantCode(7)},
    {"HasSortKeys_SecondarySortKeys", kObject_DoNothing},
};

}  // namespace

void InstallListVariantRoutines() {
  RegisterSystemRoutines(kRoutines);
  // SecondarySortKeys is bound to the do-nothing routine, so by default the key list stays empty
  // and a tie on the primary key stands.
  RegisterRoutineNames(kRoutineNames);
}
