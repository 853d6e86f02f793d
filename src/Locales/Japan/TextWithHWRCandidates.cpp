/*
 * Keeps the characters of a text in step with a list of elements that tell where each run came
 * from: a range of a segment array or of another text, with the creator to tell when it goes. The
 * elements live in three parallel lists. An edit changes the elements, raises the changed flag,
 * writes the same characters through the inherited replacement and lowers the flag, so the next
 * edit expects it down. TextWithHWRCandidates_TextChanged instead rewrites all characters from the
 * elements. Segment characters are written in the bold style, typed ones in the base style.
 */
#include "Locales/Japan/TextWithHWRCandidates.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Locales/Japan/HWRController.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/SegmentArray.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextWithHWRCandidates.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTextWithHWRCandidatesClass == TextWithHWRCandidates_);

using namespace japanese_input;

namespace {

constexpr Checks Check("Locales/Japan/TextWithHWRCandidates");
// Bound used by CheckElements: an element's start in its container must stay below this.
constexpr uint32_t kHighestElementStart = 1000;

RAMReference FieldOf(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetField(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }
// The flag is up while the elements have changed and the characters have not yet followed. Editing
// routines check that it is down on entry, and RebuildText that it is up.
bool Changed(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_TextWithHWRCandidates_textChanged_fixedOffset_)) != 0;
}
void SetChanged(RAMReference self, bool on) {
  WriteBitField(self, TAVEL_BIT_FIELD(_TextWithHWRCandidates_textChanged_fixedOffset_), on ? 1 : 0);
}
RAMReference Containers(RAMReference self) { return FieldOf(self, _TextWithHWRCandidates_containerList_fixedOffset_); }
RAMReference Creators(RAMReference self) { return FieldOf(self, _TextWithHWRCandidates_creatorList_fixedOffset_); }
RAMReference Ranges(RAMReference self) { return FieldOf(self, _TextWithHWRCandidates_rangeList_fixedOffset_); }
RAMReference BaseStyle(RAMReference self) { return FieldOf(self, _TextWithHWRCandidates_baseStyle_fixedOffset_); }

// A list that was never made counts as empty, so a text without any lists simply has no elements.
uint32_t Count(RAMReference list) { return Exists(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0; }
uint32_t IntegerAt(RAMReference list, uint32_t index) {
  return uint32_t(ObjectMethod(list.Value(), operation_IntegerAt, Arguments(index)));
}
bool IsSegments(RAMReference container) { return IsA(container, SegmentArray_); }

// ---- The element store ----

uint32_t ElementCount(RAMReference self) {
  // The range list holds two integers for each element, start then length, so its count is even
  // and half of it is the number of elements. Six integers mean three elements, and the container
  // and creator lists must then hold three entries each.
  const RAMReference ranges = Ranges(self);
  const uint32_t integers = Count(ranges);
  Check((integers & 1) == 0, __LINE__, "(elementCount & 1) == 0");
  const uint32_t count = integers / 2;
  if (count != 0) {
    Check(IsA(Containers(self), ObjectList_), __LINE__, "Implements(containerList, ObjectList_)");
    Check(Count(Containers(self)) == count, __LINE__, "Count(containerList) == elementCount");
    Check(IsA(Creators(self), ObjectList_), __LINE__, "Implements(creatorList, ObjectList_)");
    Check(Count(Creators(self)) == count, __LINE__, "Count(creatorList) == elementCount");
  }
  return count;
}

// Elements count from 1, and element i has its start at integer 2i - 1 and its length at 2i:
// element 3 reads integers 5 and 6. The start is zero-based, so a segment element with start 2 and
// length 3 covers segments 3, 4 and 5. An index out of range answers false and leaves e as it was.
bool ReadElement(RAMReference self, uint32_t i, CandidateElement& e) {
  if (i == 0 || i > ElementCount(self)) return false;
  e.container = ObjectList_At(Containers(self), i);
  e.creator = ObjectList_At(Creators(self), i);
  e.start = IntegerAt(Ranges(self), 2 * i - 1);
  e.length = IntegerAt(Ranges(self), 2 * i);
  return true;
}
// Out of range this answers a default-constructed element without a word; a caller that must tell
// the difference uses ReadElement.
CandidateElement Element(RAMReference self, uint32_t i) {
  CandidateElement e;
  ReadElement(self, i, e);
  return e;
}

void WriteElement(RAMReference self, uint32_t i, const CandidateElement& e) {
  // All three lists are rewritten at the same index, since the parts of an element are matched by
  // position alone.
  if (!Check(ElementCount(self) >= i, __LINE__, "elementCount >= index")) return;
  ObjectMethod(Containers(self).Value(), kReplaceAtOperation, Arguments(i, e.container.Value()));
  ObjectMethod(Creators(self).Value(), kReplaceAtOperation, Arguments(i, e.creator.Value()));
  ObjectMethod(Ranges(self).Value(), operation_ReplaceIntegerAt, Arguments(2 * i - 1, e.start));
  ObjectMethod(Ranges(self).Value(), operation_ReplaceIntegerAt, Arguments(2 * i, e.length));
  Check(IntegerAt(Ranges(self), i * 2 - 1) == e.start, __LINE__,
        "IntegerAt(rangeList, index * 2 - 1) == pElement->usedRange.start");
  Check(IntegerAt(Ranges(self), i * 2) == e.length, __LINE__,
        "IntegerAt(rangeList, index * 2) == pElement->usedRange.length");
}

// Run before and after the steps that split, shift or remove elements. No element may be empty:
// insertion skips empty ranges, and removal takes out an element whose length reaches 0.
void CheckElements(RAMReference self) {
  const uint32_t count = ElementCount(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const CandidateElement e = Element(self, i);
    Check(e.start < kHighestElementStart, __LINE__, "te.usedRange.start<1000");
    Check(e.length > 0, __LINE__, "te.usedRange.length>0");
  }
}

RAMReference NewListNear(RAMReference self, ClassNumber kind) {
  const RAMReference list = Object_NewNear(kind, self, 0);
  // The lists refer to containers and creators without owning them; one container can stand in
  // several elements, as it does after a split.
  if (kind == ObjectList_) ObjectList_SetOwnsElements(list, false);
  return list;
}

// Element i put in without merging: the three lists made when there were
// no elements.
void PutElementAt(RAMReference self, uint32_t i, const CandidateElement& e) {
  if (ElementCount(self) == 0) {
    SetField(self, _TextWithHWRCandidates_containerList_fixedOffset_, NewListNear(self, ObjectList_));
    SetField(self, _TextWithHWRCandidates_creatorList_fixedOffset_, NewListNear(self, ObjectList_));
    SetField(self, _TextWithHWRCandidates_rangeList_fixedOffset_, NewListNear(self, IntegerList_));
  }
  // Until the last of these four sends the lists disagree in length, so ElementCount must not be
  // called between them. The start goes in before the length because each insertion moves the
  // later integers up.
  ObjectMethod(Containers(self).Value(), kAddAtOperation, Arguments(i, e.container.Value()));
  ObjectMethod(Creators(self).Value(), kAddAtOperation, Arguments(i, e.creator.Value()));
  ObjectMethod(Ranges(self).Value(), operation_AddIntegerAt, Arguments(2 * i - 1, e.start));
  ObjectMethod(Ranges(self).Value(), operation_AddIntegerAt, Arguments(2 * i, e.length));
  Check(IntegerAt(Ranges(self), i * 2 - 1) == e.start, __LINE__, "IntegerAt(rangeList, index * 2 - 1) == range->start");
  Check(IntegerAt(Ranges(self), i * 2) == e.length, __LINE__, "IntegerAt(rangeList, index * 2) == range->length");
}

void RemoveElementAt(RAMReference self, uint32_t i) {
  if (!Check(ElementCount(self) >= i, __LINE__, "elementCount >= index") || i == 0) return;
  ObjectMethod(Containers(self).Value(), operation_RemoveAt, Arguments(i));
  ObjectMethod(Creators(self).Value(), operation_RemoveAt, Arguments(i));
  // Both removals use the same index: once the start is gone, the length has moved down into its
  // place.
  ObjectMethod(Ranges(self).Value(), operation_RemoveAt, Arguments(2 * i - 1));
  ObjectMethod(Ranges(self).Value(), operation_RemoveAt, Arguments(2 * i - 1));
}

// Lengthens element i - 1 when the new run continues it (same container
// and creator, its range ending where the new one starts); else inserts.
void InsertElementAt(RAMReference self, uint32_t i, const CandidateElement& e) {
  const uint32_t count = ElementCount(self);
  // The index may be one past the last element, which appends. Index 0 fails here too, because i -
  // 1 wraps round to the largest unsigned value.
  if (!Check(i - 1 <= count, __LINE__, "index - 1 <= elementCount")) return;
  if (i > 1) {
    // Only the element before is tried, not the one after. With start 2 and length 3 before it, a
    // new run starting at 5 from the same container and creator joins it, while one starting at 6
    // becomes an element of its own.
    CandidateElement before = Element(self, i - 1);
    if (Same(before.container, e.container) && Same(before.creator, e.creator) &&
        before.start + before.length == e.start) {
      before.length += e.length;
      WriteElement(self, i - 1, before);
      return;
    }
  }
  PutElementAt(self, i, e);
}

uint32_t SegmentChoiceLength(RAMReference segments, uint32_t segment) {
  const uint32_t c = SegmentCurrentChoiceAt(segments, segment);
  TextRange range;
  // A segment without a current choice is shown by a single placeholder character, so it still
  // counts as 1.
  if (c == 0 || !SegmentChoiceTextRangeAt(segments, segment, c, &range)) return 1;
  return range.length;
}

// Declared ahead of its definition because ElementTextLength checks its segments with it.
uint32_t HWRCandidateIndex(RAMReference self, RAMReference segments, uint32_t segment);

uint32_t ElementTextLength(RAMReference self, uint32_t i) {
  const CandidateElement e = Element(self, i);
  if (IsSegments(e.container)) {
    const uint32_t end = e.start + e.length;
    Check(SegmentArray_BlockNumber(e.container) >= end, __LINE__, "BlockNumber(container) >= endIndex");
    uint32_t length = 0;
    // Segments count from 1 and the start from 0, hence the + 1. Each segment is expected to show
    // exactly one character; the position arithmetic in HWRCandidateIndex and HWRCandidatesAt
    // relies on that, as it adds element lengths instead of text lengths.
    for (uint32_t s = e.start + 1; s <= end; ++s) {
      Check(HWRCandidateIndex(self, e.container, s) != 0, __LINE__, "HWRCandidateIndex(self, container, index) != 0");
      const uint32_t letter = SegmentChoiceLength(e.container, s);
      Check(letter == 1, __LINE__, "letter == 1");
      length += letter;
    }
    return length;
  }
  Check(IsA(e.container, HasText_), __LINE__, "Implements(container, HasText_)");
  return e.length;
}

// A place between characters: the element holding the character just before it, and how many of
// that element's characters lie before the place. Index 0 is the front of the text.
struct Found {
  uint32_t index, offset;
};
Found FindElement(RAMReference self, uint32_t position) {
  if (position == 0) return {0, 0};
  const uint32_t count = ElementCount(self);
  uint32_t remaining = position;
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t length = ElementTextLength(self, i);
    // The comparison takes in equality, so a place on a boundary belongs to the element that ends
    // there. With lengths 3 and 4, position 3 gives {1, 3} and position 5 gives {2, 2}; position 9
    // lies past the end and gives {3, 2}.
    if (length >= remaining) return {i, remaining};
    remaining -= length;
  }
  return {count + 1, remaining};
}

// Makes an element boundary at the offset and answers the index of the element that ends there, so
// that a new element belongs at the answer plus one. Offset 0 answers the element before, an
// offset at or past the end changes nothing, and an index past the last answers the last.
uint32_t SplitElement(RAMReference self, uint32_t i, uint32_t offset) {
  CheckElements(self);
  const uint32_t count = ElementCount(self);
  if (count == 0 || i > count) return count;
  if (offset == 0) return i - 1;
  CandidateElement e = Element(self, i);
  if (offset < e.length) {
    const CandidateElement rest{e.container, e.creator, e.start + offset, e.length - offset};
    e.length = offset;
    WriteElement(self, i, e);
    // InsertElementAt would not do here: the rest continues element i exactly and would be merged
    // straight back. Start 2, length 4 split at offset 1 becomes start 2, length 1 and start 3,
    // length 3.
    PutElementAt(self, i + 1, rest);
  }
  CheckElements(self);
  return i;
}

void InsertElementAtOffset(RAMReference self, uint32_t i, uint32_t offset, RAMReference container,
                           const TextRange* used, RAMReference creator) {
  // Without a used range the container is taken as a segment array and all its segments are used.
  // An empty range returns before the flag is raised, so nothing is rewritten on its account.
  const TextRange range = used != nullptr ? *used : TextRange{0, SegmentArray_BlockNumber(container)};
  if (range.length == 0) return;
  // Index 0 means the front of the text, where there is nothing to split and the new element
  // becomes element 1.
  if (i != 0) i = SplitElement(self, i, offset);
  InsertElementAt(self, i + 1, {container, creator, range.start, range.length});
  SetChanged(self, true);
}

void ShiftUsedRanges(RAMReference self, RAMReference container, uint32_t position, uint32_t removed) {
  if (removed == 0) return;
  CheckElements(self);
  const uint32_t count = ElementCount(self);
  for (uint32_t i = 1; i <= count; ++i) {
    CandidateElement e = Element(self, i);
    // Ranges are kept as positions in the container, so they go stale when units leave it. After
    // units 2 and 3 are gone, an element of that container that started at 4 must start at 2; one
    // starting at or before the position stays.
    if (!Same(e.container, container) || e.start <= position) continue;
    if (!Check(e.start >= removed, __LINE__, "element.usedRange.start>=removedCount")) continue;
    e.start -= removed;
    WriteElement(self, i, e);
  }
  CheckElements(self);
}

RAMReference OwnText(RAMReference self) {
  RAMReference own = FieldOf(self, _TextWithHWRCandidates_ownText_fixedOffset_);
  // Made on first use, so the field stays nil until something is typed.
  if (own.IsNil()) {
    const NewTextParameters none;
    own = Object_NewNear(Text_, self, HostWord(&none));
    Check(IsA(own, Text_), __LINE__, "Implements(ownText, Text_)");
    SetField(self, _TextWithHWRCandidates_ownText_fixedOffset_, own);
  }
  return own;
}

// Removes `length` units from `offset` of element i, handing recognized
// ones to their creator; answers the characters removed.
uint32_t RemoveFromElement(RAMReference self, uint32_t i, uint32_t offset, uint32_t length, bool accept) {
  CheckElements(self);
  CandidateElement e = Element(self, i);
  if (e.length == 0) return 0;
  // An element has a single range and cannot have a hole. Taking 2 units at offset 3 out of start
  // 0, length 10 first splits it into 0, 5 and 5, 5; the units then leave the end of the first
  // part, which becomes 0, 3.
  if (offset > 0 && length < e.length) {
    SplitElement(self, i, offset + length);
    e = Element(self, i);
  }
  const uint32_t first = e.start + offset;
  const uint32_t count = std::min(length, e.length > offset ? e.length - offset : 0);
  // Two counts are kept apart: removed is the characters the creator gave up, dropped the units
  // that really left the container. A creator may answer true and still keep the segment in its
  // array.
  uint32_t removed = 0, dropped = 0;
  if (IsSegments(e.container)) {
    Check(IsA(e.creator, SegmentArrayHolder_), __LINE__, "Implements(creator, SegmentArrayHolder_)");
    uint32_t segments = SegmentArray_BlockNumber(e.container);
    uint32_t last = first + count;
    for (uint32_t s = first + 1; s <= last;) {
      // The creator decides what becomes of the segment: accept tells it that the current choice
      // was taken, otherwise that the candidates are no longer used.
      const bool gone = accept ? AcceptCurrentChoiceAt(e.creator, e.container, s)
                               : UnuseCandidatesAt(e.creator, e.container, s);
      if (gone) ++removed;
      const uint32_t now = SegmentArray_BlockNumber(e.container);
      // When the array shrank, the next segment has moved into place s, so s stays and the end
      // comes down. With segments 3 and 4 to go and 3 leaving, the loop handles 3 again, which was
      // 4, and then stops. Advancing s here would skip it.
      if (now < segments) {
        Check(now == segments - 1, __LINE__, "currentNumber == segmentNumber - 1");
        segments = now;
        ++dropped;
        --last;
      } else {
        ++s;
      }
    }
    Check(removed == length, __LINE__, "removed == range->length");
  } else if (Same(e.container, FieldOf(self, _TextWithHWRCandidates_ownText_fixedOffset_))) {
    // The characters removed are measured from the length before and after. In the own text
    // whatever is removed also leaves the container, so both counts are the same.
    const uint32_t before = HasText_TextLength(e.container);
    const TextRange part{first, count};
    DeleteTextRange(e.container, &part);
    removed = before - HasText_TextLength(e.container);
    dropped = removed;
    Check(removed == count, __LINE__, "removed == deleteRange.length");
  } else {
    // Only segment arrays and the own text can give units up. For another container both counts
    // stay 0, and the element and its range are left alone.
    Check.Complain(__LINE__, "not support");
  }
  if (removed != 0) {
    e.length -= std::min(removed, e.length);
    // Characters taken from the front whose segments stayed in the array:
    // the element starts after them.
    if (offset == 0) e.start += removed - std::min(dropped, removed);
    // An element that has lost all its units is taken out of the lists, which moves the later
    // elements down by one. Callers that walk the elements compare ElementCount before and after
    // to notice this.
    if (e.length > 0)
      WriteElement(self, i, e);
    else
      RemoveElementAt(self, i);
  }
  // Only units that left their container move the later ones down.
  ShiftUsedRanges(self, e.container, first, dropped);
  CheckElements(self);
  return removed;
}

uint32_t RemoveWholeElement(RAMReference self, uint32_t i, bool accept) {
  return RemoveFromElement(self, i, 0, Element(self, i).length, accept);
}

void RemoveAllElements(RAMReference self, bool accept) {
  // Element 1 goes each time round, by its creator or by force, so the count falls with every pass
  // and the loop ends.
  for (uint32_t count = ElementCount(self); count > 0; count = ElementCount(self)) {
    RemoveWholeElement(self, 1, accept);
    // A creator that keeps its segment still loses the character.
    if (ElementCount(self) == count) RemoveElementAt(self, 1);
  }
}

// Releases the elements behind a range of characters, without touching the characters, and answers
// the place where replacing elements belong. No range means the whole text. An empty range only
// looks up the place and leaves the flag down.
Found RemoveElementsInRange(RAMReference self, const TextRange* range, bool accept) {
  if (range == nullptr) {
    RemoveAllElements(self, accept);
    SetChanged(self, true);
    return {0, 0};
  }
  const Found found = FindElement(self, range->start);
  uint32_t remaining = range->length;
  if (remaining == 0) return found;
  uint32_t i = found.index;
  // First the tail of the element in which the range starts. With lengths 3, 4 and 5 and a range
  // of 7 from position 2, one character comes from element 1, all four from element 2, and the
  // last two from the front of element 3.
  if (found.offset != 0 && i <= ElementCount(self)) {
    uint32_t part = ElementTextLength(self, i) - found.offset;
    if (remaining < part) {
      part = remaining;
      // The range ends inside this same element, so what follows it is split off first to survive
      // as an element of its own.
      SplitElement(self, i, found.offset + remaining);
    }
    const uint32_t removed = RemoveFromElement(self, i, found.offset, part, accept);
    remaining -= std::min(removed, remaining);
  }
  // When the range starts at the front of the text the index is 0, and this moves on to element 1.
  ++i;
  while (i <= ElementCount(self)) {
    const uint32_t length = ElementTextLength(self, i);
    if (length > remaining) break;
    const uint32_t count = ElementCount(self);
    // A whole element that goes lets the next one slide into index i, so i moves on only when the
    // count did not change.
    RemoveWholeElement(self, i, accept);
    remaining -= length;
    if (ElementCount(self) == count) ++i;  // its creator kept some of it
  }
  if (i <= ElementCount(self) && remaining != 0) remaining -= std::min(RemoveFromElement(self, i, 0, remaining, accept), remaining);
  SetChanged(self, true);
  return found;
}

RAMReference CandidatesCreatorOf(RAMReference self, RAMReference container) {
  const uint32_t count = ElementCount(self);
  Check(Count(Ranges(self)) / 2 == count, __LINE__, "length == ElementCount(self)");
  // The first element using the container decides; nil means that none uses it, or that the
  // element has no creator, as typed runs have none.
  for (uint32_t i = 1; i <= count; ++i) {
    const CandidateElement e = Element(self, i);
    if (Same(e.container, container)) return e.creator;
  }
  return nilObject;
}

// Answers the one-based place in this text of the character that shows a segment, or 0 when no
// element covers it. With three typed characters before an element of start 2 and length 4,
// segment 4 is the second of that element and stands at 3 + 2 = 5.
uint32_t HWRCandidateIndex(RAMReference self, RAMReference segments, uint32_t segment) {
  Check(IsSegments(segments), __LINE__, "Implements(segmentArray, SegmentArray_)");
  Check(segment != 0, __LINE__, "segment != 0");
  uint32_t position = 0;
  const uint32_t count = ElementCount(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const CandidateElement e = Element(self, i);
    if (Same(e.container, segments) && e.start < segment) {
      const uint32_t k = segment - e.start;
      if (k <= e.length) {
        Check(position + k != 0, __LINE__, "position != 0");
        return position + k;
      }
    }
    // The full length is added also when the array matches but the segment lies outside the range,
    // since another element of the same array may cover it.
    position += e.length;
  }
  Check(position == HasText_TextLength(self), __LINE__, "position == TextLength(self)");
  return 0;
}

// The way back from HWRCandidateIndex: in its example, position 5 leaves 4 after the subtraction,
// 1 after the typed run, and so segment 2 + 1 + 1 = 4. A typed character answers nil although
// *segment is written, so callers must test the answer before using the number.
RAMReference HWRCandidatesAt(RAMReference self, uint32_t position, uint32_t* segment) {
  if (!Check(position != 0, __LINE__, "position != 0")) return nilObject;
  uint32_t remaining = position - 1;
  const uint32_t count = ElementCount(self);
  for (uint32_t i = 1; i <= count; ++i) {
    const CandidateElement e = Element(self, i);
    if (remaining >= e.length) {
      remaining -= e.length;
      continue;
    }
    if (segment != nullptr) *segment = e.start + remaining + 1;
    if (IsSegments(e.container)) return e.container;
    Check(IsA(e.container, HasText_), __LINE__, "Implements(container, HasText_)");
    return nilObject;
  }
  return nilObject;
}

// ---- Editing ----

// Text's own replacement, the text fields' flags word kept as it was.
void ReplaceAsText(RAMReference self, const TextRange* range, const char16_t* characters, uint32_t count,
                              RAMReference style) {
  const uint32_t flags = ReadStoredSelection().flags;
  InheritedObjectMethod(TextWithHWRCandidates_, self.Value(), operation_ReplaceTextData,
                        Arguments(range, characters, count, style.Value()));
  // The selection is read again after the replacement, so its other parts stay as the replacement
  // left them and only the flags are put back.
  StoredSelection after = ReadStoredSelection();
  after.flags = flags;
  WriteStoredSelection(after);
}

bool IsBold(RAMReference style) { return IsA(style, TextStyle_) && TextStyle_IsBold(style); }

// Made from the base style when first needed and then kept in the field. Answers nil when the base
// style is not a text style.
RAMReference BoldStyle(RAMReference self) {
  RAMReference bold = FieldOf(self, _TextWithHWRCandidates_boldStyle_fixedOffset_);
  if (!bold.IsNil()) return bold;
  const RAMReference base = BaseStyle(self);
  if (!IsA(base, TextStyle_)) return nilObject;
  const RAMReference made = TextStyle_MakeBold(base, true);
  if (made.IsNil()) return nilObject;
  bold = Object_CopySharedNear(made, self);
  // The intermediate style is destroyed only when it is a separate object: both the copying and
  // the making bold may answer an object still in use here.
  if (!Same(made, bold) && !Same(made, base)) Object_Destroy(made);
  SetField(self, _TextWithHWRCandidates_boldStyle_fixedOffset_, bold);
  return bold;
}

// State carried from one copied run to the next: the text written to, the style for the coming
// run, and the range it is to replace.
struct CopyRunParameters {
  RAMReference text, runStyle, baseStyle, boldStyle;
  TextRange range;
};

uint32_t CopyRunIntoText(const char16_t* characters, uint32_t count, RAMReference, void* parameter) {
  auto* p = static_cast<CopyRunParameters*>(parameter);
  Check(IsA(p->text, TextWithHWRCandidates_), __LINE__, "Implements(params->text, TextWithHWRCandidates_)");
  ReplaceAsText(p->text, &p->range, characters, count, p->runStyle);
  // The first run replaces the whole range and the later ones are inserted behind it. With a range
  // of {0, 5}, a run of 2 removes the five old characters and leaves {2, 0}, where the next run
  // goes.
  p->range.start += count;
  p->range.length = 0;
  return 0;
}

void InsertPlaceholder(CopyRunParameters& p) {
  const char16_t placeholder = kPlaceholderCharacter;
  ReplaceAsText(p.text, &p.range, &placeholder, 1, p.boldStyle);
  p.range.start += 1;
  p.range.length = 0;
}

// Puts one segment of an array in after `position` characters. The array stays with its creator;
// the text only notes which segment it shows.
void InsertHWRCandidate(RAMReference self, uint32_t position, RAMReference segments, uint32_t segment,
                        RAMReference creator) {
  if (!Check(IsSegments(segments), __LINE__, "Implements(segmentArray, SegmentArray_)")) return;
  if (!Check(0 < segment && segment <= SegmentArray_BlockNumber(segments), __LINE__,
             "0 < segment && segment <= BlockNumber(segmentArray)"))
    return;
  Check(!Changed(self), __LINE__, "!Field(self, textChanged)");
  const Found found = FindElement(self, position);
  // From the one-based segment to the zero-based range: segment 4 becomes {3, 1}. Segments put in
  // one after the other thus continue each other and merge into one element.
  const TextRange used{segment - 1, 1};
  InsertElementAtOffset(self, found.index, found.offset, segments, &used, creator);
  CopyRunParameters p{self, BoldStyle(self), BaseStyle(self), BoldStyle(self), {position, 0}};
  const uint32_t c = SegmentCurrentChoiceAt(segments, segment);
  TextRange choice;
  // Without candidates or a current choice there is no character to copy, and a placeholder holds
  // the segment's place so that each unit still has one character.
  if (SegmentArray_Field(segments, segment, kCandidatesNumberOffset) != 0 && c != 0 &&
      SegmentChoiceTextRangeAt(segments, segment, c, &choice)) {
    Check(choice.length != 0, __LINE__, "choiceRange.length != 0");
    HasText_EachTextRunInRange(SegmentArray_CandidatesTextAt(segments, segment), &choice, nilObject, &CopyRunIntoText,
                               &p);
  } else {
    InsertPlaceholder(p);
  }
  // The character was written here directly, so the flag raised by the insertion is lowered
  // without a rebuild.
  SetChanged(self, false);
}

// Writes an element's characters at p.range and moves the range on. A container that is neither a
// segment array nor a text writes nothing.
void RebuildElement(RAMReference self, uint32_t i, CopyRunParameters& p) {
  const CandidateElement e = Element(self, i);
  if (IsSegments(e.container)) {
    const uint32_t end = e.start + e.length;
    Check(SegmentArray_BlockNumber(e.container) >= end, __LINE__, "BlockNumber(targetContainer) >= endIndex");
    Check(IsBold(p.boldStyle), __LINE__, "IsBold(params->boldStyle)");
    p.runStyle = p.boldStyle;
    for (uint32_t s = e.start + 1; s <= end; ++s) {
      Check(HWRCandidateIndex(self, e.container, s) != 0, __LINE__,
            "HWRCandidateIndex(self, targetContainer, segmentIndex) != 0");
      const uint32_t c = SegmentCurrentChoiceAt(e.container, s);
      TextRange choice;
      if (c != 0 && SegmentChoiceTextRangeAt(e.container, s, c, &choice)) {
        Check(choice.length != 0, __LINE__, "choiceRange.length != 0");
        HasText_EachTextRunInRange(SegmentArray_CandidatesTextAt(e.container, s), &choice, nilObject,
                                   &CopyRunIntoText, &p);
      } else {
        InsertPlaceholder(p);
      }
    }
  } else if (IsA(e.container, HasText_)) {
    p.runStyle = p.baseStyle;
    const TextRange used{e.start, e.length};
    HasText_EachTextRunInRange(e.container, &used, nilObject, &CopyRunIntoText, &p);
  }
}

void RebuildText(RAMReference self) {
  Check(!IsBold(BaseStyle(self)), __LINE__, "!IsBold(Field(self, baseStyle))");
  Check(Changed(self), __LINE__, "Field(self, textChanged)");
  const uint32_t length = HasText_TextLength(self);
  const uint32_t count = ElementCount(self);
  // No elements means no text: all characters are removed.
  if (count == 0) {
    const TextRange all{0, length};
    ReplaceAsText(self, &all, nullptr, 0, BaseStyle(self));
    return;
  }
  // The range starts as the whole old text, so the first run written clears it and the others
  // follow on.
  CopyRunParameters p{self, nilObject, BaseStyle(self), BoldStyle(self), {0, length}};
  for (uint32_t i = 1; i <= count; ++i) RebuildElement(self, i, p);
  // Elements that stood for nothing leave the old characters to go.
  if (p.range.length != 0) ReplaceAsText(self, &p.range, nullptr, 0, BaseStyle(self));
}

void AppendToOwnText(RAMReference self, uint32_t index, const char16_t* characters, uint32_t n) {
  const RAMReference own = OwnText(self);
  // The length before appending is the zero-based start of the new run. The own text grows at its
  // end wherever the typing happens, so its order can differ from the order shown; the elements
  // hold the order. Typing on after the run typed last continues its range and merges with it.
  const uint32_t before = HasText_TextLength(own);
  AppendCharacters(own, characters, n);
  Check(HasText_TextLength(own) - before == n, __LINE__, "range.length == count");
  InsertElementAt(self, index + 1, {own, nilObject, before, n});
}

// Index and offset name the place as FindElement answers it.
void AddTypedRun(RAMReference self, uint32_t index, uint32_t offset, const char16_t* characters, uint32_t n) {
  if (n == 0) return;
  if (index != 0) index = SplitElement(self, index, offset);
  AppendToOwnText(self, index, characters, n);
  SetChanged(self, true);
}

// The run typed at the replace range: the range's elements released, the
// run kept in the own text and put in the characters.
void FlushTypedRun(RAMReference self, TextRange& r, const char16_t* run, uint32_t n) {
  Found at{0, 0};
  if (r.length != 0)
    at = RemoveElementsInRange(self, &r, false);
  else if (n != 0)
    at = FindElement(self, r.start);
  // When elements were removed, the place comes from that removal, so the run is put in exactly
  // where they were.
  if (n != 0) AddTypedRun(self, at.index, at.offset, run, n);
  // Elements first, then characters, then the flag down. With nothing to remove and nothing to
  // insert, the text is left alone.
  if (r.length != 0 || n != 0) {
    ReplaceAsText(self, &r, run, n, BaseStyle(self));
    SetChanged(self, false);
  }
}

// Typing may contain backspaces, which are carried out here instead of being stored. The input is
// cut into runs that lie together in the buffer, each flushed at the range r, which moves along.
void ReplaceTextData(RAMReference self, const TextRange* range, const char16_t* characters, uint32_t count) {
  Check(!Changed(self), __LINE__, "!Field(self, textChanged)");
  TextRange r = range != nullptr ? *range : TextRange{0, HasText_TextLength(self)};
  const char16_t* run = characters;
  uint32_t n = 0;
  bool chunkBreak = false;
  for (uint32_t k = 0; k < count; ++k) {
    const char16_t c = characters[k];
    if (c == kBackspaceCharacter) {
      if (n > 0) {
        --n;
        // A kept character followed by a dropped one ends the stretch that can be written in one
        // go. In "ab", backspace, "c" the run shrinks to "a"; when "c" comes, "a" is flushed and a
        // new run starts at "c". A run that shrinks to nothing needs no break.
        chunkBreak = n != 0;
      } else {
        Check(!chunkBreak, __LINE__, "!chunkBreak");
        // With no typed character left to take back, the backspace takes the character before the
        // range: typing backspace and "x" at {4, 0} replaces {3, 1} by "x". At the start of the
        // text it does nothing.
        if (r.start > 0) {
          --r.start;
          ++r.length;
        }
      }
      continue;
    }
    if (chunkBreak) {
      Check(n != 0, __LINE__, "run != 0");
      FlushTypedRun(self, r, run, n);
      // What was flushed is now part of the text, so the rest goes in behind it and replaces
      // nothing.
      r.start += n;
      r.length = 0;
      n = 0;
      chunkBreak = false;
    }
    if (n == 0) run = characters + k;
    ++n;
  }
  // Writes the last run. With no characters at all but a range, this is a plain deletion.
  FlushTypedRun(self, r, run, n);
}

void DeleteTextData(RAMReference self, const TextRange* range, bool accept) {
  Check(!Changed(self), __LINE__, "!Field(self, textChanged)");
  // Unlike a replacement, which releases its elements with accept false, a deletion lets the
  // caller say whether the creators are to take the current choices as accepted.
  RemoveElementsInRange(self, range, accept);
  ReplaceAsText(self, range, nullptr, 0, BaseStyle(self));
  SetChanged(self, false);
}

void ReplaceStyle(RAMReference self, uint32_t offset, RAMReference style) {
  const RAMReference old = FieldOf(self, offset);
  // The new style is in the field before the old one is destroyed, so the field never names a
  // destroyed object. Setting the same style again must not destroy it.
  SetField(self, offset, style);
  if (Exists(old) && !Same(old, style)) Object_Destroy(old);
}

void MarkTextRange(RAMReference self, const TextRange* range, RAMReference style) {
  const uint32_t length = HasText_TextLength(self);
  // The text has one pair of styles for all its characters, so a mark on only part of it is
  // ignored.
  if (range != nullptr && !(range->start == 0 && range->length >= length)) return;
  if (!Check(IsA(style, TextStyle_), __LINE__, "Implements(style, TextStyle_)")) return;
  const RAMReference copy = Object_CopySharedNear(style, self);
  const bool bold = IsBold(copy);
  // One style is given and its opposite made from it, so the two fields stay a matching pair: a
  // bold style goes to the bold field and its plain variant to the base field, and the other way
  // round. Only the fields change here; no characters are rewritten.
  const RAMReference variant = TextStyle_MakeBold(copy, !bold);
  Check(IsA(variant, TextStyle_), __LINE__, "Implements(style, TextStyle_)");
  const RAMReference kept = IsA(variant, TextStyle_) ? Object_CopySharedNear(variant, self) : nilObject;
  if (Exists(variant) && !Same(variant, kept) && !Same(variant, copy)) Object_Destroy(variant);
  ReplaceStyle(self, bold ? _TextWithHWRCandidates_boldStyle_fixedOffset_ : _TextWithHWRCandidates_baseStyle_fixedOffset_,
               copy);
  ReplaceStyle(self, bold ? _TextWithHWRCandidates_baseStyle_fixedOffset_ : _TextWithHWRCandidates_boldStyle_fixedOffset_,
               kept);
}

void ReplaceHWRTextData(RAMReference self, const TextRange* range, RAMReference container, const TextRange* used,
                        RAMReference creator) {
  Check(!Changed(self), __LINE__, "!Field(self, textChanged)");
  // Any range of segments can come in at once, so the characters are not patched but rebuilt from
  // the elements. If nothing was removed or inserted the flag is still down and the rebuild is
  // skipped.
  const Found at = RemoveElementsInRange(self, range, false);
  InsertElementAtOffset(self, at.index, at.offset, container, used, creator);
  if (Changed(self)) TextWithHWRCandidates_TextChanged(self);
}

bool SelectChoice(RAMReference self, RAMReference segments, uint32_t segment, uint32_t choice) {
  // Asked through the dispatcher, so a class derived from this one can answer with its own
  // position.
  const uint32_t p = uint32_t(ObjectMethod(self.Value(), operation_HWRCandidateIndex, Arguments(segments.Value(), segment)));
  if (!Check(p != 0, __LINE__, "replaceRange.start != 0")) return false;
  const uint32_t c = SegmentCurrentChoiceAt(segments, segment);
  TextRange current{0, 0};
  if (c != 0) SegmentChoiceTextRangeAt(segments, segment, c, &current);
  Check(current.length <= 1, __LINE__, "choiceRange.length <= 1");
  // The array takes the choice before the character is read back from it. The elements need no
  // change: the segment is still the same single unit, and only its character differs.
  const bool result = SetSegmentChoice(segments, segment, choice);
  Check(result, __LINE__, "result");
  Check(!Changed(self), __LINE__, "!Field(self, textChanged)");
  const char16_t character = HWRCurrentCharacterAt(segments, segment);
  // From the one-based position to a range: position 5 is {4, 1}.
  const TextRange at{p - 1, 1};
  ReplaceAsText(self, &at, &character, 1, BoldStyle(self));
  return result;
}

// Guards the selection routines: a segment this text does not show is refused.
bool Finds(RAMReference self, RAMReference segments, uint32_t segment) {
  return Check(HWRCandidateIndex(self, segments, segment) != 0, __LINE__,
               "HWRCandidateIndex(self, segmentArray, index) != 0");
}

bool SelectNext(RAMReference self, RAMReference segments, uint32_t segment, bool wrap) {
  if (!Finds(self, segments, segment)) return false;
  const uint32_t n = SegmentArray_Field(segments, segment, kCandidatesNumberOffset);
  if (n == 0) return false;
  const uint32_t current = SegmentCurrentChoiceAt(segments, segment);
  // No current choice counts as 0, so the next one is candidate 1. With 5 candidates, 5 goes on to
  // 1 when wrapping and otherwise answers false. The choice is sent to the holder, so that an
  // overriding class sees it.
  if (current < n) return SelectChoiceAt(self, segments, segment, current + 1);
  return wrap && SelectChoiceAt(self, segments, segment, 1);
}

bool SelectPrevious(RAMReference self, RAMReference segments, uint32_t segment, bool wrap) {
  if (!Finds(self, segments, segment)) return false;
  const uint32_t current = SegmentCurrentChoiceAt(segments, segment);
  // From candidate 1, or from no choice at all, there is no previous one, and wrapping goes to the
  // last.
  if (current > 1) return SelectChoiceAt(self, segments, segment, current - 1);
  const uint32_t n = SegmentArray_Field(segments, segment, kCandidatesNumberOffset);
  return wrap && n != 0 && SelectChoiceAt(self, segments, segment, n);
}

RAMReference MakeAll(RAMReference self, RAMReference segments, uint32_t segment) {
  const RAMReference creator = CandidatesCreatorOf(self, segments);
  // Making candidates is the creator's work. Without a handwriting controller as creator the array
  // comes back unchanged.
  if (!Check(IsA(creator, HWRController_), __LINE__, "Implements(creator, HWRController_)")) return segments;
  return MakeAllCandidatesAt(creator, segments, segment);
}

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

// Ties routine names to the functions above; each entry unpacks the argument words into
// references, pointers, numbers and truth values. HoldingCandidates answers 0 for every array,
// because the arrays shown here are held by their creators.
const Routine kRoutines[] = {
    {"TextWithHWRCandidates_MarkTextRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MarkTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {"TextWithHWRCandidates_ReplaceTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {"TextWithHWRCandidates_HoldingCandidates", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"TextWithHWRCandidates_CandidatesCreator",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CandidatesCreatorOf(Ref(s), Ref(a.words[0])).Value(); }},
    {"TextWithHWRCandidates_CreateTextListForSelectionAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The list is left as it was when the text does not show the segment.
       if (Finds(Ref(s), Ref(a.words[0]), W(a.words[1]))) FillTextListForSelection(Ref(a.words[0]), W(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {"TextWithHWRCandidates_SelectChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectChoice(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
    {"TextWithHWRCandidates_SelectNextChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectNext(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"TextWithHWRCandidates_SelectPreviousChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectPrevious(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"TextWithHWRCandidates_MakeAllCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MakeAll(Ref(s), Ref(a.words[0]), W(a.words[1])).Value(); }},
    {"TextWithHWRCandidates_InsertHWRCandidate",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InsertHWRCandidate(Ref(s), W(a.words[0]), Ref(a.words[1]), W(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {"TextWithHWRCandidates_DeleteTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeleteTextData(Ref(s), P<const TextRange>(a.words[0]), Truth(a.words[1]));
       return 0;
     }},
    {"TextWithHWRCandidates_ReplaceHWRCandidateAfter",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // An ordinary deletion of the character after the position, through
       // the replacement above, then the new character.
       const TextRange after{W(a.words[0]), 1};
       HasText_ReplaceTextData(Ref(s), &after, nullptr, 0, BaseStyle(Ref(s)));
       // The deletion took the character after the position, so the position itself still holds
       // for the insertion.
       InsertHWRCandidate(Ref(s), W(a.words[0]), Ref(a.words[1]), W(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {"TextWithHWRCandidates_ReplaceHWRTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceHWRTextData(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]), P<const TextRange>(a.words[2]),
                          Ref(a.words[3]));
       return 0;
     }},
    {"TextWithHWRCandidates_HWRCandidateIndex",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HWRCandidateIndex(Ref(s), Ref(a.words[0]), W(a.words[1])); }},
    {"TextWithHWRCandidates_HWRCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HWRCandidatesAt(Ref(s), W(a.words[0]), P<uint32_t>(a.words[1])).Value();
     }},
};

}  // namespace

uint32_t TextWithHWRCandidates_ElementCount(RAMReference text) { return ElementCount(text); }
bool TextWithHWRCandidates_ReadElement(RAMReference text, uint32_t index, CandidateElement* element) {
  return Check(element != nullptr, __LINE__, "pElement != nil") && ReadElement(text, index, *element);
}
// Reads the field alone, so it can answer nil: asking from outside does not make the own text. The
// same goes for the bold style below.
RAMReference TextWithHWRCandidates_OwnText(RAMReference text) {
  return FieldOf(text, _TextWithHWRCandidates_ownText_fixedOffset_);
}
RAMReference TextWithHWRCandidates_BaseStyle(RAMReference text) { return BaseStyle(text); }
RAMReference TextWithHWRCandidates_BoldStyle(RAMReference text) {
  return FieldOf(text, _TextWithHWRCandidates_boldStyle_fixedOffset_);
}
bool TextWithHWRCandidates_TextChangedFlag(RAMReference text) { return Changed(text); }

void TextWithHWRCandidates_TextChanged(RAMReference text) {
  // RebuildText expects the flag up, and the next edit expects it down, so it is raised and
  // lowered around the rebuild.
  SetChanged(text, true);
  RebuildText(text);
  SetChanged(text, false);
  Check(!Changed(text), __LINE__, "!Field(self, textChanged)");
}

void InstallTextWithHWRCandidatesRoutines() { RegisterRoutines(kRoutines, &TextWithHWRCandidatesCode); }
