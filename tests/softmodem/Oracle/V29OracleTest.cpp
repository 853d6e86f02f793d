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
#include <string>
#include <vector>

#include "FaxOracle.h"

namespace {

using namespace fax_oracle;

TEST(V29Oracle, BothWaysAtEachRateTheReceiverTrainsAndATrainingCheckArrivesWithoutAnErrorAt30dB) {
  for (bool weSend : {true, false}) {
    for (int rate : {9600, 7200, 4800}) {
      for (bool tep : {false, true}) {
        std::string what = std::string(weSend ? "we send" : "the oracle sends") + " at " + std::to_string(rate) +
                           (tep ? " with" : " without") + " the leading tone";
        OneWay phase(kV29, weSend, rate, Line(0.5, 30, 0, 0, rate + (weSend ? 1 : 2)), tep);
        ASSERT_TRUE(phase.RunToData(1.6)) << what;
        EXPECT_GE(phase.Check().bits, uint64_t(rate) * 3 / 2) << what;
        EXPECT_EQ(phase.Check().ones, 0u) << what;
      }
    }
  }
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
        OneWay calibration(kV29, weSend, rate, Line(0.5, INFINITY, 0, 0, 1));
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
          OneWay phase(kV29, weSend, rate, Line(GainFor(rms, level), b.snr, 7 * sign, 100 * sign, seed++));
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
