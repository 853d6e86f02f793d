#include "softmodem/LineHarness/LineModel.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr double kRate = 7200.0;
constexpr int kTaps = 127;
constexpr int kMid = kTaps / 2;
constexpr size_t kClockReserve = 64;

double Blackman(int n) {
  return 0.42 - 0.5 * std::cos(2 * std::numbers::pi * n / (kTaps - 1)) +
         0.08 * std::cos(4 * std::numbers::pi * n / (kTaps - 1));
}

double LowPass(int n, double cutoff) {
  int t = n - kMid;
  double wc = 2 * std::numbers::pi * cutoff / kRate;
  return t == 0 ? wc / std::numbers::pi : std::sin(wc * t) / (std::numbers::pi * t);
}

// The clock offset's fractional delay: a Kaiser-windowed sinc of 96 taps
// (48 on each side of the point read), tabled at 512 phases of a sample
// and interpolated between them. It delays every frequency of the band by
// the same fraction up to 3400 Hz; a short polynomial cannot near the
// band's top, where it bends the timing of the highest tones towards whole
// samples.
constexpr int kHalfTaps = 48;
constexpr int kPhases = 512;

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 60; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// Row p, tap j: the weight of sample i + j − (kHalfTaps − 1) for a point
// p / kPhases of a sample after sample i.
const std::vector<double>& FractionTable() {
  static const std::vector<double> table = [] {
    constexpr double kBeta = 6.0;
    std::vector<double> t(size_t(kPhases + 1) * 2 * kHalfTaps);
    for (int p = 0; p <= kPhases; ++p) {
      double f = double(p) / kPhases;
      for (int j = 0; j < 2 * kHalfTaps; ++j) {
        double x = double(j - (kHalfTaps - 1)) - f;
        double r = x / kHalfTaps;
        double w = std::abs(r) >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - r * r)) / BesselI0(kBeta);
        double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        t[size_t(p) * 2 * kHalfTaps + size_t(j)] = sinc * w;
      }
    }
    return t;
  }();
  return table;
}

double Filter(const std::vector<double>& h, std::deque<double>& history, double x) {
  history.push_back(x);
  if (history.size() > h.size()) history.pop_front();
  double sum = 0;
  size_t offset = h.size() - history.size();
  for (size_t i = 0; i < history.size(); ++i) sum += h[offset + i] * history[i];
  return sum;
}
}  // namespace

LineModel::LineModel(const LineSettings& settings)
    : settings_(settings), band_(kTaps), hilbert_(kTaps), readPosition_(2.0), random_(settings.seed) {
  for (int n = 0; n < kTaps; ++n) {
    band_[n] = (LowPass(n, 3400) - LowPass(n, 300)) * Blackman(n);
    int t = n - kMid;
    hilbert_[n] = (t % 2 == 0) ? 0.0 : 2.0 / (std::numbers::pi * t) * Blackman(n);
  }
  for (uint32_t i = 0; i < settings.delaySamples; ++i) delay_.push_back(0.0);
  // A reserve of silence for a faster far-end clock to draw on: 64
  // samples, the drift of 100 ppm over 89 s (and, with a clock offset, the
  // window that the fractional delay fills before its first point).
  bool windowed = settings.clockOffsetPpm != 0 && !settings.cubicClock;
  resampled_.assign(kClockReserve + (windowed ? 2 * kHalfTaps : 0), 0.0);
}

double LineModel::BandLimit(double x) { return Filter(band_, bandHistory_, x); }

// The analytic signal's real part and the Hilbert transform, turned by the
// offset: every frequency moves by the same number of hertz.
double LineModel::Shift(double x) {
  double quadrature = Filter(hilbert_, shiftHistory_, x);
  double inPhase = shiftHistory_.size() > kMid ? shiftHistory_[shiftHistory_.size() - 1 - kMid] : 0;
  if (settings_.carrierOffsetHz == 0 && settings_.jitterDegrees == 0) return inPhase;
  double t = double(time_) / kRate;
  double a = 2 * std::numbers::pi * settings_.carrierOffsetHz * t +
             settings_.jitterDegrees * std::numbers::pi / 180 * std::sin(2 * std::numbers::pi * settings_.jitterHz * t);
  return inPhase * std::cos(a) - quadrature * std::sin(a);
}

// The far end's clock runs (1 + ppm) times as fast: it reads the line at
// steps of 1 + ppm of our samples, by cubic interpolation.
void LineModel::Resample(double x) {
  resamplerInput_.push_back(x);
  double step = 1.0 + settings_.clockOffsetPpm * 1e-6;
  if (settings_.clockOffsetPpm != 0 && !settings_.cubicClock) {
    ResampleOffClock(step);
    return;
  }
  while (readPosition_ + 2 < double(resamplerInput_.size())) {
    size_t i = size_t(readPosition_);
    double f = readPosition_ - double(i);
    double y0 = resamplerInput_[i - 1], y1 = resamplerInput_[i], y2 = resamplerInput_[i + 1],
           y3 = resamplerInput_[i + 2];
    double value = y1 + 0.5 * f * (y2 - y0 + f * (2 * y0 - 5 * y1 + 4 * y2 - y3 + f * (3 * (y1 - y2) + y3 - y0)));
    resampled_.push_back(value);
    readPosition_ += step;
  }
  while (readPosition_ > 8) {
    resamplerInput_.pop_front();
    readPosition_ -= 1;
  }
}

void LineModel::ResampleOffClock(double step) {
  const std::vector<double>& table = FractionTable();
  // The first point read has a whole window of samples before it.
  if (readPosition_ < kHalfTaps - 1) readPosition_ = kHalfTaps - 1;
  while (readPosition_ + kHalfTaps < double(resamplerInput_.size())) {
    size_t i = size_t(readPosition_);
    double where = (readPosition_ - double(i)) * kPhases;
    size_t p = std::min(size_t(where), size_t(kPhases - 1));
    double between = where - double(p);
    const double* a = table.data() + p * 2 * kHalfTaps;
    const double* b = a + 2 * kHalfTaps;
    double value = 0;
    for (int j = 0; j < 2 * kHalfTaps; ++j) {
      value += resamplerInput_[i + size_t(j) - (kHalfTaps - 1)] * (a[j] + between * (b[j] - a[j]));
    }
    resampled_.push_back(value);
    readPosition_ += step;
  }
  while (readPosition_ > 2 * kHalfTaps) {
    resamplerInput_.pop_front();
    readPosition_ -= 1;
  }
}

std::vector<double> LineModel::Pass(const std::vector<int16_t>& in) {
  for (int16_t sample : in) {
    delay_.push_back(double(sample) * settings_.gain);
    double x = delay_.front();
    delay_.pop_front();
    x = Shift(BandLimit(x));
    ++time_;
    Resample(x);
  }
  std::vector<double> out;
  while (out.size() < in.size()) {
    double x = 0;
    if (!resampled_.empty()) {
      x = resampled_.front();
      resampled_.erase(resampled_.begin());
    }
    // A cut line keeps its noise at the level it had.
    if (cut_) x = 0;
    if (!cut_) power_ += (x * x - power_) / 3600.0;  // half a second
    if (std::isfinite(settings_.snrDb)) x += std::sqrt(power_ / std::pow(10.0, settings_.snrDb / 10)) * normal_(random_);
    out.push_back(x);
  }
  return out;
}

std::vector<int16_t> ToSamples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}
