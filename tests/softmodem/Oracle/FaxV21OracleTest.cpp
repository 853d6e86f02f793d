// The fax modem's control channel against an independent modem: a control
// frame sent by our fax modem (V.21 channel 2 and the HDLC framer, started
// by command 1) is taken by spandsp's FSK receiver and HDLC receiver with a
// good check, and the oracle's frame, sent by its HDLC transmitter and FSK
// transmitter, is taken by ours, over the line model and the 10:9
// resampler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "Resampler.h"
#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A control frame of the kind the fax procedure sends: the address, a
// final-frame control field, the command and its information field.
const Bytes kControlFrame = {0xFF, 0x13, 0x80, 0x00, 0xCE, 0xF4, 0x80, 0x80, 0x81, 0x80, 0x80, 0x80, 0x18};
constexpr uint32_t kV21Channel2 = 0x10;
constexpr uint32_t kFlagsFirst = 40;  // setup bits 0-5: flags before the first frame

std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}

LineSettings Line(uint32_t seed) {
  LineSettings s;
  s.gain = 0.5;
  s.delaySamples = 30;
  s.snrDb = 30;
  s.carrierOffsetHz = 5;
  s.clockOffsetPpm = 100;
  s.seed = seed;
  return s;
}

struct Received {
  std::vector<Bytes> good;
  int bad = 0;
};
void OnOracleFrame(void* user, const uint8_t* frame, int length, int ok) {
  auto* received = static_cast<Received*>(user);
  if (length < 0) return;  // a status, not a frame
  if (ok) {
    received->good.emplace_back(frame, frame + length);
  } else {
    ++received->bad;
  }
}
void OracleHdlcBit(void* user, int bit) { hdlc_rx_put_bit(static_cast<hdlc_rx_state_t*>(user), bit); }
int OracleHdlcGetBit(void* user) {
  int bit = hdlc_tx_get_bit(static_cast<hdlc_tx_state_t*>(user));
  return bit < 0 ? 1 : bit;
}

TEST(FaxV21Oracle, OurControlFrameIsTakenByTheOraclesFskAndHdlcReceivers) {
  RecordingClient us;
  us.Start();
  ASSERT_EQ(us.Command({softmodem_command::kStartLinkLayer, 3, kFlagsFirst}), 1);
  ASSERT_EQ(us.Command({softmodem_command::kStartFax, 0, kV21Channel2, 0, 0x04, 0, 0}), 1);
  ASSERT_EQ(SoftModemWriteFrame(int32_t(kControlFrame.size()), kControlFrame.data()), int32_t(kControlFrame.size()));
  Received received;
  hdlc_rx_state_t* hdlc = hdlc_rx_init(nullptr, false, true, 1, OnOracleFrame, &received);
  fsk_rx_state_t* fsk = fsk_rx_init(nullptr, &preset_fsk_specs[FSK_V21CH2], FSK_FRAME_MODE_SYNC, OracleHdlcBit, hdlc);
  ASSERT_NE(fsk, nullptr);
  LineModel line(Line(11));
  Resampler up(10, 9);
  std::vector<double> upIn;
  long upDone = 0;
  // About 2.5 s: the flags and the frame take under 1.5 s at 300 bit/s.
  for (int block = 0; block < 400 && received.good.empty(); ++block) {
    std::vector<int16_t> rx(48, 0), tx(48, 0);
    us.Run(rx, tx);
    std::vector<double> heard = line.Pass(tx);
    upIn.insert(upIn.end(), heard.begin(), heard.end());
    std::vector<int16_t> at8000 = Samples(up.ConvertMore(upIn, &upDone));
    if (!at8000.empty()) fsk_rx(fsk, at8000.data(), int(at8000.size()));
  }
  EXPECT_EQ(received.good, std::vector<Bytes>{kControlFrame});
  EXPECT_EQ(received.bad, 0);
  fsk_rx_free(fsk);
  hdlc_rx_free(hdlc);
}

TEST(FaxV21Oracle, TheOraclesControlFrameIsTakenByOurFaxModem) {
  RecordingClient us;
  us.Start();
  ASSERT_EQ(us.Command({softmodem_command::kStartLinkLayer, 3, 0x01}), 1);
  ASSERT_EQ(us.Command({softmodem_command::kStartFax, 1, kV21Channel2, 0, 0x04, 0, 0}), 1);
  hdlc_tx_state_t* hdlc = hdlc_tx_init(nullptr, false, 2, false, nullptr, nullptr);
  hdlc_tx_flags(hdlc, int(kFlagsFirst));
  ASSERT_EQ(hdlc_tx_frame(hdlc, kControlFrame.data(), kControlFrame.size()), 0);
  fsk_tx_state_t* fsk = fsk_tx_init(nullptr, &preset_fsk_specs[FSK_V21CH2], OracleHdlcGetBit, hdlc);
  ASSERT_NE(fsk, nullptr);
  LineModel line(Line(12));
  Resampler down(9, 10);
  std::vector<double> downIn;
  long downDone = 0, sent = 0;
  std::deque<int16_t> queue;
  std::vector<Bytes> frames;
  for (uint64_t block = 1; block <= 400 && frames.empty(); ++block) {
    long want = long(block * 480 / 9) - sent;
    std::vector<int16_t> fromOracle(size_t(want > 0 ? want : 0));
    if (want > 0) fsk_tx(fsk, fromOracle.data(), int(want));
    sent += want;
    downIn.insert(downIn.end(), fromOracle.begin(), fromOracle.end());
    std::vector<int16_t> heard = Samples(line.Pass(Samples(down.ConvertMore(downIn, &downDone))));
    queue.insert(queue.end(), heard.begin(), heard.end());
    std::vector<int16_t> rx(48, 0), tx(48, 0);
    for (int16_t& v : rx) {
      if (queue.empty()) break;
      v = queue.front();
      queue.pop_front();
    }
    us.Run(rx, tx);
    Bytes frame(512);
    int32_t n = SoftModemReadFrame(int32_t(frame.size()), frame.data());
    if (n > 0) {
      frame.resize(size_t(n));
      frames.push_back(frame);
    }
  }
  EXPECT_EQ(frames, std::vector<Bytes>{kControlFrame});
  fsk_tx_free(fsk);
  hdlc_tx_free(hdlc);
}

}  // namespace
