/*
 * Stands in for a handwriting recognizer: it follows the protocol of a pattern matching engine but
 * recognizes nothing. Initializing creates the lists for the input and the recognized data,
 * getting ready restores the recognized data if it is missing, and matching puts one segment with
 * an empty candidate text into it. Most operations call the inherited method first and stop if
 * that fails, then record the new state in the engine's own fields. The class is put to use by
 * installing a prototype for the handwriting category.
 */
#include "Testing/HWREngine/HWREngine.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/HandwritingRecognizer.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

// The macro names the generated header that the include after it brings in. The field offsets used
// below come with the names of these three classes as prefixes.
#define TAVEL_GENERATED_HEADER "HWREngine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HandwritingRecognizer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PatternMatchingEngine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number is written out by hand in the header, so it is held against the generated one
// here.
static_assert(kHWREngineClass == HWREngine_);

namespace {

constexpr const char* kSource = "Testing/HWREngine/DummyHWREngine";
// Where the fields of this class end: their offset plus their size. An object shorter than this
// cannot hold them.
constexpr uint32_t kFieldsEnd = _HWREngine_fixedOffset_ + _HWREngine_leafSize_;

// A failed condition is reported only in a simulator build, but the result is returned in every
// build, so callers can still branch on it.
bool Check(bool holds, uint32_t line, const char* text) {
  if constexpr (kSimulatorBuild) {
    if (!holds) ReportFailedCheck(kSource, line, text);
  }
  return holds;
}

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool IsA(RAMReference object, ClassNumber kind) { return Exists(object) && Object_Implements(object, kind); }

// The engine's object when it has this class's fields; nil otherwise.
RAMReference Fields(RAMReference engine) {
  if (!IsA(engine, kHWREngineClass)) return nilObject;
  // The direct reference is the one the field accessors are given, and the size is checked before
  // a field is touched.
  const RAMReference object = Object_DirectID(engine);
  return Object_FixedSize(object) >= kFieldsEnd ? object : nilObject;
}

void SetState(RAMReference object, uint16_t state) {
  WriteHalfwordField(object, _PatternMatchingEngine_engineState_fixedOffset_, state);
}

bool Inherited(RAMReference engine, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  // Only the low byte of the answer counts as the truth value, so 0x100 would be false.
  return (InheritedObjectMethod(kHWREngineClass, engine.Value(), operation, arguments) & 0xFF) != 0;
}

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }

// The inherited part is set up first, then the fields of this engine. Without an object that has
// those fields it fails, where GetReady and Sleep still succeed.
bool Initialize(RAMReference engine) {
  if (!Inherited(engine, operation_PMEInitialize)) return false;
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return false;
  WriteHalfwordField(object, _PatternMatchingEngine_inputTiming_fixedOffset_, kInputTimingPieceByPiece);
  WriteHalfwordField(object, _PatternMatchingEngine_matchingQuality_fixedOffset_, 1);
  WriteWordField(object, _HandwritingRecognizer_characterKind_fixedOffset_, 0xFFFFFFFF);
  // Both lists are created near the engine, so they are placed with the object that refers to
  // them.
  WriteReferenceField(object, _HandwritingRecognizer_handwritingInputData_fixedOffset_,
                      Object_NewNear(ObjectList_, object, 0));
  WriteReferenceField(object, _HandwritingRecognizer_handwritingRecognizedData_fixedOffset_,
                      Object_NewNear(SegmentArray_, object, 0));
  WriteWordField(object, _HWREngine_prevCandidateNumber_fixedOffset_, 0);
  WriteHalfwordField(object, _HWREngine_prevCandidateCode_fixedOffset_, 0);
  // The state is written last, once the fields it vouches for are filled.
  SetState(object, kPMESleeping);
  return true;
}

bool GetReady(RAMReference engine) {
  if (!Inherited(engine, operation_PMEGetReady)) return false;
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return true;
  // Recognized data that is still there is kept, along with a segment from an earlier match; only
  // a missing array is replaced.
  if (HandwritingRecognizer_RecognizedData(object).IsNil())
    WriteReferenceField(object, _HandwritingRecognizer_handwritingRecognizedData_fixedOffset_,
                        Object_NewNear(SegmentArray_, object, 0));
  SetState(object, kPMETakingInput);
  return true;
}

// The one output piece of a candidate-less segment, after the last piece.
void AppendPiece(RAMReference pieces) {
  const uint32_t count = OutputPieceArray_BlockNumber(pieces);
  // The array is a flat list in which each piece takes up a fixed number of elements, so the
  // number of pieces times that size must equal the element count.
  Check(count * kOutputPieceElements == Count(pieces), __LINE__,
        "count * BlockElementNumber(rangeArray) == Count(rangeArray)");
  OutputPieceRange last;
  uint16_t start = 0;
  if (count > 0 && OutputPieceArray_BlockAt(pieces, count, &last))
    start = uint16_t(last.start + last.lengthPre + last.lengthMain + last.lengthPost);
  // Blocks are numbered from 1, so count + 1 appends. The piece has a main part of length one and
  // nothing before or after it.
  OutputPieceArray_AddBlockAt(pieces, count + 1, {start, 0, 1, 0});
}

bool Match(RAMReference engine, const ArgumentWords& arguments) {
  if (!Inherited(engine, operation_PMEMatch, arguments)) return false;
  // A real recognizer takes its time here: pen input goes on meanwhile.
  YieldToFeedBackFunction(1);
  // The fields are looked up only after the yield, since other code may have run in the meantime.
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return false;
  const SegmentationHint* hint = native_routine_table::P<const SegmentationHint>(arguments.words[0]);
  const RAMReference input = HandwritingRecognizer_InputData(object);
  uint32_t first = 1, count = 0;
  // No hint, or one of type 0, means the whole input: from the first stroke, as many as the list
  // holds. An input that is not a list counts as no strokes.
  if (hint == nullptr || hint->segHintType == 0) {
    count = IsA(input, ObjectList_) ? Count(input) : 0;
  } else {
    // Hints count strokes from 0 and first counts from 1. A hint with start 2 and length 3 gives
    // first = 3 and count = 3, and the segment below stores 3 - 1 = 2 as its start again.
    first = hint->inputPiece.start + 1u;
    count = hint->inputPiece.length;
  }

  const RAMReference candidateText = NewText();
  const RAMReference pieces = Object_NewNear(OutputPieceArray_, object, 0);
  const RAMReference segments = HandwritingRecognizer_RecognizedData(object);
  // The one check here that ends the match, because without the array there is nowhere to put the
  // segment. The others only report.
  if (!Check(!segments.IsNil(), __LINE__, "segmentArray != nilObject")) return false;
  // The segment of the previous match goes first, so the new one, added at position 1, is again
  // the only one.
  if (SegmentArray_BlockNumber(segments) == 1) {
    Check(Count(segments) == kSegmentElements, __LINE__, "Count(segmentArray) == BlockElementNumber(segmentArray)");
    SegmentArray_DestroyCandidateAt(segments, 1);
  }
  Check(Count(segments) == 0, __LINE__, "Count(segmentArray) == 0");
  // The input is tested only to report a wrong type; the strokes themselves are never read.
  Check(IsA(input, ObjectList_), __LINE__, "Implements(inputData, ObjectList_)");
  if (IsA(input, ObjectList_))
    Check(IsA(ObjectList_At(input, 1), IntegerList_), __LINE__, "Implements(strokeList, IntegerList_)");

  const uint32_t segmentNumber = SegmentArray_BlockNumber(segments);
  Check(segmentNumber * kSegmentElements == Count(segments), __LINE__,
        "segmentNumber * BlockElementNumber(segmentArray) == Count(segmentArray)");
  Check(HasText_TextLength(candidateText) == 0, __LINE__, "TextLength(candidateText) == 0");
  AppendPiece(pieces);
  // The segment covers the strokes by start and length, with no candidates and no choice made.
  const SegmentInfo info{uint16_t(first - 1), uint16_t(count), 0, kPMEChoiceNotMade, 0, kPMESegInfoMonolithic};
  SegmentArray_AddCandidateAt(segments, 1, info, candidateText, pieces);
  Check(Count(segments) == kSegmentElements, __LINE__, "Count(segmentArray) == BlockElementNumber(segmentArray)");
  // The state changes only when the segment is in place, so a match that returned false earlier
  // leaves the old state.
  SetState(object, kPMEMatching);
  return true;
}

bool Accept(RAMReference engine, uint16_t index) {
  // Accepting does not call the inherited method and leaves both the state and the recognized data
  // as they are.
  const RAMReference segments = HandwritingRecognizer_RecognizedData(engine);
  return Exists(segments) && index < Count(segments);
}

bool Sleep(RAMReference engine) {
  if (!Inherited(engine, operation_PMESleep)) return false;
  const RAMReference object = Fields(engine);
  // Only the state changes. The recognized data stays until the next match replaces it.
  if (!object.IsNil()) SetState(object, kPMESleeping);
  return true;
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

using text_input_code_words::Routine;
// The code words follow one another from a fixed base: slot 2 gives SystemCode(45062).
constexpr CodeWord HWREngineCode(uint32_t slot) { return SystemCode(45060 + slot); }

// The entries hold no code words of their own; HWREngineCode supplies them at registration.
// Matching again is refused with 0, and the request for hiragana only is accepted with 1, neither
// having an effect on the engine.
const Routine kRoutines[] = {
    {"HWREngine_PMEGetReady", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GetReady(Ref(s)); }},
    {"HWREngine_PMEInput",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMEInput, a); }},
    {"HWREngine_PMEMatch", [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Match(Ref(s), a); }},
    {"HWREngine_PMERematch", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"HWREngine_PMEAccept",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Accept(Ref(s), uint16_t(W(a.words[0]))); }},
    {"HWREngine_PMESleep", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Sleep(Ref(s)); }},
    {"HWREngine_PMEInitialize", [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Initialize(Ref(s)); }},
    {"HWREngine_AcceptHiraganaOnlyRecognition", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
};

}  // namespace

void HWREngine_ReinitializeClass() {
  const RAMReference prototype = Object_NewSystemPersistent(kHWREngineClass, 0);
  if (!Check(!prototype.IsNil(), __LINE__, "prototype != nilObject")) return;
  // The new prototype is made current before the old one is destroyed, so the category is not left
  // naming a destroyed object.
  const RAMReference replaced = SetCurrentPMEPrototype(prototype, kHandwritingEngineCategory);
  // There may be no earlier prototype, and the answer may be the very object just installed.
  // Comparing direct references keeps that one from being destroyed.
  if (Exists(replaced) && Object_DirectID(replaced) != Object_DirectID(prototype)) Object_Destroy(replaced);
}

void InstallHWREngineRoutines() { text_input_code_words::RegisterRoutines(kRoutines, &HWREngineCode); }
