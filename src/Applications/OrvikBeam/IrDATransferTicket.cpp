/*
 * Sends one card over the ticket's own infrared stream and keeps the ticket's connected and failed
 * flags in step with it. A beam runs through ConnectForTicket, ProcessMessage and
 * DisconnectForTicket; AbortForTicket only changes flags, and DisconnectForTicket later reads the
 * failed one to choose between an abort and a normal end. ProcessMessage collects what the card
 * owns, writes it through an IrDAStreamOutput, flushes, and then has the post office look at the
 * finished ticket.
 */
#include "Applications/OrvikBeam/IrDATransferTicket.h"

#include "Applications/OrvikBeam/BeamPayload.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/OrvikBeamService.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamModifiedWhileEncodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamSendingROMPackageError;

namespace {

namespace t = transfer_ticket_fields;
namespace f = irda_ticket_fields;

// A reference can be non-nil while its object is gone, so both tests are needed before an
// operation is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
// For objects whose absence is no failure, such as the status announcement: the request is then
// dropped without a sign.
void AskIfThere(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (Exists(object)) Ask(object, operation, arguments);
}

bool Connected(RAMReference self) { return IrDATicket_Flag(self, f::kFlagsByte, f::kConnectedBit); }
bool Failed(RAMReference self) { return ReadBitField(self, t::kFlagsByte, t::kTransferFailedBit) != 0; }
RAMReference Announcement(RAMReference self) { return ReadReferenceField(self, t::kStatusAnnouncement); }
// Nil when the ticket has no processed card. The card reference itself is not tested here, which
// is why ConnectForTicket runs Exists on the answer.
RAMReference CardOf(RAMReference self) {
  const RAMReference processed = ReadReferenceField(self, t::kProcessedCard);
  return Exists(processed) ? ReadReferenceField(processed, processed_card_fields::kCard) : nilObject;
}
RAMReference ContentOf(RAMReference box) { return RAMReference(Ask(box, operation_Content)); }
RAMReference PackageOf(RAMReference adaptor) { return RAMReference(Ask(adaptor, operation_AdaptedPackage)); }

// Every object met stays in the owned set; on the way packages and boxes
// are noted, in the order met.
struct Collected {
  RAMReference packages;
  RAMReference boxes;
};
// The filter WriteCardPayload hands to the walk over the card; parameters is its Collected, passed
// by address. An adaptor is noted by its package and not by itself, because the package is what is
// written out and what ShouldSendChanges compares.
RAMReference NoteBoxesAndPackages(RAMReference candidate, void* parameters) {
  const auto* collected = static_cast<const Collected*>(parameters);
  if (Object_Implements(candidate, StoreroomPackageAdaptor_)) {
    const RAMReference package = PackageOf(candidate);
    if (!package.IsNil()) ObjectMethod(collected->packages.Value(), kAddLastOperation, Arguments(package.Value()));
  }
  if (Object_Implements(candidate, StorageBox_))
    ObjectMethod(collected->boxes.Value(), kAddLastOperation, Arguments(candidate.Value()));
  return candidate;
}

// The box whose content presents the package, for its send-changes flag.
bool ShouldSendChanges(RAMReference boxes, RAMReference package) {
  const uint32_t count = uint32_t(ObjectMethod(boxes.Value(), kCountOperation));
  // List positions start at 1: with a count of 2 the loop asks for 1 and 2.
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference box(uint32_t(ObjectMethod(boxes.Value(), kAtOperation, Arguments(i))));
    const RAMReference content = ContentOf(box);
    if (!Exists(content) || !Object_Implements(content, StoreroomPackageAdaptor_) || PackageOf(content) != package)
      continue;
    // The first box that presents the package decides, even when the answer is no. If a plain
    // StorageBox and then a StorageBoxForSending present the same package, the plain one gives
    // false and the second is not asked.
    return Object_Implements(box, StorageBoxForSending_) && uint8_t(Ask(box, operation_ShouldSendChanges)) != 0;
  }
  return false;
}

void DestroyIfThere(RAMReference object) {
  if (Exists(object)) Object_Destroy(object);
}

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// The routines without a result answer 0 by way of the comma operator.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDATransferTicket_Abort(Ref(s)), 0; },
     "IrDATransferTicket_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDATransferTicket_ConnectForTicket(Ref(s)), 0; },
     "IrDATransferTicket_ConnectForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDATransferTicket_DisconnectForTicket(Ref(s)), 0; },
     "IrDATransferTicket_DisconnectForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDATransferTicket_AbortForTicket(Ref(s)), 0; },
     "IrDATransferTicket_AbortForTicket"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDATransferTicket_ProcessMessage(Ref(s)), 0; },
     "IrDATransferTicket_ProcessMessage"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Connected(Ref(s)); }, "IrDATransferTicket_Connected"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument counts as the boolean: 0x101 sets the flag, 0x100
       // clears it.
       return IrDATicket_SetFlag(Ref(s), f::kFlagsByte, f::kConnectedBit, (a.words[0] & 0xFF) != 0), 0;
     },
     "IrDATransferTicket_SetConnected"},
};

}  // namespace

bool IrDATicket_Flag(RAMReference ticket, uint32_t byte, uint32_t bit) { return ReadBitField(ticket, byte, bit) != 0; }
void IrDATicket_SetFlag(RAMReference ticket, uint32_t byte, uint32_t bit, bool on) {
  WriteBitField(ticket, byte, bit, on ? 1 : 0);
}

// Leaves the ticket and its flags untouched: the failure is raised in the post office's actor, not
// in the caller's.
void IrDATransferTicket_Abort(RAMReference) {
  if (Exists(iPostOffice)) Actor_FailSoon(iPostOffice, iTransferAborted);
}

void IrDATransferTicket_ConnectForTicket(RAMReference self) {
  const RAMReference stream = ReadReferenceField(self, t::kStream);
  const IrDAStreamView record = IrDAStream_Record(stream);
  if (!record.GetAddress()) Fail(iServerAborted);
  const RAMReference card = CardOf(self);
  // Stored before the connection is made, so the length is in the record by the time a connection
  // exists. Without a card it is 0.
  record.Set(IrDAStreamView::expectedLength, Exists(card) ? Ask(card, operation_DeepSize) : 0);
  IrDAStream_Connect(record);
  // Reached only when the connect call returned. A refused connection leaves by its exception with
  // the flag still clear, and DisconnectForTicket then stops at its Connected test.
  IrDATicket_SetFlag(self, f::kFlagsByte, f::kConnectedBit, true);
  AskIfThere(Announcement(self), operation_ReplaceText, Arguments(iBeamingText.Value()));
}

void IrDATransferTicket_DisconnectForTicket(RAMReference self) {
  const RAMReference stream = ReadReferenceField(self, t::kStream);
  const IrDAStreamView record = IrDAStream_Record(stream);
  const bool failed = Failed(self);
  // This comes before the Connected test so that a failed ticket aborts its stream even when
  // ConnectForTicket never got as far as setting the flag. In that case the next line returns and
  // the ticket keeps its stream reference.
  if (failed && record.GetAddress()) IrDAStream_Abort(record);
  if (!Connected(self)) return;
  if (!failed && record.GetAddress()) IrDAStream_Disconnect(record);
  // The field is cleared before the stream object is destroyed, so the ticket does not refer to a
  // destroyed object. The local reference is what destroys it.
  WriteReferenceField(self, t::kStream, nilObject);
  IrDATicket_SetFlag(self, f::kFlagsByte, f::kConnectedBit, false);
  DestroyIfThere(stream);
  AskIfThere(Announcement(self), operation_ReplaceText, Arguments(iDisconnectedText.Value()));
}

void IrDATransferTicket_AbortForTicket(RAMReference self) {
  // The sending flag is touched only on a connected ticket; the failed bit below is set in either
  // case. The stream is not ended here: it stays open until DisconnectForTicket sees the failed
  // bit.
  if (Connected(self) && IrDATicket_Flag(self, f::kFlagsByte, f::kSendingDataBit))
    IrDATicket_SetFlag(self, f::kFlagsByte, f::kSendingDataBit, false);
  WriteBitField(self, t::kFlagsByte, t::kTransferFailedBit, 1);
}

// The three lists made here are destroyed on every way out: the owned set
// and the packages list are this beam's alone.
void WriteCardPayload(FrozenOutput& output, RAMReference card) {
  Collected collected{ObjectList_NewNonOwningList(), ObjectList_NewNonOwningList()};
  // Declared outside the Try so that the cleanup can see it; it stays nil when the walk itself
  // fails, and the cleanup then skips it.
  RAMReference owned = nilObject;
  const RAMReference failure = Try([&] {
    // The walk has to finish before WriteBeamPayload starts, because the walk fills the packages
    // list that the payload is written from.
    owned = Object_OwnedObjectsWithFilter(card, NoteBoxesAndPackages, &collected, false);
    WriteBeamPayload(output, collected.packages, owned, [&](FrozenOutput& out, uint32_t, RAMReference package) {
      Flattener_WriteFrozenPackageWithFailAnnouncements(out, package, ShouldSendChanges(collected.boxes, package),
                                                        iBeamModifiedWhileEncodingError,
                                                        iBeamSendingROMPackageError, true);
    });
  });
  DestroyIfThere(collected.boxes);
  if (!owned.IsNil()) DestroyOwnedObjectsList(owned);
  DestroyIfThere(collected.packages);
  // The caught failure is raised again only after the lists are gone, so the caller still learns
  // that the beam broke off.
  if (!failure.IsNil()) Fail(failure);
}

void IrDATransferTicket_ProcessMessage(RAMReference self) {
  const IrDAStreamView record = IrDAStream_Record(ReadReferenceField(self, t::kStream));
  if (!record.GetAddress()) Fail(iServerAborted);
  const RAMReference announcement = Announcement(self);
  IrDAStreamOutput output(record);
  WriteCardPayload(output, CardOf(self));
  // Pushes out the last, partly filled frame. Marking the transfer done before this would report a
  // card whose end had not been sent.
  IrDAStream_Flush(record);
  AskIfThere(announcement, operation_UpdateStatusIndicator, Arguments(100u));
  Scheduler_SwitchTo(iScheduler, nilObject);
  // The mark has to be on before the post office is asked to process its transfers, so that it
  // finds this ticket done. A failure in the writing or the flush skips both steps.
  TransferTicket_SetTransferDone(self, true);
  AskIfThere(iPostOffice, operation_ProcessTransfers);
}

void InstallIrDATransferTicketRoutines() {
  // The seven entries fit the class's range of ten code words, 51220 to 51229; a longer table
  // would run into the receiver ticket's range.
  InstallNamedRoutines(kRoutines, orvik_beam_code_words::kIrDATransferTicketFirst);
}
