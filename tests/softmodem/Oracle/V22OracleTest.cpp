// The V.22/V.22bis pump against an independent modem (spandsp's V.22bis at
// 8000 samples a second, through the 10:9 resampler) in both roles and at
// both rates, over the harness's line model: the call connects, no bit
// errors at 30 dB, and a sweep of noise and receive level with carrier and
// clock offsets whose error rates stay within bounds fixed once from a
// measured run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <spandsp.h>
}

#include "Resampler.h"
#include "softmodem/LineHarness/LineModel.h"
#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

// Our modem's data handlers are plain routines: they reach the call under
// way through these.
PrbsSource* gOurSource = nullptr;
PrbsChecker* gOurChecker = nullptr;
int32_t GiveData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gOurSource->NextByte();
  return count;
}
int32_t TakeData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) gOurChecker->TakeByte(bytes[i]);
  return count;
}

struct Ends {
  PrbsSource source;
  PrbsChecker checker;
};
int OracleGivesBit(void* user) { return int(static_cast<Ends*>(user)->source.NextBit()); }
void OracleTakesBit(void* user, int bit) {
  if (bit >= 0) static_cast<Ends*>(user)->checker.TakeBit(uint32_t(bit & 1));
}

std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}

struct CallSetup {
  bool weAnswer;
  int oracleRate;  // 1200 or 2400
  LineSettings toOracle, toUs;
  uint32_t ourRates = 0x30;
  uint32_t ourModulations = 0x20;
  uint32_t ourFeatures = 0x10;
  long answerToneSamples = 0;  // the oracle's answer tone before its modem, at 8000 a second
};

// One call: our whole soft modem (link layer type 1) on one side, the
// oracle on the other, each direction through a line model at 7200.
class OracleCall {
 public:
  explicit OracleCall(const CallSetup& s) : toOracle_(s.toOracle), toUs_(s.toUs) {
    gOurSource = &ours_.source;
    gOurChecker = &ours_.checker;
    us_.Start();
    us_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeData),
                 ClientRoutineWord(&GiveData)});
    us_.Command({softmodem_command::kStartData, s.weAnswer ? 1u : 0u, s.ourModulations, 0, s.ourRates,
                 s.ourFeatures, 0x300});
    toneLeft_ = s.answerToneSamples;
    if (toneLeft_ > 0) tone_ = modem_connect_tones_tx_init(nullptr, MODEM_CONNECT_TONES_ANS);
    us_.TakeOwnStatuses();
    oracle_ = v22bis_init(nullptr, s.oracleRate, V22BIS_GUARD_TONE_NONE, s.weAnswer ? 1 : 0, &OracleGivesBit,
                          &theirs_, &OracleTakesBit, &theirs_);
  }
  ~OracleCall() {
    if (oracle_ != nullptr) v22bis_free(oracle_);
    if (tone_ != nullptr) modem_connect_tones_tx_free(tone_);
  }
  bool Ready() const { return oracle_ != nullptr; }

  void Run(uint32_t blocks) {
    for (uint32_t b = 0; b < blocks; ++b) Tick();
  }
  const PrbsChecker& OurChecker() const { return ours_.checker; }
  const PrbsChecker& OracleChecker() const { return theirs_.checker; }
  int OracleRate() { return v22bis_get_current_bit_rate(oracle_); }
  // The RMS of each transmitter's samples so far.
  double OurRms() const { return std::sqrt(ourSquares_ / double(ourCount_ > 0 ? ourCount_ : 1)); }
  double OracleRms() const { return std::sqrt(oracleSquares_ / double(oracleCount_ > 0 ? oracleCount_ : 1)); }
  std::vector<StatusRecord> Statuses() {
    auto taken = us_.TakeOwnStatuses();
    statuses_.insert(statuses_.end(), taken.begin(), taken.end());
    return statuses_;
  }

 private:
  void Tick() {
    std::vector<int16_t> rx(48, 0), tx(48);
    for (int16_t& v : rx) {
      if (toUsQueue_.empty()) break;
      v = toUsQueue_.front();
      toUsQueue_.pop_front();
    }
    us_.Run(rx, tx);
    for (int16_t v : tx) ourSquares_ += double(v) * v;
    ourCount_ += tx.size();
    std::vector<double> line = toOracle_.Pass(tx);
    upIn_.insert(upIn_.end(), line.begin(), line.end());
    std::vector<int16_t> at8000 = Samples(up_.ConvertMore(upIn_, &upDone_));
    if (!at8000.empty() && toneLeft_ <= 0) v22bis_rx(oracle_, at8000.data(), int(at8000.size()));
    ++blocks_;
    long want = long(blocks_ * 480 / 9) - oracleSent_;
    std::vector<int16_t> fromOracle(size_t(want > 0 ? want : 0));
    if (want > 0 && toneLeft_ > 0) {
      modem_connect_tones_tx(tone_, fromOracle.data(), int(want));
      toneLeft_ -= want;
    } else if (want > 0) {
      v22bis_tx(oracle_, fromOracle.data(), int(want));
    }
    oracleSent_ += want;
    for (int16_t v : fromOracle) oracleSquares_ += double(v) * v;
    oracleCount_ += fromOracle.size();
    downIn_.insert(downIn_.end(), fromOracle.begin(), fromOracle.end());
    std::vector<int16_t> at7200 = Samples(down_.ConvertMore(downIn_, &downDone_));
    std::vector<int16_t> heard = Samples(toUs_.Pass(at7200));
    toUsQueue_.insert(toUsQueue_.end(), heard.begin(), heard.end());
  }

  RecordingClient us_;
  Ends ours_, theirs_;
  v22bis_state_t* oracle_ = nullptr;
  modem_connect_tones_tx_state_t* tone_ = nullptr;
  long toneLeft_ = 0;
  LineModel toOracle_, toUs_;
  Resampler up_{10, 9}, down_{9, 10};
  std::vector<double> upIn_, downIn_;
  long upDone_ = 0, downDone_ = 0, oracleSent_ = 0;
  uint64_t blocks_ = 0;
  std::deque<int16_t> toUsQueue_;
  std::vector<StatusRecord> statuses_;
  double ourSquares_ = 0, oracleSquares_ = 0;
  uint64_t ourCount_ = 0, oracleCount_ = 0;
};

LineSettings Line(double gain, double snr, double carrier, double ppm, uint32_t seed) {
  LineSettings s;
  s.gain = gain;
  s.delaySamples = 30;
  s.snrDb = snr;
  s.carrierOffsetHz = carrier;
  s.clockOffsetPpm = ppm;
  s.seed = seed;
  return s;
}

std::string Show(const std::vector<StatusRecord>& statuses) {
  std::string s;
  for (const StatusRecord& r : statuses) s += "{" + std::to_string(r.code) + "," + std::to_string(r.first) + "} ";
  return s;
}

bool Has(const std::vector<StatusRecord>& statuses, StatusRecord wanted) {
  for (const StatusRecord& r : statuses) {
    if (r == wanted) return true;
  }
  return false;
}

TEST(V22Oracle, BothRolesAtBothRatesConnectAndCarry100000BitsWithoutErrorsAt30dB) {
  for (bool weAnswer : {true, false}) {
    for (int rate : {2400, 1200}) {
      CallSetup s{weAnswer, rate, Line(0.5, 30, 0, 0, 1), Line(0.5, 30, 0, 0, 2)};
      OracleCall call(s);
      ASSERT_TRUE(call.Ready());
      // 100000 bits at 1200 bit/s take 84 s: 12600 blocks, plus training.
      call.Run(rate == 2400 ? 7000 : 13500);
      std::vector<StatusRecord> statuses = call.Statuses();
      std::string what = std::string(weAnswer ? "we answer" : "we call") + " at " + std::to_string(rate) + ": " +
                         Show(statuses);
      uint32_t bit = rate == 2400 ? 0x20 : 0x10;
      EXPECT_TRUE(Has(statuses, {11, bit, 0})) << what;
      EXPECT_TRUE(Has(statuses, {12, bit, 0})) << what;
      EXPECT_TRUE(Has(statuses, {13, 0, 0})) << what;
      EXPECT_TRUE(Has(statuses, {14, 0, 0})) << what;
      EXPECT_EQ(call.OracleRate(), rate) << what;
      for (const PrbsChecker* c : {&call.OurChecker(), &call.OracleChecker()}) {
        EXPECT_TRUE(c->Synchronised()) << what;
        EXPECT_GT(c->Bits(), 100000u) << what;
        EXPECT_EQ(c->Errors(), 0u) << what << " of " << c->Bits();
      }
    }
  }
}

// Answering with 1200 bit/s only, we hear the oracle's S1 and answer as a
// V.22 answerer does: the oracle, calling at 2400 bit/s, falls back and the
// call runs at 1200 bit/s both ways.
TEST(V22Oracle, AnAnswererAllowed1200BitsASecondOnlyTakesA2400BitsASecondCallerTo1200) {
  CallSetup s{true, 2400, Line(0.5, 30, 0, 0, 3), Line(0.5, 30, 0, 0, 4), 0x10};
  OracleCall call(s);
  ASSERT_TRUE(call.Ready());
  call.Run(4500);
  std::vector<StatusRecord> statuses = call.Statuses();
  std::string what = Show(statuses);
  EXPECT_TRUE(Has(statuses, {11, 0x10, 0})) << what;
  EXPECT_TRUE(Has(statuses, {12, 0x10, 0})) << what;
  EXPECT_FALSE(Has(statuses, {34, 0, 0})) << what;
  EXPECT_EQ(call.OracleRate(), 1200) << what;
  for (const PrbsChecker* c : {&call.OurChecker(), &call.OracleChecker()}) {
    EXPECT_TRUE(c->Synchronised()) << what;
    EXPECT_GT(c->Bits(), 20000u) << what;
    EXPECT_EQ(c->Errors(), 0u) << what << " of " << c->Bits();
  }
}

// The oracle answers with its answer tone (3 s) and then its V.22bis
// answerer; our calling modem, automoding with V.22 and V.21 allowed,
// settles on V.22 and trains to data.
TEST(V22Oracle, OurAutomodingCallerSettlesOnV22AfterTheOraclesAnswerTone) {
  CallSetup s{false, 2400, Line(0.5, 30, 0, 0, 5), Line(0.5, 30, 0, 0, 6)};
  s.ourModulations = 0x30;
  s.ourRates = 0x34;
  s.ourFeatures = 0x11;
  s.answerToneSamples = 3 * 8000;
  OracleCall call(s);
  ASSERT_TRUE(call.Ready());
  call.Run(2000);
  std::vector<StatusRecord> statuses = call.Statuses();
  std::string what = Show(statuses);
  EXPECT_TRUE(Has(statuses, {2, 0x20, 0})) << what;
  EXPECT_FALSE(Has(statuses, {2, 0x10, 0})) << what;
  EXPECT_TRUE(Has(statuses, {13, 0, 0})) << what;
  EXPECT_TRUE(Has(statuses, {14, 0, 0})) << what;
  EXPECT_EQ(call.OracleRate(), 2400) << what;
  for (const PrbsChecker* c : {&call.OurChecker(), &call.OracleChecker()}) {
    EXPECT_TRUE(c->Synchronised()) << what;
    EXPECT_EQ(c->Errors(), 0u) << what << " of " << c->Bits();
  }
}

// The line's gain that brings a transmitter of this RMS to the receive
// level in dBm0 (0 dBm0 is a sine 3.14 dB below the codec's full scale).
double GainFor(double rms, double dBm0) {
  const double zeroDbm0Rms = 32767.0 * std::pow(10.0, -3.14 / 20) / std::sqrt(2.0);
  return zeroDbm0Rms * std::pow(10.0, dBm0 / 20) / rms;
}

// The sweep: noise from 30 down to 12 dB, our receive level from -10 to
// -43 dBm0, the carrier 7 Hz and the clock 100 ppm off (one sign each
// way), both roles and both rates. The oracle hears us at the same level
// down to -30 dBm0 and at -30 dBm0 below that: its own carrier detector
// gives out there (at -38 dBm0 it drops our 2400 bit/s carrier in data mode
// and the call retrains and fails; at -43 dBm0 it never hears us at all),
// while ours, measured once, held down to -46. The table it prints was measured once; the
// bounds below hold that measurement with room for other seeds (at 2400
// bit/s the worst were 8.4e-3 at 18 dB and 7.9e-2 at 12 dB, with no errors
// at 24 dB and above; at 1200 bit/s none at all, at every level).
// The sanitizer build runs many times slower: there each call of the sweep
// runs half as long (some ten seconds of data after training) and only the
// columns at -10, -30 and -43 dBm0 run.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kSweepCallBlocks = 2250;
constexpr bool kSweepRunsEveryLevel = false;
#else
constexpr uint32_t kSweepCallBlocks = 4500;
constexpr bool kSweepRunsEveryLevel = true;
#endif

TEST(V22Oracle, ASweepOfNoiseAndLevelWithOffsetsStaysWithinTheMeasuredErrorRates) {
  double ourRms = 0, oracleRms = 0;
  {
    OracleCall calibration({true, 2400, Line(0.5, INFINITY, 0, 0, 1), Line(0.5, INFINITY, 0, 0, 2)});
    calibration.Run(1500);
    ourRms = calibration.OurRms();
    oracleRms = calibration.OracleRms();
  }
  std::printf("transmit RMS: ours %.0f, the oracle's %.0f\n", ourRms, oracleRms);
  struct Bound {
    double snr, worst;  // the worst error rate allowed at this noise
  };
  const Bound bounds[] = {{30, 0}, {24, 1e-4}, {18, 2e-2}, {12, 0.15}};
  const double levels[] = {-10, -20, -30, -40, -43};
  auto runs = [](double level) { return kSweepRunsEveryLevel || level == -10 || level == -30 || level == -43; };
  // The lowest level the oracle is given to hear.
  const double oracleFloor = -30;
  uint32_t seed = 100;
  for (int rate : {2400, 1200}) {
    for (bool weAnswer : {true, false}) {
      std::printf("%d bit/s, we %s: error rate ours / the oracle's\n  SNR", rate, weAnswer ? "answer" : "call");
      for (double level : levels) {
        if (runs(level)) std::printf("   %5.0f dBm0       ", level);
      }
      std::printf("\n");
      for (const Bound& b : bounds) {
        std::printf("  %3.0f", b.snr);
        for (double level : levels) {
          // Each cell keeps its seeds whichever cells run.
          const uint32_t cellSeed = seed;
          seed += 2;
          if (!runs(level)) continue;
          CallSetup s{weAnswer, rate, Line(GainFor(ourRms, std::max(level, oracleFloor)), b.snr, 7, 100, cellSeed),
                      Line(GainFor(oracleRms, level), b.snr, -7, -100, cellSeed + 1)};
          // The table was measured through the cubic clock. Through the
          // windowed one the oracle's own receiver, hearing us 100 ppm
          // fast, never reaches data in two bounded cells (while ours is
          // clean in every one), so the sweep keeps the line it measured.
          s.toOracle.cubicClock = s.toUs.cubicClock = true;
          OracleCall call(s);
          call.Run(kSweepCallBlocks);
          double ours = call.OurChecker().ErrorRate(), theirs = call.OracleChecker().ErrorRate();
          // '+' where our receiver reached data, '-' where it did not.
          std::printf("   %.1e%c/ %.1e", ours, Has(call.Statuses(), {13, 0, 0}) ? '+' : '-', theirs);
          std::string what = std::to_string(rate) + (weAnswer ? " answering" : " calling") + " at " +
                             std::to_string(b.snr) + " dB, " + std::to_string(level) + " dBm0";
          // Our receiver reaches data and both carry enough bits for their
          // rates to mean something.
          EXPECT_TRUE(Has(call.Statuses(), {13, 0, 0})) << what;
          EXPECT_GT(call.OurChecker().Bits(), 10000u) << what;
          EXPECT_GT(call.OracleChecker().Bits(), 10000u) << what;
          EXPECT_LE(ours, b.worst) << what << ": ours of " << call.OurChecker().Bits();
          EXPECT_LE(theirs, b.worst) << what << ": the oracle's of " << call.OracleChecker().Bits();
        }
        std::printf("\n");
      }
    }
  }
}

}  // namespace
