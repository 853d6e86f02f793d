// The V.29 pump against an independent modem (spandsp's V.29 at 8000
// samples a second, through the 10:9 resampler), one way at a time in both
// directions and at the three rates, over the harness's line model: the
// receiver trains, a training check of zeros arrives without a bit error
// at 30 dB, and a sweep of noise and receive level with carrier and clock
// offsets stays within error rates fixed once from a measured run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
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

constexpr uint32_t kV29 = 0x2000;
constexpr uint32_t kBlocksPerSecond = 150;

// Zeros sent, and the one bits among those received once the first zero
// came (the idle ones before the check are not counted).
struct ZeroCheck {
  uint64_t bits = 0, ones = 0;
  bool started = false;
  void TakeBit(uint32_t bit) {
    if (!started && bit != 0) return;
    started = true;
    ++bits;
    ones += bit & 1;
  }
  double ErrorRate() const { return bits == 0 ? 1.0 : double(ones) / double(bits); }
};

ZeroCheck* gOurCheck = nullptr;
int32_t GiveZeros(int32_t count, uint8_t* bytes) {
  std::fill(bytes, bytes + count, 0);
  return count;
}
int32_t TakeBytes(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) {
    for (int b = 0; b < 8; ++b) gOurCheck->TakeBit((bytes[i] >> b) & 1);
  }
  return count;
}

struct OracleEnd {
  ZeroCheck check;
  bool trained = false;
};
int OracleGivesZero(void*) { return 0; }
void OracleTakesBit(void* user, int bit) {
  auto* end = static_cast<OracleEnd*>(user);
  if (bit == SIG_STATUS_TRAINING_SUCCEEDED) end->trained = true;
  if (bit >= 0 && end->trained) end->check.TakeBit(uint32_t(bit & 1));
}

std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}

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

// One phase of a fax call: our whole soft modem (link layer type 1) at one
// end, the oracle at the other, the line model at 7200 samples a second on
// our side of the resampler.
class OneWay {
 public:
  OneWay(bool weSend, int rate, const LineSettings& line, bool echoProtection = false)
      : weSend_(weSend), line_(line) {
    gOurCheck = &ourCheck_;
    us_.Start();
    us_.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, ClientRoutineWord(&TakeBytes),
                 ClientRoutineWord(&GiveZeros)});
    uint32_t bit = rate == 9600 ? 0x100 : rate == 7200 ? 0x80 : 0x40;
    us_.Command({softmodem_command::kStartFax, weSend ? 0u : 1u, kV29, 0, bit, echoProtection ? 0x100u : 0u,
                 0x300});
    if (weSend) {
      rx_ = v29_rx_init(nullptr, rate, &OracleTakesBit, &oracle_);
    } else {
      tx_ = v29_tx_init(nullptr, rate, echoProtection ? 1 : 0, &OracleGivesZero, nullptr);
    }
  }
  ~OneWay() {
    if (rx_ != nullptr) v29_rx_free(rx_);
    if (tx_ != nullptr) v29_tx_free(tx_);
  }
  void Run(uint32_t blocks) {
    for (uint32_t b = 0; b < blocks; ++b) Tick();
  }
  // Runs until the receiving end has trained, then the seconds asked.
  bool RunToData(double seconds) {
    for (uint32_t b = 0; b < 4 * kBlocksPerSecond; ++b) {
      Tick();
      if (Trained()) {
        Run(uint32_t(seconds * kBlocksPerSecond));
        return true;
      }
    }
    return false;
  }
  bool Trained() {
    if (weSend_) return oracle_.trained;
    for (const StatusRecord& r : us_.TakeOwnStatuses()) {
      if (r.code == 13) ourTrained_ = true;
    }
    return ourTrained_;
  }
  const ZeroCheck& Check() const { return weSend_ ? oracle_.check : ourCheck_; }
  double SenderRms() const { return std::sqrt(squares_ / double(count_ > 0 ? count_ : 1)); }

 private:
  void Tick() {
    std::vector<int16_t> rx(48, 0), tx(48, 0);
    if (!weSend_) {
      for (int16_t& v : rx) {
        if (queue_.empty()) break;
        v = queue_.front();
        queue_.pop_front();
      }
    }
    us_.Run(rx, tx);
    ++blocks_;
    if (weSend_) {
      for (int16_t v : tx) squares_ += double(v) * v;
      count_ += tx.size();
      std::vector<double> heard = line_.Pass(tx);
      upIn_.insert(upIn_.end(), heard.begin(), heard.end());
      std::vector<int16_t> at8000 = Samples(up_.ConvertMore(upIn_, &upDone_));
      if (!at8000.empty()) v29_rx(rx_, at8000.data(), int(at8000.size()));
      return;
    }
    long want = long(blocks_ * 480 / 9) - oracleSent_;
    std::vector<int16_t> fromOracle(size_t(want > 0 ? want : 0));
    if (want > 0) v29_tx(tx_, fromOracle.data(), int(want));
    oracleSent_ += want;
    for (int16_t v : fromOracle) squares_ += double(v) * v;
    count_ += fromOracle.size();
    downIn_.insert(downIn_.end(), fromOracle.begin(), fromOracle.end());
    std::vector<int16_t> at7200 = Samples(down_.ConvertMore(downIn_, &downDone_));
    std::vector<int16_t> heard = Samples(line_.Pass(at7200));
    queue_.insert(queue_.end(), heard.begin(), heard.end());
  }

  bool weSend_;
  RecordingClient us_;
  ZeroCheck ourCheck_;
  bool ourTrained_ = false;
  OracleEnd oracle_;
  v29_rx_state_t* rx_ = nullptr;
  v29_tx_state_t* tx_ = nullptr;
  LineModel line_;
  Resampler up_{10, 9}, down_{9, 10};
  std::vector<double> upIn_, downIn_;
  long upDone_ = 0, downDone_ = 0, oracleSent_ = 0;
  uint64_t blocks_ = 0;
  std::deque<int16_t> queue_;
  double squares_ = 0;
  uint64_t count_ = 0;
};

TEST(V29Oracle, BothWaysAtEachRateTheReceiverTrainsAndATrainingCheckArrivesWithoutAnErrorAt30dB) {
  for (bool weSend : {true, false}) {
    for (int rate : {9600, 7200, 4800}) {
      for (bool tep : {false, true}) {
        std::string what = std::string(weSend ? "we send" : "the oracle sends") + " at " + std::to_string(rate) +
                           (tep ? " with" : " without") + " the leading tone";
        OneWay phase(weSend, rate, Line(0.5, 30, 0, 0, rate + (weSend ? 1 : 2)), tep);
        ASSERT_TRUE(phase.RunToData(1.6)) << what;
        EXPECT_GE(phase.Check().bits, uint64_t(rate) * 3 / 2) << what;
        EXPECT_EQ(phase.Check().ones, 0u) << what;
      }
    }
  }
}

// The line's gain that brings a transmitter of this RMS to the receive
// level in dBm0 (0 dBm0 is a sine 3.14 dB below the codec's full scale).
double GainFor(double rms, double dBm0) {
  const double zeroDbm0Rms = 32767.0 * std::pow(10.0, -3.14 / 20) / std::sqrt(2.0);
  return zeroDbm0Rms * std::pow(10.0, dBm0 / 20) / rms;
}

// The sweep: noise from 30 down to 12 dB, receive levels from -10 to
// -43 dBm0, the carrier 7 Hz and the clock 100 ppm off, both directions at
// each rate, a training check of 1.5 s at each point. The table it prints
// was measured once; the bounds hold that measurement with room for other
// seeds. With our transmitter the worst were at 9600 bit/s: 5.8e-4 at
// -10 dBm0 whatever the noise down to 24 dB (none at -26 dBm0), 1.2e-2 at
// 18 dB and 0.14 at 12 dB; the oracle's receiver does not train at
// -43 dBm0, so that column is printed, not bounded. With the oracle's
// transmitter our receiver trained at every point, -43 dBm0 included; the
// worst were none at 24 dB and above, 5.9e-4 at 18 dB and 3.4e-2 at 12 dB.
TEST(V29Oracle, ASweepOfNoiseAndLevelWithOffsetsStaysWithinTheMeasuredErrorRates) {
  struct Bound {
    double snr, worst;
  };
  const Bound bounds[] = {{30, 2e-3}, {24, 2e-3}, {18, 3e-2}, {12, 0.25}};
  const double lowestBounded = -26;
  const double levels[] = {-10, -26, -43};
  uint32_t seed = 300;
  for (int rate : {9600, 7200, 4800}) {
    for (bool weSend : {true, false}) {
      double rms = 0;
      {
        OneWay calibration(weSend, rate, Line(0.5, INFINITY, 0, 0, 1));
        calibration.Run(4 * kBlocksPerSecond);
        rms = calibration.SenderRms();
      }
      std::printf("%d bit/s, %s: error rate (- where the receiver did not train)\n  SNR", rate,
                  weSend ? "we send" : "the oracle sends");
      for (double level : levels) std::printf("  %5.0f dBm0", level);
      std::printf("\n");
      for (const Bound& b : bounds) {
        std::printf("  %3.0f", b.snr);
        for (double level : levels) {
          double sign = (seed & 2) != 0 ? 1 : -1;
          OneWay phase(weSend, rate, Line(GainFor(rms, level), b.snr, 7 * sign, 100 * sign, seed++));
          bool trained = phase.RunToData(1.6);
          double rateSeen = phase.Check().ErrorRate();
          std::printf("  %9.1e%c", rateSeen, trained ? ' ' : '-');
          std::string what = std::to_string(rate) + (weSend ? " we send" : " the oracle sends") + " at " +
                             std::to_string(b.snr) + " dB, " + std::to_string(level) + " dBm0";
          if (level < lowestBounded) continue;
          EXPECT_TRUE(trained) << what;
          EXPECT_LE(rateSeen, b.worst) << what << " of " << phase.Check().bits;
        }
        std::printf("\n");
      }
    }
  }
}

}  // namespace
