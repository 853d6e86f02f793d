#include "Applications/OrvikBeam/OrvikBeamService.h"

#include "Applications/OrvikBeam/BeamServiceChoice.h"
#include "Applications/OrvikBeam/IrDAReceiverTicket.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/IrDATransferTicket.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/OrvikBeamReceiver.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamService;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamTransferInProgress;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamSendAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iConnectingText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamingText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDisconnectedText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iReceivingBeamText;

namespace {

namespace t = transfer_ticket_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
void AskIfThere(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (Exists(object)) Ask(object, operation, arguments);
}

RAMReference CopyOfChoiceNear(RAMReference choice, RAMReference near) {
  return Exists(choice) ? ServiceChoice_CopyNear(choice, near) : nilObject;
}

// The beam actor's stream has taken a beam: the service is told, in the
// beam actor, with the peer's name as a text.
void ToService(IrDAStreamView record, const std::u16string& peerName) {
  if (!Exists(iBeamService)) return;
  const RAMReference stream = IrDAStream_Wrap(record);
  OrvikBeamService_HandleForcedConnection(iBeamService, stream, NewTextOfCharacters(peerName));
}

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return IrDATransferTicket_ProcessMessage(Ref(a.words[0])), 0; },
     "OrvikBeamService_Transfer"},
    {Nothing, "OrvikBeamService_CompleteTransfer"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_MakeCollectionTransferTicket(Ref(s), Ref(a.words[0])).Value();
     },
     "OrvikBeamService_MakeCollectionTransferTicket"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return OrvikBeam_Enabled(); }, "OrvikBeamService_CanConnectNow"},
    // Every card gets its own connection.
    {Nothing, "OrvikBeamService_SameConnection"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_InitiateConnection(Ref(s), Ref(a.words[0])), 0;
     },
     "OrvikBeamService_InitiateConnection"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_TransferAnother(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "OrvikBeamService_TransferAnother"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_TerminateConnection(Ref(s), Ref(a.words[0])), 0;
     },
     "OrvikBeamService_TerminateConnection"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return OrvikBeamService_Receive(Ref(s), Ref(a.words[0])), 0; },
     "OrvikBeamService_Receive"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_MakeCardTransferTickets(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "OrvikBeamService_MakeCardTransferTickets"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_AbortTransfer(Ref(s), Ref(a.words[0])), 0;
     },
     "OrvikBeamService_AbortTransfer"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       iBeamService = Ref(s);
       ConnectIncomingBeamsToService();
       return 0;
     },
     "OrvikBeamService_InstallSelf"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OrvikBeamService_HandleForcedConnection(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "OrvikBeamService_HandleForcedConnection"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return OrvikBeamService_ReinitializeClass(), 0; },
     "OrvikBeamService_ReinitializeClass"},
};

}  // namespace

RAMReference OrvikBeamService_MakeCardTransferTickets(RAMReference self, RAMReference, RAMReference choice) {
  const RAMReference ticket = Object_NewNear(kIrDATransferTicketClass, self, kNoInitParameters);
  IrDATicket_SetFlag(ticket, irda_ticket_fields::kFlagsByte, irda_ticket_fields::kSendingDataBit, false);
  WriteReferenceField(ticket, t::kStatusAnnouncement, iBeamSendAnnouncement);
  WriteReferenceField(ticket, t::kServiceChoice, CopyOfChoiceNear(choice, ticket));
  const uint32_t peer = Exists(choice) && Object_Implements(choice, kBeamServiceChoiceClass)
                            ? ReadWordField(choice, beam_service_choice_fields::kPeerAddress)
                            : 0;
  WriteReferenceField(ticket, t::kStream, IrDAStream_New(peer));
  return ticket;
}

RAMReference OrvikBeamService_MakeCollectionTransferTicket(RAMReference, RAMReference choice) {
  const RAMReference ticket = Exists(choice) ? Object_NewNear(kIrDAReceiverTicketClass, choice, kNoInitParameters)
                                             : Object_NewTransient(kIrDAReceiverTicketClass, kNoInitParameters);
  WriteReferenceField(ticket, t::kStatusAnnouncement, iBeamTransferInProgress);
  WriteReferenceField(ticket, t::kServiceChoice, CopyOfChoiceNear(choice, ticket));
  return ticket;
}

void OrvikBeamService_InitiateConnection(RAMReference, RAMReference ticket) {
  const RAMReference announcement = ReadReferenceField(ticket, t::kStatusAnnouncement);
  if (Exists(announcement)) {
    const RAMReference choice = ReadReferenceField(ticket, t::kServiceChoice);
    if (Exists(choice)) Ask(announcement, operation_SetImage, Arguments(Ask(choice, operation_PostageImage)));
    AskIfThere(announcement, operation_ReplaceText, Arguments(iConnectingText.Value()));
    Ask(announcement, operation_UpdateStatusIndicator, Arguments(0u));
    Ask(announcement, operation_AnnounceWithAbort, Arguments(ticket.Value()));
  }
  Ask(ticket, operation_ConnectForTicket);
}

void OrvikBeamService_TransferAnother(RAMReference self, RAMReference next, RAMReference finished) {
  WriteReferenceField(next, t::kStream, ReadReferenceField(finished, t::kStream));
  WriteReferenceField(finished, t::kStream, nilObject);
  WriteReferenceField(next, t::kStatusAnnouncement, ReadReferenceField(finished, t::kStatusAnnouncement));
  Ask(self, operation_Transfer, Arguments(next.Value()));
}

// A ticket that is gone takes its stream with it: there is nothing left to
// disconnect, and only the announcement is retracted.
void OrvikBeamService_TerminateConnection(RAMReference, RAMReference ticket) {
  if (!Exists(ticket)) return AskIfThere(iBeamSendAnnouncement, operation_Retract);
  Ask(ticket, operation_DisconnectForTicket);
  AskIfThere(ReadReferenceField(ticket, t::kStatusAnnouncement), operation_Retract);
}

void OrvikBeamService_Receive(RAMReference, RAMReference ticket) {
  OrvikBeamReceiver_New(ticket, ReadReferenceField(ticket, t::kStream));
}

void OrvikBeamService_AbortTransfer(RAMReference self, RAMReference ticket) {
  if (Exists(ticket)) Ask(ticket, operation_AbortForTicket);
  OrvikBeamService_TerminateConnection(self, ticket);
}

void OrvikBeamService_HandleForcedConnection(RAMReference self, RAMReference stream, RAMReference peerName) {
  AskIfThere(iBeamTransferInProgress, operation_ReplaceText, Arguments(iReceivingBeamText.Value()));
  if (Exists(peerName)) AskIfThere(iBeamTransferInProgress, operation_AppendText, Arguments(peerName.Value()));
  AskIfThere(iPostOffice, operation_HandlePendingIO, Arguments(stream.Value(), self.Value()));
}

void OrvikBeamService_ReinitializeClass() {
  AskIfThere(iBeamTransferInProgress, operation_Retract);
  AskIfThere(iBeamSendAnnouncement, operation_Retract);
}

void ConnectIncomingBeamsToService() { SetForcedConnectionHandler(Exists(iBeamService) ? ToService : nullptr); }

void InstallOrvikBeamServiceRoutines() {
  InstallNamedRoutines(kRoutines, orvik_beam_code_words::kOrvikBeamServiceFirst);
}
