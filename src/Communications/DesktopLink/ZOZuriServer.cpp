/*
 * Runs this device's end of the desktop link: it opens the serial port, puts a framing stream on
 * it, starts the listener, sends the connect request, waits for the answer and later takes it all
 * down. The state lives in the server's fields, where a stream that is not nil means connected.
 * Clean-up steps empty a field before ending or destroying what it held, so that they can be
 * repeated. Routines are registered by number and reached through operations, direct calls or
 * RunSoon. Because a clean-up may run inside an actor it has to end, EndingActors lets it finish
 * before that actor fails.
 */
#include "Communications/DesktopLink/ZOZuriServer.h"

#include <string>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/DesktopLink/ZOZuriListenerActor.h"
#include "Communications/DesktopLink/ZOZuriRecords.h"
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"
#include "Communications/DesktopLink/ZOZuriTransmitterActor.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// These are bound by name through kIndexicals at the end of the file. AnnounceZOZuri passes over
// an announcement that does not exist.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriConnectTimeout;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriCantUseWhileComms;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNotEnoughMemoryToLink;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantMoveMiscellaneousBox;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriReceiveAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriSendAnnouncement;
// Only compared with a dropped box in AcceptObject, which announces a refusal instead of sending
// this one.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMiscellaneousBox;

// The post office's; bound there.
extern RAMReference iDestinationNotResponding;

using namespace zozuri_server_fields;
using desktop_link_code_words::kZOZuriServerFirst;

namespace {

constexpr ClassNumber kAnnouncementClass = Announcement_;
constexpr ClassNumber kStorageBoxClass = StorageBox_;
constexpr uint32_t kPulsedModePlatform = 2;

// Made in the transient cluster, whichever cluster the actor works in.
RAMReference NewTransientSemaphore(int32_t count) { return Object_NewTransient(kSemaphoreClass, HostWord(&count)); }

// Goes through the object's dispatch, so an override of the operation is honoured; a direct call
// to one of the functions below is not dispatched.
ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
// Only the low byte of an answer holds the truth value: 0x00000100 counts as no, 0x00000101 as
// yes.
bool Yes(ArgumentWord answer) { return (uint32_t(answer) & 0xFF) != 0; }
// A reference can be set and yet lead to no object, so both are tested before anything is sent to
// it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
void SetField(RAMReference self, uint32_t offset, RAMReference value) { WriteReferenceField(self, offset, value); }

bool PulsedModePlatform() { return Board::PlatformType() == kPulsedModePlatform; }

// The work run soon: each routine gets its parameter as the receiver.
enum Soon : uint32_t {
  // Starts above the operations' routine numbers 0 to 29, so that the two groups share one number
  // range from kZOZuriServerFirst without meeting. The entries run from 40 to 44.
  kTerminateSoon = 40,
  kCleanUpSoon,
  kShowProgressSoon,
  kUpdateProgressSoon,
  kHideProgressSoon,
};
// Carries a single word to the routine; work that needs two, such as a progress update, has to
// pass the address of a buffer.
void RunSoon(Soon routine, uint32_t parameter) {
  Semaphore_RunSoon(false, TransitionVector{kZOZuriServerFirst + routine, 0}, parameter);
}

// Set while a clean-up runs inside an actor it ends: that actor is ended
// once the clean-up is over.
TAVEL_SYSTEM_GLOBAL constinit bool gEndRunningActor = false;

// Another actor is failed with iSilentException. The running actor is only flagged, because
// failing it here would cut off the clean-up steps still to come; EndingActors raises the
// exception for it later. An actor that is gone or of another class is left alone.
void EndActor(RAMReference actor, ClassNumber kind) {
  if (!ActorExists(actor) || !Object_Implements(actor, kind)) return;
  if (actor == currentActor) {
    gEndRunningActor = true;
    return;
  }
  Actor_FailSoon(actor, iSilentException);
}

// Runs a clean-up step; the running actor, when the step ended it, raises
// iSilentException afterwards.
template <typename Step>
void EndingActors(Step step) {
  // Calls nest, as when Terminate runs CleanUp. A call entered with the flag already set leaves
  // the raise to the one around it; otherwise the call whose step set the flag raises as soon as
  // that step is over. Code placed after a nested clean-up may therefore not run.
  const bool outer = !gEndRunningActor;
  step();
  if (outer && gEndRunningActor) {
    // Cleared before the raise, since Fail does not return and a flag left set would make the next
    // clean-up think it was nested.
    gEndRunningActor = false;
    Fail(iSilentException);
  }
}

// Asks the container that holds the object, not the object itself. An object or container that
// does not exist counts as not low.
bool LowOnMemory(RAMReference object) {
  if (!Exists(object)) return false;
  const RAMReference container = Object_ObjectContainer(object);
  return Exists(container) && Yes(Send(container, OperationNumber(operation_LowOnMemory)));
}

// The link is refused while the post office is transferring or the IP switch is on; a service that
// does not exist counts as idle.
bool OtherCommunicationRunning() {
  if (Exists(iPostOffice) && Yes(Send(iPostOffice, OperationNumber(operation_Transferring)))) return true;
  return Exists(iIPSwitch) && Yes(Send(iIPSwitch, OperationNumber(operation_Enabled)));
}

// The platform test that picks the port also guards the pulsed-mode calls in SetupStream and
// CleanUpStream, so the three have to agree.
RAMReference SerialServer() { return PulsedModePlatform() ? iSerialBServer : iSerialAServer; }

// Without a current user or a name the result is empty, and the connect request then goes out with
// a name count of 0.
std::u16string OwnerName() {
  if (!Exists(iCurrentUser)) return {};
  const RAMReference name(uint32_t(Send(iCurrentUser, OperationNumber(operation_Name))));
  return Exists(name) ? TextCharacters(name) : std::u16string();
}

// A write failure while saying goodbye or aborting closes the line anyway.
template <typename Step>
void IgnoringLineFailures(Step step) {
  // Try hands back the exception raised, or nil when the step went through. Only the two line
  // failures are swallowed; anything else, iSilentException included, is raised again so that an
  // actor being ended still ends.
  const RAMReference failure = Try([&] { step(); });
  if (!failure.IsNil() && failure != iServerAborted && failure != iCommHardwareError) Fail(failure);
}

}  // namespace

void AnnounceZOZuri(RAMReference announcement) {
  if (Exists(announcement) && Object_Implements(announcement, kAnnouncementClass))
    Send(announcement, OperationNumber(operation_Announce));
}

// True from the moment SetupStream stores the stream, which is before the desktop has answered the
// connect request.
bool ZOZuriServer_IsConnected(RAMReference self) { return !Field(self, kStream).IsNil(); }

// Works as a switch: a tap while the stream exists ends the link, even if it is still connecting,
// and a tap without one starts it once memory and the other communications allow.
void ZOZuriServer_RespondToTap(RAMReference self) {
  if (ZOZuriServer_IsConnected(self)) return ZOZuriServer_TerminateZOZuriConnection(self);
  // Both the server's own container and the transient cluster are asked, since the link's
  // semaphores are made in the latter.
  if (LowOnMemory(self) || LowOnMemory(InternalTransientCluster())) {
    if (Exists(iMemoryAnnouncements)) Send(iMemoryAnnouncements, OperationNumber(operation_Retract));
    return AnnounceZOZuri(iNotEnoughMemoryToLink);
  }
  if (OtherCommunicationRunning()) return AnnounceZOZuri(iZOZuriCantUseWhileComms);
  ZOZuriServer_EstablishConnection(self);
}

// The order matters. The listener is made with the stream held in the field, so SetupStream comes
// before it, and it has to be reading before the request goes out, because the desktop's "Cntd"
// reaches ConnectionEstablished through it.
void ZOZuriServer_EstablishConnection(RAMReference self) {
  const RAMReference failure = Try([&] {
    // A count of 1 admits one user of the line at a time: the first BeginExclusiveUseOfConnection
    // passes, and a second waits until EndExclusiveUseOfConnection releases it.
    SetField(self, kExclusiveSemaphore, NewTransientSemaphore(1));
    ZOZuriServer_SetupStream(self);
    Send(self, OperationNumber(operation_SetupListenerActor));
    ZOZuriServer_SendConnectRequest(self);
  });
  if (failure.IsNil()) return;
  // The first four failures are announced as they are. An aborted serial server is shown as a
  // hardware error, and a semaphore time-out as the link's own connect time-out.
  if (failure == iPortIsInUse || failure == iNotEnoughPowerForComms || failure == iCommHardwareError ||
      (!failure.IsNil() && failure == iDestinationNotResponding))
    AnnounceZOZuri(failure);
  else if (failure == iServerAborted)
    AnnounceZOZuri(iCommHardwareError);
  else if (failure == iSemaphoreTimeout)
    AnnounceZOZuri(iZOZuriConnectTimeout);
  else
    Fail(failure);
  ZOZuriServer_CleanUp(self);
}

// Sets up the port first and the framing stream on top of it second; the stream needs its target
// before it can connect. A missing port is reported as iCommHardwareError, which
// EstablishConnection announces.
void ZOZuriServer_SetupStream(RAMReference self) {
  const RAMReference port = SerialServer();
  if (!Exists(port)) Fail(iCommHardwareError);
  Send(port, OperationNumber(operation_SetInputBufferSize), Arguments(kZOZuriReceiveBufferBytes));
  Send(port, OperationNumber(operation_OpenSerialPort));
  // CleanUpStream sets the mode to 1 again after closing the port, on the same platform only.
  if (PulsedModePlatform()) Send(port, OperationNumber(operation_SetPulsedMode), Arguments(0u));
  Send(port, kSetBitRateOperation, Arguments(kZOZuriBitRate));
  Send(port, OperationNumber(operation_SetFlowControl), Arguments(0u));
  const RAMReference stream = NewZOZuriCrcStream();
  Send(stream, kStreamSetTargetOperation, Arguments(port.Value()));
  Send(stream, communication_stream_operations::kConnect, Arguments(0u, 0u));
  Send(stream, kStreamFlushOperation);
  // Stored before the init sequence is sent, so that a failure in the sending finds the stream in
  // the field and the clean-up closes the port.
  SetField(self, kStream, stream);
  // Gets the port and not the stream, because the sync word travels as bare bytes outside the
  // framing.
  Send(self, OperationNumber(operation_SendInitSequence), Arguments(port.Value()));
}

// Sends the request and holds the calling actor until the answer is in. A wait that runs out fails
// with iSemaphoreTimeout, which leaves this function early; the semaphore is then still in its
// field and CleanUpSemaphores destroys it.
void ZOZuriServer_SendConnectRequest(RAMReference self) {
  const RAMReference semaphore = Object_NewTransient(kTimeoutSemaphoreClass, 0);
  // In the field before the request is written, since the listener runs in its own actor and may
  // handle the answer before the waits below begin.
  SetField(self, kConnectSemaphore, semaphore);
  // Takes the new semaphore at once, so that the timed accesses below have to wait for a release
  // by ConnectionEstablished.
  TimeoutSemaphore_Access(semaphore);
  zozuri::WriteConnectRequest(Field(self, kStream), OwnerName(), ReadWordField(self, kVersion));
  Send(Field(self, kStream), kStreamFlushOperation);
  TimeoutSemaphore_AccessFor(semaphore, kZOZuriFirstConnectWait);
  TimeoutSemaphore_AccessFor(semaphore, kZOZuriSecondConnectWait);
  // A clean-up may have taken the semaphore meanwhile.
  if (Field(self, kConnectSemaphore) == semaphore) {
    // Emptied before the destroy, so that a late "Cntd" finds nothing to release. If the field no
    // longer holds this semaphore, CleanUpSemaphores has already destroyed it, and destroying it
    // here would be a second time.
    SetField(self, kConnectSemaphore, nilObject);
    Object_Destroy(semaphore);
  }
}

// Runs in the listener's actor and wakes the one waiting in SendConnectRequest. A "Cntd" that
// comes when no connect is waiting finds a nil field and does nothing.
void ZOZuriServer_ConnectionEstablished(RAMReference self) {
  const RAMReference semaphore = Field(self, kConnectSemaphore);
  if (Exists(semaphore)) Semaphore_Release(semaphore);
}

// Takes a storage box dropped on the server. It refuses while unconnected and while a transmitter
// is still running, so one box is sent at a time. With `really` false it only answers whether the
// box would be taken and changes nothing.
bool ZOZuriServer_AcceptObject(RAMReference self, RAMReference object, uint32_t dropper, bool really) {
  if (!ZOZuriServer_IsConnected(self) || !Exists(object) || !Object_Implements(object, kStorageBoxClass) ||
      ActorExists(Field(self, kTransmitterActor)))
    return false;
  if (!really) return true;
  // The box goes back to its place before the choice below, so it returns whether it is sent or
  // not. The miscellaneous box is answered with true as well, although only an announcement
  // follows.
  Send(object, OperationNumber(operation_HopBack), Arguments(nilObject.Value(), dropper));
  if (object == iMiscellaneousBox)
    AnnounceZOZuri(iCantMoveMiscellaneousBox);
  else
    Send(self, OperationNumber(operation_SetupTransmitterActor), Arguments(object.Value()));
  return true;
}

// Ends the link in the middle of a transfer. The abort character goes out only if a transmitter is
// running, and ahead of the "GBye" that Terminate writes. A line failure on the way is ignored, so
// that the link still comes down.
void ZOZuriServer_AbortZOZuriConnection(RAMReference self) {
  EndingActors([&] {
    const RAMReference transmitter = Field(self, kTransmitterActor);
    const RAMReference stream = Field(self, kStream);
    if (ActorExists(transmitter) && Exists(stream))
      IgnoringLineFailures([&] {
        Send(stream, kWriteSpecialCharacterOperation, Arguments(uint32_t(kZOZuriAbortTransfer)));
        Send(stream, kStreamFlushOperation);
      });
    ZOZuriServer_TerminateZOZuriConnection(self);
  });
}

// The goodbye has to come first, because CleanUp closes the port and destroys the stream it is
// written to. With no stream left the goodbye is skipped and the clean-up still runs.
void ZOZuriServer_TerminateZOZuriConnection(RAMReference self) {
  EndingActors([&] {
    IgnoringLineFailures([&] { ZOZuriServer_SendDisconnectMessage(self); });
    ZOZuriServer_CleanUp(self);
  });
}

void ZOZuriServer_SendDisconnectMessage(RAMReference self) {
  const RAMReference stream = Field(self, kStream);
  if (!Exists(stream)) return;
  zozuri::WriteCommand(stream, zozuri::kGoodbye);
  Send(stream, kStreamFlushOperation);
}

namespace {

void CleanUpStream(RAMReference self) {
  const RAMReference stream = Field(self, kStream);
  if (stream.IsNil()) return;
  // From here IsConnected answers false and a second call returns at once, even while the port
  // below is still being closed.
  SetField(self, kStream, nilObject);
  if (!Exists(stream)) return;
  // Only a communication stream is known to have the target field read below; another kind of
  // object is just destroyed.
  if (Object_Implements(stream, kCommunicationStreamClass)) {
    // The port is closed before the stream is disconnected from it. A serial server that has
    // already aborted is no obstacle, but other failures are passed on.
    const RAMReference failure = Try([&] {
      const RAMReference port = ReadReferenceField(stream, hardware_stream_fields::kTarget);
      if (Exists(port)) {
        Send(port, OperationNumber(operation_CloseSerialPort));
        if (PulsedModePlatform()) Send(port, OperationNumber(operation_SetPulsedMode), Arguments(1u));
      }
    });
    if (!failure.IsNil() && failure != iServerAborted) Fail(failure);
    Send(stream, communication_stream_operations::kDisconnect);
  }
  Object_Destroy(stream);
}

// The field is emptied even when the listener is the running actor and is only flagged, so later
// steps no longer find it.
void CleanUpListenerActor(RAMReference self) {
  const RAMReference actor = Field(self, kListenerActor);
  SetField(self, kListenerActor, nilObject);
  EndActor(actor, kZOZuriListenerActorClass);
}

void CleanUpTransmitterActor(RAMReference self) {
  const RAMReference actor = Field(self, kTransmitterActor);
  SetField(self, kTransmitterActor, nilObject);
  EndActor(actor, kZOZuriTransmitterActorClass);
}

// Covers both semaphores alike. The nil left in the connect field is what tells SendConnectRequest
// that its semaphore is gone.
void CleanUpSemaphores(RAMReference self) {
  for (uint32_t offset : {kConnectSemaphore, kExclusiveSemaphore}) {
    const RAMReference semaphore = Field(self, offset);
    SetField(self, offset, nilObject);
    if (Exists(semaphore)) Object_Destroy(semaphore);
  }
}

// Hands over the announcement itself and not the server, because the field is already nil when the
// queued work runs. A second call queues nothing.
void HideProgressBarSoon(RAMReference self) {
  const RAMReference announcement = Field(self, kProgressAnnouncement);
  if (announcement.IsNil()) return;
  SetField(self, kProgressAnnouncement, nilObject);
  RunSoon(kHideProgressSoon, announcement.Value());
}

void UpdateProgressBarSoon(RAMReference self, uint32_t percent) {
  const RAMReference announcement = Field(self, kProgressAnnouncement);
  if (announcement.IsNil()) return;
  // Two words in a locked buffer: the announcement at offset 0 and the percentage at 4, so 70 is
  // stored at record + 4. The kUpdateProgressSoon routine reads both and then destroys the buffer,
  // so each queued update must run exactly once.
  const Address record = NewLockedBufferWithoutReferences(8);
  Board::Store32(record, announcement.Value());
  Board::Store32(record + 4, percent);
  RunSoon(kUpdateProgressSoon, record.Value());
}

void ShowProgress(RAMReference announcement, uint32_t percent) {
  if (Exists(announcement)) Send(announcement, OperationNumber(operation_UpdateStatusIndicator), Arguments(percent));
}

// Fills the bar to 100 before taking the announcement back, also when a transfer ended early, for
// instance at 25.
void Hide(RAMReference announcement) {
  ShowProgress(announcement, 100);
  if (Exists(announcement)) Send(announcement, OperationNumber(operation_Retract));
}

// The semaphore is released before the owed "Pong" is written. The stream is checked as well as
// the listener, because a clean-up may have removed it while the box was being sent.
void EndExclusiveUse(RAMReference self) {
  const RAMReference semaphore = Field(self, kExclusiveSemaphore);
  if (Exists(semaphore)) Semaphore_Release(semaphore);
  // A "Ping" answered while a box was being sent is answered now, behind the
  // box's end character.
  const RAMReference listener = Field(self, kListenerActor);
  if (ActorExists(listener) && Exists(Field(self, kStream))) ZOZuriListenerActor_PayOwedPong(listener);
}

}  // namespace

// Takes down whatever exists, after a half-finished connect as well as a full link, since each
// step passes over an empty field. The steps are called directly inside one EndingActors, so a
// transmitter or listener that runs this itself gets through to the progress bar before it is
// ended.
void ZOZuriServer_CleanUp(RAMReference self) {
  EndingActors([&] {
    CleanUpTransmitterActor(self);
    CleanUpStream(self);
    CleanUpListenerActor(self);
    CleanUpSemaphores(self);
    HideProgressBarSoon(self);
  });
}

// Unlike CleanUp, it sends nothing to the port, and it hides the progress announcement directly
// instead of queueing the work.
void ZOZuriServer_PoweringUp(RAMReference self) {
  EndingActors([&] {
    // The line went down with the power: the stream is forgotten, not closed.
    const RAMReference stream = Field(self, kStream);
    SetField(self, kStream, nilObject);
    if (Exists(stream)) Object_Destroy(stream);
    CleanUpListenerActor(self);
    CleanUpTransmitterActor(self);
    CleanUpSemaphores(self);
    const RAMReference announcement = Field(self, kProgressAnnouncement);
    SetField(self, kProgressAnnouncement, nilObject);
    Hide(announcement);
  });
}

namespace {

using namespace native_routine_table;

// Gives a step that returns nothing an answer of 0: in "return Step(), Done()" the comma operator
// runs the step first and returns the zero.
ArgumentWord Done() { return 0; }

// Makes one table entry from a routine number and a body. The body is variadic because steps
// contain commas of their own, and the casts to void keep entries that ignore the receiver or the
// arguments free of warnings.
#define ZOZURI_STEP(n, ...) \
  {kZOZuriServerFirst + (n), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { (void)s; (void)a; __VA_ARGS__; }}

// Entries 0 to 29 must keep the numbers that their places in kNames and kOperationNumbers give
// them; the entries from kTerminateSoon on are reached only through RunSoon. Showing the progress
// bar passes the server, so an announcement hidden before the work runs is not shown, whereas
// updating and hiding carry the announcement with them. Beginning exclusive use without a
// semaphore returns at once.
const Routine kRoutines[] = {
    ZOZURI_STEP(0, return ZOZuriServer_AbortZOZuriConnection(Ref(s)), Done()),
    ZOZURI_STEP(1, return ZOZuriServer_PoweringUp(Ref(s)), Done()),
    ZOZURI_STEP(2, return ZOZuriServer_CleanUp(Ref(s)), Done()),  // PoweringDown
    ZOZURI_STEP(3, return ZOZuriServer_CleanUp(Ref(s)), Done()),  // MainBatteryIsLow
    ZOZURI_STEP(4, return ZOZuriServer_RespondToTap(Ref(s)), Done()),
    ZOZURI_STEP(5, return ZOZuriServer_IsConnected(Ref(s))),
    ZOZURI_STEP(6, return ZOZuriServer_AcceptObject(Ref(s), Ref(a.words[0]), W(a.words[1]), (W(a.words[2]) & 0xFF) != 0)),
    ZOZURI_STEP(7, return ZOZuriServer_EstablishConnection(Ref(s)), Done()),
    ZOZURI_STEP(8, return ZOZuriServer_SetupStream(Ref(s)), Done()),
    ZOZURI_STEP(9, return zozuri::WriteSyncWord(Ref(a.words[0])), Done()),
    ZOZURI_STEP(10, return SetField(Ref(s), kListenerActor, NewZOZuriListenerActor(Field(Ref(s), kStream), Ref(s))),
                       Done()),
    ZOZURI_STEP(11, return ZOZuriServer_SendConnectRequest(Ref(s)), Done()),
    ZOZURI_STEP(12, return ZOZuriServer_ConnectionEstablished(Ref(s)), Done()),
    ZOZURI_STEP(13, return ZOZuriServer_AbortZOZuriConnection(Ref(s)), Done()),
    ZOZURI_STEP(14, return ZOZuriServer_TerminateZOZuriConnection(Ref(s)), Done()),
    ZOZURI_STEP(15, return ZOZuriServer_SendDisconnectMessage(Ref(s)), Done()),
    ZOZURI_STEP(16, return ZOZuriServer_CleanUp(Ref(s)), Done()),
    ZOZURI_STEP(17, return EndingActors([&] { CleanUpStream(Ref(s)); }), Done()),
    ZOZURI_STEP(18, return EndingActors([&] { CleanUpListenerActor(Ref(s)); }), Done()),
    ZOZURI_STEP(19, return EndingActors([&] { CleanUpTransmitterActor(Ref(s)); }), Done()),
    ZOZURI_STEP(20, return CleanUpSemaphores(Ref(s)), Done()),
    // Both error clean-ups run outside the failing actor.
    ZOZURI_STEP(21, return RunSoon(kTerminateSoon, W(s)), Done()),
    ZOZURI_STEP(22, return RunSoon(kTerminateSoon, W(s)), Done()),
    ZOZURI_STEP(23, return SetField(Ref(s), kTransmitterActor,
                                    NewZOZuriTransmitterActor(Ref(a.words[0]), Field(Ref(s), kStream), Ref(s))),
                Done()),
    // The steps are sent, not called: work run soon is drained last in,
    // first out, and each send first runs what the step before it queued,
    // so that the announcement sees 70, 100 and its end in that order.
    ZOZURI_STEP(24, return Send(Ref(s), OperationNumber(operation_UpdateProgressBarSoon), Arguments(70u)),
                Send(Ref(s), OperationNumber(operation_UpdateProgressBarSoon), Arguments(100u)),
                Exists(iOrvikSound) ? Send(iOrvikSound, system_services::kPlaySoundOperation) : 0,
                Send(Ref(s), OperationNumber(operation_HideProgressBarSoon)),
                Send(Ref(s), OperationNumber(operation_CleanUpTransmitterActor)), Done()),
    ZOZURI_STEP(25, return SetField(Ref(s), kProgressAnnouncement, Ref(a.words[0])),
                       RunSoon(kShowProgressSoon, W(s)), Done()),
    ZOZURI_STEP(26, return UpdateProgressBarSoon(Ref(s), W(a.words[0])), Done()),
    ZOZURI_STEP(27, return HideProgressBarSoon(Ref(s)), Done()),
    ZOZURI_STEP(28, return EndExclusiveUse(Ref(s)), Done()),
    ZOZURI_STEP(29, return Exists(Field(Ref(s), kExclusiveSemaphore))
                               ? (Semaphore_Access(Field(Ref(s), kExclusiveSemaphore)), Done())
                               : Done()),
    // The work run soon.
    ZOZURI_STEP(kTerminateSoon, return ZOZuriServer_TerminateZOZuriConnection(Ref(s)), Done()),
    ZOZURI_STEP(kCleanUpSoon, return ZOZuriServer_CleanUp(Ref(s)), Done()),
    ZOZURI_STEP(kShowProgressSoon,
                {
                  const RAMReference announcement = Field(Ref(s), kProgressAnnouncement);
                  if (Exists(announcement))
                    Send(announcement, OperationNumber(operation_AnnounceWithAbort), Arguments(W(s)));
                  return Done();
                }),
    ZOZURI_STEP(kUpdateProgressSoon,
                {
                  const Address record(W(s));
                  const RAMReference announcement(Board::Load32(record));
                  const uint32_t percent = Board::Load32(record + 4);
                  DestroyLockedBuffer(record);
                  ShowProgress(announcement, percent);
                  return Done();
                }),
    ZOZURI_STEP(kHideProgressSoon, return Hide(Ref(s)), Done()),
};
#undef ZOZURI_STEP

// The place in the list is the routine number: "ZOZuriServer_AcceptObject" is at index 6 and names
// the entry ZOZURI_STEP(6). A new operation goes at the same place in all three tables.
constexpr const char* kNames[] = {
    "ZOZuriServer_Abort",
    "ZOZuriServer_PoweringUp",
    "ZOZuriServer_PoweringDown",
    "ZOZuriServer_MainBatteryIsLow",
    "ZOZuriServer_RespondToTap",
    "ZOZuriServer_IsConnected",
    "ZOZuriServer_AcceptObject",
    "ZOZuriServer_EstablishConnection",
    "ZOZuriServer_SetupStream",
    "ZOZuriServer_SendInitSequence",
    "ZOZuriServer_SetupListenerActor",
    "ZOZuriServer_SendConnectRequest",
    "ZOZuriServer_ConnectionEstablished",
    "ZOZuriServer_AbortZOZuriConnection",
    "ZOZuriServer_TerminateZOZuriConnection",
    "ZOZuriServer_SendDisconnectMessage",
    "ZOZuriServer_CleanUp",
    "ZOZuriServer_CleanUpStream",
    "ZOZuriServer_CleanUpListenerActor",
    "ZOZuriServer_CleanUpTransmitterActor",
    "ZOZuriServer_CleanUpSemaphores",
    "ZOZuriServer_CleanUpAfterListenerError",
    "ZOZuriServer_CleanUpAfterTransmitterError",
    "ZOZuriServer_SetupTransmitterActor",
    "ZOZuriServer_TransmitterFinished",
    "ZOZuriServer_SetupProgressBarSoon",
    "ZOZuriServer_UpdateProgressBarSoon",
    "ZOZuriServer_HideProgressBarSoon",
    "ZOZuriServer_EndExclusiveUseOfConnection",
    "ZOZuriServer_BeginExclusiveUseOfConnection",
};
// In the order of kNames; index 6 is operation_AcceptObject.
constexpr uint32_t kOperationNumbers[] = {
    operation_Abort.Value(),
    operation_PoweringUp.Value(),
    operation_PoweringDown.Value(),
    operation_MainBatteryIsLow.Value(),
    operation_RespondToTap.Value(),
    operation_IsConnected.Value(),
    operation_AcceptObject.Value(),
    operation_EstablishConnection.Value(),
    operation_SetupStream.Value(),
    operation_SendInitSequence.Value(),
    operation_SetupListenerActor.Value(),
    operation_SendConnectRequest.Value(),
    operation_ConnectionEstablished.Value(),
    operation_AbortZOZuriConnection.Value(),
    operation_TerminateZOZuriConnection.Value(),
    operation_SendDisconnectMessage.Value(),
    operation_CleanUp.Value(),
    operation_CleanUpStream.Value(),
    operation_CleanUpListenerActor.Value(),
    operation_CleanUpTransmitterActor.Value(),
    operation_CleanUpSemaphores.Value(),
    operation_CleanUpAfterListenerError.Value(),
    operation_CleanUpAfterTransmitterError.Value(),
    operation_SetupTransmitterActor.Value(),
    operation_TransmitterFinished.Value(),
    operation_SetupProgressBarSoon.Value(),
    operation_UpdateProgressBarSoon.Value(),
    operation_HideProgressBarSoon.Value(),
    operation_EndExclusiveUseOfConnection.Value(),
    operation_BeginExclusiveUseOfConnection.Value(),
};
// Compares only the lengths. Two entries swapped in one list would still compile and tie an
// operation to the wrong routine.
static_assert(std::size(kNames) == std::size(kOperationNumbers));

// Built at compile time: entry i joins operation number i to routine kZOZuriServerFirst + i, so
// index 6 sends AcceptObject to the seventh routine.
constexpr auto kOperations = [] {
  std::array<SystemMethod, std::size(kOperationNumbers)> operations{};
  for (size_t i = 0; i < operations.size(); ++i)
    operations[i] = {kOperationNumbers[i], kNativeMethodKind, kZOZuriServerFirst + uint32_t(i)};
  return operations;
}();

// Pairs each global at the top of the file with the name it is looked up by;
// iDestinationNotResponding is absent because it is bound elsewhere.
const ImageIndexical kIndexicals[] = {
    {"iZOZuriConnectTimeout", &iZOZuriConnectTimeout},
    {"iZOZuriCantUseWhileComms", &iZOZuriCantUseWhileComms},
    {"iNotEnoughMemoryToLink", &iNotEnoughMemoryToLink},
    {"iCantMoveMiscellaneousBox", &iCantMoveMiscellaneousBox},
    {"iZOZuriReceiveAnnouncement", &iZOZuriReceiveAnnouncement},
    {"iZOZuriSendAnnouncement", &iZOZuriSendAnnouncement},
    {"iMiscellaneousBox", &iMiscellaneousBox},
};

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const SystemMethod> ZOZuriServerOperations() { return kOperations; }

// Registers all routines, those run soon included, but gives names only to the 30 that belong to
// operations.
void InstallZOZuriServerRoutines() {
  RegisterSystemRoutines(kRoutines);
  for (size_t i = 0; i < std::size(kNames); ++i)
    NativeCodeTable::RegisterRoutineName(kNames[i], kZOZuriServerFirst + uint32_t(i));
  RegisterImageIndexicals(kIndexicals);
}
