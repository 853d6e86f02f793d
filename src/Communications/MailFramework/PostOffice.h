// The post office (PostOffice, 433): the one place that moves mail. Cards
// handed to it become transfer tickets (TransferTicket.h) on the out queue,
// each card with its processed card on the card queue; a wake-up finishes
// the transfers whose service set transferDone, hands further tickets to an
// open connection when the service says they share it, and starts at most
// one new connection, through the ticket's service (ElectronicMailService.h).
// A failed start aborts the ticket and makes the service's other tickets
// wait msMinimumRetry milliseconds; queueing a card lets every ticket try
// again at once.
//
// Fields: transfersInProgress, transferSemaphore, msMinimumRetry,
// abortList.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PostOffice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPostOfficeClass = PostOffice_;

namespace post_office_fields {
inline constexpr uint32_t kTransfersInProgress = _PostOffice_transfersInProgress_fixedOffset_;
inline constexpr uint32_t kTransferSemaphore = _PostOffice_transferSemaphore_fixedOffset_;
inline constexpr uint32_t kMinimumRetry = _PostOffice_msMinimumRetry_fixedOffset_;
inline constexpr uint32_t kAbortList = _PostOffice_abortList_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
static_assert(kTransfersInProgress == 0 && kAbortList == 12);
}  // namespace post_office_fields

// Ten minutes: how long the other tickets of a service that failed wait.
inline constexpr uint32_t kMinimumRetryMilliseconds = 600000;

// The queues (persistent object lists, made on first need) and the post
// office itself.
extern RAMReference iPostOffice;
extern RAMReference iTransferOutQueue;
extern RAMReference iCardOutQueue;
extern RAMReference iSentCardsQueue;
// The failures a start can end with, and what the post office announces.
extern RAMReference iDestinationNotResponding;
extern RAMReference iNoMemoryToSendCardError;
extern RAMReference iNotEnoughMemoryToSendCard;
extern RAMReference iNotEnoughMemoryForMail;
// Serialises AbortTransfer (nil until the boot makes it; then it is sent
// Access and Release).
extern RAMReference postOfficeAbortSemaphore;
// Set when the user powers down while mail moves: the transfer aborted by
// it announces nothing.
extern uint8_t gUserInitiatedPowerDown;
// Whether the post office holds off sleep (transfersInProgress not empty).
extern uint8_t gPostOfficeHoldsSleep;

// A new transient post office with its lists, made iPostOffice; the queues
// are made when they do not exist yet.
RAMReference PostOffice_New();
void PostOffice_Init(RAMReference self);

void PostOffice_AddToSendQueue(RAMReference self, RAMReference card);
// Queues the collection tickets the choice's service makes for it.
void PostOffice_CollectMailForServiceChoice(RAMReference self, RAMReference choice);
// The same for the service's mailbox report: its summary tickets queued
// with no processed card, then the transfers run.
void PostOffice_MailSummaryForServiceChoice(RAMReference self, RAMReference choice);
// A connection that came in for the service: a collection ticket for it,
// holding the stream, goes straight to the transfers in progress and the
// service receives it.
void PostOffice_HandlePendingIO(RAMReference self, RAMReference stream, RAMReference service);
// How many sending (collecting) choices the services of iMailServices add
// to the list.
uint32_t PostOffice_CollectServiceChoicesForSendingMail(RAMReference self, RAMReference list);
uint32_t PostOffice_CollectServiceChoicesForCollectingMail(RAMReference self, RAMReference list);
// The services the system knows (an object list; nil while there are none).
extern RAMReference iMailServices;
void PostOffice_RemoveFromSendQueue(RAMReference self, RAMReference card);
bool PostOffice_CanRemoveFromSendQueue(RAMReference self, RAMReference card);
// Asks for a wake-up; with no post office actor to wake, the wake-up's
// work (finishing, then starting) runs at once on the caller.
void PostOffice_ProcessTransfers(RAMReference self);
// One wake-up of the actor: CheckTransfersInProgress, then
// StartNewTransfers.
void PostOffice_WakeUp(RAMReference self);
void PostOffice_StartNewTransfers(RAMReference self);
void PostOffice_CheckTransfersInProgress(RAMReference self);
bool PostOffice_Transferring(RAMReference self);
void PostOffice_AbortTransfer(RAMReference self, RAMReference ticket);
// Sleep and reboot are allowed unless a transfer in progress has a service
// that wants the user warned.
bool PostOffice_CanReboot(RAMReference self);
// The same answer for sleep; the confirmation the user may be asked for is
// not offered yet.
bool PostOffice_CanSleep(RAMReference self, bool mayPrompt);
// The user powers down, or the main battery runs low, while mail may be
// moving: every transfer is aborted, the cards stay in the out box.
void PostOffice_ReleasePowerAndSleep(RAMReference self);
void PostOffice_MainBatteryIsLow(RAMReference self);

void PostOffice_QueueMessageToSend(RAMReference ticket, RAMReference choice, RAMReference processedCard);
void PostOffice_QueueMessagesToSend(RAMReference tickets, RAMReference choice, RAMReference processedCard);
void PostOffice_ZapAllForServiceChoice(RAMReference choice, uint32_t time);

// Aborts every mail transfer at once (out-of-memory recovery): no
// semaphore, no queue touched.
void PostOffice_EmergencyAbortAll();
// How many emergency aborts were asked for since the boot.
uint32_t PostOffice_EmergencyAbortCount();
// Aborts every transfer and heals the queues (the end of every boot).
void PostOffice_AbortAll();
uint32_t PostOffice_AbortAllCount();
void PostOffice_AbortAllCommsOutOfMemory();

// Every boot: a new transient post office (iPostOffice), a new abort
// semaphore, new (empty) collect-mail choice lists, and no power-down by
// the user in progress.
void PostOffice_ReinitializeClass();

// The choices mail can be collected by (owned) and those of them the user
// enabled (not owned): transient lists, made at every boot.
extern RAMReference iCollectMailChoices;
extern RAMReference iEnabledCollectMailChoices;
// The windows the send-and-collect command shows: the choice of services
// to collect by, and the one saying there is no mailbox (nil: none).
extern RAMReference iMailServiceChoicesWindow;
extern RAMReference iNoMailboxWindow;
// The out box's cards: the stack the image binds as iOutBoxStack (a list
// of cards; nil without one). The cards' layer lies above the post office,
// which finds it among the image's registered indexicals.
RAMReference PostOffice_OutBox();

// The send-and-collect command. Modes: 0 a card put into the out box, 1 and
// 2 the send and collect commands, 3 the in box or out box icon's action,
// 4 send only. Nothing happens unless the system is ready to communicate;
// a choices window on screen is hidden (but for mode 0); while mail moves
// it honks; otherwise the out box's cards are queued and mail is
// collected, the choices window shown first when there are several
// collecting choices (or a single one not enabled), or the no-mailbox
// window toggled when there is nothing to send or collect by.
void PostOffice_InitiateMailServices(RAMReference self, uint32_t mode);
// Gathers the current collecting choices into iCollectMailChoices: an
// enabled choice still offered is replaced by the new one, one no longer
// offered is dropped; a single choice is enabled when none is.
void PostOffice_UpdateCollectMailChoices(RAMReference self);
// With memory low (announced) nothing; otherwise collects mail for every
// enabled choice.
void PostOffice_CollectMail(RAMReference self);
// Whether two choices stand for the same way of collecting: one object,
// or choices of the same class for the same service.
bool ServiceChoice_IsSameChoice(RAMReference choice, RAMReference other);

