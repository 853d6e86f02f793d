/*
 * Implements the walks and searches that collections share, reaching elements by index through
 * CountOf and AtOf. Indices run from 1, so the index searches answer 0 for "not found". The
 * HasIterator functions are built on a send of Each, whose callback ends the walk by answering
 * non-zero; that answer travels back unchanged and is read as an object reference. The name
 * searches funnel into one circular scan that differs only by match mode. At the end, two tables
 * tie each routine to a code and a name, and InstallHasIndexingRoutines registers both.
 */
#include "Underpinnings/Kernel/HasIndexing.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/CollectionIndex.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

// SearchForExpansion compares self with this reference, so only a search over this very list
// checks its finds against the contacts.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCompanyNames;
// While this is nil, the contacts check in SearchForExpansion is skipped and company names are
// offered as they are.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContactsMasterList;

using namespace list_support;

namespace {


// The text services.
uint32_t Text(IntrinsicNumber intrinsic, RAMReference text, const ArgumentWords& rest = kNoArguments) {
  return uint32_t(Intrinsic(intrinsic, text.Value(), rest));
}
bool IsTextSimilar(RAMReference a, RAMReference b) {
  return Yes(Text(kIsTextSimilarIntrinsic, a, Arguments(b.Value())));
}
// The answer arrives as an unsigned word; the cast back to signed is what lets callers test it
// with < 0 and <= 0.
int32_t CompareTextCharacters(RAMReference a, RAMReference b) {
  return int32_t(Text(kCompareTextCharactersIntrinsic, a, Arguments(b.Value())));
}
bool FindText(RAMReference text, RAMReference pattern, TextRange* range, uint32_t mask) {
  return Yes(Text(kFindTextIntrinsic, text, Arguments(pattern.Value(), range, mask, 0)));
}
RAMReference MakeUppercase(RAMReference text) { return RAMReference(Text(kMakeUppercaseIntrinsic, text, Arguments(0))); }
// Position 0 gives the first character. The mask keeps the low 16 bits, so two characters compare
// equal whatever the upper bits of the answer hold.
uint32_t CharacterAfter(RAMReference text, uint32_t position) {
  return Send(text, kCharacterAfterOperation, Arguments(position)) & 0xFFFF;
}
// Accepts nil, so the exits of SearchForExpansion can call it without knowing whether an uppercase
// copy was made.
void DestroyObject(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Each's walk over indices after + 1 to the count, both kept where
// UpdateIteratorIndex can move them.
uint32_t Walk(RAMReference self, uint32_t after, ObjectFunction function, void* parameters) {
  // The count is taken once; from then on the end moves only through its CollectionIndex. Starting
  // at or past the count visits nothing, which also covers an empty collection.
  uint32_t count = CountOf(self);
  if (after >= count) return 0;
  // Example of the adjustment: the walk is at 3 of 5 and the callback inserts at 2, reported with
  // delta 1. Current becomes 4 and end 6, so the step below goes to 5, the element that used to be
  // at 4. If element 3 is removed instead, reported with at 3 and delta -1, current becomes 2 and
  // the step lands on 3, the former 4.
  CollectionIndex current(self, after + 1);
  CollectionIndex end(self, count);
  while (current.Index() <= end.Index()) {
    RAMReference element = AtOf(self, current.Index());
    if (!element.IsNil()) {
      // The callback's answer is handed on as it is, which lets a callback return an element's
      // value and have Each deliver that element.
      if (uint32_t result = function(element, parameters)) return result;
    }
    // Reads the index again instead of using one saved before the call, because the callback may
    // have moved it.
    current.SetIndex(current.Index() + 1);
  }
  return 0;
}

// The name searches' modes and their shared circular scan.
enum class NameMatch { kSimilar, kContains, kBeginsWith, kFirstNotBefore };

// Picks which of two names the element is asked for. The answer may be nil, and ScanNames passes
// over such elements.
RAMReference NameOf(RAMReference element, bool useSearchName) {
  return SendForObject(element, useSearchName ? kSearchNameOperation : kSortNameOperation);
}

// The order of the operands matters: for kContains and kBeginsWith the element's name is the text
// searched and the caller's text is the pattern. kFirstNotBefore accepts a name equal to the text
// or sorting after it.
bool NameMatches(NameMatch mode, RAMReference text, RAMReference name) {
  switch (mode) {
    case NameMatch::kSimilar:
      return IsTextSimilar(text, name);
    case NameMatch::kContains:
      return Yes(Text(kContainsTextIntrinsic, name, Arguments(text.Value())));
    case NameMatch::kBeginsWith:
      return FindText(name, text, nullptr, kBeginsWithSearchMask);
    case NameMatch::kFirstNotBefore:
      return CompareTextCharacters(text, name) <= 0;
  }
  return false;
}

// Answers the index of the first match, or 0. The element at start is examined last, so passing
// the previous answer as start moves on to the next match and comes back to the same one only if
// no other matches.
uint32_t ScanNames(RAMReference self, RAMReference text, uint32_t start, bool useSearchName, NameMatch mode) {
  uint32_t count = CountOf(self);
  if (count == 0) return 0;
  // This mode is meaningful for a collection in name order. If the text sorts before the name at
  // start, the wanted place lies at or before start, and scanning onward would answer start + 1
  // instead; so the scan begins again at 1.
  if (mode == NameMatch::kFirstNotBefore && start != 0) {
    RAMReference name = NameOf(AtOf(self, start), useSearchName);
    if (!name.IsNil() && CompareTextCharacters(text, name) < 0) start = 0;
  }
  // From the index after start, wrapping, to start itself (or from 1 to
  // the count when start is 0).
  for (uint32_t step = 1; step <= count; ++step) {
    // With count 5 and start 3 the steps give 4, 5, 1, 2, 3; with start 0 they give 1 to 5. The
    // sum is made in 64 bits so that a large start cannot wrap before the remainder is taken.
    uint32_t index = uint32_t((uint64_t(start) + step - 1) % count) + 1;
    RAMReference name = NameOf(AtOf(self, index), useSearchName);
    if (!name.IsNil() && NameMatches(mode, text, name)) return index;
  }
  return 0;
}

// The abbreviation's characters after the first, each the character after
// the next space in the name.
bool MatchesByInitials(RAMReference name, RAMReference abbreviation) {
  // Both texts must already be in the same case, since characters are compared by value; the
  // caller passes uppercase copies. "BSC" matches "BLUE SKY CAFE": B at 0, the space at 4 leads to
  // S at 5, the space at 8 leads to C at 9. "BS" matches too, as words left over in the name are
  // not looked at.
  uint32_t nameLength = TextLength(name);
  uint32_t length = TextLength(abbreviation);
  // The name must be longer than the abbreviation, so a name never matches itself here. This also
  // guarantees that the name has a character at 0 for the next test.
  if (nameLength <= length || nameLength < 2) return false;
  if (CharacterAfter(name, 0) != CharacterAfter(abbreviation, 0)) return false;
  uint32_t position = 0;
  for (uint32_t j = 1; j < length; ++j) {
    // The search for a space starts after the character just matched. found.start is used as an
    // offset from the start of the whole name, not of this range.
    TextRange rest{position + 1, nameLength - (position + 1)};
    TextRange found;
    if (!Yes(Send(name, kFindCharacterOperation, Arguments(uint32_t(' '), &rest, &found)))) return false;
    position = found.start + 1;
    // Two spaces in a row fail here unless the abbreviation has a space at this place, because the
    // character after the first space is the second one.
    if (CharacterAfter(name, position) != CharacterAfter(abbreviation, j)) return false;
  }
  return true;
}

// Changes the text's last characters once: a digit 0-8 goes up, a 9 becomes
// 0 and carries left; any other character (or none) gets " 2" after the
// text, or a "1" after it when carrying.
void NextName(RAMReference text) {
  // Edits the text in place. "Room" becomes "Room 2", "Room 19" becomes "Room 20", and "Room 9"
  // becomes "Room 10": the 9 turns to 0, the carry meets the space, and a 1 goes in before the 0.
  // "99" runs out of characters at position 0 and becomes "100".
  uint32_t position = TextLength(text);
  bool carry = false;
  while (position > 0) {
    uint32_t c = CharacterAfter(text, position - 1);
    if (c >= '0' && c <= '9') {
      // One character is deleted and one inserted at the same offset, so the length is unchanged
      // and position stays valid for the carry to the left.
      Send(text, kDeleteCharacterAfterOperation, Arguments(position - 1));
      Send(text, kInsertCharacterOperation, Arguments(position - 1, c == '9' ? uint32_t('0') : c + 1));
      if (c != '9') return;
      carry = true;
      --position;
      continue;
    }
    break;
  }
  if (carry) {
    Send(text, kInsertCharacterOperation, Arguments(position, uint32_t('1')));
  } else {
    Send(text, kAppendCharacterOperation, Arguments(uint32_t(' ')));
    Send(text, kAppendCharacterOperation, Arguments(uint32_t('2')));
  }
}

// What Collect passes through Each's single parameters pointer: the caller's own callback and
// parameters, and where its answers go. It lives in Collect's frame, for the duration of the walk.
struct CollectOne {
  RAMReference collection;
  ObjectFunction function;
  void* parameters;
  uint8_t unique;
};

uint32_t CollectOneElement(RAMReference element, void* parameters) {
  auto* collect = static_cast<CollectOne*>(parameters);
  // The callback's answer is the object to add, not the element itself; nil adds nothing. unique
  // only selects which add operation the collection is sent.
  RAMReference found(collect->function(element, collect->parameters));
  if (!found.IsNil()) Send(collect->collection, collect->unique ? kAddUniqueOperation : kAddToOperation,
                           Arguments(found.Value()));
  // Zero keeps Each going, so the callback's answer cannot cut the collecting short.
  return 0;
}

struct FindByNameParameters {
  RAMReference text;
};

// Answering the element's value ends the walk and names the element found; 0 moves on to the next.
// An element without a name never matches.
uint32_t ElementWithName(RAMReference element, void* parameters) {
  auto* find = static_cast<FindByNameParameters*>(parameters);
  RAMReference name = SendForObject(element, kNameOperation);
  return !name.IsNil() && IsTextSimilar(find->text, name) ? element.Value() : 0;
}

}  // namespace

uint32_t HasIndexing_Each(RAMReference self, ObjectFunction function, void* parameters) {
  return Walk(self, 0, function, parameters);
}

uint32_t HasIndexing_EachAfter(RAMReference self, uint32_t after, ObjectFunction function, void* parameters) {
  return Walk(self, after, function, parameters);
}

// Reads the count again on every pass. Starts right after the given index and does not wrap,
// unlike the name searches; after 0 covers the whole collection.
uint32_t HasIndexing_FindAfter(RAMReference self, RAMReference object, uint32_t after) {
  for (uint32_t index = after + 1; index <= CountOf(self); ++index)
    if (AtOf(self, index) == object) return index;
  return 0;
}

void HasIndexing_UpdateIteratorIndex(RAMReference collection, uint32_t at, int32_t delta) {
  UpdateCollectionIndices(collection, at, delta);
}

uint32_t HasIndexing_FindElementMatching(RAMReference self, RAMReference text, uint32_t start, bool useSearchName) {
  return ScanNames(self, text, start, useSearchName, NameMatch::kSimilar);
}

uint32_t HasIndexing_FindElementMatchingSubstring(RAMReference self, RAMReference text, uint32_t start,
                                                  bool useSearchName) {
  return ScanNames(self, text, start, useSearchName, NameMatch::kContains);
}

uint32_t HasIndexing_FindElementMatchingInitialSubstring(RAMReference self, RAMReference text, uint32_t start,
                                                         bool useSearchName, bool orNext) {
  // The whole collection is tried for a true prefix before order is considered. In "Ant", "Bee",
  // "Cat", the text "Bo" begins no name, so with start 0 and orNext the answer is 3, the first
  // name not before it; without orNext it is 0.
  uint32_t found = ScanNames(self, text, start, useSearchName, NameMatch::kBeginsWith);
  if (found == 0 && orNext) found = ScanNames(self, text, start, useSearchName, NameMatch::kFirstNotBefore);
  return found;
}

// Answers one expansion per call and leaves *index one past the element it came from, so repeated
// calls with the same index step through the candidates. The uppercase copy made here is destroyed
// on each way out; the caller's abbreviation is not.
RAMReference HasIndexing_SearchForExpansion(RAMReference self, RAMReference abbreviation, uint32_t* index) {
  RAMReference upper = abbreviation.IsNil() ? nilObject : MakeUppercase(abbreviation);
  if (upper.IsNil() || TextLength(upper) == 0) {
    DestroyObject(upper);
    return nilObject;
  }
  uint32_t count = CountOf(self);
  // A call that begins past the end answers nil and sets the index back to 1, so the following
  // call starts the cycle over.
  if (*index > count || count == 0) {
    *index = 1;
    DestroyObject(upper);
    return nilObject;
  }
  RAMReference result;
  while (result.IsNil() && *index <= count) {
    RAMReference element = AtOf(self, *index);
    // Advances before any of the skips below; otherwise an element passed over by continue would
    // be read again forever.
    ++*index;
    if (element.IsNil()) continue;
    // An element that is itself a text serves as its own name; any other is asked for one.
    bool hasText = Object_Implements(element, kHasTextClass);
    RAMReference name = hasText ? element : SendForObject(element, kNameOperation);
    if (name.IsNil()) continue;
    RAMReference upperName = MakeUppercase(name);
    if (upperName.IsNil()) continue;
    bool byInitials = MatchesByInitials(upperName, upper);
    TextRange whole{0, TextLength(upperName)};
    // A name of one character is never matched by content, and MatchesByInitials turns it down as
    // well.
    bool byContent = whole.length >= 2 && FindText(upperName, upper, &whole, kExpansionSearchMask);
    // Destroyed as soon as both tests are done, ahead of the continue below, so no pass leaves its
    // copy behind.
    DestroyObject(upperName);
    // A company that is also a contact is offered as the contact instead.
    if (byContent && self == iCompanyNames && !iContactsMasterList.IsNil() &&
        !SendForObject(iContactsMasterList, kFindByNameOperation, Arguments(name.Value())).IsNil())
      continue;
    // Reached by a match on initials alone without the contacts check, which applies to content
    // matches. A text element is answered as a copy made by its own operation, so the caller does
    // not get the collection's element; for other elements the name is answered just as the send
    // gave it.
    if (byInitials || byContent)
      result = hasText ? SendForObject(element, kCopyTextNearOperation, Arguments(self.Value())) : name;
  }
  DestroyObject(upper);
  return result;
}

// Sends Each instead of calling HasIndexing_Each, so a class with its own Each is walked its own
// way. A walk that finds nothing answers 0, which becomes nil.
RAMReference HasIterator_FindByName(RAMReference self, RAMReference text) {
  FindByNameParameters parameters{text};
  return RAMReference(Send(self, kEachOperation, Arguments(&ElementWithName, &parameters)));
}

RAMReference HasIterator_FirstNonNil(RAMReference self) {
  // Each passes over nil elements, so the first call already answers non-zero and ends the walk.
  ObjectFunction first = [](RAMReference element, void*) -> uint32_t { return element.Value(); };
  return RAMReference(Send(self, kEachOperation, Arguments(first, nullptr)));
}

// Answers whether the text was changed. Nil, or a name no element has, gives false and leaves the
// text alone. With "Note" and "Note 2" taken, the text "Note" becomes "Note 2", then "Note 3", and
// the answer is true.
bool HasIterator_UniqueName(RAMReference self, RAMReference text) {
  if (text.IsNil() || HasIterator_FindByName(self, text).IsNil()) return false;
  do {
    NextName(text);
  } while (!HasIterator_FindByName(self, text).IsNil());
  return true;
}

void HasIterator_Collect(RAMReference self, RAMReference collection, ObjectFunction function, void* parameters,
                         bool unique) {
  CollectOne collect{collection, function, parameters, uint8_t(unique)};
  Send(self, kEachOperation, Arguments(&CollectOneElement, &collect));
}

namespace {

// Takes a flag from the low byte of its word only: 0x100 reads as false, 0x101 as true.
bool B(ArgumentWord word) { return (word & 0xFF) != 0; }

using namespace SystemRoutineCode;

// HasCount's one slot, HasIterator's five, then HasIndexing's fifteen.
constexpr uint32_t kIterator = 1;
// The slots are consecutive, 1 + 5 = 6, and the last is 6 + 14 = 20. The name table below writes
// the same codes as plain numbers, so a slot added or moved here must be changed there too.
constexpr uint32_t kIndexing = 6;

// Unlike a walk, this hands nil elements to matches as well. matches is a plain function pointer,
// so the lambdas given to it cannot capture; that is why the object travels as a separate
// argument.
uint32_t FindFirst(RAMReference self, bool (*matches)(RAMReference element, RAMReference object),
                   RAMReference object) {
  for (uint32_t index = 1; index <= CountOf(self); ++index)
    if (matches(AtOf(self, index), object)) return index;
  return 0;
}

// Each entry unpacks its argument words, calls the typed function and packs the answer: a
// reference as its value, a bool as 0 or 1, and 0 where there is nothing to answer.
const Routine kRoutines[] = {
    {HasIndexingCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CountOf(Ref(s)) != 0; }},
    {HasIndexingCode(kIterator + 0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HasIterator_FindByName(Ref(s), Ref(a.words[0])).Value(); }},
    {HasIndexingCode(kIterator + 1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasIterator_FirstNonNil(Ref(s)).Value(); }},
    {HasIndexingCode(kIterator + 2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HasIterator_UniqueName(Ref(s), Ref(a.words[0])); }},
    {HasIndexingCode(kIterator + 3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasIterator_Collect(Ref(s), Ref(a.words[0]), HostPointer<ObjectFunction>(a.words[1]),
                           HostPointer<void*>(a.words[2]), true);
       return 0;
     }},
    {HasIndexingCode(kIterator + 4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasIterator_Collect(Ref(s), Ref(a.words[0]), HostPointer<ObjectFunction>(a.words[1]),
                           HostPointer<void*>(a.words[2]), false);
       return 0;
     }},
    {HasIndexingCode(kIndexing + 0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Search is FindAfter from 0, made as a method call by operation number, so a class that
       // replaces FindAfter changes Search with it.
       return ObjectMethod(s, kFindAfterOperation, Arguments(a.words[0], 0));
     }},
    {HasIndexingCode(kIndexing + 1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_Each(Ref(s), HostPointer<ObjectFunction>(a.words[0]), HostPointer<void*>(a.words[1]));
     }},
    {HasIndexingCode(kIndexing + 2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_FindAfter(Ref(s), Ref(a.words[0]), W(a.words[1]));
     }},
    {HasIndexingCode(kIndexing + 3), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AtOf(Ref(s), 1).Value(); }},
    {HasIndexingCode(kIndexing + 4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_FindElementMatching(Ref(s), Ref(a.words[0]), W(a.words[1]), B(a.words[2]));
     }},
    {HasIndexingCode(kIndexing + 5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The second word is the address of the caller's index, which the search both reads and
       // writes.
       return HasIndexing_SearchForExpansion(Ref(s), Ref(a.words[0]), reinterpret_cast<uint32_t*>(a.words[1])).Value();
     }},
    {HasIndexingCode(kIndexing + 6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       uint32_t count = CountOf(Ref(s));
       // Indices start at 1, so an empty collection has no element at its count and is answered
       // with nil directly.
       return count == 0 ? 0 : AtOf(Ref(s), count).Value();
     }},
    {HasIndexingCode(kIndexing + 7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_FindElementMatchingInitialSubstring(Ref(s), Ref(a.words[0]), W(a.words[1]), B(a.words[2]),
                                                              B(a.words[3]));
     }},
    {HasIndexingCode(kIndexing + 8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindFirst(Ref(s),
                        [](RAMReference element, RAMReference object) {
                          // The element is the one asked, with the sought object as argument;
                          // FindSameChoice below asks the object about each element instead.
                          return Yes(Send(element, kIsEqualOperation, Arguments(object.Value())));
                        },
                        Ref(a.words[0]));
     }},
    {HasIndexingCode(kIndexing + 9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindFirst(Ref(s),
                        [](RAMReference element, RAMReference object) {
                          return Yes(Send(object, kIsSameChoiceOperation, Arguments(element.Value())));
                        },
                        Ref(a.words[0]));
     }},
    {HasIndexingCode(kIndexing + 10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindFirst(Ref(s),
                        [](RAMReference element, RAMReference object) {
                          return Object_DirectID(element) == Object_DirectID(object);
                        },
                        Ref(a.words[0]));
     }},
    {HasIndexingCode(kIndexing + 11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Object_ObjectAttribute(AtOf(Ref(s), W(a.words[0])), W(a.words[1])).Value();
     }},
    {HasIndexingCode(kIndexing + 12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_FindElementMatchingSubstring(Ref(s), Ref(a.words[0]), W(a.words[1]), B(a.words[2]));
     }},
    {HasIndexingCode(kIndexing + 13),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The collection comes from the first argument word and self is ignored. The delta is made
       // signed so that removals can pass a negative one.
       HasIndexing_UpdateIteratorIndex(Ref(a.words[0]), W(a.words[1]), int32_t(W(a.words[2])));
       return 0;
     }},
    {HasIndexingCode(kIndexing + 14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasIndexing_EachAfter(Ref(s), W(a.words[0]), HostPointer<ObjectFunction>(a.words[1]),
                                    HostPointer<void*>(a.words[2]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasCount_HasElements", HasIndexingCode(0)},
    {"HasIterator_FindByName", HasIndexingCode(1)},
    {"HasIterator_FirstNonNil", HasIndexingCode(2)},
    {"HasIterator_UniqueName", HasIndexingCode(3)},
    {"HasIterator_CollectUnique", HasIndexingCode(4)},
    {"HasIterator_Collect", HasIndexingCode(5)},
    {"HasIndexing_Search", HasIndexingCode(6)},
    {"HasIndexing_Each", HasIndexingCode(7)},
    {"HasIndexing_FindAfter", HasIndexingCode(8)},
    {"HasIndexing_First", HasIndexingCode(9)},
    {"HasIndexing_FindElementMatching", HasIndexingCode(10)},
    {"HasIndexing_SearchForExpansion", HasIndexingCode(11)},
    {"HasIndexing_Last", HasIndexingCode(12)},
    {"HasIndexing_FindElementMatchingInitialSubstring", HasIndexingCode(13)},
    {"HasIndexing_FindEqual", HasIndexingCode(14)},
    {"HasIndexing_FindSameChoice", HasIndexingCode(15)},
    {"HasIndexing_SearchByDirectID", HasIndexingCode(16)},
    {"HasIndexing_ObjectAttributeAt", HasIndexingCode(17)},
    {"HasIndexing_FindElementMatchingSubstring", HasIndexingCode(18)},
    {"HasIndexing_UpdateIteratorIndex", HasIndexingCode(19)},
    {"HasIndexing_EachAfter", HasIndexingCode(20)},
};

}  // namespace

void InstallHasIndexingRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
