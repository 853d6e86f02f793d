/*
 * Answers questions about internet providers: which one a name means, which means and service
 * infos it has, and which service choices it offers. Each provider holds a list of means and a
 * list of service infos, and most routines walk one of them, picking infos by service type.
 * Choices are built from those infos together with the provider's preferred means, while
 * installing goes the other way, finding a provider by name and adding to its lists. The method
 * tables near the middle connect the routines to their operations.
 */
#include "Communications/MailFramework/InternetProvider.h"

#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPUtilities.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/Means.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

// Folds only the letters a to z; accented and other letters stay as they are and so match only in
// the same case.
char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

std::u16string FoldedText(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = Folded(c);
  return folded;
}

}  // namespace

// Answers a position counted from 1, or 0 for no match. An equal name anywhere beats a partial
// one. With "North" and "Northern Net", the name "north" gives 1 by equality, while "northern"
// equals neither and gives 2, because "NORTHERN NET" contains it.
uint32_t FindMatchingProviderPosition(const std::vector<std::u16string>& providerNames, std::u16string_view name) {
  const std::u16string wanted = FoldedText(name);
  for (size_t i = 0; i < providerNames.size(); ++i)
    if (FoldedText(providerNames[i]) == wanted) return uint32_t(i + 1);
  // An empty text is found inside every text, so without this test, and the one on the candidate
  // below, an empty name would match partially with anything.
  if (wanted.empty()) return 0;
  // Partial matches are tried from the end, so the last fitting provider wins. The test i-- > 0
  // lets the unsigned index reach 0 without wrapping round inside the loop.
  for (size_t i = providerNames.size(); i-- > 0;) {
    const std::u16string candidate = FoldedText(providerNames[i]);
    if (candidate.empty()) continue;
    // Containment counts both ways: the name sought may be a shortened provider name, or a longer
    // text that includes it.
    if (candidate.find(wanted) != std::u16string::npos || wanted.find(candidate) != std::u16string::npos)
      return uint32_t(i + 1);
  }
  return 0;
}

// A provider's single choice needs no more than the provider's name. With several, the description
// tells them apart: "news" and "North" give "news @ North". The content description is used only
// when the short one is empty.
std::u16string InternetServiceChoiceName(std::u16string_view providerName, uint32_t choices,
                                         std::u16string_view shortDescription, std::u16string_view contentDescription) {
  if (choices == 1) return std::u16string(providerName);
  std::u16string name(shortDescription.empty() ? contentDescription : shortDescription);
  return name + u" @ " + std::u16string(providerName);
}

// Asks for at least one character on each side of the first "@": "a@b" passes, as 1 + 1 is less
// than 3, while "@b" and "a@" do not. Nothing else about the address is checked.
bool ReplyAddressIsAcceptable(std::u16string_view address) {
  const size_t at = address.find(u'@');
  return at != std::u16string_view::npos && at > 0 && at + 1 < address.size();
}

// The provider and provider list classes.

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetProviders;
// The model from which FindOrMakeProviderContact copies new contacts; when it is missing, none can
// be made.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeProviderContact;

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace p = internet_provider_fields;

// This first code word is given both to MethodEntries and to InstallMethods, along with the same
// table; the two uses must stay in step.
inline constexpr CodeWord kInternetProviderFirst = SystemCode(35760);
inline constexpr CodeWord kInternetProviderListFirst = SystemCode(35772);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Count(RAMReference list) { return Exists(list) ? list_support::CountOf(list) : 0; }
RAMReference At(RAMReference list, uint32_t i) { return list_support::AtOf(list, i); }
// The search starts after position 0, that is, from the front of the list, and answers 0 when the
// object is not there.
bool Holds(RAMReference list, RAMReference object) {
  return Exists(list) && list_support::Send(list, kFindAfterOperation, Arguments(object.Value(), 0u)) != 0;
}

// Makes the list on first need and stores it in the field, so later calls get the same one.
// Routines that only look read the field directly instead, and so do not create empty lists.
RAMReference ListField(RAMReference self, uint32_t offset) {
  RAMReference list = ReadReferenceField(self, offset);
  if (!Exists(list)) {
    list = Object_NewNear(kObjectListClass, self, 0);
    WriteReferenceField(self, offset, list);
  }
  return list;
}

// Keeps ASCII and turns each other code unit into "?", so a foreign character cannot be cut down
// to a byte that looks like a digit or a dot.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow.push_back(c < 0x80 ? char(c) : '?');
  return narrow;
}

// Registering and unregistering share this walk. The addresses are worked out from the service
// infos at each call; without a resolver nothing happens.
void EachNameServer(RAMReference self, OperationNumber operation) {
  if (!Exists(iDNSResolver)) return;
  for (const uint32_t address : InternetProvider_NameServerAddresses(self))
    ObjectMethod(iDNSResolver.Value(), operation, Arguments(address));
}

constexpr NamedMethod kProviderMethods[] = {
    {operation_RegisterProviderDNS.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetProvider_RegisterProviderDNS(Ref(s)), 0; },
     "InternetProvider_RegisterProviderDNS"},
    {operation_UnregisterProviderDNS.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetProvider_UnregisterProviderDNS(Ref(s)), 0; },
     "InternetProvider_UnregisterProviderDNS"},
    {operation_MeansList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetProvider_MeansList(Ref(s)).Value(); },
     "InternetProvider_MeansList"},
    {operation_SetMeansList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WriteReferenceField(Ref(s), p::kMeansList, Ref(a.words[0])), 0;
     },
     "InternetProvider_SetMeansList"},
    {operation_ServiceInfoList.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetProvider_ServiceInfoList(Ref(s)).Value(); },
     "InternetProvider_ServiceInfoList"},
    {operation_SetServiceInfoList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WriteReferenceField(Ref(s), p::kServiceInfoList, Ref(a.words[0])), 0;
     },
     "InternetProvider_SetServiceInfoList"},
    {operation_CollectServiceInfo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetProvider_CollectServiceInfo(Ref(s), W(a.words[0]), Ref(a.words[1])), 0;
     },
     "InternetProvider_CollectServiceInfo"},
    {operation_PreferredMeans.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetProvider_PreferredMeans(Ref(s)).Value(); },
     "InternetProvider_PreferredMeans"},
    {operation_PreferredServiceInfo.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetProvider_PreferredServiceInfo(Ref(s), W(a.words[0])).Value();
     },
     "InternetProvider_PreferredServiceInfo"},
    {operation_FindOrMakeProviderContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the flag: 1 means add, while 0x100 counts
       // as false.
       return InternetProvider_FindOrMakeProviderContact(Ref(s), (a.words[0] & 0xFF) != 0).Value();
     },
     "InternetProvider_FindOrMakeProviderContact"},
};

constexpr NamedMethod kListMethods[] = {
    {operation_FindMatchingProvider.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetProviderList_FindMatchingProvider(Ref(s), Ref(a.words[0])).Value();
     },
     "InternetProviderList_FindMatchingProvider"},
};

constexpr NamedMethod kReceiverMethods[] = {
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetInstallReceiver_InstallInto(Ref(s), Ref(a.words[0])), 0;
     },
     "InternetInstallReceiver_InstallInto"},
};
inline constexpr CodeWord kInternetInstallReceiverFirst = SystemCode(35774);

constexpr auto kProviderEntries = MethodEntries(kProviderMethods, kInternetProviderFirst);
constexpr auto kListEntries = MethodEntries(kListMethods, kInternetProviderListFirst);

}  // namespace

RAMReference InternetProvider_MeansList(RAMReference self) { return ListField(self, p::kMeansList); }
RAMReference InternetProvider_ServiceInfoList(RAMReference self) { return ListField(self, p::kServiceInfoList); }

// Adds to the caller's list, keeping what is there, so it can be called for several types in turn.
// An info already in the list is not added again, even when a type is asked for twice.
void InternetProvider_CollectServiceInfo(RAMReference self, uint32_t type, RAMReference list) {
  const RAMReference infos = ReadReferenceField(self, p::kServiceInfoList);
  for (uint32_t i = 1; i <= Count(infos); ++i) {
    const RAMReference info = At(infos, i);
    if (!Exists(info) || ReadWordField(info, internet_service_info_fields::kServiceType) != type) continue;
    if (!Holds(list, info)) list_support::Send(list, kAddLastOperation, Arguments(info.Value()));
  }
}

// The first info of the type in list order is the preferred one; nil when there is none.
RAMReference InternetProvider_PreferredServiceInfo(RAMReference self, uint32_t type) {
  const RAMReference infos = ReadReferenceField(self, p::kServiceInfoList);
  for (uint32_t i = 1; i <= Count(infos); ++i) {
    const RAMReference info = At(infos, i);
    if (Exists(info) && ReadWordField(info, internet_service_info_fields::kServiceType) == type) return info;
  }
  return nilObject;
}

// Asking also records the answer in the provider, so the choice stays the same from call to call
// while that means remains in the list. With no means the answer is nil and the field is left
// alone.
RAMReference InternetProvider_PreferredMeans(RAMReference self) {
  const RAMReference means = ReadReferenceField(self, p::kMeansList);
  if (Count(means) == 0) return nilObject;
  RAMReference preferred = ReadReferenceField(self, p::kLastPreferredMeans);
  // The remembered means may have left the list since, or none may have been remembered yet; the
  // first in the list then takes its place.
  if (!Exists(preferred) || !Holds(means, preferred)) preferred = At(means, 1);
  WriteReferenceField(self, p::kLastPreferredMeans, preferred);
  return preferred;
}

std::vector<uint32_t> InternetProvider_NameServerAddresses(RAMReference self) {
  std::vector<uint32_t> addresses;
  const RAMReference infos = ReadReferenceField(self, p::kServiceInfoList);
  for (uint32_t i = 1; i <= Count(infos); ++i) {
    const RAMReference info = At(infos, i);
    if (!Exists(info) || ReadWordField(info, internet_service_info_fields::kServiceType) != kDNSServiceType) continue;
    const RAMReference host = ReadReferenceField(info, internet_service_info_fields::kHostName);
    // A missing host name and one that converts to 0 are treated alike: neither yields a name
    // server.
    if (const uint32_t address = Exists(host) ? TextToIPAddress(Narrow(CharactersOf(host))) : 0; address != 0)
      addresses.push_back(address);
  }
  return addresses;
}

// Looks in the master list by the provider's name first, and an existing contact is answered
// whatever add says. Otherwise the prototype is copied, named and given the provider category. The
// answer is nil only when there is no prototype or the copy could not be made.
RAMReference InternetProvider_FindOrMakeProviderContact(RAMReference self, bool add) {
  const RAMReference name(uint32_t(ObjectMethod(self.Value(), operation_Name)));
  if (Exists(iContactsMasterList) && Exists(name)) {
    const RAMReference found(uint32_t(ObjectMethod(iContactsMasterList.Value(), operation_FindByName, Arguments(name.Value()))));
    if (Exists(found)) return found;
  }
  if (!Exists(iPrototypeProviderContact)) return nilObject;
  // A built-in provider's card joins the contacts' store.
  const RAMReference near = Object_NearBuiltIn(self) ? iContactsMasterList : self;
  // The contact is made in the store where it will live; without a master list it falls back to
  // the provider's own surroundings.
  const RAMReference contact = Object_CopyNear(iPrototypeProviderContact, Exists(near) ? near : self);
  if (!Exists(contact)) return nilObject;
  // The contact gets its own copy of the name, made near it, rather than a reference to the
  // provider's text. A provider without a name leaves the copy's name as it was.
  if (Exists(name)) ObjectMethod(contact.Value(), operation_SetName, Arguments(Object_CopyNear(name, contact).Value()));
  ObjectMethod(contact.Value(), operation_SetCategory, Arguments(kProviderContactCategory));
  // Without add, the new contact is handed back and joining the list is left to the caller.
  if (add && Exists(iContactsMasterList))
    ObjectMethod(iContactsMasterList.Value(), operation_AddToMasterList, Arguments(contact.Value()));
  return contact;
}

void InternetProvider_RegisterProviderDNS(RAMReference self) { EachNameServer(self, operation_RegisterDNS); }
void InternetProvider_UnregisterProviderDNS(RAMReference self) { EachNameServer(self, operation_UnregisterDNS); }

namespace {

// The text is made first and then copied beside the object that will hold it. The first one is
// only a step on the way and is destroyed once the copy exists.
RAMReference TextCopy(const std::u16string& characters, RAMReference near) {
  const RAMReference made = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  const RAMReference copy = Object_CopyNear(made, near);
  Intrinsic(kDestroyIntrinsic, made.Value());
  return copy;
}

std::u16string NameOf(RAMReference object) {
  const RAMReference name = Exists(object) ? RAMReference(uint32_t(ObjectMethod(object.Value(), operation_Name))) : nilObject;
  return Exists(name) ? CharactersOf(name) : std::u16string();
}

}  // namespace

// Answers how many choices the provider offers and, when a choices list is given, adds them to it.
// Null types mean one choice tied to no service info. Given types yield one choice for each
// distinct matching info: one info of the first type and two of the second make 3, and no match
// makes 0.
uint32_t InternetProvider_CollectInternetServiceChoices(RAMReference self, const std::vector<uint32_t>* types,
                                                        RAMReference service, RAMReference choices) {
  std::vector<RAMReference> infos;
  if (types != nullptr) {
    // The infos belong to the provider. The list is non-owning so that destroying it below leaves
    // them in place for the loop that follows.
    const RAMReference gathered = ObjectList_NewNonOwningList();
    for (const uint32_t type : *types) InternetProvider_CollectServiceInfo(self, type, gathered);
    for (uint32_t i = 1; i <= Count(gathered); ++i) infos.push_back(At(gathered, i));
    Intrinsic(kDestroyIntrinsic, gathered.Value());
  } else {
    // The nil entry makes the count 1 and lets the loop run once, skipping the part that needs an
    // info.
    infos.push_back(nilObject);
  }
  const uint32_t count = uint32_t(infos.size());
  // A caller that wants only the count leaves here, before the preferred means is looked up and
  // recorded.
  if (!Exists(choices)) return count;
  const std::u16string providerName = NameOf(self);
  // Looked up once, so all of this provider's choices get the same means.
  const RAMReference means = InternetProvider_PreferredMeans(self);
  for (const RAMReference info : infos) {
    const RAMReference choice = Object_NewNear(kInternetServiceChoiceClass, choices, kNoInitParameters);
    WriteReferenceField(choice, service_choice_fields::kService, service);
    ServiceChoice_SetMeans(choice, means);
    WriteReferenceField(choice, service_choice_fields::kImage, ReadReferenceField(self, p::kImage));
    WriteReferenceField(choice, service_choice_fields::kPostageImage, ReadReferenceField(self, p::kPostageImage));
    WriteReferenceField(choice, internet_service_choice_fields::kInternetProviderName, TextCopy(providerName, choice));
    std::u16string description;
    if (Exists(info)) {
      // The choice holds its own copy of the info, made near it, not the one in the provider's
      // list.
      WriteReferenceField(choice, internet_service_choice_fields::kInternetServiceInfo, Object_CopyNear(info, choice));
      const RAMReference host = ReadReferenceField(info, internet_service_info_fields::kHostName);
      if (Exists(host)) description = CharactersOf(host);
    }
    // The descriptions here have no short description (that of a mailbox
    // is its account name): their content description, the host name, is
    // taken.
    const std::u16string name = InternetServiceChoiceName(providerName, count, u"", description);
    ObjectMethod(choice.Value(), operation_SetName, Arguments(TextCopy(name, choice).Value()));
    list_support::Send(choices, kAddLastOperation, Arguments(choice.Value()));
  }
  return count;
}

// Each provider is counted by itself, and that count decides its names. If one offers 1 choice and
// another 2, the total is 3, but only the second one's choices carry host names.
uint32_t InternetProviderList_CollectInternetServiceChoices(RAMReference list, const std::vector<uint32_t>* types,
                                                            RAMReference service, RAMReference choices) {
  uint32_t total = 0;
  for (uint32_t i = 1; i <= Count(list); ++i)
    if (Exists(At(list, i))) total += InternetProvider_CollectInternetServiceChoices(At(list, i), types, service, choices);
  return total;
}

RAMReference InternetProviderList_FindMatchingProvider(RAMReference list, RAMReference name) {
  if (!Exists(list) || !Exists(name)) return nilObject;
  std::vector<std::u16string> names;
  // A missing or unnamed provider still takes a place with an empty name, so positions in names
  // and in the list agree.
  for (uint32_t i = 1; i <= Count(list); ++i) names.push_back(NameOf(At(list, i)));
  const uint32_t at = FindMatchingProviderPosition(names, CharactersOf(name));
  return at == 0 ? nilObject : At(list, at);
}

// Takes a means or a service info and puts it with the provider whose name matches the receiver's
// own. Objects of other classes are left untouched, without a failure.
void InternetInstallReceiver_InstallInto(RAMReference self, RAMReference installee) {
  if (!Exists(installee)) return;
  const bool means = Object_Implements(installee, kMeansClass);
  if (!means && !Object_Implements(installee, kInternetServiceInfoClass)) return;
  const RAMReference name = RAMReference(uint32_t(ObjectMethod(self.Value(), operation_Name)));
  const RAMReference provider = InternetProviderList_FindMatchingProvider(iInternetProviders, name);
  if (!Exists(provider)) {
    // The installee has found no home, so it is destroyed, and this must be done before Fail
    // leaves the routine.
    Intrinsic(kDestroyIntrinsic, installee.Value());
    Fail(iCannotReinstall);
  }
  // These two accessors make the list when the provider has none yet, so even a first means or
  // info has a list to go into.
  const RAMReference list = means ? InternetProvider_MeansList(provider) : InternetProvider_ServiceInfoList(provider);
  ObjectMethod(list.Value(), operation_InstallInto, Arguments(installee.Value()));
}

std::span<const SystemMethod> InternetProviderOperations() { return kProviderEntries; }
std::span<const SystemMethod> InternetProviderListOperations() { return kListEntries; }

void InstallInternetProviderRoutines() {
  InstallMethods(kProviderMethods, kInternetProviderFirst);
  InstallMethods(kListMethods, kInternetProviderListFirst);
  InstallMethods(kReceiverMethods, kInternetInstallReceiverFirst);
}
