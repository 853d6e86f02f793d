#include "Applications/FaxReceive/FaxTelecard.h"

#include "Applications/FaxReceive/FaxReceiveCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace fax_receive_code_words;

namespace {

using namespace native_routine_table;

// The stack has a getter only: it is made with the card and lives with it.
constexpr NamedMethod kMethods[] = {
    {operation_StackOfFaxes.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), fax_telecard_fields::kStackOfFaxes).Value();
     },
     "FaxTelecard_StackOfFaxes"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFaxTelecardFirst);

}  // namespace

std::span<const SystemMethod> FaxTelecardOperations() { return kEntries; }
void InstallFaxTelecardRoutines() { InstallMethods(kMethods, kFaxTelecardFirst); }
