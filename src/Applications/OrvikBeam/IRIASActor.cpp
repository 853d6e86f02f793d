/*
 * Runs the information access server as an actor with an endless message loop. Each message from
 * the daemon is copied into an ias::IASMessage and acknowledged, and ias::HandleMessage then
 * decides what to answer. The answers travel back as new messages to the daemon through
 * DaemonActions, so the query handling itself sends nothing directly. One IASData record, local to
 * the loop, carries the server's state from message to message.
 */
#include "Applications/OrvikBeam/IRIASActor.h"

#include <vector>

#include "Applications/OrvikBeam/IASServer.h"
#include "Applications/OrvikBeam/IRActor.h"
#include "Applications/OrvikBeam/IRDaemonActor.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iIRIASActor;

using namespace ir_msg;

namespace {

// While this is null, CurrentOwnerName asks iCurrentUser for the name.
TAVEL_SYSTEM_GLOBAL constinit OwnerNameSource gOwnerName = nullptr;

// A reference that is not nil can still name an object that is gone, so both are tested before a
// method is called on it.
bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Carries out the query handling's requests as messages to the daemon.
class DaemonActions : public ias::IASActions {
 public:
  explicit DaemonActions(RAMReference self) : self_(self) {}
  void ConnectResponse(uint32_t index) override {
    const IRMsgView m = Request(tconnect, index);
    // Request has already filled in the form request; a connection that the peer opened is
    // answered with a response, so the form is overwritten here.
    m.Set(IRMsgView::form, uint8_t(response));
    m.Set(IRMsgView::obj, self_.Value());
    // The daemon acknowledges after handling, so the response has been dealt with before the query
    // handling goes on with this index.
    SendSynchronousMessage(m);
  }
  void DataRequest(uint32_t index, const uint8_t* bytes, uint32_t length) override {
    const IRMsgView m = Request(data, index);
    m.Set(IRMsgView::data_acked, uint8_t(1));
    // IRDataBuffer copies the bytes, so the caller may drop its own as soon as this returns; the
    // daemon frees the copy.
    m.SetPayload(IRDataBuffer(bytes, length), int32_t(length));
    SendMessage(m);
  }
  void DisconnectRequest(uint32_t index) override { SendMessage(Request(disconnect, index)); }

 private:
  IRMsgView Request(IRMsgType type, uint32_t index) const {
    const IRMsgView m = NewMessage();
    m.Fill(self_, iIRDaemonActor, type, request);
    m.Set(IRMsgView::lsap_idx, index);
    return m;
  }
  RAMReference self_;
};

// Gives an empty vector for a message without data; the length is signed, so zero and negative
// values are both caught before the loop.
std::vector<uint8_t> Bytes(IRMsgView m) {
  std::vector<uint8_t> out;
  if (m.Data().IsNil() || m.Len() <= 0) return out;
  for (int32_t i = 0; i < m.Len(); ++i) out.push_back(Board::Load8(m.Data() + uint32_t(i)));
  return out;
}

}  // namespace

void SetOwnerNameSource(OwnerNameSource source) { gOwnerName = source; }

std::u16string CurrentOwnerName() {
  if (gOwnerName != nullptr) return gOwnerName();
  if (!There(iCurrentUser)) return {};
  // A user without a name object gives an empty string, just as a missing user does.
  const RAMReference name(uint32_t(ObjectMethod(iCurrentUser.Value(), OperationNumber(operation_Name))));
  return There(name) ? TextCharacters(name) : std::u16string();
}

void IRIASActor_Create() {
  InitializeBeam();
  Object_NewTransient(kIRIASActorClass, 0);
}

void IRIASActor_Init(RAMReference self) {
  iIRIASActor = self;
  IRActor_Init(self, 0, kIRIASStackSize, kIRIASPriority);
}

void IRIASActor_Main(RAMReference self) {
  IRActor_Main(self);
  ias::IASData record;
  DaemonActions actions(self);
  for (;;) {
    const IRMsgView m = IRActor_GetMessage(self);
    // Types the switch does not know stay kOther; they still reach HandleMessage and are
    // acknowledged and destroyed like the rest.
    ias::IASMessage message{.kind = ias::IASMessage::kOther, .index = uint32_t(m.Index())};
    // The bytes belong to the lower layers: copied, then the delivering
    // activity is let go before anything is answered.
    const std::vector<uint8_t> bytes = Bytes(m);
    switch (m.Type()) {
      case tconnect: message.kind = ias::IASMessage::kConnect; break;
      case data: message.kind = ias::IASMessage::kData; break;
      case disconnect: message.kind = ias::IASMessage::kDisconnect; break;
      case state_reset: message.kind = ias::IASMessage::kStateReset; break;
      default: break;
    }
    // The pointer refers to the local copy, which lives until the end of this round; HandleMessage
    // therefore runs inside it.
    message.bytes = bytes.empty() ? nullptr : bytes.data();
    message.length = uint32_t(bytes.size());
    AcknowledgeMessage(m);
    // The name is fetched anew for each message, so a changed owner shows in the next answer
    // without a restart of the actor.
    ias::HandleMessage(record, message, actions, CurrentOwnerName());
    DestroyMessage(m);
  }
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRIASActor_Main(Ref(s));
       return 0;
     },
     "IRIASActor_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRIASActor_Init(Ref(s));
       return 0;
     },
     "IRIASActor_Init"},
};

}  // namespace

void InstallIRIASActorRoutines() { InstallNamedRoutines(kRoutines, orvik_beam_code_words::kIRIASActorFirst); }
