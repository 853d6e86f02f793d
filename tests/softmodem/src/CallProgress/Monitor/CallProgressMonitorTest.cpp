// The call-progress monitor and the tone generator on the line: touch
// tones and modem signals from the generator looped back, debouncing with a
// scripted custom detector, and the call-progress cadences (dial tone,
// busy, ring-back) as sine mixtures; the generator's lengths, levels and
// its one status at the end.
#include "softmodem/src/CallProgress/Monitor/CallProgressMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_command;
constexpr uint32_t kBlock = 48;

struct Report {
  int block;
  int32_t code;
  uint32_t value;
  bool operator==(const Report&) const = default;
};

std::vector<Report> OfCode(const std::vector<Report>& reports, int32_t code) {
  std::vector<Report> out;
  for (const Report& r : reports) {
    if (r.code == code) out.push_back(r);
  }
  return out;
}

// Runs blocks, the receive side given by a function of the sample index
// or, without one, by the transmit side of the block before.
std::vector<Report> RunLine(RecordingClient& c, int blocks, double (*signal)(long) = nullptr,
                        std::vector<int16_t>* sent = nullptr) {
  std::vector<int16_t> rx(kBlock, 0), tx(kBlock, 0);
  std::vector<Report> reports;
  static long sample = 0;
  sample = 0;
  for (int b = 0; b < blocks; ++b) {
    if (signal != nullptr) {
      for (uint32_t i = 0; i < kBlock; ++i) rx[i] = int16_t(std::lround(signal(sample++)));
    } else {
      rx = tx;
    }
    c.Run(rx, tx);
    if (sent != nullptr) sent->insert(sent->end(), tx.begin(), tx.end());
    for (const StatusRecord& r : c.TakeStatuses()) reports.push_back({b, r.code, r.first});
  }
  return reports;
}

double Sine(double hz, long n, double amplitude) { return amplitude * std::cos(2 * std::numbers::pi * hz * n / 7200.0); }

const uint32_t kLow[4] = {697, 770, 852, 941};
const uint32_t kHigh[4] = {1209, 1336, 1477, 1633};

TEST(CallProgressMonitorTest, EveryKeyFromTheGeneratorIsReportedOnceThenReleased) {
  for (uint32_t key = 0; key < 16; ++key) {
    std::optional<int> first[2];
    for (uint32_t setup : {0u, call_progress::kDebounceDtmf}) {
      SCOPED_TRACE(call_progress::kKeypad[key]);
      RecordingClient c;
      c.Start();
      c.Command({kStartCallProgressMonitor, setup, 0, 0});
      c.Command({kStartTone, 200, kLow[key / 4], kHigh[key % 4], 4590, 5775});
      std::vector<Report> dtmf = OfCode(RunLine(c, 60), 16);
      ASSERT_EQ(dtmf.size(), 2u);
      EXPECT_EQ(dtmf[0].value, uint32_t(call_progress::kKeypad[key]) << 24);
      EXPECT_EQ(dtmf[1].value, 0u);
      first[setup].emplace(dtmf[0].block);
    }
    // Debounced, the key needs three more equal blocks.
    EXPECT_EQ(*first[1], *first[0] + 3);
  }
}

TEST(CallProgressMonitorTest, AQuietKeyIsNoKey) {
  RecordingClient c;
  c.Start();
  c.Command({kStartCallProgressMonitor, 0, 0, 0});
  c.Command({kStartTone, 300, 697, 1209, 40, 50});
  EXPECT_TRUE(OfCode(RunLine(c, 60), 16).empty());
}

TEST(CallProgressMonitorTest, ModemSignalsFromTheGeneratorSetTheirBits) {
  struct Case {
    uint32_t freq1, freq2, mag2, bit;
  };
  for (Case k : {Case{2100, 0, 0, 0x01}, Case{1300, 0, 0, 0x40}, Case{1650, 0, 0, 0x10}, Case{1850, 0, 0, 0x10},
                 Case{600, 3000, 4096, 0x80}, Case{2250, 2850, 4096, 0x20}}) {
    SCOPED_TRACE(k.freq1);
    RecordingClient c;
    c.Start();
    c.Command({kStartCallProgressMonitor, 0, 0, 0});
    c.Command({kStartTone, 400, k.freq1, k.freq2, 4096, k.mag2});
    std::vector<Report> modem = OfCode(RunLine(c, 40), 17);
    ASSERT_FALSE(modem.empty());
    // While the tone lasts the mask is its bit alone.
    bool seen = false;
    for (const Report& r : modem) {
      if (r.block > 8 && r.block < 55) ADD_FAILURE() << "changed inside the tone: " << r.value;
      if (r.value == k.bit) seen = true;
    }
    EXPECT_TRUE(seen);
  }
}

// A custom detector that answers a script, one value a block.
std::vector<int32_t> gScript;
size_t gScriptAt = 0;
int32_t Scripted(uint32_t, int32_t, const int32_t*) { return gScriptAt < gScript.size() ? gScript[gScriptAt++] : 0; }

TEST(CallProgressMonitorTest, DebouncingNeedsFourEqualResultsAndReportsChangesOnly) {
  struct Case {
    uint32_t setup;
    std::vector<int32_t> script;
    std::vector<Report> reports;
  };
  const Case cases[] = {
      {0, {5, 0, 0}, {{0, 19, 5}, {1, 19, 0}}},
      {call_progress::kDebounceCustom, {5, 0, 0, 0, 0}, {}},
      {call_progress::kDebounceCustom, {5, 5, 5, 0, 0}, {}},
      {call_progress::kDebounceCustom, {5, 5, 5, 5, 0, 0, 0, 0}, {{3, 19, 5}, {7, 19, 0}}},
      {call_progress::kDebounceCustom, {5, 5, 5, 5, 5, 5, 5, 5}, {{3, 19, 5}}},
      {0, {5, 5, 7, 7, 5}, {{0, 19, 5}, {2, 19, 7}, {4, 19, 5}, {5, 19, 0}}},
      // Debouncing one detector leaves the others as they are.
      {call_progress::kDebounceDtmf | call_progress::kDebounceModem, {9}, {{0, 19, 9}, {1, 19, 0}}},
  };
  for (const Case& k : cases) {
    gScript = k.script;
    gScriptAt = 0;
    RecordingClient c;
    c.Start();
    c.Command({kStartCallProgressMonitor, k.setup, 0, ClientRoutineWord(&Scripted)});
    EXPECT_EQ(OfCode(RunLine(c, int(k.script.size()) + 2, [](long) { return 0.0; }), 19), k.reports)
        << "setup " << k.setup << ", " << k.script.size() << " results";
  }
}

double DialTone(long n) { return Sine(350, n, 3000) + Sine(440, n, 3000); }
double Busy(long n) { return (n / 3600) % 2 == 0 ? Sine(480, n, 3000) + Sine(620, n, 3000) : 0.0; }
double RingBack(long n) { return n % 43200 < 14400 ? Sine(440, n, 3000) + Sine(480, n, 3000) : 0.0; }

std::optional<int> FirstWith(const std::vector<Report>& reports, uint32_t bit) {
  for (const Report& r : reports) {
    if ((r.value & bit) != 0) return r.block;
  }
  return std::nullopt;
}

TEST(CallProgressMonitorTest, CadencesGiveTheirBits) {
  RecordingClient c;
  c.Start();
  c.Command({kStartCallProgressMonitor, call_progress::kDebounceCallProgress, 0, 0});
  std::vector<Report> dial = OfCode(RunLine(c, 300, DialTone), 18);
  // One second of steady tone, counted from the first block that has it.
  ASSERT_TRUE(FirstWith(dial, call_progress::kSteadyTone).has_value());
  EXPECT_GE(*FirstWith(dial, call_progress::kSteadyTone), 149);
  EXPECT_LE(*FirstWith(dial, call_progress::kSteadyTone), 152);
  EXPECT_FALSE(FirstWith(dial, call_progress::kTonePresent).has_value());

  c.Command({kStartCallProgressMonitor, call_progress::kDebounceCallProgress, 0, 0});
  std::vector<Report> busy = OfCode(RunLine(c, 900, Busy), 18);
  // The flag needs four whole segments: the first on and off, the second
  // on and off, and comes as the third on starts (after 2 s).
  ASSERT_TRUE(FirstWith(busy, call_progress::kTonePresent).has_value());
  EXPECT_GE(*FirstWith(busy, call_progress::kTonePresent), 299);
  EXPECT_LE(*FirstWith(busy, call_progress::kTonePresent), 310);

  c.Command({kStartCallProgressMonitor, call_progress::kDebounceCallProgress, 0, 0});
  std::vector<Report> ring = OfCode(RunLine(c, 2700, RingBack), 18);
  EXPECT_FALSE(FirstWith(ring, call_progress::kTonePresent).has_value());
  EXPECT_TRUE(FirstWith(ring, call_progress::kRingBack).has_value());

  // Without debouncing the tone bit is the raw one, at once.
  c.Command({kStartCallProgressMonitor, 0, 0, 0});
  std::vector<Report> raw = OfCode(RunLine(c, 100, Busy), 18);
  ASSERT_TRUE(FirstWith(raw, call_progress::kTonePresent).has_value());
  EXPECT_LE(*FirstWith(raw, call_progress::kTonePresent), 2);
}

TEST(CallProgressMonitorTest, WideBandPowerSumsItsBinRange) {
  int32_t powers[128];
  for (int32_t k = 0; k < 128; ++k) powers[k] = k;
  // 245 Hz is bin 8, 650 Hz bin 23, and one bin more: 8 + ... + 24.
  EXPECT_EQ(WideBandPower(245, 650, powers), 272);
  EXPECT_EQ(WideBandPower(380, 650, powers), 13 * 0 + (13 + 24) * 12 / 2);
  // The top of the range stops at the last bin.
  EXPECT_EQ(WideBandPower(3500, 9000, powers), (124 + 127) * 4 / 2);
  EXPECT_EQ(WideBandPower(9000, 100, powers), 0);
}

// The detectors on powers set by hand: the floor and thresholds are strict.
TEST(CallProgressDetectorTest, ThresholdsAreStrictAndTheFirstPairWins) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, int32_t>> bins;  // bin, power
    int32_t total;
    int32_t dtmf, modem, callProgress;
  };
  const Case cases[] = {
      {"key 5 at the floor", {{27, 1000}, {47, 1000}}, 4096, 0, 0, 0},
      {"key 5 above the floor", {{27, 1000}, {47, 1000}}, 4097, '5', 0, 0},
      {"a row pair at total / 8", {{27, 512}, {47, 1000}}, 4096 + 1, 0, 0, 0},
      {"two rows: the first", {{24, 900}, {31, 900}, {58, 900}}, 5000, 'A', 0, 0},
      {"2100 Hz over half", {{74, 300}, {75, 201}}, 1000, 0, 0x01, 0},
      {"2100 Hz at half", {{74, 300}, {75, 200}}, 1000, 0, 0, 0},
      {"600 Hz without 3000 Hz", {{21, 900}}, 1000, 0, 0, 0x5},
      {"600 and 3000 Hz", {{21, 400}, {106, 300}}, 1000, 0, 0x80, 0},
      {"440 and 480 Hz", {{15, 130}, {18, 130}}, 1000, 0, 0, 0x2},
      {"440 Hz at total / 8", {{15, 125}, {18, 130}}, 1000, 0, 0, 0},
      {"busy band", {{17, 300}, {22, 300}}, 1000, 0, 0, 0x5},
  };
  for (const Case& k : cases) {
    int32_t powers[128] = {};
    for (auto [bin, power] : k.bins) powers[bin] = power;
    CurrentBlockScope scope;
    EXPECT_EQ(DTMFSignalDetector(128, k.total, powers), k.dtmf) << k.what;
    EXPECT_EQ(ModemSignalDetector(128, k.total, powers), k.modem) << k.what;
    EXPECT_EQ(CallProgressSignalDetector(128, k.total, powers), k.callProgress) << k.what;
  }
}

struct GeneratorCase {
  int32_t time;
  int toneBlocks;  // blocks with tone; the status comes with the last
};

TEST(CallProgressGeneratorTest, ATimedToneIsWholeBlocksThenOneStatus) {
  for (GeneratorCase k : {GeneratorCase{100, 15}, GeneratorCase{1, 1}, GeneratorCase{7, 2}, GeneratorCase{0, 0},
                          GeneratorCase{-5, 0}}) {
    SCOPED_TRACE(k.time);
    RecordingClient c;
    c.Start();
    c.Command({kStartTone, uint32_t(k.time), 1000, 0, 4096, 0});
    std::vector<int16_t> sent;
    std::vector<Report> reports = OfCode(RunLine(c, 30, [](long) { return 0.0; }, &sent), 15);
    int toneBlocks = 0;
    for (int b = 0; b < 30; ++b) {
      bool any = false;
      for (uint32_t i = 0; i < kBlock; ++i) any = any || sent[b * kBlock + i] != 0;
      if (any) {
        EXPECT_EQ(b, toneBlocks) << "tone after silence";
        ++toneBlocks;
      }
    }
    EXPECT_EQ(toneBlocks, k.toneBlocks);
    if (k.toneBlocks == 0) {
      EXPECT_TRUE(reports.empty());
    } else {
      EXPECT_EQ(reports, (std::vector<Report>{{k.toneBlocks - 1, 15, 0}}));
    }
  }
}

TEST(CallProgressGeneratorTest, LevelsAndFrequencyFollowTheMagnitudes) {
  RecordingClient c;
  c.Start();
  c.Command({kStartTone, 1000, 1000, 0, 4096, 0});
  std::vector<int16_t> sent;
  RunLine(c, 160, [](long) { return 0.0; }, &sent);
  int peak = 0, crossings = 0;
  for (size_t i = 0; i < 7200; ++i) {
    peak = std::max(peak, std::abs(int(sent[i])));
    if (i > 0 && (sent[i - 1] < 0) != (sent[i] < 0)) ++crossings;
  }
  // 4096 gives an amplitude of 10091; 1000 Hz is a step of 568 of 4096 a turn.
  EXPECT_NEAR(peak, 10091, 12);
  EXPECT_NEAR(crossings / 2.0, 568 * 7200.0 / 4096, 2);
  // A time too long for the count is the longest count, not a wrapped one.
  c.Command({kStartTone, 0x7FFFFFFF, 1000, 0, 4096, 0});
  EXPECT_EQ(c.BlockWord(softmodem_block::kCpgRemaining), 0x7FFFFFFFu);
}

}  // namespace
