// The HDLC framer against an independent one (spandsp's, bit by bit): the
// frames our transmitter sends are taken by its receiver with their checks
// good, and the frames its transmitter sends are taken by ours, byte for
// byte.
#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using softmodem_command::kStartLinkLayer;

namespace {

using Bytes = std::vector<uint8_t>;

// Frames of up to the 400 bytes the oracle takes.
std::vector<Bytes> Frames() {
  std::vector<Bytes> frames;
  for (size_t length : {1u, 3u, 30u, 255u, 400u}) {
    Bytes frame(length);
    // Adding 0x7E at every seventh byte varies the pattern: the 3-byte frame is 0x81, 0x38, 0x6D.
    // Values wrap at 256.
    for (size_t i = 0; i < length; ++i) frame[i] = uint8_t(i * 53 + length + (i % 7 == 0 ? 0x7E : 0));
    frames.push_back(frame);
  }
  // All ones make the sender insert a zero after every five bits; the 0x7E bytes of the next frame
  // look like flags unless they are stuffed the same way.
  frames.push_back(Bytes(400, 0xFF));
  frames.push_back(Bytes(64, 0x7E));
  return frames;
}

struct Received {
  std::vector<Bytes> good;
  int bad = 0;
};

void OnOracleFrame(void* user, const uint8_t* frame, int length, int ok) {
  auto* received = static_cast<Received*>(user);
  if (length < 0) return;  // a status, not a frame
  if (ok)
    received->good.emplace_back(frame, frame + length);
  else
    ++received->bad;
}

// Frames go in through SoftModemWriteFrame, come out as line bytes from the transmit slot, and are
// fed to spandsp bit by bit. Both setups ask for 5 opening flags (bits 0-5) and differ in bit 13.
TEST(HdlcOracle, OurFramesAreTakenByTheOraclesReceiver) {
  for (uint32_t setup : {0x05u, 0x2005u}) {
    RecordingClient client;
    client.Start();
    ASSERT_EQ(client.Command({kStartLinkLayer, 3, setup}), 1);
    Received received;
    // The 16-bit check is used, and bad frames are reported too; without that the count of bad
    // frames would stay zero whatever arrived.
    hdlc_rx_state_t* rx = hdlc_rx_init(nullptr, false, true, 1, OnOracleFrame, &received);
    ASSERT_NE(rx, nullptr);
    const std::vector<Bytes> frames = Frames();
    size_t queued = 0;
    // The limit of 4000 blocks makes a lost frame fail the comparison below instead of looping
    // forever.
    for (int block = 0; block < 4000 && received.good.size() < frames.size(); ++block) {
      // A frame that is not accepted stays at the same index and is offered again after the next
      // 12 bytes have gone out.
      while (queued < frames.size() &&
             SoftModemWriteFrame(int32_t(frames[queued].size()), frames[queued].data()) > 0)
        ++queued;
      uint8_t line[12];
      {
        SoftModemEntry entry;
        ASSERT_EQ(CallSlot<DataHandler>(Slot::LinkLayerTx, 12, line), 12);
      }
      for (uint8_t byte : line)
        for (int i = 0; i < 8; ++i) hdlc_rx_put_bit(rx, (byte >> i) & 1);
    }
    EXPECT_EQ(received.good, frames) << std::hex << setup;
    EXPECT_EQ(received.bad, 0) << std::hex << setup;
    hdlc_rx_free(rx);
  }
}

TEST(HdlcOracle, TheOraclesFramesAreTakenByOurReceiver) {
  RecordingClient client;
  client.Start();
  ASSERT_EQ(client.Command({kStartLinkLayer, 3, 0x01}), 1);
  // A 16-bit check again, with 2 flags between frames; 10 more flags open the line.
  hdlc_tx_state_t* tx = hdlc_tx_init(nullptr, false, 2, false, nullptr, nullptr);
  ASSERT_NE(tx, nullptr);
  hdlc_tx_flags(tx, 10);
  const std::vector<Bytes> frames = Frames();
  std::vector<Bytes> received;
  size_t sent = 0;
  for (int block = 0; block < 20000 && received.size() < frames.size(); ++block) {
    // spandsp refuses a frame while it still holds one, so sent advances only on a zero return.
    if (sent < frames.size() && hdlc_tx_frame(tx, frames[sent].data(), frames[sent].size()) == 0) ++sent;
    uint8_t line[8] = {};
    for (uint8_t& byte : line)
      for (int i = 0; i < 8; ++i) {
        int bit = hdlc_tx_get_bit(tx);
        byte |= uint8_t((bit < 0 ? 1 : bit & 1) << i);  // marks once it has nothing
      }
    {
      SoftModemEntry entry;
      CallSlot<DataHandler>(Slot::LinkLayerRx, 8, line);
    }
    // Takes every frame that is ready before more line bytes go in; 4096 bytes is well above the
    // longest frame of 400.
    for (;;) {
      Bytes frame(4096);
      int32_t n = SoftModemReadFrame(int32_t(frame.size()), frame.data());
      if (n <= 0) break;
      frame.resize(size_t(n));
      received.push_back(frame);
    }
  }
  EXPECT_EQ(received, frames);
  std::vector<StatusRecord> statuses = client.TakeStatuses();
  // A status of code 67 fails the test even when all the frames compare equal.
  for (const StatusRecord& s : statuses) EXPECT_NE(s.code, 67) << s.first;
  hdlc_tx_free(tx);
}

}  // namespace
