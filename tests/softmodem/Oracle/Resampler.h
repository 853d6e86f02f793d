// A polyphase rational resampler in double precision: up by L, a Kaiser
// low-pass at the lower of the two rates' band edges, down by M. The
// oracle runs at 8000 samples a second and the soft modem at 7200: 10/9
// one way, 9/10 the other.
#pragma once

#include <vector>

class Resampler {
 public:
  Resampler(int up, int down);
  std::vector<double> Convert(const std::vector<double>& in) const;
  // For a stream: the outputs from *produced on that the input so far
  // fully determines (the filter's half length behind its end);
  // *produced moves past them.
  std::vector<double> ConvertMore(const std::vector<double>& in, long* produced) const;

 private:
  std::vector<double> Outputs(const std::vector<double>& in, long* produced, long end) const;
  int up_, down_;
  std::vector<double> h_;
};
