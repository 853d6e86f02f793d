/*
 * Reads and edits an engine's result, which is spread over the array's own short integers and two
 * parallel object lists. AddCandidateAt inserts into all three and Take removes from all three, so
 * that one segment number finds its share in each. IsSegments and Holds guard the access: a nil or
 * foreign object counts as an array with no segments, and a missing segment gives 0, nil or false.
 * The choice functions chain: the current choice names a candidate, its output piece gives a
 * stretch of the candidates text, and HWRCurrentCharacterAt reads the character there. The table
 * at the end offers these functions as native routines.
 */
#include "ViewSystem/TextInput/SegmentArray.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SegmentArray.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SegmentArray.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number in SegmentArray.h is written by hand; this stops the build when it differs from
// the generated one.
static_assert(kSegmentArrayClass == SegmentArray_);

namespace {

// The end of the class's own fields. An object shorter than this cannot hold the two list
// references, so IsSegments refuses it.
constexpr uint32_t kFieldsEnd = _SegmentArray_fixedOffset_ + _SegmentArray_leafSize_;
// These positions, with the three in the header, follow the member order of SegmentInfo. BlockAt
// and AddCandidateAt copy by that same order, so a member moved in the struct must move here and
// in both functions.
constexpr uint32_t kEngineChoiceOffset = 2, kClientChoiceOffset = 3, kOtherInfoOffset = 5;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The tests go from cheap to specific: class and size are asked only of an object that exists. The
// size test comes last and lets ListField read the fields without running past the object.
bool IsSegments(RAMReference segments) {
  return Exists(segments) && Object_Implements(segments, kSegmentArrayClass) &&
         Object_FixedSize(Object_DirectID(segments)) >= kFieldsEnd;
}
RAMReference ListField(RAMReference segments, uint32_t offset) {
  return ReadReferenceField(Object_DirectID(segments), offset);
}
RAMReference TextList(RAMReference segments) {
  return ListField(segments, _SegmentArray_candidatesTextList_fixedOffset_);
}
RAMReference InformationList(RAMReference segments) {
  return ListField(segments, _SegmentArray_candidatesInformationList_fixedOffset_);
}
// A list that was never made counts as empty, so EntryOf answers nil for it instead of calling a
// missing object.
uint32_t CountOf(RAMReference list) { return Exists(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0; }
RAMReference EntryOf(RAMReference list, uint32_t index) {
  if (index == 0 || index > CountOf(list)) return nilObject;
  return ObjectList_At(list, index);
}
// The elements count from 1 as the segments do: segment 1 starts at element 1, segment 2 at 7,
// segment 3 at 13.
uint32_t FirstElement(uint32_t segment) { return (segment - 1) * kSegmentElements + 1; }
// Segment 0 is refused here because FirstElement would wrap below zero for it. BlockNumber answers
// 0 for anything that is no segment array, so this one test covers a bad array too.
bool Holds(RAMReference segments, uint32_t segment) {
  return segment != 0 && segment <= SegmentArray_BlockNumber(segments);
}

// Segment k out of the array and its two lists; what it held, answered.
struct Taken {
  RAMReference text, information;
};
// Both entries are read before anything is removed, since a removal moves the later entries down.
// Each list is checked against its own count, as it may be missing or shorter than the array.
// Taking segment 2 removes elements 7 to 12, and the old segment 3 is then segment 2 everywhere.
// The caller must have checked the segment with Holds.
Taken Take(RAMReference segments, uint32_t segment) {
  Taken taken{EntryOf(TextList(segments), segment), EntryOf(InformationList(segments), segment)};
  if (segment <= CountOf(TextList(segments)))
    ObjectMethod(TextList(segments).Value(), operation_RemoveAt, Arguments(segment));
  if (segment <= CountOf(InformationList(segments)))
    ObjectMethod(InformationList(segments).Value(), operation_RemoveAt, Arguments(segment));
  ObjectMethod(segments.Value(), kRemoveElementsAtOperation, Arguments(FirstElement(segment), kSegmentElements));
  return taken;
}

}  // namespace

uint32_t SegmentArray_BlockNumber(RAMReference segments) {
  // The division drops an incomplete segment at the end: 13 elements make 2 segments.
  return IsSegments(segments) ? FixedList_Count(segments) / kSegmentElements : 0;
}

uint16_t SegmentArray_Field(RAMReference segments, uint32_t segment, uint32_t offset) {
  // The offset is held below six because a larger one would read into the next segment. The 0
  // answered here looks the same as a stored 0, so callers that must tell them apart ask Holds
  // first.
  if (!Holds(segments, segment) || offset >= kSegmentElements) return 0;
  return uint16_t(ObjectMethod(segments.Value(), kShortIntegerAtOperation, Arguments(FirstElement(segment) + offset)));
}

bool SegmentArray_BlockAt(RAMReference segments, uint32_t segment, SegmentInfo* info) {
  if (info == nullptr || !Holds(segments, segment)) return false;
  uint16_t f[kSegmentElements];
  // Gathers all six fields before writing the record, in SegmentInfo's member order.
  for (uint32_t i = 0; i < kSegmentElements; ++i) f[i] = SegmentArray_Field(segments, segment, i);
  *info = {f[0], f[1], f[2], f[3], f[4], f[5]};
  return true;
}

bool SegmentArray_AddCandidateAt(RAMReference segments, uint32_t segment, const SegmentInfo& info, RAMReference text,
                                 RAMReference information) {
  // The refusal comes before the first change, so a refused call leaves the array and its lists as
  // they were. With 2 segments, 1 to 3 are accepted and 3 appends.
  if (!IsSegments(segments) || segment == 0 || segment > SegmentArray_BlockNumber(segments) + 1) return false;
  const RAMReference object = Object_DirectID(segments);
  // The lists are made only when the first segment is added; an array without segments may have
  // none. A list already there is kept.
  for (uint32_t offset : {uint32_t(_SegmentArray_candidatesTextList_fixedOffset_),
                          uint32_t(_SegmentArray_candidatesInformationList_fixedOffset_)})
    if (!Exists(ReadReferenceField(object, offset))) WriteReferenceField(object, offset, ObjectList_NewList());
  const uint16_t fields[kSegmentElements] = {info.inputPieceStart, info.inputPieceLength,     info.engineChoice,
                                             info.clientChoice,    info.numberOfOutputPieces, info.otherInfo};
  const uint32_t first = FirstElement(segment);
  // Each insertion pushes the rest up by one, so the position must advance with i to keep the
  // fields in order. A new segment 2 fills elements 7 to 12 and the old segment 2 then starts at
  // 13.
  for (uint32_t i = 0; i < kSegmentElements; ++i)
    ObjectMethod(segments.Value(), kAddShortIntegerAtOperation, Arguments(first + i, uint32_t(fields[i])));
  // The references are inserted even when nil: an entry left out would shift the later segments'
  // texts or information against their fields.
  ObjectMethod(TextList(segments).Value(), kAddAtOperation, Arguments(segment, text.Value()));
  ObjectMethod(InformationList(segments).Value(), kAddAtOperation, Arguments(segment, information.Value()));
  return true;
}

RAMReference SegmentArray_CandidatesTextAt(RAMReference segments, uint32_t segment) {
  return Holds(segments, segment) ? EntryOf(TextList(segments), segment) : nilObject;
}
RAMReference SegmentArray_CandidatesInformationAt(RAMReference segments, uint32_t segment) {
  return Holds(segments, segment) ? EntryOf(InformationList(segments), segment) : nilObject;
}

// The choice is written unchecked, kPMEChoiceNotMade included. SegmentSetCurrentChoiceAt is the
// one that tests a choice against the candidates.
bool SegmentArray_ChangeClientChoiceAt(RAMReference segments, uint32_t segment, uint16_t choice) {
  if (!Holds(segments, segment)) return false;
  ObjectMethod(segments.Value(), kReplaceShortIntegerAtOperation,
               Arguments(FirstElement(segment) + kClientChoiceOffset, uint32_t(choice)));
  return true;
}

bool SegmentArray_DestroyCandidateAt(RAMReference segments, uint32_t segment) {
  if (!Holds(segments, segment)) return false;
  // The segment is out of the array and lists before its objects are destroyed, so the array never
  // refers to a destroyed object.
  const Taken taken = Take(segments, segment);
  if (Exists(taken.text)) Object_Destroy(taken.text);
  if (Exists(taken.information)) Object_Destroy(taken.information);
  return true;
}

bool SegmentArray_RemoveCandidateAt(RAMReference segments, uint32_t segment) {
  if (!Holds(segments, segment)) return false;
  // The answer of Take is dropped, so a caller who wants the text and information must fetch them
  // before this call.
  Take(segments, segment);
  return true;
}

void DestroySegmentArray(RAMReference segments) {
  if (!IsSegments(segments)) return;
  // Both references are read from the array up front, and the array itself goes last.
  for (const RAMReference list : {TextList(segments), InformationList(segments)}) {
    if (!Exists(list)) continue;
    // Going from the last entry down means a removal moves none of the entries still to come. The
    // count is unsigned, but the loop ends at 0 before it could wrap, and an empty list is not
    // entered.
    for (uint32_t i = CountOf(list); i >= 1; --i) {
      const RAMReference entry = ObjectList_At(list, i);
      ObjectMethod(list.Value(), operation_RemoveAt, Arguments(i));
      if (Exists(entry)) Object_Destroy(entry);
    }
    Object_Destroy(list);
  }
  Object_Destroy(segments);
}

// Here n counts from 0, so n equal to the number of segments is already out of range. A segment
// takes 12 bytes, six elements of two bytes: n = 2 gives the address 24 bytes past the first
// element.
uint32_t SegmentArray_BeginReadNthSegment(RAMReference segments, uint32_t n) {
  if (n >= SegmentArray_BlockNumber(segments)) return 0;
  const Address header = FixedListHeaderWord(Object_DirectID(segments));
  if (header.IsNil()) return 0;
  return FixedListElements(Object_DirectID(segments), header).Value() + n * kSegmentElements * 2;
}

// The client's choice goes before the engine's, which counts only while the client has made none.
// With engine choice 2, client choice 0xFFFF answers 3, client choice 0 answers 1, and either of
// the two named refusals answers 0.
uint32_t SegmentCurrentChoiceAt(RAMReference segments, uint32_t segment) {
  if (SegmentArray_Field(segments, segment, kCandidatesNumberOffset) == 0) return 0;
  const uint16_t client = SegmentArray_Field(segments, segment, kClientChoiceOffset);
  // kPMEChoiceDontLearn is the lowest of the three special values, so whatever lies below it is a
  // candidate's number.
  if (client < kPMEChoiceDontLearn) return uint32_t(client) + 1;
  if (client == kPMEChoiceNotMade) return uint32_t(SegmentArray_Field(segments, segment, kEngineChoiceOffset)) + 1;
  return 0;
}

bool SegmentSetCurrentChoiceAt(RAMReference segments, uint32_t segment, int32_t choice) {
  if (!Holds(segments, segment)) return false;
  uint16_t client;
  // The order of the tests matters: the named choices as signed 16-bit numbers are -2 and -3,
  // which the test for negative numbers would otherwise refuse. -1 is refused, so a choice cannot
  // be set back to not made through this function.
  if (choice == 0) {
    client = kPMEChoiceAllWrong;
  } else if (choice == kPMEChoiceAllWrong || choice == kPMEChoiceDontLearn || choice == int16_t(kPMEChoiceAllWrong) ||
             choice == int16_t(kPMEChoiceDontLearn)) {
    // The two named choices, as they are or as signed 16-bit numbers.
    client = uint16_t(choice);
  } else if (choice < 0 || choice > int32_t(SegmentArray_Field(segments, segment, kCandidatesNumberOffset))) {
    // Any other negative number is no choice at all, and neither is one past
    // the candidates.
    return false;
  } else {
    // From counting by 1 to counting by 0: choice 3 is stored as 2, which SegmentCurrentChoiceAt
    // turns back into 3.
    client = uint16_t(choice - 1);
  }
  SegmentArray_ChangeClientChoiceAt(segments, segment, client);
  // Reads the field back, so true means that the array now holds the choice.
  return SegmentArray_Field(segments, segment, kClientChoiceOffset) == client;
}

bool SegmentChoiceTextRangeAt(RAMReference segments, uint32_t segment, uint32_t choice, TextRange* range) {
  const RAMReference information = SegmentArray_CandidatesInformationAt(segments, segment);
  if (!Exists(information) || range == nullptr || choice == 0) return false;
  OutputPieceRange p;
  // In a monolithic segment the first output piece describes the candidates together: they lie one
  // after another with equal lengths. With start 0 and lengths 1, 3 and 1 the stride is 5, and
  // choice 3 begins at 0 + 1 + 2 * 5 = 11 with length 3.
  if (SegmentArray_Field(segments, segment, kOtherInfoOffset) == kPMESegInfoMonolithic) {
    if (!OutputPieceArray_BlockAt(information, 1, &p)) return false;
    const uint32_t stride = uint32_t(p.lengthPre) + p.lengthMain + p.lengthPost;
    *range = {p.start + p.lengthPre + (choice - 1) * stride, p.lengthMain};
    return true;
  }
  // Otherwise each candidate has an output piece of its own, and only the part before the main
  // stretch is skipped.
  if (!OutputPieceArray_BlockAt(information, choice, &p)) return false;
  *range = {uint32_t(p.start) + p.lengthPre, p.lengthMain};
  return true;
}

uint32_t SegmentInputLengthAt(RAMReference segments, uint32_t segment) {
  return SegmentArray_Field(segments, segment, kInputLengthOffset);
}

// Each step that yields nothing ends in kUnrecognizedCharacter: no current choice, no range, a
// main stretch of other than one character, no text, or a start at or past the text's end. The
// last test keeps CharacterAfter within the text.
char16_t HWRCurrentCharacterAt(RAMReference segments, uint32_t segment) {
  const uint32_t choice = SegmentCurrentChoiceAt(segments, segment);
  if (choice == 0) return kUnrecognizedCharacter;
  TextRange range{};
  if (!SegmentChoiceTextRangeAt(segments, segment, choice, &range) || range.length != 1) return kUnrecognizedCharacter;
  const RAMReference text = SegmentArray_CandidatesTextAt(segments, segment);
  if (!Exists(text) || range.start >= HasText_TextLength(text)) return kUnrecognizedCharacter;
  return CharacterAfter(text, range.start);
}

namespace {

using native_routine_table::I;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

// Gives a field reader the signature of a table row, so one template serves the rows that answer a
// single field.
template <uint32_t Offset>
ArgumentWord FieldRoutine(ArgumentWord s, A a, uint32_t) {
  return SegmentArray_Field(Ref(s), W(a.words[0]), Offset);
}

// A row's place in the table is its slot and so its code word: the first row gets 37760. A row put
// in the middle shifts those after it, and a 31st would run into the output piece array's range at
// 37790.
const Routine kRoutines[] = {
    {"SegmentArray_BlockElementNumber", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return kSegmentElements; }},
    {"SegmentArray_BlockNumber",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SegmentArray_BlockNumber(Ref(s)); }},
    {"SegmentArray_BlockAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SegmentArray_BlockAt(Ref(s), W(a.words[0]), P<SegmentInfo>(a.words[1]));
       return 0;
     }},
    {"SegmentArray_AddCandidateAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const SegmentInfo* info = P<const SegmentInfo>(a.words[1]);
       if (info != nullptr) SegmentArray_AddCandidateAt(Ref(s), W(a.words[0]), *info, Ref(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {"SegmentArray_CandidatesInformationAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_CandidatesInformationAt(Ref(s), W(a.words[0])).Value();
     }},
    {"SegmentArray_CandidatesNumberAt", FieldRoutine<kCandidatesNumberOffset>},
    {"SegmentArray_CandidatesTextAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_CandidatesTextAt(Ref(s), W(a.words[0])).Value();
     }},
    {"SegmentArray_ChangeClientChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low 16 bits are kept, so -1 from the caller is stored as 0xFFFF,
       // kPMEChoiceNotMade.
       return SegmentArray_ChangeClientChoiceAt(Ref(s), W(a.words[0]), uint16_t(W(a.words[1]))) ? 1 : 0;
     }},
    {"SegmentArray_ClientChoiceAt", FieldRoutine<kClientChoiceOffset>},
    {"SegmentArray_DestroyCandidateAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_DestroyCandidateAt(Ref(s), W(a.words[0])) ? 1 : 0;
     }},
    {"SegmentArray_EngineChoiceAt", FieldRoutine<kEngineChoiceOffset>},
    {"SegmentArray_InformationTypeAt", FieldRoutine<kOtherInfoOffset>},
    {"SegmentArray_InputRangeAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPieceRange* range = P<InputPieceRange>(a.words[1]);
       // Holds is asked first because the field reader would answer 0 and 0 for a missing segment;
       // this way the caller's range stays untouched.
       if (range != nullptr && Holds(Ref(s), W(a.words[0])))
         *range = {SegmentArray_Field(Ref(s), W(a.words[0]), kInputStartOffset),
                   SegmentArray_Field(Ref(s), W(a.words[0]), kInputLengthOffset)};
       return 0;
     }},
    {"SegmentArray_RemoveCandidateAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_RemoveCandidateAt(Ref(s), W(a.words[0])) ? 1 : 0;
     }},
    // The intrinsics: the array comes first.
    {"SegmentArray_SetClientChoice",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // This intrinsic counts segments from 0, hence the 1 added. An argument of -1 becomes
       // segment 0, which is refused.
       SegmentArray_ChangeClientChoiceAt(Ref(s), W(a.words[0]) + 1, uint16_t(W(a.words[1])));
       return 0;
     }},
    {"SegmentArray_ClientChoice",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_Field(Ref(s), W(a.words[0]) + 1, kClientChoiceOffset);
     }},
    {"SegmentArray_DestroySegmentArray",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DestroySegmentArray(Ref(s));
       return 0;
     }},
    {"SegmentArray_EndReadNthSegment", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"SegmentArray_BeginReadNthSegment",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SegmentArray_BeginReadNthSegment(Ref(s), W(a.words[0]));
     }},
    {"SegmentArray_SegmentCurrentChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SegmentCurrentChoiceAt(Ref(s), W(a.words[0])); }},
    {"SegmentArray_SegmentChoiceTextRangeAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextRange* out = P<TextRange>(a.words[2]);
       // Answers the address of the caller's own range record on success, and 0 otherwise.
       return SegmentChoiceTextRangeAt(Ref(s), W(a.words[0]), W(a.words[1]), out) ? a.words[2] : 0;
     }},
    {"SegmentArray_SegmentInputLengthAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SegmentInputLengthAt(Ref(s), W(a.words[0])); }},
    {"SegmentArray_SegmentSetCurrentChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The choice is read as a signed number, so that the negative forms reach the tests in
       // SegmentSetCurrentChoiceAt.
       return SegmentSetCurrentChoiceAt(Ref(s), W(a.words[0]), I(a.words[1])) ? 1 : 0;
     }},
    {"SegmentArray_HWRCurrentCharacterAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HWRCurrentCharacterAt(Ref(s), W(a.words[0])); }},
};

}  // namespace

void InstallSegmentArrayRoutines() {
  text_input_code_words::RegisterRoutines(kRoutines, &text_input_code_words::SegmentArrayCode);
}
