// Two soft modems through the line harness: V.21 and V.23 full duplex
// over delays, noise, carrier and clock offsets and hybrid echo.
#include <gtest/gtest.h>

#include <vector>

#include "softmodem/BackToBack/BackToBackSupport.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {

struct Call {
  const char* name;
  uint32_t modulations, rates;
  uint32_t blocks;
};
// 20 s of V.21; V.23's backward channel needs longer for its bits.
const Call kCalls[] = {{"V.21", 0x10, 0x4, 3000}, {"V.23", 0x40, 0x12, 4500}};

using back_to_back::Line;

void ExpectBothWays(LineHarness& line, const Call& call, double bound, const std::string& what) {
  for (int side : {0, 1}) {
    const PrbsChecker& checker = line.Checker(side);
    EXPECT_TRUE(checker.Synchronised()) << call.name << " " << what << " side " << side;
    EXPECT_GT(checker.Bits(), 600u) << call.name << " " << what << " side " << side;
    EXPECT_LE(checker.ErrorRate(), bound)
        << call.name << " " << what << " side " << side << ": " << checker.Errors() << " of " << checker.Bits();
  }
}

TEST(BackToBack, NoErrorsWithoutNoiseAtAnyDelay) {
  for (const Call& call : kCalls) {
    for (uint32_t delay : {0u, 1u, 7u, 100u, 1234u}) {
      LineHarness line(Line(delay, INFINITY, 0, 0, 1), Line(delay + 3, INFINITY, 0, 0, 2), {0.1, 20});
      line.StartData(call.modulations, call.rates);
      line.Run(call.blocks);
      ExpectBothWays(line, call, 0.0, "delay " + std::to_string(delay));
    }
  }
}

TEST(BackToBack, NoErrorsAt30dBWithOffsets) {
  for (const Call& call : kCalls) {
    LineHarness line(Line(40, 30, 7, 100, 11), Line(55, 30, -7, -100, 12), {0.1, 20});
    line.StartData(call.modulations, call.rates);
    line.Run(call.blocks);
    ExpectBothWays(line, call, 0.0, "30 dB");
  }
}

// At 12 dB the bound on the checker's rate was set once from a measured
// run: no errors in about 50000 bits of each call, so 1 in 1000 leaves room
// for other seeds while catching a receiver that slips or loses lock.
TEST(BackToBack, At12dBTheErrorRateStaysBounded) {
  for (const Call& call : kCalls) {
    LineHarness line(Line(40, 12, 7, 100, 21), Line(55, 12, -7, -100, 22), {0.1, 20});
    line.StartData(call.modulations, call.rates);
    line.Run(call.blocks);
    ExpectBothWays(line, call, 1e-3, "12 dB");
  }
}

// HDLC frames over V.21 channel 2 (the answerer's channel, as fax control
// frames go): what A queues, B reads, byte for byte, at 30 dB.
TEST(BackToBack, HdlcFramesCrossV21Channel2) {
  LineHarness line(Line(40, 30, 7, 100, 31), Line(55, 30, -7, -100, 32), {0.1, 20});
  line.StartData(0x10, 0x4);
  for (RecordingClient* side : {&line.A(), &line.B()})
    ASSERT_EQ(side->Command({softmodem_command::kStartLinkLayer, 3, 0x05}), 1);
  std::vector<std::vector<uint8_t>> frames;
  for (size_t length : {3u, 25u, 120u}) {
    std::vector<uint8_t> frame(length);
    for (size_t i = 0; i < length; ++i) frame[i] = uint8_t(0xC0 + i * 11);
    frames.push_back(frame);
  }
  line.A().Select();
  for (const auto& frame : frames)
    ASSERT_EQ(SoftModemWriteFrame(int32_t(frame.size()), frame.data()), int32_t(frame.size()));
  // About 6 s at 300 bit/s, the flags and the frames.
  line.Run(1000);
  line.B().Select();
  std::vector<std::vector<uint8_t>> received;
  for (;;) {
    std::vector<uint8_t> frame(512);
    int32_t n = SoftModemReadFrame(int32_t(frame.size()), frame.data());
    if (n <= 0) break;
    frame.resize(size_t(n));
    received.push_back(frame);
  }
  EXPECT_EQ(received, frames);
}

}  // namespace
