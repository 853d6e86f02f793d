/*
 * Carries IPv4 datagrams over an Ethernet adapter, together with the ARP traffic that finds
 * hardware addresses. Sending gathers a chain of pieces into the one write buffer under the write
 * turn; reading takes one frame per call and hands it to the IPv4 or the ARP handler. The two
 * sides meet in the ARP table: what the reading side enters ends a writer's wait for an address.
 * Init has to set up the buffers, timer and table before frames can move. The table of routines at
 * the end makes the methods callable with plain argument words.
 */
#include "Communications/Ethernet/EtherServer.h"

#include <algorithm>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/Ethernet/EthernetCodeWords.h"
#include "Communications/Ethernet/TinyARP.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = ether_server_fields;
namespace e = ether_frame;
namespace dop = ether_driver_operations;
namespace sop = pdu_server_operations;

uint32_t F(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void Set(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
Address AddressField(RAMReference self, uint32_t offset) { return Address(F(self, offset)); }
RAMReference Driver(RAMReference self) { return RAMReference(F(self, data_link_fields::kDriver)); }
// Compared directly with Get32 of a frame, so the field has the first octet in its top byte:
// octets 1, 2, 3, 4 are 0x01020304.
uint32_t LocalIP(RAMReference self) { return F(self, data_link_fields::kLocalIPAddress); }

// Multi-byte fields of a frame, at any alignment.
uint16_t Get16(Address at) { return uint16_t(Board::Load8(at) << 8 | Board::Load8(at + 1)); }
uint32_t Get32(Address at) { return uint32_t(Get16(at)) << 16 | Get16(at + 2); }
// Keeps the low 16 bits only, high byte first: 0x0806 is stored as 08 06. Put32 relies on the cut
// for its lower half.
void Put16(Address at, uint32_t value) {
  Board::Store8(at, uint8_t(value >> 8));
  Board::Store8(at + 1, uint8_t(value));
}
void Put32(Address at, uint32_t value) {
  Put16(at, value >> 16);
  Put16(at + 2, value);
}

void PutBroadcast(Address at) {
  for (uint32_t i = 0; i < e::kAddressBytes; ++i) Board::Store8(at + i, 0xFF);
}

// The first 4-byte aligned address at or after `at`.
Address Aligned(Address at) { return Address((at.Value() + 3) & ~3u); }

// The length counts from the destination address on. Nothing is added to a short frame here, so an
// ARP frame goes to the driver as 42 bytes.
void WriteFrame(RAMReference self, Address frame, uint32_t length) {
  ObjectMethod(Driver(self).Value(), dop::kWrite, Arguments(frame.Value(), length));
}

// Runs the body; a failure aborts the server and goes on to the caller.
template <class Body>
void AbortingOnFailure(RAMReference self, Body&& body) {
  // A plain return inside the body only leaves the body and aborts nothing; the abort has to come
  // before Fail, which does not come back.
  const RAMReference failure = Try(body);
  if (failure.IsNil()) return;
  ObjectMethod(self.Value(), sop::kAbort);
  Fail(failure);
}

// The write turn around the body, given back however it ends.
template <class Body>
void UnderWriteTurn(RAMReference self, Body&& body) {
  // Taken outside Try: if the turn cannot be had, the body does not run and no turn is given back.
  ObjectMethod(self.Value(), sop::kExclusiveWriter);
  const RAMReference failure = Try(body);
  // Comes before Fail, or a failed write would leave the turn taken.
  ObjectMethod(self.Value(), sop::kEndExclusiveWriter);
  if (!failure.IsNil()) Fail(failure);
}

// The bytes of the pieces end to end; more than `most` (or a chain that
// does not end) answers more than `most`.
uint32_t ChainLength(PDUInfoView pdu, uint32_t most) {
  // 64 bits, so that a huge piece length cannot wrap the sum back below the limit.
  uint64_t total = 0;
  uint32_t pieces = 0;
  for (PDUInfoView piece = pdu; !piece.GetAddress().IsNil(); piece = piece.Next()) {
    total += piece.Length();
    // The count of pieces ends a loop of empty pieces, which the sum would never stop. For a limit
    // of 1500 the answer is 1501, however long the chain really is.
    if (total > most || ++pieces > kMostPDUChunks) return most + 1;
  }
  return uint32_t(total);
}

// Drops frames under 34 bytes, which cannot hold a whole IPv4 header, and datagrams for any
// address but the local one.
void HandleIPv4(RAMReference self, Address frame, uint32_t length) {
  if (length < e::kSmallestIPFrame || Get32(frame + e::kIPDestination) != LocalIP(self)) return;
  const uint32_t sender = Get32(frame + e::kIPSource);
  // The sender is tied to the frame's source, so for a datagram that came through a router this is
  // the router's hardware address, and answers go back the same way.
  arpEnter(AddressField(self, f::kARPState), sender, frame + e::kSource);
  const Address reply = AddressField(self, f::kReplyBlock);
  if (IsBroadcastAddress(frame + e::kDestination))
    EtherServer_SendARP(self, reply + kReplyFrameOffset, e::kARPReply, frame + e::kSource, sender);
  // Without a client the datagram is dropped, but its sender has been learned by now.
  const RAMReference client(F(self, f::kClient));
  if (!Object_HasObject(client.Value())) return;
  const DataLinkPDUInfoView pdu(reply + kReplyPDUOffset);
  pdu.SetNext(PDUInfoView());
  // The client gets a pointer into the read buffer, and its record lies in the reply block. Later
  // reads overwrite both, so it has to finish with them or copy them before HandlePDU returns.
  pdu.SetBufPtr(frame + e::kHeaderBytes);
  // This is what the driver read less the 14 header bytes, not the total length in the IP header,
  // so padding of a short frame is still counted.
  pdu.SetLength(length - e::kHeaderBytes);
  pdu.SetProtocol(kEtherIPv4Protocol);
  ObjectMethod(client.Value(), pdu_service_operations::kHandlePDU, Arguments(pdu.GetAddress().Value()));
}

void HandleARP(RAMReference self, Address frame, uint32_t length) {
  // The 42 bytes are the Ethernet header and the whole ARP packet, so the reads below stay within
  // what was received.
  if (length < e::kARPFrameBytes) return;
  const Address arp = frame + e::kHeaderBytes;
  // Only Ethernet addresses for IPv4: other lengths would place the
  // addresses elsewhere, past the frame.
  if (Get16(arp + e::kARPHardware) != e::kHardwareEthernet || Get16(arp + e::kARPProtocol) != e::kTypeIPv4 ||
      Board::Load8(arp + e::kARPHardwareLength) != e::kAddressBytes || Board::Load8(arp + e::kARPProtocolLength) != 4)
    return;
  const uint32_t local = LocalIP(self);
  const uint32_t senderIP = Get32(arp + e::kARPSenderIP);
  const uint32_t targetIP = Get32(arp + e::kARPTargetIP);
  const Address senderHardware = arp + e::kARPSenderHardware;
  const Address table = AddressField(self, f::kARPState);
  // Drops packets that claim the local address as their sender, such as an echo of the server's
  // own announcement.
  if (senderIP == local) return;
  if (targetIP == local) {
    // Requests and replies are both entered: a reply is what a waiting WritePDU looks for, and a
    // request already tells where its sender is.
    arpEnter(table, senderIP, senderHardware);
    if (Get16(arp + e::kARPOperation) == e::kARPRequest)
      EtherServer_SendARP(self, AddressField(self, f::kReplyBlock) + kReplyFrameOffset, e::kARPReply, senderHardware, senderIP);
  } else if (IsBroadcastAddress(frame + e::kDestination)) {
    // Adds no entry, so hosts that talk among themselves cannot push useful addresses out of the
    // 16 entries.
    arpUpdate(table, senderIP, frame + e::kSource);
  }
}

}  // namespace

void EtherServer_GetMyAddress(RAMReference self, Address out) {
  CopyBytes(out, Object_PeekExtra(self), e::kAddressBytes);
}

void EtherServer_SendARP(RAMReference self, Address frame, uint16_t operation, Address targetHardware,
                         uint32_t targetIP) {
  // The target may lie in the frame being answered: it is copied first.
  CopyBytes(frame + e::kHeaderBytes + e::kARPTargetHardware, targetHardware, e::kAddressBytes);
  // The frame goes to the address named as the packet's target, so a request is broadcast only
  // because its callers pass the broadcast address.
  CopyBytes(frame + e::kDestination, frame + e::kHeaderBytes + e::kARPTargetHardware, e::kAddressBytes);
  EtherServer_GetMyAddress(self, frame + e::kSource);
  Put16(frame + e::kType, e::kTypeARP);
  const Address arp = frame + e::kHeaderBytes;
  Put16(arp + e::kARPHardware, e::kHardwareEthernet);
  Put16(arp + e::kARPProtocol, e::kTypeIPv4);
  Board::Store8(arp + e::kARPHardwareLength, e::kAddressBytes);
  Board::Store8(arp + e::kARPProtocolLength, 4);
  Put16(arp + e::kARPOperation, operation);
  EtherServer_GetMyAddress(self, arp + e::kARPSenderHardware);
  Put32(arp + e::kARPSenderIP, LocalIP(self));
  Put32(arp + e::kARPTargetIP, targetIP);
  WriteFrame(self, frame, e::kARPFrameBytes);
}

void EtherServer_Init(RAMReference self, const NewEtherServerParameters* parameters) {
  NewDataLinkServerParameters link{nilObject, 0};
  if (parameters != nullptr) link = {parameters->driver, parameters->localIPAddress};
  InheritedObjectMethod(kEtherServerClass, self.Value(), kInitOperation, Arguments(HostWord(&link)));
  // Cleared before anything is allocated, so that Finalize finds no table or blocks in a server
  // made without parameters.
  for (uint32_t offset : {f::kClient, f::kARPState, f::kARPTimer, f::kReadBuffer, f::kWriteBuffer, f::kReadBlock,
                          f::kWriteBlock, f::kReplyBlock, f::kServiceEnabled})
    Set(self, offset, 0);
  Set(self, f::kClient, nilObject.Value());
  Set(self, f::kARPTimer, nilObject.Value());
  if (parameters == nullptr) return;
  // The driver writes the address straight into the extra bytes, so the call has to lie between
  // the begin and the end of their modification.
  ObjectMethod(Driver(self).Value(), dop::kEthernetAddress, Arguments(Object_BeginModifyExtra(self).Value()));
  Object_EndModifyExtra(self);
  const Address readBlock = NewLockedBufferWithoutReferences(e::kBlockBytes);
  Set(self, f::kReadBlock, readBlock.Value());
  // Alignment takes up to 3 bytes and ReadPDU starts 2 further on: 3 + 2 + 1514 = 1519, exactly
  // the block.
  Set(self, f::kReadBuffer, Aligned(readBlock).Value());
  const Address writeBlock = NewLockedBufferWithoutReferences(e::kBlockBytes);
  Set(self, f::kWriteBlock, writeBlock.Value());
  Set(self, f::kWriteBuffer, Aligned(writeBlock).Value());
  Set(self, f::kReplyBlock, NewLockedBufferWithoutReferences(kReplyBlockBytes).Value());
  Set(self, f::kARPTimer, Object_NewTransient(kTimerClass, 0).Value());
  Set(self, f::kARPState, arpInit().Value());
}

void EtherServer_Finalize(RAMReference self) {
  if (const Address table = AddressField(self, f::kARPState); !table.IsNil()) arpFinalize(table);
  Set(self, f::kARPState, 0);
  ObjectMethod(self.Value(), data_link_operations::kStopDataLink);
  for (uint32_t offset : {f::kReadBlock, f::kWriteBlock, f::kReplyBlock}) {
    DestroyLockedBuffer(AddressField(self, offset));
    Set(self, offset, 0);
  }
  // These point into the blocks just destroyed, so they are cleared and not freed.
  Set(self, f::kReadBuffer, 0);
  Set(self, f::kWriteBuffer, 0);
  InheritedObjectMethod(kEtherServerClass, self.Value(), OperationNumber(operation_Finalize));
}

void EtherServer_SetEnabled(RAMReference self, bool on) {
  if ((F(self, f::kServiceEnabled) != 0) == on) return;
  // The flag changes last: if the packet server fails, it still shows the old state, and a later
  // call with the same value tries again.
  PDUServer_SetEnabled(self, on);
  Set(self, f::kServiceEnabled, on ? 1 : 0);
}

void EtherServer_WritePDU(RAMReference self, DataLinkPDUInfoView pdu) {
  AbortingOnFailure(self, [&] {
    // Not IPv4, or no whole header in the first piece to take the
    // destination from: dropped.
    if (pdu.Protocol() != kEtherIPv4Protocol || pdu.Length() < 20) return;
    // The length first: a datagram that is too long writes nothing.
    if (ChainLength(PDUInfoView(pdu.GetAddress()), e::kMostPayload) > e::kMostPayload) Fail(iServerAborted);
    // The turn is held through the whole ARP wait, because the address being looked up lies in the
    // shared write buffer. Other writers may wait some four seconds. On failure the turn is given
    // back first, then the server aborts.
    UnderWriteTurn(self, [&] {
      const Address frame = AddressField(self, f::kWriteBuffer);
      const Address table = AddressField(self, f::kARPState);
      // Bytes 16 to 19 of the IPv4 header are the destination. It is looked up as it stands; no
      // route or gateway is consulted.
      const uint32_t nextHop = Get32(pdu.BufPtr() + 16);
      arpLookup(table, nextHop, frame + e::kDestination);
      // The broadcast address stands for not found. Passes 1 and 3 ask and wait, passes 2 and 4
      // only wait, and each ends with a new lookup, so an answer is noticed within about a second.
      for (uint32_t pass = 1; pass <= kARPWaitPasses && IsBroadcastAddress(frame + e::kDestination); ++pass) {
        if (pass == 1 || pass == 3) {
          // The request is built after the datagram's place, so that the
          // destination looked up stays where it is.
          const Address request = frame + e::kMostFrame - e::kARPFrameBytes;
          // With the frame on a 4-byte boundary the request lands at 1514 - 42 = 1472. A datagram
          // over 1458 bytes needs that place too, which is why its pieces are copied in only after
          // the loop.
          EtherServer_SendARP(self, Aligned(request - 3), e::kARPRequest, frame + e::kDestination, nextHop);
        }
        // The reading side has to run during this wait, as it enters the reply that the next
        // lookup finds.
        Timer_BlockFor(RAMReference(F(self, f::kARPTimer)), kARPWaitMilliseconds);
        arpLookup(table, nextHop, frame + e::kDestination);
      }
      EtherServer_GetMyAddress(self, frame + e::kSource);
      Put16(frame + e::kType, e::kTypeIPv4);
      uint32_t at = e::kHeaderBytes;
      // ChainLength has limited the sum to 1500, so the frame ends at 1514 at most. The caller
      // must leave the chain unchanged until here, which can be seconds after it was measured.
      for (PDUInfoView piece(pdu.GetAddress()); !piece.GetAddress().IsNil(); piece = piece.Next()) {
        CopyBytes(frame + at, piece.BufPtr(), piece.Length());
        at += piece.Length();
      }
      WriteFrame(self, frame, at);
    });
  });
}

void EtherServer_ReadPDU(RAMReference self) {
  // The handlers run inside as well, so a client that fails while taking a datagram aborts the
  // server.
  AbortingOnFailure(self, [&] {
    // Two bytes past the boundary put the IPv4 header, 14 bytes on, at offset 16 and so on a
    // 4-byte boundary.
    const Address frame = AddressField(self, f::kReadBuffer) + 2;
    // Whatever the driver answers, the handlers' length checks work with no more than the 1514
    // bytes asked for.
    const uint32_t length = std::min<uint32_t>(
        uint32_t(ObjectMethod(Driver(self).Value(), dop::kRead, Arguments(frame.Value(), e::kMostFrame))),
        e::kMostFrame);
    if (length < e::kHeaderBytes) return;
    switch (Get16(frame + e::kType)) {
      case e::kTypeIPv4:
        HandleIPv4(self, frame, length);
        return;
      case e::kTypeARP:
        HandleARP(self, frame, length);
        return;
      default:
        return;
    }
  });
}

void EtherServer_StartDataLink(RAMReference self) {
  ObjectMethod(self.Value(), OperationNumber(operation_SetEnabled), Arguments(1u));
  // The announcement is built in the write buffer, so it needs the turn like a datagram. A failure
  // here goes to the caller without an abort.
  UnderWriteTurn(self, [&] {
    const Address frame = AddressField(self, f::kWriteBuffer);
    // SendARP first copies its target into this very field, so here the copy changes nothing, and
    // the frame's destination is then taken from it.
    PutBroadcast(frame + e::kHeaderBytes + e::kARPTargetHardware);
    EtherServer_SendARP(self, frame, e::kARPRequest, frame + e::kHeaderBytes + e::kARPTargetHardware, LocalIP(self));
  });
}

void EtherServer_Abort(RAMReference self) {
  const RAMReference driver = Driver(self);
  // A server without a driver still runs the inherited abort.
  if (Object_HasObject(driver.Value())) ObjectMethod(driver.Value(), dop::kAbort);
  InheritedObjectMethod(kEtherServerClass, self.Value(), sop::kAbort);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// One routine serves three size questions; WritePDU refuses payloads above this same number.
ArgumentWord Size1500(ArgumentWord, A, uint32_t) { return e::kMostPayload; }

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return F(Ref(s), f::kServiceEnabled) != 0; },
     "EtherServer_Enabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word counts, so 0x100 means off.
       EtherServer_SetEnabled(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "EtherServer_SetEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The client goes first, so a datagram read while the server is being disabled finds none
       // and is dropped.
       Set(Ref(s), f::kClient, nilObject.Value());
       ObjectMethod(s, OperationNumber(operation_SetEnabled), Arguments(0u));
       return 0;
     },
     "EtherServer_UnregisterClient"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EtherServer_WritePDU(Ref(s), DataLinkPDUInfoView(Address(uint32_t(a.words[0]))));
       return 0;
     },
     "EtherServer_WritePDU"},
    {&Size1500, "EtherServer_RecommendedWritePDUSize"},
    {&Size1500, "EtherServer_MaximumWritePDUSize"},
    {&Size1500, "EtherServer_MaximumReadPDUSize"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EtherServer_StartDataLink(Ref(s));
       return 0;
     },
     "EtherServer_StartDataLink"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EtherServer_Abort(Ref(s));
       return 0;
     },
     "EtherServer_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EtherServer_ReadPDU(Ref(s));
       return 0;
     },
     "EtherServer_ReadPDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Replaces an earlier client and does not enable the server; StartDataLink does that.
       Set(Ref(s), f::kClient, uint32_t(a.words[0]));
       return 0;
     },
     "EtherServer_RegisterClient"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectMethod(s, OperationNumber(operation_SetEnabled), Arguments(0u));
       return 0;
     },
     "EtherServer_StopDataLink"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EtherServer_Finalize(Ref(s));
       return 0;
     },
     "EtherServer_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EtherServer_Init(Ref(s), HostPointer<const NewEtherServerParameters*>(a.words[0]));
       return 0;
     },
     "EtherServer_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { Fail(iCannotDoThatYet); }, "EtherServer_HandlePDU"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return kEtherServerExtraBytes; }, "EtherServer_InitialExtraSize"},
};

}  // namespace

void InstallEtherServerRoutines() { InstallNamedRoutines(kRoutines, ethernet_code_words::kEtherServerFirst); }
