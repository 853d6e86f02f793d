// The line model's clock offset: a tone anywhere in the band comes out of
// the far end's clock with a steady level and a steady phase against the
// tone the offset makes of it, however far the reading point has slid
// between two samples. The modems' timing detectors listen near the band's
// top, so a resampler that bends the timing of high tones there shows up
// as a timing error that comes and goes with every sample of drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "softmodem/LineHarness/LineModel.h"

namespace {

TEST(LineModelClock, AToneKeepsItsLevelAndPhaseWhileTheClocksDrift) {
  struct Case {
    double hz, ppm;
  };
  // 100 ppm slides the reading point a whole sample every 10000 samples, 30
  // ppm every 33333: the run covers at least one whole slide.
  const Case cases[] = {{600, 100}, {1800, -100}, {3000, 30}, {3300, 100}, {3300, -100}};
  // Whole blocks of 48: the last one reads no sample past the tone.
  constexpr size_t kSamples = 48 * 834, kSettle = 2000, kWindow = 400;
  for (const Case& c : cases) {
    LineSettings s;
    s.clockOffsetPpm = c.ppm;
    LineModel line(s);
    std::vector<int16_t> in(kSamples);
    for (size_t k = 0; k < kSamples; ++k) {
      in[k] = int16_t(std::lround(10000 * std::sin(2 * std::numbers::pi * c.hz * double(k) / 7200)));
    }
    std::vector<double> out;
    for (size_t k = 0; k + 48 <= kSamples; k += 48) {
      std::vector<double> block = line.Pass(std::vector<int16_t>(in.begin() + long(k), in.begin() + long(k) + 48));
      out.insert(out.end(), block.begin(), block.end());
    }
    // Read at steps of 1 + ppm, the tone turns that much faster.
    const double w = 2 * std::numbers::pi * c.hz / 7200 * (1 + c.ppm * 1e-6);
    double lowest = INFINITY, highest = 0;
    std::vector<double> phases;
    for (size_t start = kSettle; start + kWindow <= kSamples - 200; start += kWindow) {
      std::complex<double> sum = 0;
      for (size_t k = start; k < start + kWindow; ++k) sum += out[k] * std::polar(1.0, -w * double(k));
      lowest = std::min(lowest, std::abs(sum));
      highest = std::max(highest, std::abs(sum));
      phases.push_back(std::arg(sum));
    }
    // The cubic that came before varied a 1800 Hz tone's level by 13% and
    // its phase by 8 degrees, a 3300 Hz tone's by a factor of 5 and 70.
    EXPECT_LT(highest / lowest, 1.03) << c.hz << " Hz at " << c.ppm << " ppm";
    double spread = 0;
    for (double p : phases) spread = std::max(spread, std::abs(std::remainder(p - phases.front(), 2 * std::numbers::pi)));
    EXPECT_LT(spread * 180 / std::numbers::pi, 1.5) << c.hz << " Hz at " << c.ppm << " ppm";
  }
}

}  // namespace
