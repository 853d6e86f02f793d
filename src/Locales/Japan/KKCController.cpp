/*
 * Runs a kana-kanji conversion and answers questions about the segment array it produced.
 * KKCMatchText checks its arguments, readies the converter, gives it the reading, asks for a match
 * and returns the converter's data. The converter is kept by the controller and reached through
 * its KKCEngine operation, so later calls use the same one. The holding, creator and input data
 * routines compare a given array with the converter's present data, so their answers change with
 * the next conversion.
 */
#include "Locales/Japan/KKCController.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/TextInputConverter.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "KKCController.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kKKCControllerClass == KKCController_);

using namespace japanese_input;

namespace {

constexpr Checks Check("Locales/Japan/KKCController");

// Nil until PrepareEngine has set an engine; callers have to test for it.
RAMReference Engine(RAMReference self) { return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_KKCEngine))); }

// True when the array is the engine's present converted data; one that a later conversion has
// replaced answers false. Having no engine yet is an ordinary false, but an engine without data is
// also reported as a failed check.
bool Holding(RAMReference self, RAMReference segments) {
  Check(IsA(segments, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)");
  const RAMReference engine = Engine(self);
  if (engine.IsNil() || segments.IsNil()) return false;
  const RAMReference converted = TextInputConverter_ConvertedData(engine);
  if (!Check(!converted.IsNil(), __LINE__, "kkcCandidates != nilObject")) return false;
  return Same(converted, segments);
}

// An array this controller does not hold has no creator here, and InputData passes that nil on.
RAMReference Creator(RAMReference self, RAMReference segments) {
  return HoldingCandidates(self, segments) ? Engine(self) : nilObject;
}

RAMReference InputData(RAMReference self, RAMReference segments) {
  const RAMReference creator = CandidatesCreator(self, segments);
  return creator.IsNil() ? nilObject : TextInputConverter_InputData(creator);
}

// An engine of the wrong class gives nil. The second check only reports: whatever the converter
// holds is returned.
RAMReference CurrentCandidates(RAMReference engine) {
  if (!Check(IsA(engine, TextInputConverter_), __LINE__, "Implements(engine, TextInputConverter_)")) return nilObject;
  const RAMReference candidates = TextInputConverter_ConvertedData(engine);
  Check(IsA(candidates, SegmentArray_), __LINE__, "Implements(candidates, SegmentArray_)");
  return candidates;
}

// Reports a false answer from the engine but does not stop anything; the caller decides whether to
// go on.
bool Succeeds(RAMReference engine, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return Check(Truth(ObjectMethod(engine.Value(), operation, arguments)), __LINE__, "result");
}

// Takes the current engine of the category on the first call and stores it with SetKKCEngine,
// where later calls find it. The conversion mode is set on every call and before PMEGetReady, so
// that the engine gets ready under the mode of this conversion.
RAMReference PrepareEngine(RAMReference self, uint32_t mode) {
  RAMReference engine = Engine(self);
  if (engine.IsNil()) {
    engine = GetCurrentPMEInstance(kKanaKanjiEngineCategory);
    if (engine.IsNil()) return nilObject;
    Check(IsA(engine, TextInputConverter_), __LINE__, "Implements(engine, TextInputConverter_)");
    ObjectMethod(self.Value(), operation_SetKKCEngine, Arguments(engine.Value()));
    // Data of the wrong kind in a newly taken engine is reported and the work goes on. Nil passes,
    // as the engine may not have converted anything yet.
    const RAMReference reading = TextInputConverter_InputData(engine);
    Check(reading.IsNil() || IsA(reading, HasText_), __LINE__,
          "TextConversionInputData(engine) == nilObject || Implements(TextConversionInputData(engine), HasText_)");
    const RAMReference converted = TextInputConverter_ConvertedData(engine);
    Check(converted.IsNil() || IsA(converted, SegmentArray_), __LINE__,
          "TextInputConvertedData(engine) == nilObject || Implements(TextInputConvertedData(engine), SegmentArray_)");
  }
  // Tested again because the engine may have come from the controller, and because the check in
  // the branch above only reports.
  if (!Check(IsA(engine, TextInputConverter_), __LINE__, "Implements(engine, TextInputConverter_)")) return nilObject;
  ObjectMethod(engine.Value(), operation_SetConversionMode, Arguments(mode));
  Succeeds(engine, operation_PMEGetReady);
  return engine;
}

// Measures the range against the reading the engine holds, not the one the caller passed. With a
// reading of 6 characters, the range {2, 3} ends at 5 and gives the hint {1, 0, {2, 3}}; no range
// gives {0, 0, {0, 6}}, the whole reading.
bool MatchInput(RAMReference engine, const TextRange* range) {
  const RAMReference reading = TextInputConverter_InputData(engine);
  if (!Check(IsA(reading, HasText_), __LINE__, "Implements(yomiText, HasText_)")) return false;
  const uint32_t length = HasText_TextLength(reading);
  SegmentationHint hint;
  if (range != nullptr) {
    if (!Check(range->start + range->length <= length, __LINE__, "range->start + range->length <= TextLength(yomiText)"))
      return false;
    hint = {1, 0, {uint16_t(range->start), uint16_t(range->length)}};
  } else {
    hint = {0, 0, {0, uint16_t(length)}};
  }
  return Succeeds(engine, operation_PMEMatch, Arguments(&hint));
}

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

const Routine kRoutines[] = {
    {"KKCController_HoldingCandidates",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Holding(Ref(s), Ref(a.words[0])); }},
    {"KKCController_CandidatesCreator",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Creator(Ref(s), Ref(a.words[0])).Value(); }},
    {"KKCController_CandidatesInputData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InputData(Ref(s), Ref(a.words[0])).Value(); }},
    {"KKCController_CurrentCandidates",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CurrentCandidates(Ref(a.words[0])).Value(); }},
    {"KKCController_KKCMatchText",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return KKCMatchText(Ref(s), Ref(a.words[0]), P<const TextRange>(a.words[1]), W(a.words[2])).Value();
     }},
};

}  // namespace

RAMReference KKCMatchText(RAMReference self, RAMReference reading, const TextRange* range, uint32_t mode) {
  // A bad reading or range is reported and converts nothing: the
  // converter would be handed what it cannot take.
  if (!Check(IsA(reading, HasText_), __LINE__, "Implements(yomiText, HasText_)")) return nilObject;
  if (!Check(range == nullptr || HasText_TextLength(reading) >= range->start + range->length, __LINE__,
             "range == nil || TextLength(yomiText) >= range->start + range->length"))
    return nilObject;
  const RAMReference engine = PrepareEngine(self, mode);
  if (!Check(!engine.IsNil(), __LINE__, "engine != nilObject")) return nilObject;
  // The reading has to go in before the match, which takes its text and length from the engine.
  Succeeds(engine, operation_PMEInput, Arguments(reading.Value()));
  MatchInput(engine, range);
  // The two steps above report their failures but do not end the call; the array the converter now
  // holds decides what is returned.
  const RAMReference segments = TextInputConverter_ConvertedData(engine);
  if (!Check(!segments.IsNil(), __LINE__, "segmentArray != nilObject")) return nilObject;
  if (!Check(IsA(segments, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)")) return nilObject;
  // Only a report: an array whose first segment has no candidates is still returned.
  Check(CandidateNumberAt(self, segments, 1) != 0, __LINE__, "CandidateNumberAt(self, segmentArray, 1) != 0");
  return segments;
}

void InstallKKCControllerRoutines() { RegisterRoutines(kRoutines, &KKCControllerCode); }
