// CharacterAfter in order over a stream-form text of 10,000 characters,
// measured beside the same over one of 1,000 characters read ten times, so
// that both sides read 10,000 characters a round. The ratio is the cost of
// a character of the long text in characters of the short one; with the
// chunk cache it stays near 1 (goal: below 1.5), where a walk from the
// stream's start would make it grow with the length.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/TextWorld.h"
#include "Common/SideBySide.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct TextBenchWorld : TextWorld {
  // Mixed text: runs of plain letters and of accented ones, so that the
  // stream has many chunks.
  static RAMReference MixedText(uint32_t length) {
    std::u16string characters;
    for (uint32_t i = 0; i < length; ++i)
      characters.push_back((i / 7) % 2 == 0 ? char16_t(u'a' + i % 26) : char16_t(0xE0 + i % 26));
    return StreamText(characters);
  }
};

void BM_CharacterAfterInALongTextBesideAShortOne(benchmark::State& state) {
  TextBenchWorld w;
  RAMReference shortText = TextBenchWorld::MixedText(1000), longText = TextBenchWorld::MixedText(10000);
  if (IsFormat2(longText) || Text_TextLength(longText) != 10000) state.SkipWithError("the texts are not as described");
  uint32_t sum = 0;
  bench::SideBySide(
      state, 10000, 1.5,
      [&] {
        for (uint32_t pass = 0; pass < 10; ++pass)
          for (uint32_t i = 0; i < 1000; ++i) sum += CharacterAfter(shortText, i);
      },
      [&] {
        for (uint32_t i = 0; i < 10000; ++i) sum += CharacterAfter(longText, i);
      });
  benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_CharacterAfterInALongTextBesideAShortOne);

}  // namespace

TAVEL_BENCHMARK_MAIN();
