/*
 * Sends one storage box to the desktop from an actor of its own, then hands control back to the
 * server. Main holds the server's exclusive use of the connection around the transfer and gives it
 * up before anything that may end the actor. The outcome of the transfer decides the rest: known
 * errors are announced and lead to the server's clean-up, a silent exception just ends Main, other
 * failures are raised again, and success is reported to the server. The box, stream and server are
 * fields filled at creation and read throughout.
 */
#include "Communications/DesktopLink/ZOZuriTransmitterActor.h"

#include <string>

#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/DesktopLink/ZOZuriListenerActor.h"
#include "Communications/DesktopLink/ZOZuriRecords.h"
#include "Communications/DesktopLink/ZOZuriServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriModifiedWhileEncodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iZOZuriSendingROMPackageError;

using namespace zozuri_transmitter_fields;
using desktop_link_code_words::kZOZuriTransmitterActorFirst;
namespace so = zozuri_server_operations;

namespace {

constexpr ClassNumber kStoreroomPackageAdaptorClass = StoreroomPackageAdaptor_;

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(target.Value(), operation, arguments);
}
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Field(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }

// A box without a name object gives an empty string, so the header can still be written.
std::u16string BoxName(RAMReference box) {
  const RAMReference name(uint32_t(Send(box, OperationNumber(operation_Name))));
  return Exists(name) ? TextCharacters(name) : std::u16string();
}

// Writes the header, the frozen package and the end-of-data character to the stream, in that
// order. A box whose content is not a package adaptor sends nothing and returns normally, so Main
// treats it as a finished transfer.
void TransmitStorageBox(RAMReference self) {
  const RAMReference box = Field(self, kStorageBox);
  const RAMReference stream = Field(self, kStream);
  const RAMReference content(uint32_t(Send(box, OperationNumber(operation_Content))));
  if (!Exists(content) || !Object_Implements(content, kStoreroomPackageAdaptorClass)) return;
  const RAMReference package(uint32_t(Send(content, OperationNumber(operation_AdaptedPackage))));
  const uint32_t version = ReadWordField(Field(self, kServer), zozuri_server_fields::kVersion);
  zozuri::WritePackageHeader(stream, BoxName(box), version);
  // The header is flushed on its own, ahead of the flattened package.
  Send(stream, kStreamFlushOperation);
  Flattener_WriteFrozenPackage(stream, package, true);
  Send(stream, kWriteSpecialCharacterOperation, Arguments(uint32_t(kZOZuriEndOfData)));
  // Needed after the end mark, which could otherwise stay in the stream's buffer while the desktop
  // waits for it.
  Send(stream, kStreamFlushOperation);
}

// Asks the server to clean up, then parks the actor so that it does not run on into the rest of
// Main.
void HandleTransmitterError(RAMReference self) {
  Send(Field(self, kServer), so::kCleanUpAfterTransmitterError);
  // The semaphore starts at 0 and nothing here releases it, so the access below waits until an
  // exception is raised in this actor.
  int32_t count = 0;
  const RAMReference semaphore = Object_NewTransient(kSemaphoreClass, HostWord(&count));
  WriteReferenceField(self, kErrorSemaphore, semaphore);
  // Here the server's clean-up ends the actor.
  Semaphore_Access(semaphore);
}

}  // namespace

RAMReference NewZOZuriTransmitterActor(RAMReference box, RAMReference stream, RAMReference server) {
  // The parameters live on this stack frame and are passed by address, so Init has to copy them
  // out during creation.
  NewZOZuriTransmitterActorParameters parameters{box, stream, server};
  return Object_NewTransient(kZOZuriTransmitterActorClass, HostWord(&parameters));
}

void ZOZuriTransmitterActor_Main(RAMReference self) {
  const RAMReference server = Field(self, kServer);
  // Taken outside the handler: if this call fails, there is no exclusive use to give back, and
  // Main is left at once.
  Send(server, so::kBeginExclusiveUse);
  // Catches every failure of the transfer, so that exclusive use can be given up before the
  // failure is dealt with.
  const RAMReference failure = Try([&] {
    Send(server, so::kSetupProgressBarSoon, Arguments(iZOZuriSendAnnouncement.Value()));
    Send(server, so::kUpdateProgressBarSoon, Arguments(30u));
    TransmitStorageBox(self);
  });
  RAMReference announced = nilObject;
  // No nil test is needed here, since a nil failure would only store nil in announced. The two
  // cases below need it: if an error indexical were nil, a successful transfer would match it and
  // be announced as an error.
  if (failure == iServerAborted || failure == iCommHardwareError)
    announced = failure;
  else if (!failure.IsNil() && failure == iModifiedWhileEncodingError)
    announced = iZOZuriModifiedWhileEncodingError;
  else if (!failure.IsNil() && failure == iSendingROMPackageError)
    announced = iZOZuriSendingROMPackageError;
  // If the announcement chosen above is itself nil, this branch is skipped and the original
  // failure is raised again further down.
  if (!announced.IsNil()) {
    AnnounceZOZuri(announced);
    // Given up before the error handling, whose wait ends only with an exception.
    Send(server, so::kEndExclusiveUse);
    const RAMReference ended = Try([&] { HandleTransmitterError(self); });
    // iSilentException is the expected way out of the wait, so it is swallowed; anything else is a
    // real failure.
    if (!ended.IsNil() && ended != iSilentException) Fail(ended);
    return;
  }
  Send(server, so::kEndExclusiveUse);
  // The actor is being ended from outside, so the server is not told that the transfer finished.
  if (failure == iSilentException) return;
  if (!failure.IsNil()) Fail(failure);
  // The server's finishing ends this actor: it raises iSilentException here.
  const RAMReference ended = Try([&] { Send(server, so::kTransmitterFinished); });
  if (!ended.IsNil() && ended != iSilentException) Fail(ended);
}

namespace {

using namespace native_routine_table;

void Init(RAMReference self, const NewZOZuriTransmitterActorParameters* parameters) {
  if (parameters != nullptr) {
    // The fields are filled before the inherited Init sets up the actor, so they are in place
    // before Main can run and read them.
    WriteReferenceField(self, kStorageBox, parameters->storageBox);
    WriteReferenceField(self, kStream, parameters->stream);
    WriteReferenceField(self, kServer, parameters->server);
  }
  NewActorParameters actor{kZOZuriTransmitterStackSize, 0, 0};
  InheritedObjectMethod(kZOZuriTransmitterActorClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

const Routine kRoutines[] = {
    {kZOZuriTransmitterActorFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriTransmitterActor_Main(Ref(s)), 0; }},
    {kZOZuriTransmitterActorFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Init(Ref(s), HostPointer<const NewZOZuriTransmitterActorParameters*>(a.words[0])), 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ZOZuriTransmitterActor_Main", kZOZuriTransmitterActorFirst + 0},
    {"ZOZuriTransmitterActor_Init", kZOZuriTransmitterActorFirst + 1},
};
// Main and Init are overridden here; the offsets must match those in kRoutines.
constexpr SystemMethod kOperations[] = {
    {kMainOperation.Value(), kNativeMethodKind, kZOZuriTransmitterActorFirst + 0},
    {kInitOperation.Value(), kNativeMethodKind, kZOZuriTransmitterActorFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iZOZuriModifiedWhileEncodingError", &iZOZuriModifiedWhileEncodingError},
    {"iZOZuriSendingROMPackageError", &iZOZuriSendingROMPackageError},
};

}  // namespace

std::span<const SystemMethod> ZOZuriTransmitterActorOperations() { return kOperations; }

void InstallZOZuriTransmitterActorRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
