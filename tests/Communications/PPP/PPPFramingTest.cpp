// The serial link's framing on packets laid out in simulated memory: the
// check-sequence table against its polynomial, the frames sent for
// hand-written payloads, the receiving side's escapes, aborts, maps and
// limits, and round trips through both.
#include "Communications/PPP/PPPFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using namespace ppp_framing;
using Bytes = std::vector<uint8_t>;

// Records what a frame writer sends, the payload taken one call at a time
// as the driver's byte callback takes it.
class RecordingSink : public FrameSink {
 public:
  void WriteByte(uint8_t byte) override { bytes.push_back(byte); }
  void Write(const uint8_t* data, uint32_t count) override { bytes.insert(bytes.end(), data, data + count); }
  void WritePayload(PPPWriteProcDataView writer) override {
    // NextPayloadByte fills in the byte and answers false once the chain has run out, so an empty
    // payload records nothing.
    uint8_t byte = 0;
    while (NextPayloadByte(writer, byte)) bytes.push_back(byte);
  }
  Bytes bytes;
};

class PPPFramingTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // A chain of chunks holding the pieces, in order (nil for none).
  static PDUInfoView Chain(const std::vector<Bytes>& pieces) {
    PDUInfoView first, last;
    for (const Bytes& piece : pieces) {
      const PDUInfoView chunk(NewLockedBuffer(PDUInfoView::size));
      // One byte more than needed, so that an empty piece still asks for a buffer of nonzero size.
      const Address bytes = NewLockedBuffer(uint32_t(piece.size()) + 1);
      for (size_t i = 0; i < piece.size(); ++i) Board::Store8(bytes + uint32_t(i), piece[i]);
      chunk.SetBufPtr(bytes);
      chunk.SetLength(uint32_t(piece.size()));
      chunk.SetNext(PDUInfoView());
      if (last.IsNil())
        first = chunk;
      else
        last.SetNext(chunk);
      last = chunk;
    }
    return first;
  }
  static Bytes Frame(uint16_t protocol, const std::vector<Bytes>& payload, uint32_t txOptions, uint32_t txCharMap) {
    RecordingSink sink;
    // The writer keeps its place in the payload in a record in simulated memory. Each call gets a
    // new one, so no frame starts from another's position.
    WriteFrame(sink, protocol, Chain(payload), txOptions, txCharMap,
               PPPWriteProcDataView(NewLockedBuffer(PPPWriteProcDataView::size)));
    return sink.bytes;
  }
  static Bytes Read(Address at, uint32_t count) {
    Bytes bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(at + i));
    return bytes;
  }
  // The frames the receiving side hands on for the input pieces.
  std::vector<Bytes> Receive(const std::vector<Bytes>& pieces, uint32_t rxCharMap) {
    std::vector<Bytes> frames;
    // The receiver carries its state from piece to piece, which lets a frame or an escape be split
    // between them. The frame's bytes are copied out inside the callback, so a later frame cannot
    // change what was recorded.
    for (const Bytes& piece : pieces)
      ReceiveBytes(receiver, piece.data(), piece.size(), [&] { return rxCharMap; },
                   [&](Address frame, uint32_t length) { frames.push_back(Read(frame, length)); });
    return frames;
  }

  FrameReceiverView receiver{NewLockedBuffer(FrameReceiverView::size)};
  void SetUp() override { receiver.Clear(); }
};

TEST_F(PPPFramingTest, TheTableIsThatOfTheReflectedPolynomialAndAWholeFrameChecksToF0B8) {
  for (uint32_t b = 0; b < 256; ++b) {
    uint16_t v = uint16_t(b);
    // One step for each bit, lowest first, with 0x8408 folded in when a 1 is shifted out. For b =
    // 1 the value goes 8408, 4204, 2102, 1081, 8C48, 4624, 2312 and ends at 1189.
    for (int i = 0; i < 8; ++i) v = (v & 1) ? uint16_t((v >> 1) ^ 0x8408) : uint16_t(v >> 1);
    ASSERT_EQ(kFCSTable[b], v) << b;
  }
  // The check sequence of the LCP request below, written out from the
  // frame: complement of the sum over FF 03 C0 21 ... is 5E26, sent 26 5E.
  const Bytes packet = {0xFF, 0x03, 0xC0, 0x21, 0x01, 0x1F, 0x00, 0x0E, 0x02, 0x06,
                        0x00, 0x00, 0x00, 0x00, 0x07, 0x02, 0x08, 0x02};
  EXPECT_EQ(uint16_t(~ComputeFCS(kInitialFCS, packet.data(), packet.size())), 0x5E26);
  Bytes whole = packet;
  // The check bytes go low byte first. Summing over them as well brings any intact frame to the
  // same constant, so a receiver need not take them off before checking.
  whole.push_back(0x26);
  whole.push_back(0x5E);
  EXPECT_EQ(ComputeFCS(kInitialFCS, whole.data(), whole.size()), kGoodFCS);
  const Address at = NewLockedBuffer(uint32_t(whole.size()));
  for (size_t i = 0; i < whole.size(); ++i) Board::Store8(at + uint32_t(i), whole[i]);
  EXPECT_TRUE(GoodFrameCheck(at, uint32_t(whole.size())));
  // Offset 5 is the request's id, 0x1F; changing that one byte must be enough to fail the check.
  Board::Store8(at + 5, 0x20);
  EXPECT_FALSE(GoodFrameCheck(at, uint32_t(whole.size())));
}

TEST_F(PPPFramingTest, TheFirstLCPRequestLeavesAsTheBytesWrittenOutByHand) {
  // Configure-Request id 0x1F, length 14, options 02 06 00000000, 07 02,
  // 08 02; every byte below 0x20 escaped (the map is still all ones).
  const Bytes expected = {0x7E, 0xFF, 0x7D, 0x23, 0xC0, 0x21, 0x7D, 0x21, 0x7D, 0x3F, 0x7D, 0x20, 0x7D, 0x2E,
                          0x7D, 0x22, 0x7D, 0x26, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x20, 0x7D, 0x27,
                          0x7D, 0x22, 0x7D, 0x28, 0x7D, 0x22, 0x26, 0x5E, 0x7E};
  // The pieces of 8, 0 and 6 bytes make up the 14 the packet's own length field names. Escaping
  // sets 0x7D before the byte with 0x20 flipped, so 0x03 leaves as 7D 23 and 0x1F as 7D 3F.
  EXPECT_EQ(Frame(0xC021, {{0x01, 0x1F, 0x00, 0x0E, 0x02, 0x06, 0x00, 0x00}, {}, {0x00, 0x00, 0x07, 0x02, 0x08, 0x02}},
                  0, 0xFFFFFFFF),
            expected)
      << "split over chunks, an empty one among them";
}

TEST_F(PPPFramingTest, SendingEscapesByTheMapAndCompressesTheHeaderByTheOptions) {
  struct Case {
    const char* what;
    uint16_t protocol;
    Bytes payload;
    uint32_t options, map;
    Bytes body;  // between the flags, without the check bytes
  };
  // Option bit 0 leaves out FF 03; bit 1 shortens the protocol to one byte when its high byte is
  // zero. Bit n of the map stands for byte n, so 0x00020000 escapes 0x11 (sent as 7D 31) and
  // leaves 0x13 alone. The flag and the escape byte are escaped even with an empty map.
  const Case cases[] = {
      {"a flag in the payload", 0x0021, {0x45, 0x7E}, 0, 0, {0xFF, 0x03, 0x00, 0x21, 0x45, 0x7D, 0x5E}},
      {"an escape in the payload", 0x0021, {0x7D}, 0, 0, {0xFF, 0x03, 0x00, 0x21, 0x7D, 0x5D}},
      {"0x11 with bit 17 set", 0x0021, {0x11, 0x13}, 3, 0x00020000, {0x21, 0x7D, 0x31, 0x13}},
      {"0x11 with bit 17 clear", 0x0021, {0x11}, 3, 0x00080000, {0x21, 0x11}},
      {"both options, IP", 0x0021, {0x45}, 3, 0, {0x21, 0x45}},
      {"protocol compression keeps a high byte", 0xC021, {0x09}, 2, 0, {0xFF, 0x03, 0xC0, 0x21, 0x09}},
      {"address and control left out only", 0x0021, {0x45}, 1, 0, {0x00, 0x21, 0x45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes frame = Frame(c.protocol, {c.payload}, c.options, c.map);
    // The 4 are two flags and two check bytes. The frame may be longer, since a check byte can
    // need an escape too.
    ASSERT_GE(frame.size(), c.body.size() + 4);
    EXPECT_EQ(frame.front(), kFlag);
    EXPECT_EQ(frame.back(), kFlag);
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.begin() + 1 + long(c.body.size())), c.body);
    // What the receiving side makes of it is the protocol and payload sent.
    const std::vector<Bytes> frames = Receive({frame}, 0);
    // The receiver hands frames on with their check bytes still attached, which is what
    // GoodFrameCheck needs; ParseFrame's length then leaves them out.
    ASSERT_EQ(frames.size(), 1u);
    const Address at = NewLockedBuffer(uint32_t(frames[0].size()));
    for (size_t i = 0; i < frames[0].size(); ++i) Board::Store8(at + uint32_t(i), frames[0][i]);
    EXPECT_TRUE(GoodFrameCheck(at, uint32_t(frames[0].size())));
    ReceivedFrame parsed;
    ASSERT_TRUE(ParseFrame(at, uint32_t(frames[0].size()), parsed));
    EXPECT_EQ(parsed.protocol, c.protocol);
    EXPECT_EQ(Read(parsed.packet, parsed.length), c.payload);
  }
}

TEST_F(PPPFramingTest, ReceivingUnescapesDropsMappedBytesAndAbortsOrDropsBadFrames) {
  struct Case {
    const char* what;
    std::vector<Bytes> input;
    uint32_t map;
    std::vector<Bytes> frames;
  };
  // The aborted frame already holds four bytes, enough to be handed on, so its absence is due to
  // the abort and not to its length. The flag that aborts it also opens the next frame. The map
  // 0x000A0000 has bits 17 and 19 set, for 0x11 and 0x13.
  const Case cases[] = {
      {"7D 7D gives 5D", {{0x7E, 0x21, 0x7D, 0x7D, 0x01, 0x02, 0x7E}}, 0, {{0x21, 0x5D, 0x01, 0x02}}},
      {"7D 7E aborts the frame", {{0x7E, 0x21, 0x01, 0x02, 0x03, 0x7D, 0x7E, 0x21, 0x04, 0x05, 0x06, 0x7E}}, 0,
       {{0x21, 0x04, 0x05, 0x06}}},
      {"a frame under 4 bytes", {{0x7E, 0x21, 0x01, 0x02, 0x7E}}, 0, {}},
      {"mapped bytes are dropped", {{0x7E, 0x11, 0x21, 0x13, 0x01, 0x02, 0x03, 0x7E}}, 0x000A0000,
       {{0x21, 0x01, 0x02, 0x03}}},
      {"unmapped control bytes are data", {{0x7E, 0x11, 0x21, 0x13, 0x01, 0x7E}}, 0, {{0x11, 0x21, 0x13, 0x01}}},
      {"a frame split over reads, the escape at the split", {{0x7E, 0x21, 0x01, 0x7D}, {0x5E, 0x02, 0x7E}}, 0,
       {{0x21, 0x01, 0x7E, 0x02}}},
      {"two frames in one read", {{0x7E, 1, 2, 3, 4, 0x7E, 5, 6, 7, 8, 0x7E}}, 0, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receiver.Clear();
    EXPECT_EQ(Receive(c.input, c.map), c.frames);
  }
}

TEST_F(PPPFramingTest, BytesPastTheLongestFrameAreDroppedAndTheBufferKeepsItsHeadroom) {
  Bytes input = {0x7E};
  // The values run from 0x20 to 0x7C, so none is a flag, an escape or a control byte and each
  // input byte counts as one frame byte.
  for (uint32_t i = 0; i < kMostFrameBytes + 40; ++i) input.push_back(uint8_t(i % 0x5D + 0x20));
  input.push_back(0x7E);
  const std::vector<Bytes> frames = Receive({input}, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), kMostFrameBytes);
  // The opening flag sits at index 0 of the input, so the last byte kept is at index
  // kMostFrameBytes.
  EXPECT_EQ(frames[0].back(), input[kMostFrameBytes]);
  EXPECT_EQ(receiver.Frame() - receiver.GetAddress(), 8 + kFrameHeadroom);
  EXPECT_TRUE(receiver.Frame().IsAligned(4));
}

TEST_F(PPPFramingTest, ALongPacketRoundTripsWhateverItsChunksHold) {
  Bytes all;
  std::vector<Bytes> pieces(3);
  for (uint32_t i = 0; i < 1500; ++i) {
    // As 7 is odd, any 256 consecutive values of i give 256 different bytes. The pieces get 20,
    // 680 and 800 of them.
    const uint8_t byte = uint8_t(i * 7 + 3);  // every value, flags and escapes among them
    all.push_back(byte);
    pieces[i < 20 ? 0 : i < 700 ? 1 : 2].push_back(byte);
  }
  const Bytes frame = Frame(0x0021, pieces, 0, 0xFFFFFFFF);
  for (size_t i = 1; i + 1 < frame.size(); ++i) ASSERT_NE(frame[i], kFlag) << "only the two flags: " << i;
  // With all map bits set, the receiver drops unescaped control bytes, so the payload survives
  // only if the sender escaped each one. The expected size is the 4 header bytes, the 1500 and the
  // 2 check bytes.
  const std::vector<Bytes> frames = Receive({frame}, 0xFFFFFFFF);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0].size(), 4 + 1500 + 2u);
  EXPECT_EQ(Bytes(frames[0].begin() + 4, frames[0].end() - 2), all);
}

TEST_F(PPPFramingTest, AFrameTooShortForItsHeaderDoesNotParse) {
  const Address at = NewLockedBuffer(8);
  // The first frame has nothing between FF 03 and its check bytes. The second has a single
  // protocol byte, 00, which is even and so calls for another.
  for (const Bytes& frame : {Bytes{0xFF, 0x03, 0x26, 0x5E}, Bytes{0xFF, 0x03, 0x00, 0x26, 0x5E}}) {
    for (size_t i = 0; i < frame.size(); ++i) Board::Store8(at + uint32_t(i), frame[i]);
    ReceivedFrame parsed;
    EXPECT_FALSE(ParseFrame(at, uint32_t(frame.size()), parsed)) << frame.size();
  }
}

}  // namespace
