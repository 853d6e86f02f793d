#include "Locales/Japan/JapaneseAlphabetPanel.h"

#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "JapaneseAlphabetPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kJapaneseAlphabetPanelClass == JapaneseAlphabetPanel_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

// The alphabet panel's own keys, with the status images over its special
// keys; everything else is the alphabet panel's and the mixin's.
const Routine kRoutines[] = {
    {"JapaneseAlphabetPanel_SetMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JapaneseInputPanel_SetMode(Ref(s), JapaneseAlphabetPanel_, a), 0;
     }},
    {"JapaneseAlphabetPanel_DrawKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JapaneseInputPanel_DrawKeys(Ref(s), JapaneseAlphabetPanel_, a), 0;
     }},
};

}  // namespace

void InstallJapaneseAlphabetPanelRoutines() { RegisterRoutines(kRoutines, &JapaneseAlphabetPanelCode); }
