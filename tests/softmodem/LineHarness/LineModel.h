// One direction of a telephone line, in double precision: gain, delay, the
// 300-3400 Hz band, a carrier offset and phase jitter (a single-sideband
// shift by a moving angle), a sample
// clock offset (a fractional resampler), and white Gaussian noise at a set
// ratio to the signal's running power. Blocks of 16-bit samples go in and
// come out; the output clips to 16 bits as a codec would.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

struct LineSettings {
  double gain = 1.0;
  uint32_t delaySamples = 0;
  double snrDb = INFINITY;  // no noise
  double carrierOffsetHz = 0;
  double clockOffsetPpm = 0;
  uint32_t seed = 1;
  // Sinusoidal phase jitter: its frequency and peak deviation.
  double jitterHz = 0;
  double jitterDegrees = 0;
  // The clock offset by a four-point cubic instead of the windowed sinc:
  // it bends the timing and the level of tones near the band's top as the
  // reading point slides between samples. Kept only for results that were
  // measured through it.
  bool cubicClock = false;
};

class LineModel {
 public:
  explicit LineModel(const LineSettings& settings);
  // n samples in, n samples out.
  std::vector<double> Pass(const std::vector<int16_t>& in);
  // From the next sample on: the noise ratio, and whether the line is cut
  // (nothing of the signal comes out, only the noise at its last level).
  void SetSnr(double snrDb) { settings_.snrDb = snrDb; }
  void SetCut(bool cut) { cut_ = cut; }

 private:
  double BandLimit(double x);
  double Shift(double x);
  void Resample(double x);
  void ResampleOffClock(double step);

  LineSettings settings_;
  std::vector<double> band_, hilbert_;
  std::deque<double> bandHistory_, shiftHistory_, delay_;
  std::vector<double> resampled_;
  std::deque<double> resamplerInput_;
  double readPosition_;
  uint64_t time_ = 0;
  double power_ = 0;
  bool cut_ = false;
  std::mt19937 random_;
  std::normal_distribution<double> normal_{0.0, 1.0};
};

std::vector<int16_t> ToSamples(const std::vector<double>& x);
