#include "Communications/MailFramework/POPServiceInfo.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace p = pop_service_info_fields;

ArgumentWord SetField(RAMReference self, uint32_t offset, uint32_t value) {
  WriteWordField(self, offset, value);
  return 0;
}

constexpr NamedMethod kMethods[] = {
    {operation_AccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), p::kAccountName); },
     "POPServiceInfo_AccountName"},
    {operation_SetAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), p::kAccountName, W(a.words[0])); },
     "POPServiceInfo_SetAccountName"},
    {operation_Password.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), p::kPassword); },
     "POPServiceInfo_Password"},
    {operation_SetPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetField(Ref(s), p::kPassword, W(a.words[0])); },
     "POPServiceInfo_SetPassword"},
    {operation_PromptForPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadWordField(Ref(s), p::kPromptForPassword) != 0 ? 1 : 0;
     },
     "POPServiceInfo_PromptForPassword"},
    {operation_SetPromptForPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetField(Ref(s), p::kPromptForPassword, (a.words[0] & 0xFF) != 0 ? 1 : 0);
     },
     "POPServiceInfo_SetPromptForPassword"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPOPServiceInfoFirst);

}  // namespace

std::span<const SystemMethod> POPServiceInfoOperations() { return kEntries; }
void InstallPOPServiceInfoRoutines() { InstallMethods(kMethods, kPOPServiceInfoFirst); }
