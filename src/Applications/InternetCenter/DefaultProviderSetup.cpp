/*
 * Lets a series of steps edit a provider's POP, SMTP and DNS services and its dial-up means as if
 * they were attributes of one object. StartEditing finds these four parts, or adds copies of
 * prototypes to the provider, and keeps references to them in fields; the getters and setters work
 * through those fields until StopEditing clears them. Setters write straight into the provider's
 * own parts and then give notice of a change, because some getters derive an empty value from
 * another one. BeginEdit and AcceptEdit surround each step, and move one shared prompt switch in
 * and out of the password steps.
 */
#include "Applications/InternetCenter/DefaultProviderSetup.h"

#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"
#include "Communications/MailFramework/InternetProviderSetup.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/Means.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/Observing.h"

// The prototype lists are searched only when a provider lacks a part, and what is used is copied,
// so the prototypes themselves are not edited.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetServiceInfoPrototypes;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetMeansPrototypes;
// One switch serves both password steps: it is aimed at the right flag and put beside the control
// when a step begins, and taken out when the step is accepted or editing stops.
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipSetupPromptForPasswordSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipDefaultProviderSetup;

using namespace internet_center_code_words;
namespace f = default_provider_setup_fields;

// Nil and an empty text both come back as an empty string, so callers need only one test.
std::u16string ProviderSetupCharacters(RAMReference text) {
  return Exists(text) ? TextCharacters(text) : std::u16string();
}

RAMReference NewProviderSetupText(const std::u16string& characters) { return NewTextOfCharacters(characters); }

namespace {

bool HasCharacters(RAMReference text) { return !ProviderSetupCharacters(text).empty(); }

// The fields are nil outside StartEditing and StopEditing, and may be nil between them when no
// prototype was found; each user of these readers has to allow for that.
RAMReference Edited(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
RAMReference POP(RAMReference self) { return Edited(self, f::kEditedPOPService); }
RAMReference SMTP(RAMReference self) { return Edited(self, f::kEditedSMTPService); }
RAMReference DNS(RAMReference self) { return Edited(self, f::kEditedDNSService); }
RAMReference DialUp(RAMReference self) { return Edited(self, f::kEditedMeans); }

// What the object answers, nil when there is no object to ask.
RAMReference AskIfAny(RAMReference object, OperationNumber operation) {
  return Exists(object) ? Ask(object, operation) : nilObject;
}

// The stored value when it has characters, else nil.
RAMReference Stored(RAMReference object, OperationNumber getter) {
  // A text without characters counts as not stored, which is what lets the getters below fall back
  // to a derived value.
  const RAMReference value = AskIfAny(object, getter);
  return HasCharacters(value) ? value : nilObject;
}

// The value kept in the object's own cluster: the steps hand over copies
// made wherever their field lives.
void Store(RAMReference object, OperationNumber setter, RAMReference value) {
  if (!Exists(object)) return;
  // A nil value is still sent to the setter, so storing nil clears the value instead of being
  // ignored.
  const RAMReference kept = Exists(value) ? Object_CopyNear(value, object) : nilObject;
  Send(object, setter, Arguments(kept.Value()));
}

void StoreFlag(RAMReference object, OperationNumber setter, uint32_t flag) {
  // Only the low byte of the flag counts, and it is brought down to 0 or 1: 0x02 is stored as 1,
  // while 0x100 has a zero low byte and is stored as 0.
  if (Exists(object)) Send(object, setter, Arguments((flag & 0xFF) != 0 ? 1u : 0u));
}

// Every change shows in the open steps, whose derived values may follow it.
ArgumentWord Changed(RAMReference self) {
  // The 0 is the answer for the method table, so that a setter entry can end by returning this
  // call.
  Object_NoticeChange(self);
  return 0;
}

// The step's value: the control when it is a text, else a copy of its text.
RAMReference ControlText(RAMReference control) {
  if (!Exists(control)) return nilObject;
  // A text control is answered itself, not copied, so the caller must treat the result as
  // read-only.
  if (Object_Implements(control, kTextClass)) return control;
  return Ask(control, operation_CopyText);
}

bool IsPasswordAttribute(uint32_t attribute) {
  return attribute == operation_POPHiddenPassword.Value() || attribute == operation_MeansHiddenPassword.Value();
}

void DetachPromptSwitch() {
  if (!Exists(ipSetupPromptForPasswordSwitch)) return;
  // Switching to a nil container takes the switch off its view; the object remains for the next
  // password step.
  Send(ipSetupPromptForPasswordSwitch, operation_SwitchContainer, Arguments(0u));
}

void AttachPromptSwitch(RAMReference self, RAMReference control, uint32_t attribute) {
  if (!Exists(ipSetupPromptForPasswordSwitch)) return;
  // BeginEdit lets only the two password attributes through, so whatever is not the POP password
  // is the means' password.
  const uint32_t flag = attribute == operation_POPHiddenPassword.Value() ? operation_POPPromptForPassword.Value()
                                                                        : operation_MeansPromptForPassword.Value();
  // The target and the attribute are set before the switch enters the view, so it does not appear
  // while still aimed at the flag of an earlier step.
  Send(ipSetupPromptForPasswordSwitch, operation_SetTarget, Arguments(self.Value()));
  Send(ipSetupPromptForPasswordSwitch, operation_SetTargetAttribute, Arguments(flag));
  // Without a control or a superview the switch is aimed but not placed.
  const RAMReference superview = AskIfAny(control, operation_Superview);
  if (Exists(superview)) Send(ipSetupPromptForPasswordSwitch, operation_SwitchContainer, Arguments(superview.Value()));
}

// The first element of the list the test picks (nil when none does).
template <class Test>
RAMReference FirstOf(RAMReference list, Test test) {
  if (!Exists(list)) return nilObject;
  // List positions run from 1 to the count, and the count is read once, so the test must not
  // change the list.
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) {
    const RAMReference element = list_calls::At(list, i);
    // The test answers a reference, where anything but nil means a match; the element is returned,
    // not the test's answer.
    if (Exists(test(element))) return element;
  }
  return nilObject;
}

// A copy of the prototype in the provider's cluster, added to the list.
RAMReference AddCopy(RAMReference provider, OperationNumber listGetter, RAMReference prototype) {
  // With no prototype the provider's list stays as it is and the caller gets nil.
  if (!Exists(prototype)) return nilObject;
  const RAMReference copy = Object_CopyNear(prototype, provider);
  list_calls::AddLast(Ask(provider, listGetter), copy);
  return copy;
}

// Reads a value straight from the dial-up means, with 0 as the answer when there is none.
ArgumentWord MeansValue(RAMReference self, OperationNumber operation) {
  const RAMReference means = DialUp(self);
  return Exists(means) ? ObjectMethod(means.Value(), operation) : 0;
}

// The value word is handed on as it came, without the copy that Store makes. With no means nothing
// is stored, yet the change is still noticed.
ArgumentWord SetMeansValue(RAMReference self, OperationNumber operation, ArgumentWord value) {
  const RAMReference means = DialUp(self);
  if (Exists(means)) ObjectMethod(means.Value(), operation, Arguments(value));
  return Changed(self);
}

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// Each use makes two table entries, a getter and its setter, which pass the operation of the same
// name on to the means. PhoneNumber, for example, yields entries for operation_PhoneNumber and
// operation_SetPhoneNumber.
#define PROVIDER_SETUP_MEANS_VALUE(Name)                                                                         \
  {operation_##Name.Value(), [](ArgumentWord s, A, uint32_t) { return MeansValue(Ref(s), operation_##Name); }, \
   "DefaultProviderSetup_" #Name},                                                                              \
  {                                                                                                             \
    operation_Set##Name.Value(),                                                                                \
        [](ArgumentWord s, A a, uint32_t) { return SetMeansValue(Ref(s), operation_Set##Name, a.words[0]); },   \
        "DefaultProviderSetup_Set" #Name                                                                        \
  }

// The means' number and country, and the editing protocol.
constexpr NamedMethod kMethods[] = {
    PROVIDER_SETUP_MEANS_VALUE(PhoneNumber),
    PROVIDER_SETUP_MEANS_VALUE(DialingCountry),
    PROVIDER_SETUP_MEANS_VALUE(CountryCode),
    PROVIDER_SETUP_MEANS_VALUE(DomesticNumber),
    {operation_BeginEdit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DefaultProviderSetup_BeginEdit(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2]));
       return 0;
     },
     "DefaultProviderSetup_BeginEdit"},
    {operation_AcceptEdit.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DefaultProviderSetup_AcceptEdit(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2])) ? 1 : 0;
     },
     "DefaultProviderSetup_AcceptEdit"},
    {operation_StopEditing.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_StopEditing(Ref(s)), 0; },
     "DefaultProviderSetup_StopEditing"},
    {operation_Confirm.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The target is cleared before the inherited Confirm, so an override that needs the
       // provider has to read it before calling this one.
       Send(Ref(s), operation_SetEditStepsTarget, Arguments(0u));
       return InheritedObjectMethod(kDefaultProviderSetupClass, s, operation_Confirm);
     },
     "DefaultProviderSetup_Confirm"},
    {operation_StartEditing.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_StartEditing(Ref(s)), 0; },
     "DefaultProviderSetup_StartEditing"},
    {operation_EditedPOPService.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return POP(Ref(s)).Value(); },
     "DefaultProviderSetup_EditedPOPService"},
    {operation_EditedSMTPService.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SMTP(Ref(s)).Value(); },
     "DefaultProviderSetup_EditedSMTPService"},
    {operation_EditedDNSService.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DNS(Ref(s)).Value(); },
     "DefaultProviderSetup_EditedDNSService"},
    {operation_EditedMeans.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DialUp(Ref(s)).Value(); },
     "DefaultProviderSetup_EditedMeans"},
};
#undef PROVIDER_SETUP_MEANS_VALUE

// The values the steps show and store.
constexpr NamedMethod kValueMethods[] = {
    {operation_EmailAddress.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_EmailAddress(Ref(s)).Value(); },
     "DefaultProviderSetup_EmailAddress"},
    {operation_SetEmailAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The e-mail address has no field of its own: it is the reply address of the SMTP service,
       // and EmailAddress reads it back from there.
       Store(SMTP(Ref(s)), operation_SetReplyAddress, Ref(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetEmailAddress"},
    {operation_POPAccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_POPAccountName(Ref(s)).Value(); },
     "DefaultProviderSetup_POPAccountName"},
    {operation_SetPOPAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DefaultProviderSetup_SetPOPAccountName(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "DefaultProviderSetup_SetPOPAccountName"},
    {operation_POPHiddenPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskIfAny(POP(Ref(s)), operation_HiddenPassword).Value(); },
     "DefaultProviderSetup_POPHiddenPassword"},
    {operation_SetPOPHiddenPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A password is passed on as given, not through Store, so no copy is made here.
       if (Exists(POP(Ref(s)))) Send(POP(Ref(s)), operation_SetHiddenPassword, Arguments(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetPOPHiddenPassword"},
    {operation_POPPromptForPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The service is tested first because there may be none to ask; a missing service reads as
       // no prompt. Only the low byte of the answer is meaningful.
       return Exists(POP(Ref(s))) && (Send(POP(Ref(s)), operation_PromptForPassword) & 0xFF) != 0 ? 1 : 0;
     },
     "DefaultProviderSetup_POPPromptForPassword"},
    {operation_SetPOPPromptForPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StoreFlag(POP(Ref(s)), operation_SetPromptForPassword, W(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetPOPPromptForPassword"},
    {operation_POPHostName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_POPHostName(Ref(s)).Value(); },
     "DefaultProviderSetup_POPHostName"},
    {operation_SetPOPHostName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the POP service is written. An SMTP host without characters shows this name through
       // its getter, which is one reason the change must be noticed.
       Store(POP(Ref(s)), operation_SetHostName, Ref(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetPOPHostName"},
    {operation_SMTPHostName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_SMTPHostName(Ref(s)).Value(); },
     "DefaultProviderSetup_SMTPHostName"},
    {operation_SetSMTPHostName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Once this holds characters, the SMTP host no longer follows the POP host; storing an
       // empty text brings the fallback back.
       Store(SMTP(Ref(s)), operation_SetHostName, Ref(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetSMTPHostName"},
    {operation_DNSHostName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskIfAny(DNS(Ref(s)), operation_HostName).Value(); },
     "DefaultProviderSetup_DNSHostName"},
    {operation_SetDNSHostName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The DNS host has no derived value, so its getter answers just what is stored here.
       Store(DNS(Ref(s)), operation_SetHostName, Ref(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetDNSHostName"},
    {operation_MeansAccountName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DefaultProviderSetup_MeansAccountName(Ref(s)).Value(); },
     "DefaultProviderSetup_MeansAccountName"},
    {operation_SetMeansAccountName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Storing a name here ends the fallback to the POP account name.
       Store(DialUp(Ref(s)), operation_SetAccountName, Ref(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetMeansAccountName"},
    {operation_MeansHiddenPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return AskIfAny(DialUp(Ref(s)), operation_HiddenPassword).Value();
     },
     "DefaultProviderSetup_MeansHiddenPassword"},
    {operation_SetMeansHiddenPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(DialUp(Ref(s)))) Send(DialUp(Ref(s)), operation_SetHiddenPassword, Arguments(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetMeansHiddenPassword"},
    {operation_MeansPromptForPassword.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Exists(DialUp(Ref(s))) && (Send(DialUp(Ref(s)), operation_PromptForPassword) & 0xFF) != 0 ? 1 : 0;
     },
     "DefaultProviderSetup_MeansPromptForPassword"},
    {operation_SetMeansPromptForPassword.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       StoreFlag(DialUp(Ref(s)), operation_SetPromptForPassword, W(a.words[0]));
       return Changed(Ref(s));
     },
     "DefaultProviderSetup_SetMeansPromptForPassword"},
};

// Each table has its own first number, and InstallDefaultProviderSetupRoutines must use the same
// table and number pairs as these entries.
constexpr auto kEntries = MethodEntries(kMethods, kDefaultProviderSetupFirst);
constexpr auto kValueEntries = MethodEntries(kValueMethods, kDefaultProviderSetupValuesFirst);

}  // namespace

// Makes a new text from one side of the first @. For "u@h" the @ is at 1, so the user part is "u"
// and the domain is the characters from 2, "h". Without an @ the whole text is the user part and
// the domain is nil; for "u@" the domain is an empty text, not nil.
RAMReference EmailAddressPart(RAMReference text, bool domain) {
  if (!Exists(text)) return nilObject;
  const std::u16string characters = ProviderSetupCharacters(text);
  const size_t at = characters.find(u'@');
  if (at == std::u16string::npos) return domain ? nilObject : NewProviderSetupText(characters);
  return NewProviderSetupText(domain ? characters.substr(at + 1) : characters.substr(0, at));
}

// Answers the info itself or nil, the form FirstOf expects of a test. The class is checked before
// the object is asked for its type.
RAMReference FindServiceInfo(RAMReference info, uint32_t type) {
  return Is(info, kInternetServiceInfoClass) && Send(info, operation_ServiceType) == type ? info : nilObject;
}

RAMReference FindOrMakeProviderServiceInfo(RAMReference provider, uint32_t type) {
  // A service the provider already has wins, so starting to edit again does not add a second copy.
  // The result is nil when the provider has none and no prototype has the type.
  const RAMReference own = Ask(provider, operation_PreferredServiceInfo, Arguments(type));
  if (Exists(own)) return own;
  const RAMReference prototype =
      FirstOf(iInternetServiceInfoPrototypes, [type](RAMReference info) { return FindServiceInfo(info, type); });
  return AddCopy(provider, operation_ServiceInfoList, prototype);
}

RAMReference FindDialupPPPMeans(RAMReference means) { return Is(means, kDialupPPPMeansClass) ? means : nilObject; }

RAMReference FindOrMakeProviderMeans(RAMReference provider) {
  // Only dial-up PPP means are considered, both in the provider's own list and among the
  // prototypes; means of another class are passed over and left alone.
  const RAMReference own = FirstOf(Ask(provider, operation_MeansList), FindDialupPPPMeans);
  if (Exists(own)) return own;
  return AddCopy(provider, operation_MeansList, FirstOf(iInternetMeansPrototypes, FindDialupPPPMeans));
}

RAMReference DefaultProviderSetup_EmailAddress(RAMReference self) {
  return AskIfAny(SMTP(self), operation_ReplyAddress);
}

// The stored account wins: showing the address's user part over it would
// store that part over the account at the next pass through the steps.
RAMReference DefaultProviderSetup_POPAccountName(RAMReference self) {
  // With no stored account and the address "u@h" the answer is "u"; with neither account nor
  // address it is nil.
  const RAMReference stored = Stored(POP(self), operation_AccountName);
  return Exists(stored) ? stored : EmailAddressPart(DefaultProviderSetup_EmailAddress(self), false);
}

RAMReference DefaultProviderSetup_POPHostName(RAMReference self) {
  // Works like the account name but takes the other side of the address, so an address without an
  // @ gives no host.
  const RAMReference stored = Stored(POP(self), operation_HostName);
  return Exists(stored) ? stored : EmailAddressPart(DefaultProviderSetup_EmailAddress(self), true);
}

RAMReference DefaultProviderSetup_SMTPHostName(RAMReference self) {
  // The fallback has three stages: the SMTP host, then the POP host, then the domain of the
  // address. With both hosts empty and the address "u@h" the answer is "h".
  const RAMReference stored = Stored(SMTP(self), operation_HostName);
  return Exists(stored) ? stored : DefaultProviderSetup_POPHostName(self);
}

RAMReference DefaultProviderSetup_MeansAccountName(RAMReference self) {
  const RAMReference stored = Stored(DialUp(self), operation_AccountName);
  // The account name is asked of the object rather than taken from the function above, so a
  // subclass that overrides POPAccountName is respected.
  return Exists(stored) ? stored : Ask(self, operation_POPAccountName);
}

// CustomProviderSetup calls this directly and then builds on it, so both the storing and the
// notice belong here and not in the table entry.
void DefaultProviderSetup_SetPOPAccountName(RAMReference self, RAMReference name) {
  Store(POP(self), operation_SetAccountName, name);
  Changed(self);
}

void DefaultProviderSetup_StartEditing(RAMReference self) {
  const RAMReference provider = Ask(self, operation_EditStepsTarget);
  // With no provider to edit the fields stay as they are, and the inherited method still runs.
  if (Exists(provider)) {
    // The four fields are filled before the inherited StartEditing, so that a step reading its
    // value from there on finds its service. Any of them may be set to nil.
    WriteReferenceField(self, f::kEditedPOPService, FindOrMakeProviderServiceInfo(provider, kPOPServiceType));
    WriteReferenceField(self, f::kEditedSMTPService, FindOrMakeProviderServiceInfo(provider, kSMTPServiceType));
    WriteReferenceField(self, f::kEditedDNSService, FindOrMakeProviderServiceInfo(provider, kDNSServiceType));
    WriteReferenceField(self, f::kEditedMeans, FindOrMakeProviderMeans(provider));
  }
  // Comes last because the getters have nothing to answer from until the fields are filled.
  InheritedObjectMethod(kDefaultProviderSetupClass, self.Value(), operation_StartEditing);
}

void DefaultProviderSetup_StopEditing(RAMReference self) {
  // Only the references are dropped. The services and the means belong to the provider's lists,
  // and the edits are already in them, so nothing has to be saved here.
  for (uint32_t offset : {f::kEditedPOPService, f::kEditedSMTPService, f::kEditedDNSService, f::kEditedMeans})
    WriteReferenceField(self, offset, nilObject);
  if (Exists(ipSetupPromptForPasswordSwitch)) {
    // The target is cleared as well as the container, or the shared switch would go on pointing at
    // this object after the editing is over.
    Send(ipSetupPromptForPasswordSwitch, operation_SetTarget, Arguments(0u));
    DetachPromptSwitch();
  }
  InheritedObjectMethod(kDefaultProviderSetupClass, self.Value(), operation_StopEditing);
}

void DefaultProviderSetup_BeginEdit(RAMReference self, RAMReference control, RAMReference partner,
                                    uint32_t attribute) {
  // The switch is in place before the inherited method begins the edit; steps for other attributes
  // leave it alone.
  if (IsPasswordAttribute(attribute)) AttachPromptSwitch(self, control, attribute);
  InheritedObjectMethod(kDefaultProviderSetupClass, self.Value(), operation_BeginEdit,
                        Arguments(control.Value(), partner.Value(), attribute));
}

bool DefaultProviderSetup_AcceptEdit(RAMReference self, RAMReference control, RAMReference partner,
                                     uint32_t attribute) {
  // Found once for the whole chain; a nil control gives a nil value, which HasCharacters takes as
  // empty.
  const RAMReference value = ControlText(control);
  // Each attribute takes one branch, and a refusal returns false at once. An edit that passes its
  // branch must still be accepted by the inherited method at the end.
  if (attribute == operation_EmailAddress.Value()) {
    if (!SMTPServiceInfo_AcceptReplyAddress(value)) return false;
  } else if (attribute == operation_DNSHostName.Value()) {
    // The address and DNS steps are judged by their service's own check and do not reach
    // InternetProviderSetup_AcceptEdit.
    if (!DNSServiceInfo_AcceptHostName(value)) return false;
  } else if (IsPasswordAttribute(attribute)) {
    // A password is not checked for characters here, so an empty one passes this branch; the
    // switch goes because the step is ending.
    DetachPromptSwitch();
  } else if (!InternetProviderSetup_AcceptEdit(self, control, attribute)) {
    return false;
  } else if (attribute == operation_POPAccountName.Value() || attribute == operation_POPHostName.Value() ||
             attribute == operation_SMTPHostName.Value() || attribute == operation_MeansAccountName.Value()) {
    // Reached only after InternetProviderSetup_AcceptEdit has agreed. These four names may not be
    // left empty, while the remaining attributes need no more than that agreement.
    if (!HasCharacters(value)) return false;
  }
  // The answer is a byte in a wider word, so the upper bits are masked off before the test.
  return (InheritedObjectMethod(kDefaultProviderSetupClass, self.Value(), operation_AcceptEdit,
                                Arguments(control.Value(), partner.Value(), attribute)) &
          0xFF) != 0;
}

std::span<const SystemMethod> DefaultProviderSetupOperations() { return kEntries; }
std::span<const SystemMethod> DefaultProviderSetupValueOperations() { return kValueEntries; }

// Both tables have to be installed: the first holds the editing protocol and the means' number,
// the second the values the steps show and store.
void InstallDefaultProviderSetupRoutines() {
  InstallMethods(kMethods, kDefaultProviderSetupFirst);
  InstallMethods(kValueMethods, kDefaultProviderSetupValuesFirst);
}
