/*
 * Decides how mail tickets share, hand over and end their connections, and makes the tickets
 * themselves. The first part works on C++ ticket objects; the second does the corresponding work
 * on image objects through references, fields and sent operations. The method table at the end
 * unpacks argument words and forwards them to the image functions. A ticket gets its own copy of a
 * service choice when made, and that choice later decides whether two tickets share a provider or
 * a server. Handing over moves the data link first, then either takes over the open stream or
 * disconnects the old ticket and connects the new one.
 */
#include "Applications/InternetMail/InternetMailService.h"

#include <algorithm>

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/TCPStreams/TCPStreamSelector.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

namespace internet_mail {

// Sharing a provider is enough here; TransferAnother then decides, by host and port, whether the
// server connection itself can be kept.
bool InternetMailService::SameConnection(const InternetMailTransferTicket& ticket,
                                         const InternetMailTransferTicket& other) {
  return ticket.ProviderName() == other.ProviderName();
}

void InternetMailService::TransferAnother(InternetMailTransferTicket& newTicket, InternetMailTransferTicket& old,
                                          ConnectionServices& services) {
  // Both must match: tickets for one host on ports 110 and 25 need separate connections, though
  // they can still share the data link.
  const bool sameServer = newTicket.HostName() == old.HostName() && newTicket.Port() == old.Port();
  if (sameServer) {
    newTicket.TakeConnection(old);
    return;
  }
  // The link outlives the old ticket's disconnect: its use count is held
  // up across it, and given back whether the disconnect ends well or not.
  if (!useHostTCP_) services.AdjustDataLinkUseCount(+1);
  try {
    // The link is taken before the old ticket disconnects, and the new ticket connects only after
    // that disconnect has ended. If either step throws, the count is restored and the new ticket
    // is never connected.
    newTicket.TakeDataLink(old);
    old.DisconnectForTicket();
  } catch (...) {
    if (!useHostTCP_) services.AdjustDataLinkUseCount(-1);
    throw;
  }
  if (!useHostTCP_) services.AdjustDataLinkUseCount(-1);
  newTicket.ConnectForTicket(services);
}

bool InternetMailService::InstallSelf(bool haveMailStatView, std::vector<std::string>& encoders,
                                      const std::array<std::string, 4>& packageEncoders) {
  // The result repeats the argument: true means the view was there and the encoders were left
  // alone, false that the package's encoders were taken out. With encoders P, X, Q and a package
  // naming P and Q, X is what remains. A name not found is passed over.
  if (haveMailStatView) return true;
  // Only the package's own encoders go, wherever they stand, so a second
  // call (or another package's encoders added after them) loses nothing.
  for (const std::string& name : packageEncoders) {
    const auto found = std::find(encoders.begin(), encoders.end(), name);
    if (found != encoders.end()) encoders.erase(found);
  }
  return false;
}

}  // namespace internet_mail

// The service in the image.

namespace {

namespace tf = transfer_ticket_fields;
namespace cf = internet_service_choice_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference InternetMailService_MakeTicket(RAMReference self, ClassNumber ticketClass, RAMReference choice) {
  // Its Init gives it its stream and line reader.
  const RAMReference ticket = Object_NewNear(ticketClass, self, 0);
  // The ticket holds a copy, so when SameConnection later writes a means into the choice, the
  // caller's own choice is not changed. Without a choice the field stays as Init left it.
  if (Exists(choice)) WriteReferenceField(ticket, tf::kServiceChoice, ServiceChoice_CopyNear(choice, ticket));
  return ticket;
}

uint32_t InternetMailService_CollectServiceChoices(RAMReference self, uint16_t port, RAMReference list) {
  if (!Exists(iInternetProviders)) return 0;
  // The one port selects which kind of service is collected: the table below passes the collecting
  // port or the sending port. The vector lives just for this call.
  const std::vector<uint32_t> kinds{port};
  return InternetProviderList_CollectInternetServiceChoices(iInternetProviders, &kinds, self, list);
}

// More than a question: it also refreshes the first ticket's means from its provider. That write
// happens before the other ticket's choice is examined, so it takes effect even when the answer is
// false. Argument order therefore matters, as the second ticket is only read.
bool InternetMailService_SameConnection(RAMReference ticket, RAMReference other) {
  const RAMReference choice = Exists(ticket) ? ReadReferenceField(ticket, tf::kServiceChoice) : nilObject;
  const RAMReference otherChoice = Exists(other) ? ReadReferenceField(other, tf::kServiceChoice) : nilObject;
  if (!Exists(choice) || !Object_Implements(choice, kInternetServiceChoiceClass)) return false;
  const RAMReference name = ReadReferenceField(choice, cf::kInternetProviderName);
  const RAMReference provider = InternetProviderList_FindMatchingProvider(iInternetProviders, name);
  if (Exists(provider))
    WriteReferenceField(choice, service_choice_fields::kMeans, InternetProvider_PreferredMeans(provider));
  // Two choices share a connection when they go through one provider.
  if (!Exists(otherChoice) || !Object_Implements(otherChoice, kInternetServiceChoiceClass)) return false;
  const RAMReference otherName = ReadReferenceField(otherChoice, cf::kInternetProviderName);
  // A choice without a provider name matches nothing, not even another choice without one.
  if (!Exists(name) || !Exists(otherName)) return false;
  // The characters are compared, since each ticket has its own copy of the choice and so the name
  // objects may differ.
  return TextCharacters(name) == TextCharacters(otherName);
}

namespace {

// The ticket's status announcement shown with the ticket as the target of
// its stop button.
void AnnounceForTicket(RAMReference ticket) {
  const RAMReference status = ReadReferenceField(ticket, tf::kStatusAnnouncement);
  if (Exists(status)) ObjectMethod(status.Value(), operation_AnnounceWithAbort, Arguments(ticket.Value()));
}

}  // namespace

void InternetMailService_InitiateConnection(RAMReference ticket) {
  // Heading and announcement come before the connect, so the user sees what is going on, and has
  // the stop button, while the connection is being made.
  InternetMailTransferTicket_ShowHeading(ticket, internet_mail::texts::kConnectingToService);
  AnnounceForTicket(ticket);
  ObjectMethod(ticket.Value(), operation_ConnectForTicket);
}

void InternetMailService_TerminateConnection(RAMReference ticket) {
  InternetMailTransferTicket_ShowHeading(ticket, internet_mail::texts::kDisconnectingFromService);
  ObjectMethod(ticket.Value(), operation_DisconnectForTicket);
  const RAMReference status = ReadReferenceField(ticket, tf::kStatusAnnouncement);
  // Retracted after the disconnect, so the disconnecting heading stays up while that work runs.
  if (Exists(status)) ObjectMethod(status.Value(), operation_Retract);
}

// Moves the work from the old ticket to the next one and starts the next transfer. The link and
// the status announcement are handed over in both cases; the stream and reader go along only when
// the server is the same. The service itself is not used.
void InternetMailService_TransferAnother(RAMReference, RAMReference next, RAMReference old) {
  namespace mf = internet_mail_transfer_ticket_fields;
  const RAMReference nextChoice = ReadReferenceField(next, tf::kServiceChoice);
  const RAMReference oldChoice = ReadReferenceField(old, tf::kServiceChoice);
  const RAMReference nextInfo = Exists(nextChoice) ? ReadReferenceField(nextChoice, cf::kInternetServiceInfo) : nilObject;
  const RAMReference oldInfo = Exists(oldChoice) ? ReadReferenceField(oldChoice, cf::kInternetServiceInfo) : nilObject;
  // When either ticket lacks a service info the servers count as different, which leads to the
  // full disconnect and connect.
  const bool sameServer = Exists(nextInfo) && Exists(oldInfo) &&
                          list_support::Yes(list_support::Send(nextInfo, operation_IsSameChoice, Arguments(oldInfo.Value())));
  // The link goes to the new ticket before the old one disconnects, so
  // the old ticket's disconnect does not release it: the old ticket's use
  // of it becomes the new one's, and its use count stays that of its users.
  const RAMReference link = ReadReferenceField(old, internet_transfer_ticket_fields::kDataLink);
  WriteReferenceField(next, internet_transfer_ticket_fields::kDataLink, link);
  WriteReferenceField(old, internet_transfer_ticket_fields::kDataLink, nilObject);
  if (!sameServer) {
    // There is nothing to count without a link, and host TCP does without link counts, so adjust
    // then does nothing.
    const bool countUses = !InternetMailService_UseHostTCP() && Exists(link);
    const auto adjust = [&](int delta) {
      if (countUses)
        list_support::Send(link, operation_SetUseCount,
                           Arguments(uint32_t(int(list_support::Send(link, operation_UseCount)) + delta)));
    };
    adjust(+1);
    // Caught so that the extra use is given back before the failure goes on to the caller; the
    // next ticket is then neither announced nor connected.
    if (const RAMReference failure = Try([&] { ObjectMethod(old.Value(), operation_DisconnectForTicket); });
        !failure.IsNil()) {
      adjust(-1);
      Fail(failure);
    }
    adjust(-1);
  }
  // Both tickets now refer to the one announcement, and announcing again makes the next ticket the
  // target of its stop button.
  WriteReferenceField(next, tf::kStatusAnnouncement, ReadReferenceField(old, tf::kStatusAnnouncement));
  AnnounceForTicket(next);
  if (!sameServer) {
    ObjectMethod(next.Value(), operation_ConnectForTicket);
  } else {
    // The new ticket goes on over the open, logged-in connection.
    const RAMReference ownReader = ReadReferenceField(next, mf::kStreamReader);
    const RAMReference ownStream = ReadReferenceField(next, tf::kStream);
    // The next ticket came with a stream and reader from its Init. They are destroyed before their
    // fields are overwritten, since nothing in the ticket would refer to them afterwards.
    if (Exists(ownReader)) Object_Destroy(ownReader);
    if (Exists(ownStream)) Object_Destroy(ownStream);
    WriteReferenceField(next, mf::kStreamReader, ReadReferenceField(old, mf::kStreamReader));
    WriteReferenceField(next, tf::kStream, ReadReferenceField(old, tf::kStream));
    // Cleared so that the connection has a single holder and later work on the old ticket cannot
    // reach it through these fields.
    WriteReferenceField(old, mf::kStreamReader, nilObject);
    WriteReferenceField(old, tf::kStream, nilObject);
  }
  // Reached on both paths, whether the connection was newly made or taken over.
  ObjectMethod(next.Value(), operation_ProcessTransfer);
}

// Without a stream selector the answer is false, and links are then counted as usual.
bool InternetMailService_UseHostTCP() {
  return Exists(iTCPStreamSelector) &&
         TCPStreamSelector_PreferredTCPStreamClass(iTCPStreamSelector) == ClassNumber(WindowsTCPStream_).Value();
}

void InternetMailService_InstallIntoSystemLists(RAMReference self) {
  // The list is made on first use, so services can install themselves in whatever order.
  if (!Exists(iMailServices)) iMailServices = Object_NewTransient(kObjectListClass, kNoInitParameters);
  list_support::Send(iMailServices, kAddUniqueOperation, Arguments(self.Value()));
}

void InternetMailService_RemoveFromSystemLists(RAMReference self) {
  if (Exists(iMailServices)) list_support::Send(iMailServices, kRemoveOperation, Arguments(self.Value()));
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

// Stands in for operations with nothing to do here. For IsNativeAddressLabel its 0 is an answer:
// no label is native.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// The post office's side of the service.
constexpr NamedMethod kMethods[] = {
    {operation_Transfer.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The ticket in the first word does the work by its own class, so collecting and sending
       // tickets share this entry.
       ObjectMethod(a.words[0], operation_ProcessTransfer);
       return 0;
     },
     "InternetMailService_Transfer"},
    // A sent card is counted by the mail statistics view, which the system
    // does not have.
    {operation_CompleteTransfer.Value(), Nothing, "InternetMailService_CompleteTransfer"},
    {operation_MakeCollectionTransferTicket.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetMailService_MakeTicket(Ref(s), kPOPTransferTicketClass, Ref(a.words[0])).Value();
     },
     "InternetMailService_MakeCollectionTransferTicket"},
    {operation_CanConnectNow.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "InternetMailService_CanConnectNow"},
    {operation_SameConnection.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The order of the words is kept because the first ticket's choice is the one whose means
       // is updated.
       return InternetMailService_SameConnection(Ref(a.words[0]), Ref(a.words[1]));
     },
     "InternetMailService_SameConnection"},
    {operation_InitiateConnection.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       InternetMailService_InitiateConnection(Ref(a.words[0]));
       return 0;
     },
     "InternetMailService_InitiateConnection"},
    {operation_CollectServiceChoicesForMailSummary.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetMailService_CollectServiceChoices(Ref(s), internet_mail::kCollectingPort, Ref(a.words[0]));
     },
     "InternetMailService_CollectServiceChoicesForMailSummary"},
    {operation_CollectServiceChoicesForCollectingMail.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetMailService_CollectServiceChoices(Ref(s), internet_mail::kCollectingPort, Ref(a.words[0]));
     },
     "InternetMailService_CollectServiceChoicesForCollectingMail"},
    {operation_CollectServiceChoicesForSendingMail.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InternetMailService_CollectServiceChoices(Ref(s), internet_mail::kSendingPort, Ref(a.words[0]));
     },
     "InternetMailService_CollectServiceChoicesForSendingMail"},
    {operation_TransferAnother.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InternetMailService_TransferAnother(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "InternetMailService_TransferAnother"},
    {operation_TerminateConnection.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       InternetMailService_TerminateConnection(Ref(a.words[0]));
       return 0;
     },
     "InternetMailService_TerminateConnection"},
    // Mail arrives only when it is collected.
    {operation_Receive.Value(), Nothing, "InternetMailService_Receive"},
    {operation_MakeCardTransferTickets.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The choice is the second word here, while the collection and summary entries take it from
       // the first.
       return InternetMailService_MakeTicket(Ref(s), kSMTPTransferTicketClass, Ref(a.words[1])).Value();
     },
     "InternetMailService_MakeCardTransferTickets"},
    {operation_MakeSummaryTransferTicket.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference ticket = InternetMailService_MakeTicket(Ref(s), kPOPTransferTicketClass, Ref(a.words[0]));
       // This bit is the one difference from a collection ticket. It is set after the ticket is
       // made, so Init cannot overwrite it, and before the caller sees the ticket.
       WriteBitField(ticket, POP_TICKET_ONLY_UPDATE_SUMMARY, 1);
       return ticket.Value();
     },
     "InternetMailService_MakeSummaryTransferTicket"},
    {operation_AbortTransfer.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The transfer is aborted first and the connection taken down afterwards, on the same
       // ticket.
       ObjectMethod(a.words[0], operation_AbortForTicket);
       ObjectMethod(a.words[0], operation_DisconnectForTicket);
       return 0;
     },
     "InternetMailService_AbortTransfer"},
    {operation_CanAcceptAddressLabel.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The existence test guards the class test, so a nil label gives 0.
       return Exists(Ref(a.words[0])) && Object_Implements(Ref(a.words[0]), ClassNumber(EMailAddressInfo_));
     },
     "InternetMailService_CanAcceptAddressLabel"},
    {operation_IsNativeAddressLabel.Value(), Nothing, "InternetMailService_IsNativeAddressLabel"},
    {operation_UseHostTCP.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return InternetMailService_UseHostTCP(); },
     "InternetMailService_UseHostTCP"},
    {operation_InstallIntoSystemLists.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InternetMailService_InstallIntoSystemLists(Ref(s));
       return 0;
     },
     "InternetMailService_InstallIntoSystemLists"},
    {operation_RemoveFromSystemLists.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InternetMailService_RemoveFromSystemLists(Ref(s));
       return 0;
     },
     "InternetMailService_RemoveFromSystemLists"},
};
// The entries and the install call below must use the same table and the same first code word, or
// operations and routines would no longer match. The class has the range 46350 to 46379, thirty
// code words, and the table has twenty rows.
constexpr auto kEntries = MethodEntries(kMethods, kInternetMailServiceFirst);

}  // namespace

std::span<const SystemMethod> InternetMailServiceOperations() { return kEntries; }
void InstallInternetMailServiceRoutines() { InstallMethods(kMethods, kInternetMailServiceFirst); }
