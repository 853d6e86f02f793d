/*
 * Passes the reading and writing of a provider name on to the provider whose steps are being
 * edited. Both methods ask for that edit target anew at each call, so no name or target is cached
 * here. The edit check stands apart from them and judges only the text of the control.
 */
#include "Communications/MailFramework/InternetProviderSetup.h"

#include <string>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/TextServices.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Target(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), operation_EditStepsTarget)));
}

// The text a step's control holds: the control itself when it is a text,
// else a copy of its text.
bool HasCharacters(RAMReference control) {
  if (!Exists(control)) return false;
  // A control that is itself a text is read in place, so only other kinds are sent CopyText. If no
  // text comes of that, the control counts as empty.
  const RAMReference text = Object_Implements(control, kTextClass)
                                ? control
                                : RAMReference(uint32_t(ObjectMethod(control.Value(), operation_CopyText)));
  return Exists(text) && !CharactersOf(text).empty();
}

constexpr NamedMethod kMethods[] = {
    {operation_ProviderName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference target = Target(Ref(s));
       return Exists(target) ? ObjectMethod(target.Value(), operation_Name) : 0;
     },
     "InternetProviderSetup_ProviderName"},
    {operation_SetProviderName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference target = Target(Ref(s));
       // Without an edit target the new name is dropped without a failure, just as reading the
       // name then gives 0.
       if (Exists(target)) ObjectMethod(target.Value(), operation_SetName, Arguments(a.words[0]));
       return 0;
     },
     "InternetProviderSetup_SetProviderName"},
};
constexpr auto kEntries = MethodEntries(kMethods, kInternetProviderSetupFirst);

}  // namespace

bool InternetProviderSetup_AcceptEdit(RAMReference, RAMReference control, uint32_t attribute) {
  // The attribute is named by its getter's operation, not by SetProviderName. For any other
  // attribute the control is not looked at, so it may even be nil.
  return attribute != operation_ProviderName.Value() || HasCharacters(control);
}

std::span<const SystemMethod> InternetProviderSetupOperations() { return kEntries; }
void InstallInternetProviderSetupRoutines() { InstallMethods(kMethods, kInternetProviderSetupFirst); }
