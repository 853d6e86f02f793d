/*
 * Answers questions about the candidates of a segment array, and changes the choices in it, on
 * behalf of a chain of objects. A receiver that holds the array works on it directly; otherwise
 * the question goes to the holder, found by following creators from one object to the next.
 * ForwardOf makes that decision for most operations, while MakeAll and ToCreator turn to the
 * creator instead. The functions at the end send operations, and the code here calls those rather
 * than its own helpers, so a subclass's routines take part at each step. The choices live in the
 * array, not in the holder.
 */
#include "Locales/Japan/SegmentArrayHolder.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/SegmentArray.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SegmentArrayHolder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSegmentArrayHolderClass == SegmentArrayHolder_);

using namespace japanese_input;

namespace {

constexpr Checks Check("Locales/Japan/SegmentArrayHolder");
// Far more holders than any chain has: a chain that loops stops here.
constexpr uint32_t kLongestCreatorChain = 64;
// A segment's information type among its six elements.
constexpr uint32_t kInformationTypeOffset = 5;

// Passes three argument words whatever the operation takes; words that aren't given are 0.
ArgumentWord Send(RAMReference receiver, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0,
                  ArgumentWord c = 0) {
  return ObjectMethod(receiver.Value(), operation, Arguments(a, b, c));
}

bool CheckSegments(RAMReference segments) {
  return Check(IsA(segments, kSegmentArrayClass), __LINE__, "Implements(segmentArray, SegmentArray_)");
}
// Segments are numbered from 1, so 0 is refused along with anything above the block count. It
// reads the array, so CheckSegments must have succeeded first; CheckSegmentsAndIndex sees to that
// order.
bool CheckIndex(RAMReference segments, uint32_t index) {
  return Check(0 < index && index <= SegmentArray_BlockNumber(segments), __LINE__,
               "0 < index && index <= BlockNumber(segmentArray)");
}
bool CheckSegmentsAndIndex(RAMReference segments, uint32_t index) {
  return CheckSegments(segments) && CheckIndex(segments, index);
}

// Whom a question about the array goes to: nothing when the receiver holds
// it (it answers itself), else the holder (nil when there is none).
struct Forward {
  // Three outcomes: holding is true and holder nil, so the receiver answers; holding is false with
  // a holder to ask; or both are empty and the caller gives its answer for nothing, such as 0 or
  // false.
  bool holding;
  RAMReference holder;
};
Forward ForwardOf(RAMReference self, RAMReference segments) {
  if (HoldingCandidates(self, segments)) return {true, nilObject};
  const RAMReference holder = CandidatesHolder(self, segments);
  if (holder.IsNil()) return {false, nilObject};
  const bool holds = Check(IsA(holder, kSegmentArrayHolderClass), __LINE__, "Implements(holder, SegmentArrayHolder_)");
  const bool other = Check(!Same(holder, self), __LINE__, "DirectID(holder) != self");
  // A holder that is the receiver again would send the question round for
  // ever: such a chain answers as one without a holder.
  return {false, holds && other ? holder : nilObject};
}

RAMReference Holder(RAMReference self, RAMReference segments) {
  CheckSegments(segments);
  RAMReference x = self;
  // Starts with the receiver itself, so one that holds the array is its own holder. Each turn
  // moves to the creator; the search ends with nil when there is no creator, when it is of another
  // class, or after 64 moves. The limit matters because two objects that name each other as
  // creator, and neither of which holds the array, would otherwise be visited for ever.
  for (uint32_t step = 0; !HoldingCandidates(x, segments); ++step) {
    const RAMReference c = CandidatesCreator(x, segments);
    if (c.IsNil() || !IsA(c, kSegmentArrayHolderClass) || step == kLongestCreatorChain) return nilObject;
    x = c;
  }
  Check(IsA(x, kSegmentArrayHolderClass), __LINE__, "Implements(holder, SegmentArrayHolder_)");
  return x;
}

uint32_t UnfixedSegmentNumber(RAMReference self, RAMReference segments) {
  if (!CheckSegments(segments)) return 0;
  const Forward f = ForwardOf(self, segments);
  // For a holder every segment of the array counts as unfixed, so the answer is the block count.
  if (f.holding) return SegmentArray_BlockNumber(segments);
  return f.holder.IsNil() ? 0 : uint32_t(Send(f.holder, operation_UnfixedSegmentNumber, segments.Value()));
}

// An operation ending in At whose holder answers from the array alone.
template <class Answer>
ArgumentWord IndexedAnswer(RAMReference self, RAMReference segments, uint32_t index, OperationNumber operation,
                           Answer answer) {
  // The index is checked before anyone is asked, so answer runs only with a valid segment. A bad
  // array, a bad index and a missing holder all give 0, which callers read as a count of none, no
  // choice or, for the operations that return a text, nil. The holder receives the same operation
  // and finds itself holding, so its own answer ends the forwarding.
  if (!CheckSegmentsAndIndex(segments, index)) return 0;
  const Forward f = ForwardOf(self, segments);
  if (f.holding) return answer();
  return f.holder.IsNil() ? 0 : Send(f.holder, operation, segments.Value(), index);
}

// A segment without a current choice, or without a range for it, has length 0.
uint32_t ChoiceLength(RAMReference segments, uint32_t index) {
  const uint32_t c = SegmentCurrentChoiceAt(segments, index);
  TextRange range;
  return c > 0 && SegmentChoiceTextRangeAt(segments, index, c, &range) ? range.length : 0;
}

// A new text holding the range of the segment's candidates text; nil for
// no range.
RAMReference TextOfRange(RAMReference segments, uint32_t index, bool found, const TextRange& range) {
  if (!found) return nilObject;
  const RAMReference candidates = SegmentArray_CandidatesTextAt(segments, index);
  Check(IsA(candidates, HasText_), __LINE__, "Implements(text, HasText_)");
  // Tested again because the check above only reports; a range can't be copied out of something
  // that holds no text.
  if (!IsA(candidates, HasText_)) return nilObject;
  const RAMReference copy = CopyTextRange(candidates, &range);
  // Nil is kept for a choice that has no range. When a range was found but the copy is nil, the
  // caller still gets a text, an empty one.
  return copy.IsNil() ? NewText() : copy;
}

RAMReference CurrentChoiceText(RAMReference segments, uint32_t index) {
  const uint32_t c = SegmentCurrentChoiceAt(segments, index);
  TextRange range;
  // The range is filled while the arguments are worked out. TextOfRange takes it by reference, so
  // it sees the filled values in whatever order the arguments are evaluated; passed by value it
  // could be copied too early.
  return TextOfRange(segments, index, c != 0 && SegmentChoiceTextRangeAt(segments, index, c, &range), range);
}

// Differs from CurrentChoiceText in two ways: the choice is asked of the receiver, so a subclass
// can answer, and the range comes from the output pieces with their parts before and after the
// main one. With choice 0 no range is found and the result is nil.
RAMReference CurrentChoiceTextForSelection(RAMReference self, RAMReference segments, uint32_t index) {
  const uint32_t c = CurrentChoiceAt(self, segments, index);
  TextRange range;
  return TextOfRange(segments, index, SegmentChoiceRangeForSelectionAt(segments, index, c, &range), range);
}

uint32_t CurrentChoice(RAMReference self, RAMReference segments, uint32_t index) {
  const uint32_t choice = uint32_t(IndexedAnswer(self, segments, index, operation_CurrentChoiceAt,
                                                 [&] { return SegmentCurrentChoiceAt(segments, index); }));
  // Both numbers come from operations a subclass may answer, so this compares two independent
  // replies. The choice is returned whatever the outcome.
  Check(choice <= CandidateNumberAt(self, segments, index), __LINE__,
        "choiceNumber <= CandidateNumberAt(self, segmentArray, index)");
  return choice;
}

// The list belongs to the caller and is filled in place, by the receiver or by the holder it is
// passed on to. With no holder the list is left as it was, old contents included.
void CreateTextList(RAMReference self, RAMReference segments, uint32_t index, RAMReference list) {
  const Forward f = ForwardOf(self, segments);
  if (f.holding) {
    FillTextListForSelection(segments, index, list);
  } else if (!f.holder.IsNil()) {
    Send(f.holder, operation_CreateTextListForSelectionAt, segments.Value(), index, list.Value());
  }
}

bool SelectChoice(RAMReference self, RAMReference segments, uint32_t index, uint32_t choice) {
  if (!CheckSegmentsAndIndex(segments, index)) return false;
  // The mask takes the flag bits off first; with the don't-learn flag still set, a valid choice
  // would look larger than the number of candidates.
  Check((choice & kChoiceNumberMask) <= CandidateNumberAt(self, segments, index), __LINE__,
        "(choice & 0xffff) <= CandidateNumberAt(self, segmentArray, index)");
  const Forward f = ForwardOf(self, segments);
  if (f.holding) return SetSegmentChoice(segments, index, choice);
  return !f.holder.IsNil() && Truth(Send(f.holder, operation_SelectChoiceAt, segments.Value(), index, choice));
}

// With 3 candidates, choice 1 goes to 2, and choice 3 goes to 1 if wrap is set, else the result is
// false and the choice stays. A segment with no choice yet, 0, moves to the first candidate. Count
// and choice are both asked through the receiver, and so is the selection.
bool SelectNext(RAMReference self, RAMReference segments, uint32_t index, bool wrap) {
  const uint32_t n = CandidateNumberAt(self, segments, index);
  if (n == 0) return false;
  const uint32_t c = CurrentChoiceAt(self, segments, index);
  if (c < n) return SelectChoiceAt(self, segments, index, c + 1);
  return wrap && SelectChoiceAt(self, segments, index, 1);
}

// Choices 0 and 1 have nothing before them: without wrap the result is false, with it the last
// candidate is selected. The count is only needed, and only asked for, in that case; a count of 0
// also gives false, so choice 0 is never selected.
bool SelectPrevious(RAMReference self, RAMReference segments, uint32_t index, bool wrap) {
  const uint32_t c = CurrentChoiceAt(self, segments, index);
  if (c > 1) return SelectChoiceAt(self, segments, index, c - 1);
  if (!wrap) return false;
  const uint32_t n = CandidateNumberAt(self, segments, index);
  return n != 0 && SelectChoiceAt(self, segments, index, n);
}

// A creator that is another holder makes the candidates, and the array it returns is the answer;
// callers should go on with that reference. Without such a creator the array is taken to be
// complete and handed back. The comparison with self is needed because asking the receiver again
// would lead straight back here.
RAMReference MakeAll(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference c = CandidatesCreator(self, segments);
  if (IsA(c, kSegmentArrayHolderClass) && !Same(c, self)) return MakeAllCandidatesAt(c, segments, index);
  return segments;
}

// Accepting and giving up a choice go to the creator when it is another
// holder.
bool ToCreator(RAMReference self, RAMReference segments, uint32_t index, OperationNumber operation) {
  // False covers no creator, one of another class and one that is the receiver, besides a creator
  // that itself answers false. An object at the end of the chain therefore answers false unless
  // its subclass does more.
  const RAMReference c = CandidatesCreator(self, segments);
  if (!IsA(c, kSegmentArrayHolderClass)) return false;
  if (!Check(!Same(c, self), __LINE__, "DirectID(creator) != self")) return false;
  return Truth(Send(c, operation, segments.Value(), index));
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// Shared by the operations that have nothing to do or to count at this level; a subclass supplies
// the real work.
ArgumentWord Zero(ArgumentWord, A, uint32_t) { return 0; }

// The first argument word is the segment array and, for operations on one segment, the second is
// its index from 1; a third carries the list, the choice or the wrap flag. The names are what the
// routines are registered under, so each has to match its operation's routine exactly.
const Routine kRoutines[] = {
    {"SegmentArrayHolder_HoldingCandidates",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // At this level every object claims to hold whatever array it is asked about and, below,
       // names no creator. A subclass that leaves the array to another object has to answer 0 here
       // and name a creator, or the search for the holder ends at once.
       CheckSegments(Ref(a.words[0]));
       return 1;
     }},
    {"SegmentArrayHolder_CandidatesCreator",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       CheckSegments(Ref(a.words[0]));
       return nilObject.Value();
     }},
    {"SegmentArrayHolder_CandidatesHolder",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Holder(Ref(s), Ref(a.words[0])).Value(); }},
    {"SegmentArrayHolder_CandidatesInputData",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); }},
    {"SegmentArrayHolder_UnfixedSegmentNumber",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return UnfixedSegmentNumber(Ref(s), Ref(a.words[0])); }},
    {"SegmentArrayHolder_CandidatesUserAt",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); }},
    {"SegmentArrayHolder_CandidatesUserNumberAt", Zero},
    {"SegmentArrayHolder_CandidateNumberAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_CandidateNumberAt,
                            [&] { return SegmentArray_Field(sa, index, kCandidatesNumberOffset); });
     }},
    {"SegmentArrayHolder_CurrentChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CurrentChoice(Ref(s), Ref(a.words[0]), W(a.words[1]));
     }},
    {"SegmentArrayHolder_CurrentChoiceLengthAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_CurrentChoiceLengthAt, [&] { return ChoiceLength(sa, index); });
     }},
    {"SegmentArrayHolder_CurrentChoiceTextAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_CurrentChoiceTextAt,
                            [&] { return CurrentChoiceText(sa, index).Value(); });
     }},
    {"SegmentArrayHolder_CurrentChoiceTextForSelectionAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_CurrentChoiceTextForSelectionAt,
                            [&] { return CurrentChoiceTextForSelection(Ref(s), sa, index).Value(); });
     }},
    {"SegmentArrayHolder_InputLengthAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_InputLengthAt,
                            [&] { return SegmentInputLengthAt(sa, index); });
     }},
    {"SegmentArrayHolder_InputStartPointAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       return IndexedAnswer(Ref(s), sa, index, operation_InputStartPointAt,
                            [&] { return SegmentArray_Field(sa, index, kInputStartOffset); });
     }},
    {"SegmentArrayHolder_CreateTextListForSelectionAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CreateTextList(Ref(s), Ref(a.words[0]), W(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {"SegmentArrayHolder_SelectChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectChoice(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
    {"SegmentArrayHolder_SelectNextChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectNext(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"SegmentArrayHolder_SelectPreviousChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectPrevious(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"SegmentArrayHolder_MakeAllCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MakeAll(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     }},
    {"SegmentArrayHolder_RequestDontLearnChoice",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference sa = Ref(a.words[0]);
       const uint32_t index = W(a.words[1]);
       // The flag is added to the current number and sent as an ordinary selection, so it travels
       // to the holder like one. With choice 2 the word is 2 plus the flag; the number passes the
       // range check there, and SetSegmentChoice then acts on the flag alone.
       return SelectChoiceAt(Ref(s), sa, index, CurrentChoiceAt(Ref(s), sa, index) | kDontLearnChoiceFlag);
     }},
    {"SegmentArrayHolder_AcceptCurrentChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t index = W(a.words[1]);
       Check(0 < index, __LINE__, "0 < index");
       return ToCreator(Ref(s), Ref(a.words[0]), index, operation_AcceptCurrentChoiceAt);
     }},
    {"SegmentArrayHolder_UnuseCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t index = W(a.words[1]);
       Check(index != 0, __LINE__, "index != 0");
       return ToCreator(Ref(s), Ref(a.words[0]), index, operation_UnuseCandidatesAt);
     }},
    {"SegmentArrayHolder_CandidatesChangedAt", Zero},
    {"SegmentArrayHolder_PositionChanged", Zero},
};

}  // namespace

// This and the functions after it send the operation to the holder given, so the routine that runs
// is that of the object's own class. Calling the local helpers instead would pass over a
// subclass's version. References and counts come back in a wide argument word and are cut to 32
// bits.
bool HoldingCandidates(RAMReference holder, RAMReference segments) {
  return Truth(Send(holder, operation_HoldingCandidates, segments.Value()));
}
RAMReference CandidatesCreator(RAMReference holder, RAMReference segments) {
  return RAMReference(uint32_t(Send(holder, operation_CandidatesCreator, segments.Value())));
}
RAMReference CandidatesHolder(RAMReference holder, RAMReference segments) {
  return RAMReference(uint32_t(Send(holder, operation_CandidatesHolder, segments.Value())));
}
uint32_t CandidateNumberAt(RAMReference holder, RAMReference segments, uint32_t index) {
  return uint32_t(Send(holder, operation_CandidateNumberAt, segments.Value(), index));
}
uint32_t CurrentChoiceAt(RAMReference holder, RAMReference segments, uint32_t index) {
  return uint32_t(Send(holder, operation_CurrentChoiceAt, segments.Value(), index));
}
bool SelectChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, uint32_t choice) {
  return Truth(Send(holder, operation_SelectChoiceAt, segments.Value(), index, choice));
}
bool SelectNextChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, bool wrap) {
  return Truth(Send(holder, operation_SelectNextChoiceAt, segments.Value(), index, wrap));
}
bool SelectPreviousChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, bool wrap) {
  return Truth(Send(holder, operation_SelectPreviousChoiceAt, segments.Value(), index, wrap));
}
RAMReference MakeAllCandidatesAt(RAMReference holder, RAMReference segments, uint32_t index) {
  return RAMReference(uint32_t(Send(holder, operation_MakeAllCandidatesAt, segments.Value(), index)));
}
bool AcceptCurrentChoiceAt(RAMReference holder, RAMReference segments, uint32_t index) {
  return Truth(Send(holder, operation_AcceptCurrentChoiceAt, segments.Value(), index));
}
bool UnuseCandidatesAt(RAMReference holder, RAMReference segments, uint32_t index) {
  return Truth(Send(holder, operation_UnuseCandidatesAt, segments.Value(), index));
}

bool SetSegmentChoice(RAMReference segments, uint32_t index, uint32_t choice) {
  // The flag wins over the number: with it set the number in the low bits is ignored and the array
  // gets the special value in its place. Without it, only the bits under the mask reach the array.
  if ((choice & kDontLearnChoiceFlag) != 0) return SegmentSetCurrentChoiceAt(segments, index, kPMEChoiceDontLearn);
  return SegmentSetCurrentChoiceAt(segments, index, int32_t(choice & kChoiceNumberMask));
}

bool SegmentChoiceRangeForSelectionAt(RAMReference segments, uint32_t index, uint32_t choice, TextRange* range) {
  const RAMReference info = SegmentArray_CandidatesInformationAt(segments, index);
  // The range is written only when the result is true, so callers must test the result before they
  // use it. Choice 0 means none is selected and has no range.
  if (choice == 0 || !IsA(info, kOutputPieceArrayClass)) return false;
  OutputPieceRange first;
  if (!OutputPieceArray_BlockAt(info, 1, &first)) return false;
  // In a monolithic segment the one block describes all candidates, which lie end to end at equal
  // length. With a start of 10 and lengths 1, 3 and 1, each takes 5 characters, and choice 3
  // begins at 10 + 2 * 5 = 20. The choice isn't compared with the number of candidates here, so
  // callers must keep within it.
  if (SegmentArray_Field(segments, index, kInformationTypeOffset) == kPMESegInfoMonolithic) {
    const uint32_t length = uint32_t(first.lengthPre) + first.lengthMain + first.lengthPost;
    *range = {first.start + (choice - 1) * length, length};
    return true;
  }
  // Otherwise each candidate has a block of its own, numbered like the choices; a choice without a
  // block gives false.
  OutputPieceRange piece;
  if (!OutputPieceArray_BlockAt(info, choice, &piece)) return false;
  *range = {piece.start, uint32_t(piece.lengthPre) + piece.lengthMain + piece.lengthPost};
  return true;
}

void FillTextListForSelection(RAMReference segments, uint32_t index, RAMReference list) {
  // Emptied before anything else, so a segment without candidates leaves an empty list rather than
  // the entries of an earlier one.
  ObjectMethod(list.Value(), operation_DestroyContents);
  const uint32_t n = SegmentArray_Field(segments, index, kCandidatesNumberOffset);
  if (n == 0) return;
  const RAMReference candidates = SegmentArray_CandidatesTextAt(segments, index);
  // Adds one entry for each candidate, in order, so that the place in the list, counted from 1, is
  // the choice number to select.
  for (uint32_t i = 1; i <= n; ++i) {
    TextRange range;
    RAMReference copy = nilObject;
    if (IsA(candidates, HasText_) && SegmentChoiceRangeForSelectionAt(segments, index, i, &range))
      copy = CopyTextRange(candidates, &range, list);
    // A candidate whose range or text can't be had gets an empty text instead of being left out.
    // If candidate 2 of 3 were skipped, the third would move to place 2 and picking it would
    // select the wrong choice.
    if (copy.IsNil()) copy = CopyTextNear(NewText(), list);
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(copy.Value()));
  }
}

void InstallSegmentArrayHolderRoutines() { RegisterRoutines(kRoutines, &SegmentArrayHolderCode); }
