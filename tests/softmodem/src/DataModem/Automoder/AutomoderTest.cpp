// The automoder: its designed filters' bands, the detector's power floor,
// the answering schedule to the block on a silent line (the pumps it
// installs and its clear-down reports), the AA tone cutting the answer
// tone short, and the calling modem's waits driven through its flags.
#include "softmodem/src/DataModem/Automoder/Automoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/DataModem/Automoder/AutomoderTables.h"
#include "softmodem/src/Main/Context/SoftModemContext.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_block;
using namespace automoder_tables;

// Gain in decibels of a filter at one frequency: the sum of taps times e^(-j2πft/7200), with the
// taps read as fractions of 32768. A gain of 1 gives 0 dB, and a tone at half height gives about
// -6 dB.
double Db(const int16_t* taps, double hz) {
  std::complex<double> h = 0;
  for (uint32_t t = 0; t < kTaps; ++t) {
    h += double(taps[t]) / 32768.0 * std::exp(std::complex<double>(0, -2 * std::numbers::pi * hz * t / 7200.0));
  }
  // The 1e-12 keeps the logarithm finite at an exact null, which then reads -240 dB.
  return 20 * std::log10(std::abs(h) + 1e-12);
}

// Sweeps zero to 3600 Hz, half the 7200 Hz sample rate, in 10 Hz steps. A filter may have several
// pass bands, so a frequency counts as outside only when it is outside them all.
TEST(AutomoderFilters, EachBandPassKeepsItsBandAndIsThirtyDecibelsDownOutsideIt) {
  struct Case {
    const int16_t* taps;
    std::vector<std::pair<double, double>> bands;
  };
  const Case cases[] = {{g390HzCoeffs, {{300, 450}}},     {g980HzCoeffs, {{980, 1080}}},
                        {g1200HzCoeffs, {{980, 1300}}},   {g1800HzCoeffs, {{1650, 1850}}},
                        {g600And3000HzCoeffs, {{450, 600}, {2950, 3050}}},
                        {g1300HzCoeffs, {{1180, 1300}}},  {g1650HzCoeffs, {{1650, 1750}}},
                        {g2100HzCoeffs, {{2050, 2150}}},  {g2400HzCoeffs, {{2350, 2450}}}};
  for (const Case& c : cases) {
    for (double hz = 0; hz <= 3600; hz += 10) {
      bool inside = false, near = false;
      for (auto [lo, hi] : c.bands) {
        inside = inside || (hz >= lo && hz <= hi);
        // The 350 Hz on either side of a band is the filter's slope and goes unchecked. For the
        // 980 to 1080 Hz band, 980 to 1080 must stay above -1.5 dB, while 630 and below and 1430
        // and above must be under -30 dB.
        near = near || (hz > lo - 350 && hz < hi + 350);
      }
      if (inside) {
        EXPECT_GT(Db(c.taps, hz), -1.5) << c.bands[0].first << " at " << hz;
      }
      if (!near) {
        EXPECT_LT(Db(c.taps, hz), -30) << c.bands[0].first << " at " << hz;
      }
    }
  }
}

// Only the listed stop and pass ranges are tested; the slope between them is left open. The first
// row must hold down 0 to 60 Hz and pass 300 to 3000 Hz, with nothing asked from 60 to 300.
TEST(AutomoderFilters, EachSuppressorTakesOutItsOwnBandAndKeepsTheRest) {
  struct Case {
    const int16_t* taps;
    double stopLo, stopHi, passLo, passHi;  // one stop band and one pass band
  };
  const Case cases[] = {{gIdleSupressorCoeffs, 0, 60, 300, 3000},       {gV25SupressorCoeffs, 2050, 2150, 300, 1750},
                        {gV21OrgSupressorCoeffs, 930, 1030, 1330, 3300}, {gV21AnsSupressorCoeffs, 1600, 1700, 300, 1350},
                        {gV22OrgSupressorCoeffs, 980, 1300, 1650, 3300}, {gV22AnsSupressorCoeffs, 2100, 2400, 300, 1750},
                        {gV23OrgSupressorCoeffs, 0, 450, 800, 3300},     {gV23AnsSupressorCoeffs, 1250, 1350, 1650, 3300},
                        {gV32OrgSupressorCoeffs, 1750, 1850, 300, 1450}, {gV32AnsSupressorCoeffs, 3000, 3600, 950, 2650}};
  for (const Case& c : cases) {
    for (double hz = c.stopLo; hz <= c.stopHi; hz += 5) EXPECT_LT(Db(c.taps, hz), -29) << c.stopLo << " at " << hz;
    for (double hz = c.passLo; hz <= c.passHi; hz += 5) EXPECT_GT(Db(c.taps, hz), -1.5) << c.stopLo << " at " << hz;
  }
}

// One 48-sample block of a cosine. The caller owns the sample counter and it runs on through the
// pointer, so successive blocks join without a phase jump that would spread power into other
// bands.
std::vector<int16_t> Tone(double hz, double amplitude, uint64_t* t) {
  std::vector<int16_t> x(48);
  for (int16_t& v : x) v = int16_t(std::lround(amplitude * std::cos(2 * std::numbers::pi * hz * double((*t)++) / 7200)));
  return x;
}

// The same 2400 Hz tone at two levels. Its share of the total power is large at both, so only the
// absolute floor can tell the two runs apart.
TEST(AutomoderDetectorTest, ABlockBelowTheTotalPowerFloorSetsNoFlagHoweverStrongOneBandIs) {
  for (double amplitude : {8.0, 2000.0}) {
    CurrentBlockScope scope;
    AutomoderSupressorInit(0);
    AutomoderDetectorInit(0);
    uint64_t t = 0;
    int flagged = 0;
    for (int block = 0; block < 200; ++block) {
      // The flag is cleared before each block, so the sum counts the blocks in which the detector
      // set it and not one old setting read 200 times.
      SetByte(kAmV22, 0);
      std::vector<int16_t> x = Tone(2400, amplitude, &t);
      AutomoderDetector(48, x.data());
      flagged += Byte(kAmV22);
    }
    if (amplitude < 100) {
      EXPECT_LT(SignedWord(kAmPower), automoder::kMinPower);
      // The band holds more than a quarter of the total power even at amplitude 8, which shows
      // that the floor, and not a weak band, kept the flag down.
      EXPECT_GT(SignedWord(kAmBandPowers + 4 * automoder::k2400), SignedWord(kAmPower) >> 2) << "the band is strong";
      EXPECT_EQ(flagged, 0);
    } else {
      // Up to 49 of the 200 blocks may pass unflagged, which leaves time for the filters and power
      // averages to settle.
      EXPECT_GT(flagged, 150);
    }
  }
}

class AutomoderSchedule : public ::testing::Test {
 protected:
  // Starts the data modem with automoding, then runs silent blocks and
  // records at which block each pump was installed and each status came.
  void Start(uint32_t direction, uint32_t modulations, uint32_t rates) {
    client.Start();
    client.Command({softmodem_command::kStartData, direction, modulations, 0, rates, 0x1, 0x300});
    // Drops the reports made by the start itself, so that Run sees only those that come from the
    // schedule.
    client.TakeOwnStatuses();
  }
  struct Event {
    int block;
    uint32_t modulation;
    std::vector<StatusRecord> statuses;
  };
  // Runs the whole modem for a number of blocks and returns one event for each block in which the
  // installed modulation changed or a wanted status arrived. Blocks count from 1, so block n ends
  // at sample 48n. With toneHz left at zero the line stays silent.
  std::vector<Event> Run(int blocks, double toneHz = 0, double amplitude = 0) {
    std::vector<Event> events;
    std::vector<int16_t> rx(48, 0), tx(48);
    uint64_t t = 0;
    // Read before the first block, so the modulation that Start installed is not itself an event.
    uint32_t last = client.BlockWord(kDmModulation);
    for (int block = 1; block <= blocks; ++block) {
      if (toneHz > 0) rx = Tone(toneHz, amplitude, &t);
      client.Run(rx, tx);
      uint32_t now = client.BlockWord(kDmModulation);
      std::vector<StatusRecord> statuses;
      for (const StatusRecord& r : client.TakeOwnStatuses()) {
        // Keeps the settled modulation (2) and the clear-down (34); other reports, such as the
        // rates, would add events the schedule tests do not expect.
        if (r.code == 2 || r.code == 34) statuses.push_back(r);
      }
      if (now != last || !statuses.empty()) events.push_back({block, now, statuses});
      last = now;
    }
    return events;
  }
  RecordingClient client;
};

TEST_F(AutomoderSchedule, AnsweringWithAnswerToneV32AndV22OffersEachInTurnThenClearsDownEveryThreeSeconds) {
  Start(1, 0xA1, 0x1FF0);
  EXPECT_EQ(client.BlockWord(kDmModulation), 0x1u);
  // 2000 blocks reach past the second clear-down at 1857 but stop short of the next one, due 450
  // blocks later at 2307.
  std::vector<Event> events = Run(2000);
  // 23760 samples of answer tone end at block 495; the 540-sample gap is
  // over at block 507 (576 samples); V.22 for 21600 samples (450 blocks),
  // V.32 (on the quiet pump) for as long, then status 34 every 3 s.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0].block, 507);
  EXPECT_EQ(events[0].modulation, 0x20u);
  EXPECT_EQ(events[1].block, 957);
  EXPECT_EQ(events[1].modulation, 0x80u);
  EXPECT_EQ(events[2].block, 1407);
  EXPECT_EQ(events[2].statuses, (std::vector<StatusRecord>{{34, 0, 0}}));
  EXPECT_EQ(events[3].block, 1857);
  EXPECT_EQ(events[3].statuses, (std::vector<StatusRecord>{{34, 0, 0}}));
}

TEST_F(AutomoderSchedule, AnsweringWithV22AloneWaitsTenSecondsBeforeClearingDown) {
  // Bit 0x1, the answer tone, is missing from the modulations, so the schedule begins with the gap
  // instead of the tone.
  Start(1, 0x20, 0x30);
  EXPECT_EQ(client.BlockWord(kDmModulation), 0u) << "no answer tone: silence first";
  std::vector<Event> events = Run(1520);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].block, 12);  // 576 samples: the 75 ms gap is over
  EXPECT_EQ(events[0].modulation, 0x20u);
  // Ten seconds are 72000 samples, or 1500 blocks, counted from the block that installed V.22.
  // With a second modulation on offer each turn lasts 450 blocks instead.
  EXPECT_EQ(events[1].block, 12 + 1500);
  EXPECT_EQ(events[1].statuses, (std::vector<StatusRecord>{{34, 0, 0}}));
}

TEST_F(AutomoderSchedule, TheCallersAaToneCutsTheAnswerToneToOneSecondAndSettlesV32) {
  Start(1, 0xA1, 0x1FF0);
  // 300 blocks end well before block 495, where an uncut answer tone would stop, so any pump
  // installed in this run comes from the early cut.
  std::vector<Event> events = Run(300, 1800, 3000);
  ASSERT_GE(events.size(), 1u);
  // The answer tone ends at 7200 samples (block 150), the gap at block 162.
  EXPECT_EQ(events[0].block, 162);
  // V.32 goes in directly, although V.22 is also allowed and comes first on a silent line. The
  // status 2 and the cleared automoding byte show that this is a settled choice and not one more
  // turn.
  EXPECT_EQ(events[0].modulation, 0x80u);
  EXPECT_EQ(events[0].statuses, (std::vector<StatusRecord>{{2, 0x80, 0}}));
  EXPECT_EQ(client.Block()[kDmAutomoding], 0);
}

TEST_F(AutomoderSchedule, ACallerHearing2400HzWithoutAnswerToneWaits3100msThenSettlesV22) {
  Start(0, 0xA0, 0x1FF0);
  std::vector<int16_t> rx(48), tx(48);
  uint64_t t = 0;
  int waitingFrom = 0, settledAt = 0;
  // Stops at the block that settles. The limit of 800 leaves room for the 465-block wait provided
  // it begins by block 335.
  for (int block = 1; block <= 800 && settledAt == 0; ++block) {
    rx = Tone(2400, 3000, &t);
    client.Run(rx, tx);
    // The state is read after the block has run, so this is the block that entered the wait; the
    // 465 blocks are counted from the one after it.
    if (waitingFrom == 0 && client.BlockWord(kAmState) == InitialRoutineWord(Slot::OrgWait3100ms)) waitingFrom = block;
    if (client.Block()[kDmAutomoding] == 0) settledAt = block;
  }
  ASSERT_GT(waitingFrom, 0);
  // 22320 samples are 465 blocks.
  EXPECT_EQ(settledAt, waitingFrom + 465);
  EXPECT_EQ(client.BlockWord(kDmModulation), 0x20u);
}

// The calling states driven through their flags, one block at a time.
class AutomoderCalling : public ::testing::Test {
 protected:
  // Starts a calling modem with V.22 and V.32 allowed (0xA0) and automoding on, then drops the
  // start's own reports.
  void SetUp() override {
    client.Start();
    client.Command({softmodem_command::kStartData, 0, 0xA0, 0, 0x1FF0, 0x1, 0x300});
    client.TakeOwnStatuses();
  }
  // Stands in for the detector: writes the two flags and runs only the control step for 48
  // samples, with no signal involved. Both flags are written on each call, so neither carries over
  // from the block before.
  void Block(bool ansTone, bool v22) {
    client.Select();
    SoftModemEntry entry;
    SetByte(kAmAnsTone, ansTone ? 1 : 0);
    SetByte(kAmV22, v22 ? 1 : 0);
    AutomoderControl(48);
  }
  uint32_t State() { return client.BlockWord(kAmState); }
  RecordingClient client;
};

TEST_F(AutomoderCalling, AShortDropoutOfTheAnswerToneIsBridgedAndALongToneWith2400HzSettlesV22AtOnce) {
  // 160 blocks are 7680 samples, a little over the 7200 that make one second.
  for (int i = 0; i < 160; ++i) Block(true, false);  // 1 s and more of answer tone
  ASSERT_EQ(State(), InitialRoutineWord(Slot::OrgWaitEndAns));
  EXPECT_EQ(client.BlockWord(kDmModulation), 0x80u) << "the V.32 pump begins its calling sequence";
  for (int i = 0; i < 20; ++i) Block(true, false);
  Block(false, false);  // a 48-sample dropout
  EXPECT_EQ(State(), InitialRoutineWord(Slot::OrgCheckEndAns));
  Block(true, false);  // back within 72 samples
  EXPECT_EQ(State(), InitialRoutineWord(Slot::OrgWaitEndAns));
  // The count is one block ahead of the length saved at the dropout, so it resumed from that
  // length instead of starting again at zero.
  EXPECT_EQ(client.BlockWord(kAmCount), client.BlockWord(kAmAnsToneLength) + 48)
      << "the tone's length runs on across the dropout";
  // More than 5760 samples (800 ms) of tone in all, 2400 Hz heard too.
  for (int i = 0; i < 100; ++i) Block(true, true);
  Block(false, true);  // the tone ends: its length is taken
  // The block that ended the tone is not part of the gap. The eleven after it give 528 samples,
  // short of the 540 that make 75 ms, so automoding must still be on.
  for (int i = 0; i < 11; ++i) Block(false, true);  // 528 samples of no tone
  EXPECT_EQ(client.Block()[kDmAutomoding], 1);
  Block(false, true);  // 576: the 75 ms gap
  EXPECT_EQ(client.Block()[kDmAutomoding], 0);
  EXPECT_EQ(client.BlockWord(kDmModulation), 0x20u);
  EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{2, 0x20, 0}}));
}

TEST_F(AutomoderCalling, TwoFlagsInOneBlockSettleOnlyOnce) {
  client.Select();
  {
    SoftModemEntry entry;
    SetByte(kAmV21, 1);
    SetByte(kAmV23, 1);
    // The start allowed only V.22 and V.32; 0x70 lets V.21, V.22 and V.23 through, so both raised
    // flags name a permitted modulation.
    SetWord(kAmModulations, 0x70);
    AutomoderControl(48);
  }
  // One set of reports, all for V.21. Settling V.23 as well would add a second status 2 and leave
  // 0x40 installed.
  EXPECT_EQ(client.TakeOwnStatuses(), (std::vector<StatusRecord>{{2, 0x10, 0}, {11, 4, 0}, {12, 4, 0}, {13, 0, 0},
                                                                 {14, 0, 0}}));
  EXPECT_EQ(client.BlockWord(kDmModulation), 0x10u);
}

}  // namespace
