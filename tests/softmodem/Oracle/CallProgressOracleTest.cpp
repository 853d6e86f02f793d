// Call progress against an independent implementation (spandsp at 8000
// samples a second, through the 10:9 resampler): its touch tones, modem
// tones and call-progress cadences heard by our monitor, and our
// generator's, dialer's and calling tone's signals heard by its detectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "Resampler.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressMonitor.h"

namespace {
using namespace softmodem_command;
// At 7200 samples a second a block lasts 1/150 s, so 150 blocks are one second; the block bounds
// in the tests below rest on this.
constexpr size_t kBlock = 48;

// Through the resampler, up by one number and down by the other.
std::vector<int16_t> Resampled(const std::vector<int16_t>& in, int up, int down) {
  // Each call makes a new resampler, so no filter history passes from one signal to the next.
  std::vector<double> y = Resampler(up, down).Convert(std::vector<double>(in.begin(), in.end()));
  std::vector<int16_t> out(y.size());
  for (size_t i = 0; i < y.size(); ++i) out[i] = int16_t(std::clamp(std::lround(y[i]), -32768L, 32767L));
  return out;
}
std::vector<int16_t> To7200(const std::vector<int16_t>& at8000) { return Resampled(at8000, 9, 10); }
std::vector<int16_t> To8000(const std::vector<int16_t>& at7200) { return Resampled(at7200, 10, 9); }

// One status record, with the index of the block after which it was taken.
struct Report {
  size_t block;
  int32_t code;
  uint32_t value;
};

// Our monitor (command 3 with the setup) on a line at 7200 samples a second.
std::vector<Report> Monitor(uint32_t setup, const std::vector<int16_t>& line, int32_t code) {
  // A new client for each call keeps detector state from leaking between cases. Statuses are taken
  // after each block, which is what ties a report to its time, and a last partial block of the
  // line is not played.
  RecordingClient c;
  c.Start();
  c.Command({kStartCallProgressMonitor, setup, 0, 0});
  std::vector<int16_t> rx(kBlock), tx(kBlock);
  std::vector<Report> reports;
  for (size_t b = 0; (b + 1) * kBlock <= line.size(); ++b) {
    std::copy(line.begin() + long(b * kBlock), line.begin() + long((b + 1) * kBlock), rx.begin());
    c.Run(rx, tx);
    for (const StatusRecord& r : c.TakeStatuses()) {
      if (r.code == code) reports.push_back({b, r.code, r.first});
    }
  }
  return reports;
}

// Key reports carry the character in the top byte of the value, and a value of 0 is the release.
// Every key must be released before the next one is reported, so a key reported twice or a missing
// release fails the test.
TEST(CallProgressOracle, EveryOracleKeyIsReportedOnceAtSeveralLevelsAndTwists) {
  const std::string keys = "123A456B789C*0#D";
  struct Case {
    int level, twist;
  };
  for (Case k : {Case{-6, 0}, Case{-14, 4}, Case{-22, -4}, Case{-28, 2}}) {
    for (uint32_t setup : {0u, call_progress::kDebounceDtmf}) {
      SCOPED_TRACE(testing::Message() << k.level << " dBm0, twist " << k.twist << ", setup " << setup);
      dtmf_tx_state_t* tx = dtmf_tx_init(nullptr);
      dtmf_tx_set_level(tx, k.level, k.twist);
      // Sixteen keys of 80 ms on and 80 ms off take 2.56 s, which fits the three-second buffer.
      dtmf_tx_set_timing(tx, 80, 80);
      dtmf_tx_put(tx, keys.c_str(), -1);
      std::vector<int16_t> at8000(8000 * 3);
      int n = dtmf_tx(tx, at8000.data(), int(at8000.size()));
      // Half a second of silence after the last key gives the monitor time to report its release.
      at8000.resize(size_t(n) + 4000, 0);
      dtmf_tx_free(tx);
      std::string heard;
      bool released = true;
      for (const Report& r : Monitor(setup, To7200(at8000), 16)) {
        if (r.value == 0) {
          released = true;
          continue;
        }
        EXPECT_TRUE(released) << "a key without its release";
        released = false;
        heard += char(r.value >> 24);
      }
      EXPECT_EQ(heard, keys);
      EXPECT_TRUE(released);
    }
  }
  // Too quiet: the total stays at or below the floor.
  dtmf_tx_state_t* tx = dtmf_tx_init(nullptr);
  dtmf_tx_set_level(tx, -50, 0);
  dtmf_tx_put(tx, "5", -1);
  std::vector<int16_t> at8000(8000);
  dtmf_tx(tx, at8000.data(), int(at8000.size()));
  dtmf_tx_free(tx);
  EXPECT_TRUE(Monitor(0, To7200(at8000), 16).empty());
}

// Levels are in dBm0 and on and off times in ms; the cadence repeats until the buffer is full. A
// frequency of 0 for f2 gives a single tone. For a steady tone the callers make the on time at
// least as long as the signal.
std::vector<int16_t> OracleTones(int f1, int l1, int f2, int l2, int on, int off, double seconds) {
  tone_gen_descriptor_t* d = tone_gen_descriptor_init(nullptr, f1, l1, f2, l2, on, off, 0, 0, 1);
  tone_gen_state_t* g = tone_gen_init(nullptr, d);
  std::vector<int16_t> at8000(size_t(8000 * seconds));
  tone_gen(g, at8000.data(), int(at8000.size()));
  tone_gen_free(g);
  tone_gen_descriptor_free(d);
  return To7200(at8000);
}

std::vector<int16_t> OracleConnectTone(int type, double seconds) {
  modem_connect_tones_tx_state_t* t = modem_connect_tones_tx_init(nullptr, type);
  std::vector<int16_t> at8000(size_t(8000 * seconds));
  modem_connect_tones_tx(t, at8000.data(), int(at8000.size()));
  modem_connect_tones_tx_free(t);
  return To7200(at8000);
}

// The mask also accepts a report that carries other bits; a test that wants the bit alone must
// compare the whole value.
std::optional<size_t> FirstWith(const std::vector<Report>& reports, uint32_t bit) {
  for (const Report& r : reports) {
    if ((r.value & bit) != 0) return r.block;
  }
  return std::nullopt;
}

TEST(CallProgressOracle, OracleModemTonesSetTheirBits) {
  struct Case {
    const char* name;
    std::vector<int16_t> line;
    uint32_t bit;
  };
  const Case cases[] = {
      {"answer tone", OracleConnectTone(MODEM_CONNECT_TONES_ANS, 1.0), call_progress::kAnswerTone},
      {"calling tone", OracleConnectTone(MODEM_CONNECT_TONES_CALLING_TONE, 1.0), call_progress::kCallingTone},
      {"1650 Hz", OracleTones(1650, -12, 0, 0, 1000, 0, 1.0), call_progress::kV21Channel2},
      {"1850 Hz", OracleTones(1850, -12, 0, 0, 1000, 0, 1.0), call_progress::kV21Channel2},
      {"600 + 3000 Hz", OracleTones(600, -15, 3000, -15, 1000, 0, 1.0), call_progress::kV32Answer},
  };
  for (const Case& k : cases) {
    std::vector<Report> modem = Monitor(0, k.line, 17);
    EXPECT_TRUE(FirstWith(modem, k.bit).has_value()) << k.name;
    // Reports of 0 are passed over; any other value must be exactly the expected bit, so a tone
    // that also sets a second detector's bit fails.
    for (const Report& r : modem) {
      if (r.value != 0) {
        EXPECT_EQ(r.value, k.bit) << k.name;
      }
    }
  }
}

TEST(CallProgressOracle, OracleCadencesGiveTheCallProgressBits) {
  const uint32_t setup = call_progress::kDebounceCallProgress;
  std::vector<Report> dial = Monitor(setup, OracleTones(350, -13, 440, -13, 10000, 0, 2.0), 18);
  // The assertion comes first because the lines below dereference the optional.
  ASSERT_TRUE(FirstWith(dial, call_progress::kSteadyTone).has_value());
  // 7200 samples, 150 blocks, of steady tone first.
  EXPECT_GE(*FirstWith(dial, call_progress::kSteadyTone), 149u);
  // Blocks count from 0, so the 150th is number 149; the upper bound leaves four blocks of margin.
  EXPECT_LE(*FirstWith(dial, call_progress::kSteadyTone), 153u);

  std::vector<Report> busy = Monitor(setup, OracleTones(480, -24, 620, -24, 500, 500, 6.0), 18);
  ASSERT_TRUE(FirstWith(busy, call_progress::kTonePresent).has_value());
  // Two full cycles of 500 ms on and 500 ms off are 2 s, or block 300, which lies inside the
  // bounds.
  EXPECT_GE(*FirstWith(busy, call_progress::kTonePresent), 295u);
  EXPECT_LE(*FirstWith(busy, call_progress::kTonePresent), 315u);

  // Three full cycles of 2 s on and 4 s off. The long cadence must give the ring-back bit and
  // never the one that the busy cadence gives.
  std::vector<Report> ring = Monitor(setup, OracleTones(440, -19, 480, -19, 2000, 4000, 18.0), 18);
  EXPECT_FALSE(FirstWith(ring, call_progress::kTonePresent).has_value());
  EXPECT_TRUE(FirstWith(ring, call_progress::kRingBack).has_value());
}

// Our transmit side: a started client run for a number of blocks with a
// quiet line, or the given one, in.
std::vector<int16_t> Transmit(RecordingClient& c, size_t blocks, const std::vector<int16_t>& line = {}) {
  // Without a line rx stays silent. A given line should cover the whole run, because after its end
  // rx keeps the last block copied.
  std::vector<int16_t> rx(kBlock, 0), tx(kBlock), sent;
  for (size_t b = 0; b < blocks; ++b) {
    if ((b + 1) * kBlock <= line.size()) {
      std::copy(line.begin() + long(b * kBlock), line.begin() + long((b + 1) * kBlock), rx.begin());
    }
    c.Run(rx, tx);
    sent.insert(sent.end(), tx.begin(), tx.end());
  }
  return sent;
}

std::string OracleHears(const std::vector<int16_t>& at7200) {
  std::vector<int16_t> at8000 = To8000(at7200);
  // With no callback set, the receiver collects the digits for dtmf_rx_get to fetch at the end.
  dtmf_rx_state_t* rx = dtmf_rx_init(nullptr, nullptr, nullptr);
  dtmf_rx(rx, at8000.data(), int(at8000.size()));
  char digits[128] = {};
  size_t n = dtmf_rx_get(rx, digits, int(sizeof digits - 1));
  dtmf_rx_free(rx);
  return std::string(digits, n);
}

// Shared between the callback and OracleDetects, which clears it before each run so that an
// earlier detection cannot count.
int gTone = 0;
void ToneHeard(void*, int code, int, int) {
  // Code 0 reports that no tone is present; skipping it keeps the last tone heard after it has
  // ended.
  if (code > 0) gTone = code;
}

bool OracleDetects(int type, const std::vector<int16_t>& at7200) {
  std::vector<int16_t> at8000 = To8000(at7200);
  gTone = 0;
  modem_connect_tones_rx_state_t* rx = modem_connect_tones_rx_init(nullptr, type, &ToneHeard, nullptr);
  modem_connect_tones_rx(rx, at8000.data(), int(at8000.size()));
  modem_connect_tones_rx_free(rx);
  return gTone == type;
}

TEST(CallProgressOracle, TheOracleHearsOurKeysAndDialling) {
  const uint32_t low[4] = {697, 770, 852, 941}, high[4] = {1209, 1336, 1477, 1633};
  const std::string keys = "123A456B789C*0#D";
  // Rows follow the low tones and columns the high ones: k = 9 gives 852 and 1336 Hz, and keys[9]
  // is 8.
  for (uint32_t k = 0; k < 16; ++k) {
    RecordingClient c;
    c.Start();
    c.Command({kStartTone, 100, low[k / 4], high[k % 4], 4590, 5775});
    std::vector<int16_t> sent = Transmit(c, 30);
    EXPECT_EQ(OracleHears(sent), keys.substr(k, 1));
  }
  // The dialer with the oracle's dial tone on the line after the pause.
  static const char kNumber[] = "9,W555";
  // The command takes the address as two 32-bit words, high one first. Widening to 64 bits keeps
  // the shift by 32 valid where pointers are 32 bits wide.
  uint64_t address = uint64_t(uintptr_t(kNumber));
  RecordingClient c;
  c.Start();
  ASSERT_EQ(c.Command({kDial, uint32_t(address >> 32), uint32_t(address), 0, 0, 0, 0, 0, 0,
                       call_progress::kDebounceCallProgress, 0, 0, 0}),
            1);
  std::vector<int16_t> dialTone = OracleTones(350, -13, 440, -13, 10000, 0, 6.0);
  std::vector<int16_t> line(dialTone.size(), 0);
  // The tone starts with the pause: it has its second by the W.
  std::copy(dialTone.begin() + 7200, dialTone.end(), line.begin() + 7200);
  // 900 blocks are 43200 samples, the 6 s of the line.
  std::vector<int16_t> sent = Transmit(c, 900, line);
  // The comma and the W only make the dialer wait, so the detector must hear no digit for them.
  EXPECT_EQ(OracleHears(sent), "9555");
  bool done = false;
  // Transmit takes no statuses, so the record may have come at any block of the run.
  for (const StatusRecord& r : c.TakeStatuses()) done = done || (r.code == 66 && r.first == 0);
  EXPECT_TRUE(done);
}

TEST(CallProgressOracle, TheOraclesDetectorsHearOurTones) {
  RecordingClient c;
  c.Start();
  c.Command({kStartTone, 3000, 2100, 0, 4096, 0});
  EXPECT_TRUE(OracleDetects(MODEM_CONNECT_TONES_ANS, Transmit(c, 450)));
  // The calling tone, repeated, and the fax calling tone.
  c.Command({kStartCallingTone, 600, 2000, 1300});
  // The client is the same throughout, but Transmit returns only what was sent in its own blocks,
  // so each detector judges its own stretch: 3 s, 6 s and 8 s.
  EXPECT_TRUE(OracleDetects(MODEM_CONNECT_TONES_CALLING_TONE, Transmit(c, 900)));
  c.Command({kStartCallingTone, 500, 3000, 1100});
  EXPECT_TRUE(OracleDetects(MODEM_CONNECT_TONES_FAX_CNG, Transmit(c, 1200)));
}

}  // namespace
