#include "Underpinnings/ObjectFramework/HasGoTo.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

ArgumentWord HasGoTo_GoToVia(RAMReference self, const ArgumentWords& arguments) {
  return ObjectMethod(self.Value(), kGoToOfHasGoToOperation, arguments);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kHasGoTo_GoToVia, [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return HasGoTo_GoToVia(Ref(self), a); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasGoTo_GoToVia", kHasGoTo_GoToVia},
    {"HasGoTo_CanGoTo", kObject_AnswerTrue},
};

}  // namespace

void InstallHasGoToRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
