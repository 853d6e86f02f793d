#include "Underpinnings/ObjectFramework/HasContent.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"  // kContentDescriptionOperation
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

RAMReference HasContent_ShortContentDescription(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), kContentDescriptionOperation)));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kHasContent_ShortContentDescription,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return HasContent_ShortContentDescription(Ref(self)).Value(); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasContent_ShortContentDescription", kHasContent_ShortContentDescription},
    {"HasContent_Subject", kObject_AnswerZero},
    {"HasContent_TypeDescription", kObject_AnswerZero},
};

}  // namespace

void InstallHasContentRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
