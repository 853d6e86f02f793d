// TransferTicket (243), ProcessedCard (439), ServiceChoice (47) and
// ElectronicMailService (434): the objects the post office moves mail with.
// A ticket's service is the service of its service choice; the base
// service class answers nil for the tickets it makes and true for warning
// before power-down, and leaves the connecting operations to subclasses.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "TransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ProcessedCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ServiceChoice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ElectronicMailService.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTransferTicketClass = TransferTicket_;
inline constexpr ClassNumber kProcessedCardClass = ProcessedCard_;
inline constexpr ClassNumber kServiceChoiceClass = ServiceChoice_;
inline constexpr ClassNumber kElectronicMailServiceClass = ElectronicMailService_;

namespace transfer_ticket_fields {
inline constexpr uint32_t kLastAttempt = _TransferTicket_lastAttempt_fixedOffset_;
inline constexpr uint32_t kStream = _TransferTicket_stream_fixedOffset_;
inline constexpr uint32_t kServiceChoice = _TransferTicket_serviceChoice_fixedOffset_;
inline constexpr uint32_t kProcessedCard = _TransferTicket_processedCard_fixedOffset_;
inline constexpr uint32_t kFollowOn = _TransferTicket_followOn_fixedOffset_;
inline constexpr uint32_t kStatusAnnouncement = _TransferTicket_statusAnnouncement_fixedOffset_;
// The two flags share the byte after the references. The class headers
// count a flag's bit from the byte's most significant bit; the bit
// accessors count from its least.
inline constexpr uint32_t kFlagsByte = TAVEL_FIELD_BYTE(_TransferTicket_transferDone_fixedOffset_);
inline constexpr uint32_t kTransferFailedBit = 7 - TAVEL_FIELD_BIT(_TransferTicket_transferFailed_fixedOffset_);
inline constexpr uint32_t kTransferDoneBit = 7 - TAVEL_FIELD_BIT(_TransferTicket_transferDone_fixedOffset_);
inline constexpr uint32_t kFixedWords = 7;
static_assert(kLastAttempt == 0 && kStatusAnnouncement == 20 && kFlagsByte == 24 &&
              TAVEL_FIELD_BYTE(_TransferTicket_transferFailed_fixedOffset_) == 24);
}  // namespace transfer_ticket_fields

namespace processed_card_fields {
inline constexpr uint32_t kMessageList = _ProcessedCard_messageList_fixedOffset_;
inline constexpr uint32_t kCard = _ProcessedCard_card_fixedOffset_;
inline constexpr uint32_t kFixedWords = 2;
static_assert(kMessageList == 0 && kCard == 4);
}  // namespace processed_card_fields

namespace service_choice_fields {
inline constexpr uint32_t kService = _ServiceChoice_service_fixedOffset_;
inline constexpr uint32_t kMeans = _ServiceChoice_means_fixedOffset_;
inline constexpr uint32_t kImage = _ServiceChoice_image_fixedOffset_;
inline constexpr uint32_t kPostageImage = _ServiceChoice_postageImage_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
static_assert(kService == 0 && kPostageImage == 12);
}  // namespace service_choice_fields

// A ticket's service: its service choice's service (nil without a choice).
RAMReference TransferTicket_Service(RAMReference ticket);
RAMReference TransferTicket_Means(RAMReference ticket);
bool TransferTicket_TransferDone(RAMReference ticket);
void TransferTicket_SetTransferDone(RAMReference ticket, bool done);
// A new processed card for the card, near `near`, with its own ticket list.
RAMReference ProcessedCard_NewNear(RAMReference card, RAMReference near);
// A copy of the choice near `near` (transient for nil), with its own
// means but the same service: there is one object per service, which the
// post office compares tickets' services by.
RAMReference ServiceChoice_CopyNear(RAMReference choice, RAMReference near);
// Stores a near copy of the means and destroys the old one, unless the
// means is the one held.
void ServiceChoice_SetMeans(RAMReference self, RAMReference means);

std::span<const SystemMethod> TransferTicketOperations();
std::span<const SystemMethod> ServiceChoiceOperations();
std::span<const SystemMethod> ElectronicMailServiceOperations();
void InstallTransferTicketRoutines();
