/*
 * Answers the account name to show for a means: the means' own text if it has characters, else one
 * built from the provider's POP account at each call, which this code does not store back. The
 * table at the end binds that method to its operation.
 */
#include "Applications/InternetCenter/NetcomProviderSetup.h"

#include <string>

#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace internet_center_code_words;

RAMReference NetcomProviderSetup_MeansAccountName(RAMReference self) {
  const RAMReference means = Ask(self, operation_EditedMeans);
  const RAMReference stored = Exists(means) ? Ask(means, operation_AccountName) : nilObject;
  if (!ProviderSetupCharacters(stored).empty()) return stored;
  const RAMReference account = Ask(self, operation_POPAccountName);
  if (!Exists(account)) return nilObject;
  // The empty test has to come first, since front() on an empty string is undefined. A POP account
  // "joe" gives a new text "#joe", while "#joe" is returned as the same object.
  const std::u16string characters = ProviderSetupCharacters(account);
  if (!characters.empty() && characters.front() == u'#') return account;
  return NewProviderSetupText(u"#" + characters);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_MeansAccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NetcomProviderSetup_MeansAccountName(Ref(s)).Value(); },
     "NetcomProviderSetup_MeansAccountName"},
};
constexpr auto kEntries = MethodEntries(kMethods, kNetcomProviderSetupFirst);

}  // namespace

std::span<const SystemMethod> NetcomProviderSetupOperations() { return kEntries; }
void InstallNetcomProviderSetupRoutines() { InstallMethods(kMethods, kNetcomProviderSetupFirst); }
