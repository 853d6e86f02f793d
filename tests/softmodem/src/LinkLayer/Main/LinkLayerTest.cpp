// The link layer's rings through the client entry points and the queue
// handlers, with their blocked and starved reports, and the synchronous
// framer on the pump side.
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using softmodem_command::kStartLinkLayer;

namespace {

// Client entry points such as SoftModemWrite are called directly, while the line side's queue
// handlers run inside a SoftModemEntry scope, which LineTakes and LineGives open and close around
// each call.
class LinkLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { client.Start(); }
  // The values count up from first and wrap after 255, so a byte tells its place in the stream:
  // byte 200 of Bytes(3000) is 200, and byte 256 is 0 again.
  std::vector<uint8_t> Bytes(uint32_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
  }
  int32_t LineTakes(int32_t n, uint8_t* bytes) {
    SoftModemEntry entry;
    return LinkLayerTxDataHandler(n, bytes);
  }
  // Taken by value because the handler wants a writable pointer; the caller's vector stays
  // unchanged for a later comparison.
  int32_t LineGives(std::vector<uint8_t> bytes) {
    SoftModemEntry entry;
    return LinkLayerRxDataHandler(int32_t(bytes.size()), bytes.data());
  }
  RecordingClient client;
};

TEST_F(LinkLayerTest, AFullWriteIsCutShortAndItsRoomReportedOnce) {
  auto data = Bytes(3000);
  // An empty transmit ring accepts 2047 bytes, so 953 of the 3000 are refused. The refusals lead
  // to the room report {73, 2, 0} once the line takes bytes.
  EXPECT_EQ(SoftModemWrite(3000, data.data()), 2047);
  EXPECT_EQ(SoftModemCountWritePending(), 2047);
  EXPECT_EQ(SoftModemWrite(1, data.data()), 0);
  std::vector<uint8_t> out(100);
  EXPECT_EQ(LineTakes(100, out.data()), 100);
  EXPECT_EQ(out[99], 99);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{73, 2, 0}}));
  EXPECT_EQ(LineTakes(100, out.data()), 100);
  EXPECT_TRUE(client.TakeStatuses().empty());
  // Asking for everything left runs the queue empty.
  std::vector<uint8_t> rest(4000);
  // 2047 less the two takes of 100 leaves 1847, and the next byte in order is number 200.
  EXPECT_EQ(LineTakes(4000, rest.data()), 1847);
  EXPECT_EQ(rest[0], 200);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{73, 3, 0}}));
  EXPECT_EQ(LineTakes(10, rest.data()), 0);
}

TEST_F(LinkLayerTest, AStarvedReadIsToldWhenDataArrives) {
  std::vector<uint8_t> in(10);
  // Finding the ring empty is what makes the next delivery send {73, 0, 0}.
  EXPECT_EQ(SoftModemRead(10, in.data()), 0);
  EXPECT_EQ(LineGives(Bytes(4, 7)), 4);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{73, 0, 0}}));
  EXPECT_EQ(SoftModemCountReadPending(), 4);
  EXPECT_EQ(SoftModemRead(10, in.data()), 4);
  EXPECT_EQ(in[3], 10);
  // A batch that does not fit is dropped whole.
  EXPECT_EQ(LineGives(Bytes(2048)), 0);
  EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{73, 1, 0}}));
  EXPECT_EQ(SoftModemCountReadPending(), 0);
  EXPECT_EQ(LineGives(Bytes(2046)), 2046);
  SoftModemReadFlush();
  EXPECT_EQ(SoftModemCountReadPending(), 0);
}

// Five rounds move 7500 bytes each way through rings of about 2 KB, so the positions must pass the
// end, from the second round on. Each round starts its pattern one higher, so bytes left over from
// the round before would not match.
TEST_F(LinkLayerTest, TheRingsWrapAround) {
  std::vector<uint8_t> out(1500);
  for (int round = 0; round < 5; ++round) {
    auto data = Bytes(1500, uint8_t(round));
    ASSERT_EQ(SoftModemWrite(1500, data.data()), 1500);
    ASSERT_EQ(LineTakes(1500, out.data()), 1500);
    ASSERT_EQ(out, data);
    ASSERT_EQ(LineGives(data), 1500);
    ASSERT_EQ(SoftModemRead(1500, out.data()), 1500);
    ASSERT_EQ(out, data);
  }
}

TEST_F(LinkLayerTest, FrameOperationsRefuseInByteMode) {
  uint8_t buffer[4] = {};
  EXPECT_EQ(SoftModemWriteFrame(4, buffer), -1);
  EXPECT_EQ(SoftModemReadFrame(4, buffer), -1);
}

TEST_F(LinkLayerTest, FramesQueueInTheFrameRings) {
  // The frame handlers work on the rings whatever the framing: set frame
  // mode directly, as the HDLC type does.
  {
    SoftModemEntry entry;
    softmodem_block::SetByte(softmodem_block::kLlFrameMode, 1);
  }
  uint8_t byte[1] = {};
  EXPECT_EQ(SoftModemWrite(1, byte), -1);
  EXPECT_EQ(SoftModemRead(1, byte), -1);
  auto frame = Bytes(20);
  // The vector holds only 20 bytes, so the refusal has to come from the length alone, before a
  // copy.
  EXPECT_EQ(SoftModemWriteFrame(2048, frame.data()), -1);
  EXPECT_EQ(SoftModemWriteFrame(0, frame.data()), 0);
  // Fifteen frames of 20 are 300 bytes, far below what the byte ring accepts, so the refusal that
  // follows comes from the number of frames queued.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(SoftModemWriteFrame(20, frame.data()), 20);
  EXPECT_EQ(SoftModemWriteFrame(20, frame.data()), 0);
  {
    SoftModemEntry entry;
    std::vector<uint8_t> out(10);
    // Longer than the buffer: 10 kept, the full length answered, reported.
    EXPECT_EQ(LinkLayerTxFrameHandler(10, out.data()), 20);
    EXPECT_EQ(out[9], 9);
    // The cut frame is reported first, then the room its removal makes after the refused sixteenth
    // write.
    EXPECT_EQ(client.TakeStatuses(), (std::vector<StatusRecord>{{67, 1, 0}, {73, 2, 0}}));
    auto received = Bytes(20, 100);
    EXPECT_EQ(LinkLayerRxFrameHandler(20, received.data()), 20);
    auto second = Bytes(5, 200);
    EXPECT_EQ(LinkLayerRxFrameHandler(5, second.data()), 5);
  }
  std::vector<uint8_t> in(10);
  // As on the transmit side, the answer is the full length though only 10 bytes are copied. The
  // other ten are dropped, so the next read starts at the second frame.
  EXPECT_EQ(SoftModemReadFrame(10, in.data()), 20);
  EXPECT_EQ(in[0], 100);
  EXPECT_EQ(in[9], 109);
  EXPECT_EQ(SoftModemReadFrame(10, in.data()), 5);
  EXPECT_EQ(in[0], 200);
  EXPECT_EQ(SoftModemReadFrame(10, in.data()), 0);
}

// The synchronous framer between the rings and the pump side.
TEST_F(LinkLayerTest, SynchronousFramerFillsAndPassesThrough) {
  auto data = Bytes(3, 1);
  EXPECT_EQ(SoftModemWrite(3, data.data()), 3);
  // Starting the link layer empties the queues.
  EXPECT_EQ(client.Command({kStartLinkLayer, 1, 0x7E, 0, 0}), 1);
  EXPECT_EQ(SoftModemCountWritePending(), 0);
  EXPECT_EQ(SoftModemWrite(3, data.data()), 3);
  SoftModemEntry entry;
  std::vector<uint8_t> line(6);
  // Three bytes are queued and six asked for, so the framer makes up the rest with 0x7E, the value
  // given to the start command.
  EXPECT_EQ(CallSlot<DataHandler>(Slot::LinkLayerTx, 6, line.data()), 6);
  EXPECT_EQ(line, (std::vector<uint8_t>{1, 2, 3, 0x7E, 0x7E, 0x7E}));
  std::vector<uint8_t> received{9, 8, 7};
  EXPECT_EQ(CallSlot<DataHandler>(Slot::LinkLayerRx, 3, received.data()), 3);
  std::vector<uint8_t> in(3);
  EXPECT_EQ(LinkLayerRead(3, in.data()), 3);
  EXPECT_EQ(in, received);
}

TEST_F(LinkLayerTest, WithoutFramingTheLineSendsMarks) {
  SoftModemEntry entry;
  // Zeros to begin with, so the 0xFF bytes must have been written by the handler. No start command
  // is given in this test.
  std::vector<uint8_t> line(4, 0);
  EXPECT_EQ(CallSlot<DataHandler>(Slot::LinkLayerTx, 4, line.data()), 4);
  EXPECT_EQ(line, std::vector<uint8_t>(4, 0xFF));
}

}  // namespace
