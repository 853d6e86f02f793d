// The FSK pump: the tones and bit timing of each channel, the carrier
// reports, the designed filters' roles, and transmitter-to-receiver
// loopback of every channel pair (one block per modem, no line between).
#include "softmodem/src/DataModem/Fsk/FskDataPump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/Fsk/FskTables.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

// The transmit data: a 2^9 - 1 pseudo-random sequence, or one fixed byte.
uint32_t gLfsr = 1;
// Counts calls of the transmit handler, not bytes, and includes those that were given nothing.
int gGiven = 0;
// A negative value selects the pseudo-random sequence; 0 to 255 is sent as that byte over and
// over.
int gFixed = -1;
// Bytes in the order they were handed to the transmitter. SetUp leaves this list alone, so a test
// that compares it has to clear it.
std::vector<uint8_t> gSent;
// Each step outputs the register's low bit and feeds bit 0 xor bit 4 back in at bit 8. The
// register must not be zero, or it would stay zero. From the seed 1 the first eight bits are 1 and
// seven zeros, so the first byte is 0x01.
int32_t GiveByte(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = 0;
    for (int bit = 0; bit < 8; ++bit) {
      uint32_t out = gLfsr & 1;
      uint32_t feedback = ((gLfsr >> 0) ^ (gLfsr >> 4)) & 1;
      gLfsr = (gLfsr >> 1) | (feedback << 8);
      // The first bit out goes into the low bit of the byte, the same order in which BitsOf takes
      // bytes apart.
      b = uint8_t(b | (out << bit));
    }
    bytes[i] = gFixed >= 0 ? uint8_t(gFixed) : b;
    gSent.push_back(bytes[i]);
  }
  ++gGiven;
  return count;
}
int32_t GiveNothing(int32_t, uint8_t*) {
  ++gGiven;
  return 0;
}
std::vector<uint8_t> gReceived;
int32_t TakeByte(int32_t count, uint8_t* bytes) {
  gReceived.insert(gReceived.end(), bytes, bytes + count);
  return count;
}

// Squared size of the correlation with a cosine and a sine at one frequency, which makes the
// result independent of the tone's phase. It is not scaled by length, so only values from the same
// samples can be compared.
double PowerAt(const std::vector<int16_t>& x, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double a = 2 * std::numbers::pi * hz * double(i) / 7200.0;
    re += x[i] * std::cos(a);
    im += x[i] * std::sin(a);
  }
  return re * re + im * im;
}

class FskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (RecordingClient* c : {&a, &b}) c->Start();
    gLfsr = 1;
    gGiven = 0;
    gFixed = -1;
    gReceived.clear();
  }
  // Installs the pump directly, without command 2 or the data modem around it. Received bytes go
  // to TakeByte; the caller picks the handler that supplies bytes to send.
  void Init(RecordingClient& c, uint32_t direction, uint32_t modulation, int32_t (*tx)(int32_t, uint8_t*)) {
    c.Select();
    SoftModemEntry entry;
    uint8_t capabilities[20] = {};
    FskDataPumpInit(direction, modulation, capabilities, ClientRoutineWord(&TakeByte), ClientRoutineWord(tx),
                    RecordingClient::StatusHandlerWord(), modulation == 0x10 ? 1 : 0);
  }
  // Selects the client first, so that calls for the two modems can alternate block by block.
  std::vector<int16_t> Transmit(RecordingClient& c) {
    c.Select();
    SoftModemEntry entry;
    std::vector<int16_t> out(48);
    FskXmt(48, out.data());
    return out;
  }
  // Takes the samples by value because the receiver wants a pointer it could write through; the
  // caller's block stays as it was.
  void Receive(RecordingClient& c, std::vector<int16_t> samples) {
    c.Select();
    SoftModemEntry entry;
    FskRcv(48, samples.data());
  }
  RecordingClient a, b;
};

TEST_F(FskTest, TonesAndBitTimesOfEachChannel) {
  struct Case {
    uint32_t modulation, direction;
    double mark, space;
    int blocksPerByte;  // blocks per byte taken
  };
  // The last column follows from the bit time at 7200 samples a second. At 300 bit/s a bit is 24
  // samples, so a byte is 192 samples or 4 blocks; at 1200 bit/s it is 1 block and at 75 bit/s it
  // is 16.
  const Case cases[] = {
      {0x10, 0, 980, 1180, 4}, {0x10, 1, 1650, 1850, 4}, {0x40, 1, 1300, 2100, 1},
      {0x40, 0, 390, 450, 16}, {0x4, 0, 1200, 2200, 1},
  };
  for (const Case& c : cases) {
    for (int fixed : {0xFF, 0x00}) {
      SetUp();
      gFixed = fixed;
      Init(a, c.direction, c.modulation, &GiveByte);
      std::vector<int16_t> line;
      for (int block = 0; block < 64; ++block) {
        auto out = Transmit(a);
        // The first 16 blocks let the filter settle. The 2304 samples kept resolve about 3 Hz,
        // ample to part 390 from 450 Hz.
        if (block >= 16) line.insert(line.end(), out.begin(), out.end());
      }
      EXPECT_EQ(gGiven, 64 / c.blocksPerByte) << c.modulation << " " << c.direction;
      double mark = PowerAt(line, c.mark), space = PowerAt(line, c.space);
      // Bytes of all ones must give a steady mark and bytes of all zeros a steady space, with 100
      // times (20 dB) more power than the other tone.
      if (fixed == 0xFF) {
        EXPECT_GT(mark, 100 * space) << c.modulation << " " << c.direction;
      } else {
        EXPECT_GT(space, 100 * mark) << c.modulation << " " << c.direction;
      }
    }
  }
}

TEST_F(FskTest, NoByteFromTheHandlerSendsMarks) {
  gFixed = 0x00;
  Init(a, 0, 0x10, &GiveByte);
  // Sends spaces first, so the marks found later cannot simply be the state the transmitter was
  // already in.
  for (int i = 0; i < 8; ++i) Transmit(a);
  Init(a, 0, 0x10, &GiveNothing);
  std::vector<int16_t> line;
  for (int block = 0; block < 40; ++block) {
    auto out = Transmit(a);
    if (block >= 4) line.insert(line.end(), out.begin(), out.end());
  }
  EXPECT_GT(PowerAt(line, 980), 100 * PowerAt(line, 1180));
}

TEST_F(FskTest, CarrierReportsOnceEachWay) {
  Init(b, 1, 0x10, &GiveByte);
  b.TakeStatuses();
  std::vector<StatusRecord> seen;
  auto tone = [](int block, double amplitude) {
    std::vector<int16_t> x(48);
    for (int i = 0; i < 48; ++i) {
      // 1080 Hz lies midway between channel 1's tones of 980 and 1180 Hz. The running sample index
      // keeps the phase continuous from block to block.
      x[i] = int16_t(amplitude * std::cos(2 * std::numbers::pi * 1080.0 * (block * 48 + i) / 7200.0));
    }
    return x;
  };
  for (int block = 0; block < 100; ++block) Receive(b, tone(block, 2000));
  // Exactly one report is allowed in 100 blocks of tone; a carrier reported again in each block
  // would fail here.
  EXPECT_EQ(b.TakeStatuses(), (std::vector<StatusRecord>{{36, 0, 0}}));
  for (int block = 0; block < 300; ++block) Receive(b, std::vector<int16_t>(48, 0));
  EXPECT_EQ(b.TakeStatuses(), (std::vector<StatusRecord>{{37, 0, 0}}));
}

// The designed filters: each transmit filter passes its own tones and
// holds down the other channel's; each receive low-pass passes its tone
// offsets and stops the other channel's.
double Response(const int16_t* h, uint32_t taps, double hz, double scale) {
  double re = 0, im = 0;
  for (uint32_t n = 0; n < taps; ++n) {
    re += h[n] * std::cos(2 * std::numbers::pi * hz * n / 7200.0);
    im += h[n] * std::sin(2 * std::numbers::pi * hz * n / 7200.0);
  }
  return std::hypot(re, im) / scale;
}

TEST(FskTables, FiltersKeepToTheirRoles) {
  using namespace fsk_tables;
  // The limits are plain ratios, not decibels: a pass gain above 0.7 is about -3 dB, while 0.1,
  // 0.05 and 0.01 are -20, -26 and -40 dB. Receive filters take offsets from the channel's centre:
  // V.21's tones lie 100 Hz either side of it, and the centres 1080 and 1750 are 670 Hz apart.
  struct Case {
    const int16_t* h;
    uint32_t taps;
    double scale, pass1, pass2, stop, stopBelow;
  };
  const Case cases[] = {
      {kV21Channel1XmtFIRCoeffs, kXmtTaps, 32768, 980, 1180, 1750 + 600, 0.1},
      {kV21Channel2XmtFIRCoeffs, kXmtTaps, 32768, 1650, 1850, 420, 0.1},
      {kV23FwrdChanXmtFIRCoeffs, kXmtTaps, 32768, 1300, 2100, 3400, 0.1},
      {kV23BkwdChanXmtFIRCoeffs, kXmtTaps, 32768, 390, 450, 1700, 0.05},
      {gV21RcvFIRCoeffs, kRcvTaps, 65536, 100, -100, 670, 0.05},
      {gV23FwrdChanRcvFIRCoeffs, kRcvTaps, 65536, 400, -400, 1700, 0.01},
      {gV23BkwdChanRcvFIRCoeffs, kRcvTaps, 65536, 30, -30, 880, 0.01},
  };
  for (const Case& c : cases) {
    EXPECT_GT(Response(c.h, c.taps, c.pass1, c.scale), 0.7) << c.pass1;
    EXPECT_GT(Response(c.h, c.taps, c.pass2, c.scale), 0.7) << c.pass2;
    EXPECT_LT(Response(c.h, c.taps, c.stop, c.scale), c.stopBelow) << c.stop;
  }
  // The rotations given for the two examples.
  EXPECT_EQ(kTones[3].hz, 980u);
  // The rotation is the cosine and sine of the phase step per sample, scaled by 16384. 980 Hz
  // turns 49 degrees a sample, giving 10749 and 12365; the next entry, 9630 and 13255, is 54
  // degrees, or 1080 Hz.
  EXPECT_EQ(kTones[3].rotation.x, 10749);
  EXPECT_EQ(kTones[3].rotation.y, 12365);
  EXPECT_EQ(kTones[4].rotation.x, 9630);
  EXPECT_EQ(kTones[4].rotation.y, 13255);
}

std::vector<int> BitsOf(const std::vector<uint8_t>& bytes) {
  std::vector<int> bits;
  for (uint8_t b : bytes) {
    for (int i = 0; i < 8; ++i) bits.push_back((b >> i) & 1);
  }
  return bits;
}

// The receiver's byte boundaries are wherever its bit clock started, and
// its bits lag the sent ones: the fewest errors over the shifts up to 64
// bits, comparing from bit skip (at least 64) on.
int ErrorsAfterSync(const std::vector<int>& sent, const std::vector<int>& received, size_t skip) {
  int best = int(received.size());
  for (size_t shift = 0; shift < 64; ++shift) {
    int errors = 0;
    for (size_t r = skip; r < received.size(); ++r) {
      // Since skip is at least 64 and shift at most 63, the subtraction cannot wrap. A received
      // bit with no sent bit to match counts as an error, which also keeps the index inside the
      // list.
      if (r - shift >= sent.size() || received[r] != sent[r - shift]) ++errors;
    }
    best = std::min(best, errors);
  }
  return best;
}

TEST_F(FskTest, EveryChannelPairLoopsBackWithoutErrors) {
  struct Case {
    uint32_t modulation, txDirection, rxDirection;
    int blocks;
  };
  // The block counts give each channel enough data at its own speed: 400 blocks of V.21 are 100
  // bytes, and the slow V.23 channel needs 1600 for the same.
  const Case cases[] = {
      {0x10, 0, 1, 400}, {0x10, 1, 0, 400}, {0x40, 1, 0, 150}, {0x40, 0, 1, 1600}, {0x4, 0, 0, 150},
  };
  for (const Case& c : cases) {
    SetUp();
    Init(a, c.txDirection, c.modulation, &GiveByte);
    Init(b, c.rxDirection, c.modulation, &GiveByte);
    // Drops the bytes of the case before. Only modem a transmits from here on, so the list holds
    // just its data.
    gSent.clear();
    for (int block = 0; block < c.blocks; ++block) Receive(b, Transmit(a));
    auto receivedBits = BitsOf(gReceived);
    // Without this a receiver that delivered nothing would pass with zero errors. Whole bytes make
    // it at least 152 bits, so 88 or more are compared after the skipped 64.
    ASSERT_GT(receivedBits.size(), 150u) << c.modulation;
    EXPECT_EQ(ErrorsAfterSync(BitsOf(gSent), receivedBits, 64), 0)
        << c.modulation << " " << c.txDirection << " " << receivedBits.size();
  }
}

}  // namespace
