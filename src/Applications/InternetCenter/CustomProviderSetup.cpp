/*
 * Extends DefaultProviderSetup at two points: storing the account name also derives an e-mail
 * address, and confirming also asks the provider for its contact. Each method combines its own
 * step with the default behaviour, and the order of the two matters in both.
 */
#include "Applications/InternetCenter/CustomProviderSetup.h"

#include <string>

#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace internet_center_code_words;

void CustomProviderSetup_SetPOPAccountName(RAMReference self, RAMReference name) {
  DefaultProviderSetup_SetPOPAccountName(self, name);
  const std::u16string account = ProviderSetupCharacters(name);
  const std::u16string domain =
      ProviderSetupCharacters(ReadReferenceField(self, custom_provider_setup_fields::kDomainName));
  // The account is already stored by now; an empty account or domain only leaves the earlier
  // e-mail address as it was.
  if (account.empty() || domain.empty()) return;
  const RAMReference address = NewProviderSetupText(account + u"@" + domain);
  Send(self, operation_SetEmailAddress, Arguments(address.Value()));
  // The setter keeps its own copy.
  if (Exists(address)) Object_Destroy(address);
}

void CustomProviderSetup_Confirm(RAMReference self) {
  // The provider has to be read, and its contact made, before the inherited Confirm runs, because
  // DefaultProviderSetup's Confirm clears the EditStepsTarget and the provider could no longer be
  // found through it.
  const RAMReference provider = Ask(self, operation_EditStepsTarget);
  if (Exists(provider)) Send(provider, operation_FindOrMakeProviderContact, Arguments(1u));
  InheritedObjectMethod(kCustomProviderSetupClass, self.Value(), operation_Confirm);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_Confirm.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CustomProviderSetup_Confirm(Ref(s)), 0; },
     "CustomProviderSetup_Confirm"},
    {operation_SetPOPAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CustomProviderSetup_SetPOPAccountName(Ref(s), Ref(a.words[0])), 0;
     },
     "CustomProviderSetup_SetPOPAccountName"},
};
constexpr auto kEntries = MethodEntries(kMethods, kCustomProviderSetupFirst);

}  // namespace

std::span<const SystemMethod> CustomProviderSetupOperations() { return kEntries; }
void InstallCustomProviderSetupRoutines() { InstallMethods(kMethods, kCustomProviderSetupFirst); }
