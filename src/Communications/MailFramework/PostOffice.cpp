/*
 * Mail moves through here as tickets on a few shared lists. Queueing a card or a collection puts
 * tickets on iTransferOutQueue, and a wake-up moves a due ticket to the transfers-in-progress list
 * and asks its service to connect and transfer. The service marks the ticket done; a later wake-up
 * completes it, passes the open connection to a matching ticket or closes it, and records a fully
 * sent card on iSentCardsQueue. A ticket with no processed card is a mail collection or summary:
 * an abort discards it, while tickets for cards can wait for another try. Lists count from 1, and
 * position 0 means "not found".
 */
#include "Communications/MailFramework/PostOffice.h"

#include "Communications/MailFramework/InternetTransferTicket.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "SystemNumbers.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTransferOutQueue;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardOutQueue;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSentCardsQueue;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDestinationNotResponding;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoMemoryToSendCardError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughMemoryToSendCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughMemoryForMail;
TAVEL_SYSTEM_GLOBAL constinit RAMReference postOfficeAbortSemaphore;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailServices;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gUserInitiatedPowerDown = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gPostOfficeHoldsSleep = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gEmergencyAbortCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gAbortAllCount = 0;

namespace {

namespace pf = post_office_fields;
namespace tf = transfer_ticket_fields;
namespace cf = processed_card_fields;
using list_support::Send;
using list_support::Yes;

// Tells a live object from both a nil reference and one whose object has been destroyed. Queue
// entries and ticket fields can outlive what they refer to, so they are tested here before use.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Destroying something already gone does nothing, so cleanup code can run after a service call
// that may have destroyed the same object.
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}

// A missing list counts as empty, so loops over it simply do not run and callers need no separate
// test.
uint32_t Count(RAMReference list) { return Exists(list) ? list_support::CountOf(list) : 0; }
RAMReference At(RAMReference list, uint32_t index) { return list_support::AtOf(list, index); }
uint32_t Find(RAMReference list, RAMReference object) {
  return Exists(list) ? Send(list, kFindAfterOperation, Arguments(object.Value(), 0u)) : 0;
}
void Remove(RAMReference list, RAMReference object) {
  if (Exists(list)) Send(list, kRemoveOperation, Arguments(object.Value()));
}
// Unlike Remove and Find, this does not test the list first; the caller must have made sure it
// exists, which is why the queueing methods call MakeQueues early.
void AddLast(RAMReference list, RAMReference object) { Send(list, kAddLastOperation, Arguments(object.Value())); }

RAMReference InProgress(RAMReference self) { return ReadReferenceField(self, pf::kTransfersInProgress); }

RAMReference Field(RAMReference object, uint32_t offset) { return ReadReferenceField(object, offset); }
RAMReference ProcessedCardOf(RAMReference ticket) { return Field(ticket, tf::kProcessedCard); }
RAMReference CardOf(RAMReference processed) { return Exists(processed) ? Field(processed, cf::kCard) : nilObject; }
RAMReference MessageListOf(RAMReference processed) {
  return Exists(processed) ? Field(processed, cf::kMessageList) : nilObject;
}

uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Ask(announcement, operation_Announce);
}
void RetractMemoryAnnouncements() {
  // Goes from the end, so an announcement leaving the list when retracted does not shift those
  // still to be visited.
  for (uint32_t i = Count(iMemoryAnnouncements); i >= 1; --i) {
    const RAMReference announcement = At(iMemoryAnnouncements, i);
    if (Exists(announcement)) Ask(announcement, operation_Retract);
  }
}

// The sleep hold follows the list of transfers in progress: taken when it
// stops being empty, given back when it becomes empty.
void AddInProgress(RAMReference self, RAMReference ticket) {
  AddLast(InProgress(self), ticket);
  gPostOfficeHoldsSleep = 1;
}
void RemoveInProgress(RAMReference self, RAMReference ticket) {
  Remove(InProgress(self), ticket);
  // Counts after the removal, so the hold is dropped exactly when the last transfer leaves.
  if (Count(InProgress(self)) == 0) gPostOfficeHoldsSleep = 0;
}

RAMReference NewQueue() { return Object_NewSystemPersistent(kObjectListClass, 0); }
void MakeQueues() {
  // A queue that still exists is kept with its contents. The queues are persistent, so mail
  // waiting from before survives a new post office object.
  if (!Exists(iSentCardsQueue)) iSentCardsQueue = NewQueue();
  if (!Exists(iCardOutQueue)) iCardOutQueue = NewQueue();
  if (!Exists(iTransferOutQueue)) iTransferOutQueue = NewQueue();
}

RAMReference FindQueuedCard(RAMReference card) {
  for (uint32_t i = 1; i <= Count(iCardOutQueue); ++i) {
    const RAMReference processed = At(iCardOutQueue, i);
    // Compares references, so it finds the entry made for this very card object, not for a card
    // with equal contents.
    if (Exists(processed) && CardOf(processed) == card) return processed;
  }
  return nilObject;
}

// Takes the processed card's tickets off the out queue, the processed card
// off the card queue, and destroys it.
void Unqueue(RAMReference processed) {
  const RAMReference tickets = MessageListOf(processed);
  // Tickets leave the out queue while the processed card's message list is still there to name
  // them; destroying the processed card first would lose that list.
  for (uint32_t i = Count(tickets); i >= 1; --i) Remove(iTransferOutQueue, At(tickets, i));
  Remove(iCardOutQueue, processed);
  Destroy(processed);
}

// An Internet ticket keeps the stream of its connection before it starts;
// once that stream is gone the ticket can no longer be started.
bool TicketIsValid(RAMReference ticket) {
  if (!Exists(ticket)) return false;
  if (!Object_Implements(ticket, kInternetTransferTicketClass)) return true;
  const RAMReference stream = Field(ticket, tf::kStream);
  // A nil stream means the connection has not been made yet, which is fine. A stream that is set
  // but no longer exists is the case that makes the ticket unusable.
  return stream.IsNil() || Exists(stream);
}

bool Booting() { return Exists(iSystem) && Yes(Ask(iSystem, operation_Booting)); }

}  // namespace

RAMReference PostOffice_New() {
  const RAMReference self = Object_NewTransient(kPostOfficeClass, kNoInitParameters);
  PostOffice_Init(self);
  // Published after Init, so whoever reaches the post office through iPostOffice finds its lists
  // in place.
  iPostOffice = self;
  return self;
}

void PostOffice_Init(RAMReference self) {
  WriteReferenceField(self, pf::kTransfersInProgress, Object_NewNear(kObjectListClass, self, 0));
  WriteReferenceField(self, pf::kAbortList, Object_NewNear(kObjectListClass, self, 0));
  WriteWordField(self, pf::kMinimumRetry, kMinimumRetryMilliseconds);
  // The new list of transfers is empty, so a hold left set by an earlier post office would have
  // nothing to release it.
  gPostOfficeHoldsSleep = 0;
  MakeQueues();
}

void PostOffice_QueueMessageToSend(RAMReference ticket, RAMReference choice, RAMReference processed) {
  MakeQueues();
  // CheckTransfersInProgress finishes a ticket whose flag is set, so the flag must be clear before
  // the ticket can get there.
  TransferTicket_SetTransferDone(ticket, false);
  // Ticket and processed card are linked both ways: the ticket finds its card through the field,
  // and the card knows it is fully sent when its message list runs out. Without a processed card
  // the ticket counts as a collection.
  if (Exists(processed)) {
    WriteReferenceField(ticket, tf::kProcessedCard, processed);
    AddLast(MessageListOf(processed), ticket);
  }
  // A choice the service already put on the ticket wins. Otherwise the ticket gets its own copy,
  // so it does not depend on how long the caller's choice lives.
  if (!Exists(Field(ticket, tf::kServiceChoice)) && Exists(choice))
    WriteReferenceField(ticket, tf::kServiceChoice, ServiceChoice_CopyNear(choice, ticket));
  AddLast(iTransferOutQueue, ticket);
}

void PostOffice_QueueMessagesToSend(RAMReference tickets, RAMReference choice, RAMReference processed) {
  if (!Exists(tickets)) return;
  // Services may answer with a single ticket instead of a list; both forms are accepted.
  if (!Object_Implements(tickets, kObjectListClass)) return PostOffice_QueueMessageToSend(tickets, choice, processed);
  // Going from the end reverses the order: a list of A, B, C joins the out queue as C, B, A.
  for (uint32_t i = Count(tickets); i >= 1; --i) PostOffice_QueueMessageToSend(At(tickets, i), choice, processed);
  // The tickets now live on the queues: the list is emptied before it goes.
  while (const uint32_t count = Count(tickets)) Send(tickets, OperationNumber(operation_RemoveAt), Arguments(count));
  Destroy(tickets);
}

// Applies a service's failure to its other queued tickets. A nil choice matches every service, so
// callers that mean a single service must pass a live choice.
void PostOffice_ZapAllForServiceChoice(RAMReference choice, uint32_t time) {
  const RAMReference service = Exists(choice) ? Field(choice, service_choice_fields::kService) : nilObject;
  // Runs from the end because entries are removed on the way.
  for (uint32_t i = Count(iTransferOutQueue); i >= 1; --i) {
    const RAMReference ticket = At(iTransferOutQueue, i);
    if (!Exists(ticket)) {
      Remove(iTransferOutQueue, ticket);
      continue;
    }
    if (Exists(choice) && TransferTicket_Service(ticket) != service) continue;
    // A collection can be asked for again, so its ticket is dropped; a card's ticket must stay, or
    // the card would not go out.
    if (ProcessedCardOf(ticket).IsNil()) {
      Remove(iTransferOutQueue, ticket);
      Destroy(ticket);
    } else {
      // Starts the retry wait: StartNewTransfers passes this ticket over until the minimum retry
      // time has gone by since this moment.
      WriteWordField(ticket, tf::kLastAttempt, time);
    }
  }
}

void PostOffice_AddToSendQueue(RAMReference self, RAMReference card) {
  MakeQueues();
  for (uint32_t i = 1; i <= Count(iTransferOutQueue); ++i) {
    const RAMReference ticket = At(iTransferOutQueue, i);
    // Zero reads as "not tried yet" in StartNewTransfers, so it cancels any retry wait still
    // running.
    if (Exists(ticket)) WriteWordField(ticket, tf::kLastAttempt, 0);
  }
  // Without a card this is just a request to retry the whole queue now.
  if (!Exists(card)) return PostOffice_ProcessTransfers(self);
  if (const RAMReference queued = FindQueuedCard(card); !queued.IsNil()) {
    const RAMReference tickets = MessageListOf(queued);
    bool valid = true;
    // One unusable ticket spoils the whole set. The old processed card is then dropped and the
    // card is queued afresh below; if all are usable, nothing is added, so a card is not queued
    // twice.
    for (uint32_t i = 1; valid && i <= Count(tickets); ++i) valid = TicketIsValid(At(tickets, i));
    if (valid) return PostOffice_ProcessTransfers(self);
    Unqueue(queued);
  }
  // A card already recorded as sent is not sent again.
  if (Find(iSentCardsQueue, card) != 0) return PostOffice_ProcessTransfers(self);
  const RAMReference message = RAMReference(Ask(card, operation_Message));
  // Addresses are resolved before the delivery choices are verified and read, since both steps
  // below work from the message.
  if (Exists(message)) Ask(message, operation_ResolveAddressing);
  // A card that is not ready goes back to its sender, who is shown what
  // is missing; nothing is queued.
  if (!Yes(Ask(card, operation_VerifyDeliveryChoices))) {
    Ask(card, operation_IsReadyToSend, Arguments(1u));
    return PostOffice_ProcessTransfers(self);
  }
  // Created near the card queue but not yet on it; it joins once it is known to hold at least one
  // ticket.
  const RAMReference processed = ProcessedCard_NewNear(card, iCardOutQueue);
  const RAMReference choices = ObjectList_NewNonOwningList();
  const RAMReference deliveries = Exists(message) ? RAMReference(Ask(message, operation_DeliveryChoices)) : nilObject;
  for (uint32_t i = 1; i <= Count(deliveries); ++i) {
    const RAMReference delivery = At(deliveries, i);
    if (!Exists(delivery)) continue;
    const RAMReference choice = RAMReference(Ask(delivery, operation_ServiceChoice));
    // Deliveries sharing a choice are served together: three deliveries, two of them by the same
    // choice, give two entries here and two calls for tickets below. The list does not own the
    // choices, so destroying it later leaves them with their deliveries.
    if (Exists(choice) && Find(choices, choice) == 0) AddLast(choices, choice);
  }
  for (uint32_t i = Count(choices); i >= 1; --i) {
    const RAMReference choice = At(choices, i);
    const RAMReference service = Field(choice, service_choice_fields::kService);
    // A choice whose service has gone yields no tickets; the card still goes out by its other
    // choices.
    if (!Exists(service)) continue;
    const RAMReference tickets =
        RAMReference(Ask(service, operation_MakeCardTransferTickets, Arguments(card.Value(), choice.Value())));
    PostOffice_QueueMessagesToSend(tickets, choice, processed);
  }
  Destroy(choices);
  // If no service made a ticket, the processed card is destroyed, so the card queue does not gain
  // an entry that no transfer would ever finish.
  if (Count(MessageListOf(processed)) > 0)
    AddLast(iCardOutQueue, processed);
  else
    Destroy(processed);
  PostOffice_ProcessTransfers(self);
}

void PostOffice_CollectMailForServiceChoice(RAMReference self, RAMReference choice) {
  const RAMReference service = Exists(choice) ? Field(choice, service_choice_fields::kService) : nilObject;
  if (!Exists(service)) return;
  MakeQueues();
  PostOffice_QueueMessagesToSend(RAMReference(Ask(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value()))),
                                 choice, nilObject);
  PostOffice_ProcessTransfers(self);
}

void PostOffice_MailSummaryForServiceChoice(RAMReference self, RAMReference choice) {
  const RAMReference service = Exists(choice) ? Field(choice, service_choice_fields::kService) : nilObject;
  if (!Exists(service)) return;
  MakeQueues();
  PostOffice_QueueMessagesToSend(RAMReference(Ask(service, operation_MakeSummaryTransferTicket, Arguments(choice.Value()))),
                                 choice, nilObject);
  PostOffice_ProcessTransfers(self);
}

void PostOffice_HandlePendingIO(RAMReference self, RAMReference stream, RAMReference service) {
  if (!Exists(service)) return;
  const RAMReference choice = Object_NewTransient(kServiceChoiceClass, kNoInitParameters);
  WriteReferenceField(choice, service_choice_fields::kService, service);
  const RAMReference ticket = RAMReference(Ask(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value())));
  // The service may decline to make a ticket; then the temporary choice is all there is to clean
  // up.
  if (!Exists(ticket)) return Destroy(choice);
  WriteReferenceField(ticket, tf::kStream, stream);
  if (!Exists(Field(ticket, tf::kServiceChoice)))
    WriteReferenceField(ticket, tf::kServiceChoice, ServiceChoice_CopyNear(choice, ticket));
  Destroy(choice);
  // Listed as in progress before the service starts receiving, so an abort during the call finds
  // the ticket and sleep is held off. It skips the out queue because the connection is already
  // open.
  AddInProgress(self, ticket);
  Ask(service, operation_Receive, Arguments(ticket.Value()));
}

namespace {

uint32_t CollectChoices(OperationNumber operation, RAMReference list) {
  uint32_t count = 0;
  for (uint32_t i = 1; i <= Count(iMailServices); ++i) {
    const RAMReference service = At(iMailServices, i);
    // Each service adds its own choices to the list and answers with how many it added; the sum is
    // the result.
    if (Exists(service)) count += Ask(service, operation, Arguments(list.Value()));
  }
  return count;
}

}  // namespace

uint32_t PostOffice_CollectServiceChoicesForSendingMail(RAMReference, RAMReference list) {
  return CollectChoices(operation_CollectServiceChoicesForSendingMail, list);
}

uint32_t PostOffice_CollectServiceChoicesForCollectingMail(RAMReference, RAMReference list) {
  return CollectChoices(operation_CollectServiceChoicesForCollectingMail, list);
}

void PostOffice_RemoveFromSendQueue(RAMReference, RAMReference card) {
  if (const RAMReference queued = FindQueuedCard(card); !queued.IsNil()) Unqueue(queued);
}

// Refuses while one of the card's tickets is being transferred or once the card is on the sent
// queue. A card that was not queued at all has no tickets to check, so the answer then depends on
// the sent queue alone.
bool PostOffice_CanRemoveFromSendQueue(RAMReference self, RAMReference card) {
  const RAMReference queued = FindQueuedCard(card);
  const RAMReference tickets = MessageListOf(queued);
  for (uint32_t i = 1; i <= Count(tickets); ++i)
    if (Find(InProgress(self), At(tickets, i)) != 0) return false;
  return Find(iSentCardsQueue, card) == 0;
}

void PostOffice_ProcessTransfers(RAMReference self) { PostOffice_WakeUp(self); }

void PostOffice_WakeUp(RAMReference self) {
  // Finishing comes first because a new connection is started only when no transfer is in
  // progress; the other way round, a finished ticket would block the queue until the next wake-up.
  PostOffice_CheckTransfersInProgress(self);
  PostOffice_StartNewTransfers(self);
}

void PostOffice_StartNewTransfers(RAMReference self) {
  uint32_t i = 1;
  while (i <= Count(iTransferOutQueue)) {
    const RAMReference ticket = At(iTransferOutQueue, i);
    const RAMReference service = TransferTicket_Service(ticket);
    const uint32_t lastAttempt = Exists(ticket) ? ReadWordField(ticket, tf::kLastAttempt) : 0;
    const uint32_t now = Now();
    // Cleared before each attempt, so a power-down from earlier does not silence the announcement
    // of a new failure.
    gUserInitiatedPowerDown = 0;
    // Unsigned subtraction keeps the wait right when the clock wraps. With a retry time of 600000,
    // a ticket last tried at 1000000 is not due at 1599999 but is at 1600000; last tried at
    // 0xFFFFFF00, at 0x100 it has waited 512.
    const bool due = lastAttempt == 0 || now - lastAttempt >= ReadWordField(self, pf::kMinimumRetry);
    // The service is asked last, and only if the cheaper tests pass. Once a ticket is in progress,
    // the rest of the queue is skipped, which limits a wake-up to one new connection.
    if (!Exists(service) || !due || Count(InProgress(self)) != 0 ||
        !Yes(Ask(service, operation_CanConnectNow, Arguments(ticket.Value())))) {
      ++i;
      continue;
    }
    // Try hands back the failure raised inside it, or nil if there was none, so the ticket can be
    // put in order before anyone is told.
    const RAMReference failure = Try([&] {
      const RAMReference processed = ProcessedCardOf(ticket);
      WriteWordField(ticket, tf::kLastAttempt, now);
      // The ticket changes lists before the service is called. If connecting fails, AbortTransfer
      // then finds it in progress and cleans up accordingly.
      Remove(iTransferOutQueue, ticket);
      AddInProgress(self, ticket);
      Ask(service, operation_InitiateConnection, Arguments(ticket.Value()));
      if (!processed.IsNil()) {
        const RAMReference card = CardOf(processed);
        // The card can vanish while the connection is being made. This failure is one of the quiet
        // ones below: the ticket is aborted and nothing is announced.
        if (!Exists(card)) Fail(iTransferAborted);
        Ask(card, operation_SetDateSent, Arguments(now));
      }
      Ask(service, operation_Transfer, Arguments(ticket.Value()));
    });
    // The index stays put, because the started ticket left the queue and the next one moved into
    // its position.
    if (failure.IsNil()) continue;
    if (Exists(ticket)) PostOffice_AbortTransfer(self, ticket);
    // A connection dropped by the other side is reported as no response, unless the user's own
    // power-down caused it.
    if (failure == iServerAborted) {
      if (!gUserInitiatedPowerDown) Announce(iDestinationNotResponding);
    } else if (failure == iDestinationNotResponding) {
      Announce(iDestinationNotResponding);
    } else if (failure == iNoMemoryToSendCardError) {
      RetractMemoryAnnouncements();
      Announce(iNotEnoughMemoryToSendCard);
    } else if (failure != iCannotOpenPort && failure != iCommHardwareError && failure != iTransferAborted) {
      Fail(failure);
    }
    // One failure ends the pass; the remaining tickets wait for the next wake-up.
    return;
  }
}

void PostOffice_CheckTransfersInProgress(RAMReference self) {
  uint32_t i = 1;
  while (i <= Count(InProgress(self))) {
    const RAMReference ticket = At(InProgress(self), i);
    // Unfinished transfers are stepped over. For a finished one the index is not advanced, since
    // its removal moves the next entry into its place.
    if (!Exists(ticket) || !TransferTicket_TransferDone(ticket)) {
      ++i;
      continue;
    }
    const RAMReference service = TransferTicket_Service(ticket);
    const RAMReference processed = ProcessedCardOf(ticket);
    const RAMReference tickets = MessageListOf(processed);
    // A ticket whose service has gone is finished without it.
    const bool served = Exists(service);
    if (served) Ask(service, operation_CompleteTransfer, Arguments(ticket.Value()));
    const RAMReference card = CardOf(processed);
    if (served && Exists(card) && Yes(Ask(card, operation_RequestDeliveryReport)))
      Ask(service, operation_UpdateReportFromDelivery, Arguments(ticket.Value(), Ask(card, operation_Message), 2u));
    // A follow-on ticket named by the ticket itself takes precedence. Otherwise the first queued
    // ticket of the same service that the service accepts for this connection is chosen.
    RAMReference next = Field(ticket, tf::kFollowOn);
    if (!Exists(next)) {
      next = nilObject;
      for (uint32_t k = 1; served && next.IsNil() && k <= Count(iTransferOutQueue); ++k) {
        const RAMReference candidate = At(iTransferOutQueue, k);
        if (Exists(candidate) && Object_Implements(candidate, kTransferTicketClass) &&
            TransferTicket_Service(candidate) == service &&
            Yes(Ask(service, operation_SameConnection, Arguments(candidate.Value(), ticket.Value()))))
          next = candidate;
      }
    }
    // With nothing further to send over it, the connection is closed; otherwise it is left open
    // for the next ticket.
    if (next.IsNil() && served) Ask(service, operation_TerminateConnection, Arguments(ticket.Value()));
    // A failure to be raised is kept here until the finished ticket has been fully removed.
    // Raising it at once would leave that ticket listed and have it completed again at the next
    // wake-up.
    RAMReference pending = nilObject;
    bool abortNext = false;
    if (!next.IsNil()) {
      const RAMReference failure = Try([&] {
        const RAMReference nextCard = CardOf(ProcessedCardOf(next));
        if (Exists(nextCard)) Ask(nextCard, operation_SetDateSent, Arguments(Now()));
        Remove(iTransferOutQueue, next);
        // The next ticket enters before the finished one leaves, so the list does not run empty in
        // between and the sleep hold lasts across the handover.
        AddInProgress(self, next);
        // The service needs the finished ticket to take over its connection, which is one reason
        // that ticket is destroyed last.
        Ask(service, operation_TransferAnother, Arguments(next.Value(), ticket.Value()));
      });
      if (!failure.IsNil()) {
        abortNext = true;
        if (failure == iDestinationNotResponding) {
          Announce(iDestinationNotResponding);
        } else if (failure == iNoMemoryToSendCardError) {
          RetractMemoryAnnouncements();
          Announce(iNotEnoughMemoryToSendCard);
        } else if (failure != iCannotOpenPort && failure != iCommHardwareError && failure != iServerAborted &&
                   failure != iTransferAborted) {
          pending = failure;
        }
      }
    }
    // The card counts as sent when its last ticket finishes. With two tickets, the first finds a
    // count of 2 and is just removed; the second finds 1 and moves the card to the sent queue.
    if (Count(tickets) == 1 && At(tickets, 1) == ticket) {
      if (Find(iSentCardsQueue, CardOf(processed)) == 0) AddLast(iSentCardsQueue, CardOf(processed));
      Remove(iCardOutQueue, processed);
    }
    if (Exists(tickets)) {
      Remove(tickets, ticket);
      // The processed card has no purpose once its tickets are gone.
      if (Count(tickets) == 0) Destroy(processed);
    }
    RemoveInProgress(self, ticket);
    if (abortNext) {
      const RAMReference stream = Field(next, tf::kStream);
      // The connection carried over from the finished ticket is cut before the next ticket is
      // aborted through its service.
      if (Exists(stream)) Ask(stream, operation_Abort);
      PostOffice_AbortTransfer(self, next);
    }
    Destroy(ticket);
    if (!pending.IsNil()) Fail(pending);
  }
}

bool PostOffice_Transferring(RAMReference self) {
  if (Count(InProgress(self)) != 0) return true;
  for (uint32_t i = 1; i <= Count(iTransferOutQueue); ++i) {
    const RAMReference ticket = At(iTransferOutQueue, i);
    // A queued card counts as mail on the move even while it waits out a retry; a queued
    // collection does not. InitiateMailServices honks on the strength of this answer.
    if (Exists(ticket) && !ProcessedCardOf(ticket).IsNil()) return true;
  }
  return false;
}

namespace {

// Aborts one ticket through its service, by way of a transient copy of its
// service choice (the ticket may be destroyed on the way), then lets the
// service's other queued tickets wait out the retry interval.
void AbortThroughService(RAMReference ticket, bool inProgress) {
  const RAMReference choice = Field(ticket, tf::kServiceChoice);
  const RAMReference copy = Exists(choice) ? ServiceChoice_CopyNear(choice, nilObject) : nilObject;
  const RAMReference service = TransferTicket_Service(ticket);
  if (Exists(service)) Ask(service, operation_AbortTransfer, Arguments(ticket.Value()));
  // The service's abort may have destroyed the ticket, so it is tested again before its fields are
  // read.
  const RAMReference processed = Exists(ticket) ? ProcessedCardOf(ticket) : nilObject;
  // A ticket that was still waiting: a collection is discarded, while a card's ticket stays queued
  // and gets its retry wait from ZapAllForServiceChoice below.
  if (!inProgress) {
    if (Exists(ticket) && processed.IsNil()) {
      Remove(iTransferOutQueue, ticket);
      Destroy(ticket);
    }
  } else if (!Exists(processed) || !Exists(CardOf(processed))) {
    Destroy(ticket);
  } else {
    // The card stays in the out box; its tickets go.
    Unqueue(processed);
  }
  // The test matters beyond cleanup: a nil choice passed on would hit the tickets of every
  // service.
  if (Exists(copy)) {
    PostOffice_ZapAllForServiceChoice(copy, Now());
    Destroy(copy);
  }
}

}  // namespace

void PostOffice_AbortTransfer(RAMReference self, RAMReference ticket) {
  DebugWarning("PostOffice_AbortTransfer(self %08X, ticket %08X)", self.Value(), ticket.Value());
  // The semaphore is given back only when this abort took it: during a
  // boot no wait is made, and a release then would let later aborts run
  // together. It serialises the aborts of actors: outside every actor (the
  // host's own calls) a kernel semaphore is not waited on, as its release,
  // which hands the processor on, would not come back.
  const bool outsideActors = currentActor.IsNil() && Exists(postOfficeAbortSemaphore) &&
                             Object_Implements(postOfficeAbortSemaphore, kSemaphoreClass);
  const bool took = !Booting() && Exists(postOfficeAbortSemaphore) && !outsideActors;
  if (took) Ask(postOfficeAbortSemaphore, operation_Access);
  // Failures are caught so that the semaphore is released on every path; the failure is raised
  // again afterwards.
  const RAMReference failure = Try([&] {
    const RAMReference list = InProgress(self);
    // A nil ticket means all transfers in progress. Each is taken off the list before its service
    // is called, so an entry whose object is gone is cleared as well.
    if (ticket.IsNil()) {
      for (uint32_t i = Count(list); i >= 1; --i) {
        const RAMReference entry = At(list, i);
        RemoveInProgress(self, entry);
        if (Exists(entry)) AbortThroughService(entry, true);
      }
    } else if (Find(list, ticket) != 0) {
      RemoveInProgress(self, ticket);
      if (Exists(ticket)) AbortThroughService(ticket, true);
    } else if (Exists(ticket)) {
      AbortThroughService(ticket, false);
    }
  });
  if (took) Ask(postOfficeAbortSemaphore, operation_Release);
  if (!failure.IsNil()) Fail(failure);
}

bool PostOffice_CanReboot(RAMReference self) {
  const RAMReference list = InProgress(self);
  if (Count(list) == 0) return true;
  for (uint32_t i = 1; i <= Count(list); ++i) {
    const RAMReference service = TransferTicket_Service(At(list, i));
    if (Exists(service) && !Yes(Ask(service, operation_WarnServiceWithPowerDownPrompt))) return true;
  }
  return false;
}

bool PostOffice_CanSleep(RAMReference self, bool) { return PostOffice_CanReboot(self); }

void PostOffice_ReleasePowerAndSleep(RAMReference) {
  DebugWarning("PostOffice: aborting all transfers at user's request to power down.");
  // Set before the aborts, so a start that fails because its connection is cut by them announces
  // nothing. The low-battery path does not set it.
  gUserInitiatedPowerDown = 1;
  PostOffice_AbortAll();
}

void PostOffice_MainBatteryIsLow(RAMReference) {
  DebugWarning("PostOffice: aborting all transfers at user's request due to low battery power.");
  PostOffice_AbortAll();
}

void PostOffice_EmergencyAbortAll() {
  ++gEmergencyAbortCount;
  if (!Exists(iPostOffice)) return;
  // A failure here is dropped rather than passed on to the caller, who is already recovering
  // memory. The tickets stay listed; just their transfers and connections are ended.
  Try([&] {
    const RAMReference list = InProgress(iPostOffice);
    for (uint32_t i = Count(list); i >= 1; --i) {
      const RAMReference ticket = At(list, i);
      if (!Exists(ticket) || !Exists(Field(ticket, tf::kServiceChoice))) continue;
      Ask(ticket, operation_AbortForTicket);
      Ask(ticket, operation_DisconnectForTicket);
    }
  });
}

uint32_t PostOffice_EmergencyAbortCount() { return gEmergencyAbortCount; }

void PostOffice_AbortAll() {
  ++gAbortAllCount;
  // Every boot ends here: with no transfer in progress there is nothing to
  // abort (and no abort to log).
  if (Exists(iPostOffice) && Count(InProgress(iPostOffice)) > 0)
    Try([&] { PostOffice_AbortTransfer(iPostOffice, nilObject); });
  // Second stage: dead entries and collections leave the out queue, and tickets for cards remain.
  // It must come before the card queue is checked, since that check compares against what is left
  // here.
  for (uint32_t i = Count(iTransferOutQueue); i >= 1; --i) {
    const RAMReference ticket = At(iTransferOutQueue, i);
    if (!Exists(ticket)) {
      Remove(iTransferOutQueue, ticket);
    } else if (ProcessedCardOf(ticket).IsNil()) {
      Try([&] {
        if (Exists(iPostOffice)) PostOffice_AbortTransfer(iPostOffice, ticket);
        // The abort usually disposes of the ticket itself; this covers the cases where there is no
        // post office or the ticket is still queued afterwards.
        if (Exists(ticket) && Find(iTransferOutQueue, ticket) != 0) {
          Remove(iTransferOutQueue, ticket);
          Destroy(ticket);
        }
      });
    }
  }
  for (uint32_t i = Count(iCardOutQueue); i >= 1; --i) {
    const RAMReference processed = At(iCardOutQueue, i);
    if (!Exists(processed) || !Object_Implements(processed, kProcessedCardClass)) {
      Remove(iCardOutQueue, processed);
      continue;
    }
    const RAMReference tickets = MessageListOf(processed);
    for (uint32_t k = Count(tickets); k >= 1; --k) {
      const RAMReference ticket = At(tickets, k);
      // A card keeps just the tickets that are live and still queued. With A queued and B alive
      // but on no queue, B is destroyed and A keeps the processed card in place.
      if (Exists(ticket) && Find(iTransferOutQueue, ticket) != 0) continue;
      Remove(tickets, ticket);
      Destroy(ticket);
    }
    // A processed card without tickets would sit on the queue for good, and FindQueuedCard would
    // keep reporting its card as queued. Removing it lets the card be queued again.
    if (Count(tickets) == 0) {
      Remove(iCardOutQueue, processed);
      Destroy(processed);
    }
  }
}

uint32_t PostOffice_AbortAllCount() { return gAbortAllCount; }

void PostOffice_AbortAllCommsOutOfMemory() {
  // The status shown for the running transfer and older memory messages are cleared first, so the
  // new announcement stands by itself.
  if (Exists(iCurrentStatusAnnouncement)) Ask(iCurrentStatusAnnouncement, operation_Abort);
  RetractMemoryAnnouncements();
  Announce(iNotEnoughMemoryForMail);
  PostOffice_AbortAll();
}

// The send-and-collect command and the choices it collects by.

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCollectMailChoices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEnabledCollectMailChoices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMailServiceChoicesWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoMailboxWindow;

namespace {

bool OnScreen(RAMReference window) { return Exists(window) && Yes(Ask(window, operation_OnScreen)); }
void Hide(RAMReference window) {
  if (OnScreen(window)) Ask(window, operation_Hide);
}
bool OptionKeyHeld() { return Yes(uint32_t(IntrinsicIfEntered(IntrinsicNumber(intrinsic_OptionKey)))); }
void Honk() { IntrinsicIfEntered(IntrinsicNumber(intrinsic_Honk)); }
// With no system object the answer is "not ready", while MemoryIsLow then answers "not low".
bool ReadyToCommunicate() { return Exists(iSystem) && Yes(Ask(iSystem, operation_MakeReadyToCommunicate)); }
bool MemoryIsLow() { return Exists(iSystem) && Yes(Ask(iSystem, operation_LowOnMemory)); }

RAMReference NewTransientList() { return Object_NewTransient(kObjectListClass, 0); }

// The position of a choice of the list that is the same choice, 0 for none.
uint32_t FindSameChoice(RAMReference list, RAMReference choice) {
  for (uint32_t i = 1; i <= Count(list); ++i)
    if (ServiceChoice_IsSameChoice(At(list, i), choice)) return i;
  return 0;
}

}  // namespace

RAMReference PostOffice_OutBox() {
  // Looks the name up on each call and returns the indexical's present value, so a rebinding of
  // the out box is picked up at once.
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string_view(indexical.name) == "iOutBoxStack") return *indexical.global;
  return nilObject;
}

bool ServiceChoice_IsSameChoice(RAMReference choice, RAMReference other) {
  // Two nil references are equal but do not count as the same choice, because the object must also
  // exist.
  if (choice == other) return Exists(choice);
  if (!Exists(choice) || !Exists(other)) return false;
  return Object_ClassNumberOfObject(choice) == Object_ClassNumberOfObject(other) &&
         Field(choice, service_choice_fields::kService) == Field(other, service_choice_fields::kService);
}

void PostOffice_ReinitializeClass() {
  gUserInitiatedPowerDown = 0;
  // The queues are persistent and survive this call; what is replaced is the post office with its
  // list of transfers in progress.
  PostOffice_New();
  postOfficeAbortSemaphore = Object_NewTransient(kFailsafeSemaphoreClass, 0);
  // The transient cluster is new at every boot: what the lists referred to
  // before is gone.
  iCollectMailChoices = NewTransientList();
  // The enabled list refers to objects owned by iCollectMailChoices, hence the non-owning kind.
  iEnabledCollectMailChoices = ObjectList_NewNonOwningList();
}

void PostOffice_UpdateCollectMailChoices(RAMReference self) {
  if (!Exists(iCollectMailChoices)) iCollectMailChoices = NewTransientList();
  if (!Exists(iEnabledCollectMailChoices)) iEnabledCollectMailChoices = ObjectList_NewNonOwningList();
  const RAMReference fresh = NewTransientList();
  const uint32_t count = PostOffice_CollectServiceChoicesForCollectingMail(self, fresh);
  // An enabled choice still offered stands for the fresh one, in its place.
  const RAMReference enabled = ObjectList_NewNonOwningList();
  // Matches by class and service rather than by object, since the services have just made new
  // choices. If A was enabled and the fresh list holds B' and A', the result is A'.
  for (uint32_t i = 1; i <= Count(iEnabledCollectMailChoices); ++i)
    if (const uint32_t at = FindSameChoice(fresh, At(iEnabledCollectMailChoices, i)); at != 0)
      AddLast(enabled, At(fresh, at));
  // The enabled list is emptied before the old choices are destroyed further down, so it is not
  // left pointing at them. It is refilled rather than replaced, so references to the list itself
  // stay good.
  while (const uint32_t n = Count(iEnabledCollectMailChoices))
    Send(iEnabledCollectMailChoices, OperationNumber(operation_RemoveAt), Arguments(n));
  for (uint32_t i = 1; i <= Count(enabled); ++i) AddLast(iEnabledCollectMailChoices, At(enabled, i));
  Destroy(enabled);
  // The old choices go; the fresh ones move into the list.
  while (const uint32_t n = Count(iCollectMailChoices)) {
    const RAMReference old = At(iCollectMailChoices, n);
    // Taken off the list before being destroyed, so the list does not hold a dead entry in
    // between.
    Send(iCollectMailChoices, OperationNumber(operation_RemoveAt), Arguments(n));
    Destroy(old);
  }
  for (uint32_t i = 1; i <= Count(fresh); ++i) AddLast(iCollectMailChoices, At(fresh, i));
  while (const uint32_t n = Count(fresh)) Send(fresh, OperationNumber(operation_RemoveAt), Arguments(n));
  // By now the fresh list has been emptied; destroying it full would put the choices it has just
  // handed over at risk.
  Destroy(fresh);
  // With one way to collect there is nothing to choose, so it is enabled without asking. With two
  // or more and none enabled, the list stays empty and the choices window has to be shown.
  if (count == 1 && Count(iEnabledCollectMailChoices) == 0 && Count(iCollectMailChoices) == 1)
    AddLast(iEnabledCollectMailChoices, At(iCollectMailChoices, 1));
}

void PostOffice_CollectMail(RAMReference self) {
  if (MemoryIsLow()) {
    RetractMemoryAnnouncements();
    Announce(iNotEnoughMemoryForMail);
    return;
  }
  PostOffice_UpdateCollectMailChoices(self);
  // Each call queues its tickets and runs the transfers at once; later choices join the queue
  // behind a connection already open.
  for (uint32_t i = 1; i <= Count(iEnabledCollectMailChoices); ++i)
    PostOffice_CollectMailForServiceChoice(self, At(iEnabledCollectMailChoices, i));
}

void PostOffice_InitiateMailServices(RAMReference self, uint32_t mode) {
  if (!ReadyToCommunicate()) return;
  // For every mode but 0, a repeat of the command while the window is up just closes it.
  if (mode != 0 && OnScreen(iMailServiceChoicesWindow)) return Hide(iMailServiceChoicesWindow);
  if (PostOffice_Transferring(self)) return Honk();
  const bool option = OptionKeyHeld();
  const RAMReference outBox = PostOffice_OutBox();
  bool send = Count(outBox) > 0;
  // The option key narrows the command: mode 1 collects without sending, and mode 2 sends without
  // collecting.
  if (mode == 1 && option) send = false;
  bool collect = false;
  if (!((mode == 2 && option) || mode == 4)) {
    PostOffice_UpdateCollectMailChoices(self);
    const uint32_t choices = Count(iCollectMailChoices);
    if (choices == 0) {
      // With mail to send, the lack of a collecting choice is no obstacle, and the command goes on
      // as send only.
      if (!send) {
        if (Exists(iNoMailboxWindow)) Ask(iNoMailboxWindow, operation_ShowOrHide);
        return;
      }
    } else {
      collect = true;
      // The visible window matters here for mode 0 alone, as other modes returned above. The
      // option key skips the window for modes 0 and 1; mode 3 ignores the key.
      const bool skipWindow = (option && mode != 3) || OnScreen(iMailServiceChoicesWindow);
      // One enabled choice goes straight on; two choices show the window even if both are enabled.
      if (!skipWindow && (choices >= 2 || Count(iEnabledCollectMailChoices) == 0)) {
        if (Exists(iMailServiceChoicesWindow)) Ask(iMailServiceChoicesWindow, operation_Show);
        // Nothing has been queued at this point, neither cards nor collections; sending waits
        // along with the choice.
        return;
      }
    }
  }
  Hide(iMailServiceChoicesWindow);
  if (send) {
    // The out box queues its cards, each in the out box's order; a card
    // sent at once may leave the out box while the others are queued.
    const RAMReference cards = ObjectList_NewNonOwningList();
    for (uint32_t i = 1; i <= Count(outBox); ++i) AddLast(cards, At(outBox, i));
    // Existence is tested per card, because sending an earlier one may have destroyed a later
    // entry of this copy.
    for (uint32_t i = 1; i <= Count(cards); ++i)
      if (Exists(At(cards, i))) PostOffice_AddToSendQueue(self, At(cards, i));
    Destroy(cards);
  }
  // Collecting comes after the cards, so its tickets can follow on a connection the cards opened,
  // if the service says they share it.
  if (collect) PostOffice_CollectMail(self);
}
