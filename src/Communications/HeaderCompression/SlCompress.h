// TCP/IP header compression for a serial link: the compression state's
// layout and the routines that compress an outgoing packet's headers and
// rebuild a received packet's.
//
// The state is one block of bytes with no pointers inside (it may move
// between calls): a 24-byte header (SlCompressView) and then the slots
// (CStateView, 136 bytes each), the receive slots first, then the transmit
// slots. The transmit slots form a circular list by slot index; last_cs is
// the most recently used one and the slot after it the least recently used.
//
// Packets are byte ranges of the simulated memory. Compression works in
// place: a compressed header overwrites the end of the original headers and
// the packet then starts further on. Rebuilding writes the header in front
// of the received bytes, so the receive buffer needs room there for the
// largest header (kMostHeader) and 3 bytes of alignment.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

namespace slcompress {

inline constexpr uint16_t kTypeIP = 0x0021;
inline constexpr uint16_t kTypeCompressedTCP = 0x002D;
inline constexpr uint16_t kTypeUncompressedTCP = 0x002F;
inline constexpr uint32_t kMostHeader = 128;
inline constexpr uint16_t kToss = 0x1;
inline constexpr uint16_t kCompressSlotId = 0x2;

class SlCompressView : public RecordView {
 public:
  static constexpr RecordField<uint32_t> lastCsOffset{0};
  static constexpr RecordField<uint8_t> lastRecvOffset{4};
  static constexpr RecordField<uint8_t> lastXmitOffset{5};
  static constexpr RecordField<uint16_t> flagsOffset{6};
  static constexpr RecordField<uint32_t> rStatesOffset{8};
  static constexpr RecordField<uint32_t> tStatesOffset{12};
  static constexpr RecordField<uint32_t> rOffsetOffset{16};
  static constexpr RecordField<uint32_t> tOffsetOffset{20};
  static constexpr uint32_t size = 24;
  static_assert(RecordFieldsFit(size, lastCsOffset, lastRecvOffset, lastXmitOffset, flagsOffset, rStatesOffset,
                                tStatesOffset, rOffsetOffset, tOffsetOffset));

  using RecordView::RecordView;

  uint32_t LastCs() const { return Word(lastCsOffset); }
  void SetLastCs(uint32_t slot) const { SetWord(lastCsOffset, slot); }
  uint8_t LastRecv() const { return Byte(lastRecvOffset); }
  void SetLastRecv(uint8_t slot) const { SetByte(lastRecvOffset, slot); }
  uint8_t LastXmit() const { return Byte(lastXmitOffset); }
  void SetLastXmit(uint8_t slot) const { SetByte(lastXmitOffset, slot); }
  uint16_t Flags() const { return Halfword(flagsOffset); }
  void SetFlags(uint16_t flags) const { SetHalfword(flagsOffset, flags); }
  uint32_t RStates() const { return Word(rStatesOffset); }
  void SetRStates(uint32_t n) const { SetWord(rStatesOffset, n); }
  uint32_t TStates() const { return Word(tStatesOffset); }
  void SetTStates(uint32_t n) const { SetWord(tStatesOffset, n); }
  uint32_t ROffset() const { return Word(rOffsetOffset); }
  void SetROffset(uint32_t offset) const { SetWord(rOffsetOffset, offset); }
  uint32_t TOffset() const { return Word(tOffsetOffset); }
  void SetTOffset(uint32_t offset) const { SetWord(tOffsetOffset, offset); }
};

class CStateView : public RecordView {
 public:
  static constexpr RecordField<uint16_t> nextOffset{0};
  static constexpr RecordField<uint16_t> hlenOffset{2};
  static constexpr RecordField<uint8_t> idOffset{4};
  static constexpr uint32_t headerOffset = 8;
  static constexpr uint32_t size = headerOffset + kMostHeader;
  static_assert(size == 136);

  using RecordView::RecordView;

  uint16_t Next() const { return Halfword(nextOffset); }
  void SetNext(uint16_t slot) const { SetHalfword(nextOffset, slot); }
  uint16_t HLen() const { return Halfword(hlenOffset); }
  void SetHLen(uint16_t length) const { SetHalfword(hlenOffset, length); }
  uint8_t Id() const { return Byte(idOffset); }
  void SetId(uint8_t id) const { SetByte(idOffset, id); }
  Address Header() const { return GetAddress() + headerOffset; }
};

// The bytes a state of these slot counts takes.
inline constexpr uint32_t StateSize(uint32_t receiveSlots, uint32_t transmitSlots) {
  return SlCompressView::size + CStateView::size * (receiveSlots + transmitSlots);
}

// Lays a fresh state out in `state` (StateSize bytes).
void Init(SlCompressView state, uint32_t receiveSlots, uint32_t transmitSlots, bool compressSlotId);

// A packet being handed through: its protocol, first byte and length.
struct Packet {
  uint16_t protocol;
  Address bytes;
  uint32_t length;
};

// Compresses an IP packet's TCP/IP headers when it can (protocol 0x2D, or
// 0x2F for a full header naming its slot); leaves it as it is otherwise.
void CompressTCP(SlCompressView state, Packet& packet);

// Rebuilds a received packet of protocol 0x21, 0x2D or 0x2F as plain IP;
// false when it must be dropped (then later packets that do not name their
// slot are dropped too, until one does). Protocol 0 tells of a lost frame.
bool UncompressTCP(SlCompressView state, Packet& packet);

}  // namespace slcompress
