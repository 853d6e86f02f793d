/*
 * Gives a mail ticket its data link and takes it away again, with the link's use count deciding
 * who builds it and who tears it down. Acquiring first settles the means of the choice, then joins
 * an active link or connects a driver and starts a new one. Every successful acquire needs one
 * release, since the count lives on the link and is shared by the tickets using it.
 */
#include "Communications/MailFramework/InternetTransferTicket.h"

#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternetConfigurationError;

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
using list_support::Yes;
namespace f = internet_transfer_ticket_fields;

inline constexpr CodeWord kInternetTransferTicketFirst = SystemCode(25480);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// A nil or dead receiver answers nil here, whereas Ask sends without looking. The answer itself
// can also be nil, so callers test it before use.
RAMReference AskForObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return Exists(object) ? RAMReference(Ask(object, operation, arguments)) : nilObject;
}

constexpr NamedMethod kMethods[] = {
    {operation_AcquireDataLink.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetTransferTicket_AcquireDataLink(Ref(s)), 0; },
     "InternetTransferTicket_AcquireDataLink"},
    {operation_ReleaseDataLink.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InternetTransferTicket_ReleaseDataLink(Ref(s)), 0; },
     "InternetTransferTicket_ReleaseDataLink"},
};

constexpr auto kEntries = MethodEntries(kMethods, kInternetTransferTicketFirst);

}  // namespace

void InternetTransferTicket_AcquireDataLink(RAMReference self) {
  const RAMReference status = ReadReferenceField(self, transfer_ticket_fields::kStatusAnnouncement);
  // The provider the choice goes through gives it the means it prefers.
  const RAMReference choice = ReadReferenceField(self, transfer_ticket_fields::kServiceChoice);
  // The class test comes first because the provider's name is read from a field that only an
  // Internet service choice has.
  const RAMReference provider = Exists(choice) && Object_Implements(choice, kInternetServiceChoiceClass)
                                    ? InternetServiceChoice_Provider(choice)
                                    : nilObject;
  // This has to come before the ticket's means is read below. It also happens when an active link
  // ends up being shared.
  if (Exists(provider)) ServiceChoice_SetMeans(choice, InternetProvider_PreferredMeans(provider));
  // A link already up is shared.
  const RAMReference active = AskForObject(iIPSwitch, operation_FindActiveDataLink, Arguments(0u));
  if (Exists(active)) {
    // A link with a count of 1 goes to 2, so the first release leaves it up for the other ticket.
    // No driver is connected and no name server registered on this path.
    Ask(active, operation_SetUseCount, Arguments(Ask(active, operation_UseCount) + 1));
    WriteReferenceField(self, f::kDataLink, active);
    return;
  }
  const RAMReference means = TransferTicket_Means(self);
  const RAMReference driver = AskForObject(means, operation_Driver);
  // An incomplete means is announced to the user before failing; a driver that can't connect,
  // below, fails with the same iCannotOpenPort but without that announcement. Both checks stand
  // before the Try, as nothing has been connected that would need undoing.
  if (!Exists(means) || !Yes(Ask(means, operation_IsComplete))) {
    if (Exists(iInternetConfigurationError)) Ask(iInternetConfigurationError, operation_Announce);
    Fail(iCannotOpenPort);
  }
  if (!Exists(driver) || !Yes(Ask(driver, operation_CanConnect, Arguments(1u)))) Fail(iCannotOpenPort);
  // Declared outside the Try so that the clean-up can see whether a link was made before the
  // failure.
  RAMReference link = nilObject;
  const RAMReference failure = Try([&] {
    Ask(driver, operation_Connect, Arguments(means.Value(), status.Value()));
    link = AskForObject(means, operation_NewDataLink);
    if (!Exists(link)) Fail(iCannotOpenPort);
    Ask(link, operation_SetUseCount, Arguments(1u));
    Ask(link, operation_StartDataLink, Arguments(status.Value()));
  });
  // Undoes the steps in reverse, destroying the link before disconnecting its driver, then raises
  // the same failure again. The ticket's link field has not been written at this point, so it
  // never refers to the destroyed link.
  if (!failure.IsNil()) {
    if (Exists(link)) Intrinsic(kDestroyIntrinsic, link.Value());
    Ask(driver, operation_Disconnect);
    Fail(failure);
  }
  // The link is attached only once it has started. The provider may be nil here, when the choice
  // names none.
  if (Exists(iIPSwitch)) Ask(iIPSwitch, operation_AttachDataLink, Arguments(link.Value(), provider.Value()));
  // Names are resolved through the provider's own name servers while its
  // link is up.
  if (Exists(provider)) InternetProvider_RegisterProviderDNS(provider);
  WriteReferenceField(self, f::kDataLink, link);
}

void InternetTransferTicket_ReleaseDataLink(RAMReference self) {
  const RAMReference link = ReadReferenceField(self, f::kDataLink);
  // A reference to a link that no longer exists is cleared, and no count or driver is touched.
  if (!Exists(link)) {
    WriteReferenceField(self, f::kDataLink, nilObject);
    return;
  }
  uint32_t count = Ask(link, operation_UseCount);
  // The test for 0 keeps the unsigned count from wrapping. A count of 2 becomes 1 and the link
  // stays up; 1 becomes 0 and it is taken down, as is a link whose count was already 0.
  if (count != 0) Ask(link, operation_SetUseCount, Arguments(--count));
  if (count == 0) {
    // The driver is fetched now because the link can't be asked for it once destroyed, and it is
    // disconnected only after the link has been stopped, detached and destroyed.
    const RAMReference driver = AskForObject(link, operation_Driver);
    Ask(link, operation_StopDataLink);
    if (Exists(iIPSwitch)) Ask(iIPSwitch, operation_DetachDataLink, Arguments(link.Value()));
    Intrinsic(kDestroyIntrinsic, link.Value());
    if (Exists(driver)) Ask(driver, operation_Disconnect);
    // This drops all registered name servers, not just those of one provider, so it belongs to the
    // last release and is skipped while others still use the link.
    if (Exists(iDNSResolver)) Ask(iDNSResolver, operation_UnregisterAllDNS);
  }
  // The ticket forgets the link even when others keep it up, so a second release by the same
  // ticket can't lower the count again.
  WriteReferenceField(self, f::kDataLink, nilObject);
}

std::span<const SystemMethod> InternetTransferTicketOperations() { return kEntries; }
void InstallInternetTransferTicketRoutines() { InstallMethods(kMethods, kInternetTransferTicketFirst); }
