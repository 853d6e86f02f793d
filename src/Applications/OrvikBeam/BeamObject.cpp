/*
 * Runs infrared beaming from one shared state record: it opens and closes the stack by messages to
 * the daemon actor, starts and stops the two framer actors, and keeps the beamers that a discovery
 * reports. MakeReadyToCommunicate is the full restart, and the return of a good battery goes
 * through it again when the listener is down. A discovery only starts in UpdateOnlineUsers; its
 * results arrive later, one message at a time, in BeamDiscover. The framer routines at the end
 * move data through the IrLAP channel for as long as a station exists.
 */
#include "Applications/OrvikBeam/BeamObject.h"

#include <algorithm>
#include <iterator>

#include "Applications/OrvikBeam/IRDaemonActor.h"
#include "Applications/OrvikBeam/IRIASActor.h"
#include "Applications/OrvikBeam/IrDAStream.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/UnitName.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/irlmp/IrLAP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

using namespace ir_msg;

namespace orvik_beam {
namespace {

// irOpen follows the open and close requests sent, not an answer to the close: CloseIR leaves it
// set, and its callers in this file clear it themselves.
struct BeamState {
  bool made = false;
  bool irOpen = false;
  bool listenerRunning = false;
  bool enabled = false;
  bool batteryLow = false;
  bool discovering = false;
  uint32_t connectionCount = 0;
  RAMReference listener, sender;
};
TAVEL_SYSTEM_GLOBAL constinit BeamState gBeam;
// The beamers of the last discovery (the daemon keeps at most 16 devices).
struct StoredUser {
  char16_t name[64] = {};
  uint32_t length = 0;
  uint32_t address = 0;
};
// Fixed arrays rather than vectors, so the record can be a constant-initialized system global. A
// name of 64 units has no terminator, which is why length goes with it.
struct StoredUsers {
  StoredUser users[kIRDeviceListSize] = {};
  uint32_t count = 0;
};
TAVEL_SYSTEM_GLOBAL constinit StoredUsers gUsers;

bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference NewFramer(ClassNumber k, int16_t priority) {
  NewActorParameters parameters{kFramerStackSize, priority, 0};
  // The current cluster is switched only for the creation and then put back, so the caller's later
  // allocations are not affected.
  const RAMReference previous = SetCurrentCluster(transientCluster);
  const RAMReference actor(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(HostWord(&parameters)))));
  SetCurrentCluster(previous);
  return actor;
}

void DestroyFramer(RAMReference& actor) {
  const RAMReference a = actor;
  // The global is emptied before the actor is destroyed, so code that runs during the destruction
  // already finds no framer. A nil or vanished actor is passed over.
  actor = RAMReference();
  if (There(a)) ObjectMethod(a.Value(), kDestroyActorOperation);
}

}  // namespace

bool Made() { return gBeam.made; }
bool IROpen() { return gBeam.irOpen; }
bool ListenerRunning() { return gBeam.listenerRunning; }
bool Enabled() { return gBeam.enabled; }
bool Discovering() { return gBeam.discovering; }
std::vector<OnlineUser> OnlineUsers() {
  std::vector<OnlineUser> out;
  for (uint32_t i = 0; i < gUsers.count; ++i)
    out.push_back({std::u16string(gUsers.users[i].name, gUsers.users[i].length), gUsers.users[i].address});
  return out;
}

// Blocks until the semaphore sent along in the message is released. SendMessage itself does not
// wait for an answer, so this semaphore is what makes opening synchronous.
void OpenIR() {
  InitializeBeam();
  const std::vector<uint8_t> info = ias::BeamDiscoveryInfo(CurrentOwnerName());
  const RAMReference done = NewIRSemaphore();
  const Address bytes = IRDataBuffer(info.data(), uint32_t(info.size()));
  const IRMsgView m = NewMessage();
  m.Fill(RAMReference(), iIRDaemonActor, topen, request);
  // No hardware identifier on this device: IrLAP draws an address.
  m.Set(IRMsgView::open_addr, 0u);
  m.Set(IRMsgView::open_release, done.Value());
  m.SetPayload(bytes, int32_t(info.size()));
  SendMessage(m);
  Semaphore_Access(done);
  Object_Destroy(done);
  // The message carries only the address of these bytes, so they must outlive the wait above.
  DestroyLockedBuffer(bytes);
  gBeam.irOpen = true;
}

void CloseIR() {
  // The framers go first, even when there is no daemon to send the close to. Unlike opening, the
  // close is queued without waiting for its outcome.
  StopListener();
  if (!There(iIRDaemonActor)) return;
  const IRMsgView m = NewMessage();
  m.Fill(RAMReference(), iIRDaemonActor, close, request);
  SendMessage(m);
}

void StartListener() {
  // With the stack closed or the battery low, a start turns into a shutdown: the framers are
  // stopped, the close is sent and irOpen is cleared.
  if (!gBeam.irOpen || gBeam.batteryLow) {
    CloseIR();
    gBeam.irOpen = false;
    return;
  }
  // One surviving framer is enough to leave things as they are, so a repeated start never makes a
  // second pair.
  if (!gBeam.listener.IsNil() || !gBeam.sender.IsNil()) return;
  gBeam.listenerRunning = true;
  gBeam.listener = NewFramer(kOrvikBeamListenerClass, 1);
  gBeam.sender = NewFramer(kOrvikBeamSenderClass, 2);
}

// Leaves the stack open, and does no harm when no framer exists.
void StopListener() {
  DestroyFramer(gBeam.listener);
  DestroyFramer(gBeam.sender);
  gBeam.listenerRunning = false;
}

// Turning on only sets the flag; starting the framers is left to the caller, as in
// MakeReadyToCommunicate.
void SetEnabled(bool enabled) {
  if (!enabled) StopListener();
  gBeam.enabled = enabled;
}

void MakeReadyToCommunicate() {
  gBeam.made = true;
  if (gBeam.irOpen) {
    // The close joins the daemon's queue ahead of the open that OpenIR sends below. It also stops
    // the old framers, which lets StartListener make new ones.
    CloseIR();
    gBeam.irOpen = false;
  }
  if (!CurrentOwnerName().empty()) {
    OpenIR();
    SetEnabled(true);
    // With a low battery this call closes the stack just opened: irOpen ends false and no framer
    // runs, while enabled stays true.
    if (!gBeam.listenerRunning) StartListener();
  } else {
    gBeam.irOpen = gBeam.listenerRunning = false;
    gBeam.listener = gBeam.sender = RAMReference();
  }
}

uint32_t State() { return gBeam.connectionCount > 0 ? 2 : 0; }
// Works as a counter, not a switch: after 2, 2, 0 one connection is left and State still gives 2.
// Values other than 0 and 2 change nothing.
void SetState(uint32_t state) {
  if (state == 2) ++gBeam.connectionCount;
  else if (state == 0 && gBeam.connectionCount > 0) --gBeam.connectionCount;
}
bool Connected() { return gBeam.connectionCount > 0; }

void MainBatteryIsLow() {
  gBeam.batteryLow = true;
  // Stops the framers but sends no close, so the stack stays open until the next restart.
  if (gBeam.listenerRunning) SetEnabled(false);
}
void MainBatteryIsGood() {
  // Must be cleared before the restart, or StartListener would take its shutdown path.
  gBeam.batteryLow = false;
  if (!gBeam.listenerRunning) MakeReadyToCommunicate();
}

void UpdateOnlineUsers() {
  gUsers = {};
  if (!There(iIRDaemonActor)) return;
  // Set before the send, because SendMessage can let other actors run, and answers may come in
  // before it returns.
  gBeam.discovering = true;
  const IRMsgView m = NewMessage();
  m.Fill(iIROrvikBeamActor, iIRDaemonActor, tdiscover, request);
  m.Set(IRMsgView::discover_slots, kDiscoverySlots);
  SendMessage(m);
}

void BeamDiscover(IRMsgView m) {
  // Only this device's own discovery counts.
  if (m.Form() != confirm) return;
  // A negative length carries no device; it marks the end of the discovery.
  if (m.Len() < 0) {
    gBeam.discovering = false;
    return;
  }
  std::vector<uint8_t> info;
  for (int32_t i = 0; i < m.Len(); ++i) info.push_back(Board::Load8(m.Data() + uint32_t(i)));
  const std::u16string name = ias::PeerName(info.data(), uint32_t(info.size()));
  const uint32_t address = m.Get(IRMsgView::discover_addr);
  // An entry counts as known only when address and name both match, so one address reporting two
  // names takes two places.
  for (uint32_t i = 0; i < gUsers.count; ++i)
    if (gUsers.users[i].address == address && std::u16string(gUsers.users[i].name, gUsers.users[i].length) == name)
      return;
  // Once the table is full, further devices are dropped and the earlier ones stay.
  if (gUsers.count == kIRDeviceListSize) return;
  StoredUser& user = gUsers.users[gUsers.count++];
  user.length = uint32_t(std::min<size_t>(name.size(), std::size(user.name)));
  std::copy_n(name.begin(), user.length, user.name);
  user.address = address;
}

// Resets the records only. No close is sent and no framer is destroyed, so CloseIR has to come
// first where those are still in use.
void Forget() {
  gBeam = {};
  gUsers = {};
}

}  // namespace orvik_beam

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Links the listener's Main and Finalize: Finalize closes the port only if Main opened it.
TAVEL_SYSTEM_GLOBAL constinit bool gPortOpened = false;

// A framer's Init: the actor with the creation record given, else with the
// framer's stack and priority.
void InitFramer(ClassNumber k, ArgumentWord self, ArgumentWord parameters, int16_t priority) {
  NewActorParameters actor{kFramerStackSize, priority, 0};
  if (parameters != 0 && !IsNoInitParameters(parameters)) actor = *reinterpret_cast<const NewActorParameters*>(parameters);
  InheritedObjectMethod(k, self, kInitOperation, Arguments(HostWord(&actor)));
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InitFramer(kOrvikBeamListenerClass, s, a.words[0], 1);
       return 0;
     },
     "OrvikBeamListener_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The infrared port of the device, when there is one (a test's link
       // has its own port).
       if (!iIrDAServer.IsNil() && Object_HasObject(iIrDAServer.Value())) {
         ObjectMethod(iIrDAServer.Value(), serial_server_operations::kOpenSerialPort);
         gPortOpened = true;
       }
       // A failure inside the loop ends the loop and Main returns normally, instead of the failure
       // leaving the actor's routine.
       Try([] {
         while (!irlap::Station().IsNil()) irlap::do_channel_in();
       });
       return 0;
     },
     "OrvikBeamListener_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (gPortOpened && !iIrDAServer.IsNil() && Object_HasObject(iIrDAServer.Value()))
         ObjectMethod(iIrDAServer.Value(), serial_server_operations::kCloseSerialPort);
       gPortOpened = false;
       InheritedObjectMethod(kOrvikBeamListenerClass, s, OperationNumber(operation_Finalize));
       return 0;
     },
     "OrvikBeamListener_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InitFramer(kOrvikBeamSenderClass, s, a.words[0], 2);
       return 0;
     },
     "OrvikBeamSender_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Try([] {
         while (!irlap::Station().IsNil()) irlap::do_channel_out();
       });
       return 0;
     },
     "OrvikBeamSender_Main"},
};

}  // namespace

void InstallOrvikBeamFramerRoutines() { InstallNamedRoutines(kRoutines, orvik_beam_code_words::kOrvikBeamFramersFirst); }
