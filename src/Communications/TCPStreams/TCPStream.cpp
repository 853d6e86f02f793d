/*
 * Carries a stream object's bytes over a connection block of the TCP layer. Connect and Listen
 * obtain the block and keep it in the socket field, where nil means no connection. The layer then
 * calls Receive through a code word, with the stream as the link; Receive fills the shared buffer,
 * and Read empties it and credits the bytes back as window. Write bypasses the buffer and goes
 * straight to tcpSend. Receive can change the socket field and the connect state whenever other
 * actors run, so the methods that loop read them afresh on each pass. Init must come first,
 * because it makes the buffer.
 */
#include "Communications/TCPStreams/TCPStream.h"

#include <algorithm>

#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/TCPStreams/TCPStreamCodeWords.h"
#include "Communications/TCPStreams/TCPStreamSelector.h"
#include "Communications/tinytcp/TinyTCP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iServiceUnavailable;

namespace {

namespace f = tcp_stream_fields;

// The receive handler is the first of the class's routines.
constexpr CodeWord kReceive = tcp_stream_code_words::kTCPStreamFirst;
// Bytes of the buffer never handed to the window.
constexpr uint32_t kBufferSlack = 8;
// Discarded bytes are read out in pieces of this many.
constexpr uint32_t kDiscardPiece = 100;

RAMReference Buffer(RAMReference self) { return RAMReference(ReadWordField(self, f::kTCPBuffer)); }

// A nil Address records that the stream has no connection; the port and address getters, Write and
// Finalize all decide by it.
void SetSocket(RAMReference self, Address block) { WriteWordField(self, f::kTCPSocket, block.Value()); }

// For the 1616-byte buffer this gives 1608. The subtraction is unsigned, so a buffer of fewer than
// 8 bytes would wrap to a huge size.
uint32_t Usable(RAMReference self) { return Object_ExtraSize(Buffer(self)) - kBufferSlack; }

// The cap matters because the window is passed as 16 bits: a usable size of 65536 would otherwise
// be cut to a window of 0.
uint16_t Window(RAMReference self) { return uint16_t(std::min<uint32_t>(Usable(self), 0xFFFF)); }

bool IsAborted(RAMReference self) { return AbstractTCPStream_State(self) == kTCPAborted; }

// The connection's upcall: data into the buffer (what does not fit is
// dropped; the window granted keeps that from happening), an orderly end,
// or a reset that aborts the stream and fails its readers.
uint32_t Receive(Address block, uint32_t link, Address data, int32_t length) {
  // The link is the self.Value() given to tcpOpen or tcpListen. An upcall whose stream is gone
  // stops here, before any field is read.
  if (!Object_HasObject(link)) return 0;
  const RAMReference self{link};
  const RAMReference buffer = Buffer(self);
  // Data is taken before the block is compared with the socket field, so bytes that arrive while
  // tcpOpen or tcpListen is still running, with the field not yet set, are kept.
  if (length > 0) {
    const uint32_t held = SharedBuffer_ByteCount(buffer);
    // The comparison keeps the unsigned difference from wrapping. With 1608 usable and 1500 held
    // the room is 108, so an upcall of 200 bytes would store 108.
    const uint32_t room = Usable(self) > held ? Usable(self) - held : 0;
    const uint32_t n = std::min(uint32_t(length), room);
    if (n != 0) SharedBuffer_Write(buffer, data, n);
    return 0;
  }
  // Only the block now in the socket field may end or abort the stream. TCPStream_Abort relies on
  // this: it clears the field first, so the upcall of its own tcpAbort leaves here.
  if (TCPStream_Socket(self) != block) return 0;  // a connection the stream has let go of
  // A length of 0 is the orderly end; a negative length falls to the else branch as a reset.
  if (length == 0) {
    // The peer's close leaves a connected stream its connection (for what
    // it still writes); the end of one the stream closed lets it go.
    if (AbstractTCPStream_State(self) != kTCPConnected) SetSocket(self, Address());
    SharedBuffer_SetEndOfTransfer(buffer, false);
  } else {
    // With the field nil and the state aborted, a later TCPStream_Abort returns at once and
    // Finalize has nothing to wait for.
    SetSocket(self, Address());
    AbstractTCPStream_SetState(self, kTCPAborted);
    SharedBuffer_ReleaseAndFail(buffer, iServerAborted);
  }
  return 0;
}

// Ends the buffer's transfer and throws away what it holds, crediting
// each piece back to the connection; a buffer failed by a reset ends it.
void DiscardBuffered(RAMReference self) {
  const RAMReference buffer = Buffer(self);
  SharedBuffer_SetEndOfTransfer(buffer, false);
  const Address scratch = NewLockedBuffer(kDiscardPiece);
  // Catching the failure here lets the scratch buffer be destroyed below even when a reset fails
  // the buffer in the middle of a read.
  CatchException(iServerAborted, [&] {
    while (SharedBuffer_ByteCount(buffer) != 0) {
      const uint32_t n = SharedBuffer_Read(buffer, scratch, kDiscardPiece);
      // The socket is read again for each piece, since an upcall may have cleared it since the
      // last one; without a connection the bytes are simply dropped.
      if (!TCPStream_Socket(self).IsNil() && n != 0) tcpCredit(TCPStream_Socket(self), n);
      // A short piece is the last one: 250 held bytes come out as 100, 100 and 50, and the 50 ends
      // the loop.
      if (n < kDiscardPiece) break;
    }
  });
  DestroyLockedBuffer(scratch);
}

}  // namespace

CodeWord TCPStream_ReceiveHandler() { return kReceive; }

Address TCPStream_Socket(RAMReference self) { return Address(ReadWordField(self, f::kTCPSocket)); }

// The inherited Init stores the ports and the remote address, which the getters answer for as long
// as the socket is nil.
void TCPStream_Init(RAMReference self, const NewTCPStreamParameters* parameters) {
  AbstractTCPStream_Init(self, parameters);
  SetSocket(self, Address());
  // The size chosen here also fixes the window offered by Connect and Listen and the chunk size of
  // Read, as both are worked out from the buffer.
  WriteWordField(self, f::kTCPBuffer, NewSharedBuffer(InternalTransientCluster(), kTCPStreamBufferSize).Value());
}

// Resetting the state first clears an earlier abort, so that the check after tcpOpen sees only one
// that happened during the open. The socket and the connected state are written only once that
// check has passed.
void TCPStream_Connect(RAMReference self) {
  AbstractTCPStream_SetState(self, kTCPDisconnected);
  // The stored ports are words and are narrowed to 16 bits here. self.Value() is the link that
  // comes back to Receive with each upcall.
  const Address block = tcpOpen(uint16_t(ReadWordField(self, f::kLocalPort)), ReadWordField(self, f::kRemoteIPAddress),
                                uint16_t(ReadWordField(self, f::kRemotePort)), kReceive, self.Value(), Window(self));
  // The open's first upcalls can already have ended or reset it.
  if (block.IsNil() || IsAborted(self)) Fail(iDestinationNotResponding);
  SetSocket(self, block);
  AbstractTCPStream_SetState(self, kTCPConnected);
}

// Works as Connect does, but counts the stream as connected as soon as tcpListen has given a
// block.
void TCPStream_Listen(RAMReference self) {
  AbstractTCPStream_SetState(self, kTCPDisconnected);
  // The layer has no room for another connection when its blocks cannot
  // be had: that is a listen that cannot be set up, not the caller's
  // memory failure.
  Address block;
  const RAMReference failure = Try([&] {
    block = tcpListen(uint16_t(ReadWordField(self, f::kLocalPort)), kReceive, self.Value(), Window(self));
  });
  // iCannotAllocateMemory alone falls through. The assignment in the lambda never took place, so
  // block is still nil and the failure turns into iCommHardwareError below.
  if (!failure.IsNil() && failure != iCannotAllocateMemory) Fail(failure);
  if (block.IsNil()) {
    // The announcement is optional, as the indexical may not be bound yet; the failure is raised
    // either way.
    if (Object_HasObject(iServiceUnavailable.Value())) ObjectMethod(iServiceUnavailable.Value(), kAnnounceOperation);
    Fail(iCommHardwareError);
  }
  SetSocket(self, block);
  AbstractTCPStream_SetState(self, kTCPConnected);
}

// The socket field is left set on purpose of the close that follows: Receive clears it when the
// orderly end arrives and the state is no longer connected. Finalize waits for just that, so
// clearing the field here would end its wait at once.
void TCPStream_Disconnect(RAMReference self) {
  if (const Address block = TCPStream_Socket(self); !block.IsNil()) tcpClose(block);
  AbstractTCPStream_SetState(self, kTCPDisconnected);
}

// The state is set before the layer is called, so a second call, or one after a reset, does
// nothing.
void TCPStream_Abort(RAMReference self) {
  if (!Object_HasObject(self.Value()) || IsAborted(self)) return;
  AbstractTCPStream_SetState(self, kTCPAborted);
  const Address block = TCPStream_Socket(self);
  SetSocket(self, Address());  // before the abort's own upcall
  if (!block.IsNil()) tcpAbort(block);
}

// Reads in chunks of half the usable buffer and credits each before asking for the next, so the
// peer can go on sending during a read larger than the buffer. A count of 2000 becomes reads of
// 804, 804 and 392. The answer is less than count when the buffer gives a short read.
uint32_t TCPStream_Read(RAMReference self, Address destination, uint32_t count) {
  const RAMReference buffer = Buffer(self);
  const uint32_t chunk = Usable(self) / 2;
  uint32_t total = 0;
  while (total < count) {
    const uint32_t want = std::min(count - total, chunk);
    const uint32_t n = SharedBuffer_Read(buffer, destination + total, want);
    total += n;
    // Bytes left in the buffer stay readable after the connection has gone; there is then no block
    // to credit.
    if (const Address block = TCPStream_Socket(self); !block.IsNil() && n != 0) tcpCredit(block, n);
    if (n < want) break;
  }
  return total;
}

// tcpSend may take only part of the bytes, so source and count move on by what it took. If 600 of
// 1000 are taken, the next pass offers the remaining 400 after other actors have run. The socket
// is fetched on every pass because Receive may have cleared it during RunNext.
void TCPStream_Write(RAMReference self, Address source, uint32_t count) {
  while (!IsAborted(self)) {
    const Address block = TCPStream_Socket(self);
    if (block.IsNil()) {
      AbstractTCPStream_SetState(self, kTCPAborted);
      Fail(iServerAborted);
    }
    const uint32_t n = tcpSend(block, source, count);
    source = source + n;
    count -= n;
    if (count == 0) return;
    RunNext();
  }
}

uint32_t TCPStream_CountReadPending(RAMReference self) { return SharedBuffer_ByteCount(Buffer(self)); }

// Runs in three steps: empty the buffer, close, and wait for Receive to clear the socket. A stream
// without a connection has nothing to close and returns at once.
void TCPStream_Finalize(RAMReference self) {
  if (TCPStream_Socket(self).IsNil()) return;
  DiscardBuffered(self);
  TCPStream_Disconnect(self);
  // The signed difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 it
  // is 512, still below 3000.
  const uint32_t start = Now();
  while (!TCPStream_Socket(self).IsNil() && int32_t(Now() - start) < int32_t(kTCPStreamLingerMs)) RunNext();

  // Disconnect left the state at disconnected, so the abort is not skipped as a repeated one.
  if (!TCPStream_Socket(self).IsNil()) TCPStream_Abort(self);
}

// A live connection answers with its own port; the stored field serves only while there is none.
// The two remote getters below choose in the same way.
uint32_t TCPStream_LocalPort(RAMReference self) {
  const Address block = TCPStream_Socket(self);
  return block.IsNil() ? ReadWordField(self, f::kLocalPort) : tcpPort(block, tcp_local);
}

uint32_t TCPStream_RemotePort(RAMReference self) {
  const Address block = TCPStream_Socket(self);
  return block.IsNil() ? ReadWordField(self, f::kRemotePort) : tcpPort(block, tcp_remote);
}

uint32_t TCPStream_RemoteIPAddress(RAMReference self) {
  const Address block = TCPStream_Socket(self);
  return block.IsNil() ? ReadWordField(self, f::kRemoteIPAddress) : tcpAddress(block, tcp_remote);
}

// No field holds a local address, so there is nothing but 0 to answer without a connection.
uint32_t TCPStream_LocalIPAddress(RAMReference self) {
  const Address block = TCPStream_Socket(self);
  return block.IsNil() ? 0 : tcpAddress(block, tcp_local);
}

uint32_t TCPStream_ResolveHostname(RAMReference name) {
  if (!Object_HasObject(iDNSResolver.Value())) return 0;
  return uint32_t(ObjectMethod(iDNSResolver.Value(), dns_resolver_operations::kGetHostByName, Arguments(name.Value())));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Wraps a routine that takes only the stream and answers nothing in the signature the routine
// table needs; the code word's answer is then 0.
template <void (*Routine)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  Routine(Ref(s));
  return 0;
}
template <uint32_t (*Routine)(RAMReference)>
ArgumentWord Answer(ArgumentWord s, A, uint32_t) {
  return Routine(Ref(s));
}

// Position gives the code word, counted from kTCPStreamFirst. Receive must stay first because
// kReceive is that very word, and new entries belong at the end so that the others keep theirs. It
// takes its stream from the link argument, not from the self word.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Receive(Address(W(a.words[0])), W(a.words[1]), Address(W(a.words[2])), int32_t(W(a.words[3])));
     },
     "TCPStream_Receive"},
    {&Plain<&TCPStream_Connect>, "TCPStream_Connect"},
    {&Plain<&TCPStream_Listen>, "TCPStream_Listen"},
    {&Plain<&TCPStream_Disconnect>, "TCPStream_Disconnect"},
    {&Plain<&TCPStream_Abort>, "TCPStream_Abort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TCPStream_Read(Ref(s), Address(W(a.words[0])), W(a.words[1]));
     },
     "TCPStream_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TCPStream_Write(Ref(s), Address(W(a.words[0])), W(a.words[1]));
       return 0;
     },
     "TCPStream_Write"},
    {&Answer<&TCPStream_CountReadPending>, "TCPStream_CountReadPending"},
    {&Answer<&TCPStream_LocalPort>, "TCPStream_LocalPort"},
    {&Answer<&TCPStream_RemotePort>, "TCPStream_RemotePort"},
    {&Answer<&TCPStream_RemoteIPAddress>, "TCPStream_RemoteIPAddress"},
    {&Answer<&TCPStream_LocalIPAddress>, "TCPStream_LocalIPAddress"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The stream's own cleanup still needs its fields and buffer, so it comes before the
       // inherited Finalize.
       TCPStream_Finalize(Ref(s));
       return InheritedObjectMethod(kTCPStreamClass, s, OperationNumber(operation_Finalize), a);
     },
     "TCPStream_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TCPStream_Init(Ref(s), HostPointer<const NewTCPStreamParameters*>(a.words[0]));
       return 0;
     },
     "TCPStream_Init"},
};

// The class operations through which the IP layer reaches TCP: the
// abstract class's TCPInit does nothing, the TCP stream's go to the layer.
const NamedRoutine kClassRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_TCPInit"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return tcpHandler(Address(W(a.words[0]))), 0; },
     "TCPStream_TCPHandlePacket"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return tcpNotify(Address(W(a.words[0])), Address(W(a.words[1]))), 0;
     },
     "TCPStream_TCPNotify"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return tcpPoll(), 0; }, "TCPStream_TCPPoll"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return tcpInit(W(a.words[0]) != 0), 0; }, "TCPStream_TCPInit"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TCPStream_ResolveHostname(Ref(a.words[0])); },
     "TCPStream_ResolveHostname"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return tcpAbortStreams(), 0; }, "TCPStream_TCPAbortStreams"},
};

const NamedRoutine kBootRoutines[] = {
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The argument 1 arrives at TCPStream_TCPInit as words[0], which makes the call
       // tcpInit(true).
       return ClassMethod(kTCPStreamClass, operation_TCPInit, Arguments(1u)), 0;
     },
     "TCPStream_ReinitializeClass"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_TCPHandlePacket"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_TCPNotify"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_TCPPoll"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "AbstractTCPStream_TCPAbortStreams"},
};

// The image's selector, and the failures and the announcement the streams
// raise and make.
const ImageIndexical kIndexicals[] = {
    {"iTCPStreamSelector", &iTCPStreamSelector},
    {"iCannotSetAttribute", &iCannotSetAttribute},
    {"iServiceUnavailable", &iServiceUnavailable},
    {"iDestinationNotResponding", &iDestinationNotResponding},
    {"iCommHardwareError", &iCommHardwareError},
};

}  // namespace

// Each table has its own range of code words and must stay within it: kRoutines has room for 40
// entries (30220 to 30259), kClassRoutines for 10 (44310 to 44319).
void InstallTCPStreamRoutines() {
  InstallAbstractTCPStreamRoutines(tcp_stream_code_words::kAbstractTCPStreamFirst);
  InstallTCPStreamSelectorRoutines();
  hardware_server_code_words::InstallNamedRoutines(kRoutines, tcp_stream_code_words::kTCPStreamFirst);
  hardware_server_code_words::InstallNamedRoutines(kClassRoutines, tcp_stream_code_words::kTCPStreamClassFirst);
  hardware_server_code_words::InstallNamedRoutines(kBootRoutines, tcp_stream_code_words::kTCPStreamBootFirst);
  RegisterImageIndexicals(kIndexicals);
}
