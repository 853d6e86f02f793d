/*
 * Shrinks TCP/IP headers for a serial link and rebuilds them at the other end, in the manner of
 * RFC 1144. Each end keeps the last header of a connection in a numbered slot; the sender
 * transmits differences from it and the receiver applies them to its own copy. A packet sent whole
 * fills a slot and carries the slot number in its IP protocol byte. After an error the receiver
 * drops compressed packets until one names a slot again. Init has to lay out the state before
 * either direction is used.
 */
#include "Communications/HeaderCompression/SlCompress.h"

#include "Platform/Board/SimulatedMemory.h"

namespace slcompress {

namespace {

// Bits of the change byte.
constexpr uint8_t kNewC = 0x40, kNewI = 0x20, kPush = 0x10, kNewS = 0x08, kNewA = 0x04, kNewW = 0x02, kNewU = 0x01;
// Two combinations of change bits serve as shorthand: 0x0B for sequence and acknowledgment both up
// by the last packet's data length, 0x0F for the sequence alone. No values for these bits follow.
constexpr uint8_t kSpecialI = kNewS | kNewW | kNewU;
constexpr uint8_t kSpecialD = kNewS | kNewA | kNewW | kNewU;
constexpr uint8_t kSpecialsMask = kNewS | kNewA | kNewW | kNewU;
// TCP flags.
constexpr uint8_t kFin = 0x01, kSyn = 0x02, kRst = 0x04, kTcpPush = 0x08, kAck = 0x10, kUrg = 0x20;

uint8_t L8(Address a, uint32_t at) { return Board::Load8(a + at); }
uint16_t L16(Address a, uint32_t at) { return uint16_t(L8(a, at) << 8 | L8(a, at + 1)); }
uint32_t L32(Address a, uint32_t at) { return uint32_t(L16(a, at)) << 16 | L16(a, at + 2); }
void S8(Address a, uint32_t at, uint8_t v) { Board::Store8(a + at, v); }
void S16(Address a, uint32_t at, uint32_t v) {
  S8(a, at, uint8_t(v >> 8));
  S8(a, at + 1, uint8_t(v));
}
void S32(Address a, uint32_t at, uint32_t v) {
  S16(a, at, v >> 16);
  S16(a, at + 2, v);
}
void Copy(Address to, Address from, uint32_t count) {
  // The ranges may overlap, as when data moves back by a few bytes, so the copy starts at the end
  // that would be overwritten first.
  if (to < from) {
    for (uint32_t i = 0; i < count; ++i) S8(to, i, L8(from, i));
  } else {
    for (uint32_t i = count; i-- > 0;) S8(to, i, L8(from, i));
  }
}
bool Same(Address a, Address b, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i)
    if (L8(a, i) != L8(b, i)) return false;
  return true;
}

CStateView Receive(SlCompressView state, uint32_t slot) {
  return CStateView(state.GetAddress() + state.ROffset() + CStateView::size * slot);
}
CStateView Transmit(SlCompressView state, uint32_t slot) {
  return CStateView(state.GetAddress() + state.TOffset() + CStateView::size * slot);
}

// The IP header checksum over `length` bytes, its own field taken as 0.
uint16_t HeaderChecksum(Address ip, uint32_t length) {
  // 32 bits hold the carries of a header's few words until they are folded in. Header lengths are
  // multiples of 4, so no odd byte is left over.
  uint32_t sum = 0;
  for (uint32_t i = 0; i + 1 < length; i += 2)
    if (i != 10) sum += L16(ip, i);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

// Deltas: 1 to 255 in one byte, anything else as 0 and 16 bits.
struct Deltas {
  // At most five values of three bytes each are encoded: 15 bytes.
  uint8_t bytes[16];
  uint32_t count = 0;
  // 5 becomes 05, and 300 becomes 00 01 2C. A leading zero announces the long form, so 0 itself
  // must take it too. Only the low 16 bits are kept.
  void Encode(uint32_t v) {
    if (v >= 1 && v <= 255) {
      bytes[count++] = uint8_t(v);
    } else {
      bytes[count++] = 0;
      bytes[count++] = uint8_t(v >> 8);
      bytes[count++] = uint8_t(v);
    }
  }
  // Zero is allowed as one byte for the urgent pointer and identification.
  void EncodeZ(uint32_t v) {
    if (v <= 255) {
      bytes[count++] = uint8_t(v);
    } else {
      bytes[count++] = 0;
      bytes[count++] = uint8_t(v >> 8);
      bytes[count++] = uint8_t(v);
    }
  }
};

bool Toss(SlCompressView state) {
  state.SetFlags(state.Flags() | kToss);
  return false;
}

}  // namespace

void Init(SlCompressView state, uint32_t receiveSlots, uint32_t transmitSlots, bool compressSlotId) {
  const uint32_t size = StateSize(receiveSlots, transmitSlots);
  for (uint32_t i = 0; i < size; ++i) Board::Store8(state.GetAddress() + i, 0);
  state.SetLastCs(0);
  state.SetLastRecv(0xFF);
  state.SetLastXmit(0xFF);
  // Dropping is on from the start, as there is no header to build on until a packet names a slot.
  state.SetFlags(uint16_t(kToss | (compressSlotId ? kCompressSlotId : 0)));
  state.SetRStates(receiveSlots);
  state.SetTStates(transmitSlots);
  state.SetROffset(SlCompressView::size);
  state.SetTOffset(SlCompressView::size + CStateView::size * receiveSlots);
  for (uint32_t i = 0; i < transmitSlots; ++i) {
    const CStateView slot = Transmit(state, i);
    slot.SetId(uint8_t(i));
    // Links the slots in a ring: with 4 slots, 0 leads to 3, 3 to 2, 2 to 1 and 1 to 0. The slot
    // after the last used one is the oldest, so the first connection takes 3 and the second 2.
    slot.SetNext(uint16_t(i == 0 ? transmitSlots - 1 : i - 1));
  }
  for (uint32_t i = 0; i < receiveSlots; ++i) Receive(state, i).SetId(uint8_t(i));
}

void CompressTCP(SlCompressView state, Packet& packet) {
  const Address ip = packet.bytes;
  // Up to the search for a slot, a return leaves packet and state as they were, and the packet
  // goes out unchanged.
  if (packet.protocol != kTypeIP || packet.length < 40 || state.TStates() == 0) return;
  const uint32_t ipLength = (L8(ip, 0) & 0xF) * 4;
  // 0x3FFF covers the more-fragments bit and the fragment offset, so only whole datagrams pass;
  // don't-fragment may be set.
  if (ipLength < 20 || packet.length < ipLength + 20 || L8(ip, 9) != 6 || (L16(ip, 6) & 0x3FFF) != 0) return;
  const Address th = ip + ipLength;
  // The change byte has no bits for SYN, FIN or RST, and a missing ACK could not be told either.
  if ((L8(th, 13) & (kSyn | kFin | kRst | kAck)) != kAck) return;
  const uint32_t hlen = ipLength + (L8(th, 12) >> 4) * 4;
  // The whole header must be in hand, and fit a slot.
  if (hlen > packet.length || hlen > kMostHeader || (L8(th, 12) >> 4) < 5) return;

  // Find the connection: from the most recently used slot round the list.
  const uint32_t slots = state.TStates();
  const uint32_t last = state.LastCs();
  uint32_t found = slots;
  uint32_t previous = last;
  for (uint32_t n = 0, at = last; n < slots; ++n) {
    const CStateView cs = Transmit(state, at);
    const Address old = cs.Header();
    const uint32_t oldIpLength = (L8(old, 0) & 0xF) * 4;
    // Compares source, destination and, in one 32-bit word, both ports. Length 0 marks a slot not
    // used yet.
    if (cs.HLen() != 0 && L32(old, 12) == L32(ip, 12) && L32(old, 16) == L32(ip, 16) &&
        L32(old + oldIpLength, 0) == L32(th, 0)) {
      found = at;
      break;
    }
    previous = at;
    at = cs.Next();
  }
  uint32_t slotIndex;
  bool compressible = true;
  if (found == slots) {
    // A new connection takes the least recently used slot.
    slotIndex = Transmit(state, last).Next();
    // No link changes: the slot after the reused one is now the oldest.
    state.SetLastCs(slotIndex);
    compressible = false;
  } else {
    slotIndex = found;
    if (found != last) {
      // Move it to the front: out of its place, in after the newest.
      const CStateView hit = Transmit(state, found);
      // If the hit already followed the newest slot, these three writes put the same links back,
      // and only LastCs moves.
      Transmit(state, previous).SetNext(hit.Next());
      hit.SetNext(Transmit(state, last).Next());
      Transmit(state, last).SetNext(uint16_t(found));
      state.SetLastCs(found);
    }
  }
  const CStateView cs = Transmit(state, slotIndex);
  const Address old = cs.Header();
  Deltas deltas;
  uint8_t changes = 0;
  if (compressible) {
    const uint32_t oldIpLength = (L8(old, 0) & 0xF) * 4;
    const Address oth = old + oldIpLength;
    // Whatever the deltas cannot say must be as before.
    if (L16(ip, 0) != L16(old, 0) || L16(ip, 6) != L16(old, 6) || L16(ip, 8) != L16(old, 8) ||
        oldIpLength != ipLength || L8(th, 12) != L8(oth, 12) || !Same(ip, old, 20, ipLength) ||
        !Same(th, oth, 20, hlen - ipLength))
      compressible = false;
  }
  if (compressible) {
    // Values are stored in the order urgent pointer, window, acknowledgment, sequence,
    // identification. UncompressTCP takes them in the same order, so both must change together.
    const Address oth = old + ipLength;
    if (L8(th, 13) & kUrg) {
      deltas.EncodeZ(L16(th, 18));
      changes |= kNewU;
    } else if (L16(th, 18) != L16(oth, 18)) {
      // Without the urgent flag nothing would tell the receiver that the pointer changed.
      compressible = false;
    }
    // Taken modulo 65536: a window falling from 1000 to 900 gives 0xFF9C, and the receiver's
    // 16-bit addition arrives at 900 again.
    const uint32_t window = uint16_t(L16(th, 14) - L16(oth, 14));
    if (window != 0) {
      deltas.Encode(window);
      changes |= kNewW;
    }
    // A step backwards shows as a huge unsigned number and, like any step over 65535, sends the
    // packet whole. The sequence number below works the same way, so an older retransmission is
    // not compressed.
    const uint32_t ack = L32(th, 8) - L32(oth, 8);
    if (ack != 0) {
      if (ack > 0xFFFF) compressible = false;
      deltas.Encode(ack);
      changes |= kNewA;
    }
    const uint32_t seq = L32(th, 4) - L32(oth, 4);
    if (seq != 0) {
      if (seq > 0xFFFF) compressible = false;
      deltas.Encode(seq);
      changes |= kNewS;
    }
    const uint32_t oldTotal = L16(old, 2);
    if (compressible) {
      switch (changes) {
        case 0:
          // A packet with data after a bare acknowledgment goes compressed;
          // a repeat of the last one does not.
          if (!(L16(ip, 2) != oldTotal && oldTotal == hlen)) compressible = false;
          break;
        case kSpecialI:
        case kSpecialD:
          // Real changes with these bits would be read as the shorthand, so the packet goes whole.
          compressible = false;
          break;
        case kNewS | kNewA:
          // If the last packet had 41 bytes with a 40-byte header, it carried 1 byte. When
          // sequence and acknowledgment both rise by 1, the deltas are thrown away and 0x0B says
          // it all.
          if (seq == ack && seq == oldTotal - hlen) {
            changes = kSpecialI;
            deltas.count = 0;
          }
          break;
        case kNewS:
          // After a packet of 552 bytes with a 40-byte header, a sequence up by 512 needs no
          // delta, which saves three bytes.
          if (seq == oldTotal - hlen) {
            changes = kSpecialD;
            deltas.count = 0;
          }
          break;
        default:
          break;
      }
    }
    if (compressible) {
      const uint32_t id = uint16_t(L16(ip, 4) - L16(old, 4));
      if (id != 1) {
        deltas.EncodeZ(id);
        changes |= kNewI;
      }
      if (L8(th, 13) & kTcpPush) changes |= kPush;
      const uint16_t checksum = L16(th, 16);
      // The header has to be saved, and the checksum read, before the compressed bytes are written
      // over the header's tail.
      Copy(old, ip, hlen);
      cs.SetHLen(uint16_t(hlen));
      const bool withSlot = (state.Flags() & kCompressSlotId) == 0 || state.LastXmit() != cs.Id();
      // Change byte, slot number if needed, checksum and deltas come to 19 bytes at most, less
      // than the smallest header of 40. With neither slot number nor deltas it is 3: the packet
      // then starts 37 bytes later and its data stays in place.
      const uint32_t compressed = 1 + (withSlot ? 1 : 0) + 2 + deltas.count;
      const Address start = ip + (hlen - compressed);
      uint32_t at = 0;
      S8(start, at++, uint8_t(changes | (withSlot ? kNewC : 0)));
      if (withSlot) S8(start, at++, cs.Id());
      S16(start, at, checksum);
      at += 2;
      for (uint32_t i = 0; i < deltas.count; ++i) S8(start, at++, deltas.bytes[i]);
      state.SetLastXmit(cs.Id());
      packet.bytes = start;
      packet.length -= hlen - compressed;
      packet.protocol = kTypeCompressedTCP;
      return;
    }
  }
  // Sent whole, naming its slot in the protocol byte.
  Copy(old, ip, hlen);
  cs.SetHLen(uint16_t(hlen));
  // Only after the slot was filled: with the slot number in the saved protocol byte, the next
  // comparison would fail and no packet would ever be compressed.
  S8(ip, 9, cs.Id());
  state.SetLastXmit(cs.Id());
  packet.protocol = kTypeUncompressedTCP;
}

bool UncompressTCP(SlCompressView state, Packet& packet) {
  const Address bytes = packet.bytes;
  switch (packet.protocol) {
    case kTypeIP:
      return true;
    case kTypeUncompressedTCP: {
      if (packet.length < 20) return Toss(state);
      const uint32_t slot = L8(bytes, 9);
      if (slot >= state.RStates()) return Toss(state);
      const uint32_t ipLength = (L8(bytes, 0) & 0xF) * 4;
      if (ipLength < 20 || packet.length < ipLength + 20) return Toss(state);
      const uint32_t hlen = ipLength + (L8(bytes + ipLength, 12) >> 4) * 4;
      if (hlen > kMostHeader || packet.length < hlen || (L8(bytes + ipLength, 12) >> 4) < 5) return Toss(state);
      // The slot is about to get a complete, length-checked header, so dropping can end.
      state.SetFlags(state.Flags() & ~kToss);
      state.SetLastRecv(uint8_t(slot));
      // Protocol 6, TCP, goes back before the header is saved, since later packets are rebuilt
      // from the saved copy.
      S8(bytes, 9, 6);
      const CStateView cs = Receive(state, slot);
      Copy(cs.Header(), bytes, hlen);
      S16(cs.Header(), 10, 0);
      cs.SetHLen(uint16_t(hlen));
      packet.protocol = kTypeIP;
      return true;
    }
    case kTypeCompressedTCP:
      break;
    default:
      return Toss(state);
  }
  uint32_t at = 0;
  // Past the end it gives 0 but still counts, so a single test of the position finds a packet that
  // was cut short.
  auto take = [&]() -> uint32_t { return at < packet.length ? L8(bytes, at++) : (at++, 0); };
  const uint8_t changes = uint8_t(take());
  if (changes & kNewC) {
    const uint32_t slot = take();
    if (slot >= state.RStates() || at > packet.length) return Toss(state);
    state.SetFlags(state.Flags() & ~kToss);
    state.SetLastRecv(uint8_t(slot));
  } else if (state.Flags() & kToss) {
    return false;
  }
  if (state.LastRecv() >= state.RStates()) return Toss(state);
  const CStateView cs = Receive(state, state.LastRecv());
  // A slot that no full header ever filled cannot be built on.
  if (cs.HLen() == 0) return Toss(state);
  const Address ip = cs.Header();
  const uint32_t hlen = cs.HLen();
  const uint32_t ipLength = (L8(ip, 0) & 0xF) * 4;
  const Address th = ip + ipLength;
  // Reads 05 as 5, and 00 01 2C as 300.
  auto decode = [&]() -> uint32_t {
    const uint32_t first = take();
    if (first != 0) return first;
    const uint32_t high = take();
    return high << 8 | take();
  };
  const uint32_t checksum = take() << 8;
  // Taken in a statement of its own, as C++ leaves open which of two calls in one expression runs
  // first.
  const uint32_t checksumLow = take();
  S16(th, 16, checksum | checksumLow);
  S8(th, 13, uint8_t((changes & kPush) ? L8(th, 13) | kTcpPush : L8(th, 13) & ~kTcpPush));
  // The data length of the slot's previous packet, which must be read before the total length is
  // replaced below.
  const uint32_t storedData = L16(ip, 2) - hlen;
  switch (changes & kSpecialsMask) {
    case kSpecialI:
      S32(th, 8, L32(th, 8) + storedData);
      S32(th, 4, L32(th, 4) + storedData);
      break;
    case kSpecialD:
      S32(th, 4, L32(th, 4) + storedData);
      break;
    default:
      if (changes & kNewU) {
        S8(th, 13, L8(th, 13) | kUrg);
        S16(th, 18, decode());
      } else {
        S8(th, 13, L8(th, 13) & ~kUrg);
      }
      if (changes & kNewW) S16(th, 14, L16(th, 14) + decode());
      if (changes & kNewA) S32(th, 8, L32(th, 8) + decode());
      if (changes & kNewS) S32(th, 4, L32(th, 4) + decode());
      break;
  }
  S16(ip, 4, L16(ip, 4) + ((changes & kNewI) ? decode() : 1));
  // The slot's header has been changed by now, so a short packet also turns dropping on.
  if (at > packet.length) return Toss(state);

  // Rebuild: the data back onto a 4-byte boundary, the header in front.
  const uint32_t dataLength = packet.length - at;
  Address data = bytes + at;
  const uint32_t misalignment = data.Value() & 3;
  // At least 3 bytes were taken, so moving back by up to 3 stays within the packet.
  if (dataLength != 0 && misalignment != 0) {
    Copy(data - misalignment, data, dataLength);
    data -= misalignment;
  }
  // The header usually starts before the packet's first byte, so the caller must leave room in
  // front. With the packet at 1000, 3 compressed bytes and a 40-byte header, the data moves from
  // 1003 to 1000 and the header starts at 960.
  const Address start = Address((data.Value() - hlen) & ~3u);
  if (start + hlen != data) {
    // No data to align by: the header alone is put on a boundary.
    Copy(start + hlen, data, dataLength);
    data = start + hlen;
  }
  S16(ip, 2, hlen + dataLength);
  Copy(start, ip, hlen);
  // Covers the IP header only. The TCP checksum is the one that travelled, so TCP can still detect
  // a header rebuilt wrongly.
  S16(start, 10, HeaderChecksum(start, ipLength));
  packet.bytes = start;
  packet.length = hlen + dataLength;
  packet.protocol = kTypeIP;
  return true;
}

}  // namespace slcompress
