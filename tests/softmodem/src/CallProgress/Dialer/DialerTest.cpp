// The dialer through the line handler, block by block: the keys and
// timing of touch-tone dialing with pauses and waits for dial tone, pulse
// dialing as a hook handler logs it, the calling-card waits, what is
// skipped and what is refused; and the repeating calling tone.
#include "softmodem/src/CallProgress/Dialer/Dialer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressMonitor.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {
using namespace softmodem_command;
constexpr uint32_t kBlock = 48;

int gBlock = 0;
struct HookEvent {
  int block;
  uint32_t onHook;
  bool operator==(const HookEvent&) const = default;
};
std::vector<HookEvent> gHook;
void LogHook(uint32_t onHook) { gHook.push_back({gBlock, onHook}); }

struct DialerReport {
  int block;
  uint32_t code, value;
  bool operator==(const DialerReport&) const = default;
};

// A burst of tone on the line: its first block, its length and the key
// whose pair it holds ('?' for none).
struct Burst {
  int block, length;
  char key;
};

double Power(const int16_t* x, size_t n, double hz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < n; ++i) {
    re += x[i] * std::cos(2 * std::numbers::pi * hz * double(i) / 7200);
    im += x[i] * std::sin(2 * std::numbers::pi * hz * double(i) / 7200);
  }
  return re * re + im * im;
}

char KeyOf(const int16_t* x, size_t n) {
  const double low[4] = {697, 770, 852, 941}, high[4] = {1209, 1336, 1477, 1633};
  int row = 0, column = 0;
  for (int i = 1; i < 4; ++i) {
    if (Power(x, n, low[i]) > Power(x, n, low[row])) row = i;
    if (Power(x, n, high[i]) > Power(x, n, high[column])) column = i;
  }
  return call_progress::kKeypad[4 * row + column];
}

struct DialRun {
  std::vector<DialerReport> dialer;
  std::vector<Burst> bursts;
  std::vector<int16_t> sent;
  std::vector<StatusRecord> all;
};

struct Settings {
  uint32_t breakTime = 0, makeTime = 0, digitTime = 0, interDigitTime = 0, pauseTime = 0, timeout = 0,
           setup = call_progress::kDebounceCallProgress;
};

DialRun Dial(const std::string& number, int blocks, double (*line)(long), Settings s = {}) {
  RecordingClient c;
  c.Start();
  gHook.clear();
  gBlock = -1;
  uint64_t address = uint64_t(uintptr_t(number.c_str()));
  EXPECT_EQ(c.Command({kDial, uint32_t(address >> 32), uint32_t(address), s.breakTime, s.makeTime, s.digitTime,
                       s.interDigitTime, s.pauseTime, s.timeout, s.setup, 0, 0, ClientRoutineWord(&LogHook)}),
            1);
  DialRun run;
  std::vector<int16_t> rx(kBlock), tx(kBlock);
  for (gBlock = 0; gBlock < blocks; ++gBlock) {
    for (uint32_t i = 0; i < kBlock; ++i) rx[i] = int16_t(std::lround(line(long(gBlock) * kBlock + i)));
    c.Run(rx, tx);
    run.sent.insert(run.sent.end(), tx.begin(), tx.end());
    for (const StatusRecord& r : c.TakeStatuses()) {
      run.all.push_back(r);
      if (r.code == 66) run.dialer.push_back({gBlock, r.first, r.second});
    }
  }
  for (int b = 0; b < blocks;) {
    auto loud = [&](int k) {
      for (uint32_t i = 0; i < kBlock; ++i) {
        if (run.sent[size_t(k) * kBlock + i] != 0) return true;
      }
      return false;
    };
    if (!loud(b)) {
      ++b;
      continue;
    }
    int start = b;
    while (b < blocks && loud(b)) ++b;
    run.bursts.push_back({start, b - start, KeyOf(&run.sent[size_t(start) * kBlock], size_t(b - start) * kBlock)});
  }
  return run;
}

double Sine(double hz, long n) { return 3000 * std::cos(2 * std::numbers::pi * hz * double(n) / 7200); }
double Quiet(long) { return 0; }
double DialTone(long n) { return Sine(350, n) + Sine(440, n); }

std::string Keys(const DialRun& run) {
  std::string keys;
  for (const Burst& b : run.bursts) keys += b.key;
  return keys;
}

TEST(DialerTest, ToneDialingPausesAndWaitsForDialTone) {
  DialRun run = Dial("9,W555", 900, DialTone);
  ASSERT_EQ(Keys(run), "9555");
  // Every key lasts digitTime (100 ms, 15 blocks) and is followed by
  // interDigitTime; the comma adds pauseTime - interDigitTime, so that
  // the pause lasts pauseTime in all; dial tone was there long enough, so
  // W waits 100 ms.
  for (const Burst& b : run.bursts) EXPECT_EQ(b.length, 15);
  EXPECT_EQ(run.bursts[1].block - (run.bursts[0].block + 15), 15 + 285 + 15 + 15);
  EXPECT_EQ(run.bursts[2].block - (run.bursts[1].block + 15), 15);
  EXPECT_EQ(run.bursts[0].block, 0);
  EXPECT_EQ(run.dialer, (std::vector<DialerReport>{{run.bursts[3].block + 15 + 14, 0, 0}}));
  // The monitor's reports reach the client through the dialer.
  bool steady = false;
  for (const StatusRecord& r : run.all) steady = steady || (r.code == 18 && (r.first & call_progress::kSteadyTone));
  EXPECT_TRUE(steady);
}

TEST(DialerTest, WithoutDialToneTheWaitEndsInStatus1) {
  DialRun run = Dial("W5", 4600, Quiet);
  EXPECT_EQ(Keys(run), "");
  // signalWaitTimeout defaults to 30 s: 4500 blocks.
  EXPECT_EQ(run.dialer, (std::vector<DialerReport>{{4499, dialer::kNoDialTone, 0}}));
}

TEST(DialerTest, APauseNoLongerThanTheInterDigitTimeStillEnds) {
  Settings s;
  s.pauseTime = 100;
  s.interDigitTime = 100;
  DialRun run = Dial("9,5", 200, Quiet, s);
  ASSERT_EQ(Keys(run), "95");
  // The comma's step of no time runs as one block of silence.
  EXPECT_EQ(run.bursts[1].block - (run.bursts[0].block + 15), 15 + 1 + 15);
  ASSERT_EQ(run.dialer.size(), 1u);
  EXPECT_EQ(run.dialer[0].code, dialer::kDone);
}

TEST(DialerTest, SymbolsAreDialledSkippedOrRefusedByMode) {
  struct Case {
    const char* number;
    const char* keys;
    std::vector<uint32_t> refused;  // status 5 values, in order
    int breaks;
  };
  const Case cases[] = {
      {"(5) 5-5.5/5", "55555", {}, 0},
      {"T1a*#D", "1A*#D", {}, 0},
      {"9x", "9", {'x'}, 0},
      {"P#", "", {'#'}, 0},
      {"PA*b#Cd", "", {'A', '*', 'b', '#', 'C', 'd'}, 0},
      {"P0", "", {}, 10},
      {"P12T3", "3", {}, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.number);
    DialRun run = Dial(k.number, 900, Quiet);
    EXPECT_EQ(Keys(run), k.keys);
    std::vector<uint32_t> refused;
    for (const DialerReport& r : run.dialer) {
      if (r.code == dialer::kInvalidSymbol) refused.push_back(r.value);
    }
    EXPECT_EQ(refused, k.refused);
    ASSERT_FALSE(run.dialer.empty());
    EXPECT_EQ(run.dialer.back().code, dialer::kDone);
    int breaks = 0;
    for (const HookEvent& h : gHook) breaks += h.onHook == 1 ? 1 : 0;
    EXPECT_EQ(breaks, k.breaks);
    // Pulses are silent on the line.
    if (k.breaks != 0 && std::string(k.keys).empty()) {
      EXPECT_TRUE(run.bursts.empty());
    }
  }
}

TEST(DialerTest, PulsesBreakAndMakeForTheirTimes) {
  DialRun run = Dial("P3", 300, Quiet);
  // breakTime 70 ms is 11 blocks, makeTime 50 ms 8 blocks, then 700 ms
  // (105 blocks) after the last make; the first break starts with the command.
  const std::vector<HookEvent> expected = {{-1, 1}, {10, 0}, {18, 1}, {29, 0}, {37, 1}, {48, 0}};
  EXPECT_EQ(gHook, expected);
  EXPECT_EQ(run.dialer, (std::vector<DialerReport>{{48 + 105, dialer::kDone, 0}}));
  Settings s;
  s.breakTime = 40;
  s.makeTime = 60;
  Dial("P2", 300, Quiet, s);
  EXPECT_EQ(gHook, (std::vector<HookEvent>{{-1, 1}, {5, 0}, {14, 1}, {20, 0}}));
}

// A '#' from 0.2 to 0.3 s, and a steady tone from start on.
long gToneFrom = 0;
double HashThenTone(long n) {
  double v = n >= 1440 && n < 2160 ? Sine(941, n) + Sine(1477, n) : 0.0;
  if (gToneFrom >= 0 && n >= gToneFrom) v += DialTone(n);
  return v;
}

TEST(DialerTest, TheCallingCardWaitNeedsTheHashThenASteadyTone) {
  Settings s;
  s.setup = 0;
  s.timeout = 1000;
  struct Case {
    long toneFrom;  // -1 none
    const char* number;
    std::vector<uint32_t> codes;
  };
  for (Case k : {Case{2900, "$", {dialer::kCallingCardTone, dialer::kDone}}, Case{-1, "$", {dialer::kNoCallingCardTone}},
                 Case{2900, "$5", {dialer::kCallingCardTone, dialer::kDone}}}) {
    gToneFrom = k.toneFrom;
    DialRun run = Dial(k.number, 400, HashThenTone, s);
    std::vector<uint32_t> codes;
    for (const DialerReport& r : run.dialer) codes.push_back(r.code);
    EXPECT_EQ(codes, k.codes) << k.toneFrom;
    if (k.toneFrom < 0) {
      // 500 ms after the '#' was heard, counted from the block that heard it.
      ASSERT_EQ(run.dialer.size(), 1u);
      EXPECT_GE(run.dialer[0].block, 30 + 74);
      EXPECT_LE(run.dialer[0].block, 40 + 75);
    }
  }
  // Without the '#' the first wait lasts signalWaitTimeout (1 s).
  DialRun run = Dial("$", 400, Quiet, s);
  EXPECT_EQ(run.dialer, (std::vector<DialerReport>{{149, dialer::kNoCallingCardTone, 0}}));
}

TEST(DialerTest, TheDialStringIsCopiedBoundedAndAnEmptyOneStartsNothing) {
  RecordingClient c;
  c.Start();
  std::string longNumber(200, '1');
  uint64_t address = uint64_t(uintptr_t(longNumber.c_str()));
  EXPECT_EQ(c.Command({kDial, uint32_t(address >> 32), uint32_t(address)}), 1);
  longNumber.assign(200, '7');  // the copy is the dialer's own
  for (uint32_t i = 0; i < 127; ++i) ASSERT_EQ(c.Block()[softmodem_block::kDlString + i], '1') << i;
  EXPECT_EQ(c.Block()[softmodem_block::kDlString + 127], 0);
  c.Select();
  SoftModemEntry entry;
  EXPECT_EQ(DialerInit("", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(DialerInit(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST(DialerTest, DefaultsReplaceZeroSettings) {
  RecordingClient c;
  c.Start();
  static const char kNumber[] = "5";
  uint64_t address = uint64_t(uintptr_t(kNumber));
  c.Command({kDial, uint32_t(address >> 32), uint32_t(address), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const uint32_t expected[] = {70, 50, 100, 100, 2000, 30000};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(c.BlockWord(softmodem_block::kDlBreakTime + 4 * i), expected[i]) << i;
  c.Command({kDial, uint32_t(address >> 32), uint32_t(address), 1, 2, 3, 4, 5, 6, 0, 0, 0, 0});
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(c.BlockWord(softmodem_block::kDlBreakTime + 4 * i), i + 1) << i;
  // A wait too long for the sample count is the longest count.
  static const char kWait[] = "W";
  address = uint64_t(uintptr_t(kWait));
  c.Command({kDial, uint32_t(address >> 32), uint32_t(address), 0, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, 0});
  EXPECT_EQ(c.BlockWord(softmodem_block::kCpgRemaining), 0x7FFFFFFFu);
}

TEST(CallingToneTest, ToneAndSilenceRepeatUntilAnotherTransmitHandler) {
  struct Case {
    uint32_t on, off;
    int onBlocks, offBlocks;
  };
  for (Case k : {Case{200, 300, 30, 45}, Case{100, 0, 15, 1}}) {
    SCOPED_TRACE(k.off);
    RecordingClient c;
    c.Start();
    EXPECT_EQ(c.Command({kStartCallingTone, k.on, k.off, 1300}), 1);
    std::vector<int16_t> rx(kBlock, 0), tx(kBlock);
    std::vector<bool> loud;
    std::vector<int16_t> first;
    int blocks = 3 * (k.onBlocks + k.offBlocks);
    for (int b = 0; b < blocks + 40; ++b) {
      if (b == blocks) c.Command({kStartTone, 0, 0, 0, 0, 0});
      c.Run(rx, tx);
      bool any = false;
      for (int16_t v : tx) any = any || v != 0;
      loud.push_back(any);
      if (b < k.onBlocks) first.insert(first.end(), tx.begin(), tx.end());
    }
    for (int b = 0; b < blocks; ++b) {
      EXPECT_EQ(loud[b], b % (k.onBlocks + k.offBlocks) < k.onBlocks) << b;
    }
    for (int b = blocks; b < blocks + 40; ++b) EXPECT_FALSE(loud[b]) << b;
    // 1300 Hz at magnitude 4096.
    EXPECT_GT(Power(first.data(), first.size(), 1300), 100 * Power(first.data(), first.size(), 1100));
    EXPECT_EQ(*std::max_element(first.begin(), first.end()), 10091);
  }
}

}  // namespace
