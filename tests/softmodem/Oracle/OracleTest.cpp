// The soft modem against an independent modem (spandsp at 8000 samples a
// second, through a 10:9 resampler): our FSK transmitters received by its
// receivers and its transmitters received by ours, with noise at 30 dB,
// and its answer-tone detector on our V.25 tone.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "Resampler.h"
#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/Fsk/FskDataPump.h"
#include "softmodem/src/DataModem/V25/V25Generator.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

struct Channel {
  const char* name;
  uint32_t modulation, ourDirection;  // the direction whose transmitter this channel is
  int oracleChannel;  // the oracle's own number for the channel
  uint32_t seconds;
};
// The slower the channel, the longer it runs: 10 s at 300 bit/s is 3000 bits, 30 s at 75 bit/s is
// 2250, and 4 s at 1200 bit/s is 4800, all far above the 100 bits the tests demand.
const Channel kChannels[] = {
    {"V.21 channel 1", 0x10, 0, FSK_V21CH1, 10}, {"V.21 channel 2", 0x10, 1, FSK_V21CH2, 10},
    {"V.23 forward", 0x40, 1, FSK_V23CH1, 4},    {"V.23 backward", 0x40, 0, FSK_V23CH2, 30},
    {"1200/2200 Hz", 0x4, 0, FSK_BELL202, 4},
};
// The oracle's description of the channel (the table is the oracle
// library's own).
const fsk_spec_t* OracleChannel(const Channel& c) { return &preset_fsk_specs[c.oracleChannel]; }
// The direction whose receiver listens to a channel.
uint32_t ListenerOf(const Channel& c) { return c.modulation == 0x4 ? 0 : 1 - c.ourDirection; }

// One pair serves both directions. Our pump draws and delivers whole bytes through GiveData and
// TakeData, while spandsp works in single bits, so the source and the checker must agree on the
// bit order within a byte.
PrbsSource gSource;
PrbsChecker gChecker;
int32_t GiveData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gSource.NextByte();
  return count;
}
int32_t TakeData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gChecker.TakeByte(bytes[i]);
  return count;
}
void OracleTakesBit(void*, int bit) {
  // Negative values are spandsp's status reports, such as carrier up or down, and would spoil the
  // sequence if they were checked as data.
  if (bit >= 0) gChecker.TakeBit(uint32_t(bit & 1));
}
int OracleGivesBit(void*) { return int(gSource.NextBit()); }

// The noise variance is the mean power of the signal divided by the ratio: at 30 dB a signal of
// RMS 5000 gets noise of about 158 RMS. The input must not be empty. The fixed seed gives the same
// noise on every run.
std::vector<double> WithNoise(const std::vector<double>& x, double snrDb, uint32_t seed) {
  double power = 0;
  for (double v : x) power += v * v;
  power /= double(x.size());
  std::mt19937 random(seed);
  std::normal_distribution<double> normal(0.0, std::sqrt(power / std::pow(10.0, snrDb / 10)));
  std::vector<double> out(x);
  for (double& v : out) v += normal(random);
  return out;
}

std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  // Noise can push a peak past the 16-bit range, so it is clipped rather than wrapped.
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}

class OracleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client.Start();
    gSource = {};
    gChecker = {};
  }
  void InitPump(uint32_t modulation, uint32_t direction) {
    SoftModemEntry entry;
    uint8_t capabilities[20] = {};
    FskDataPumpInit(direction, modulation, capabilities, ClientRoutineWord(&TakeData), ClientRoutineWord(&GiveData),
                    RecordingClient::StatusHandlerWord(), modulation == 0x10 ? 1 : 0);
  }
  RecordingClient client;
  Resampler up{10, 9}, down{9, 10};
};

TEST_F(OracleTest, OurTransmittersAreReceivedByTheOracle) {
  for (const Channel& c : kChannels) {
    // The framework calls SetUp once per test, not per channel. Calling it again restarts the
    // client and clears the source and checker, so that bits and errors do not carry over from the
    // channel before.
    SetUp();
    InitPump(c.modulation, c.ourDirection);
    std::vector<double> line;
    {
      SoftModemEntry entry;
      std::vector<int16_t> block(48);
      // 150 blocks of 48 samples make one second at 7200. A 4 s channel gives 28800 samples here
      // and 32000 after the resampler.
      for (uint32_t i = 0; i < c.seconds * 150; ++i) {
        FskXmt(48, block.data());
        line.insert(line.end(), block.begin(), block.end());
      }
    }
    auto at8000 = Samples(up.Convert(WithNoise(line, 30, 5)));
    fsk_rx_state_t* rx = fsk_rx_init(nullptr, OracleChannel(c), FSK_FRAME_MODE_SYNC, &OracleTakesBit, nullptr);
    ASSERT_NE(rx, nullptr);
    fsk_rx(rx, at8000.data(), int(at8000.size()));
    fsk_rx_free(rx);
    EXPECT_TRUE(gChecker.Synchronised()) << c.name;
    // Zero errors would also hold for a receiver that delivered nothing, so a minimum of checked
    // bits is required as well.
    EXPECT_GT(gChecker.Bits(), 100u) << c.name;
    EXPECT_EQ(gChecker.Errors(), 0u) << c.name << ": of " << gChecker.Bits();
  }
}

TEST_F(OracleTest, TheOraclesTransmittersAreReceivedByUs) {
  for (const Channel& c : kChannels) {
    SetUp();
    fsk_tx_state_t* tx = fsk_tx_init(nullptr, OracleChannel(c), &OracleGivesBit, nullptr);
    ASSERT_NE(tx, nullptr);
    std::vector<int16_t> at8000(c.seconds * 8000);
    fsk_tx(tx, at8000.data(), int(at8000.size()));
    fsk_tx_free(tx);
    auto line = Samples(down.Convert(WithNoise(std::vector<double>(at8000.begin(), at8000.end()), 30, 6)));
    // In V.21 and V.23 the listener is the opposite direction: channel 1, sent by direction 0, is
    // heard by direction 1. Modulation 0x4 is heard by direction 0, the same one that sends it.
    InitPump(c.modulation, ListenerOf(c));
    SoftModemEntry entry;
    // Only whole blocks are passed on; a tail shorter than 48 samples would be left out.
    for (size_t i = 0; i + 48 <= line.size(); i += 48) FskRcv(48, line.data() + i);
    EXPECT_TRUE(gChecker.Synchronised()) << c.name;
    EXPECT_GT(gChecker.Bits(), 100u) << c.name;
    EXPECT_EQ(gChecker.Errors(), 0u) << c.name << ": of " << gChecker.Bits();
  }
}

int gTone = -1;
void ToneReport(void*, int code, int, int) {
  // Keeps the last tone reported. A report of zero, meaning no tone, does not erase it, so the end
  // of the tone cannot hide a detection.
  if (code > 0) gTone = code;
}

TEST_F(OracleTest, TheOraclesDetectorHearsTheAnswerToneWithReversals) {
  std::vector<double> line;
  {
    SoftModemEntry entry;
    V25GeneratorInit();
    std::vector<int16_t> block(48);
    // V.25 reverses the phase every 450 ms, so 3 s has room for several reversals, which the
    // detector needs to tell this tone from the plain one.
    for (int i = 0; i < 3 * 150; ++i) {
      V25Generator(48, block.data());
      line.insert(line.end(), block.begin(), block.end());
    }
  }
  auto at8000 = Samples(up.Convert(line));
  gTone = -1;
  modem_connect_tones_rx_state_t* rx = modem_connect_tones_rx_init(nullptr, MODEM_CONNECT_TONES_ANS_PR, &ToneReport, nullptr);
  ASSERT_NE(rx, nullptr);
  modem_connect_tones_rx(rx, at8000.data(), int(at8000.size()));
  modem_connect_tones_rx_free(rx);
  // The plain answer tone has a different code, so equality shows that the reversals were heard
  // and not just the 2100 Hz.
  EXPECT_EQ(gTone, MODEM_CONNECT_TONES_ANS_PR);
}

// The resampler itself: a tone keeps its level and its images are at
// least 60 dB down.
double PowerAt(const std::vector<double>& x, double hz, double rate) {
  // Correlates with a single frequency. A cosine of amplitude A gives A squared over 4 whatever
  // the length, so amplitude 10000 reads as 5000 squared, the reference used below.
  double re = 0, im = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    re += x[i] * std::cos(2 * std::numbers::pi * hz * double(i) / rate);
    im += x[i] * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
  }
  return (re * re + im * im) / double(x.size() * x.size());
}

TEST(OracleResampler, ImagesAreAtLeast60dBDown) {
  struct Case {
    int up, down;
    double inRate, outRate, tone;
  };
  for (Case c : {Case{10, 9, 7200, 8000, 1000}, Case{10, 9, 7200, 8000, 3300}, Case{9, 10, 8000, 7200, 1700},
                 Case{9, 10, 8000, 7200, 3300}}) {
    std::vector<double> x(14400);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 10000 * std::cos(2 * std::numbers::pi * c.tone * double(i) / c.inRate);
    auto y = Resampler(c.up, c.down).Convert(x);
    // The filter reaches 1200 steps at 72000 to either side, which is at most 134 output samples,
    // so cutting 2000 from both ends removes its run-in and run-out.
    std::vector<double> middle(y.begin() + 2000, y.end() - 2000);
    double wanted = PowerAt(middle, c.tone, c.outRate);
    EXPECT_NEAR(10 * std::log10(wanted / (5000.0 * 5000.0)), 0.0, 0.1) << c.tone;
    // The images of the input's rate fold to |inRate - tone| and its
    // neighbours in the output band.
    for (double image : {c.inRate - c.tone, c.inRate + c.tone, 2 * c.inRate - c.tone}) {
      // For the 1000 Hz tone going from 7200 to 8000 the images 6200, 8200 and 13400 fold to 1800,
      // 200 and 2600. The 3300 Hz tone is harder: its first image is at 3900, just above the edge
      // of the stop band.
      double folded = std::fmod(image, c.outRate);
      if (folded > c.outRate / 2) folded = c.outRate - folded;
      // This close to the tone the measurement would pick up the tone itself and not an image.
      if (std::abs(folded - c.tone) < 50) continue;
      EXPECT_LT(10 * std::log10(PowerAt(middle, folded, c.outRate) / wanted), -60.0) << c.tone << " " << folded;
    }
  }
}

}  // namespace
