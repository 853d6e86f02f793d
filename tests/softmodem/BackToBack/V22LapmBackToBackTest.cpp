// LAPM with V.42bis over two of our V.22bis pumps through the line harness
// (2400 bit/s, 14 dB and 10 dB): a 64 KB file arrives intact each way, and the test
// prints the throughput and the frames that failed their check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "softmodem/BackToBack/BackToBackSupport.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {
using back_to_back::Exchange;
using back_to_back::Line;
using back_to_back::StartLapm;
constexpr uint32_t kV22 = 0x20, kBoth = 0x30, kRetrain = 0x10, kTracking = 0x300;

class V22LapmBackToBack : public ::testing::TestWithParam<double> {};

// At 14 dB the pump makes no errors; at 10 dB LAPM recovers the frames its
// errors cost.
TEST_P(V22LapmBackToBack, LapmWithCompressionCarriesAFileBothWays) {
  const double snr = GetParam();
  LineHarness line(Line(30, snr, 0, 0, 1), Line(33, snr, 0, 0, 2), {0.1, 20});
  line.StartData(kV22, kBoth, kRetrain, kTracking);
  ASSERT_TRUE(StartLapm(line));
  Exchange x;
  x.a.toSend = WordText(65536, 3);
  x.b.toSend = WordText(65536, 4);
  x.Run(line, 7200 / 48 * 600);  // ten minutes of line
  x.ExpectDelivered();
  double seconds = x.Seconds();
  size_t badFrames = 0;
  for (const auto* s : {&x.statusesA, &x.statusesB})
    badFrames += size_t(std::count(s->begin(), s->end(), StatusRecord{67, 2, 0}));
  std::printf("64 KB each way over V.22bis at %.0f dB: %.1f s after the link came up, %.0f user bit/s each way "
              "(line 2400), %zu frames failed their check\n",
              snr, seconds, 65536 * 8 / seconds, badFrames);
}

INSTANTIATE_TEST_SUITE_P(Snr, V22LapmBackToBack, ::testing::Values(14.0, 10.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::to_string(int(info.param)) + "dB";
                         });
}  // namespace
