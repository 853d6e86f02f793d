/*
 * Brings up and runs a PPP link over a serial driver: LCP first, then PAP or CHAP if the peer
 * demands it, then IPCP, after which IP packets pass between the driver and a registered client.
 * Two sides run at once and meet in the object's fields. PPPServer_StartDataLink sends requests,
 * repeats them and watches kNegotiating, while a caller of PPPServer_ReadPDU gathers frames whose
 * handlers move the state on, so the start needs a reader running beside it. Control packets and
 * client packets alike leave through PPPServer_WritePDU, one frame at a time.
 */
#include "Communications/PPP/PPPServer.h"

#include <md5.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/HeaderCompression/SlCompress.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/PPP/HasAccountInfo.h"
#include "Communications/PPP/PPPCodeWords.h"
#include "Communications/PPP/PPPFraming.h"
#include "Communications/PPP/PPPFramingOnlyServer.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// Announce passes over an announcement that holds no object, so a failure is still raised when
// these are not set.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommunicationsError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iServiceDown;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPPPAuthenticationError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPPPAccountInfoEditSteps;

namespace {

namespace f = ppp_fields;
namespace o = ppp_options;
namespace p = ppp_protocols;
namespace sop = pdu_server_operations;
using namespace ppp_framing;

// A polling actor waits this long between looks, so that the others (and
// the clock) move on while it waits.
constexpr uint32_t kPollMilliseconds = 10;
constexpr OperationNumber kPresentOperation{0xe4};

// These are the LCP codes. IPCP shares the first seven, and PAP uses 1, 2 and 3 as request, ack
// and nak, which is why a PAP request goes out as kConfigureRequest.
enum Code : uint8_t {
  kConfigureRequest = 1, kConfigureAck = 2, kConfigureNak = 3, kConfigureReject = 4,
  kTerminateRequest = 5, kTerminateAck = 6, kCodeReject = 7, kProtocolReject = 8,
  kEchoRequest = 9, kEchoReply = 10, kDiscardRequest = 11,
};

// The link's state lives in the object's fields, where other actors change it. A value held in a
// local across a delay or a driver call may be out of date.
uint32_t F(RAMReference self, uint32_t offset) { return ReadWordField(self, offset); }
void Set(RAMReference self, uint32_t offset, uint32_t value) { WriteWordField(self, offset, value); }
LCPState State(RAMReference self) { return LCPState(F(self, f::kNegotiationState)); }
void SetState(RAMReference self, LCPState state) { Set(self, f::kNegotiationState, uint32_t(state)); }
// The layer is kept as its protocol number, so it compares directly with the protocol of a
// received frame.
uint16_t Layer(RAMReference self) { return uint16_t(F(self, f::kNegotiationLayer)); }
RAMReference Driver(RAMReference self) { return RAMReference(F(self, data_link_fields::kDriver)); }

// Network byte order, high byte first. Neither reader checks a length, so the caller must know the
// bytes are there.
uint16_t Get16(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }
uint32_t Get32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}
void Put16(uint8_t* bytes, uint32_t value) {
  bytes[0] = uint8_t(value >> 8);
  bytes[1] = uint8_t(value);
}
void Put32(uint8_t* bytes, uint32_t value) {
  // The shifts run 24, 16, 8, 0, so 0x0A000005 is written as 0A 00 00 05.
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (24 - 8 * i));
}

// Whether more than `span` ms have passed since `base`, across the wrap of
// the 32-bit milliseconds.
bool Elapsed(uint32_t base, uint32_t span) { return int32_t(Now() - base) > int32_t(span); }

// The 8-bit characters of a text (none: empty), at most `most`.
std::string Narrow(uint32_t text, size_t most) {
  std::string narrow;
  if (!Object_HasObject(text)) return narrow;
  for (const char16_t c : TextCharacters(RAMReference(text))) {
    if (narrow.size() >= most) break;
    // Just the low byte of each character is kept: U+00E9 becomes E9, and U+20AC becomes AC.
    narrow.push_back(char(uint8_t(c)));
  }
  return narrow;
}

// The mark is set before the message is presented, so a second failure that arrives meanwhile
// returns at once. LinkStart leaves the mark alone, so a restarted negotiation does not announce
// again.
void Announce(RAMReference self, RAMReference announcement, bool onlyOnce) {
  if (onlyOnce && F(self, f::kAnnouncedError) != 0) return;
  Set(self, f::kAnnouncedError, 1);
  if (Object_HasObject(announcement.Value())) ObjectMethod(announcement.Value(), kPresentOperation);
}

// --- header compression ------------------------------------------------------

void StopVJCompression(RAMReference self) {
  // The field is cleared before the buffer goes, so nobody can pick up the address of a destroyed
  // state from it.
  const Address state(F(self, f::kCompState));
  Set(self, f::kCompState, 0);
  DestroyLockedBuffer(state);
}

// A newly opened IPCP needs empty slots, as the peer starts afresh too, so the old state goes
// first. If making the new one raises, kCompState is already 0. A slot count of 0 stands for a
// direction without compression.
void StartVJCompression(RAMReference self, uint32_t receiveSlots, uint32_t sendSlots, bool compressSlotId) {
  StopVJCompression(self);
  const Address state = NewLockedBufferWithoutReferences(slcompress::StateSize(receiveSlots, sendSlots));
  slcompress::Init(slcompress::SlCompressView(state), receiveSlots, sendSlots, compressSlotId);
  Set(self, f::kCompState, state.Value());
}

// Runs a received packet through decompression; false: drop it.
bool UncompressPacket(RAMReference self, ReceivedFrame& packet) {
  const Address state(F(self, f::kCompState));
  // Without a state neither kind of VJ packet can be understood, so both are dropped; other
  // protocols pass unchanged.
  if (state.IsNil()) return packet.protocol != p::kCompressedTCP && packet.protocol != p::kUncompressedTCP;
  slcompress::Packet vj{packet.protocol, packet.packet, packet.length};
  if (!slcompress::UncompressTCP(slcompress::SlCompressView(state), vj)) return false;
  // Decompression may change the protocol, the start and the length, so all three go back to the
  // caller.
  packet.protocol = vj.protocol;
  packet.packet = vj.bytes;
  packet.length = vj.length;
  return true;
}

// --- the driver ------------------------------------------------------------

void DriverWrite(RAMReference self, const uint8_t* bytes, uint32_t count) {
  // A count of 0 is passed over, which lets WritePayload flush at its end without a test. The
  // driver gets a host pointer, so the bytes must last for the whole call.
  if (count != 0) ObjectMethod(Driver(self).Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
}

// Sends a frame's bytes to the driver; the payload goes out in small pieces
// as the payload writer hands its bytes out, never as a copy of the packet.
class DriverSink : public FrameSink {
 public:
  explicit DriverSink(RAMReference self) : self_(self) {}
  void WriteByte(uint8_t byte) override { DriverWrite(self_, &byte, 1); }
  void Write(const uint8_t* bytes, uint32_t count) override { DriverWrite(self_, bytes, count); }
  void WritePayload(PPPWriteProcDataView writer) override {
    // One driver call carries up to 64 escaped bytes: 150 of them go out as 64, 64 and 22.
    uint8_t piece[64];
    uint32_t count = 0;
    uint8_t byte = 0;
    while (NextPayloadByte(writer, byte)) {
      piece[count++] = byte;
      if (count == sizeof piece) {
        DriverWrite(self_, piece, count);
        count = 0;
      }
    }
    DriverWrite(self_, piece, count);
  }

 private:
  RAMReference self_;
};

// Runs `body` with a locked buffer of `size` bytes, which goes however the
// body ends.
template <class Body>
void WithLockedBuffer(uint32_t size, Body&& body) {
  const Address buffer = NewLockedBufferWithoutReferences(size);
  // Try holds the failure back so that the buffer can be destroyed, and Fail then raises it again.
  // A return inside `body` leaves just the body, not the function that called this one.
  const RAMReference failure = Try([&] { body(buffer); });
  DestroyLockedBuffer(buffer);
  if (!failure.IsNil()) Fail(failure);
}

// Sends a control packet (its header included) as one frame.
void SendPacket(RAMReference self, uint16_t protocol, const uint8_t* bytes, uint32_t count) {
  // The record and the packet's bytes share one buffer, which is destroyed as soon as
  // PPPServer_WritePDU returns, so sending must be finished by then. The bytes move into simulated
  // memory because the payload writer reads them by Address.
  WithLockedBuffer(DataLinkPDUInfoView::size + 2 + count, [&](Address buffer) {
    const DataLinkPDUInfoView pdu(buffer);
    const Address data = buffer + DataLinkPDUInfoView::size + 2;
    for (uint32_t i = 0; i < count; ++i) Board::Store8(data + i, bytes[i]);
    // The nil next record makes this the packet's one and only chunk.
    pdu.SetNext(PDUInfoView());
    pdu.SetBufPtr(data);
    pdu.SetLength(count);
    pdu.SetProtocol(protocol);
    PPPServer_WritePDU(self, pdu);
  });
}

// A packet of `code` and `id` with `body` after its header, cut to `most`
// bytes.
void SendControl(RAMReference self, uint16_t protocol, uint8_t code, uint8_t id, const uint8_t* body,
                 uint32_t bodyLength, uint32_t most = kPPPMostControlPacket) {
  std::array<uint8_t, kMostFrameBytes> packet;
  // The 4 header bytes count in the length. An LCP request with the character map and both
  // compressions has a body of 6 + 2 + 2 = 10 bytes, so the length is 14. Because the cut comes
  // before the length is written, the field agrees with what is sent.
  const uint32_t length = std::min<uint32_t>(4 + bodyLength, std::min<uint32_t>(most, kMostFrameBytes));
  packet[0] = code;
  packet[1] = id;
  Put16(&packet[2], length);
  if (length > 4) std::memcpy(&packet[4], body, length - 4);
  SendPacket(self, protocol, packet.data(), length);
}

// The id wraps from 255 to 0. Echo requests and rejects draw on the same counter, so the id of the
// Configure-Request in flight is kept apart in kRequestId.
uint8_t NextLocalId(RAMReference self) {
  const uint32_t id = (F(self, f::kLocalId) + 1) & 0xFF;
  Set(self, f::kLocalId, id);
  return uint8_t(id);
}

// --- this end's requests --------------------------------------------------------

void RequestConfigure(RAMReference self) {
  // Each try takes a new id, so a late answer to an earlier try no longer matches kRequestId and
  // HandleControl drops it. CHAP has no case below: the peer opens that exchange, and nothing is
  // sent.
  const uint8_t id = NextLocalId(self);
  Set(self, f::kRequestId, id);
  const uint32_t local = F(self, f::kLocalOptions);
  uint8_t body[kPPPMostPAPPacket];
  uint32_t n = 0;
  switch (Layer(self)) {
    case p::kLCP:
      // An option is its type, its length and its value, and the length counts the first two bytes
      // as well. A map of 0, as LinkStart sets it, goes out as 02 06 00 00 00 00 and asks the peer
      // to escape no control characters for our sake.
      body[n++] = 2;
      body[n++] = 6;
      Put32(&body[n], F(self, f::kLocalCharMap));
      n += 4;
      if (local & o::kProtocolCompression) body[n++] = 7, body[n++] = 2;
      if (local & o::kAddressControlCompression) body[n++] = 8, body[n++] = 2;
      SendControl(self, p::kLCP, kConfigureRequest, id, body, n);
      return;
    case p::kIPCP:
      // An address of 0 asks the peer to choose one. Its choice comes back in a Configure-Nak and
      // is stored by HandleConfigureNakOrReject for the next try.
      body[n++] = 3;
      body[n++] = 6;
      Put32(&body[n], F(self, f::kLocalIP));
      n += 4;
      if (local & o::kVJ) {
        body[n++] = 2;
        body[n++] = 6;
        Put16(&body[n], p::kCompressedTCP);
        n += 2;
        // The wire carries the highest slot number, not the number of slots: 4 slots are sent as
        // 3.
        body[n++] = uint8_t(F(self, f::kLocalVJSlots) - 1);
        body[n++] = (local & o::kVJSlotCompression) ? 1 : 0;
      }
      SendControl(self, p::kIPCP, kConfigureRequest, id, body, n);
      return;
    case p::kPAP: {
      // The limit of 255 characters lets each length fit in its single byte.
      std::string name = Narrow(F(self, f::kAccountName), 255);
      std::string password = Narrow(F(self, f::kPassword), 255);
      // A field that does not fit in the packet goes empty.
      if (4 + 1 + name.size() + 1 > kPPPMostPAPPacket) name.clear();
      // Tested after the name, so a name that was emptied leaves its room to the password. The sum
      // is the header, two length bytes and both texts; keeping it within kPPPMostPAPPacket also
      // keeps the writes below inside `body`.
      if (4 + 1 + name.size() + 1 + password.size() > kPPPMostPAPPacket) password.clear();
      body[n++] = uint8_t(name.size());
      for (const char c : name) body[n++] = uint8_t(c);
      body[n++] = uint8_t(password.size());
      for (const char c : password) body[n++] = uint8_t(c);
      SendControl(self, p::kPAP, kConfigureRequest, id, body, n, kPPPMostPAPPacket);
      return;
    }
    default:
      return;
  }
}

// Builds the CHAP response from the challenge that HandleCHAP stored. Since the stored bytes stay
// until ForgetChallenge, the start loop can call this again to repeat a lost response with the
// same digest and id. With no challenge stored it does nothing.
void AnswerChallenge(RAMReference self) {
  const Address stored(F(self, f::kChapChallenge));
  if (stored.IsNil()) return;
  uint8_t body[kPPPMostControlPacket];
  uint32_t n = 0;
  if (F(self, f::kChapAlgorithm) == 5) {
    const uint32_t count = Board::Load32(stored);
    // Room for the largest input HandleCHAP stores: 1 id byte, up to 255 of password and up to 255
    // of challenge value, 511 in all.
    std::array<uint8_t, 1 + 255 + 255> bytes;
    for (uint32_t i = 0; i < count && i < bytes.size(); ++i) bytes[i] = Board::Load8(stored + 4 + i);
    // The digest is preceded by its size, 16 bytes for MD5.
    body[n++] = 16;
    PPPChapDigest(bytes.data(), std::min<uint32_t>(count, uint32_t(bytes.size())), &body[n]);
    n += 16;
  }
  for (const char c : Narrow(F(self, f::kAccountName), kPPPMostControlPacket)) {
    // The name has no length byte of its own; it ends where the packet ends. Stopping here leaves
    // room for the 4 header bytes, so SendControl has nothing to cut.
    if (4 + n >= kPPPMostControlPacket) break;
    body[n++] = uint8_t(c);
  }
  // Code 2 is the CHAP response. It carries the id of the challenge, not one of ours, because the
  // peer pairs them by it.
  SendControl(self, p::kCHAP, 2, uint8_t(F(self, f::kChapId)), body, n);
}

// After this AnswerChallenge sends nothing, so the start loop's CHAP repeats stay silent until the
// peer challenges again.
void ForgetChallenge(RAMReference self) {
  DestroyLockedBuffer(Address(F(self, f::kChapChallenge)));
  Set(self, f::kChapChallenge, 0);
}

void SendEchoRequest(RAMReference self) {
  // LCP puts a four-byte number in front of echo data. It is 0 here because RequestConfigure never
  // offers one. The request's id is not kept, as HandleEchoReply goes by the number in the reply.
  const uint8_t number[4] = {0, 0, 0, 0};
  SendControl(self, p::kLCP, kEchoRequest, NextLocalId(self), number, 4);
}

// A Code-Reject or Protocol-Reject carrying the rejected packet.
void RejectFrame(RAMReference self, uint8_t code, uint16_t protocol, const uint8_t* packet, uint32_t length) {
  std::array<uint8_t, kMostFrameBytes + 2> body;
  uint32_t n = 0;
  // A Protocol-Reject names the refused protocol in two bytes ahead of the packet; a Code-Reject
  // carries the packet alone.
  if (code == kProtocolReject) {
    Put16(&body[0], protocol);
    n = 2;
  }
  // This bound keeps the copy inside `body`. SendControl cuts once more, so that the header and
  // the protocol number fit within the limit too.
  const uint32_t copied = std::min<uint32_t>(length, kPPPMostControlPacket);
  std::memcpy(&body[n], packet, copied);
  SendControl(self, p::kLCP, code, NextLocalId(self), body.data(), n + copied);
}

// --- the peer's options -----------------------------------------------------

void ResetPeerOptions(RAMReference self, uint16_t layer) {
  // Restores what holds for a peer that has named no options: all 32 control characters escaped
  // and 1500 bytes for LCP, 4 slots for IPCP. Just the given layer's bits are cleared, so a
  // refused IPCP request does not undo what LCP settled.
  const uint32_t remote = F(self, f::kRemoteOptions);
  if (layer == p::kLCP) {
    Set(self, f::kRemoteCharMap, 0xFFFFFFFF);
    Set(self, f::kRemoteMaxRecvUnit, 1500);
    Set(self, f::kRemoteLoopbackNumber, 0);
    Set(self, f::kRemoteOptions, remote & ~o::kLCPBits);
  } else {
    Set(self, f::kRemoteVJSlots, 4);
    Set(self, f::kRemoteOptions, remote & ~o::kIPCPBits);
  }
}

// The shortest an option of the layer may be; 0: the type is not known.
uint32_t ShortestOption(uint16_t layer, uint8_t type, const uint8_t* option, uint32_t room) {
  if (layer == p::kLCP) {
    switch (type) {
      case 1: return 4;
      case 2: return 6;
      // CHAP needs a fifth byte, its algorithm, where PAP ends after the protocol. `room` is the
      // option's own size, so the protocol is read just when the option holds it.
      case 3: return room >= 4 && Get16(option + 2) == p::kCHAP ? 5 : 4;
      case 5: return 6;
      case 7: case 8: return 2;
      // An answer of 0 sends the option to `each` with no check of its length, and a request
      // handler then rejects it.
      default: return 0;
    }
  }
  switch (type) {
    case 2: return 6;
    case 3: return 6;
    default: return 0;
  }
}

// Walks the options of a Configure packet: `each` (type, option bytes,
// length) for every option of at least its shortest length. The walk stops
// at an option of length 0 or longer than the rest; a shorter option than
// its type needs goes to `tooShort`.
template <class Each, class TooShort>
void WalkOptions(uint16_t layer, const uint8_t* packet, uint32_t length, Each&& each, TooShort&& tooShort) {
  // Options start after the 4 header bytes. In a packet of length 14 with options of 6, 2 and 2
  // bytes the walk stands at 4, 10 and 12, and ends at 14.
  for (uint32_t at = 4; at + 2 <= length;) {
    const uint8_t type = packet[at];
    const uint32_t size = packet[at + 1];
    // A length of 0 would keep the walk in place for good, and one beyond the rest would read past
    // the packet. Options already walked keep their effect.
    if (size == 0 || size > length - at) return;
    const uint32_t shortest = ShortestOption(layer, type, packet + at, size);
    // Thanks to this test `each` may read the fixed positions of a known type, such as option[5]
    // of an option that needs 6 bytes, without checking again.
    if (shortest != 0 && size < shortest)
      tooShort(packet + at, size);
    else
      each(type, packet + at, size);
    at += size;
  }
}

void ProtocolOpen(RAMReference self);

void HandleConfigureRequest(RAMReference self, uint16_t layer, const uint8_t* packet, uint32_t length) {
  // Neither list can outgrow the frame. Rejected options are separate pieces of one packet, and a
  // suggestion is no longer than the option it answers: 5 bytes for a CHAP option of at least 5, 4
  // for another of at least 4.
  std::array<uint8_t, kMostFrameBytes> naks, rejects;
  uint32_t nakCount = 0, rejectCount = 0;
  auto reject = [&](const uint8_t* option, uint32_t size) {
    std::memcpy(&rejects[rejectCount], option, size);
    rejectCount += size;
  };
  auto nakAuthentication = [&](bool chap) {
    // CHAP with algorithm 5, MD5, is suggested to a peer that wants CHAP with another algorithm.
    // PAP is suggested when the protocol is neither CHAP nor PAP.
    static constexpr uint8_t kChapMD5[] = {3, 5, 0xC2, 0x23, 5};
    static constexpr uint8_t kPap[] = {3, 4, 0xC0, 0x23};
    const uint8_t* suggestion = chap ? kChapMD5 : kPap;
    const uint32_t size = chap ? sizeof kChapMD5 : sizeof kPap;
    std::memcpy(&naks[nakCount], suggestion, size);
    nakCount += size;
  };
  // Accepted values are stored during the walk, before it is known whether the whole request will
  // pass. Options too short for their type go to the same `reject` as unknown ones.
  WalkOptions(
      layer, packet, length,
      [&](uint8_t type, const uint8_t* option, uint32_t size) {
        uint32_t remote = F(self, f::kRemoteOptions);
        if (layer == p::kLCP) {
          switch (type) {
            case 1:
              // Capped at 1500: a peer that offers 4000 counts as 1500, one that offers 296 as
              // 296. PPPServer_RecommendedWritePDUSize answers with this value.
              Set(self, f::kRemoteMaxRecvUnit, std::min<uint32_t>(Get16(option + 2), 1500));
              break;
            case 2:
              // Merely noted for now; frames are sent by kTxCharMap, which takes this value over
              // in ProtocolOpen.
              Set(self, f::kRemoteCharMap, Get32(option + 2));
              break;
            case 3: {
              const uint16_t protocol = Get16(option + 2);
              if (protocol == p::kCHAP && option[4] == 5) {
                Set(self, f::kChapAlgorithm, 5);
                remote |= o::kCHAP;
              } else if (protocol == p::kCHAP) {
                nakAuthentication(true);
              } else if (protocol == p::kPAP) {
                remote |= o::kPAP;
              } else {
                nakAuthentication(false);
              }
              break;
            }
            case 5:
              Set(self, f::kRemoteLoopbackNumber, Get32(option + 2));
              break;
            case 7:
              remote |= o::kProtocolCompression;
              break;
            case 8:
              remote |= o::kAddressControlCompression;
              break;
            default:
              reject(option, size);
              break;
          }
        } else {
          switch (type) {
            case 2: {
              remote |= o::kVJ;
              const uint32_t slots = uint32_t(option[4]) + 1;
              // The default of 4 is also the ceiling, because the number can just go down: a peer
              // that offers 16 slots gets 4, and one that offers 3 gets 3.
              if (slots < F(self, f::kRemoteVJSlots)) Set(self, f::kRemoteVJSlots, slots);
              if (option[5] != 0) remote |= o::kVJSlotCompression;
              break;
            }
            case 3:
              break;
            default:
              reject(option, size);
              break;
          }
        }
        Set(self, f::kRemoteOptions, remote);
      },
      reject);
  const uint8_t id = packet[1];
  if (nakCount != 0 || rejectCount != 0) {
    // Some options of the refused request may be stored already. The peer will send a complete new
    // request, so the layer returns to its defaults.
    ResetPeerOptions(self, layer);
    // An ack sent for an earlier request no longer counts once a newer one has been refused.
    if (State(self) == LCPState::ack_sent) SetState(self, LCPState::req_sent);
    if (nakCount != 0)
      SendControl(self, layer, kConfigureNak, id, naks.data(), nakCount);
    else
      SendControl(self, layer, kConfigureReject, id, rejects.data(), rejectCount);
    return;
  }
  std::array<uint8_t, kMostFrameBytes> ack;
  // An ack repeats the request byte for byte, id and options included, with just the code changed,
  // since the peer compares it with what it sent.
  std::memcpy(ack.data(), packet, length);
  ack[0] = kConfigureAck;
  SendPacket(self, layer, ack.data(), length);
  // A layer opens when both ends have acknowledged. In ack_rcvd ours was acknowledged before, so
  // this ack completes it; in req_sent the peer's answer is still due. A request in the opened
  // state means the peer begins the layer again, so ours is sent again too.
  switch (State(self)) {
    case LCPState::ack_rcvd:
      ProtocolOpen(self);
      break;
    case LCPState::req_sent:
      SetState(self, LCPState::ack_sent);
      break;
    case LCPState::opened:
      RequestConfigure(self);
      SetState(self, LCPState::ack_sent);
      break;
    default:
      break;
  }
}

void HandleConfigureAck(RAMReference self) {
  // The counterpart of the switch in HandleConfigureRequest; HandleControl has already matched the
  // id with the latest request. In ack_sent this ack completes the layer. A second ack in ack_rcvd
  // shows the two ends out of step, so a new request goes out.
  switch (State(self)) {
    case LCPState::req_sent:
      SetState(self, LCPState::ack_rcvd);
      break;
    case LCPState::ack_rcvd:
      RequestConfigure(self);
      SetState(self, LCPState::req_sent);
      break;
    case LCPState::ack_sent:
      ProtocolOpen(self);
      break;
    default:
      break;
  }
}

void HandleConfigureNakOrReject(RAMReference self, uint16_t layer, const uint8_t* packet, uint32_t length) {
  const bool nak = packet[0] == kConfigureNak;
  WalkOptions(
      layer, packet, length,
      [&](uint8_t type, const uint8_t* option, uint32_t) {
        uint32_t local = F(self, f::kLocalOptions);
        if (nak && layer == p::kLCP) {
          if (type == 2) {
            const uint32_t map = Get32(option + 2);
            const uint32_t current = F(self, f::kLocalCharMap);
            // The peer may add characters to the map but not take away any we need, so repeated
            // Naks can just add bits. With a current map of 0x000A0000, a suggestion of 0x00020000
            // is ignored, while 0x000E0000 is taken.
            if ((map & current) == current) Set(self, f::kLocalCharMap, map);
          }
        } else if (nak) {
          if (type == 2) {
            const uint32_t slots = uint32_t(option[4]) + 1;
            if (slots >= 3 && slots <= 5) {
              Set(self, f::kLocalVJSlots, slots);
            } else {
              // A suggestion outside 3 to 5 becomes the nearer end: 16 slots become 5, and 2
              // become 3. If the peer had already sent a Nak for this option, kBadCompress is set
              // and compression is given up, so the two ends cannot go on disagreeing.
              Set(self, f::kLocalVJSlots, slots < 3 ? 3 : 5);
              if (F(self, f::kBadCompress) != 0) {
                local &= ~o::kVJ;
                if constexpr (kSimulatorBuild) DebugWarning("Compression parameter error; VJ comp disabled");
              }
            }
            Set(self, f::kBadCompress, 1);
            local = option[5] != 0 ? local | o::kVJSlotCompression : local & ~o::kVJSlotCompression;
          } else if (type == 3) {
            // This is how the peer assigns an address after a request for 0: the bytes 0A 00 00 05
            // give 0x0A000005, which the next request then asks for.
            Set(self, f::kLocalIP, Get32(option + 2));
          }
        } else if (layer == p::kLCP) {
          // A rejected option loses its bit, so RequestConfigure leaves it out of the next
          // request.
          if (type == 7) local &= ~o::kProtocolCompression;
          if (type == 8) local &= ~o::kAddressControlCompression;
        } else if (type == 2) {
          // The slot bit has no meaning without VJ, so both go.
          local &= ~(o::kVJ | o::kVJSlotCompression);
        }
        Set(self, f::kLocalOptions, local);
      },
      [](const uint8_t*, uint32_t) {});  // a suggestion too short to read is ignored
  // A new request is about to go out, so the ack of an older one no longer counts. In ack_sent the
  // state stays, because the peer's own request remains acknowledged.
  if (State(self) == LCPState::ack_rcvd) SetState(self, LCPState::req_sent);
  RequestConfigure(self);
}

void HandleTerminateRequest(RAMReference self, const uint8_t* packet, uint32_t length, uint16_t protocol) {
  // The phase is set before kNegotiating is cleared: the start loop reads the phase as soon as it
  // finds kNegotiating 0, and must find `terminated` there to fail the start.
  Set(self, f::kLinkPhase, uint32_t(LinkPhase::terminated));
  Set(self, f::kNegotiating, 0);
  Set(self, f::kShouldRetryLCP, 0);
  std::array<uint8_t, kMostFrameBytes> ack;
  std::memcpy(ack.data(), packet, length);
  ack[0] = kTerminateAck;
  SendPacket(self, protocol, ack.data(), length);
  if constexpr (kSimulatorBuild) DebugWarning("Peer terminated PPP connection");
  Announce(self, iServiceDown, true);
}

void HandleEchoRequest(RAMReference self, const uint8_t* packet, uint32_t length) {
  // 8 bytes are the header and the four-byte number. What follows them is echoed unchanged, while
  // the number is replaced by this end's own.
  if (length < 8) return;
  std::array<uint8_t, kMostFrameBytes> reply;
  std::memcpy(reply.data(), packet, length);
  reply[0] = kEchoReply;
  Put32(&reply[4], F(self, f::kLocalLoopbackNumber));
  SendPacket(self, p::kLCP, reply.data(), length);
}

void HandleEchoReply(RAMReference self, const uint8_t* packet, uint32_t length) {
  // A reply carries the number of the end that sends it, so it must equal the one the peer
  // announced, or 0 if it announced none. Clearing kNeedEcho ends the wait in
  // PPPServer_CheckDataLink. The id is not compared, so a late reply to an earlier try counts too.
  if (length >= 8 && Get32(packet + 4) == F(self, f::kRemoteLoopbackNumber)) Set(self, f::kNeedEcho, 0);
}

void AuthenticationFailed(RAMReference self) {
  if constexpr (kSimulatorBuild) DebugWarning("PPPServer - PAP/CHAP authentication failed");
  Announce(self, iPPPAuthenticationError, true);
  const uint32_t retries = F(self, f::kRetryCount);
  // While tries remain, clearing kNegotiating takes the start loop to its phase switch, which asks
  // again at once for PAP and waits for a new challenge for CHAP. With none left the flag stays
  // set, and the loop's next timeout fails the start.
  if (retries < kPPPMostRetries) {
    Set(self, f::kRetryCount, retries + 1);
    Set(self, f::kNegotiating, 0);
  }
}

// The layer has to be set before RequestConfigure, which chooses the request by it. The retry
// count begins again, so IPCP gets its full number of tries whatever the authentication used up.
void EnterIPCP(RAMReference self) {
  Set(self, f::kLinkPhase, uint32_t(LinkPhase::network));
  Set(self, f::kNegotiationLayer, p::kIPCP);
  Set(self, f::kRetryCount, 0);
  // The start loop waits for this layer too, however far the reader actors
  // have got before it looked.
  Set(self, f::kNegotiating, 1);
  SetState(self, LCPState::req_sent);
  RequestConfigure(self);
  // Restarts the retry timer, which would otherwise still run from the previous layer and repeat
  // this request too early.
  Set(self, f::kBaseTime, Now());
}

// Called when the layer in force has succeeded: both ends acknowledged LCP or IPCP, or the peer
// accepted the PAP or CHAP answer. It puts the results in force and moves on to the next layer.
void ProtocolOpen(RAMReference self) {
  switch (Layer(self)) {
    case p::kLCP: {
      const uint32_t remote = F(self, f::kRemoteOptions);
      // The agreed framing starts here: we send by the peer's options and map and receive by our
      // own map. HandleConfigureRequest sends its ack before it calls this, so that last LCP
      // packet still goes out with the default framing the peer expects.
      Set(self, f::kTxOptions, remote);
      Set(self, f::kTxCharMap, F(self, f::kRemoteCharMap));
      Set(self, f::kRxCharMap, F(self, f::kLocalCharMap));
      SetState(self, LCPState::opened);
      if constexpr (kSimulatorBuild)
        DebugWarning("LCP negotiated rx/tx char maps %.8lX/%.8lX, options %.8lX",
                     static_cast<unsigned long>(F(self, f::kRxCharMap)),
                     static_cast<unsigned long>(F(self, f::kTxCharMap)), static_cast<unsigned long>(remote));
      if (remote & (o::kPAP | o::kCHAP)) {
        // PAP is chosen if both bits are set.
        Set(self, f::kNegotiationLayer, (remote & o::kPAP) ? p::kPAP : p::kCHAP);
        Set(self, f::kLinkPhase, uint32_t(LinkPhase::authentication));
        Set(self, f::kRetryCount, 0);
        // Cleared after the layer and the phase are in place. The start loop then reaches its
        // phase switch, sets the flag again and sends the first PAP request, or waits for a CHAP
        // challenge.
        Set(self, f::kNegotiating, 0);
        if constexpr (kSimulatorBuild) DebugWarning("LCP done, entering PAP/CHAP");
      } else {
        if constexpr (kSimulatorBuild) DebugWarning("LCP done, entering IPCP");
        EnterIPCP(self);
      }
      return;
    }
    case p::kPAP:
    case p::kCHAP:
      if constexpr (kSimulatorBuild) DebugWarning("PAP/CHAP done, entering IPCP");
      EnterIPCP(self);
      return;
    case p::kIPCP: {
      const uint32_t local = F(self, f::kLocalOptions), remote = F(self, f::kRemoteOptions);
      // The directions are settled separately: our option covers what we receive, the peer's what
      // we send. If we asked for 4 slots and the peer offered none, the state gets 4 for receiving
      // and 0 for sending.
      const uint32_t receiveSlots = (local & o::kVJ) ? F(self, f::kLocalVJSlots) : 0;
      const uint32_t sendSlots = (remote & o::kVJ) ? F(self, f::kRemoteVJSlots) : 0;
      if ((local | remote) & o::kVJ)
        StartVJCompression(self, receiveSlots, sendSlots,
                           (remote & o::kVJ) != 0 && (remote & o::kVJSlotCompression) != 0);
      SetState(self, LCPState::opened);
      // Together with the network phase this tells the start loop that the link is up, so the
      // compression state has to be in place before it.
      Set(self, f::kNegotiating, 0);
      if constexpr (kSimulatorBuild) {
        const uint32_t ip = F(self, f::kLocalIP);
        if (ip == 0)
          DebugWarning("IPCP negotiated srcIP=0.0.0.0 (invalid)");
        else
          DebugWarning("IPCP negotiated srcIP=%lu.%lu.%lu.%lu, compression %ld(s)/%ld(r)",
                       static_cast<unsigned long>(ip >> 24), static_cast<unsigned long>((ip >> 16) & 0xFF),
                       static_cast<unsigned long>((ip >> 8) & 0xFF), static_cast<unsigned long>(ip & 0xFF),
                       static_cast<long>(sendSlots), static_cast<long>(receiveSlots));
      }
      return;
    }
    default:
      return;
  }
}

// LCP, IPCP and PAP packets.
void HandleControl(RAMReference self, uint16_t protocol, const uint8_t* packet, uint32_t chain) {
  // `chain` is the number of bytes that arrived, `length` what the packet claims. Padding is
  // ignored: with 20 bytes received and a length of 14, the handlers see 14. A packet that claims
  // more than arrived is dropped.
  if (chain < 4) return;
  const uint32_t length = Get16(packet + 2);
  if (length < 4 || chain < length) {
    if constexpr (kSimulatorBuild) DebugWarning("bad LCP length: %d", int(length));
    return;
  }
  const uint8_t code = packet[0], id = packet[1];
  const uint16_t layer = Layer(self);
  // A packet outside the layer in force is dropped unless it is LCP, since the peer may end, test
  // or restart the link at any stage.
  if (protocol != layer) {
    if (protocol != p::kLCP) return;
    switch (code) {
      case kConfigureRequest:
        if constexpr (kSimulatorBuild) DebugWarning("received LCP config request, restarting with LCP");
        // Just a note for the start loop, which calls LinkStart at its next timeout. The
        // negotiation is not reset here, in the middle of the reader's work.
        Set(self, f::kShouldRetryLCP, 1);
        return;
      case kTerminateRequest:
        HandleTerminateRequest(self, packet, length, protocol);
        return;
      case kEchoRequest:
        if (layer != p::kLCP) HandleEchoRequest(self, packet, length);
        return;
      case kEchoReply:
        HandleEchoReply(self, packet, length);
        return;
      default:
        return;
    }
  }
  if (protocol == p::kPAP) {
    // A PAP answer counts just for the latest request; 2 is the peer's ack and 3 its nak.
    if (id != F(self, f::kRequestId)) return;
    if (code == 2) ProtocolOpen(self);
    if (code == 3) AuthenticationFailed(self);
    return;
  }
  switch (code) {
    case kConfigureRequest:
      HandleConfigureRequest(self, protocol, packet, length);
      return;
    case kConfigureAck:
    case kConfigureNak:
    case kConfigureReject:
      if (id != F(self, f::kRequestId)) {
        if constexpr (kSimulatorBuild)
          DebugWarning("Dropping frame: expected id=%d recv id=%d", int(F(self, f::kRequestId)), int(id));
        return;
      }
      if (code == kConfigureAck)
        HandleConfigureAck(self);
      else
        HandleConfigureNakOrReject(self, protocol, packet, length);
      return;
    case kTerminateRequest:
      HandleTerminateRequest(self, packet, length, protocol);
      return;
    default:
      // Known codes without a case above, such as a Discard-Request, are dropped without an
      // answer.
      if (code == 0 || code > kDiscardRequest) RejectFrame(self, kCodeReject, protocol, packet, length);
      return;
  }
}

void HandleCHAP(RAMReference self, const uint8_t* packet, uint32_t chain) {
  const uint16_t layer = Layer(self);
  // CHAP is heard during IPCP as well, because a peer may challenge again after the first success.
  // Such a challenge is answered, but its result does not change the layer.
  if ((layer != p::kCHAP && layer != p::kIPCP) || chain < 4) return;
  const uint32_t length = Get16(packet + 2);
  if (length < 4 || chain < length) return;
  const uint8_t code = packet[0], id = packet[1];
  if (code == 1) {
    // 5 bytes are the header and the size of the value. A 16-byte value needs a length of at least
    // 21; the peer's name, which follows, is not read.
    if (length < 5 || 5u + packet[4] > length) return;
    const uint32_t valueSize = packet[4];
    const std::string secret = Narrow(F(self, f::kPassword), 255);
    // Stored as the count, then the id, the password and the challenge value, the order in which
    // CHAP's MD5 digest takes them. A 6-character password and a 16-byte value give a count of 23
    // and a buffer of 27 bytes.
    const uint32_t count = 1 + uint32_t(secret.size()) + valueSize;
    const Address stored = NewLockedBufferWithoutReferences(4 + count);
    Board::Store32(stored, count);
    Board::Store8(stored + 4, id);
    for (uint32_t i = 0; i < secret.size(); ++i) Board::Store8(stored + 5 + i, uint8_t(secret[i]));
    for (uint32_t i = 0; i < valueSize; ++i) Board::Store8(stored + 5 + uint32_t(secret.size()) + i, packet[5 + i]);
    // The old challenge goes after the new buffer is complete, so a failure to make that buffer
    // leaves the old one usable.
    ForgetChallenge(self);
    Set(self, f::kChapChallenge, stored.Value());
    Set(self, f::kChapId, id);
    AnswerChallenge(self);
    return;
  }
  // A result for another id belongs to a challenge that has since been replaced.
  if (id != F(self, f::kChapId)) return;
  if (layer == p::kCHAP) {
    // 3 is success and 4 failure, as the peer reports them.
    if (code == 3) ProtocolOpen(self);
    if (code == 4) AuthenticationFailed(self);
  }
  ForgetChallenge(self);
}

// Moves `length` bytes at `from` down to `to` (below it).
void MoveDown(Address to, Address from, uint32_t length) {
  // Copying upward from the lowest byte is what lets the two ranges overlap, since `to` lies below
  // `from`.
  for (uint32_t i = 0; i < length; ++i) Board::Store8(to + i, Board::Load8(from + i));
}

void HandleFrame(RAMReference self, Address frame, uint32_t length) {
  // Counted before the check, so damaged frames and the check bytes are included.
  Set(self, f::kInBytes, F(self, f::kInBytes) + length);
  if (!GoodFrameCheck(frame, length)) {
    Set(self, f::kInErrors, F(self, f::kInErrors) + 1);
    // A compressed header gives just the differences from the one before, so the decompressor has
    // to hear of a lost frame. An empty packet with protocol 0 tells it.
    if (const Address state(F(self, f::kCompState)); !state.IsNil() && (F(self, f::kLocalOptions) & o::kVJ)) {
      slcompress::Packet lost{0, kNilAddress, 0};
      slcompress::UncompressTCP(slcompress::SlCompressView(state), lost);
    }
    if constexpr (kSimulatorBuild)
      DebugWarning("PPP FCS error %04x, length %ld", unsigned(ComputeFCSAt(kInitialFCS, frame, length)), long(length));
    return;
  }
  ReceivedFrame parsed;
  if (!ParseFrame(frame, length, parsed)) return;
  Set(self, f::kInPackets, F(self, f::kInPackets) + 1);
  const bool vj = (F(self, f::kLocalOptions) & o::kVJ) != 0;
  // A compressed packet is not aligned first, as decompression sets up its header anew.
  if (parsed.protocol == p::kCompressedTCP && vj) {
    if (!UncompressPacket(self, parsed)) return;
  } else {
    // The packet starts behind an address, control and protocol part of varying size. With address
    // and control left out and a two-byte protocol it lies at offset 2 of the aligned frame and
    // moves down to 0. The move is at most 3 bytes and overwrites just header bytes, which
    // `parsed` already holds.
    if (!parsed.packet.IsAligned(4)) {
      const Address to(parsed.packet.Value() & ~3u);
      MoveDown(to, parsed.packet, parsed.length);
      parsed.packet = to;
    }
    if (parsed.protocol == p::kUncompressedTCP && vj && !UncompressPacket(self, parsed)) return;
  }
  const RAMReference client(F(self, f::kClient));
  if (parsed.protocol == F(self, f::kProtocol) && Object_HasObject(client.Value())) {
    WithLockedBuffer(DataLinkPDUInfoView::size + 2, [&](Address buffer) {
      const DataLinkPDUInfoView pdu(buffer);
      pdu.SetNext(PDUInfoView());
      // The record points into the receive buffer, which the next frame overwrites, so the client
      // must take what it needs before kHandlePDU returns.
      pdu.SetBufPtr(parsed.packet);
      pdu.SetLength(parsed.length);
      pdu.SetProtocol(parsed.protocol);
      ObjectMethod(client.Value(), pdu_service_operations::kHandlePDU, Arguments(buffer.Value()));
    });
    return;
  }
  std::array<uint8_t, kMostFrameBytes> packet;
  for (uint32_t i = 0; i < parsed.length; ++i) packet[i] = Board::Load8(parsed.packet + i);
  switch (parsed.protocol) {
    case p::kLCP:
    case p::kPAP:
    case p::kIPCP:
      HandleControl(self, parsed.protocol, packet.data(), parsed.length);
      return;
    case p::kCHAP:
      HandleCHAP(self, packet.data(), parsed.length);
      return;
    default:
      // PPP control protocols have numbers from 0x8000 up, and a refusal tells the peer to stop
      // trying them. Unwanted data packets below that are dropped without an answer.
      if (parsed.protocol >= 0x8000)
        RejectFrame(self, kProtocolReject, parsed.protocol, packet.data(), parsed.length);
      else if constexpr (kSimulatorBuild)
        DebugWarning("unwanted PDU for %04x", unsigned(parsed.protocol));
      return;
  }
}

// --- starting the link ----------------------------------------------------------

void LinkStart(RAMReference self) {
  Set(self, f::kNegotiationLayer, p::kLCP);
  // Until LCP opens, all control characters are escaped when sent and dropped when they arrive
  // bare, since neither end knows yet what the line lets through.
  Set(self, f::kTxCharMap, 0xFFFFFFFF);
  Set(self, f::kRxCharMap, 0xFFFFFFFF);
  Set(self, f::kTxOptions, 0);
  Set(self, f::kLocalOptions, 0xF | o::kVJ | o::kVJSlotCompression);
  Set(self, f::kLocalCharMap, 0);
  Set(self, f::kLocalLoopbackNumber, 0);
  // The address to ask for; if it is 0 the peer has to supply one.
  Set(self, f::kLocalIP, F(self, data_link_fields::kLocalIPAddress));
  Set(self, f::kLocalVJSlots, 4);
  Set(self, f::kLinkPhase, uint32_t(LinkPhase::establishment));
  SetState(self, LCPState::starting);
  Set(self, f::kRequestId, 0);
  Set(self, f::kRetryCount, 0);
  Set(self, f::kFailureCount, 0);
  Set(self, f::kBadCompress, 0);
  Set(self, f::kShouldRetryLCP, 0);
  Set(self, f::kNegotiating, 1);
  ResetPeerOptions(self, p::kLCP);
  ResetPeerOptions(self, p::kIPCP);
  Set(self, f::kStartTime, Now());
  // The request goes out last, because its answer may be handled by the reading actor and must
  // find all the fields reset.
  SetState(self, LCPState::req_sent);
  RequestConfigure(self);
}

// It does not return, which is why the phase switch in PPPServer_StartDataLink needs no break
// after it.
[[noreturn]] void FailStart(RAMReference self, RAMReference failure) {
  if constexpr (kSimulatorBuild) {
    const uint32_t ms = Now() - F(self, f::kStartTime);
    DebugWarning(Layer(self) == p::kIPCP ? "%3lu.%03lu IPCP negotiation failed." : "%3lu.%03lu LCP negotiation failed.",
                 static_cast<unsigned long>(ms / 1000), static_cast<unsigned long>(ms % 1000));
  }
  Announce(self, iCommunicationsError, true);
  Fail(failure);
}

}  // namespace

// The caller must have joined the id, the secret and the challenge value in that order; this
// hashes them as one run.
void PPPChapDigest(const uint8_t* bytes, uint32_t count, uint8_t digest[16]) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, bytes, count);
  MD5Final(digest, &context);
}

void PPPServer_Init(RAMReference self, const NewPPPServerParameters* parameters) {
  // Without parameters the link uses serial port A and the address 0, which leaves the choice to
  // the peer.
  NewDataLinkServerParameters link{iSerialAServer, 0};
  if (parameters != nullptr) link = {parameters->driver, parameters->localIPAddress};
  InheritedObjectMethod(kPPPServerClass, self.Value(), kInitOperation, Arguments(HostWord(&link)));
  if (parameters != nullptr) {
    ObjectMethod(self.Value(), account_info_operations::kSetAccountName, Arguments(parameters->accountName.Value()));
    ObjectMethod(self.Value(), account_info_operations::kSetPassword, Arguments(parameters->password.Value()));
    ObjectMethod(self.Value(), account_info_operations::kSetPromptForPassword,
                 Arguments(uint32_t(parameters->promptForPassword != 0)));
    Set(self, f::kUseTerminalWindow, parameters->useTerminalWindow != 0);
  } else {
    ObjectMethod(self.Value(), account_info_operations::kSetPromptForPassword, Arguments(0u));
    Set(self, f::kUseTerminalWindow, 0);
  }
  Set(self, f::kLinkPhase, uint32_t(LinkPhase::dead));
  SetState(self, LCPState::initial);
  Set(self, f::kProtocol, 0);
  Set(self, f::kNeedEcho, 0);
  Set(self, f::kAnnouncedError, 0);
  Set(self, f::kServiceEnabled, 0);
  Set(self, f::kCompState, 0);
  Set(self, f::kRemoteMaxRecvUnit, 1500);
}

void PPPServer_WritePDU(RAMReference self, DataLinkPDUInfoView pdu) {
  // Client packets, answers from the reading actor and repeated requests may be sent at the same
  // time; exclusive writing keeps their bytes from mixing on the line. Try makes sure the hold is
  // given up when the driver raises, and the failure is raised again afterwards.
  ObjectMethod(self.Value(), sop::kExclusiveWriter);
  const RAMReference failure = Try([&] {
    DriverSink sink(self);
    WithLockedBuffer(PPPWriteProcDataView::size + DataLinkPDUInfoView::size + 2, [&](Address writer) {
      // A copy of the packet's first record, which compression may change.
      const DataLinkPDUInfoView copy(writer + PPPWriteProcDataView::size);
      copy.SetNext(pdu.Next());
      copy.SetBufPtr(pdu.BufPtr());
      copy.SetLength(pdu.Length());
      copy.SetProtocol(pdu.Protocol());
      const Address state(F(self, f::kCompState));
      // The compression slots change with each packet, so this has to happen under the same
      // exclusive hold as the sending: the peer must see the packets in the order in which they
      // were compressed.
      if (copy.Protocol() == p::kIP && (F(self, f::kRemoteOptions) & o::kVJ) && !state.IsNil()) {
        slcompress::Packet vj{copy.Protocol(), copy.BufPtr(), copy.Length()};
        slcompress::CompressTCP(slcompress::SlCompressView(state), vj);
        // The copied record takes the result, so the caller's record stays as it was.
        copy.SetProtocol(vj.protocol);
        copy.SetBufPtr(vj.bytes);
        copy.SetLength(vj.length);
      }
      WriteFrame(sink, copy.Protocol(), PDUInfoView(copy.GetAddress()), F(self, f::kTxOptions),
                 F(self, f::kTxCharMap), PPPWriteProcDataView(writer));
    });
    // Counts the caller's packet before compression, framing and escaping, unlike kInBytes, which
    // counts whole frames.
    Set(self, f::kOutBytes, F(self, f::kOutBytes) + PDU_PDULength(PDUInfoView(pdu.GetAddress())));
    Set(self, f::kOutPackets, F(self, f::kOutPackets) + 1);
  });
  ObjectMethod(self.Value(), sop::kEndExclusiveWriter);
  if (!failure.IsNil()) Fail(failure);
}

void PPPServer_ReadPDU(RAMReference self) {
  // One reader at a time, because the bytes of a frame must all reach the same receiver state. As
  // in PPPServer_WritePDU, Try lets the hold end when something raises.
  ObjectMethod(self.Value(), sop::kExclusiveReader);
  const RAMReference failure = Try([&] {
    WithLockedBuffer(FrameReceiverView::size, [&](Address buffer) {
      const FrameReceiverView receiver(buffer);
      receiver.Clear();
      const RAMReference driver = Driver(self);
      std::array<uint8_t, 256> input;
      for (;;) {
        // Wait for a byte, then take what else is already there.
        uint32_t pending = 0;
        while ((pending = uint32_t(ObjectMethod(driver.Value(), kCountReadPendingOperation))) == 0)
          DelayMilliseconds(kPollMilliseconds);
        // At most 256 bytes are taken per read, so 600 waiting bytes need three.
        const uint32_t wanted = std::min<uint32_t>(pending, uint32_t(input.size()));
        const uint32_t got = uint32_t(
            ObjectMethod(driver.Value(), kStreamReadOperation, Arguments(HostWord(input.data()), wanted)));
        const bool afterFlag = ReceiveBytes(
            receiver, input.data(), std::min<uint32_t>(got, wanted), [&] { return F(self, f::kRxCharMap); },
            [&](Address frame, uint32_t length) { HandleFrame(self, frame, length); });
        // It returns just when the input stops right after a flag, between two frames. The
        // receiver state goes with the buffer, so returning earlier would lose the part of a frame
        // already gathered.
        if (afterFlag) return;
      }
    });
  });
  ObjectMethod(self.Value(), sop::kEndExclusiveReader);
  if (!failure.IsNil()) Fail(failure);
}

// Returns once IPCP is open, or raises. The loop sends and repeats requests, while the answers are
// handled by whoever runs PPPServer_ReadPDU. When a handler clears kNegotiating, the inner loop
// ends and kLinkPhase tells what happened.
void PPPServer_StartDataLink(RAMReference self, RAMReference announcement) {
  // The terminal window (useTerminalWindow) is not in the image yet.
  if (F(self, f::kPromptForPassword) != 0 && Object_HasObject(iPPPAccountInfoEditSteps.Value()))
    ObjectMethod(iPPPAccountInfoEditSteps.Value(), OperationNumber(operation_PromptForAccountInfo),
                 Arguments(self.Value(), announcement.Value(), kPPPPromptMilliseconds));
  // NextLocalId adds 1 first, so the first request carries id 31.
  Set(self, f::kLocalId, 30);
  ObjectMethod(self.Value(), OperationNumber(operation_SetEnabled), Arguments(1u));
  LinkStart(self);
  Set(self, f::kBaseTime, Now());
  for (;;) {
    while (F(self, f::kNegotiating) != 0) {
      if (!Elapsed(F(self, f::kBaseTime), kPPPRetryMilliseconds)) {
        DelayMilliseconds(kPollMilliseconds);
        continue;
      }
      // A restart asked for by the peer is not counted as a retry: LinkStart sets the count back
      // to 0.
      if (F(self, f::kShouldRetryLCP) != 0) {
        LinkStart(self);
        Set(self, f::kBaseTime, Now());
        continue;
      }
      const uint32_t retries = F(self, f::kRetryCount) + 1;
      Set(self, f::kRetryCount, retries);
      // The first request is not counted, so a layer gets kPPPMostRetries repeats, and the timeout
      // after the last of them fails the start.
      if (retries > kPPPMostRetries) FailStart(self, iCommHardwareError);
      if (Layer(self) == p::kCHAP) {
        AnswerChallenge(self);
      } else {
        // The new request needs an ack of its own, so one received for the previous request is
        // given up.
        if (State(self) == LCPState::ack_rcvd) SetState(self, LCPState::req_sent);
        RequestConfigure(self);
      }
      Set(self, f::kBaseTime, Now());
    }
    switch (LinkPhase(F(self, f::kLinkPhase))) {
      case LinkPhase::authentication:
        // The handlers cleared the flag to get here, and it has to be set again for the inner loop
        // to wait for the result. For CHAP nothing is sent, as the peer speaks first.
        Set(self, f::kNegotiating, 1);
        if (Layer(self) != p::kCHAP) RequestConfigure(self);
        Set(self, f::kBaseTime, Now());
        continue;
      case LinkPhase::terminated:
        if constexpr (kSimulatorBuild) DebugWarning("negotiation terminated by peer");
        FailStart(self, iServerAborted);
      case LinkPhase::network:
        // IPCP may open without the peer having supplied an address, and a link without one is of
        // no use.
        if (F(self, f::kLocalIP) == 0) FailStart(self, iCommHardwareError);
        ObjectMethod(self.Value(), data_link_operations::kSetLocalIPAddress, Arguments(F(self, f::kLocalIP)));
        return;
      default:
        FailStart(self, iCommHardwareError);
    }
  }
}

bool PPPServer_CheckDataLink(RAMReference self) {
  if (LinkPhase(F(self, f::kLinkPhase)) != LinkPhase::network || !DataLinkServer_CheckDataLink(self)) return false;
  // Set before the request goes out, so that a quick reply cannot be overwritten and lost.
  Set(self, f::kNeedEcho, 1);
  bool alive = false;
  const RAMReference failure = Try([&] {
    for (uint32_t tries = 0; tries < kPPPEchoTries && !alive; ++tries) {
      SendEchoRequest(self);
      const uint32_t base = Now();
      // Each try waits up to kPPPEchoMilliseconds before another request is sent.
      while (!Elapsed(base, kPPPEchoMilliseconds)) {
        if (F(self, f::kNeedEcho) == 0 || LinkPhase(F(self, f::kLinkPhase)) != LinkPhase::network) {
          alive = true;
          break;
        }
        DelayMilliseconds(kPollMilliseconds);
      }
    }
  });
  // An abort during the wait means the link is being shut down, so the answer is false; any other
  // failure is raised to the caller.
  if (!failure.IsNil() && failure != iServerAborted) Fail(failure);
  return failure.IsNil() && alive;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

template <uint32_t Value>
ArgumentWord Constant(ArgumentWord, A, uint32_t) {
  return Value;
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return F(Ref(s), f::kServiceEnabled); }, "PPPServer_Enabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just the low byte counts as the Boolean, so a word of 0x100 reads as false.
       const bool on = (a.words[0] & 0xFF) != 0;
       // Asking for the state already in force does nothing, so PDUServer_SetEnabled sees just
       // real changes.
       if ((F(Ref(s), f::kServiceEnabled) != 0) != on) {
         PDUServer_SetEnabled(Ref(s), on);
         Set(Ref(s), f::kServiceEnabled, on);
       }
       return 0;
     },
     "PPPServer_SetEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (F(Ref(s), f::kProtocol) == p::kIP) {
         Set(Ref(s), f::kClient, 0);
         Set(Ref(s), f::kProtocol, 0);
       }
       return 0;
     },
     "PPPServer_UnregisterClient"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PPPServer_WritePDU(Ref(s), DataLinkPDUInfoView(Address(uint32_t(a.words[0]))));
       return 0;
     },
     "PPPServer_WritePDU"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return F(Ref(s), f::kRemoteMaxRecvUnit); },
     "PPPServer_RecommendedWritePDUSize"},
    {&Constant<1500>, "PPPServer_MaximumWritePDUSize"},
    {&Constant<1500>, "PPPServer_MaximumReadPDUSize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PPPServer_StartDataLink(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PPPServer_StartDataLink"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference driver = Driver(Ref(s));
       if (Object_HasObject(driver.Value())) ObjectMethod(driver.Value(), communication_stream_operations::kAbort);
       InheritedObjectMethod(kPPPServerClass, s, sop::kAbort);
       return 0;
     },
     "PPPServer_Abort"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PPPServer_ReadPDU(Ref(s));
       return 0;
     },
     "PPPServer_ReadPDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The client goes in before the protocol, which HandleFrame compares first, so a packet
       // that arrives in between is not handed to an earlier client.
       Set(Ref(s), f::kClient, uint32_t(a.words[0]));
       Set(Ref(s), f::kProtocol, p::kIP);
       return 0;
     },
     "PPPServer_RegisterClient"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The server is switched off before its address is cleared, and both go through the
       // object's operations.
       ObjectMethod(s, OperationNumber(operation_SetEnabled), Arguments(0u));
       ObjectMethod(s, data_link_operations::kSetLocalIPAddress, Arguments(0u));
       if constexpr (kSimulatorBuild)
         DebugWarning("in: %ld bytes (%ld/%ld pkts), out %ld bytes (%ld pkts)", long(F(Ref(s), f::kInBytes)),
                      long(F(Ref(s), f::kInPackets)), long(F(Ref(s), f::kInErrors)), long(F(Ref(s), f::kOutBytes)),
                      long(F(Ref(s), f::kOutPackets)));
       return 0;
     },
     "PPPServer_StopDataLink"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PPPServer_CheckDataLink(Ref(s)) ? 1 : 0; },
     "PPPServer_CheckDataLink"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Both buffers belong to this object and are found through its fields, so they are released
       // before the inherited Finalize.
       Set(Ref(s), f::kLinkPhase, uint32_t(LinkPhase::dead));
       StopVJCompression(Ref(s));
       ForgetChallenge(Ref(s));
       return InheritedObjectMethod(kPPPServerClass, s, OperationNumber(operation_Finalize));
     },
     "PPPServer_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PPPServer_Init(Ref(s), HostPointer<const NewPPPServerParameters*>(a.words[0]));
       return 0;
     },
     "PPPServer_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { Fail(iCannotDoThatYet); }, "PPPServer_HandlePDU"},
    {&WordFieldGetter<f::kAccountName>, "PPPServer_AccountName"},
    {&WordFieldSetter<f::kAccountName>, "PPPServer_SetAccountName"},
    {&WordFieldGetter<f::kPassword>, "PPPServer_Password"},
    {&WordFieldSetter<f::kPassword>, "PPPServer_SetPassword"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return F(Ref(s), f::kPromptForPassword) != 0; },
     "PPPServer_PromptForPassword"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Set(Ref(s), f::kPromptForPassword, (a.words[0] & 0xFF) != 0 ? 1 : 0);
       return 0;
     },
     "PPPServer_SetPromptForPassword"},
};

}  // namespace

// This one call also installs the routines of the framing-only server and of the account
// information, so a caller need not install those separately.
void InstallPPPServerRoutines() {
  InstallNamedRoutines(kRoutines, ppp_code_words::kPPPServerFirst);
  InstallPPPFramingOnlyServerRoutines();
  InstallHasAccountInfoRoutines();
}
