/*
 * Keeps lists of 4-byte object references on top of the fixed list. At and the searches read the
 * stored words directly, while additions and removals are sent as operations, so a class that
 * overrides them takes part. Indices count from 1, and a search answers 0 when nothing matches.
 * Ownership is held in the format bits of the header word; a list that has no header yet answers
 * from its initial format instead. Calls arrive through the routine table near the end, whose
 * entries unpack the argument words and then call the functions above or send a further operation.
 */
#include "Underpinnings/Kernel/ObjectList.h"

#include <array>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/DenseListValidity.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ListWordBytes.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"  // kDestroyIntrinsic
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

using namespace list_support;

namespace {

// A nil exception is skipped, so the caller goes on without a warning.
void WarnWith(RAMReference exception) {
  if (!exception.IsNil()) Warn(exception);
}

using WordBytes = ListWordBytes;
// The first byte is the most significant, whatever the host's own order: the bytes 00 00 01 2C
// give 0x12C.
uint32_t WordOf(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// The index must already be within 1 and the count, since nothing is tested here. The extra part
// is looked up on each call, so the address is good even if the block moved since the last one.
uint32_t RawWordAt(RAMReference self, uint32_t index) { return Board::Load32(Object_PeekExtra(self) + 4 * (index - 1)); }

// Shifts the format down to the low bits, so the result compares directly with kOwningListFormat
// and kNonOwningListFormat.
uint32_t FormatOf(uint32_t headerWord) {
  return (headerWord >> ObjectExtraListFormat::wordsFormatPos) & ObjectExtraListFormat::wordsFormatMask;
}

// Clears the old format bits before setting the new ones and leaves the count beside them as it
// was. The list must have a header, and the format must fit its field, because it is not masked
// here.
void StoreFormat(RAMReference self, uint32_t format) {
  Address header = FixedListHeaderWord(self);
  uint32_t word = Board::Load32(header) & ~(ObjectExtraListFormat::wordsFormatMask << ObjectExtraListFormat::wordsFormatPos);
  Board::Store32(header, word | (format << ObjectExtraListFormat::wordsFormatPos));
}

// A list whose locator is of a ROM kind (both low bits of the kind set).
bool LivesInROM(RAMReference self) { return (Locator::Of(self).Kind() & 3) == 3; }

// The imported form of a reference: the foreign ID the volume stores for
// it, or 0 when the volume does not import it.
uint32_t ImportedForm(ROMVolumeRoster roster, uint32_t reference) {
  return roster.InverseForeignMap().Map(dkLocator, reference);
}
// A word such as 0x1B, whose low three bits are 3, is an imported one; 0x18 is not.
bool IsImportedWord(uint32_t word) { return (word & 7) == 3; }

// Answers the first index at or after from whose word equals the one sought, compared as stored,
// with no translation between reference forms.
uint32_t SearchWord(RAMReference self, uint32_t sought, uint32_t from, uint32_t count) {
  // This covers the empty list too: a search from 1 with count 0 ends before the extra part is
  // looked up.
  if (from > count) return 0;
  // Reading words moves no block: the elements are found once.
  const Address elements = Object_PeekExtra(self);
  for (uint32_t index = from; index <= count; ++index)
    if (Board::Load32(elements + 4 * (index - 1)) == sought) return index;
  return 0;
}

// The ROM search: matches the domestic form, and from the first imported
// word on the imported form as well.
uint32_t SearchROMList(RAMReference self, uint32_t sought, uint32_t after, uint32_t count) {
  // The volume is found from the address of the list's own block. Without a roster there is
  // nothing to translate with, so the words are compared as they stand.
  ROMVolumeRoster roster = FindROMVolumeRosterByAddress(Locator::Of(self).BlockPointer());
  if (roster.IsNil()) return SearchWord(self, sought, after + 1, count);
  // A result of 0 is taken as "no domestic form". The comparisons below test for that first, so a
  // nil element is not mistaken for a match.
  uint32_t domestic = roster.MakeDomesticReference(RAMReference(sought)).Value();
  // Until an imported word turns up, the domestic form is the one thing that can match, so the
  // lookup in the import map is put off. With the words 0x18, 0x1B, 0x20 and an imported form of
  // 0x1B, index 1 fails, index 2 causes the lookup, and the inner loop then answers 2.
  for (uint32_t index = after + 1; index <= count; ++index) {
    uint32_t word = RawWordAt(self, index);
    if (domestic != 0 && word == domestic) return index;
    if (!IsImportedWord(word)) continue;
    uint32_t imported = ImportedForm(roster, sought);
    // With no imported form, the rest of the list can match the domestic form alone. The search
    // goes on at index + 1 because the current word has already failed that test.
    if (imported == 0) return domestic == 0 ? 0 : SearchWord(self, domestic, index + 1, count);
    // Carries on from the current index, not the next one: this word has not yet been compared
    // with the imported form.
    for (; index <= count; ++index) {
      word = RawWordAt(self, index);
      if (word == imported || (domestic != 0 && word == domestic)) return index;
    }
    return 0;
  }
  return 0;
}

// The element operations take the address of the element's four bytes, not its value. The local
// array holds them until Send returns.
void AddLastWord(RAMReference self, uint32_t word) {
  WordBytes bytes = ListWordBytesOf(word);
  Send(self, kAddElementLastOperation, Arguments(bytes.data()));
}

// Each element of other (nil included), first to last, sent to self with
// the operation.
void AddEachOf(RAMReference self, RAMReference other, OperationNumber operation) {
  // The count and the element are read anew on each pass, so a change to other made by the
  // operation is seen by the rest of the walk.
  for (uint32_t index = 1; index <= CountOf(other); ++index)
    Send(self, operation, Arguments(AtOf(other, index).Value()));
}

// A word with its top bit set is a ROM reference and has to be converted on behalf of this list
// before use; any other word is the reference itself. So 0x80000010 is converted and 0x10 is
// returned unchanged.
RAMReference ElementOfWord(RAMReference self, uint32_t word) {
  if (word & 0x80000000u) return Object_InternalMakeROMReferenceUsable(self, ROMReference(word));
  return RAMReference(word);
}

// The element at the index of a list that has elements, nil past the count.
RAMReference ElementAt(RAMReference self, uint32_t index, uint32_t count) {
  // One unsigned comparison rejects both ends: index 0 wraps to 0xFFFFFFFF, and with a count of 3,
  // index 3 gives 2 and passes while index 4 gives 3 and fails.
  if (index - 1 >= count) return nilObject;
  return ElementOfWord(self, RawWordAt(self, index));
}

}  // namespace

// A list without a header has no elements, so it answers nil before the count is asked for.
RAMReference ObjectList_At(RAMReference self, uint32_t index) {
  if (FixedListHeaderWord(self).IsNil()) return nilObject;
  return ElementAt(self, index, CountOf(self));
}

// Reads the header address once and uses it both for the nil test and to locate the elements. The
// count passed in is the sole upper bound, so one that is larger than the list's real count would
// let the read run past the elements.
RAMReference ObjectList_AtWithin(RAMReference self, uint32_t index, uint32_t count) {
  const Address header = FixedListHeaderWord(self);
  if (header.IsNil() || index - 1 >= count) return nilObject;
  return ElementOfWord(self, Board::Load32(FixedListElements(self, header) + 4 * (index - 1)));
}

// Finds the position through the Search operation and removes by index, so one call takes out one
// occurrence.
void ObjectList_Remove(RAMReference self, RAMReference object) {
  uint32_t index = Send(self, kSearchOperation, Arguments(object.Value()));
  // When the object is absent the list stays as it was and a warning is given in place of an error
  // answer.
  if (index == 0) {
    WarnWith(iCannotFindElement);
    return;
  }
  Send(self, kRemoveAtOperation, Arguments(index));
}

// The element is read before it is removed, since its index means nothing afterwards. An empty
// list answers nil and is sent no removal.
RAMReference ObjectList_Pop(RAMReference self) {
  uint32_t count = CountOf(self);
  if (count == 0) return nilObject;
  RAMReference object = AtOf(self, count);
  Send(self, kRemoveAtOperation, Arguments(count));
  return object;
}

void ObjectList_DestroyContents(RAMReference self) {
  // Destroying an element may change the list, so the last one is taken
  // afresh each time.
  while (uint32_t count = CountOf(self)) {
    // The element leaves the list before it is destroyed, so the list does not hold a reference to
    // a dead object while the destruction runs. A reference that has no object behind it is simply
    // dropped.
    RAMReference element = AtOf(self, count);
    Send(self, kRemoveAtOperation, Arguments(count));
    if (Object_HasObject(element.Value())) Intrinsic(kDestroyIntrinsic, element.Value());
  }
}

// Drops nil entries and references without an object, but keeps indexicals, which count as valid
// here even when no object stands behind them.
void ObjectList_RemoveInvalidEntries(RAMReference self) {
  // Going from last to first, a removal shifts down entries that were already looked at: taking
  // out index 3 of 5 moves 4 and 5, and the walk goes on at 2.
  for (uint32_t index = CountOf(self); index >= 1; --index) {
    // The list may have shrunk by more than one entry during a removal; indices now past the end
    // are passed over until the walk is back in range.
    if (index > CountOf(self)) continue;
    RAMReference element = AtOf(self, index);
    if (element.IsNil() || (!Object_IsIndexical(element) && !Object_HasObject(element.Value())))
      Send(self, kRemoveAtOperation, Arguments(index));
  }
}

// Any format other than the non-owning one counts as owning. A list with no header asks for its
// initial format, so a class can choose its default by overriding that operation.
bool ObjectList_OwnsElements(RAMReference self) {
  Address header = FixedListHeaderWord(self);
  uint32_t format = header.IsNil() ? Send(self, kInitialListWordFormatOperation) & ObjectExtraListFormat::wordsFormatMask
                                   : FormatOf(Board::Load32(header));
  return format != kNonOwningListFormat;
}

// Changes the format bits alone; the elements stay in place. Asking for the state the list already
// has does nothing, not even creating a header.
void ObjectList_SetOwnsElements(RAMReference self, bool owns) {
  if (ObjectList_OwnsElements(self) == owns) return;
  if (owns) {
    // A list without a header gets here only if its initial format is the non-owning one, because
    // otherwise the early return above was taken. There is then no header word to store the format
    // in.
    TAVEL_CHECK_TEXT(!FixedListHeaderWord(self).IsNil(), "ExtraIsList(self)");
    if (FixedListHeaderWord(self).IsNil()) return;
    StoreFormat(self, kOwningListFormat);
    return;
  }
  // Marking comes first so that there is a header word for StoreFormat to change, even when the
  // list is still empty.
  FixedListMarkAsList(self);
  StoreFormat(self, kNonOwningListFormat);
}

// Turns the reference into element bytes and sends the search on as an operation, so an overriding
// search is used. The answer is the index of a match past after, or 0.
uint32_t ObjectList_FindAfter(RAMReference self, RAMReference object, uint32_t after) {
  // Ephemeral objects are never found in lists.
  if (Object_IsEphemeral(object)) return 0;
  WordBytes bytes = ListWordBytesOf(object.Value());
  return Send(self, kFindElementAfterOperation, Arguments(bytes.data(), after));
}

uint32_t ObjectList_FindElementAfter(RAMReference self, const uint8_t* element, uint32_t after) {
  return ObjectList_FindElementAfterWithin(self, element, after, CountOf(self));
}

// The search begins at after + 1, so passing 0 covers the whole list and passing the last match
// continues from it. An after equal to the count is allowed and finds nothing; a larger one is
// warned about.
uint32_t ObjectList_FindElementAfterWithin(RAMReference self, const uint8_t* element, uint32_t after, uint32_t count) {
  if (count < after) {
    WarnWith(iCannotFindIndex);
    return 0;
  }
  uint32_t sought = WordOf(element);
  // Nil has no second form to look for, and a list outside ROM holds plain references, so both
  // cases need just the direct comparison.
  if (sought == 0 || !LivesInROM(self)) return SearchWord(self, sought, after + 1, count);
  return SearchROMList(self, sought, after, count);
}

// The inherited work comes first, on the list as it stands. Only a list that answers Dense then
// loses the words DenseListDropsWord picks out, going from last to first so that removals do not
// shift words still to be tested.
void ObjectList_MakeValid(RAMReference self) {
  InheritedObjectMethod(kObjectListClass, self.Value(), kMakeValidOperation);
  if (Send(self, kDenseOperation) == 0) return;
  for (uint32_t index = CountOf(self); index >= 1; --index) {
    if (index > CountOf(self)) continue;
    if (DenseListDropsWord(RawWordAt(self, index))) Send(self, kRemoveAtOperation, Arguments(index));
  }
}

RAMReference ObjectList_NewList() { return Object_NewTransient(kObjectListClass, 0); }

// The change goes through the operation, so the new list already carries a header with the
// non-owning format before its first element is added.
RAMReference ObjectList_NewNonOwningList() {
  RAMReference list = ObjectList_NewList();
  Send(list, kSetOwnsElementsOperation, Arguments(0));
  return list;
}

RAMReference ObjectList_NewEphemeralList() {
  // A recycled list comes back with its old words, its extra part no longer
  // marked as a list: the words go, and it is made an empty non-owning list.
  RAMReference list = NewEphemeral(SystemEphemeralListPool());
  // This must precede SetOwnsElements, which marks the extra part as a list again; the leftover
  // words would then count as list data. A list that still has its header skips this step and is
  // emptied by Clear below.
  if (FixedListHeaderWord(list).IsNil() && Object_ExtraSize(list) != 0) Object_SetExtraSize(list, 0);
  Send(list, kSetOwnsElementsOperation, Arguments(0));
  Send(list, kClearOperation);
  return list;
}

// The copy does not own its elements, whatever the source does, and as an ephemeral list it lasts
// only until its actor's ephemerals are recycled. The elements themselves are shared, not copied.
RAMReference ObjectList_CopyList(RAMReference list) {
  RAMReference copy = ObjectList_NewEphemeralList();
  Send(copy, kAppendListOperation, Arguments(list.Value()));
  return copy;
}

// Looks at the single element that FindEqual names. If that element is not an indexical, the
// answer is nil, just as when nothing is equal.
RAMReference ObjectList_FindEqualIndexical(RAMReference list, RAMReference object) {
  uint32_t index = Send(list, kFindEqualOperation, Arguments(object.Value()));
  if (index == 0) return nilObject;
  RAMReference element = AtOf(list, index);
  return Object_IsIndexical(element) ? element : nilObject;
}

uint32_t EarlyObjectListCount(EarlyVolumeProxy& volume, RAMReference list) {
  ObjectExtraListFormat format;
  EarlyExtraListFormat(volume, list, 0, format);
  return format.numElements;
}

// Tests the index, then that the volume has an extra part, and then that the four bytes can be
// read, before loading them. A stored nil also gives 0, so the answer alone does not tell it from
// a failure.
uint32_t EarlyRawObjectListAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t index) {
  if (index == 0 || index > EarlyObjectListCount(volume, list)) return 0;
  Address elements = volume.EarlyPeekExtra(list, 0);
  if (elements.IsNil()) return 0;
  Address at = elements + 4 * (index - 1);
  return volume.EarlyBytesAccessible(at, 4) ? Board::Load32(at) : 0;
}

namespace {

using namespace SystemRoutineCode;

// In the object operations the first parameter is the receiver and a.words holds the arguments; in
// the intrinsics it is the first argument. Routines with no result answer 0. The codes tie these
// entries to the names in the table below.
const Routine kRoutines[] = {
    {ObjectListCode(0), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectList_At(Ref(s), W(a.words[0])).Value(); }},
    {ObjectListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObjectList_Remove(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {ObjectListCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, kAddAtOperation, Arguments(1, a.words[0])); }},
    {ObjectListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddLastWord(Ref(s), W(a.words[0]));
       return 0;
     }},
    {ObjectListCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The index stays in the first argument, while the reference in the second is replaced by
       // the address of its bytes, as the element operation expects.
       WordBytes bytes = ListWordBytesOf(W(a.words[1]));
       return ObjectMethod(s, kAddElementAtOperation, Arguments(a.words[0], bytes.data()));
     }},
    {ObjectListCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WordBytes bytes = ListWordBytesOf(W(a.words[1]));
       return ObjectMethod(s, kReplaceElementAtOperation, Arguments(a.words[0], bytes.data()));
     }},
    {ObjectListCode(6), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectList_Pop(Ref(s)).Value(); }},
    {ObjectListCode(7), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, kAddLastOperation, a); }},
    {ObjectListCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddEachOf(Ref(s), Ref(a.words[0]), kAddUniqueOperation);
       return 0;
     }},
    {ObjectListCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectList_DestroyContents(Ref(s));
       return 0;
     }},
    {ObjectListCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMReference self = Ref(s);
       for (uint32_t index = 1; index <= CountOf(self); ++index) {
         // Here the receiver of AddTo is the argument, not this list. Nil elements are left out of
         // the result.
         RAMReference element = AtOf(self, index);
         if (!element.IsNil()) ObjectMethod(a.words[0], kAddToOperation, Arguments(element.Value()));
       }
       return 0;
     }},
    {ObjectListCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AddEachOf(Ref(s), Ref(a.words[0]), kAddToOperation);
       return 0;
     }},
    {ObjectListCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectList_RemoveInvalidEntries(Ref(s));
       return 0;
     }},
    {ObjectListCode(13), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectList_OwnsElements(Ref(s)); }},
    {ObjectListCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of the argument carries the flag: 1 means owning, while 0x100 counts as
       // false.
       ObjectList_SetOwnsElements(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {ObjectListCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // One refusing element settles the answer at 0, and an empty list answers 1.
       RAMReference self = Ref(s);
       for (uint32_t index = CountOf(self); index >= 1; --index)
         if ((ObjectMethod(AtOf(self, index).Value(), kCanFileIntoFileCabinetOperation) & 0xFF) == 0) return 0;
       return 1;
     }},
    {ObjectListCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The object joins the list before it is told, so whatever it does in answer already finds
       // the list holding it.
       ObjectMethod(s, kAddUniqueOperation, Arguments(a.words[0]));
       ObjectMethod(a.words[0], kInstallingIntoOperation, Arguments(s));
       return 0;
     }},
    {ObjectListCode(18), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return kOwningListFormat; }},
    {ObjectListCode(19), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, kAddLastOperation, a); }},
    {ObjectListCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WordBytes bytes = ListWordBytesOf(W(a.words[0]));
       return ObjectMethod(s, kAddUniqueElementOperation, Arguments(bytes.data()));
     }},
    {ObjectListCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectList_FindAfter(Ref(s), Ref(a.words[0]), W(a.words[1])); }},
    {ObjectListCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectList_MakeValid(Ref(s));
       return 0;
     }},
    {ObjectListCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This argument word is a host address, not an object reference, so it is cast back to a
       // byte pointer.
       return ObjectList_FindElementAfter(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {ObjectListIntrinsicCode(0),
     [](ArgumentWord list, A a, uint32_t) -> ArgumentWord {
       return ObjectList_FindEqualIndexical(Ref(list), Ref(a.words[0])).Value();
     }},
    {ObjectListIntrinsicCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ObjectList_NewList().Value(); }},
    {ObjectListIntrinsicCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ObjectList_NewNonOwningList().Value(); }},
    {ObjectListIntrinsicCode(3),
     [](ArgumentWord list, A, uint32_t) -> ArgumentWord { return ObjectList_CopyList(Ref(list)).Value(); }},
    {ObjectListIntrinsicCode(4),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ObjectList_NewEphemeralList().Value(); }},
    {ObjectListIntrinsicCode(5),
     [](ArgumentWord actor, A, uint32_t) -> ArgumentWord {
       return RecycleActorEphemerals(Ref(actor));
     }},
    {ObjectListIntrinsicCode(6),
     [](ArgumentWord classNumber, A a, uint32_t) -> ArgumentWord {
       return NewEphemeralPool(ClassNumber(W(classNumber)), W(a.words[0]), W(a.words[1]), W(a.words[2]))
           .GetAddress()
           .Value();
     }},
    {ObjectListIntrinsicCode(7),
     [](ArgumentWord pool, A, uint32_t) -> ArgumentWord { return NewEphemeral(EphemeralPool(Address(W(pool)))).Value(); }},
    {ObjectListIntrinsicCode(8),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return RecycleCurrentActorEphemerals(); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ObjectList_At", ObjectListCode(0)},
    {"ObjectList_Remove", ObjectListCode(1)},
    {"ObjectList_AddFirst", ObjectListCode(2)},
    {"ObjectList_AddLast", ObjectListCode(3)},
    {"ObjectList_AddAt", ObjectListCode(4)},
    {"ObjectList_ReplaceAt", ObjectListCode(5)},
    {"ObjectList_Pop", ObjectListCode(6)},
    {"ObjectList_Push", ObjectListCode(7)},
    {"ObjectList_AppendListUnique", ObjectListCode(8)},
    {"ObjectList_DestroyContents", ObjectListCode(9)},
    {"ObjectList_MakeChoiceList", ObjectListCode(10)},
    {"ObjectList_AppendList", ObjectListCode(11)},
    {"ObjectList_RemoveInvalidEntries", ObjectListCode(12)},
    {"ObjectList_OwnsElements", ObjectListCode(13)},
    {"ObjectList_SetOwnsElements", ObjectListCode(14)},
    {"ObjectList_CanFileIntoFileCabinet", ObjectListCode(15)},
    {"ObjectList_InstallInto", ObjectListCode(17)},
    {"ObjectList_InitialListWordFormat", ObjectListCode(18)},
    {"ObjectList_AddTo", ObjectListCode(19)},
    {"ObjectList_AddUnique", ObjectListCode(20)},
    {"ObjectList_FindAfter", ObjectListCode(21)},
    {"ObjectList_MakeValid", ObjectListCode(22)},
    {"ObjectList_FindElementAfter", ObjectListCode(23)},
    {"ObjectList_FindEqualIndexical", ObjectListIntrinsicCode(0)},
    {"ObjectList_NewList", ObjectListIntrinsicCode(1)},
    {"ObjectList_NewNonOwningList", ObjectListIntrinsicCode(2)},
    {"ObjectList_CopyList", ObjectListIntrinsicCode(3)},
    {"ObjectList_NewEphemeralList", ObjectListIntrinsicCode(4)},
    {"ObjectList_NewEphemeralPool", ObjectListIntrinsicCode(6)},
    {"ObjectList_NewEphemeral", ObjectListIntrinsicCode(7)},
    {"ObjectList_RecycleCurrentActorEphemerals", ObjectListIntrinsicCode(8)},
    {"ObjectList_RecycleUnusedEphemerals", kObject_RecycleUnusedEphemerals},
    {"ObjectList_RecycleActorEphemerals", ObjectListIntrinsicCode(5)},
    {"ClusterList_InitialListWordFormat", NumberListCode(kIntegerListRoutines, kListWordFormatSlot)},
    {"DenseObjectList_Dense", kObject_AnswerTrue},
};

}  // namespace

void InstallObjectListRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
