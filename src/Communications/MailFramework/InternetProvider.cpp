#include "Communications/MailFramework/InternetProvider.h"

#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPUtilities.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

std::u16string FoldedText(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = Folded(c);
  return folded;
}

}  // namespace

uint32_t FindMatchingProviderPosition(const std::vector<std::u16string>& providerNames, std::u16string_view name) {
  const std::u16string wanted = FoldedText(name);
  for (size_t i = 0; i < providerNames.size(); ++i)
    if (FoldedText(providerNames[i]) == wanted) return uint32_t(i + 1);
  if (wanted.empty()) return 0;
  for (size_t i = providerNames.size(); i-- > 0;) {
    const std::u16string candidate = FoldedText(providerNames[i]);
    if (candidate.empty()) continue;
    if (candidate.find(wanted) != std::u16string::npos || wanted.find(candidate) != std::u16string::npos)
      return uint32_t(i + 1);
  }
  return 0;
}

std::u16string InternetServiceChoiceName(std::u16string_view providerName, uint32_t choices,
                                         std::u16string_view shortDescription, std::u16string_view contentDescription) {
  if (choices == 1) return std::u16string(providerName);
  std::u16string name(shortDescription.empty() ? contentDescription : shortDescription);
  return name + u" @ " + std::u16string(providerName);
}

bool ReplyAddressIsAcceptable(std::u16string_view address) {
  const size_t at = address.find(u'@');
  return at != std::u16string_view::npos && at > 0 && at + 1 < address.size();
}

// The provider and provider list classes.

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetProviders;

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace p = internet_provider_fields;

inline constexpr CodeWord kInternetProviderFirst = SystemCode(35760);
inline constexpr CodeWord kInternetProviderListFirst = SystemCode(35772);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Count(RAMReference list) { return Exists(list) ? list_support::CountOf(list) : 0; }
RAMReference At(RAMReference list, uint32_t i) { return list_support::AtOf(list, i); }
bool Holds(RAMReference list, RAMReference object) {
  return Exists(list) && list_support::Send(list, kFindAfterOperation, Arguments(object.Value(), 0u)) != 0;
}

RAMReference ListField(RAMReference self, uint32_t offset) {
  RAMReference list = ReadReferenceField(self, offset);
  if (!Exists(list)) {
    list = Object_NewNear(kObjectListClass, self, 0);
    WriteReferenceField(self, offset, list);
  }
  return list;
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow.push_back(c < 0x80 ? char(c) : '?');
  return narrow;
}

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
};

constexpr NamedMethod kListMethods[] = {
    {operation_FindMatchingProvider.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetProviderList_FindMatchingProvider(Ref(s), Ref(a.words[0])).Value();
     },
     "InternetProviderList_FindMatchingProvider"},
};

constexpr auto kProviderEntries = MethodEntries(kProviderMethods, kInternetProviderFirst);
constexpr auto kListEntries = MethodEntries(kListMethods, kInternetProviderListFirst);

}  // namespace

RAMReference InternetProvider_MeansList(RAMReference self) { return ListField(self, p::kMeansList); }
RAMReference InternetProvider_ServiceInfoList(RAMReference self) { return ListField(self, p::kServiceInfoList); }

void InternetProvider_CollectServiceInfo(RAMReference self, uint32_t type, RAMReference list) {
  const RAMReference infos = ReadReferenceField(self, p::kServiceInfoList);
  for (uint32_t i = 1; i <= Count(infos); ++i) {
    const RAMReference info = At(infos, i);
    if (!Exists(info) || ReadWordField(info, internet_service_info_fields::kServiceType) != type) continue;
    if (!Holds(list, info)) list_support::Send(list, kAddLastOperation, Arguments(info.Value()));
  }
}

RAMReference InternetProvider_PreferredServiceInfo(RAMReference self, uint32_t type) {
  const RAMReference infos = ReadReferenceField(self, p::kServiceInfoList);
  for (uint32_t i = 1; i <= Count(infos); ++i) {
    const RAMReference info = At(infos, i);
    if (Exists(info) && ReadWordField(info, internet_service_info_fields::kServiceType) == type) return info;
  }
  return nilObject;
}

RAMReference InternetProvider_PreferredMeans(RAMReference self) {
  const RAMReference means = ReadReferenceField(self, p::kMeansList);
  if (Count(means) == 0) return nilObject;
  RAMReference preferred = ReadReferenceField(self, p::kLastPreferredMeans);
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
    if (const uint32_t address = Exists(host) ? TextToIPAddress(Narrow(CharactersOf(host))) : 0; address != 0)
      addresses.push_back(address);
  }
  return addresses;
}

void InternetProvider_RegisterProviderDNS(RAMReference self) { EachNameServer(self, operation_RegisterDNS); }
void InternetProvider_UnregisterProviderDNS(RAMReference self) { EachNameServer(self, operation_UnregisterDNS); }

RAMReference InternetProviderList_FindMatchingProvider(RAMReference list, RAMReference name) {
  if (!Exists(list) || !Exists(name)) return nilObject;
  std::vector<std::u16string> names;
  for (uint32_t i = 1; i <= Count(list); ++i) {
    const RAMReference provider = At(list, i);
    const RAMReference providerName =
        Exists(provider) ? RAMReference(uint32_t(ObjectMethod(provider.Value(), operation_Name))) : nilObject;
    names.push_back(Exists(providerName) ? CharactersOf(providerName) : std::u16string());
  }
  const uint32_t at = FindMatchingProviderPosition(names, CharactersOf(name));
  return at == 0 ? nilObject : At(list, at);
}

std::span<const SystemMethod> InternetProviderOperations() { return kProviderEntries; }
std::span<const SystemMethod> InternetProviderListOperations() { return kListEntries; }

void InstallInternetProviderRoutines() {
  InstallMethods(kProviderMethods, kInternetProviderFirst);
  InstallMethods(kListMethods, kInternetProviderListFirst);
}
