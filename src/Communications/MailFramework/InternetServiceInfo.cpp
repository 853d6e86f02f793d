/*
 * Compares service descriptions, finds the means of a service choice and checks host names and
 * reply addresses as they are edited. A choice holds its provider by name, so the means is found
 * by looking through iInternetProviders at each request. The two edit checks share one pattern:
 * empty text is turned down at once, other text is tested, and the matching announcement is then
 * raised or taken back.
 */
#include "Communications/MailFramework/InternetServiceInfo.h"

#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/IPSwitch/IPUtilities.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadIPAddress;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadEmailAddress;

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
namespace i = internet_service_info_fields;
namespace c = internet_service_choice_fields;

inline constexpr CodeWord kInternetServiceInfoFirst = SystemCode(35775);
inline constexpr CodeWord kInternetServiceChoiceFirst = SystemCode(35780);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Upper-cases a to z and leaves other characters alone, so "ns.Host" and "NS.HOST" fold alike
// while é and É stay different. A missing text folds to an empty one, so two descriptions without
// a host name agree on it.
std::u16string Folded(RAMReference text) {
  std::u16string folded = Exists(text) ? CharactersOf(text) : std::u16string();
  for (char16_t& ch : folded)
    if (ch >= u'a' && ch <= u'z') ch = char16_t(ch - u'a' + u'A');
  return folded;
}

constexpr NamedMethod kInfoMethods[] = {
    {operation_IsSameChoice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetServiceInfo_IsSameChoice(Ref(s), Ref(a.words[0])) ? 1 : 0;
     },
     "InternetServiceInfo_IsSameChoice"},
    {operation_ContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference host = ReadReferenceField(Ref(s), i::kHostName);
       // A description without a host gives 0, while an empty host text still gives a new, empty
       // text.
       if (!Exists(host)) return 0;
       const std::u16string characters = CharactersOf(host);
       return NewTextFromCharacters(characters.data(), uint32_t(characters.size())).Value();
     },
     "InternetServiceInfo_ContentDescription"},
};

constexpr NamedMethod kChoiceMethods[] = {
    {operation_PreferredMeans.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetServiceChoice_PreferredMeans(Ref(s)).Value(); },
     "InternetServiceChoice_PreferredMeans"},
};

constexpr auto kInfoEntries = MethodEntries(kInfoMethods, kInternetServiceInfoFirst);
constexpr auto kChoiceEntries = MethodEntries(kChoiceMethods, kInternetServiceChoiceFirst);

}  // namespace

bool InternetServiceInfo_IsSameChoice(RAMReference self, RAMReference other) {
  // The class is tested first because the fields below are read at offsets that hold only for this
  // class. Only the other object is tested; self must already be a description.
  if (!Exists(other) || !Object_Implements(other, kInternetServiceInfoClass)) return false;
  return ReadWordField(self, i::kServiceType) == ReadWordField(other, i::kServiceType) &&
         ReadWordField(self, i::kHostPort) == ReadWordField(other, i::kHostPort) &&
         Folded(ReadReferenceField(self, i::kHostName)) == Folded(ReadReferenceField(other, i::kHostName));
}

RAMReference InternetServiceChoice_Provider(RAMReference self) {
  return InternetProviderList_FindMatchingProvider(iInternetProviders,
                                                   ReadReferenceField(self, c::kInternetProviderName));
}

RAMReference InternetServiceChoice_PreferredMeans(RAMReference self) {
  const RAMReference own = ReadReferenceField(self, service_choice_fields::kMeans);
  // The choice's own means wins, and the provider list is searched only when there is none. The
  // result is nil when the name matches no provider.
  if (Exists(own)) return own;
  const RAMReference provider = InternetServiceChoice_Provider(self);
  return Exists(provider) ? InternetProvider_PreferredMeans(provider) : nilObject;
}

namespace {

void Tell(RAMReference announcement, bool refused) {
  // A kept edit sends Retract each time, whether or not a refusal came before it. A missing
  // announcement changes only what is shown, not the answer of the check.
  if (Exists(announcement)) ObjectMethod(announcement.Value(), refused ? operation_Announce : operation_Retract);
}

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  // Characters outside ASCII become '?' instead of being cut to a byte. Cutting would turn U+0131
  // into 0x31, the digit 1, and a host that is no address could then read as one.
  for (const char16_t ch : text) narrow.push_back(ch < 0x80 ? char(ch) : '?');
  return narrow;
}

}  // namespace

bool DNSServiceInfo_AcceptHostName(RAMReference text) {
  const std::u16string host = Exists(text) ? CharactersOf(text) : std::u16string();
  // Empty text returns before Tell, so it neither raises the announcement nor takes back an
  // earlier one.
  if (host.empty()) return false;
  // A result of 0 stands for "no address", so a text whose address really is 0 is refused as well.
  const bool refused = TextToIPAddress(Narrow(host)) == 0;
  Tell(iBadIPAddress, refused);
  return !refused;
}

bool SMTPServiceInfo_AcceptReplyAddress(RAMReference text) {
  const std::u16string address = Exists(text) ? CharactersOf(text) : std::u16string();
  if (address.empty()) return false;
  // For example "a@b" is kept, while "@b", "a@" and "ab" are refused and announced.
  const bool refused = !ReplyAddressIsAcceptable(address);
  Tell(iBadEmailAddress, refused);
  return !refused;
}

std::span<const SystemMethod> InternetServiceInfoOperations() { return kInfoEntries; }
std::span<const SystemMethod> InternetServiceChoiceOperations() { return kChoiceEntries; }

void InstallInternetServiceInfoRoutines() {
  InstallMethods(kInfoMethods, kInternetServiceInfoFirst);
  InstallMethods(kChoiceMethods, kInternetServiceChoiceFirst);
}
