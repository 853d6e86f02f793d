// The speakerphone's block processing over a working record in simulated
// RAM: the inputs a test writes into the record's buffers, one block at a
// time in alternate halves, the outputs and the state read back.
#include "Hardware/Telephony/SpeakerPhoneProcessing.h"

#include <gtest/gtest.h>

#include <vector>

#include "Hardware/Telephony/SoftModemOstraDrivers.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

namespace S = speaker_phone;

// A block alternating between +a and -a: no DC, a power of 48·(a/4)² / 64.
std::vector<int16_t> Tone(int16_t a) {
  std::vector<int16_t> x;
  for (uint32_t i = 0; i < S::kBlock; ++i) x.push_back(i % 2 == 0 ? a : int16_t(-a));
  return x;
}

class SpeakerPhoneProcessingTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  SpeakerPhoneProcessingTest() {
    record = NewLockedBufferWithoutReferences(S::kRecordSize);
    // Instant signal powers, slow noise, no attenuation of the inputs.
    settings.shifts[S::kIdleXmtAttShift] = 2;
    settings.shifts[S::kMicInputAttShift] = 0;
    settings.shifts[S::kLineInputAttShift] = 0;
    settings.shifts[S::kXmtNominalAttShift] = 0;
    settings.shifts[S::kRcvNominalAttShift] = 0;
    settings.shifts[S::kNonActiveChanAttShift] = 4;
    settings.shifts[S::kNoisePowerUpGainShift] = 15;
    settings.shifts[S::kNoisePowerDownGainShift] = 15;
    settings.timesMs = {20, 20, 40};  // 144, 144 and 288 samples
    settings.xmtOnThreshold = 1000;
    settings.rcvOnThreshold = 1000;
  }

  void Start(bool muted = false) { S::InitRecord(record, settings, muted); }
  void Write(uint32_t buffer, const std::vector<int16_t>& x) {
    for (uint32_t i = 0; i < S::kBlock; ++i) Board::Store16(record + buffer + 2 * (S::kBlock * half + i), uint16_t(x[i]));
  }
  std::vector<int16_t> Read(uint32_t buffer, uint32_t which) {
    std::vector<int16_t> x;
    for (uint32_t i = 0; i < S::kBlock; ++i) x.push_back(int16_t(Board::Load16(record + buffer + 2 * (S::kBlock * which + i))));
    return x;
  }
  // One block of the given microphone and line tones; the state after it.
  S::State Block(int16_t mic, int16_t line, bool optionKey = false) {
    half ^= 1;
    Write(S::kMicInputBuffer, Tone(mic));
    Write(S::kLineInputBuffer, Tone(line));
    S::ProcessBlock(record, half, optionKey);
    return S::StateOf(record);
  }
  std::vector<int16_t> LineOut() { return Read(S::kLineOutputBuffer, half); }
  std::vector<int16_t> SpkOut() { return Read(S::kSpkOutputBuffer, half); }
  void Calibrate() {
    for (uint32_t k = 0; k < 33; ++k) Block(0, 0);
    ASSERT_EQ(S::StateOf(record), S::kIdle);
  }

  Board::Address record;
  S::Settings settings;
  uint32_t half = 1;
};

TEST_F(SpeakerPhoneProcessingTest, TheStartClearsTheRecordAndMakesTheComfortNoiseTable) {
  for (uint32_t offset = 0; offset < S::kRecordSize; offset += 4) Board::Store32(record + offset, 0xA5A5A5A5);
  settings.shifts[S::kMicInputAttShift] = 3;
  Start(true);
  EXPECT_EQ(S::StateOf(record), S::kCalibrateXmtNoise);
  EXPECT_EQ(S::Timer(record), 0);
  EXPECT_EQ(S::XmtAttShift(record), 2 - 3) << "the idle attenuations";
  EXPECT_EQ(S::RcvAttShift(record), 1);
  EXPECT_EQ(S::SpeakerVolumeScale(record), 4096);
  EXPECT_EQ(Board::Load8(record + 952), 1) << "micMuted from muted";
  // The times in samples: ms · 7200 / 1000.
  EXPECT_EQ(Board::Load16(record + 944), 144);
  EXPECT_EQ(Board::Load16(record + 948), 288);
  // The first comfort-noise values, worked out by hand from seed 13757.
  EXPECT_EQ(int16_t(Board::Load16(record + 968)), -8796);
  EXPECT_EQ(int16_t(Board::Load16(record + 970)), -4129);
  EXPECT_EQ(int16_t(Board::Load16(record + 972)), -13335);
  EXPECT_EQ(Read(S::kLineOutputBuffer, 0), std::vector<int16_t>(48, 0)) << "the buffers are cleared";
}

TEST_F(SpeakerPhoneProcessingTest, TheFirst1536SamplesAreSilentAndOnlyTheirSecondHalfCountsAsNoise) {
  Start();
  uint32_t samples = 0;
  // Loud during the first 768 samples, a steady 7500 after them.
  while (S::StateOf(record) == S::kCalibrateXmtNoise) {
    Block(samples < 768 ? 8000 : 400, 400);
    samples += 48;
    if (S::StateOf(record) == S::kCalibrateXmtNoise) {
      ASSERT_EQ(LineOut(), std::vector<int16_t>(48, 0)) << samples;
      ASSERT_EQ(SpkOut(), std::vector<int16_t>(48, 0)) << samples;
    }
  }
  EXPECT_EQ(samples, 1536u + 48) << "the block that starts at sample 1536 ends the calibration";
  // The blocks from sample 768 to the one that ends it: 17 of 7500, over 16.
  EXPECT_EQ(S::XmtNoisePower(record), 17 * 7500 >> 4);
  EXPECT_NE(SpkOut(), std::vector<int16_t>(48, 0)) << "idle passes the line on";
}

TEST_F(SpeakerPhoneProcessingTest, TheSwitchingMachineWaitsOnAndFallsBackToWhereItCameFrom) {
  Start();
  Calibrate();
  std::vector<uint8_t> states;
  auto run = [&](uint32_t blocks, int16_t mic, int16_t line) {
    for (uint32_t k = 0; k < blocks; ++k) states.push_back(Block(mic, line));
  };
  run(5, 0, 400);  // the far end talks
  EXPECT_EQ(states, (std::vector<uint8_t>{S::kRcvWaitOn, S::kRcvWaitOn, S::kRcvWaitOn, S::kRcv, S::kRcv}))
      << "on after 144 samples of waiting";
  EXPECT_EQ(S::RcvAttShift(record), 0);
  EXPECT_EQ(S::XmtAttShift(record), 0);
  states.clear();
  run(4, 0, 0);  // silence: held, then the hold ends
  EXPECT_EQ(states, (std::vector<uint8_t>{S::kRcv, S::kRcvTurnOffHold, S::kRcvTurnOffHold, S::kRcvTurnOffHold}))
      << "held 144 samples after it went on";
  states.clear();
  run(1, 400, 0);  // the near end starts...
  run(1, 0, 0);    // ...and stops at once
  EXPECT_EQ(states, (std::vector<uint8_t>{S::kXmtWaitOn, S::kRcvTurnOffHold})) << "not back to idle";
  EXPECT_EQ(S::OldStateOf(record), S::kRcvTurnOffHold);
  states.clear();
  run(3, 0, 0);
  run(1, 0, 0);
  ASSERT_EQ(states.back(), S::kRcvTurnOffSwitch);
  // The ramp from the receive attenuations to the idle ones, then idle.
  states.clear();
  std::vector<int16_t> ramp;
  for (uint32_t k = 0; k < 8 && S::StateOf(record) != S::kIdle; ++k) {
    Block(0, 0);
    ramp.push_back(S::XmtAttShift(record));
  }
  EXPECT_EQ(S::StateOf(record), S::kIdle);
  EXPECT_EQ(ramp.back(), 2) << "idle's attenuation";
  EXPECT_EQ(S::RcvAttShift(record), -2);
}

TEST_F(SpeakerPhoneProcessingTest, TheForcingFlagsComeBeforeTheMachine) {
  settings.shifts[S::kMicInputAttShift] = 3;
  Start();
  Calibrate();
  // A muted microphone: receive, the microphone shifted by 16 - 3 + 3.
  S::SetMicMuted(record, true);
  EXPECT_EQ(Block(8000, 0), S::kRcv);
  EXPECT_EQ(S::XmtAttShift(record), 16 - 3);
  std::vector<int16_t> nothing;
  for (uint32_t i = 0; i < 48; ++i) nothing.push_back(i % 2 == 0 ? 0 : -1);
  EXPECT_EQ(LineOut(), nothing) << "+-8000 >> (16 + 4)";
  S::SetMicMuted(record, false);
  // Volume 0: transmit, and a silent speaker.
  S::SetVolumeCommon(record, 0);
  EXPECT_TRUE(S::ClipToXmt(record));
  EXPECT_EQ(Block(0, 8000), S::kXmt);
  EXPECT_EQ(SpkOut(), std::vector<int16_t>(48, 0));
  const std::vector<int16_t> tones = Tone(1000);
  S::MixModem(record, half, tones.data());
  EXPECT_EQ(SpkOut(), std::vector<int16_t>(48, 0)) << "nor the modem's tones on it";
  const struct {
    uint32_t volume;
    uint16_t scale;
  } volumes[] = {{1, 363}, {3, 363}, {4, 471}, {50, 2886}, {57, 3739}, {100, 22925}, {300, 22925}};
  for (const auto& v : volumes) {
    S::SetVolumeCommon(record, v.volume);
    EXPECT_EQ(S::SpeakerVolumeScale(record), v.scale) << v.volume;
    EXPECT_FALSE(S::ClipToXmt(record));
  }
  // The option key's override: transmit while it is held, else receive.
  settings.optionKeyOverride = true;
  Start();
  Calibrate();
  EXPECT_EQ(Block(0, 0, true), S::kXmt);
  EXPECT_EQ(Block(0, 0, false), S::kRcv);
}

TEST_F(SpeakerPhoneProcessingTest, WhileDialingTheLineAndSpeakerCarryOnlyTheModemsTones) {
  Start();
  Calibrate();
  S::SetVolumeCommon(record, 100);
  Block(8000, 8000);
  const std::vector<int16_t> tones = Tone(1000);
  std::vector<int16_t> scaled(48);
  ostra_drivers::BlockShortScale(48, 1327, tones.data(), scaled.data());
  // Not dialling: the tones are added to what the block made.
  std::vector<int16_t> line = LineOut(), speaker = SpkOut();
  S::MixModem(record, half, tones.data());
  for (uint32_t i = 0; i < 48; ++i) {
    line[i] = int16_t(line[i] + tones[i]);
    speaker[i] = int16_t(speaker[i] + scaled[i]);
  }
  EXPECT_EQ(LineOut(), line);
  EXPECT_EQ(SpkOut(), speaker) << "the tones at most at 1327 on the speaker";
  S::SetDialingInProgress(record, true);
  Block(8000, 8000);
  S::MixModem(record, half, tones.data());
  EXPECT_EQ(LineOut(), tones);
  EXPECT_EQ(SpkOut(), scaled);
}

TEST(SpeakerPhoneArithmeticTest, ShiftPowerAndTrackKeepTheirWidths) {
  const struct {
    int32_t x, s;
    int16_t out;
  } shifts[] = {{-5, 1, -3}, {1000, 2, 250}, {1000, -2, 4000}, {0x4000, -2, 0}, {-1, 16, -1}, {70000, 1, int16_t(35000 - 65536)}};
  for (const auto& c : shifts) EXPECT_EQ(S::Shift(c.x, c.s), c.out) << c.x << " " << c.s;
  const int16_t loud[2] = {-32768, 32767};
  EXPECT_EQ(S::Power(loud, 2), 8192 * 8192 + 8191 * 8191);
  std::vector<int16_t> full(48, -32768);
  EXPECT_LT(S::Power(full.data(), 48), 0) << "the sum wraps; the processing counts it as the largest";
  EXPECT_EQ(S::Track(100, 0, 2, 4), 25);
  EXPECT_EQ(S::Track(0, 100, 2, 4), 100 - 7) << "(0 - 100) >> 4 rounds down";
}

}  // namespace
