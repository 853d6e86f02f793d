/*
 * Finds which running recognizer made a segment array and answers the controller's questions from
 * that search. The recognizer list and the running number are asked of the controller object by
 * dispatch at each call, so nothing is cached here and changes to the list take effect at once.
 * Objects of an unexpected class are reported through Check, and mostly lead to nil or 0 instead
 * of being used.
 */
#include "Locales/Japan/HWRController.h"

#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextInput/HandwritingRecognizer.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "HWRController.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kHWRControllerClass == HWRController_);

using namespace japanese_input;

namespace {

constexpr Checks Check("Locales/Japan/HWRController");

RAMReference RecognizerList(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_RecognizerList)));
}

uint32_t CurrentRecognizerNumber(RAMReference self) {
  const RAMReference list = RecognizerList(self);
  // No list counts as no recognizers. Otherwise the answer is the length of the whole list, not
  // the number running.
  if (list.IsNil()) return 0;
  if (!Check(IsA(list, ObjectList_), __LINE__, "Implements(recognizerList, ObjectList_)")) return 0;
  return uint32_t(ObjectMethod(list.Value(), operation_Count));
}

RAMReference CurrentCandidates(RAMReference engine) {
  if (!Check(IsA(engine, HandwritingRecognizer_), __LINE__, "Implements(engine, HandwritingRecognizer_)"))
    return nilObject;
  const RAMReference candidates = HandwritingRecognizer_RecognizedData(engine);
  // This check does not stop the call: the data is returned whatever its class, so callers may
  // also get nil.
  Check(IsA(candidates, SegmentArray_), __LINE__, "Implements(candidates, SegmentArray_)");
  return candidates;
}

RAMReference InputData(RAMReference self, RAMReference segments) {
  // The array leads to its creator first, and the creator to the input it recognized; an array
  // nobody holds gives nil.
  const RAMReference creator = CandidatesCreator(self, segments);
  if (creator.IsNil()) return nilObject;
  if (!Check(IsA(creator, HandwritingRecognizer_), __LINE__, "Implements(recognizer, HandwritingRecognizer_)"))
    return nilObject;
  return HandwritingRecognizer_InputData(creator);
}

using native_routine_table::A;
using native_routine_table::Ref;

// HoldingCandidates and CandidatesCreator share one search, so an array is held exactly when it
// has a creator.
const Routine kRoutines[] = {
    {"HWRController_HoldingCandidates",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return !FindCandidatesRecognizer(Ref(s), Ref(a.words[0])).IsNil();
     }},
    {"HWRController_CandidatesCreator",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FindCandidatesRecognizer(Ref(s), Ref(a.words[0])).Value();
     }},
    {"HWRController_CandidatesInputData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InputData(Ref(s), Ref(a.words[0])).Value(); }},
    {"HWRController_CurrentCandidates",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CurrentCandidates(Ref(a.words[0])).Value(); }},
    {"HWRController_CurrentRecognizerNumber",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CurrentRecognizerNumber(Ref(s)); }},
};

}  // namespace

RAMReference FindCandidatesRecognizer(RAMReference self, RAMReference segments) {
  Check(IsA(segments, SegmentArray_), __LINE__, "Implements(segmentArray, SegmentArray_)");
  const RAMReference list = RecognizerList(self);
  if (list.IsNil()) return nilObject;
  if (!Check(IsA(list, ObjectList_), __LINE__, "Implements(recognizerList, ObjectList_)")) return nilObject;
  const uint32_t count = uint32_t(ObjectMethod(list.Value(), operation_Count));
  uint32_t n = uint32_t(ObjectMethod(self.Value(), operation_RunningRecognizerNumber));
  // Keeps the loop inside the list: with 5 said to be running and 3 entries, only entries 1 to 3
  // are searched.
  if (!Check(n <= count, __LINE__, "length <= Count(recognizerList)")) n = count;
  // A nil array must stop here, since a recognizer with no recognized data could otherwise pass
  // for its creator.
  if (segments.IsNil()) return nilObject;
  // List positions start at 1, so n itself is included, and n = 0 skips the loop.
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference r = ObjectList_At(list, i);
    // A wrong entry is passed over without ending the search, so a later recognizer can still
    // match.
    if (!Check(IsA(r, HandwritingRecognizer_), __LINE__, "Implements(recognizer, HandwritingRecognizer_)")) continue;
    if (Same(HandwritingRecognizer_RecognizedData(r), segments)) return r;
  }
  return nilObject;
}

void InstallHWRControllerRoutines() { RegisterRoutines(kRoutines, &HWRControllerCode); }
