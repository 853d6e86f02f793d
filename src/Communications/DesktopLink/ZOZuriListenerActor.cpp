/*
 * Runs the receiving side of the desktop link as an actor. Main reads records from the stream and
 * hands them to RemoteRequest until a failure breaks the loop; the server object is told of
 * connections, aborts, progress and clean-up. A package is read through a temporary timeout
 * stream, and its activation is left to a routine run soon. Failures travel up to Main, which
 * decides whether to announce them and then has HandleListenerError ask the server for the
 * clean-up. The pong flag is shared with the transmitter's work: a ping that arrives during a
 * transfer is answered later by PayOwedPong.
 */
#include "Communications/DesktopLink/ZOZuriListenerActor.h"

#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriUnknownPacketType;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriPackageDecodingError;

using namespace zozuri_listener_fields;
using desktop_link_code_words::kZOZuriListenerActorFirst;
namespace so = zozuri_server_operations;

namespace {

// Made in the transient cluster, whichever cluster the actor works in.
RAMReference NewTransientSemaphore(int32_t count) { return Object_NewTransient(kSemaphoreClass, HostWord(&count)); }

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
RAMReference Stream(RAMReference self) { return ReadReferenceField(self, kStream); }
RAMReference Server(RAMReference self) { return ReadReferenceField(self, kServer); }

void WritePong(RAMReference self) {
  zozuri::WriteCommand(Stream(self), zozuri::kPong);
  // Flushed at once, because a buffering stream such as ZOZuriCrcStream holds a partial frame back
  // until then.
  Send(Stream(self), kStreamFlushOperation);
}

// The server's clean-up, run soon: the routine's receiver is the server.
constexpr uint32_t kCleanUpSoon = 10;

void HandleListenerError(RAMReference self) {
  const RAMReference semaphore = NewTransientSemaphore(0);
  // The semaphore starts at 0 and is stored before the server is called, so the clean-up can find
  // it; the wait at the end of this function then blocks.
  WriteReferenceField(self, kErrorSemaphore, semaphore);
  WriteReferenceField(self, kPackageUnderConstruction, nilObject);
  const RAMReference stream = Stream(self);
  if (!stream.IsNil() && Object_HasObject(stream.Value())) {
    // The line may be gone already.
    const RAMReference failure = Try([&] { Send(stream, kDiscardPendingDataOperation); });
    // Other failures are dropped so that the clean-up still happens, but iSilentException is
    // passed on, and Main ends quietly on it.
    if (failure == iSilentException) Fail(failure);
  }
  Send(Server(self), so::kCleanUpAfterListenerError);
  // Here the server's clean-up ends the actor.
  Semaphore_Access(semaphore);
}

bool Announced(RAMReference failure);

// The frozen items of a package stream: each opens with this word and its
// kind; a zero word ends the stream.
constexpr uint32_t kFrozenItem = 0x0053414C;
constexpr uint32_t kFrozenPackage = zozuri::Word("TCOD");
constexpr uint32_t kFrozenObjectList = zozuri::Word("TCOO");
// The activation of what a stream brought, run soon: the receiver is the
// list of packages.
constexpr uint32_t kActivateSoon = 11;

// Answers false for a package without contents and for a data package; otherwise the auto-activate
// bit of the contents decides.
bool ToBeActivated(RAMReference package) {
  if (!Object_HasObject(package.Value())) return false;
  const RAMReference contents(PackageClusterRecord(Locator::Of(package).BlockPointer()).PackageContents());
  if (contents.IsNil() || !Object_HasObject(contents.Value()) || Object_Implements(contents, kDataPackageContentsClass))
    return false;
  // The field constant counts words, so it is multiplied by 4 to give a byte offset: index 3 would
  // be byte 12.
  return (ReadWordField(contents, 4 * PackageContentsFields::autoActivateField) & PackageContentsFields::kAutoActivateBit) != 0;
}

// Reads frozen items until the zero word. Only whole packages are kept;
// packages are opened once the stream has ended, so that an error on the
// way leaves what came before installed but closed.
void ReadAndDecodeReceivedPackage(RAMReference stream) {
  // The list must not own its packages: it is destroyed below on failure, and after activation
  // otherwise, while the packages stay.
  const RAMReference toActivate = ObjectList_NewNonOwningList();
  const RAMReference failure = Try([&] {
    for (;;) {
      // A stream with two packages reads as item word, kind, package, item word, kind, package, 0.
      // A first word of 0 is accepted as an empty stream.
      const uint32_t word = StreamReadWord(stream);
      if (word == 0) break;
      if (word != kFrozenItem) Fail(iFlattenerDecodingError);
      const uint32_t kind = StreamReadWord(stream);
      // Object lists need the storeroom's new packages, which the system
      // does not make yet: they are refused as undecodable.
      if (kind != kFrozenPackage) Fail(iFlattenerDecodingError);
      const RAMReference container(uint32_t(Send(iNewItemsGoHere, OperationNumber(operation_ShadowContainer))));
      // The reader without header is used because the item word and the kind have been taken from
      // the stream already.
      const RAMReference package = Flattener_ReadFrozenPackageWithoutHeader(stream, container);
      if (ToBeActivated(package)) ObjectMethod(toActivate.Value(), kAddLastOperation, Arguments(package.Value()));
    }
  });
  // Nothing is scheduled on a failure, so the packages read before it are not activated.
  if (!failure.IsNil()) {
    Object_Destroy(toActivate);
    Fail(failure);
  }
  // From here the list belongs to the activation routine, which destroys it, so it must not be
  // used again in this function. An empty list is handed over as well and simply destroyed there.
  Semaphore_RunSoon(false, TransitionVector{kZOZuriListenerActorFirst + kActivateSoon, 0}, toActivate.Value());
  if (!iScreen.IsNil() && Object_HasObject(iScreen.Value())) Send(iScreen, OperationNumber(operation_DirtyContent));
}

void ReceivePackage(RAMReference self) {
  const RAMReference server = Server(self);
  // The timeout stream wraps the connection's stream for this one package; Main's wait for the
  // next command does not pass through it.
  const RAMReference timed = NewZOZuriTimeoutStream(Stream(self));
  Send(server, so::kSetupProgressBarSoon, Arguments(iZOZuriReceiveAnnouncement.Value()));
  Send(server, so::kUpdateProgressBarSoon, Arguments(25u));
  // Held with Try so that the temporary stream is detached and destroyed whether or not the
  // reading succeeds.
  RAMReference failure = Try([&] { ReadAndDecodeReceivedPackage(timed); });
  // Detached before it is destroyed, since the stream behind it belongs to the connection and is
  // still needed.
  WriteReferenceField(timed, hardware_stream_fields::kTarget, nilObject);
  Object_Destroy(timed);
  // The items come from outside: whatever else reading one raises (a
  // package too big for the store, a format the reader gives up on) ends
  // the connection as an undecodable package, never the listener's actor.
  if (!failure.IsNil() && failure != iSilentException && !Announced(failure)) failure = iFlattenerDecodingError;
  // A failure leaves here, so the sound and the steps to 70 and 90 are reached just for a stream
  // read to its end.
  if (!failure.IsNil()) Fail(failure);
  Send(server, so::kUpdateProgressBarSoon, Arguments(70u));
  if (!iOrvikSound.IsNil() && Object_HasObject(iOrvikSound.Value()))
    Send(iOrvikSound, system_services::kPlaySoundOperation);
  Send(server, so::kUpdateProgressBarSoon, Arguments(90u));
  Send(server, so::kHideProgressBarSoon);
}

// Tells the link's expected failures from unexpected ones. Main still keeps iZOZuriTransferAborted
// silent, and it treats iFlattenerDecodingError, which is not in this list, separately.
bool Announced(RAMReference failure) {
  return failure == iServerAborted || failure == iStreamError || failure == iCommHardwareError ||
         failure == iZOZuriTransmissionError || failure == iZOZuriTransferAborted || failure == iZOZuriReadTimeout;
}

}  // namespace

RAMReference NewZOZuriListenerActor(RAMReference stream, RAMReference server) {
  // The record lives on this call's stack; Init copies both references out of it during the
  // creation.
  NewZOZuriListenerActorParameters parameters{stream, server};
  return Object_NewTransient(kZOZuriListenerActorClass, HostWord(&parameters));
}

void ZOZuriListenerActor_Init(RAMReference self, const NewZOZuriListenerActorParameters* parameters) {
  if (parameters != nullptr) {
    // Stored before the inherited Init sets up the actor, so that Main finds its stream and server
    // whenever it starts.
    WriteReferenceField(self, kStream, parameters->stream);
    WriteReferenceField(self, kServer, parameters->server);
  }
  NewActorParameters actor{kZOZuriListenerStackSize, 0, 0};
  InheritedObjectMethod(kZOZuriListenerActorClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

// Carries out one record. A normal return lets Main read the next; a failure ends its loop.
void ZOZuriListenerActor_RemoteRequest(RAMReference self, const zozuri::TransferRequest& record) {
  const RAMReference server = Server(self);
  switch (record.word) {
    case zozuri::kConnected:
      Send(server, so::kConnectionEstablished);
      return;
    case zozuri::kBaud:
      Send(Stream(self), kSetBitRateOperation, Arguments(record.CommandData()));
      return;
    case zozuri::kPing: {
      // A box being sent owns the line until its end character.
      const RAMReference transmitter = ReadReferenceField(server, zozuri_server_fields::kTransmitterActor);
      if (ActorExists(transmitter)) {
        // A flag, not a count: several pings during one transfer are answered by a single pong.
        WriteWordField(self, kPongOwed, 1);
        return;
      }
      WritePong(self);
      return;
    }
    case zozuri::kGoodbye:
      // The clean-up is queued with the server as receiver instead of being called from within
      // this actor's own loop.
      Semaphore_RunSoon(false, TransitionVector{kZOZuriListenerActorFirst + kCleanUpSoon, 0}, server.Value());
      return;
    case zozuri::kAbort:
      Send(server, so::kAbort);
      return;
    case zozuri::kSendPackage: {
      Send(server, so::kBeginExclusiveUse);
      // The failure is caught so that kEndExclusiveUse is sent in either case, then raised again
      // for Main to sort out.
      const RAMReference failure = Try([&] { ReceivePackage(self); });
      Send(server, so::kEndExclusiveUse);
      if (!failure.IsNil()) Fail(failure);
      return;
    }
    // Listed so that they are passed over; in the default case they would be announced as unknown
    // and end the connection.
    case zozuri::kAddPackage:
    case zozuri::kFlush:
    case zozuri::kFree:
      return;
    default:
      AnnounceZOZuri(iZOZuriUnknownPacketType);
      HandleListenerError(self);
  }
}

void ZOZuriListenerActor_PayOwedPong(RAMReference self) {
  if (ReadWordField(self, kPongOwed) == 0) return;
  // Cleared before writing, so that a ping put off while the pong is going out sets the flag again
  // and is not lost.
  WriteWordField(self, kPongOwed, 0);
  WritePong(self);
}

void ZOZuriListenerActor_Main(RAMReference self) {
  const RAMReference failure = Try([&] {
    // The loop has no exit of its own: it ends when reading or carrying out a record fails.
    for (;;) ZOZuriListenerActor_RemoteRequest(self, zozuri::ReadRecord(Stream(self)));
  });
  if (failure == iSilentException || failure.IsNil()) return;
  // Failures that are neither the link's own nor a decoding error are not handled here and go on
  // to the actor's caller.
  if (!Announced(failure) && failure != iFlattenerDecodingError) Fail(failure);
  // A checksum mismatch, for example, arrives as iZOZuriTransmissionError and is announced
  // unchanged. An undecodable package is announced under the link's own name, and an aborted
  // transfer goes straight to the clean-up.
  if (failure == iFlattenerDecodingError)
    AnnounceZOZuri(iZOZuriPackageDecodingError);
  else if (failure != iZOZuriTransferAborted)
    AnnounceZOZuri(failure);
  // iSilentException is the quiet way out of the error handling, so it is swallowed here as it is
  // above.
  const RAMReference ended = Try([&] { HandleListenerError(self); });
  if (!ended.IsNil() && ended != iSilentException) Fail(ended);
}

namespace {

using namespace native_routine_table;

// The routines at kCleanUpSoon and kActivateSoon are reached by code word through
// Semaphore_RunSoon, so they have no entry in the name or operation tables.
const Routine kRoutines[] = {
    {kZOZuriListenerActorFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriListenerActor_Main(Ref(s)), 0; }},
    {kZOZuriListenerActorFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriListenerActor_Init(Ref(s), HostPointer<const NewZOZuriListenerActorParameters*>(a.words[0])), 0;
     }},
    {kZOZuriListenerActorFirst + kCleanUpSoon,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Send(Ref(s), so::kCleanUp), 0; }},
    {kZOZuriListenerActorFirst + kActivateSoon,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference list = Ref(s);
       const uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
       // List positions start at 1: three packages are visited as 1, 2 and 3.
       for (uint32_t i = 1; i <= count; ++i) {
         const RAMReference package = ObjectList_At(list, i);
         // Tested again because this runs some time after the stream was read, and a package may
         // be gone by then.
         if (Object_HasObject(package.Value())) Send(package, OperationNumber(operation_SetActive), Arguments(1u));
       }
       Object_Destroy(list);
       return 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ZOZuriListenerActor_Main", kZOZuriListenerActorFirst + 0},
    {"ZOZuriListenerActor_Init", kZOZuriListenerActorFirst + 1},
};
constexpr SystemMethod kOperations[] = {
    {kMainOperation.Value(), kNativeMethodKind, kZOZuriListenerActorFirst + 0},
    {kInitOperation.Value(), kNativeMethodKind, kZOZuriListenerActorFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iZOZuriUnknownPacketType", &iZOZuriUnknownPacketType},
    {"iZOZuriPackageDecodingError", &iZOZuriPackageDecodingError},
};

}  // namespace

std::span<const SystemMethod> ZOZuriListenerActorOperations() { return kOperations; }

void InstallZOZuriListenerActorRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
