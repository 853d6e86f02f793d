/*
 * Runs the actor that takes one incoming beam off an infrared stream and delivers its card. Main
 * holds the whole path: it announces the transfer, reads the packages and objects, swaps the boxes
 * that hold received packages, has the card received and marks the ticket done. Failures on that
 * path end in one Try, after which the announcement is retracted and Abort tells the post office;
 * a success commits the changes instead. The aborted bit makes a further Abort do nothing while it
 * is set.
 */
#include "Applications/OrvikBeam/OrvikBeamReceiver.h"

#include "Applications/OrvikBeam/BeamPayload.h"
#include "Applications/OrvikBeam/IrDAReceiverTicket.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/Modems/SoftwareModemFax.h"
#include "Communications/PPP/PPPServer.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "SystemNumbers.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamDecodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBeamMemoryError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPartRemovedStampPrototype;

namespace {

namespace t = transfer_ticket_fields;
namespace rt = irda_receiver_ticket_fields;

inline constexpr uint32_t kTicket = _OrvikBeamReceiver_transferTicket_fixedOffset_;
inline constexpr uint32_t kStream = _OrvikBeamReceiver_stream_fixedOffset_;
inline constexpr uint32_t kAbortedByte = TAVEL_FIELD_BYTE(_OrvikBeamReceiver_aborted_fixedOffset_);
// The field's bit number is turned round within its byte: field bit 0 becomes 7, field bit 2
// becomes 5.
inline constexpr uint32_t kAbortedBit = 7 - TAVEL_FIELD_BIT(_OrvikBeamReceiver_aborted_fixedOffset_);

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
void AskIfThere(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (Exists(object)) Ask(object, operation, arguments);
}
uint32_t CountOf(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
// Positions start at 1, so the loops in this file run from 1 up to and including CountOf.
RAMReference At(RAMReference list, uint32_t i) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
}
bool Holds(RAMReference list, RAMReference object) {
  for (uint32_t i = 1; i <= CountOf(list); ++i)
    if (At(list, i) == object) return true;
  return false;
}
RAMReference ContentOf(RAMReference box) { return RAMReference(Ask(box, operation_Content)); }
// Nil for an empty box and for one whose content is not a package adaptor, so callers need only
// one test to pass over both.
RAMReference PackageIn(RAMReference box) {
  const RAMReference content = ContentOf(box);
  if (!Exists(content) || !Object_Implements(content, StoreroomPackageAdaptor_)) return nilObject;
  return RAMReference(Ask(content, operation_AdaptedPackage));
}

// Received packages go to the volume of the container new items go to.
RAMHeap ReceivingHeap() {
  // Each link may be missing: no place for new items, no container for it, or no volume roster.
  // Any of these fails with iCannotUseParameters, and since Main calls this while reading a
  // package, the whole beam then fails.
  const RAMReference container = Exists(iNewItemsGoHere)
                                     ? RAMReference(Ask(iNewItemsGoHere, operation_ShadowContainer))
                                     : nilObject;
  if (!Exists(container)) Fail(iCannotUseParameters);
  VolumeRoster roster(Address(Ask(container, kVolumeRosterAddressOperation)));
  if (roster.IsNil()) Fail(iCannotUseParameters);
  return RAMHeap(roster.GetHeap().GetAddress());
}

void SwapBox(RAMReference box) {
  const RAMReference content = ContentOf(box);
  // An empty box is left as it is; there is nothing to move into a receiving one.
  if (!Exists(content)) return;
  const RAMReference received = Object_CopyNear(iPrototypeStorageBoxForReceiving, box);
  Object_CopyName(received, box);
  // Container and origin are read while the old box is still in place. The copy is put into the
  // container first and positioned after that.
  const RAMReference superview(Ask(box, operation_Superview));
  Dot origin;
  Ask(box, operation_Origin, Arguments(HostWord(&origin)));
  if (Exists(superview)) Ask(received, operation_SwitchContainer, Arguments(superview.Value()));
  Ask(received, operation_SetOrigin, Arguments(HostWord(&origin)));
  // The old box lets go of the content before the new one takes it, so the content is never in two
  // boxes, and destroying the old box at the end does not reach it.
  Ask(box, operation_SetContent, Arguments(nilObject.Value()));
  Ask(received, operation_SetContent, Arguments(content.Value()));
  Object_Destroy(box);
}

// The failures that end a beam quietly or with a communication error.
bool Announced(RAMReference failure, bool streamAborted) {
  // An aborted stream is no error to report, so it ends quietly whatever the failure was.
  // Otherwise two failures are announced: a terminated connection shows the general
  // iCommunicationsError, a hardware error shows itself. Others, such as iServerAborted, answer
  // false and show nothing.
  if (streamAborted) return false;
  if (failure == iErrorConnectionTerminated) {
    AskIfThere(iCommunicationsError, operation_Announce);
    return true;
  }
  if (failure == iCommHardwareError) {
    AskIfThere(iCommHardwareError, operation_Announce);
    return true;
  }
  return false;
}

void Init(RAMReference self, const NewOrvikBeamReceiverParameters* given) {
  WriteBitField(self, kAbortedByte, kAbortedBit, 0);
  // The fields are written before the inherited Init gets the actor's parameters, so that Main
  // finds its stream and ticket however soon the actor runs. Without parameters both references
  // are nil.
  WriteReferenceField(self, kStream, RAMReference(given != nullptr ? given->stream : 0));
  WriteReferenceField(self, kTicket, RAMReference(given != nullptr ? given->ticket : 0));
  NewActorParameters actor{.stackSize = kOrvikBeamReceiverStackSize, .priority = 0};
  InheritedObjectMethod(kOrvikBeamReceiverClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OrvikBeamReceiver_Main(Ref(s)), 0; },
     "OrvikBeamReceiver_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OrvikBeamReceiver_Abort(Ref(s)), 0; },
     "OrvikBeamReceiver_Abort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero word and the marker for no parameters both have to become a null pointer, because
       // Init reads through any other value.
       const bool none = a.words[0] == 0 || IsNoInitParameters(a.words[0]);
       Init(Ref(s), none ? nullptr : reinterpret_cast<const NewOrvikBeamReceiverParameters*>(a.words[0]));
       return 0;
     },
     "OrvikBeamReceiver_Init"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OrvikBeamReceiver_Aborted(Ref(s)); },
     "OrvikBeamReceiver_Aborted"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte is the boolean: 0x100 clears the bit. Unlike Abort, this does not tell
       // the post office.
       return WriteBitField(Ref(s), kAbortedByte, kAbortedBit, (a.words[0] & 0xFF) != 0 ? 1 : 0), 0;
     },
     "OrvikBeamReceiver_SetAborted"},
};

}  // namespace

RAMReference OrvikBeamReceiver_New(RAMReference ticket, RAMReference stream) {
  // The record lives on this stack frame and is passed by address. Init copies both words into the
  // object, so nothing refers to it after the call.
  NewOrvikBeamReceiverParameters parameters{ticket.Value(), stream.Value()};
  return Object_NewTransient(kOrvikBeamReceiverClass, HostWord(&parameters));
}

bool OrvikBeamReceiver_Aborted(RAMReference self) { return ReadBitField(self, kAbortedByte, kAbortedBit) != 0; }

void OrvikBeamReceiver_Abort(RAMReference self) {
  if (OrvikBeamReceiver_Aborted(self)) return;
  // Set before the post office is asked, so that an Abort arriving while the transfer is being
  // aborted returns at once.
  WriteBitField(self, kAbortedByte, kAbortedBit, 1);
  AskIfThere(iPostOffice, operation_AbortTransfer, Arguments(ReadReferenceField(self, kTicket).Value()));
}

void OrvikBeamReceiver_SwapStorageBoxes(RAMReference card, RAMReference packages) {
  const RAMReference owned = Object_OwnedNonSharedObjects(card);
  const RAMReference boxes = ObjectList_NewNonOwningList();
  // Boxes are only collected here and swapped later, because SwapBox creates and destroys objects
  // that the owned list was made from. If the card owns box A with a received package and box B
  // with other content, only A is collected.
  for (uint32_t i = 1; i <= CountOf(owned); ++i) {
    const RAMReference object = At(owned, i);
    if (!Exists(object) || !Object_Implements(object, StorageBox_)) continue;
    const RAMReference package = PackageIn(object);
    // The last test keeps a box from being listed twice; a second swap would work on a box already
    // destroyed.
    if (!package.IsNil() && Holds(packages, package) && !Holds(boxes, object))
      ObjectMethod(boxes.Value(), kAddLastOperation, Arguments(object.Value()));
  }
  DestroyOwnedObjectsList(owned);
  for (uint32_t i = 1; i <= CountOf(boxes); ++i) SwapBox(At(boxes, i));
  // The list does not own its entries, and by now they name destroyed boxes; only the list itself
  // goes.
  Object_Destroy(boxes);
}

void OrvikBeamReceiver_Main(RAMReference self) {
  const RAMReference ticket = ReadReferenceField(self, kTicket);
  const RAMReference stream = ReadReferenceField(self, kStream);
  const IrDAStreamView record = IrDAStream_Record(stream);
  const RAMReference announcement = Exists(ticket) ? ReadReferenceField(ticket, t::kStatusAnnouncement) : nilObject;
  // Starts as true and is cleared by the last statement of the Try, so a failure at any step
  // before that leaves it set.
  bool failed = true;
  bool announced = false;
  const RAMReference failure = Try([&] {
    // A stream that ended before this actor ran is caught here, before anything is shown or read.
    if (!record.GetAddress() || !IrDAStream_Connected(record)) Fail(iErrorConnectionTerminated);
    if (Exists(ticket)) WriteReferenceField(ticket, rt::kBeamReceiver, self);
    if (Exists(announcement)) {
      Ask(announcement, operation_AnnounceWithAbort, Arguments(ticket.Value()));
      // Set only once the announcement is up, so that the code after the Try retracts only what
      // was shown.
      announced = true;
    }
    IrDAStreamInput input(record);
    // A package that cannot be decoded must end the whole beam, so the failure is asked to be
    // raised again after its announcement and to reach this Try.
    const FrozenFailAnnouncements packageFailures{.decodingError = iBeamDecodingError, .raiseAgain = true};
    const BeamPayload payload = ReadBeamPayload(input, iNewItemsGoHere, [&](FrozenInput& in) {
      return Flattener_ReadFrozenPackageWithFailAnnouncements(in, ReceivingHeap(), {}, packageFailures);
    });
    // The card is the first object of the list. An empty list gives nil, which the next line turns
    // into a terminated connection.
    const RAMReference card = CountOf(payload.objects) > 0 ? At(payload.objects, 1) : nilObject;
    if (!Exists(card)) Fail(iErrorConnectionTerminated);
    // The swap looks packages up in this list, so the list can be destroyed only afterwards.
    if (CountOf(payload.packages) > 0) OrvikBeamReceiver_SwapStorageBoxes(card, payload.packages);
    Object_Destroy(payload.packages);
    // When some part of the beam was not kept, the card gets a copy of the stamp as a visible
    // sign. Without a prototype the card is received unstamped.
    if (!payload.keptEveryPart && Exists(iPartRemovedStampPrototype)) {
      const RAMReference stamp = Object_CopyNear(iPartRemovedStampPrototype, card);
      Ask(stamp, operation_SwitchContainer, Arguments(card.Value()));
    }
    Ask(card, operation_ReceiveCard);
    // The ticket is marked done only after the card has been received, and before the post office
    // goes through its transfers.
    if (Exists(ticket)) TransferTicket_SetTransferDone(ticket, true);
    AskIfThere(iPostOffice, operation_ProcessTransfers);
    failed = false;
  });
  // Mask 4 is bit 2 of the stream's flags, the aborted one (1 << 2 = 4). The address is tested
  // first because the Try may have failed for want of a record.
  if (!failure.IsNil()) Announced(failure, record.GetAddress() && (record.Get(IrDAStreamView::flags) & 4u) != 0);
  if (announced) AskIfThere(announcement, operation_Retract);
  if (failed)
    OrvikBeamReceiver_Abort(self);
  else
    System_CommitAllChangesSoon(kSystemClass);
}

void InstallOrvikBeamReceiverRoutines() {
  InstallNamedRoutines(kRoutines, orvik_beam_code_words::kOrvikBeamReceiverFirst);
}
