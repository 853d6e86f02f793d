#include "Resampler.h"

#include <cmath>
#include <numbers>

namespace {
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}
}  // namespace

Resampler::Resampler(int up, int down) : up_(up), down_(down) {
  // At the up-sampled rate 72000: pass to 3400 Hz, stop from 3800 Hz (the
  // first image of 3400 Hz at 7200), about 80 dB.
  const double rate = 7200.0 * 10;
  const double cutoff = 3600.0 / rate;
  const double beta = 8.0;
  const int taps = 2401;
  h_.resize(taps);
  const int mid = taps / 2;
  for (int n = 0; n < taps; ++n) {
    int t = n - mid;
    double sinc = t == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
    double r = double(t) / mid;
    double w = BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta);
    h_[n] = sinc * w * up_;
  }
}

std::vector<double> Resampler::Convert(const std::vector<double>& in) const {
  long produced = 0;
  return Outputs(in, &produced, long(in.size()) * up_ / down_);
}

std::vector<double> Resampler::ConvertMore(const std::vector<double>& in, long* produced) const {
  const long mid = long(h_.size()) / 2;
  // Output m needs the inputs up to (m down + mid) / up.
  long end = (long(in.size()) * up_ - mid - 1) / down_;
  return Outputs(in, produced, end < *produced ? *produced : end);
}

std::vector<double> Resampler::Outputs(const std::vector<double>& in, long* produced, long end) const {
  const long mid = long(h_.size()) / 2;
  std::vector<double> out;
  for (long m = *produced; m < end; ++m) {
    // Output m sits at up-sampled time m down; input k at k up.
    long t = m * down_;
    double sum = 0;
    long kFirst = (t - mid + up_ - 1) / up_;
    if (t - mid < 0) kFirst = 0;
    for (long k = kFirst; k * up_ <= t + mid && k < long(in.size()); ++k) sum += h_[size_t(t - k * up_ + mid)] * in[size_t(k)];
    out.push_back(sum);
  }
  *produced = end;
  return out;
}
