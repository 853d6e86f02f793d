// IrDATransferTicket (provisional class 2971): one card going out on its
// own infrared stream. ProcessMessage writes the beam payload (a count,
// the packages of the card's boxes in the order met, then the card and
// what it owns as one object list).
#pragma once

#include <cstdint>

#include "Communications/MailFramework/TransferTicket.h"

#define TAVEL_GENERATED_HEADER "IrDATransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIrDATransferTicketClass = IrDATransferTicket_;

namespace irda_ticket_fields {
// Both tickets keep their two flags in the byte after the base's fields.
inline constexpr uint32_t kFlagsByte = TAVEL_FIELD_BYTE(_IrDATransferTicket_sendingData_fixedOffset_);
inline constexpr uint32_t kSendingDataBit = 7 - TAVEL_FIELD_BIT(_IrDATransferTicket_sendingData_fixedOffset_);
inline constexpr uint32_t kConnectedBit = 7 - TAVEL_FIELD_BIT(_IrDATransferTicket_connected_fixedOffset_);
inline constexpr uint32_t kFixedWords = transfer_ticket_fields::kFixedWords + 1;
static_assert(kFlagsByte == 28);
}  // namespace irda_ticket_fields

extern RAMReference iBeamModifiedWhileEncodingError;
extern RAMReference iBeamSendingROMPackageError;

bool IrDATicket_Flag(RAMReference ticket, uint32_t byte, uint32_t bit);
void IrDATicket_SetFlag(RAMReference ticket, uint32_t byte, uint32_t bit, bool on);

void IrDATransferTicket_ConnectForTicket(RAMReference self);
void IrDATransferTicket_DisconnectForTicket(RAMReference self);
void IrDATransferTicket_AbortForTicket(RAMReference self);
void IrDATransferTicket_Abort(RAMReference self);
void IrDATransferTicket_ProcessMessage(RAMReference self);
// The payload of the card: the packages of its boxes in the order met,
// then the card and everything it owns.
class FrozenOutput;
void WriteCardPayload(FrozenOutput& output, RAMReference card);

void InstallIrDATransferTicketRoutines();
