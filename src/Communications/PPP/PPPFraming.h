// The byte framing of the serial link: flags, escapes, the async control
// character maps and the 16-bit frame check sequence.
//
// Sending: a frame is the flag, the address and control bytes (FF 03)
// unless option bit 1 is in force, the protocol (its high byte left out
// when option bit 2 is in force and it is 0), the payload, the ones'
// complement of the check sequence, low byte first, and a closing flag.
// Every byte between the flags goes out escaped: 7D and 7E, and bytes
// below 0x20 whose bit is set in the transmit map, as 7D and the byte XOR
// 0x20. The payload streams from the packet's chunks one byte per call
// (PPP_NextPayloadByte), so a packet is never copied whole.
//
// Receiving: bytes below 0x20 whose bit is set in the receive map are
// dropped; 7D escapes the next byte; 7E ends a frame, which is aborted when
// an escape is pending and otherwise handed on when it holds 4 bytes or
// more. A frame keeps at most kMostFrameBytes; later bytes are dropped (its
// check then fails). The frame buffer keeps kFrameHeadroom bytes free in
// front of the frame, where header decompression may rebuild a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Communications/PDUs/PDU.h"
#include "Platform/Board/RecordView.h"

namespace ppp_framing {

inline constexpr uint8_t kFlag = 0x7E;
inline constexpr uint8_t kEscape = 0x7D;
inline constexpr uint8_t kEscapeBit = 0x20;
inline constexpr uint16_t kInitialFCS = 0xFFFF;
inline constexpr uint16_t kGoodFCS = 0xF0B8;  // over a whole frame, its check bytes included
inline constexpr uint32_t kOmitAddressAndControl = 1;
inline constexpr uint32_t kCompressProtocol = 2;
inline constexpr uint32_t kMostFrameBytes = 1508;
inline constexpr uint32_t kFrameHeadroom = 128;
inline constexpr uint32_t kShortestFrame = 4;

// The 256-entry table of the check sequence.
extern const uint16_t kFCSTable[256];

uint16_t ComputeFCS(uint16_t fcs, const uint8_t* bytes, size_t count);
// The same over bytes of the simulated memory.
uint16_t ComputeFCSAt(uint16_t fcs, Address bytes, uint32_t count);

inline bool NeedsEscape(uint8_t byte, uint32_t charMap) {
  return byte == kFlag || byte == kEscape || (byte < 0x20 && ((charMap >> byte) & 1) != 0);
}

// The state of the payload writer (PPPWriteProcData): the current chunk,
// its next byte, the bytes left in it, the transmit map, and whether an
// escape byte was just handed out with the escaped byte still due.
class PPPWriteProcDataView : public RecordView {
 public:
  static constexpr RecordField<Address> pduOffset{0};
  static constexpr RecordField<Address> outBufferOffset{4};
  static constexpr RecordField<uint32_t> outBufferLengthOffset{8};
  static constexpr RecordField<uint32_t> mapOffset{12};
  static constexpr RecordField<uint8_t> sentEscapeOffset{16};
  static constexpr uint32_t size = 20;
  static_assert(RecordFieldsFit(size, pduOffset, outBufferOffset, outBufferLengthOffset, mapOffset, sentEscapeOffset));

  using RecordView::RecordView;

  PDUInfoView Pdu() const { return PDUInfoView(AddressAt(pduOffset)); }
  void SetPdu(PDUInfoView pdu) const { SetAddressAt(pduOffset, pdu.GetAddress()); }
  Address OutBuffer() const { return AddressAt(outBufferOffset); }
  void SetOutBuffer(Address bytes) const { SetAddressAt(outBufferOffset, bytes); }
  uint32_t OutBufferLength() const { return Word(outBufferLengthOffset); }
  void SetOutBufferLength(uint32_t length) const { SetWord(outBufferLengthOffset, length); }
  uint32_t Map() const { return Word(mapOffset); }
  void SetMap(uint32_t map) const { SetWord(mapOffset, map); }
  bool SentEscape() const { return Byte(sentEscapeOffset) != 0; }
  void SetSentEscape(bool sent) const { SetByte(sentEscapeOffset, sent ? 1 : 0); }

  // Starts the writer on the first chunk of `pdu` with the transmit map.
  void Start(PDUInfoView pdu, uint32_t map) const;
};

// The payload writer: the next byte to send into `byte`, false when the
// packet is done.
bool NextPayloadByte(PPPWriteProcDataView state, uint8_t& byte);

// Where a frame's bytes go: the driver of the link, or a test's buffer.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void WriteByte(uint8_t byte) = 0;
  virtual void Write(const uint8_t* bytes, uint32_t count) = 0;
  // Sends the payload the writer hands out, byte by byte.
  virtual void WritePayload(PPPWriteProcDataView writer) = 0;
};

// Sends one byte through the escaping rule.
void SendEscaped(FrameSink& sink, uint8_t byte, uint32_t charMap);

// Sends one whole frame of `protocol` with the packet's chunks as its
// payload; `writer` is scratch room for the payload writer's state.
void WriteFrame(FrameSink& sink, uint16_t protocol, PDUInfoView payload, uint32_t txOptions, uint32_t txCharMap,
                PPPWriteProcDataView writer);

// The receiving side's state: a frame being gathered in simulated memory.
class FrameReceiverView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> lengthOffset{0};
  static constexpr RecordField<uint8_t> escapedOffset{4};
  static constexpr uint32_t frameOffset = 8 + kFrameHeadroom;
  static constexpr uint32_t size = frameOffset + kMostFrameBytes;
  static_assert(frameOffset % 4 == 0);

  using RecordView::RecordView;

  uint32_t Length() const { return Word(lengthOffset); }
  void SetLength(uint32_t length) const { SetWord(lengthOffset, length); }
  bool Escaped() const { return Byte(escapedOffset) != 0; }
  void SetEscaped(bool escaped) const { SetByte(escapedOffset, escaped ? 1 : 0); }
  Address Frame() const { return GetAddress() + frameOffset; }

  void Clear() const {
    SetLength(0);
    SetEscaped(false);
  }
};

// Takes received bytes into the frame; calls `frame` (its bytes, their
// count) for every whole frame of kShortestFrame bytes or more. The
// receive map is asked again after each frame handed on (handling a frame
// may change it). Answers whether the input ended right after a flag.
using FrameHandler = std::function<void(Address frame, uint32_t length)>;
bool ReceiveBytes(FrameReceiverView receiver, const uint8_t* input, size_t count,
                  const std::function<uint32_t()>& rxCharMap, const FrameHandler& frame);

// A received frame taken apart: its protocol, and where its packet lies
// (the check bytes left out). False for a frame too short to hold them.
struct ReceivedFrame {
  uint16_t protocol = 0;
  Address packet;
  uint32_t length = 0;
};
bool ParseFrame(Address frame, uint32_t length, ReceivedFrame& parsed);

// Whether the check sequence over the whole frame, its two check bytes
// included, gives kGoodFCS.
inline bool GoodFrameCheck(Address frame, uint32_t length) {
  return ComputeFCSAt(kInitialFCS, frame, length) == kGoodFCS;
}

}  // namespace ppp_framing
