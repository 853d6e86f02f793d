#include "Applications/Phone/PhoneField.h"

#include <algorithm>
#include <string_view>

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneFields.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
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

bool PhoneField_IsValidTextRun(const char16_t* characters, uint32_t count) {
  static constexpr std::u16string_view kPunctuation = u"() '\"+,./*-#";
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t c = characters[i];
    if ((c < u'0' || c > u'9') && kPunctuation.find(c) == std::u16string_view::npos) return false;
  }
  return true;
}

void PhoneField_AppendCharacters(RAMReference self, const char16_t* characters, uint32_t count) {
  if (!PhoneField_IsValidTextRun(characters, count)) {
    PhoneHonk();
    return;
  }
  if (PhoneField_WasDialed(self)) ObjectMethod(self.Value(), operation_DeleteText);
  WriteWordField(self, kDialState, kTyped);
  InheritedObjectMethod(kPhoneFieldClass, self.Value(), operation_AppendCharacters,
                        Arguments(HostWord(characters), std::min(count, kMostAppended)));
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
    {operation_IsValidTextRun.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return PhoneField_IsValidTextRun(HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
     },
     "PhoneField_IsValidTextRun"},
    {operation_AppendCharacters.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneField_AppendCharacters(Ref(s), HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
       return 0;
     },
     "PhoneField_AppendCharacters"},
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
