/*
 * Supplies the default behaviour of things that can be filed and registers it under code words.
 * Filing is handed to the container: FilingChoice_FileTo sends it one operation and passes back
 * the answer. The file cabinet question has no routine of its own; its name is bound to the shared
 * kObject_AnswerZero, and the image is one fixed icon.
 */
#include "Underpinnings/ObjectFramework/FilingChoice.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"  // iGenericObjectIcon
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

uint32_t FilingChoice_FileTo(RAMReference self, RAMReference container, RAMReference value, uint32_t flag) {
  // The container's operation takes the flag before the value.
  return uint32_t(ObjectMethod(container.Value(), kFileInContainerOperation, Arguments(self.Value(), flag, value.Value())));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kFilingChoice_FileTo,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       // The argument words come as container, value, flag; FilingChoice_FileTo itself puts the
       // flag before the value.
       return FilingChoice_FileTo(Ref(self), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]));
     }},
    {kFilingChoice_FilingChoiceImage, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iGenericObjectIcon.Value(); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"FilingChoice_CanFileIntoFileCabinet", kObject_AnswerZero},
    {"FilingChoice_FileTo", kFilingChoice_FileTo},
    {"FilingChoice_FilingChoiceImage", kFilingChoice_FilingChoiceImage},
};

}  // namespace

void InstallFilingChoiceRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
