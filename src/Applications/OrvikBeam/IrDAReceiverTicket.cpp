/*
 * Supplies the ticket operations for an incoming beam as native routines. The transfer-failed bit
 * ties two of them together: AbortForTicket only sets it, and DisconnectForTicket later reads it
 * to choose how the stream ends. Abort takes a different path and hands the request to the
 * receiver actor named in the ticket.
 */
#include "Applications/OrvikBeam/IrDAReceiverTicket.h"

#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/OrvikBeamReceiver.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace t = transfer_ticket_fields;
namespace f = irda_receiver_ticket_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAReceiverTicket_Abort(Ref(s)), 0; },
     "IrDAReceiverTicket_Abort"},
    // The connection came from the peer.
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "IrDAReceiverTicket_ConnectForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAReceiverTicket_DisconnectForTicket(Ref(s)), 0; },
     "IrDAReceiverTicket_DisconnectForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Only marks the failure; the stream itself is left alone until DisconnectForTicket runs.
       return WriteBitField(Ref(s), t::kFlagsByte, t::kTransferFailedBit, 1), 0;
     },
     "IrDAReceiverTicket_AbortForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadBitField(Ref(s), f::kFlagsByte, f::kConnectedBit);
     },
     "IrDAReceiverTicket_Connected"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The truth value is in the low byte of the argument word: 0x0100 stores 0, 0x0101 stores
       // 1.
       return WriteBitField(Ref(s), f::kFlagsByte, f::kConnectedBit, (a.words[0] & 0xFF) != 0 ? 1 : 0), 0;
     },
     "IrDAReceiverTicket_SetConnected"},
};

}  // namespace

void IrDAReceiverTicket_Abort(RAMReference self) {
  // With no receiver, or one already destroyed, the abort does nothing.
  const RAMReference receiver = ReadReferenceField(self, f::kBeamReceiver);
  if (Exists(receiver)) OrvikBeamReceiver_Abort(receiver);
}

void IrDAReceiverTicket_DisconnectForTicket(RAMReference self) {
  // The record is nil when the stream object is missing or already finalized; there is then
  // nothing to end.
  const IrDAStreamView record = IrDAStream_Record(ReadReferenceField(self, t::kStream));
  if (!record.GetAddress()) return;
  // The normal path sends the end byte by which the peer knows the transfer is complete; the abort
  // path sends no data, so the peer's waiters fail instead.
  if (ReadBitField(self, t::kFlagsByte, t::kTransferFailedBit) != 0)
    IrDAStream_Abort(record);
  else
    IrDAStream_Disconnect(record);
}

void InstallIrDAReceiverTicketRoutines() {
  InstallNamedRoutines(kRoutines, orvik_beam_code_words::kIrDAReceiverTicketFirst);
}
