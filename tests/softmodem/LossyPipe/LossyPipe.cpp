/*
 * Bytes are damaged on entry, then queued behind a delay line that starts full of 0xFF.
 */
#include "softmodem/LossyPipe/LossyPipe.h"

LossyPipe::LossyPipe(const LossySettings& s) : s_(s), rng_(s.seed), line_(s.delayBytes, 0xFF) {}

std::vector<uint8_t> LossyPipe::Pass(const std::vector<uint8_t>& in) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (uint8_t b : in) {
    if (s_.dropOneIn != 0 && rng_() % s_.dropOneIn == 0) {
      ++dropped_;
      continue;
    }
    for (int bit = 0; bit < 8; ++bit)
      if (s_.bitErrorRate > 0 && unit(rng_) < s_.bitErrorRate) {
        b ^= uint8_t(1 << bit);
        ++bitErrors_;
      }
    line_.push_back(b);
    if (s_.insertOneIn != 0 && rng_() % s_.insertOneIn == 0) {
      line_.push_back(uint8_t(rng_()));
      ++inserted_;
    }
  }
  // As many bytes leave as came in: the line's rate does not change.
  std::vector<uint8_t> out;
  // The delay's bytes stay queued. With a delay of 4, ten bytes in and one dropped, 13 are queued,
  // nine leave and one 0xFF fills up; inserted bytes wait for later calls.
  while (out.size() < in.size() && line_.size() > s_.delayBytes) {
    out.push_back(line_.front());
    line_.pop_front();
  }
  while (out.size() < in.size()) out.push_back(0xFF);
  return out;
}
