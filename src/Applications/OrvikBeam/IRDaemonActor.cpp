/*
 * Carries infrared traffic between client actors and the irlmp link-management layer, with a
 * single actor as the go-between. Requests arrive as messages: the main loop takes one,
 * IRDaemon_Handle turns it into irlmp calls, and the sender is then acknowledged and the message
 * destroyed. The other way, irlmp calls the Got functions by code word, and they send indications
 * and confirms to the actor concerned. Both directions share gTables, where an index into
 * lsapTable names a connection in messages. The same table drives power: sleep and doze are held
 * off from the first connection to the last, and during a discovery this side asked for.
 */
#include "Applications/OrvikBeam/IRDaemonActor.h"

#include <vector>

#include "Applications/OrvikBeam/BeamObject.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

using irlmp::LsapView;
using irlmp::StationView;

using namespace ir_msg;

namespace {

namespace f = ir_daemon_fields;
namespace up = orvik_beam_code_words;

constexpr Address kRemoved(0xDEADBEEF);

struct ActorEntry {
  RAMReference actor;
  uint8_t listenSap = 0;
};
// An entry's position in lsapTable is the index that messages carry, so entries never move while
// in use. Whether one is live is told by used alone, since a removed entry still has a non-nil
// pls.
struct LsapEntry {
  uint8_t used = 0;
  Address pls;          // the lsap_conn record
  RAMReference actor;   // who gets its indications
  Address link;         // the link an incoming connection came on
};
struct DevInfo {
  uint8_t name[kIRDeviceInfoBytes] = {};
  uint32_t len = 0;
  uint32_t addr = 0;
};
// The two tables are kept differently. The first regdActors entries of actorTable are packed and
// in order of registration, while lsapTable may have gaps, and regdLsaps only counts its used
// entries.
struct DaemonTables {
  ActorEntry actorTable[kIRActorTableSize] = {};
  uint32_t regdActors = 0;
  LsapEntry lsapTable[kIRLsapTableSize] = {};
  uint32_t regdLsaps = 0;
  DevInfo devList[kIRDeviceListSize] = {};
  uint32_t numDevs = 0;
};
TAVEL_SYSTEM_GLOBAL constinit DaemonTables gTables;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDaemon;
TAVEL_SYSTEM_GLOBAL constinit bool gInitialized = false;
// Null until SetBeamOffConfirmation is called, and tested before each use.
TAVEL_SYSTEM_GLOBAL constinit BeamOffConfirmation gConfirmation = nullptr;
// The devList entries live in simulated memory while their confirms are
// queued: a locked buffer of 16 x 40 bytes (32 of information, the length,
// the address), made with the daemon.
TAVEL_SYSTEM_GLOBAL constinit Address gDevBlock;
constexpr uint32_t kDevRecord = kIRDeviceInfoBytes + 8;

// These offsets must agree with the order of kUpcalls, which is installed from the same first code
// word. For example, recv is first + 4, and the fifth entry of kUpcalls calls GotData. Moving an
// entry there without changing the number here would send an upcall to the wrong function.
constexpr irlmp::StationInd kStationUpcalls{.bind = up::kIRDaemonUpcallsFirst, .discover = up::kIRDaemonUpcallsFirst + 1};
constexpr irlmp::ConnInd kConnUpcalls{.connect = up::kIRDaemonUpcallsFirst + 2,
                                      .disconnect = up::kIRDaemonUpcallsFirst + 3,
                                      .recv = up::kIRDaemonUpcallsFirst + 4,
                                      .status = up::kIRDaemonUpcallsFirst + 5};

// Nil is ruled out first, then a reference whose object no longer exists, so callers can keep a
// reference longer than its object lives.
bool There(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Calls must come in pairs, one true and later one false. The pairs are the first LsapAdd with the
// last LsapRemove, and a discovery request with the end of that discovery in GotDiscover. Without
// a live daemon the call does nothing.
void Hold(bool hold) {
  namespace pm = power_mixin_operations;
  if (!There(gDaemon)) return;
  ObjectMethod(gDaemon.Value(), hold ? pm::kAccessSleep : pm::kReleaseSleep);
  ObjectMethod(gDaemon.Value(), hold ? pm::kAccessDoze : pm::kReleaseDoze);
}

// Copies from simulated memory into host memory, because irdaOpen, lmConnect and lmDisconnect are
// given host pointers. A length of zero or less gives an empty vector and reads nothing.
std::vector<uint8_t> Bytes(Address at, int32_t length) {
  std::vector<uint8_t> out;
  for (int32_t i = 0; i < length; ++i) out.push_back(Board::Load8(at + uint32_t(i)));
  return out;
}

// The index is signed because -1 stands for no connection. An index out of a message must pass
// this test before it is used on lsapTable.
bool InRange(int32_t index) { return index >= 0 && index < int32_t(kIRLsapTableSize); }

// --- messages ---------------------------------------------------------------

IRMsgView Message(RAMReference to, IRMsgType type, IRMsgForm form) {
  const IRMsgView m = NewMessage();
  m.Fill(gDaemon, to, type, form);
  return m;
}

// Sent synchronously so that data, which belongs to the caller, is still there while the receiver
// reads it. An index of -1 is stored as 0xFFFFFFFF and comes back as -1 through IRMsgView::Index.
void SendDisconnectInd(RAMReference to, int32_t index, RAMReference obj, uint8_t reason, Address data,
                       int32_t length) {
  const IRMsgView m = Message(to, disconnect, indication);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  m.Set(IRMsgView::obj, obj.Value());
  m.Set(IRMsgView::disconnect_reason, reason);
  m.SetPayload(data, length);
  SendSynchronousMessage(m);
}

// --- closing ----------------------------------------------------------------

void DoClose(RAMReference self) {
  for (uint32_t i = 0; i < gTables.regdActors; ++i)
    SendMessage(Message(gTables.actorTable[i].actor, state_reset, request));
  const StationView st = IRDaemon_Station(self);
  if (!st.IsNil()) {
    // The field is cleared before the close, so IRDaemon_Station already answers nil while
    // irdaClose runs, and a second close finds nothing to do.
    WriteWordField(self, f::kStation, 0);
    irlmp::irdaClose(st);
  }
}

// Takes a connection down on this side: no data, the entry removed, the
// record unbound.
void TakeDown(int32_t index) {
  const LsapView l = IRDaemon_LsapGetConForIndex(index);
  if (l.IsNil()) return;
  irlmp::lmDisconnect(l, nullptr, 0);
  IRDaemon_LsapRemove(index);
  irlmp::lmUnbind(l);
}

// --- requests ---------------------------------------------------------------

void OutgoingConnect(RAMReference self, IRMsgView m) {
  // With no station open the request is dropped and the sender gets no reply message, only the
  // acknowledgement from the main loop.
  const StationView st = IRDaemon_Station(self);
  if (st.IsNil()) return;
  const RAMReference from = m.Source(), obj = m.Obj();
  const LsapView l = irlmp::lmBind(st, m.Get(IRMsgView::connect_ssap), m.Get(IRMsgView::connect_dsap),
                                   m.Get(IRMsgView::connect_peer), kConnUpcalls, from);
  // Stays -1 if either the bind or the table entry fails, so both failures end in the same reply.
  // When only the table is full, the record just bound is unbound again, as nothing else would
  // hold on to it.
  int32_t index = -1;
  if (!l.IsNil()) {
    l.SetUplink(obj);
    index = IRDaemon_LsapAdd(l, from);
    if (index < 0) irlmp::lmUnbind(l);
  }
  if (index < 0) {
    SendDisconnectInd(from, -1, obj, rUnknown, Address(), 0);
    return;
  }
  const std::vector<uint8_t> data = Bytes(m.Data(), m.Len());
  irlmp::lmConnect(l, false, data.data(), uint32_t(data.size()));
  // Tells the requester which index its connection was given. It needs that index for data, status
  // and disconnect requests, which are looked up by index and not by its own object.
  const IRMsgView proceed = Message(from, connect_proceed, confirm);
  proceed.Set(IRMsgView::lsap_idx, uint32_t(index));
  SendMessage(proceed);
}

// Answers a connection that GotBind entered in the table. The link was stored there at that time,
// and the record must be joined to it before the response can go out on it. A connection that has
// gone in the meantime is passed over.
void Accept(IRMsgView m) {
  const int32_t index = m.Index();
  const LsapView l = IRDaemon_LsapGetConForIndex(index);
  if (l.IsNil()) return;
  l.SetUplink(m.Obj());
  irlmp::lmAddConToLsap(l, irlap::ConnView(gTables.lsapTable[index].link));
  irlmp::lmConnectResponse(l);
}

void DataRequest(IRMsgView m) {
  const Address buffer = m.Data();
  const LsapView l = IRDaemon_LsapGetConForIndex(m.Index());
  if (!l.IsNil()) irlmp::lmSend(l, buffer, uint32_t(m.Len()), m.Get(IRMsgView::data_acked) != 0);
  // The request hands its buffer over, so it is freed here even when the index matches no
  // connection. Clearing the payload afterwards keeps the message from pointing at freed memory
  // when the main loop destroys it.
  if (!buffer.IsNil()) DestroyLockedBuffer(buffer);
  m.SetPayload(Address(), 0);
}

// --- upcalls ----------------------------------------------------------------

ArgumentWord GotBind(StationView st, uint8_t local, uint8_t remote, uint32_t peer, Address link, Address data,
                     uint32_t length) {
  const RAMReference listener = IRDaemon_ActorGetListenerForSap(local);
  if (listener.IsNil()) return 0;
  const LsapView l = irlmp::lmBind(st, local, remote, peer, kConnUpcalls, RAMReference());
  if (l.IsNil()) return 0;
  const int32_t index = IRDaemon_LsapAdd(l, listener);
  if (index < 0) {
    irlmp::lmUnbind(l);
    return 0;
  }
  // Must follow IRDaemon_LsapAdd, which resets the link to nil, and come before the indication is
  // sent, because the listener's answer makes Accept or the disconnect request read it.
  gTables.lsapTable[index].link = link;
  const IRMsgView m = Message(listener, tconnect, indication);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  m.Set(IRMsgView::connect_peer, peer);
  m.Set(IRMsgView::connect_ssap, local);
  m.Set(IRMsgView::connect_dsap, remote);
  m.SetPayload(data, int32_t(length));
  SendSynchronousMessage(m);
  return l.GetAddress().Value();
}

// Serves two kinds of call, told apart by length. A positive length is one device found, which is
// stored if this side asked; zero or less marks the end, when the results go out to all registered
// actors.
void GotDiscover(bool own, uint8_t sniff, uint32_t address, Address info, int32_t length) {
  if (own && length > 0) {
    // Devices beyond the size of the list are dropped without notice; the discovery itself goes on
    // to its end.
    if (gTables.numDevs < kIRDeviceListSize) {
      // At most 32 bytes of information are kept and a shorter one is padded with zeros. A length
      // of 40 is stored as 32; a length of 5 stores 5 bytes, then 27 zeros. The true count n goes
      // behind them, so the receiver's payload excludes the padding.
      const uint32_t n = length > int32_t(kIRDeviceInfoBytes) ? kIRDeviceInfoBytes : uint32_t(length);
      const Address entry = gDevBlock + gTables.numDevs * kDevRecord;
      for (uint32_t i = 0; i < kIRDeviceInfoBytes; ++i) Board::Store8(entry + i, i < n ? Board::Load8(info + i) : 0);
      Board::Store32(entry + kIRDeviceInfoBytes, n);
      Board::Store32(entry + kIRDeviceInfoBytes + 4, address);
      ++gTables.numDevs;
    }
    return;
  }
  if (length > 0) return;  // a single result of a peer's discovery
  if (own) Hold(false);     // the end of the discovery that was asked for
  // Each actor gets one confirm per stored device and then one end message: with 2 actors and 3
  // devices, 8 messages. A stored device has at least one byte of information and the end message
  // has none, which tells them apart.
  for (uint32_t a = 0; a < gTables.regdActors; ++a) {
    const RAMReference actor = gTables.actorTable[a].actor;
    for (uint32_t d = 0; d < gTables.numDevs; ++d) {
      const Address entry = gDevBlock + d * kDevRecord;
      const IRMsgView m = Message(actor, tdiscover, confirm);
      m.Set(IRMsgView::discover_sniff, sniff);
      m.Set(IRMsgView::discover_addr, Board::Load32(entry + kIRDeviceInfoBytes + 4));
      m.SetPayload(entry, int32_t(Board::Load32(entry + kIRDeviceInfoBytes)));
      // Needs no wait, since the payload lies in gDevBlock, which outlasts this call. The end
      // message below points at the caller's info and is therefore synchronous.
      SendMessage(m);
    }
    const IRMsgView end = Message(actor, tdiscover, own ? confirm : indication);
    end.Set(IRMsgView::discover_sniff, sniff);
    end.Set(IRMsgView::discover_addr, address);
    end.SetPayload(info, length);
    SendSynchronousMessage(end);
  }
}

// Reports that the peer accepted a connection that OutgoingConnect began. The obj it carries is
// the uplink set there, by which the actor can recognise its own connection. A record not in the
// table gives -1.
ArgumentWord GotConnect(LsapView l, Address data, uint32_t length) {
  const int32_t index = IRDaemon_LsapGetIndexForCon(l);
  if (index < 0) return ArgumentWord(-1);
  const IRMsgView m = Message(IRDaemon_LsapGetActorForIndex(index), tconnect, confirm);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  m.Set(IRMsgView::obj, l.Uplink().Value());
  m.Set(IRMsgView::connect_ssap, l.SrcLsap());
  m.Set(IRMsgView::connect_dsap, l.DstLsap());
  m.SetPayload(data, int32_t(length));
  SendSynchronousMessage(m);
  return 0;
}

void GotDisconnect(LsapView l, uint8_t reason, Address data, uint32_t length) {
  const int32_t index = IRDaemon_LsapGetIndexForCon(l);
  if (index < 0) return;
  // Both are read first because the unbind ends the record's use and the removal clears the actor
  // from the entry. By the time the actor hears of it, the index is already free.
  const RAMReference uplink = l.Uplink(), actor = IRDaemon_LsapGetActorForIndex(index);
  irlmp::lmUnbind(l);
  IRDaemon_LsapRemove(index);
  SendDisconnectInd(actor, index, uplink, reason, data, int32_t(length));
}

// Gives 1 once the data has been sent to the connection's actor and 0 when the record is not in
// the table. The synchronous send keeps data valid while the actor reads it.
ArgumentWord GotData(LsapView l, Address data, uint32_t length, bool acked) {
  const int32_t index = IRDaemon_LsapGetIndexForCon(l);
  if (index < 0) return 0;
  const IRMsgView m = Message(IRDaemon_LsapGetActorForIndex(index), IRMsgType::data, indication);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  m.Set(IRMsgView::obj, l.Uplink().Value());
  m.Set(IRMsgView::data_acked, uint8_t(acked ? 1 : 0));
  m.SetPayload(data, int32_t(length));
  SendSynchronousMessage(m);
  return 1;
}

void GotStatus(LsapView l, uint32_t inactive) {
  const int32_t index = IRDaemon_LsapGetIndexForCon(l);
  if (index < 0) return;
  const IRMsgView m = Message(IRDaemon_LsapGetActorForIndex(index), status, indication);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  m.Set(IRMsgView::obj, l.Uplink().Value());
  m.Set(IRMsgView::status_inactive, uint8_t(inactive));
  SendMessage(m);
}

}  // namespace

// --- the tables ---------------------------------------------------------------

uint32_t IRDaemon_RegisteredActors() { return gTables.regdActors; }
uint32_t IRDaemon_RegisteredLsaps() { return gTables.regdLsaps; }
uint32_t IRDaemon_Devices() { return gTables.numDevs; }

// Takes the lowest free entry, so indexes are reused: with 0 and 2 in use, the next connection
// gets 1. Answers -1 when the table is full, and the caller must then unbind the record itself.
int32_t IRDaemon_LsapAdd(LsapView l, RAMReference actor) {
  if (gTables.regdLsaps >= kIRLsapTableSize) return -1;
  for (uint32_t i = 0; i < kIRLsapTableSize; ++i) {
    LsapEntry& e = gTables.lsapTable[i];
    if (e.used) continue;
    e = {.used = 1, .pls = l.GetAddress(), .actor = actor, .link = Address()};
    // Only the step from 0 to 1 holds off sleep; later connections just raise the count.
    if (gTables.regdLsaps++ == 0) Hold(true);
    return int32_t(i);
  }
  return -1;
}

// Removing an unused or out-of-range index does nothing, so the count drops once per connection
// and the hold is released exactly when the last one goes. The record is not unbound here; that is
// left to the caller.
void IRDaemon_LsapRemove(int32_t index) {
  if (!InRange(index) || !gTables.lsapTable[index].used) return;
  gTables.lsapTable[index] = {.used = 0, .pls = kRemoved, .actor = RAMReference(), .link = Address()};
  if (--gTables.regdLsaps == 0) Hold(false);
}

LsapView IRDaemon_LsapGetConForIndex(int32_t index) {
  if (!InRange(index) || !gTables.lsapTable[index].used) return LsapView();
  return LsapView(gTables.lsapTable[index].pls);
}

RAMReference IRDaemon_LsapGetActorForIndex(int32_t index) {
  if (!InRange(index) || !gTables.lsapTable[index].used) return RAMReference();
  return gTables.lsapTable[index].actor;
}

// The used test matters, because it keeps the address left in a removed entry from ever matching.
int32_t IRDaemon_LsapGetIndexForCon(LsapView l) {
  for (uint32_t i = 0; i < kIRLsapTableSize; ++i)
    if (gTables.lsapTable[i].used && gTables.lsapTable[i].pls == l.GetAddress()) return int32_t(i);
  return -1;
}

// Appends without looking for an earlier entry of the same actor. When the table is full the actor
// is left out and not told.
void IRDaemon_ActorAdd(RAMReference actor, uint8_t sap) {
  if (gTables.regdActors >= kIRActorTableSize) return;
  gTables.actorTable[gTables.regdActors++] = {actor, sap};
}

void IRDaemon_ActorRemove(RAMReference actor) {
  for (uint32_t i = 0; i < gTables.regdActors; ++i) {
    if (gTables.actorTable[i].actor != actor) continue;
    // The later entries close up to keep the table packed and in order. With A, B and C
    // registered, removing A leaves B at 0 and C at 1, clears entry 2 and sets the count to 2.
    for (uint32_t j = i + 1; j < gTables.regdActors; ++j) gTables.actorTable[j - 1] = gTables.actorTable[j];
    gTables.actorTable[--gTables.regdActors] = {};
    return;
  }
}

// If two actors registered the same sap, the one registered earlier gets the connection.
RAMReference IRDaemon_ActorGetListenerForSap(uint8_t sap) {
  for (uint32_t i = 0; i < gTables.regdActors; ++i)
    if (gTables.actorTable[i].listenSap == sap) return gTables.actorTable[i].actor;
  return RAMReference();
}

// A length of 0 still allocates one byte, so the caller gets a real buffer. The caller owns it
// until it is sent in a data request, whose handling frees it.
Address IRDataBuffer(const uint8_t* bytes, uint32_t length) {
  const Address buffer = NewLockedBuffer(length > 0 ? length : 1);
  for (uint32_t i = 0; i < length; ++i) Board::Store8(buffer + i, bytes[i]);
  return buffer;
}

void SetBeamOffConfirmation(BeamOffConfirmation confirmation) { gConfirmation = confirmation; }

// --- the actor ----------------------------------------------------------------

void InitializeBeam() {
  if (gInitialized) return;
  // Set before the object is made, so a call that comes in during the creation returns at once and
  // does not make a second daemon.
  gInitialized = true;
  Object_NewTransient(kIRDaemonActorClass, 0);
}

StationView IRDaemon_Station(RAMReference self) { return StationView(Address(ReadWordField(self, f::kStation))); }

// The globals and tables are ready before irdaInit and the actor's own Init run. The actor part
// gets no sap, since the daemon receives registrations and does not register itself.
void IRDaemonActor_Init(RAMReference self) {
  WriteWordField(self, f::kStation, 0);
  gDaemon = self;
  iIRDaemonActor = self;
  gInitialized = true;
  gTables = {};
  // Made once and kept, so a later Init reuses the block; the emptied numDevs is what discards its
  // old contents.
  if (gDevBlock.IsNil()) gDevBlock = NewLockedBuffer(kIRDeviceListSize * kDevRecord);
  irlmp::irdaInit();
  IRActor_Init(self, kNoSap, kIRDaemonStackSize, kIRDaemonPriority);
}

void IRDaemon_Handle(RAMReference self, IRMsgView m) {
  switch (m.Type()) {
    case topen:
      if (m.Form() != request) break;
      {
        const std::vector<uint8_t> info = Bytes(m.Data(), m.Len());
        // A second open keeps the station already there and ignores the new information and
        // address.
        if (IRDaemon_Station(self).IsNil()) {
          const StationView st =
              irlmp::irdaOpen(info.data(), uint32_t(info.size()), m.Get(IRMsgView::open_addr), kStationUpcalls);
          WriteWordField(self, f::kStation, st.GetAddress().Value());
        }
        const RAMReference release(m.Get(IRMsgView::open_release));
        // Released after the open has been tried, and whether or not a station came of it, so
        // whoever waits on the semaphore is not left waiting.
        if (There(release)) Semaphore_Release(release);
      }
      break;
    case close:
      DoClose(self);
      break;
    case tregister:
      IRDaemon_ActorAdd(m.Source(), m.Get(IRMsgView::register_sap));
      break;
    case deregister:
      IRDaemon_ActorRemove(m.Source());
      break;
    case tconnect:
      if (m.Form() == request) OutgoingConnect(self, m);
      else if (m.Form() == response) Accept(m);
      break;
    case disconnect:
      if (m.Form() == request) {
        const LsapView l = IRDaemon_LsapGetConForIndex(m.Index());
        if (l.IsNil()) break;
        const std::vector<uint8_t> data = Bytes(m.Data(), m.Len());
        // A peer's connect its listener declined is answered on its link.
        irlmp::lmRefuse(l, irlap::ConnView(gTables.lsapTable[m.Index()].link), irlmp::kNoClient);
        irlmp::lmDisconnect(l, data.data(), uint32_t(data.size()));
        // The record was fetched before the entry goes, so it can still be unbound afterwards. The
        // link had to be read from the entry before this point, as removal clears it.
        IRDaemon_LsapRemove(m.Index());
        irlmp::lmUnbind(l);
      }
      break;
    case IRMsgType::data:
      // The buffer of a data request is freed whatever becomes of it.
      if (m.Form() == request) DataRequest(m);
      break;
    case status:
      if (m.Form() == request) irlmp::lmStatus(IRDaemon_LsapGetConForIndex(m.Index()));
      break;
    case tdiscover:
      if (m.Form() == request && !IRDaemon_Station(self).IsNil()) {
        const StationView st = IRDaemon_Station(self);
        // A discovery already running ends once, so it is held once.
        if (st.LmState() == irlmp::discover) break;
        // Results are stored from entry 0 again, replacing those of the last discovery. The hold
        // taken next is released in GotDiscover when the end of this discovery arrives.
        gTables.numDevs = 0;
        Hold(true);
        irlmp::lmDiscover(st);
      }
      break;
    default:
      break;
  }
}

void IRDaemonActor_Main(RAMReference self) {
  IRActor_Main(self);
  // Counts start from zero before the first message is taken. Registrations sent earlier are not
  // lost, because they wait in the queue until the loop handles them.
  gTables.regdLsaps = 0;
  gTables.regdActors = 0;
  for (;;) {
    const IRMsgView m = IRActor_GetMessage(self);
    IRDaemon_Handle(self, m);
    // Acknowledged only after the handling, so a synchronous sender resumes when its request has
    // been carried out. It must come before the destroy, since the acknowledgement needs the
    // message record.
    AcknowledgeMessage(m);
    DestroyMessage(m);
  }
}

bool IRDaemonActor_Active(RAMReference) { return gTables.regdLsaps > 0; }

// The index comes from outside, so -1 answers one that is out of range or not in use.
int32_t IRDaemonActor_Mru(RAMReference, int32_t index) {
  const LsapView l = IRDaemon_LsapGetConForIndex(index);
  return l.IsNil() ? -1 : int32_t(irlmp::lmMRU(l));
}

int32_t IRDaemonActor_Mtu(RAMReference, int32_t index) {
  const LsapView l = IRDaemon_LsapGetConForIndex(index);
  return l.IsNil() ? -1 : int32_t(irlmp::lmMTU(l));
}

// The answer is false in every case. Asking while connections exist also calls the confirmation,
// if one is set, but that does not change the answer.
bool IRDaemonActor_CanSleep(RAMReference self, bool ask) {
  if (ask && IRDaemonActor_Active(self) && gConfirmation != nullptr) gConfirmation(self);
  return false;
}

// Shuts down in order from the top: connections, then the link, then the beam, then the station,
// and last the power release of CanPreventSleep.
void IRDaemonActor_ReleasePowerAndSleep(RAMReference self) {
  for (int32_t i = 0; i < int32_t(kIRLsapTableSize); ++i) {
    const LsapView l = IRDaemon_LsapGetConForIndex(i);
    if (l.IsNil()) continue;
    // Read before TakeDown, which clears the entry and unbinds the record, as both are still
    // needed for the indication that follows.
    const RAMReference actor = IRDaemon_LsapGetActorForIndex(i), uplink = l.Uplink();
    TakeDown(i);
    SendDisconnectInd(actor, i, uplink, rPowerOff, Address(), 0);
  }
  irlap::irlapPrepareToForceDisconnect();
  irlap::irlapWaitForIdle(3000);
  if (There(iOrvikBeam))
    ObjectMethod(iOrvikBeam.Value(), OperationNumber(operation_SetEnabled), Arguments(0u));
  else if (orvik_beam::Made())
    orvik_beam::SetEnabled(false);
  else
    OrvikBeamStandIn::SetEnabled(false);
  DoClose(self);
  RunNext();
  CanPreventSleep_ReleasePowerAndSleep(self);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRDaemonActor_Init(Ref(s));
       return 0;
     },
     "IRDaemonActor_Init"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRDaemonActor_Main(Ref(s));
       return 0;
     },
     "IRDaemonActor_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IRDaemonActor_Active(Ref(s)) ? 1 : 0; },
     "IRDaemonActor_Active"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A result of -1 passes through uint32_t and so reaches the caller as 0xFFFFFFFF.
       return ArgumentWord(uint32_t(IRDaemonActor_Mru(Ref(s), int32_t(uint32_t(a.words[0])))));
     },
     "IRDaemonActor_Mru"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArgumentWord(uint32_t(IRDaemonActor_Mtu(Ref(s), int32_t(uint32_t(a.words[0])))));
     },
     "IRDaemonActor_Mtu"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IRDaemonActor_CanSleep(Ref(s), a.words[0] != 0); },
     "IRDaemonActor_CanSleep"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IRDaemonActor_ReleasePowerAndSleep(Ref(s));
       return 0;
     },
     "IRDaemonActor_ReleasePowerAndSleep"},
};

// The link-management upcalls, called by code word with the station or the
// lsap_conn record first.
const NamedRoutine kUpcalls[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return GotBind(StationView(Address(uint32_t(s))), uint8_t(a.words[0]), uint8_t(a.words[1]), uint32_t(a.words[2]),
                      Address(uint32_t(a.words[3])), Address(uint32_t(a.words[4])), uint32_t(a.words[5]));
     },
     nullptr},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The upcall carries no sniff value, so 0 is passed. The length is turned back into a
       // signed number, as GotDiscover treats zero and below as the end.
       GotDiscover(a.words[0] != 0, 0, uint32_t(a.words[1]), Address(uint32_t(a.words[2])),
                   int32_t(uint32_t(a.words[3])));
       return 0;
     },
     nullptr},
    {[](ArgumentWord l, A a, uint32_t) -> ArgumentWord {
       return GotConnect(LsapView(Address(uint32_t(l))), Address(uint32_t(a.words[0])), uint32_t(a.words[1]));
     },
     nullptr},
    {[](ArgumentWord l, A a, uint32_t) -> ArgumentWord {
       GotDisconnect(LsapView(Address(uint32_t(l))), uint8_t(a.words[0]), Address(uint32_t(a.words[1])),
                     uint32_t(a.words[2]));
       return 0;
     },
     nullptr},
    {[](ArgumentWord l, A a, uint32_t) -> ArgumentWord {
       return GotData(LsapView(Address(uint32_t(l))), Address(uint32_t(a.words[0])), uint32_t(a.words[1]),
                      a.words[2] != 0);
     },
     nullptr},
    {[](ArgumentWord l, A a, uint32_t) -> ArgumentWord {
       GotStatus(LsapView(Address(uint32_t(l))), uint32_t(a.words[0]));
       return 0;
     },
     nullptr},
};

}  // namespace

void InstallIRDaemonActorRoutines() {
  InstallIRActorRoutines();
  InstallNamedRoutines(kRoutines, up::kIRDaemonActorFirst);
  // The first code word must be the one kStationUpcalls and kConnUpcalls count from.
  InstallNamedRoutines(kUpcalls, up::kIRDaemonUpcallsFirst);
}
