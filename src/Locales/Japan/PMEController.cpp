/*
 * Moves the current choice of a segment among its candidates and asks the pattern matching engine
 * for more when they run out. Routines start from a segment array and look up its creator, the
 * engine or another controller that made it. Engine work is sent back through the controller's own
 * operations, so that a subclass can replace it. Segment and choice numbers count from 1 here. A
 * rematch may leave the candidates in a new array, so the engine's current array has to be read
 * again afterwards.
 */
#include "Locales/Japan/PMEController.h"

#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/SegmentArrayHolder.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PMEController.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kPMEControllerClass == PMEController_);

using namespace japanese_input;

namespace {

constexpr Checks Check("Locales/Japan/PMEController");

// Reports a creator that is no engine; the callers here go on whatever it answers.
bool CheckEngine(RAMReference creator) {
  return Check(IsA(creator, PatternMatchingEngine_), __LINE__, "Implements(creator, PatternMatchingEngine_)");
}

// The engine counts segments from 0 and the controller from 1: segment 1 is sent as 0.
bool EngineAccept(RAMReference engine, uint32_t index) {
  return Truth(ObjectMethod(engine.Value(), operation_PMEAccept, Arguments(uint16_t(index - 1))));
}

bool Rematch(RAMReference engine, uint32_t index, uint32_t delta) {
  Check(IsA(engine, PatternMatchingEngine_), __LINE__, "Implements(engine, PatternMatchingEngine_)");
  Check(index != 0, __LINE__, "index != 0");
  const bool result = Truth(ObjectMethod(engine.Value(), operation_PMERematch, Arguments(ResegmentationHint(index, delta))));
  // With a zero delta, false is an ordinary answer: the engine has nothing more to offer. Only a
  // refused change, with a nonzero low half, is reported.
  Check((delta & 0xFFFF) == 0 || result, __LINE__, "delta == 0 || result");
  return result;
}

// Asks for one more batch of candidates; the zero delta goes with no change to the segment.
bool RematchOnce(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference creator = CandidatesCreator(self, segments);
  if (creator.IsNil()) return false;
  CheckEngine(creator);
  return EngineRematchAt(self, creator, index, 0);
}

// Rematches while the engine answers true and adds candidates: an engine
// that answers true without adding any would otherwise be asked for ever.
// The count is read from the array the engine holds after each rematch.
bool RematchUntilComplete(RAMReference self, RAMReference creator, RAMReference segments, uint32_t index) {
  // Set by the first true answer, even when that rematch adds nothing, so the result says that the
  // engine answered and not that the count grew.
  bool any = false;
  // With counts of 5, then 9, then 9 again, the second rematch ends the loop.
  uint32_t count = CandidateNumberAt(self, segments, index);
  while (EngineRematchAt(self, creator, index, 0)) {
    any = true;
    const RAMReference now = CurrentCandidates(self, creator);
    // When the controller has no current array to offer, counting goes on in the last one known.
    const RAMReference current = Exists(now) ? now : segments;
    const uint32_t grown = CandidateNumberAt(self, current, index);
    if (grown <= count) break;
    count = grown;
    segments = current;
  }
  return any;
}

bool RematchAll(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference creator = CandidatesCreator(self, segments);
  if (creator.IsNil()) return false;
  CheckEngine(creator);
  return RematchUntilComplete(self, creator, segments, index);
}

// Finds the holder of the array first, then asks that holder for the creator and the choice, since
// the array may belong to a controller other than self. The accept itself is sent to self, whose
// class may have its own way of doing it. A missing holder or creator answers false; a missing
// choice is only reported.
bool AcceptChoice(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference holder = CandidatesHolder(self, segments);
  Check(index != 0, __LINE__, "index != 0");
  if (holder.IsNil()) return false;
  const RAMReference creator = CandidatesCreator(holder, segments);
  if (creator.IsNil()) return false;
  CheckEngine(creator);
  Check(CurrentChoiceAt(holder, segments, index) != 0, __LINE__, "CurrentChoiceAt(holder, segmentArray, index) != 0");
  return Truth(ObjectMethod(self.Value(), operation_EngineAcceptChoiceAt, Arguments(creator.Value(), index)));
}

bool UnuseChoice(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference holder = CandidatesHolder(self, segments);
  Check(index != 0, __LINE__, "index != 0");
  Check(IsA(holder, SegmentArrayHolder_), __LINE__, "Implements(holder, SegmentArrayHolder_)");
  if (holder.IsNil()) return false;
  const RAMReference creator = CandidatesCreator(holder, segments);
  CheckEngine(creator);
  if (creator.IsNil()) return false;
  return Truth(ObjectMethod(self.Value(), operation_EngineCancelChoiceAt, Arguments(creator.Value(), index)));
}

// Callers must go on with the array returned here, which may not be the one they passed. An engine
// as creator is rematched to the end, unless the segment has no candidates to start from. If self
// is the creator there is nothing to ask for, and another controller is handed the same request.
RAMReference MakeAll(RAMReference self, RAMReference segments, uint32_t index) {
  const RAMReference creator = CandidatesCreator(self, segments);
  if (IsA(creator, PatternMatchingEngine_)) {
    if (CandidateNumberAt(self, segments, index) == 0) return segments;
    RematchUntilComplete(self, creator, segments, index);
    return CurrentCandidates(self, creator);
  }
  if (Same(creator, self)) return segments;
  if (!Check(IsA(creator, PMEController_), __LINE__, "Implements(creator, PMEController_)")) return segments;
  return MakeAllCandidatesAt(creator, segments, index);
}

// With 3 candidates, choice 2 moves to 3. From 3 a rematch is tried: if the count grows, the
// choice becomes 4; if not, it becomes 1 with wrap and stays 3 without. A segment without
// candidates answers false.
bool SelectNext(RAMReference self, RAMReference segments, uint32_t index, bool wrap) {
  Check(index != 0, __LINE__, "index != 0");
  const uint32_t n = CandidateNumberAt(self, segments, index);
  if (n == 0) return false;
  const uint32_t c = CurrentChoiceAt(self, segments, index);
  Check(n >= c, __LINE__, "choiceNumber >= currentChoice");
  // Kept when there is neither a next candidate nor a wrap, so the last choice is selected again.
  uint32_t choice = c;
  // A step past the last goes on only when the engine's rematch made more
  // candidates: one that answers true without adding any (the kana-kanji
  // engine does so for every segment but its first) would leave a choice
  // past the end, which selects nothing.
  if (c < n || (RematchOnce(self, segments, index) && CandidateNumberAt(self, segments, index) > n))
    choice = c + 1;
  else if (wrap)
    choice = 1;
  return SelectChoiceAt(self, segments, index, choice);
}

// Choice 4 moves to 3. Choice 1 stays at 1 without wrap and goes to the last candidate with it. No
// current choice answers false.
bool SelectPrevious(RAMReference self, RAMReference segments, uint32_t index, bool wrap) {
  const uint32_t c = CurrentChoiceAt(self, segments, index);
  if (c == 0) return false;
  uint32_t choice = c - 1;
  if (c == 1) {
    choice = 1;
    if (wrap) {
      // The last candidate is not known until the engine has made them all, so this has to come
      // before the count.
      RematchAll(self, segments, index);
      // The engine may have put its candidates into a new array.
      const RAMReference creator = CandidatesCreator(self, segments);
      const RAMReference now = IsA(creator, PatternMatchingEngine_) ? CurrentCandidates(self, creator) : nilObject;
      if (Exists(now) && !Same(now, segments)) segments = now;
      // Counted in the array settled on above, which is also the one the choice is then made in.
      choice = CandidateNumberAt(self, segments, index);
    }
  }
  return SelectChoiceAt(self, segments, index, choice);
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

const Routine kRoutines[] = {
    {"PMEController_SelectNextChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectNext(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"PMEController_SelectPreviousChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectPrevious(Ref(s), Ref(a.words[0]), W(a.words[1]), Truth(a.words[2]));
     }},
    {"PMEController_MakeAllCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MakeAll(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     }},
    {"PMEController_AcceptCurrentChoiceAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return AcceptChoice(Ref(s), Ref(a.words[0]), W(a.words[1])); }},
    {"PMEController_UnuseCandidatesAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return UnuseChoice(Ref(s), Ref(a.words[0]), W(a.words[1])); }},
    {"PMEController_EngineAcceptChoiceAt",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EngineAccept(Ref(a.words[0]), W(a.words[1])); }},
    {"PMEController_EngineCancelChoiceAt",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EngineAccept(Ref(a.words[0]), W(a.words[1])); }},
    {"PMEController_EngineRematchAt",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Rematch(Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
     }},
};

}  // namespace

// Sent as an operation so that the controller's class decides which array counts as current;
// KKCController has its own routine for it.
RAMReference CurrentCandidates(RAMReference controller, RAMReference engine) {
  return RAMReference(uint32_t(ObjectMethod(controller.Value(), operation_CurrentCandidates, Arguments(engine.Value()))));
}

// Goes through the controller, where the routine registered above as PMEController_EngineRematchAt
// reports a refused change.
bool EngineRematchAt(RAMReference controller, RAMReference engine, uint32_t index, uint32_t delta) {
  return Truth(ObjectMethod(controller.Value(), operation_EngineRematchAt, Arguments(engine.Value(), index, delta)));
}

void InstallPMEControllerRoutines() { RegisterRoutines(kRoutines, &PMEControllerCode); }
