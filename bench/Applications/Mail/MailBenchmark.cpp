// A received text of 64 KB hard-wrapped at 40 columns (paragraphs of a few
// lines, some of them short or indented) unwrapped into a new text, beside a
// copy of the same text. The ratio (unwrap over copy) is what the line
// scanner costs; the goal is below 4.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Text/TextWorld.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct MailBenchWorld : TextWorld {
  MailBenchWorld() : TextWorld() {}
  using TextWorld::Text;
};

std::u16string HardWrapped(size_t characters) {
  const std::u16string words = u"the quick brown fox jumps over a lazy dog and runs far away ";
  std::u16string text, line;
  for (size_t n = 0; text.size() < characters; ++n) {
    line += words.substr(0, 4 + n % 20) + u" ";
    if (line.size() >= 40) {
      text += line.substr(0, 40) + u"\n";
      line.clear();
      if (n % 9 == 0) text += u"\n    indented\n";
    }
  }
  text.resize(characters);
  return text;
}

void BM_UnwrapBesideACopy(benchmark::State& state) {
  MailBenchWorld w;
  // A kept copy: the text made from characters is ephemeral.
  const RAMReference anchor = Object_NewTransient(ClassNumber(1), 0);
  const RAMReference text = CopyTextNear(w.Text(HardWrapped(64 * 1024 / 2)), anchor);
  // New texts are ephemeral: they are given back between the rounds,
  // outside the timed part.
  bench::SideBySideWithSetUp(
      state, 1, 4, [] { RecycleCurrentActorEphemerals(); },
      [&] {
        const RAMReference copy = CopyText(text);
        benchmark::DoNotOptimize(copy);
        Object_Destroy(copy);
      },
      [&] {
        const RAMReference unwrapped = UnwrappedText(text);
        benchmark::DoNotOptimize(unwrapped);
        if (!unwrapped.IsNil()) Object_Destroy(unwrapped);
      });
}

BENCHMARK(BM_UnwrapBesideACopy);

}  // namespace

TAVEL_BENCHMARK_MAIN();
