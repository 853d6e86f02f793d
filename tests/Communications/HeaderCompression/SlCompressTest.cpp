// TCP/IP header compression on packets built here byte by byte (IPv4 and
// TCP headers with correct checksums) in simulated memory: what passes
// unchanged, the compressed forms written out by hand, the slot list, the
// toss after an error, and round trips through a sending and a receiving
// state, the rebuilt header on a 4-byte boundary whatever the alignment.
#include "Communications/HeaderCompression/SlCompress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace slcompress;
using Bytes = std::vector<uint8_t>;

struct Segment {
  uint32_t src = 0x0A00020F, dst = 0x0A000202;
  uint16_t sport = 1025, dport = 80;
  uint32_t seq = 1000, ack = 5000;
  uint16_t id = 100, window = 8192, urgent = 0;
  uint8_t flags = 0x10;  // ACK
  uint8_t protocol = 6;
  uint16_t fragment = 0;
  uint32_t data = 0;  // bytes of payload
};

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v);
}

Bytes Build(const Segment& s) {
  Bytes b(40 + s.data);
  b[0] = 0x45;
  Put16(b, 2, uint32_t(b.size()));
  Put16(b, 4, s.id);
  Put16(b, 6, s.fragment);
  b[8] = 64;
  b[9] = s.protocol;
  Put32(b, 12, s.src);
  Put32(b, 16, s.dst);
  uint32_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum += uint32_t(b[i] << 8 | b[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  Put16(b, 10, ~sum & 0xFFFF);
  Put16(b, 20, s.sport);
  Put16(b, 22, s.dport);
  Put32(b, 24, s.seq);
  Put32(b, 28, s.ack);
  b[32] = 0x50;
  b[33] = s.flags;
  Put16(b, 34, s.window);
  Put16(b, 36, uint16_t(s.seq * 7 + s.ack));  // a checksum the receiver takes as it comes
  Put16(b, 38, s.urgent);
  for (uint32_t i = 0; i < s.data; ++i) b[40 + i] = uint8_t(i * 13 + s.seq);
  return b;
}

class SlCompressTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  static SlCompressView NewState(uint32_t r, uint32_t t, bool compressSlotId) {
    const SlCompressView state(NewLockedBuffer(StateSize(r, t)));
    Init(state, r, t, compressSlotId);
    return state;
  }
  // The packet placed `headroom` bytes into a fresh buffer.
  static Packet Place(const Bytes& bytes, uint16_t protocol, uint32_t headroom = 0) {
    const Address buffer = NewLockedBuffer(headroom + uint32_t(bytes.size()) + 8);
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(buffer + headroom + uint32_t(i), bytes[i]);
    return Packet{protocol, buffer + headroom, uint32_t(bytes.size())};
  }
  static Bytes Read(const Packet& packet) {
    Bytes bytes;
    for (uint32_t i = 0; i < packet.length; ++i) bytes.push_back(Board::Load8(packet.bytes + i));
    return bytes;
  }
  static Packet Compress(SlCompressView state, const Bytes& bytes) {
    Packet packet = Place(bytes, kTypeIP);
    CompressTCP(state, packet);
    return packet;
  }
};

TEST_F(SlCompressTest, TheStateIsLaidOutAsItsTableSays) {
  const SlCompressView state = NewState(3, 16, true);
  EXPECT_EQ(StateSize(3, 16), 24u + 136u * 19u);
  EXPECT_EQ(state.ROffset(), 24u);
  EXPECT_EQ(state.TOffset(), 24u + 136u * 3u);
  EXPECT_EQ(state.LastRecv(), 0xFF);
  EXPECT_EQ(state.LastXmit(), 0xFF);
  EXPECT_EQ(state.Flags(), kToss | kCompressSlotId);
  // The bytes of the header, written out: last_cs 0, FF FF, flags 0003,
  // 3, 16, 24, 432.
  const Bytes header = {0, 0, 0, 0, 0xFF, 0xFF, 0, 3, 0, 0, 0, 3, 0, 0, 0, 16, 0, 0, 0, 24, 0, 0, 0x01, 0xB0};
  for (size_t i = 0; i < header.size(); ++i) EXPECT_EQ(Board::Load8(state.GetAddress() + uint32_t(i)), header[i]) << i;
  // Transmit slot i: next i - 1, slot 0's the last; its id.
  const Address slots = state.GetAddress() + state.TOffset();
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(Board::Load16(slots + 136 * i), i == 0 ? 15 : i - 1);
    EXPECT_EQ(Board::Load8(slots + 136 * i + 4), i);
  }
}

TEST_F(SlCompressTest, WhatIsNotABareTCPSegmentPassesUnchanged) {
  const SlCompressView state = NewState(16, 16, true);
  Segment syn, fragment, udp, small;
  syn.flags = 0x02;
  fragment.fragment = 0x2000;
  udp.protocol = 17;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes shortOne = Build(small);
  shortOne.resize(39);
  for (const Case& c : {Case{"SYN", Build(syn)}, Case{"fragment", Build(fragment)}, Case{"UDP", Build(udp)},
                        Case{"under 40 bytes", shortOne}}) {
    SCOPED_TRACE(c.what);
    const Packet packet = Compress(state, c.bytes);
    EXPECT_EQ(packet.protocol, kTypeIP);
    EXPECT_EQ(Read(packet), c.bytes);
  }
}

TEST_F(SlCompressTest, ABareAcknowledgmentCompressesToFourBytesOrFiveWithTheSlot) {
  for (const bool compressSlotId : {true, false}) {
    SCOPED_TRACE(compressSlotId);
    const SlCompressView state = NewState(16, 16, compressSlotId);
    Segment s;
    const Packet first = Compress(state, Build(s));
    ASSERT_EQ(first.protocol, kTypeUncompressedTCP);
    EXPECT_EQ(Board::Load8(first.bytes + 9), 15) << "the least recently used slot, named in the protocol byte";
    s.ack += 0x10;
    s.id += 1;
    const Bytes second = Build(s);
    const Packet packet = Compress(state, second);
    ASSERT_EQ(packet.protocol, kTypeCompressedTCP);
    const Bytes expected = compressSlotId ? Bytes{0x04, second[36], second[37], 0x10}
                                          : Bytes{0x44, 15, second[36], second[37], 0x10};
    EXPECT_EQ(Read(packet), expected);
    // A delta above 255 goes as 0 and 16 bits; an identification step
    // other than 1 is sent.
    s.ack += 0x1234;
    s.id += 3;
    const Bytes third = Build(s);
    const Bytes expectedThird = compressSlotId ? Bytes{0x24, third[36], third[37], 0, 0x12, 0x34, 3}
                                               : Bytes{0x64, 15, third[36], third[37], 0, 0x12, 0x34, 3};
    EXPECT_EQ(Read(Compress(state, third)), expectedThird);
  }
}

TEST_F(SlCompressTest, ASeventeenthConnectionTakesTheLeastRecentlyUsedSlotAndGoesWhole) {
  const SlCompressView state = NewState(16, 16, true);
  std::vector<uint8_t> slotOf;
  for (uint16_t c = 0; c < 17; ++c) {
    Segment s;
    s.sport = uint16_t(2000 + c);
    const Packet packet = Compress(state, Build(s));
    ASSERT_EQ(packet.protocol, kTypeUncompressedTCP) << c;
    slotOf.push_back(Board::Load8(packet.bytes + 9));
  }
  EXPECT_EQ(slotOf[16], slotOf[0]) << "the oldest connection's slot";
  for (uint16_t c = 1; c < 16; ++c) EXPECT_NE(slotOf[c], slotOf[0]);
  // The second connection is still known: its next packet compresses.
  Segment s;
  s.sport = 2001;
  s.ack += 1;
  s.id += 1;
  EXPECT_EQ(Compress(state, Build(s)).protocol, kTypeCompressedTCP);
  // The first one is not any more.
  s.sport = 2000;
  EXPECT_EQ(Compress(state, Build(s)).protocol, kTypeUncompressedTCP);
}

TEST_F(SlCompressTest, EveryFlowRoundTripsOntoAFourByteBoundaryWhateverTheAlignment) {
  for (const bool compressSlotId : {true, false}) {
    for (uint32_t alignment = 0; alignment < 4; ++alignment) {
      SCOPED_TRACE(alignment + 4 * compressSlotId);
      const SlCompressView sender = NewState(16, 16, compressSlotId);
      const SlCompressView receiver = NewState(16, 16, compressSlotId);
      // Two interleaved connections: bulk data one way, acks and
      // window changes, a push, an urgent pointer, an identification jump,
      // a repeat and a long sequence step.
      Segment a, b;
      b.sport = 3000;
      b.dport = 25;
      std::vector<Bytes> flow;
      for (int i = 0; i < 12; ++i) {
        Segment& s = (i % 3 == 2) ? b : a;
        switch (i) {
          case 1: s.data = 512; break;
          case 3: s.seq += 512; break;  // data after data: the same length
          case 4: s.ack += 300; s.window -= 100; break;
          case 5: s.flags = 0x18; s.data = 10; break;
          case 6: s.flags = 0x30; s.urgent = 7; break;
          case 7: s.id += 40; break;
          case 8: break;  // a repeat
          case 9: s.seq += 70000; break;
          case 10: s.data = 0; s.flags = 0x10; s.urgent = 0; s.ack += 1; break;
          default: s.ack += 1; break;
        }
        if (i != 8) s.id += 1;
        flow.push_back(Build(s));
        if (i == 3) s.seq += 512;
      }
      uint32_t compressed = 0;
      for (size_t i = 0; i < flow.size(); ++i) {
        SCOPED_TRACE(i);
        const Packet sent = Compress(sender, flow[i]);
        Packet received = Place(Read(sent), sent.protocol, 132 + alignment);
        ASSERT_TRUE(UncompressTCP(receiver, received));
        EXPECT_EQ(received.protocol, kTypeIP);
        // A full header stays where it came (the link aligns what it
        // receives); a rebuilt one lies on a boundary.
        if (sent.protocol == kTypeCompressedTCP) {
          EXPECT_TRUE(received.bytes.IsAligned(4));
        }
        EXPECT_EQ(Read(received), flow[i]);
        compressed += sent.protocol == kTypeCompressedTCP;
      }
      EXPECT_GE(compressed, 6u) << "most of the flow went compressed";
    }
  }
}

TEST_F(SlCompressTest, AfterABadSlotOrALostFrameCompressedPacketsAreTossedUntilOneNamesItsSlot) {
  const SlCompressView sender = NewState(16, 16, true);
  const SlCompressView receiver = NewState(16, 16, true);
  Segment s;
  Packet whole = Place(Read(Compress(sender, Build(s))), kTypeUncompressedTCP, 132);
  ASSERT_TRUE(UncompressTCP(receiver, whole));
  s.ack += 1;
  s.id += 1;
  const Bytes next = Read(Compress(sender, Build(s)));  // no slot number: 04 ...
  ASSERT_EQ(next[0], 0x04);
  struct Case {
    const char* what;
    Packet packet;
  };
  for (const Case& c : {Case{"slot 20 of 16", Place({0x44, 20, 0, 0, 1}, kTypeCompressedTCP, 132)},
                        Case{"a lost frame", Packet{0, kNilAddress, 0}},
                        Case{"an unknown protocol", Place({1, 2, 3}, 0x0031, 132)}}) {
    SCOPED_TRACE(c.what);
    Packet bad = c.packet;
    EXPECT_FALSE(UncompressTCP(receiver, bad));
    Packet following = Place(next, kTypeCompressedTCP, 132);
    EXPECT_FALSE(UncompressTCP(receiver, following)) << "no slot number: tossed";
    // An uncompressed packet for a valid slot ends the toss.
    Packet again = Place(Read(whole), kTypeIP, 132);
    Bytes renamed = Read(again);
    renamed[9] = 15;
    Packet uncompressed = Place(renamed, kTypeUncompressedTCP, 132);
    ASSERT_TRUE(UncompressTCP(receiver, uncompressed));
    Packet after = Place(next, kTypeCompressedTCP, 132);
    EXPECT_TRUE(UncompressTCP(receiver, after));
  }
}

TEST_F(SlCompressTest, ACompressedPacketForASlotNeverFilledIsTossed) {
  const SlCompressView receiver = NewState(16, 16, true);
  Packet packet = Place({0x44, 3, 0x12, 0x34, 1}, kTypeCompressedTCP, 132);
  EXPECT_FALSE(UncompressTCP(receiver, packet));
  EXPECT_TRUE(receiver.Flags() & kToss);
  // A compressed packet whose deltas run past its end is tossed too.
  Segment s;
  Packet whole = Place(Build(s), kTypeIP, 132);
  Bytes named = Read(whole);
  named[9] = 3;
  Packet uncompressed = Place(named, kTypeUncompressedTCP, 132);
  ASSERT_TRUE(UncompressTCP(receiver, uncompressed));
  Packet cut = Place({0x4C, 3, 0x12, 0x34, 0}, kTypeCompressedTCP, 132);  // a 16-bit delta missing
  EXPECT_FALSE(UncompressTCP(receiver, cut));
}

}  // namespace
