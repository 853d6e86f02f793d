// FaxService (533) and its tickets, FaxTransferTicket (587). The service
// makes one ticket for each delivery choice of the card's message that is
// its own, remembering the choice's position; it can connect when the modem
// can fax and its port opens, saying why not otherwise; a ticket without a
// recipient fails with iTransferAborted after the port is closed, so that
// the post office aborts it instead of leaving it in progress. Printing the
// pages (the fax server's print jobs) is not there yet, so every fax
// transfer ends that way for now.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Modems/Modem.h"  // iTelephoneLineInUse
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "FaxTransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FaxService.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFaxTransferTicketClass = FaxTransferTicket_;
inline constexpr ClassNumber kFaxServiceClass = FaxService_;

namespace fax_transfer_ticket_fields {
inline constexpr uint32_t kDeliveryChoicesIndex = _FaxTransferTicket_deliveryChoicesIndex_fixedOffset_;
inline constexpr uint32_t kFixedWords = 8;
static_assert(kDeliveryChoicesIndex == 28);
}  // namespace fax_transfer_ticket_fields

RAMReference FaxService_MakeCardTransferTickets(RAMReference self, RAMReference card, RAMReference choice);
bool FaxService_CanConnectNow(RAMReference self, RAMReference ticket);
void FaxService_Transfer(RAMReference self, RAMReference ticket);

std::span<const SystemMethod> FaxServiceOperations();
void InstallFaxServiceRoutines();
