#include "Applications/Phone/DialListEntry.h"

#include <string>

#include "SystemNumbers.h"
#include "Applications/Phone/ListEntry.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

int32_t DialListEntry_Action(RAMReference self) {
  const RAMReference digits = ListEntry_ColumnText(self, 2);
  if (digits.IsNil()) return 0;
  // The modems take the dial string as the bytes of a C string.
  const std::string dial = TextToString(digits);
  Object_Destroy(digits);
  if (dial.empty() || iModem.IsNil() || !Object_HasObject(iModem.Value())) return 0;
  return int32_t(ObjectMethod(iModem.Value(), operation_DialNumberWithResultCode, Arguments(HostWord(dial.c_str()))));
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kDialListEntryFirst = SystemCode(47060);  // to 47064

constexpr ContactMethod kMethods[] = {
    {operation_Action.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DialListEntry_Action(Ref(s));
       return 0;
     },
     "DialListEntry_Action"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDialListEntryFirst);

}  // namespace

std::span<const SystemMethod> DialListEntryOperations() { return kEntries; }
void InstallDialListEntryRoutines() { InstallMethods(kMethods, kDialListEntryFirst); }
