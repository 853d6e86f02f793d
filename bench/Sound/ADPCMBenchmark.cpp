// The 4-bit decoder's cost: a second of 11025 Hz speech-like codes decoded
// by ours beside spandsp's IMA ADPCM decoder (DVI4, whose 4-byte header
// each call reads first).

#include <benchmark/benchmark.h>

#include <spandsp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Common/SideBySide.h"
#include "Hardware/Sound/ADPCM4bitCompression.h"

namespace {

constexpr uint32_t kSamples = 11024;

void BM_Decode4bit(benchmark::State& state) {
  std::vector<int16_t> input(kSamples);
  for (uint32_t i = 0; i < kSamples; ++i)
    input[i] = int16_t(9000 * std::sin(i * 0.25) + 4000 * std::sin(i * 0.97));
  std::vector<uint8_t> codes(4 + kSamples / 2, 0);
  adpcm4::State encoder;
  adpcm4::Encode(input.data(), kSamples, codes.data() + 4, encoder);
  std::vector<int16_t> ours(kSamples), theirs(kSamples);
  ima_adpcm_state_t* spandsp = ima_adpcm_init(nullptr, IMA_ADPCM_DVI4, 0);
  bench::SideBySide(
      state, kSamples, 0,
      [&] {
        ima_adpcm_decode(spandsp, theirs.data(), codes.data(), int(codes.size()));
        benchmark::DoNotOptimize(theirs.data());
      },
      [&] {
        adpcm4::State decoder;
        adpcm4::Decode(codes.data() + 4, kSamples, ours.data(), decoder);
        benchmark::DoNotOptimize(ours.data());
      });
  if (ours != theirs) state.SkipWithError("the decoders differ");
  ima_adpcm_free(spandsp);
}
BENCHMARK(BM_Decode4bit);

}  // namespace

TAVEL_BENCHMARK_MAIN();
