/*
 * Passes a touched row of the candidates list on to the input buffer as a candidate choice,
 * keeping no state of its own.
 */
#include "Locales/Japan/CandidatesListView.h"

#include "Locales/Japan/InputBuffer.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "CandidatesListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCandidatesListViewClass == CandidatesListView_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::W;

// The row is the candidate's number; whatever the pen was on, the input
// buffer decides what the choice does.
void TouchedObject(uint32_t row) {
  // Row 0 names no candidate, and without an input buffer nothing can take the choice; both cases
  // are dropped silently.
  if (row == 0 || !Exists(iInputBuffer)) return;
  ObjectMethod(iInputBuffer.Value(), operation_OnCandidateTapped, Arguments(row));
}

// The row is the fourth word after the receiver; the comma expression lets the void call answer 0.
const Routine kRoutines[] = {
    {"CandidatesListView_TouchedObject",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TouchedObject(W(a.words[3])), 0; }},
};

}  // namespace

void InstallCandidatesListViewRoutines() { RegisterRoutines(kRoutines, &CandidatesListViewCode); }
