#include "Underpinnings/ObjectFramework/HasAddress.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

RAMReference HasAddress_DateAsText(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), kDateSentAsTextOperation)));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kHasAddress_DateAsText,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return HasAddress_DateAsText(Ref(self)).Value(); }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HasAddress_DateReceivedAsText", kObject_AnswerZero},
    {"HasAddress_DateSentAsText", kObject_AnswerZero},
    {"HasAddress_RecipientName", kObject_AnswerZero},
    {"HasAddress_SenderName", kObject_AnswerZero},
    {"HasAddress_Subject", kObject_AnswerZero},
    {"HasAddress_DateAsText", kHasAddress_DateAsText},
    {"HasAddress_SenderOrRecipientName", kObject_AnswerZero},
};

}  // namespace

void InstallHasAddressRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
