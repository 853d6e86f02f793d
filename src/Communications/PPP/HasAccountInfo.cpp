/*
 * Shows a password as bullets and takes an edited one back without mistaking the bullets for a new
 * password. Both directions reach the password through the dispatcher, because the classes that
 * mix this in keep the field.
 */
#include "Communications/PPP/HasAccountInfo.h"

#include "Communications/PPP/PPPCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

std::u16string HiddenPasswordOf(const std::u16string& characters) {
  // Eight characters give eight bullets, while sixty give fifty, so the length shows only up to
  // the limit.
  return std::u16string(std::min<size_t>(characters.size(), kMostPasswordBullets), kPasswordBullet);
}

RAMReference HasAccountInfo_HiddenPassword(RAMReference self) {
  const RAMReference password(uint32_t(ObjectMethod(self.Value(), account_info_operations::kPassword)));
  if (!Object_HasObject(password.Value())) return nilObject;
  return NewTextOfCharacters(HiddenPasswordOf(TextCharacters(password)));
}

void HasAccountInfo_SetHiddenPassword(RAMReference self, RAMReference text) {
  // One bullet anywhere is enough to leave the old password, even with newly typed characters
  // beside it. A nil text skips the test and goes on to SetPassword.
  if (Object_HasObject(text.Value()) && TextCharacters(text).find(kPasswordBullet) != std::u16string::npos) return;
  ObjectMethod(self.Value(), account_info_operations::kSetPassword, Arguments(text.Value()));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasAccountInfo_HiddenPassword(Ref(s)).Value(); },
     "HasAccountInfo_HiddenPassword"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasAccountInfo_SetHiddenPassword(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "HasAccountInfo_SetHiddenPassword"},
};

}  // namespace

void InstallHasAccountInfoRoutines() { InstallNamedRoutines(kRoutines, ppp_code_words::kHasAccountInfoFirst); }
