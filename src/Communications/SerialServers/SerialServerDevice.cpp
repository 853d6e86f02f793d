/*
 * Runs the read and write transfers of a serial port between callers that wait and the interrupt
 * side that moves the bytes. Both sides meet in a storage record in locked memory, which holds the
 * receive ring, the pending requests and copies of four semaphores, while host pointers to the
 * callers' bytes lie beside it in serialPortTransfers. A caller takes the read or write turn,
 * hands over a request and waits on a done semaphore; SerialRxData and SerialTxByte work the
 * request off and release it. InitHardware must have made the record before a transfer, and
 * ClearAbort then readies the semaphores and turns the receiver on. Abort and ReleaseHardware
 * withdraw or drop the requests and fail the waiters with iServerAborted.
 */
#include "Communications/SerialServers/SerialServerDevice.h"

#include <algorithm>

#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// The interrupt side knows just a port number and finds the record through these two addresses.
// Nil means InitHardware has not yet run for that port.
TAVEL_SYSTEM_GLOBAL constinit Address serialPortAStorage = kNilAddress;
TAVEL_SYSTEM_GLOBAL constinit Address serialPortBStorage = kNilAddress;

// The host side of each port's pending requests: the caller's bytes and
// the actors waiting for them. A restart forgets them with the requests.
struct PortBytes {
  // Where the pending request's first byte goes; FeedRequest adds the request's actual count to
  // it. Null for a callback read and between requests.
  uint8_t* readDestination = nullptr;
  // The bytes after the first one, which Write hands to the chip itself.
  const uint8_t* writeSource = nullptr;
  // The actors that hold a claim on the port, nil when there is none. ReclaimDeadTransfers checks
  // them to find transfers whose actor has ended.
  RAMReference reader;
  RAMReference writer;
};
extern PortBytes serialPortTransfers[2];
TAVEL_SYSTEM_GLOBAL constinit PortBytes serialPortTransfers[2] = {};

namespace {

namespace f = serial_device_fields;
namespace sf = serial_server_fields;
namespace op = serial_device_operations;
namespace sop = serial_server_operations;

// Port 0 has the first entry and every other index the second, the same split as the two storage
// addresses.
PortBytes& BytesOfPort(uint32_t port) { return serialPortTransfers[port == 0 ? 0 : 1]; }

SerialStorageView StorageOf(RAMReference self) { return SerialStorageView(Address(SerialField(self, f::kSerialStorage))); }
RAMReference Semaphore(RAMReference self, uint32_t offset) { return RAMReference(SerialField(self, offset)); }
uint32_t PortOf(RAMReference self) { return SerialField(self, sf::kPortIndex); }

// Asked through the dispatcher, so a class below can give its own answer. The mask keeps the low
// byte, which alone carries the boolean.
bool Aborted(RAMReference self) { return (uint32_t(ObjectMethod(self.Value(), sop::kAborted)) & 0xFF) != 0; }
void FailIfAborted(RAMReference self) {
  if (Aborted(self)) Fail(iServerAborted);
}
void EnableReceiver(RAMReference self, bool on) { ObjectMethod(self.Value(), op::kEnableReceiver, Arguments(on ? 1u : 0u)); }
void EnableTransmitter(RAMReference self, bool on) {
  ObjectMethod(self.Value(), op::kEnableTransmitter, Arguments(on ? 1u : 0u));
}
// Dispatched as well, and it fails with iServerAborted after an abort, so the loops that call it
// stop there too.
uint32_t CountPending(RAMReference self) { return uint32_t(ObjectMethod(self.Value(), op::kCountReadPending)); }

// Whether the server still has this storage record (a release of the
// hardware destroys it while a caller waits).
bool StillHas(RAMReference self, SerialStorageView storage) {
  return !storage.IsNil() && SerialField(self, f::kSerialStorage) == storage.GetAddress().Value();
}

// Calls a client's byte routine with a pointer to the cell and the client's own word. For a write
// the routine fills the cell and answers whether it gave a byte; for a read it takes the byte and
// answers whether it wants more.
bool CallByteFunction(CodeWord callback, uint8_t& cell, uint32_t params) {
  return (NativeCodeTable::Call(callback, 0, Arguments(HostWord(&cell), params), 0) & 0xFF) != 0;
}

// Covers the turn semaphores as well as the done semaphores, so callers still queued for a turn
// fail along with the one whose transfer is running.
void ReleaseAndFailAll(RAMReference self) {
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore, f::kReadDoneSemaphore, f::kWriteDoneSemaphore})
    if (const RAMReference s = Semaphore(self, offset); !s.IsNil()) TimeoutSemaphore_ReleaseAndFail(s, iServerAborted);
}

bool IsFlowByte(uint8_t byte) { return byte == kXon || byte == kXoff; }

// A nil actor does not count as gone: it means that nobody holds a claim, and there is then no
// turn to give back.
bool Gone(RAMReference actor) { return !actor.IsNil() && !ActorExists(actor); }

// An actor destroyed while it waited for a transfer never comes back to
// withdraw it: its request would go on filling (or sending from) a stack
// that is no more, and its hold on the read or write semaphore would shut
// every later caller out. Such a transfer is withdrawn here, and its
// semaphore given back.
void ReclaimDeadTransfers(uint32_t port, SerialStorageView storage, bool atInterruptLevel) {
  auto giveBack = [&](RAMReference semaphore) {
    if (semaphore.IsNil()) return;
    // Interrupt code uses the deferred release; an actor coming through WithTurn releases
    // directly.
    if (atInterruptLevel)
      Semaphore_ReleaseSoon(semaphore);
    else
      Semaphore_Release(semaphore);
  };
  PortBytes& host = BytesOfPort(port);
  if (Gone(host.reader)) {
    // The request is withdrawn only if it is the port's own record, the one the transfers here
    // hand over.
    if (storage.ReadRequest().GetAddress() == storage.ReadRecord().GetAddress()) storage.SetReadRequest(IoRequestView());
    host.readDestination = nullptr;
    // Clearing the actor makes the reclaim happen once. Otherwise the next interrupt would find it
    // gone again and release the turn a second time, letting two readers in together.
    host.reader = nilObject;
    giveBack(storage.ReadSemaphore());
  }
  if (Gone(host.writer)) {
    if (storage.WriteRequest().GetAddress() == storage.WriteRecord().GetAddress()) storage.SetWriteRequest(IoRequestView());
    host.writeSource = nullptr;
    host.writer = nilObject;
    giveBack(storage.WriteSemaphore());
  }
}

// The caller's part in a transfer: from the hand-over until the wait ends,
// however it ends (a failure, or the actor's stack unwinding as it ends),
// after which no interrupt reaches the caller's bytes.
class TransferClaim {
 public:
  // Made only once the turn is held, so the actor entered here cannot overwrite that of a transfer
  // still running in the same direction.
  TransferClaim(RAMReference self, SerialStorageView storage, bool read)
      : self_(self), storage_(storage), read_(read), port_(PortOf(self)) {
    (read_ ? BytesOfPort(port_).reader : BytesOfPort(port_).writer) = currentActor;
  }
  ~TransferClaim() {
    PortBytes& host = BytesOfPort(port_);
    // ReleaseHardware may have destroyed the record while this caller waited. It zeroes the
    // server's storage field first, so this test keeps the destructor from writing into freed
    // memory; the host entries below are cleared either way.
    if (StillHas(self_, storage_)) {
      if (read_ && storage_.ReadRequest().GetAddress() == storage_.ReadRecord().GetAddress())
        storage_.SetReadRequest(IoRequestView());
      if (!read_ && storage_.WriteRequest().GetAddress() == storage_.WriteRecord().GetAddress())
        storage_.SetWriteRequest(IoRequestView());
    }
    if (read_) {
      host.readDestination = nullptr;
      host.reader = nilObject;
    } else {
      host.writeSource = nullptr;
      host.writer = nilObject;
    }
  }
  TransferClaim(const TransferClaim&) = delete;
  TransferClaim& operator=(const TransferClaim&) = delete;

 private:
  RAMReference self_;
  SerialStorageView storage_;
  bool read_;
  uint32_t port_;
};

// One byte for a pending read: true when that finished the request.
bool FeedRequest(SerialStorageView storage, IoRequestView request, PortBytes& bytes, uint8_t byte) {
  const uint32_t actual = request.ActualCount();
  bool more = true;
  if (request.Callback() != 0) {
    uint8_t cell = byte;
    more = CallByteFunction(request.Callback(), cell, request.Params());
  } else if (bytes.readDestination != nullptr) {
    bytes.readDestination[actual] = byte;
  }
  request.SetActualCount(actual + 1);
  if (more && actual + 1 < request.TotalCount()) return false;
  storage.SetReadRequest(IoRequestView());
  // Released only after the request is withdrawn, so a reader that wakes never finds its old
  // request still being filled.
  Semaphore_ReleaseSoon(storage.ReadDoneSemaphore());
  return true;
}

// Needs a size that is a power of two, since the indexes wrap by a mask. Equal head and tail mean
// empty, so a ring of 8 holds at most 7 bytes. When it is full the oldest byte is dropped: with
// head 7 and tail 0, the byte goes to slot 7, head wraps to 0 and tail moves on to 1.
void StoreInRing(SerialStorageView storage, uint8_t byte) {
  const uint32_t mask = storage.Size() - 1;
  const uint32_t head = storage.Head();
  Board::Store8(storage.Data() + head, byte);
  const uint32_t next = (head + 1) & mask;
  storage.SetHead(next);
  if (next == storage.Tail()) storage.SetTail((next + 1) & mask);
}

// A transfer in the read or the write turn: the turn is taken (after any
// transfer a destroyed actor left is reclaimed), the caller's claim lasts
// while the body runs, the transmitter is off again after a write, and the
// turn is given back before a failure is passed on.
template <class Body>
void WithTurn(RAMReference self, bool read, Body&& body) {
  const RAMReference turn = Semaphore(self, read ? f::kReadSemaphore : f::kWriteSemaphore);
  const SerialStorageView storage = StorageOf(self);
  // Must come before the wait for the turn: a turn held by an ended actor would otherwise be
  // waited for without end if no interrupt came to reclaim it.
  ReclaimDeadTransfers(PortOf(self), storage, false);
  Semaphore_AccessAll(turn);
  RAMReference failure;
  {
    // The inner block ends the claim before the turn is released. The other way round, the next
    // caller could enter its own actor and bytes, and this destructor would then wipe them.
    const TransferClaim claim(self, storage, read);
    // The failure is caught and kept so that the transmitter and the turn are dealt with on both
    // paths; it is raised again at the end.
    failure = Try([&] { body(storage); });
  }
  if (!read) EnableTransmitter(self, false);
  Semaphore_Release(turn);
  if (!failure.IsNil()) Fail(failure);
}

}  // namespace

SerialStorageView SerialStorageOfPort(uint32_t port) {
  return SerialStorageView(port == 0 ? serialPortAStorage : serialPortBStorage);
}

// Gives the next byte to send as 0 to 255, or -1 when there is none. Running dry calls the
// transmit-done callback, withdraws the request and wakes the writer. It does so even with no
// request pending, so the done semaphore can gather releases that belong to no write.
int32_t SerialTxByte(uint32_t port) {
  const SerialStorageView storage = SerialStorageOfPort(port);
  if (storage.IsNil()) return -1;
  ReclaimDeadTransfers(port, storage, true);
  const IoRequestView request = storage.WriteRequest();
  if (!request.IsNil()) {
    if (request.Callback() != 0) {
      uint8_t cell = 0;
      // A callback request ends only when the routine answers false; its counts are not looked at.
      if (CallByteFunction(request.Callback(), cell, request.Params())) return cell;
    } else {
      const uint32_t actual = request.ActualCount();
      const uint8_t* source = BytesOfPort(port).writeSource;
      if (actual < request.TotalCount() && source != nullptr) {
        request.SetActualCount(actual + 1);
        return source[actual];
      }
    }
  }
  if (storage.TxDoneCallback() != 0)
    NativeCodeTable::Call(storage.TxDoneCallback(), 0, Arguments(storage.TxDoneParams()), 0);
  storage.SetWriteRequest(IoRequestView());
  if (!storage.WriteDoneSemaphore().IsNil()) Semaphore_ReleaseSoon(storage.WriteDoneSemaphore());
  return -1;
}

// Takes a batch of received bytes: a pending read is fed first and the rest goes into the ring.
// For a read that wants 3 bytes with the ring empty, a batch of 5 gives 3 to the caller and stores
// 2. The answer reflects the last flow byte in the batch, so XOFF followed by XON gives
// kEnableTransmitter.
FlowControlAction SerialRxData(uint32_t port, const uint8_t* bytes, uint32_t count) {
  const SerialStorageView storage = SerialStorageOfPort(port);
  // A size of 0 would make the index mask all ones, and the ring would no longer wrap.
  if (storage.IsNil() || storage.Size() == 0) return kNoAction;
  ReclaimDeadTransfers(port, storage, true);
  const bool xonXoff = (storage.FlowControl() & kSerialXonXoff) != 0;
  FlowControlAction action = kNoAction;
  // A flow byte changes the action and is not data.
  auto isData = [&](uint8_t byte) {
    if (!xonXoff || !IsFlowByte(byte)) return true;
    action = byte == kXoff ? kDisableTransmitter : kEnableTransmitter;
    return false;
  };
  uint32_t i = 0;
  if (const IoRequestView request = storage.ReadRequest(); !request.IsNil()) {
    PortBytes& host = BytesOfPort(port);
    const uint32_t mask = storage.Size() - 1;
    bool finished = false;
    // Bytes already in the ring are older than this batch, so they must go to the reader first to
    // keep the order of arrival.
    while (!finished && storage.Unread() != 0) {
      const uint32_t tail = storage.Tail();
      const uint8_t byte = Board::Load8(storage.Data() + tail);
      storage.SetTail((tail + 1) & mask);
      // Flow bytes can lie in the ring if XON/XOFF was turned on after they came. They are dropped
      // here without changing the action, which belongs to the new batch.
      if (!xonXoff || !IsFlowByte(byte)) finished = FeedRequest(storage, request, host, byte);
    }
    while (!finished && i < count) {
      const uint8_t byte = bytes[i++];
      if (isData(byte)) finished = FeedRequest(storage, request, host, byte);
    }
  }
  for (; i < count; ++i)
    if (isData(bytes[i])) StoreInRing(storage, bytes[i]);
  return action;
}

// Copies out at most count ring bytes without waiting. Skipped flow bytes use up part of count, so
// the answer can be smaller than the number taken from the ring, even 0 when bytes were waiting;
// callers must loop on what was delivered.
uint32_t ReadLocalBuf(SerialStorageView storage, uint8_t* destination, uint32_t count) {
  const uint32_t mask = storage.Size() - 1;
  const bool xonXoff = (storage.FlowControl() & kSerialXonXoff) != 0;
  uint32_t tail = storage.Tail();
  const uint32_t n = std::min(count, storage.Unread());
  uint32_t delivered = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t byte = Board::Load8(storage.Data() + tail);
    tail = (tail + 1) & mask;
    if (xonXoff && IsFlowByte(byte)) continue;
    destination[delivered++] = byte;
  }
  storage.SetTail(tail);
  return delivered;
}

// For a receiver that puts bytes into the ring itself. The head is taken as given, so it must
// already be wrapped below the ring size, and no check is made for overrunning the tail.
void SerialUpdateRxHead(uint32_t port, uint32_t head) {
  const SerialStorageView storage = SerialStorageOfPort(port);
  if (!storage.IsNil()) storage.SetHead(head);
}

void SerialServerDevice_DiscardPendingData(RAMReference self) {
  const SerialStorageView storage = StorageOf(self);
  if (!storage.IsNil()) {
    storage.SetReadRequest(IoRequestView());
    // Moving the tail up to the head empties the ring without touching its bytes.
    storage.SetTail(storage.Head());
  }
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore}) {
    if (offset == f::kWriteSemaphore && !storage.IsNil()) storage.SetWriteRequest(IoRequestView());
    if (const RAMReference s = Semaphore(self, offset); !s.IsNil()) {
      // Lets go whoever is queued for the turn, then sets the count to 1, which means that the
      // turn is free for exactly one caller.
      Semaphore_ReleaseAll(s);
      Semaphore_SetReleaseCount(s, 1);
    }
  }
}

uint32_t SerialServerDevice_CountReadPending(RAMReference self) {
  FailIfAborted(self);
  const SerialStorageView storage = StorageOf(self);
  // The answer is 16 bits wide: a larger ring reports at most 0xFFFF, never
  // a count that wrapped to 0 with bytes waiting.
  return storage.IsNil() ? 0 : std::min<uint32_t>(storage.Unread(), 0xFFFF);
}

// A write keeps its caller until its bytes have been handed over, so nothing is ever reported as
// queued.
uint32_t SerialServerDevice_CountWritePending(RAMReference self) {
  FailIfAborted(self);
  return 0;
}

// Returns only when all count bytes have come, or fails. With 10 wanted and 4 in the ring, the
// first pass copies 4; the next hands over a request for 6 at buffer + 4, and the interrupt side
// fills it directly.
uint32_t SerialServerDevice_Read(RAMReference self, uint8_t* buffer, uint32_t count) {
  FailIfAborted(self);
  if (count == 0) return 0;
  WithTurn(self, true, [&](SerialStorageView storage) {
    const IoRequestView request = storage.ReadRecord();
    uint32_t got = 0;
    while (got < count) {
      const uint32_t wanted = count - got;
      const uint32_t n = CountPending(self);
      if (n > 0) {
        // Adds what was really delivered, so skipped flow bytes just lead to another pass.
        got += ReadLocalBuf(storage, buffer + got, std::min(n, wanted));
        continue;
      }
      request.Clear();
      request.SetTotalCount(wanted);
      BytesOfPort(PortOf(self)).readDestination = buffer + got;
      // The receiver is off while the ring is checked again and the request handed over. A byte
      // that slipped in between would sit in the ring with the reader asleep until a further byte
      // arrived.
      EnableReceiver(self, false);
      if (CountPending(self) > 0) {
        EnableReceiver(self, true);
        continue;
      }
      storage.SetReadRequest(request);
      EnableReceiver(self, true);
      TimeoutSemaphore_Access(storage.ReadDoneSemaphore());
      // A wake with fewer bytes than wanted is no error: the loop asks for the remainder.
      got += request.ActualCount();
      BytesOfPort(PortOf(self)).readDestination = nullptr;
    }
  });
  return count;
}

void SerialServerDevice_Write(RAMReference self, const uint8_t* buffer, uint32_t count) {
  FailIfAborted(self);
  if (count == 0) return;
  WithTurn(self, false, [&](SerialStorageView storage) {
    const IoRequestView request = storage.WriteRecord();
    request.Clear();
    // The first byte goes through WriteFirstChar and starts the transmission, so the request
    // covers the others. For 5 bytes the total is 4 and the source is buffer + 1; SerialTxByte
    // supplies those four, and its next call finds the request used up and wakes the writer. For a
    // single byte the total is 0 and the first call finishes.
    request.SetTotalCount(count - 1);
    BytesOfPort(PortOf(self)).writeSource = buffer + 1;
    storage.SetWriteRequest(request);
    // Drops releases left from earlier idle calls of SerialTxByte, which would end the wait below
    // too soon. It must precede turning on the transmitter, or this write's own release could be
    // wiped out.
    Semaphore_SetReleaseCount(storage.WriteDoneSemaphore(), 0);
    EnableTransmitter(self, true);
    ObjectMethod(self.Value(), op::kWriteFirstChar, Arguments(uint32_t(buffer[0])));
    TimeoutSemaphore_Access(storage.WriteDoneSemaphore());
  });
}

// Gives bytes to the callback until it answers false, first from the ring and then straight from
// the interrupt side. The answer counts every byte delivered, including the one at which the
// callback stopped.
uint32_t SerialServerDevice_ReadWithCallback(RAMReference self, CodeWord callback, uint32_t params) {
  FailIfAborted(self);
  uint32_t delivered = 0;
  WithTurn(self, true, [&](SerialStorageView storage) {
    const IoRequestView request = storage.ReadRecord();
    request.Clear();
    request.SetCallback(callback);
    request.SetParams(params);
    // The largest total, so that in practice the callback and not the count ends the read.
    request.SetTotalCount(0xFFFFFFFF);
    for (bool more = true; more;) {
      // Off for the count and the hand-over, for the same reason as in Read; on again while the
      // callback works through the ring, so that new bytes are not held up.
      EnableReceiver(self, false);
      const uint32_t n = CountPending(self);
      if (n == 0) {
        storage.SetReadRequest(request);
        EnableReceiver(self, true);
        TimeoutSemaphore_Access(storage.ReadDoneSemaphore());
        break;
      }
      EnableReceiver(self, true);
      for (uint32_t k = 0; k < n && more; ++k) {
        uint8_t byte = 0;
        // Nothing delivered means a flow byte was skipped, so the callback is not called for it.
        if (ReadLocalBuf(storage, &byte, 1) == 0) continue;
        more = CallByteFunction(callback, byte, params);
        // Kept in the request itself, so that FeedRequest carries on from this count if the read
        // goes over to the interrupt side.
        request.SetActualCount(request.ActualCount() + 1);
      }
    }
    delivered = request.ActualCount();
  });
  return delivered;
}

void SerialServerDevice_WriteWithCallback(RAMReference self, CodeWord callback, uint32_t params) {
  FailIfAborted(self);
  WithTurn(self, false, [&](SerialStorageView storage) {
    const IoRequestView request = storage.WriteRecord();
    request.Clear();
    request.SetCallback(callback);
    request.SetParams(params);
    storage.SetWriteRequest(request);
    Semaphore_SetReleaseCount(storage.WriteDoneSemaphore(), 0);
    uint8_t first = 0;
    // A callback with nothing to send ends the write here: no transmitter, no wait, and the claim
    // withdraws the request.
    if (!CallByteFunction(callback, first, params)) return;
    EnableTransmitter(self, true);
    ObjectMethod(self.Value(), op::kWriteFirstChar, Arguments(uint32_t(first)));
    TimeoutSemaphore_Access(storage.WriteDoneSemaphore());
  });
}

// Needs the port index, the input buffer and its size in place, the size being a power of two. It
// answers true in every case and reports trouble only by failing.
bool SerialServerDevice_InitHardware(RAMReference self) {
  // The image's servers are never made by Init, and the transient
  // semaphores of a server do not outlive a restart: a port without them
  // gets its four here, before its record copies them.
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore, f::kReadDoneSemaphore, f::kWriteDoneSemaphore})
    if (!Object_HasObject(SerialField(self, offset))) {
      // One missing semaphore replaces all four, which is why the search stops here.
      SerialServerDevice_InstallSemaphores(self);
      break;
    }
  const SerialStorageView storage(NewLockedBufferWithoutReferences(SerialStorageView::size));
  // Zeroing the words clears the request pointers, so neither direction starts with a request
  // pending.
  for (uint32_t offset = 0; offset < SerialStorageView::size; offset += 4) Board::Store32(storage.GetAddress() + offset, 0);
  SetSerialField(self, f::kSerialStorage, storage.GetAddress().Value());
  const uint32_t port = PortOf(self);
  storage.SetIndex(port);
  storage.SetSize(SerialField(self, sf::kInputBufferSize));
  storage.SetHead(0);
  storage.SetTail(0);
  storage.SetData(Address(SerialField(self, sf::kInputBuffer)));
  storage.SetFlowControl(uint8_t(ObjectMethod(self.Value(), sop::kFlowControl)));
  storage.SetSemaphores(Semaphore(self, f::kReadSemaphore), Semaphore(self, f::kWriteSemaphore),
                        Semaphore(self, f::kReadDoneSemaphore), Semaphore(self, f::kWriteDoneSemaphore));
  storage.SetTxDone(0, 0);
  // Old claims are forgotten before the record's address is published, which comes last so that
  // interrupt code cannot find a half-filled record.
  BytesOfPort(port) = {};
  (port == 0 ? serialPortAStorage : serialPortBStorage) = storage.GetAddress();
  return true;
}

void SerialServerDevice_ReleaseHardware(RAMReference self) {
  // Both directions stop and the waiters are failed before the record goes. The server's field is
  // zeroed ahead of the destruction, which tells the callers' claims to leave the record alone.
  EnableReceiver(self, false);
  EnableTransmitter(self, false);
  ReleaseAndFailAll(self);
  const SerialStorageView storage = StorageOf(self);
  SetSerialField(self, f::kSerialStorage, 0);
  BytesOfPort(PortOf(self)) = {};
  if (!storage.IsNil()) DestroyLockedBuffer(storage.GetAddress());
}

void SerialServerDevice_ReleaseDoze(RAMReference self) {
  // The count stops at 0, so a surplus release does not turn it negative.
  const int32_t count = CanPreventSleep_DozeCount(self);
  if (count > 0) CanPreventSleep_SetDozeCount(self, count - 1);
}

void SerialServerDevice_ReleaseSleep(RAMReference self) {
  const int32_t count = CanPreventSleep_SleepCount(self);
  if (count > 0) CanPreventSleep_SetSleepCount(self, count - 1);
  // Sent even when the count was already 0, so that iPower works out its own count anew; the doze
  // release sends nothing.
  SendIfThere(iPower, power_class_operations::kUpdateSleepCount);
}

uint32_t SerialServerDevice_BitRate(RAMReference self) { return SerialField(self, f::kBitRate); }
void SerialServerDevice_SetBitRate(RAMReference self, uint32_t rate) { SetSerialField(self, f::kBitRate, rate); }

// The interrupt side reads the record and not the server's field, so an open port needs both. The
// record keeps just the low 8 bits.
void SerialServerDevice_SetFlowControl(RAMReference self, uint32_t value) {
  const SerialStorageView storage = StorageOf(self);
  if (!storage.IsNil()) storage.SetFlowControl(uint8_t(value));
  SetSerialField(self, sf::kFlowControl, value);
}

void SerialServerDevice_Abort(RAMReference self) {
  // A closed port also answers true here, so a repeated abort or one on a closed port changes
  // nothing.
  if (Aborted(self)) return;
  // The flag goes up before anyone is woken, so a caller that resumes and checks sees the abort.
  SerialServer_Abort(self);
  if (const SerialStorageView storage = StorageOf(self); !storage.IsNil()) {
    storage.SetReadRequest(IoRequestView());
    storage.SetWriteRequest(IoRequestView());
  }
  EnableReceiver(self, false);
  EnableTransmitter(self, false);
  ReleaseAndFailAll(self);
}

// The failures are cleared first, because the semaphores are used again in the following steps;
// the receiver comes on last, when the ring is empty and the semaphores are ready.
void SerialServerDevice_ClearAbort(RAMReference self) {
  SerialServer_ClearAbort(self);
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore, f::kReadDoneSemaphore, f::kWriteDoneSemaphore})
    if (const RAMReference s = Semaphore(self, offset); !s.IsNil()) TimeoutSemaphore_ClearFail(s);
  ObjectMethod(self.Value(), op::kDiscardPendingData);
  // New done semaphores start with a release count of 1. Taking that here means that the next
  // transfer really waits for the interrupt side.
  for (uint32_t offset : {f::kWriteDoneSemaphore, f::kReadDoneSemaphore})
    if (const RAMReference s = Semaphore(self, offset); !s.IsNil()) TimeoutSemaphore_Access(s);
  EnableReceiver(self, true);
}

// Has no effect without a storage record, and InitHardware resets the callback, so it has to be
// set again after each opening.
void SerialServerDevice_SetTxDoneCallback(RAMReference self, CodeWord callback, uint32_t params) {
  if (const SerialStorageView storage = StorageOf(self); !storage.IsNil()) storage.SetTxDone(callback, params);
}

void SerialServerDevice_InstallSemaphores(RAMReference self) {
  for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore, f::kReadDoneSemaphore, f::kWriteDoneSemaphore}) {
    const RAMReference semaphore = Object_NewTransient(kTimeoutSemaphoreClass, 0);
    // For the two turns, 1 means free. The done semaphores get it too, and ClearAbort takes it
    // away; with 0 here, its wait would find nothing to take.
    Semaphore_SetReleaseCount(semaphore, 1);
    SetSerialField(self, offset, semaphore.Value());
  }
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Plain and Count fit methods without arguments to the table's calling form; Plain answers 0 for
// those that return nothing.
template <void (*F)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  F(Ref(s));
  return 0;
}
template <uint32_t (*F)(RAMReference)>
ArgumentWord Count(ArgumentWord s, A, uint32_t) {
  return F(Ref(s));
}

// Entries carry a name but no code word, and the installer is given only the first code word, so
// check how it numbers them before moving or inserting one.
const NamedRoutine kRoutines[] = {
    {&Plain<SerialServerDevice_DiscardPendingData>, "SerialServerDevice_DiscardPendingData"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SerialServerDevice_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "SerialServerDevice_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SerialServerDevice_Write"},
    {&Count<SerialServerDevice_CountReadPending>, "SerialServerDevice_CountReadPending"},
    {&Count<SerialServerDevice_CountWritePending>, "SerialServerDevice_CountWritePending"},
    {&Plain<SerialServerDevice_ReleaseHardware>, "SerialServerDevice_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerDevice_InitHardware(Ref(s)) ? 1 : 0; },
     "SerialServerDevice_InitHardware"},
    {&Plain<SerialServerDevice_ReleaseDoze>, "SerialServerDevice_ReleaseDoze"},
    {&Count<SerialServerDevice_BitRate>, "SerialServerDevice_BitRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_SetBitRate(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerDevice_SetBitRate"},
    // One rate serves both directions.
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(s, op::kBitRate); },
     "SerialServerDevice_ReadRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, op::kSetBitRate, Arguments(W(a.words[0]))); },
     "SerialServerDevice_SetReadRate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ObjectMethod(s, op::kBitRate); },
     "SerialServerDevice_WriteRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, op::kSetBitRate, Arguments(W(a.words[0]))); },
     "SerialServerDevice_SetWriteRate"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_SetFlowControl(Ref(s), W(a.words[0]));
       return 0;
     },
     "SerialServerDevice_SetFlowControl"},
    {&Plain<SerialServerDevice_Abort>, "SerialServerDevice_Abort"},
    {&Plain<SerialServerDevice_ClearAbort>, "SerialServerDevice_ClearAbort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SerialServerDevice_ReadWithCallback(Ref(s), W(a.words[0]), W(a.words[1]));
     },
     "SerialServerDevice_ReadWithCallback"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_WriteWithCallback(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SerialServerDevice_WriteWithCallback"},
    {&Plain<SerialServerDevice_ReleaseSleep>, "SerialServerDevice_ReleaseSleep"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The semaphores are made before the inherited method runs, which gets the arguments
       // unchanged and supplies the answer. Init does the same.
       SerialServerDevice_InstallSemaphores(Ref(s));
       return InheritedObjectMethod(kSerialServerDeviceClass, s, op::kReinitialize, a);
     },
     "SerialServerDevice_Reinitialize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_InstallSemaphores(Ref(s));
       return InheritedObjectMethod(kSerialServerDeviceClass, s, op::kInit, a);
     },
     "SerialServerDevice_Init"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerDevice_SetTxDoneCallback(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     },
     "SerialServerDevice_SetTxDoneCallback"},
};

}  // namespace

void InstallSerialServerDeviceRoutines() {
  InstallNamedRoutines(kRoutines, serial_server_code_words::kSerialServerDeviceFirst);
}
