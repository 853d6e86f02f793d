#include "Applications/Phone/PhoneField.h"

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

using namespace phone_field;

bool PhoneField_WasDialed(RAMReference self) { return ReadWordField(self, kDialState) == kDialed; }

void PhoneField_SetWasDialed(RAMReference self, bool dialed) {
  if (dialed)
    WriteWordField(self, kDialState, kDialed);
  else
    ObjectMethod(self.Value(), operation_DeleteText);
}

bool PhoneField_HasCharacters(RAMReference self) { return TextHasCharacters(self); }

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kPhoneFieldFirst = SystemCode(44620);  // to 44624

constexpr ContactMethod kMethods[] = {
    {operation_WasDialed.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneField_WasDialed(Ref(s)); }, "PhoneField_WasDialed"},
    {operation_SetWasDialed.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneField_SetWasDialed(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "PhoneField_SetWasDialed"},
    // Deleting is typing: a number dialed before is no longer offered for
    // redialing.
    {operation_DeleteText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteWordField(Ref(s), kDialState, kTyped);
       return InheritedObjectMethod(kPhoneFieldClass, s, operation_DeleteText, a);
     },
     "PhoneField_DeleteText"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhoneFieldFirst);

}  // namespace

std::span<const SystemMethod> PhoneFieldOperations() { return kEntries; }
void InstallPhoneFieldRoutines() { InstallMethods(kMethods, kPhoneFieldFirst); }
