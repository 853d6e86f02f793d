/*
 * Makes tickets for the faxes of a card, opens the modem port for them and ends each transfer. A
 * ticket keeps a position in the message's delivery choices, so a transfer goes back from ticket
 * to processed card to message to find its delivery. The state shared between the steps is the
 * port of iModem: CanConnectNow leaves it open on success and Transfer closes it. The method table
 * ties these routines to their operations.
 */
#include "Communications/MailFramework/FaxService.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
using list_support::Yes;

inline constexpr CodeWord kFaxServiceFirst = SystemCode(25460);

// A reference may be non-nil and yet name no object, so both are checked before an object is used.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The target is not checked here; callers test it with Exists or go through AskForObject.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// Nil in gives nil out, so calls can be chained without a test at each link, as DeliveryChoicesOf
// does.
RAMReference AskForObject(RAMReference object, OperationNumber operation) {
  return Exists(object) ? RAMReference(Ask(object, operation)) : nilObject;
}
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Ask(announcement, operation_Announce);
}
// A missing list counts as 0, so loops running from 1 to Count do nothing.
uint32_t Count(RAMReference list) { return Exists(list) ? list_support::CountOf(list) : 0; }

RAMReference DeliveryChoicesOf(RAMReference card) {
  return AskForObject(AskForObject(card, operation_Message), operation_DeliveryChoices);
}

void CloseModemPort() {
  if (Exists(iModem)) Ask(iModem, operation_CloseModemPort);
}

// Answers 0, which an operation with a yes or no answer, such as SameConnection, gives as no.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

constexpr NamedMethod kMethods[] = {
    {operation_Transfer.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FaxService_Transfer(Ref(s), Ref(a.words[0])), 0; },
     "FaxService_Transfer"},
    {operation_CompleteTransfer.Value(), Nothing, "FaxService_CompleteTransfer"},
    {operation_CanConnectNow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FaxService_CanConnectNow(Ref(s), Ref(a.words[0])); },
     "FaxService_CanConnectNow"},
    // Every fax is a call of its own.
    {operation_SameConnection.Value(), Nothing, "FaxService_SameConnection"},
    // CanConnectNow opened the port.
    {operation_InitiateConnection.Value(), Nothing, "FaxService_InitiateConnection"},
    {operation_TransferAnother.Value(), Nothing, "FaxService_TransferAnother"},
    {operation_TerminateConnection.Value(), Nothing, "FaxService_TerminateConnection"},
    {operation_Receive.Value(), Nothing, "FaxService_Receive"},
    {operation_MakeCardTransferTickets.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FaxService_MakeCardTransferTickets(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "FaxService_MakeCardTransferTickets"},
    {operation_AbortTransfer.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const RAMReference processed = ReadReferenceField(Ref(a.words[0]), transfer_ticket_fields::kProcessedCard);
       const RAMReference card =
           Exists(processed) ? ReadReferenceField(processed, processed_card_fields::kCard) : nilObject;
       // The sent flag is set to 0, so the card of an aborted fax does not stay marked as sent.
       if (Exists(card)) Ask(card, operation_SetSentFlag, Arguments(0u));
       return 0;
     },
     "FaxService_AbortTransfer"},
    // A fax cut off by sleep is simply tried again.
    {operation_WarnServiceWithPowerDownPrompt.Value(), Nothing, "FaxService_WarnServiceWithPowerDownPrompt"},
};

constexpr auto kEntries = MethodEntries(kMethods, kFaxServiceFirst);

}  // namespace

RAMReference FaxService_MakeCardTransferTickets(RAMReference self, RAMReference card, RAMReference) {
  const RAMReference message = AskForObject(card, operation_Message);
  const RAMReference choices = DeliveryChoicesOf(card);
  const RAMReference tickets = Object_NewNear(kObjectListClass, Exists(message) ? message : card, 0);
  // Positions start at 1. With choices for fax, mail and fax again, two tickets are made, holding
  // 1 and 3: the position is that in the delivery choices, not in the ticket list.
  for (uint32_t i = 1; i <= Count(choices); ++i) {
    const RAMReference delivery = list_support::AtOf(choices, i);
    const RAMReference choice = AskForObject(delivery, operation_ServiceChoice);
    // Deliveries without a service choice, or meant for another service, get no ticket; the list
    // answered may thus be empty, but is not nil.
    if (!Exists(choice) || ReadReferenceField(choice, service_choice_fields::kService) != self) continue;
    const RAMReference ticket = Object_NewNear(kFaxTransferTicketClass, tickets, kNoInitParameters);
    WriteWordField(ticket, fax_transfer_ticket_fields::kDeliveryChoicesIndex, i);
    list_support::Send(tickets, kAddLastOperation, Arguments(ticket.Value()));
  }
  return tickets;
}

// Answers true only with the port open, so a later step has to close it. The checks run from the
// modem itself to its port, and the port is not touched unless the earlier ones pass.
bool FaxService_CanConnectNow(RAMReference, RAMReference) {
  if (!Exists(iModem) || !Yes(Ask(iModem, operation_FaxCapable))) {
    Announce(iCommHardwareError);
    return false;
  }
  if (!Yes(Ask(iModem, operation_CanConnect, Arguments(1u)))) return false;
  // Try turns a failure into a reference; nil means the port opened.
  const RAMReference failure = Try([] { Ask(iModem, operation_OpenModemPort); });
  if (failure.IsNil()) return true;
  // The three expected failures are announced to the user and answered with false. Any other is
  // raised again for the caller, since false would hide it.
  if (failure == iPortIsInUse)
    Announce(iTelephoneLineInUse);
  else if (failure == iCannotOpenPort)
    Announce(iCommHardwareError);
  else if (failure == iNotEnoughPowerForComms)
    Announce(iNotEnoughPowerForComms);
  else
    Fail(failure);
  return false;
}

void FaxService_Transfer(RAMReference, RAMReference ticket) {
  const RAMReference processed = ReadReferenceField(ticket, transfer_ticket_fields::kProcessedCard);
  const RAMReference card = Exists(processed) ? ReadReferenceField(processed, processed_card_fields::kCard) : nilObject;
  const RAMReference choices = DeliveryChoicesOf(card);
  const uint32_t index = ReadWordField(ticket, fax_transfer_ticket_fields::kDeliveryChoicesIndex);
  // The stored position is checked against the list as it is now: 0, or 3 in a list of two, gives
  // no delivery and so no recipient.
  const RAMReference delivery = index >= 1 && index <= Count(choices) ? list_support::AtOf(choices, index) : nilObject;
  const RAMReference recipient = AskForObject(delivery, operation_Recipient);
  // Without a recipient the fax cannot go: the port is closed and the
  // transfer fails, so that the post office aborts the ticket rather than
  // waiting on it for ever. Printing the pages to the modem takes the print
  // jobs of the fax server, which are not there yet: until they are, a fax
  // with a recipient ends the same way.
  (void)recipient;
  // This must come before Fail, which does not return here, and TerminateConnection does nothing
  // to the port.
  CloseModemPort();
  Fail(iTransferAborted);
}

std::span<const SystemMethod> FaxServiceOperations() { return kEntries; }
void InstallFaxServiceRoutines() { InstallMethods(kMethods, kFaxServiceFirst); }
