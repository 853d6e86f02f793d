// LAPM with V.42bis over two of our V.32 pumps through the line harness at
// 14400 bit/s (35 dB, near and far echo, a carrier offset): a 64 KB file
// arrives byte for byte each way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "softmodem/BackToBack/BackToBackSupport.h"
#include "softmodem/LineHarness/LineHarness.h"
#include "softmodem/Support/Corpus.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/Main/SoftModem.h"

namespace {
using back_to_back::Exchange;
using back_to_back::Has;
using back_to_back::Line;
using back_to_back::StartLapm;
constexpr uint32_t kV32 = 0x80, kUpTo14400 = 0x07C0, kFeatures = 0x70, kTracking = 0xB00, kUnitAdjust = 0x100;
constexpr uint32_t kHybridDelay = 355;  // 160 samples, in 1/16 ms

TEST(V32LapmBackToBack, LapmWithCompressionCarriesAFileBothWaysAt14400) {
  HybridEcho echo{0.3, 20, 0.02, 216, 2};
  LineHarness line(Line(100, 35, 5, 0, 1), Line(103, 35, -5, 0, 2), echo, echo);
  line.SetHybridDelay(kHybridDelay);
  line.StartData(kV32, kUpTo14400, kFeatures, kTracking, kUnitAdjust);
  ASSERT_TRUE(StartLapm(line));
  Exchange x;
  x.a.toSend = WordText(65536, 3);
  x.b.toSend = WordText(65536, 4);
  x.Run(line, 7200 / 48 * 120);  // two minutes of line
  for (const auto* s : {&x.statusesA, &x.statusesB}) {
    EXPECT_TRUE(Has(*s, {0x0B, 0x400, 0})) << "14400 bit/s received";
    EXPECT_TRUE(Has(*s, {0x0C, 0x400, 0})) << "14400 bit/s sent";
  }
  x.ExpectDelivered();
  double seconds = x.Seconds();
  std::printf("64 KB each way over V.32 at 14400 bit/s: %.1f s after the link came up, %.0f user bit/s each way\n",
              seconds, 65536 * 8 / seconds);
}

}  // namespace
