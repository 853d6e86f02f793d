/*
 * Turns a link connection into a byte stream with credit flow control. Callers of Connect, Write
 * and Read work on a stream record in board memory and wait on its semaphores; the beam actor's
 * loop takes the daemon's messages, updates that record through BeamConnect, BeamIn and
 * BeamDisconnect, and releases the waiters. The actor therefore has to be running before a stream
 * is connected. Outgoing bytes gather in a frame buffer and leave as data requests, while incoming
 * ones pass through a ring. Stream objects wrap such a record and may or may not own it.
 */
#include "Applications/OrvikBeam/IrDAStream.h"

#include <algorithm>
#include <vector>

#include "Applications/OrvikBeam/BeamObject.h"
#include "Applications/OrvikBeam/IRDaemonActor.h"
#include "Applications/OrvikBeam/IRIASActor.h"
#include "Applications/OrvikBeam/OrvikBeamCodeWords.h"
#include "Applications/OrvikBeam/UnitName.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iIROrvikBeamActor;

using namespace ir_msg;
using S = IrDAStreamView;

namespace {

// Bits of the record's flags word. kNotInRangeShown limits the announcement to one per connection.
// kAborted makes Write and Read stop without an exception, whereas kFailed makes CheckFailure
// raise the stored one.
constexpr uint32_t kNotInRangeShown = 1u << 0;
constexpr uint32_t kInitiator = 1u << 1;
constexpr uint32_t kAborted = 1u << 2;
constexpr uint32_t kFailed = 1u << 3;

// The one record that serves incoming beams; it is reused for each of them, so a second peer is
// refused while it is not idle.
TAVEL_SYSTEM_GLOBAL constinit Address gIncoming;
// The index of a connection attempt that connect_proceed has reported, or -1. It lets
// IrDAStream_Abort cancel an attempt before the record has an index of its own.
TAVEL_SYSTEM_GLOBAL constinit int32_t gAttemptedConnectionLsap = -1;
// While this is null, Bind refuses incoming connections.
TAVEL_SYSTEM_GLOBAL constinit ForcedConnectionHandler gForced = nullptr;
TAVEL_SYSTEM_GLOBAL constinit NotInRangeAnnouncer gNotInRange = nullptr;

RAMReference Sem(S s, RecordField<uint32_t> f) { return RAMReference(s.Get(f)); }
bool Has(S s, uint32_t flag) { return (s.Get(S::flags) & flag) != 0; }
void SetFlag(S s, uint32_t flag, bool on) {
  s.Set(S::flags, on ? s.Get(S::flags) | flag : s.Get(S::flags) & ~flag);
}
// kConnecting does not count: the record's lsapIndex is still -1 then and cannot be used for
// sending.
bool Connected(S s) { return s.State() == kSending || s.State() == kReceiving; }

// The flag stays set until a new connection clears it, so later calls that check it fail again
// with the same exception.
void CheckFailure(S s) {
  if (Has(s, kFailed)) Fail(RAMReference(s.Get(S::failure)));
}

IRMsgView ToDaemon(IRMsgType type, int32_t index) {
  const IRMsgView m = NewMessage();
  // The beam actor is named as the sender even when another activity calls this, because its loop
  // is what handles the daemon's confirmation.
  m.Fill(iIROrvikBeamActor, iIRDaemonActor, type, request);
  m.Set(IRMsgView::lsap_idx, uint32_t(index));
  return m;
}

// A data request for the buffer, which the daemon frees.
void SendData(S s, Address buffer, uint32_t length) {
  // This does not wait, and the buffer belongs to the daemon from here on; the caller must not
  // touch it again.
  const IRMsgView m = ToDaemon(data, s.Index());
  m.Set(IRMsgView::obj, s.GetAddress().Value());
  m.Set(IRMsgView::data_acked, uint8_t(1));
  m.SetPayload(buffer, int32_t(length));
  SendMessage(m);
}

// A disconnect request: synchronous when it carries data (the daemon reads
// it before the buffer goes).
void SendDisconnectReq(int32_t index, const uint8_t* bytes, uint32_t length) {
  const IRMsgView m = ToDaemon(disconnect, index);
  if (length == 0) return SendMessage(m);
  const Address buffer = IRDataBuffer(bytes, length);
  m.SetPayload(buffer, int32_t(length));
  SendSynchronousMessage(m);
  // Unlike the buffer of a data request, this one is freed here, which is possible only because
  // the send above has waited for the daemon.
  DestroyLockedBuffer(buffer);
}

void WakeReader(S s) {
  // Releases only for a reader that has announced itself, and clears the mark first. Without this,
  // each arriving frame would add a release, and later reads would wake with an empty ring.
  if (s.Get(S::readerWaiting) == 0) return;
  s.Set(S::readerWaiting, 0);
  Semaphore_Release(Sem(s, S::dataSemaphore));
}

// Every waiter of the stream fails with the exception.
void FailWaiters(S s, RAMReference exception) {
  // The exception is stored before the flag is set, and the flag before anyone is released,
  // because a woken waiter goes straight to CheckFailure. A negative release count means waiters:
  // at -2 the credit semaphore is released twice, and at 0 or more not at all, so no false credit
  // is left over.
  s.Set(S::failure, exception.Value());
  SetFlag(s, kFailed, true);
  WakeReader(s);
  while (Semaphore_ReleaseCount(Sem(s, S::creditSemaphore)) < 0) Semaphore_Release(Sem(s, S::creditSemaphore));
  if (Semaphore_ReleaseCount(Sem(s, S::connectSemaphore)) < 0) Semaphore_Release(Sem(s, S::connectSemaphore));
}

void WaitForCredit(S s) {
  // The check before the wait keeps a caller from waiting on a stream that has already failed; the
  // one after it tells a release by FailWaiters from a real credit.
  CheckFailure(s);
  Semaphore_Access(Sem(s, S::creditSemaphore));
  CheckFailure(s);
}

void SendFilled(S s) {
  WaitForCredit(s);
  const Address buffer(s.Get(S::sendBuffer));
  // Byte 0 of each frame is the number of credits handed back to the peer, so credits ride along
  // with data. The count is cleared because they have now been given.
  Board::Store8(buffer, uint8_t(s.Get(S::creditsToGrant)));
  s.Set(S::creditsToGrant, 0);
  SendData(s, buffer, s.Get(S::sendFill));
  // The daemon frees the buffer just sent, so the next frame needs a new one. Its fill starts at 1
  // to leave room for the credit byte.
  s.Set(S::sendBuffer, NewLockedBuffer(s.Get(S::frameSize)).Value());
  s.Set(S::sendFill, 1);
}

// The fields are zeroed after freeing so that Write finds no buffer and fails, and Flush does
// nothing.
void FreeBuffers(S s) {
  for (const auto field : {S::sendBuffer, S::receiveRing}) {
    DestroyLockedBuffer(Address(s.Get(field)));
    s.Set(field, 0);
  }
}

void Ended(S s) {
  // The state has to be tested before it is set to idle below. The buffers are left in place, so a
  // reader can still take the bytes that arrived before the end; they are freed at the next
  // connection or with the record.
  if (Connected(s)) orvik_beam::SetState(0);
  s.Set(S::lsapIndex, uint32_t(-1));
  s.Set(S::connectionState, kIdle);
}

}  // namespace

// --- the stream ---------------------------------------------------------------

IrDAStreamView NewIrDAStream(uint32_t peer) {
  const S s(NewLockedBuffer(S::size));
  // Zero is the starting value for the counts, flags and buffer fields; the two fields whose empty
  // value is -1 are set afterwards.
  for (uint32_t i = 0; i < S::size; i += 4) Board::Store32(s.GetAddress() + i, 0);
  s.Set(S::expectedLength, uint32_t(-1));
  s.Set(S::lsapIndex, uint32_t(-1));
  s.Set(S::peerAddress, peer);
  for (const auto field : {S::connectSemaphore, S::dataSemaphore, S::creditSemaphore})
    s.Set(field, NewIRSemaphore().Value());
  return s;
}

void DestroyIrDAStream(S s) {
  if (s.IsNil()) return;
  // The record goes last, since the buffers and semaphores are found through its fields.
  FreeBuffers(s);
  for (const auto field : {S::connectSemaphore, S::dataSemaphore, S::creditSemaphore}) Object_Destroy(Sem(s, field));
  DestroyLockedBuffer(s.GetAddress());
}

void IrDAStream_Connect(S s) {
  // Drops any release left from an earlier attempt, which would otherwise let the wait below
  // through at once.
  Semaphore_SetReleaseCount(Sem(s, S::connectSemaphore), 0);
  SetFlag(s, kAborted | kFailed, false);
  s.Set(S::endOfTransfer, 0);
  s.Set(S::connectionState, kConnecting);
  gAttemptedConnectionLsap = -1;
  uint8_t name[255];
  // The unit name travels as connect data; the receiving side parses it in BeamConnect and passes
  // it to its handler.
  const uint32_t n = ias::ConstructUnitName(CurrentOwnerName(), name, sizeof name, false);
  const Address buffer = IRDataBuffer(name, n);
  // The index is -1 because the connection does not exist yet; the daemon reports the real one in
  // connect_proceed and in the confirmation.
  const IRMsgView m = ToDaemon(tconnect, -1);
  m.Set(IRMsgView::obj, s.GetAddress().Value());
  m.Set(IRMsgView::connect_peer, s.Get(S::peerAddress));
  m.Set(IRMsgView::connect_ssap, kBeamSenderLsap);
  m.Set(IRMsgView::connect_dsap, kBeamLsap);
  m.SetPayload(buffer, int32_t(n));
  // Synchronous because the name buffer is freed on the next line.
  SendSynchronousMessage(m);
  DestroyLockedBuffer(buffer);
  // The beam actor may already have handled the confirmation. BeamConnect releases this semaphore
  // only when someone waits on it, so waiting after the state has changed would find no release.
  if (s.State() == kConnecting) Semaphore_Access(Sem(s, S::connectSemaphore));
  CheckFailure(s);
  if (s.State() != kSending) Fail(iServerAborted);
}

void IrDAStream_Write(S s, const uint8_t* bytes, uint32_t count) {
  // Counted only when an expected length is set, and for the whole request at once, even if an
  // abort or a failure cuts the loop short.
  if (s.Get(S::expectedLength) != uint32_t(-1)) s.Set(S::bytesWritten, s.Get(S::bytesWritten) + count);
  while (count > 0 && !Has(s, kAborted)) {
    CheckFailure(s);
    const Address buffer(s.Get(S::sendBuffer));
    if (buffer.IsNil()) Fail(iServerAborted);
    // With a frame size of 100 and a fill of 1 there is room for 99 bytes: a write of 250 is split
    // into 99, 99 and 52, sends two frames and leaves the fill at 53.
    const uint32_t fill = s.Get(S::sendFill), room = s.Get(S::frameSize) - fill;
    const uint32_t n = std::min(room, count);
    for (uint32_t i = 0; i < n; ++i) Board::Store8(buffer + fill + i, bytes[i]);
    s.Set(S::sendFill, fill + n);
    bytes += n;
    count -= n;
    // A full frame goes out at once, so the next round starts with room for at least one byte. A
    // partial frame stays until more is written or Flush is called.
    if (fill + n == s.Get(S::frameSize)) SendFilled(s);
  }
}

void IrDAStream_Flush(S s) {
  // A fill of 1 is only the credit byte, so an empty frame is not sent. IrDAStream_Disconnect does
  // not send what is left in the buffer; a writer has to flush before it.
  if (s.Get(S::sendFill) >= 2 && !Address(s.Get(S::sendBuffer)).IsNil()) SendFilled(s);
}

uint32_t IrDAStream_CountReadPending(S s) { return s.Get(S::receiveCount); }

// Waits only while the ring is empty and otherwise returns what is there, so the result may be
// less than count. A return of 0 for a nonzero count means the end of the transfer or an abort.
uint32_t IrDAStream_Read(S s, uint8_t* out, uint32_t count) {
  uint32_t total = 0;
  while (count > 0 && !Has(s, kAborted)) {
    const uint32_t want = std::min(count, kMostReadPiece);
    // The conditions are tested again after each wake, since data, the end and a failure all use
    // the same semaphore. They are looked at only when the ring is empty, so bytes that arrived
    // before a failure are still delivered.
    while (s.Get(S::receiveCount) == 0) {
      CheckFailure(s);
      if (s.Get(S::endOfTransfer) != 0 || Has(s, kAborted)) return total;
      // Set before the wait, because WakeReader releases nothing without it.
      s.Set(S::readerWaiting, 1);
      Semaphore_Access(Sem(s, S::dataSemaphore));
    }
    const Address ring(s.Get(S::receiveRing));
    const uint32_t size = s.Get(S::receiveSize);
    const uint32_t n = std::min(want, s.Get(S::receiveCount));
    uint32_t head = s.Get(S::receiveHead);
    for (uint32_t i = 0; i < n; ++i) {
      out[total + i] = Board::Load8(ring + head);
      head = (head + 1) % size;
    }
    s.Set(S::receiveHead, head);
    s.Set(S::receiveCount, s.Get(S::receiveCount) - n);
    // The bytes against the ring of frame sizes: whole frames are consumed.
    uint32_t consumed = 0, left = n, slot = s.Get(S::readSlot);
    while (left > 0) {
      // With frames of 10 and 20 bytes, a read of 15 empties the first slot and leaves 15 in the
      // second: one frame is consumed, and readSlot stays on the second.
      const uint32_t frame = s.FrameSizeAt(slot), take = std::min(frame, left);
      s.SetFrameSizeAt(slot, frame - take);
      left -= take;
      if (frame - take > 0) break;
      ++consumed;
      slot = (slot + 1) % 4;
    }
    s.Set(S::readSlot, slot);
    const uint32_t credits = s.Get(S::creditsToGrant) + consumed;
    // A single credit is held back until another joins it or an outgoing frame carries it; two or
    // more go out at once in a frame of one byte. That frame does not wait for a credit itself, so
    // a receiver with none can still let its peer go on.
    if (credits >= 2 && Connected(s)) {
      const uint8_t grant = uint8_t(credits);
      s.Set(S::creditsToGrant, 0);
      SendData(s, IRDataBuffer(&grant, 1), 1);
    } else {
      s.Set(S::creditsToGrant, credits);
    }
    total += n;
    count -= n;
    // A piece that came up short means the ring ran dry, so the caller gets its bytes now instead
    // of waiting for more.
    if (n < want) break;
  }
  return total;
}

bool IrDAStream_Disconnect(S s) {
  if (!Connected(s)) return true;
  // Taken before Ended, which resets the record's index to -1.
  const int32_t index = s.Index();
  Ended(s);
  SendDisconnectReq(index, &kNormalEnd, 1);
  // A reader waiting on this side sees an ordinary end and returns what it has, without an
  // exception.
  s.Set(S::endOfTransfer, 1);
  WakeReader(s);
  return true;
}

void IrDAStream_Abort(S s) {
  // Before the connection stands, the record has no index, so the one kept from connect_proceed is
  // used to cancel the attempt. Resetting it to -1 keeps a second abort from sending the request
  // again.
  if (Has(s, kAborted) || !Connected(s)) {
    if (gAttemptedConnectionLsap >= 0) SendDisconnectReq(gAttemptedConnectionLsap, nullptr, 0);
    gAttemptedConnectionLsap = -1;
    return;
  }
  const int32_t index = s.Index();
  Ended(s);
  // Sent without the end byte, so the peer takes it as a broken transfer.
  SendDisconnectReq(index, nullptr, 0);
  FailWaiters(s, iServerAborted);
  // Callers waiting now get iServerAborted; Write and Read calls made afterwards return early
  // because of this flag.
  SetFlag(s, kAborted, true);
}

// --- the beam actor's handlers ----------------------------------------------

void BeamConnect(S s, int32_t index, const uint8_t* data, uint32_t length) {
  // The state decides the role: a stream that was connecting becomes the sender, an idle one the
  // receiver. In other states the message is ignored, so a running transfer keeps its buffers.
  if (s.State() == kConnecting) {
    s.Set(S::connectionState, kSending);
    SetFlag(s, kInitiator, true);
  } else if (s.State() == kIdle) {
    s.Set(S::connectionState, kReceiving);
    SetFlag(s, kInitiator, false);
  } else {
    return;
  }
  s.Set(S::lsapIndex, uint32_t(index));
  for (uint32_t i = 0; i < 4; ++i) s.SetFrameSizeAt(i, 0);
  for (const auto field : {S::readSlot, S::receiveSlot, S::creditsToGrant, S::receiveHead, S::receiveCount,
                           S::endOfTransfer, S::readerWaiting})
    s.Set(field, 0);
  SetFlag(s, kNotInRangeShown | kFailed | kAborted, false);
  // Frees the buffers of the previous connection, which were kept so that its last bytes could be
  // read.
  FreeBuffers(s);
  const int32_t mru = IRDaemonActor_Mru(iIRDaemonActor, index), mtu = IRDaemonActor_Mtu(iIRDaemonActor, index);
  // Mru gives -1 for an index not in use; the size then falls back to 1 so that the ring still has
  // room.
  const uint32_t m = std::min<uint32_t>(mru > 0 ? uint32_t(mru) : 1, kMostFrameSize);
  // Holds four frames of the largest size, in step with the four frame-size slots, plus 8 bytes:
  // an m of 100 gives 408.
  s.Set(S::receiveSize, 4 * m + 8);
  s.Set(S::receiveRing, NewLockedBuffer(4 * m + 8).Value());
  // Sets the count outright, so credits left from an earlier connection are not carried over.
  Semaphore_SetReleaseCount(Sem(s, S::creditSemaphore), int32_t(kFirstCredits));
  // The lower bound of 2 leaves space for one data byte after the credit byte; with less, Write
  // could make no progress.
  s.Set(S::frameSize, std::min<uint32_t>(mtu > 1 ? uint32_t(mtu) : 2, kMostFrameSize));
  s.Set(S::sendBuffer, NewLockedBuffer(s.Get(S::frameSize)).Value());
  s.Set(S::sendFill, 1);
  orvik_beam::SetState(2);
  // Comes after the buffers and credits are set up, because the woken caller of Connect may write
  // at once.
  if (Semaphore_ReleaseCount(Sem(s, S::connectSemaphore)) < 0) Semaphore_Release(Sem(s, S::connectSemaphore));
  // The handler runs inside the beam actor's loop, which delivers no data until it returns. It
  // must therefore leave reading from the stream to another activity.
  if (s.State() == kReceiving && gForced != nullptr) gForced(s, ias::ParseUnitName(data, length, false));
}

void BeamIn(S s, const uint8_t* bytes, uint32_t length) {
  if (length == 0) return;
  // The first byte grants that many credits, and each release lets one waiting or later frame go
  // out.
  for (uint32_t i = 0; i < bytes[0]; ++i) Semaphore_Release(Sem(s, S::creditSemaphore));
  // A frame of one byte is only a grant, and a sending stream takes nothing but the grants.
  if (s.State() != kReceiving || length < 2) return;
  const Address ring(s.Get(S::receiveRing));
  const uint32_t size = s.Get(S::receiveSize);
  // A peer that sends past its credits finds no room: what does not fit
  // is dropped rather than written over unread bytes.
  const uint32_t n = std::min(length - 1, size - s.Get(S::receiveCount));
  const uint32_t slot = s.Get(S::receiveSlot);
  // The size is noted per frame so that Read can tell when a whole frame is used up and give its
  // credit back.
  s.SetFrameSizeAt(slot, s.FrameSizeAt(slot) + n);
  s.Set(S::receiveSlot, (slot + 1) % 4);
  // The write position follows from head and count: with a size of 408, a head of 400 and 20
  // unread bytes, writing starts at 12.
  uint32_t at = (s.Get(S::receiveHead) + s.Get(S::receiveCount)) % size;
  for (uint32_t i = 0; i < n; ++i) {
    Board::Store8(ring + at, bytes[1 + i]);
    at = (at + 1) % size;
  }
  s.Set(S::receiveCount, s.Get(S::receiveCount) + n);
  // The reader is woken only after receiveCount is raised, since that is what it tests first.
  WakeReader(s);
}

void BeamDisconnect(S s, uint8_t reason, const uint8_t* data, uint32_t length) {
  // Only a user request carrying the end byte counts as a complete transfer. Other reasons, other
  // data or no data fail the waiters, so that a cut-off beam is not taken for a whole one.
  if (reason == rUserReq && length >= 1 && data[0] == kNormalEnd) {
    s.Set(S::endOfTransfer, 1);
    WakeReader(s);
  } else {
    FailWaiters(s, reason == rPowerOff ? iTransferAborted : iServerAborted);
  }
  Ended(s);
}

IrDAStreamView IncomingBeamStream() { return S(gIncoming); }
void SetForcedConnectionHandler(ForcedConnectionHandler handler) { gForced = handler; }
void SetNotInRangeAnnouncer(NotInRangeAnnouncer announcer) { gNotInRange = announcer; }

// --- the beam actor ---------------------------------------------------------

namespace {

// Copies at most the given number of bytes; a message without data, or with a length of zero or
// less, gives an empty vector.
std::vector<uint8_t> Copy(IRMsgView m, uint32_t most) {
  std::vector<uint8_t> out;
  if (m.Data().IsNil() || m.Len() <= 0) return out;
  for (uint32_t i = 0; i < std::min(uint32_t(m.Len()), most); ++i) out.push_back(Board::Load8(m.Data() + i));
  return out;
}

// A peer connects to LSAP 11: only while the stream is idle and a beaming
// service takes incoming beams.
void Bind(RAMReference self, IRMsgView m, const std::vector<uint8_t>& data) {
  const S s = IncomingBeamStream();
  if (s.IsNil() || s.State() != kIdle || gForced == nullptr) {
    // A refusal is a disconnect request for the index the peer has just been given.
    const IRMsgView refuse = NewMessage();
    refuse.Fill(self, iIRDaemonActor, disconnect, request);
    refuse.Set(IRMsgView::lsap_idx, uint32_t(m.Index()));
    SendMessage(refuse);
    return;
  }
  s.Set(S::lsapIndex, uint32_t(m.Index()));
  s.Set(S::peerAddress, m.Get(IRMsgView::connect_peer));
  SetFlag(s, kAborted | kFailed, false);
  FreeBuffers(s);
  const IRMsgView accept = NewMessage();
  accept.Fill(self, iIRDaemonActor, tconnect, response);
  accept.Set(IRMsgView::lsap_idx, uint32_t(m.Index()));
  // Ties the record to the connection: the loop in IROrvikBeamActor_Main finds a message's stream
  // through this field.
  accept.Set(IRMsgView::obj, s.GetAddress().Value());
  // Waits until the daemon has handled the acceptance, because BeamConnect then asks it for the
  // connection's Mru and Mtu.
  SendSynchronousMessage(accept);
  BeamConnect(s, m.Index(), data.data(), uint32_t(data.size()));
}

}  // namespace

void IROrvikBeamActor_Create() {
  InitializeBeam();
  Object_NewTransient(kIROrvikBeamActorClass, 0);
}

void IROrvikBeamActor_Init(RAMReference self) {
  iIROrvikBeamActor = self;
  // Made only once, so a further Init keeps the record that others may already have from
  // IncomingBeamStream.
  if (gIncoming.IsNil()) gIncoming = NewIrDAStream(0).GetAddress();
  IRActor_Init(self, kBeamLsap, kIROrvikBeamStackSize, kIROrvikBeamPriority);
}

void IROrvikBeamActor_Main(RAMReference self) {
  IRActor_Main(self);
  gAttemptedConnectionLsap = -1;
  for (;;) {
    const IRMsgView m = IRActor_GetMessage(self);
    // The obj field holds the address of a stream record, or 0 when the message belongs to none;
    // the handlers below are skipped in that case.
    const S s(Address(m.Get(IRMsgView::obj)));
    // Has to come before the acknowledgement, after which the lower layers may reuse the bytes.
    const std::vector<uint8_t> bytes = Copy(m, m.Type() == tconnect ? 128 : 0xFFFF);
    // Acknowledged before the handling, so the delivering activity is not held up while Bind sends
    // a synchronous message of its own.
    AcknowledgeMessage(m);
    switch (m.Type()) {
      case tconnect:
        if (m.Form() == confirm && !s.IsNil()) BeamConnect(s, m.Index(), bytes.data(), uint32_t(bytes.size()));
        else if (m.Form() == indication) Bind(self, m, bytes);
        break;
      case disconnect:
        // Whichever connection ended, no attempt is left for IrDAStream_Abort to cancel.
        gAttemptedConnectionLsap = -1;
        if (!s.IsNil()) BeamDisconnect(s, m.Get(IRMsgView::disconnect_reason), bytes.data(), uint32_t(bytes.size()));
        break;
      case data:
        if (!s.IsNil()) BeamIn(s, bytes.data(), uint32_t(bytes.size()));
        break;
      case status:
        // Status may arrive repeatedly while the peer is away; the flag, cleared by BeamConnect,
        // keeps the announcement to the first.
        if (!s.IsNil() && !Has(s, kNotInRangeShown)) {
          SetFlag(s, kNotInRangeShown, true);
          if (gNotInRange != nullptr) gNotInRange();
        }
        break;
      case connect_proceed:
        gAttemptedConnectionLsap = m.Index();
        break;
      case tdiscover:
        orvik_beam::BeamDiscover(m);
        break;
      default:
        break;
    }
    DestroyMessage(m);
  }
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IROrvikBeamActor_Main(Ref(s));
       return 0;
     },
     "IROrvikBeamActor_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       IROrvikBeamActor_Init(Ref(s));
       return 0;
     },
     "IROrvikBeamActor_Init"},
};

}  // namespace

void InstallIROrvikBeamActorRoutines() {
  InstallNamedRoutines(kRoutines, orvik_beam_code_words::kIROrvikBeamActorFirst);
}

// The stream as an object.

namespace {

namespace sf = irda_stream_fields;

bool OwnsRecord(RAMReference self) { return ReadBitField(self, sf::kOwnsRecordByte, sf::kOwnsRecordBit) != 0; }

void IrDAStreamObject_Init(RAMReference self, const IrDAStreamParameters* parameters) {
  const IrDAStreamParameters given = parameters != nullptr ? *parameters : IrDAStreamParameters{};
  // A record of 0 asks for a new one, which this object then owns; otherwise the given record is
  // only borrowed.
  const bool owned = given.record == 0;
  const Address record = owned ? NewIrDAStream(given.peer).GetAddress() : Address(given.record);
  WriteWordField(self, sf::kRecord, record.Value());
  WriteBitField(self, sf::kOwnsRecordByte, sf::kOwnsRecordBit, owned ? 1 : 0);
}

void IrDAStreamObject_Finalize(RAMReference self) {
  const uint32_t record = ReadWordField(self, sf::kRecord);
  // Cleared first, so that a routine called on the object later finds no record. Only an owned
  // record is destroyed; a wrapped one outlives the object.
  WriteWordField(self, sf::kRecord, 0);
  if (record != 0 && OwnsRecord(self)) DestroyIrDAStream(S(Address(record)));
}

// A stream whose record is gone (the object finalized) fails like a
// stream that was cut off.
S Record(ArgumentWord self) {
  const S record = IrDAStream_Record(Ref(self));
  if (!record.GetAddress()) Fail(iServerAborted);
  return record;
}

const NamedRoutine kStreamRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Creation without parameters can show up as 0 or as the special no-parameters word, and
       // neither may be used as a pointer.
       const bool none = a.words[0] == 0 || IsNoInitParameters(a.words[0]);
       IrDAStreamObject_Init(Ref(s), none ? nullptr : reinterpret_cast<const IrDAStreamParameters*>(a.words[0]));
       return 0;
     },
     "IrDAStream_Init"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAStreamObject_Finalize(Ref(s)), 0; },
     "IrDAStream_Finalize"},
    // The ticket and its announcement are the caller's: the stream shows
    // no progress of its own.
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAStream_Connect(Record(s)), 0; },
     "IrDAStream_Connect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAStream_Disconnect(Record(s)); },
     "IrDAStream_Disconnect"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IrDAStream_Abort(Record(s)), 0; }, "IrDAStream_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const S record = IrDAStream_Record(Ref(s));
       // Answers no for a missing record, where the routines that go through Record raise an
       // exception.
       return record.GetAddress() && IrDAStream_Connected(record);
     },
     "IrDAStream_Connected"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record(s).Get(S::expectedLength); },
     "IrDAStream_ExpectedLength"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Record(s).Set(S::expectedLength, uint32_t(a.words[0])), 0; },
     "IrDAStream_SetExpectedLength"},
};

}  // namespace

RAMReference IrDAStream_New(uint32_t peer) {
  IrDAStreamParameters parameters{.peer = peer};
  // A local struct is enough because the object's Init copies it.
  return Object_NewTransient(kIrDAStreamClass, HostWord(&parameters));
}

RAMReference IrDAStream_Wrap(S record) {
  // A nil record would read as 0 here, and Init would then make a new stream instead of wrapping
  // one.
  IrDAStreamParameters parameters{.record = record.GetAddress().Value()};
  return Object_NewTransient(kIrDAStreamClass, HostWord(&parameters));
}

S IrDAStream_Record(RAMReference stream) {
  // Callers get a nil view for a nil or destroyed stream object and have to test it before using
  // any field.
  if (stream.IsNil() || !Object_HasObject(stream.Value())) return S();
  return S(Address(ReadWordField(stream, sf::kRecord)));
}

bool IrDAStream_Connected(S s) { return Connected(s); }

void IrDAStreamOutput::WriteWord(uint32_t word) {
  // The highest byte goes first, whatever the host's own order: 0x01020304 is sent as 01 02 03 04.
  // IrDAStreamInput::ReadWord puts it together the same way.
  const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
  IrDAStream_Write(stream_, bytes, 4);
}
void IrDAStreamOutput::WriteHalfword(uint16_t halfword) {
  const uint8_t bytes[2] = {uint8_t(halfword >> 8), uint8_t(halfword)};
  IrDAStream_Write(stream_, bytes, 2);
}
void IrDAStreamOutput::WriteByte(uint8_t byte) { IrDAStream_Write(stream_, &byte, 1); }
void IrDAStreamOutput::WriteBytes(const uint8_t* bytes, uint32_t count) { IrDAStream_Write(stream_, bytes, count); }
void IrDAStreamOutput::WriteTextAsUnicode(RAMReference text) {
  // Writes two bytes per character and neither a length nor an end mark, so the reader has to
  // learn the length some other way.
  for (char16_t c : TextCharacters(text)) WriteHalfword(uint16_t(c));
}

void IrDAStreamInput::ReadBytes(uint8_t* into, uint32_t count) {
  // IrDAStream_Read may return early with part of the bytes, so it is called until the count is
  // reached. After an abort it returns 0 without raising; the checks here turn that, and an early
  // end, into an exception.
  while (count > 0) {
    const uint32_t n = IrDAStream_Read(stream_, into, count);
    CheckFailure(stream_);
    if (n == 0) Fail(iServerAborted);  // the beam ended short
    into += n;
    count -= n;
  }
}
uint32_t IrDAStreamInput::ReadWord() {
  uint8_t b[4];
  ReadBytes(b, 4);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}
uint16_t IrDAStreamInput::ReadHalfword() {
  uint8_t b[2];
  ReadBytes(b, 2);
  return uint16_t(b[0] << 8 | b[1]);
}
uint8_t IrDAStreamInput::ReadByte() {
  uint8_t b = 0;
  ReadBytes(&b, 1);
  return b;
}
void IrDAStreamInput::SkipBytes(uint32_t count) {
  // Skipped bytes are really read, in pieces of up to 64, so their frames are consumed and the
  // credits go back to the peer: 150 bytes take reads of 64, 64 and 22.
  uint8_t piece[64];
  while (count > 0) {
    const uint32_t n = std::min<uint32_t>(count, sizeof piece);
    ReadBytes(piece, n);
    count -= n;
  }
}
// What can be had without waiting; at least one byte, which a read then
// waits for, so that a reader bounded by it still goes on.
uint32_t IrDAStreamInput::CountReadPending() { return std::max<uint32_t>(IrDAStream_CountReadPending(stream_), 1); }

void InstallIrDAStreamRoutines() { InstallNamedRoutines(kStreamRoutines, orvik_beam_code_words::kIrDAStreamFirst); }
