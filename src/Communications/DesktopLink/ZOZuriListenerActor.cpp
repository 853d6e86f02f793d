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
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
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
  Send(Stream(self), kStreamFlushOperation);
}

// The server's clean-up, run soon: the routine's receiver is the server.
constexpr uint32_t kCleanUpSoon = 10;

void HandleListenerError(RAMReference self) {
  const RAMReference semaphore = NewTransientSemaphore(0);
  WriteReferenceField(self, kErrorSemaphore, semaphore);
  WriteReferenceField(self, kPackageUnderConstruction, nilObject);
  const RAMReference stream = Stream(self);
  if (!stream.IsNil() && Object_HasObject(stream.Value())) {
    // The line may be gone already.
    const RAMReference failure = Try([&] { Send(stream, kDiscardPendingDataOperation); });
    if (failure == iSilentException) Fail(failure);
  }
  Send(Server(self), so::kCleanUpAfterListenerError);
  // Here the server's clean-up ends the actor.
  Semaphore_Access(semaphore);
}

bool Announced(RAMReference failure) {
  return failure == iServerAborted || failure == iStreamError || failure == iCommHardwareError ||
         failure == iZOZuriTransmissionError || failure == iZOZuriTransferAborted || failure == iZOZuriReadTimeout;
}

}  // namespace

RAMReference NewZOZuriListenerActor(RAMReference stream, RAMReference server) {
  NewZOZuriListenerActorParameters parameters{stream, server};
  return Object_NewTransient(kZOZuriListenerActorClass, HostWord(&parameters));
}

void ZOZuriListenerActor_Init(RAMReference self, const NewZOZuriListenerActorParameters* parameters) {
  if (parameters != nullptr) {
    WriteReferenceField(self, kStream, parameters->stream);
    WriteReferenceField(self, kServer, parameters->server);
  }
  NewActorParameters actor{kZOZuriListenerStackSize, 0, 0};
  InheritedObjectMethod(kZOZuriListenerActorClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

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
        WriteWordField(self, kPongOwed, 1);
        return;
      }
      WritePong(self);
      return;
    }
    case zozuri::kGoodbye:
      Semaphore_RunSoon(false, TransitionVector{kZOZuriListenerActorFirst + kCleanUpSoon, 0}, server.Value());
      return;
    case zozuri::kAbort:
      Send(server, so::kAbort);
      return;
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
  WriteWordField(self, kPongOwed, 0);
  WritePong(self);
}

void ZOZuriListenerActor_Main(RAMReference self) {
  const RAMReference failure = Try([&] {
    for (;;) ZOZuriListenerActor_RemoteRequest(self, zozuri::ReadRecord(Stream(self)));
  });
  if (failure == iSilentException || failure.IsNil()) return;
  if (!Announced(failure) && failure != iFlattenerDecodingError) Fail(failure);
  if (failure == iFlattenerDecodingError)
    AnnounceZOZuri(iZOZuriPackageDecodingError);
  else if (failure != iZOZuriTransferAborted)
    AnnounceZOZuri(failure);
  const RAMReference ended = Try([&] { HandleListenerError(self); });
  if (!ended.IsNil() && ended != iSilentException) Fail(ended);
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {kZOZuriListenerActorFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriListenerActor_Main(Ref(s)), 0; }},
    {kZOZuriListenerActorFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriListenerActor_Init(Ref(s), HostPointer<const NewZOZuriListenerActorParameters*>(a.words[0])), 0;
     }},
    {kZOZuriListenerActorFirst + kCleanUpSoon,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Send(Ref(s), so::kCleanUp), 0; }},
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
