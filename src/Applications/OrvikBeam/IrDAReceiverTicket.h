// IrDAReceiverTicket (provisional class 2972): one incoming beam, its
// stream given by the post office, read by the receiver actor named in
// BeamReceiver so that aborting the ticket aborts the reading.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/TransferTicket.h"

#define TAVEL_GENERATED_HEADER "IrDAReceiverTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIrDAReceiverTicketClass = IrDAReceiverTicket_;

namespace irda_receiver_ticket_fields {
inline constexpr uint32_t kBeamReceiver = _IrDAReceiverTicket_beamReceiver_fixedOffset_;
inline constexpr uint32_t kFlagsByte = TAVEL_FIELD_BYTE(_IrDAReceiverTicket_sendingData_fixedOffset_);
inline constexpr uint32_t kSendingDataBit = 7 - TAVEL_FIELD_BIT(_IrDAReceiverTicket_sendingData_fixedOffset_);
inline constexpr uint32_t kConnectedBit = 7 - TAVEL_FIELD_BIT(_IrDAReceiverTicket_connected_fixedOffset_);
inline constexpr uint32_t kFixedWords = transfer_ticket_fields::kFixedWords + 2;
static_assert(kBeamReceiver == 28 && kFlagsByte == 32);
}  // namespace irda_receiver_ticket_fields

void IrDAReceiverTicket_Abort(RAMReference self);
void IrDAReceiverTicket_DisconnectForTicket(RAMReference self);

void InstallIrDAReceiverTicketRoutines();
