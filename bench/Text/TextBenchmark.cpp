// CharacterAfter in order over a stream-form text of 10,000 characters,
// measured beside the same over one of 1,000 characters read ten times, so
// that both sides read 10,000 characters a round. The ratio is the cost of
// a character of the long text in characters of the short one; with the
// chunk cache it stays near 1 (goal: below 1.5), where a walk from the
// stream's start would make it grow with the length.
//
// The USA locale's collation over 1,000 pairs of names beside the plain
// code order over the same pairs: the ratio is what the tables cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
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

struct SortOrderBenchWorld : TextBenchWorld {
  SortOrderBenchWorld() {
    EnterSortOrderClasses(world);
    order = MakeUSSortOrder();
    binary = Object_NewTransient(kBinarySortOrderClass, 0);
  }
  // Names as a contact list holds them: surnames and given names, some with
  // accents or capitals that differ, so that pairs part at every level.
  static std::vector<std::pair<RAMReference, RAMReference>> NamePairs(uint32_t count) {
    const std::u16string surnames[] = {u"M\u00FCller", u"Mueller", u"Smith", u"smith", u"O'Brien", u"Obrien",
                                       u"\u00C9tienne", u"Etienne", u"van der Berg", u"Vanderberg"};
    const std::u16string given[] = {u"Anna", u"anna", u"Jos\u00E9", u"Jose", u"Zo\u00EB", u"Zoe", u"Fran\u00E7ois"};
    // The 70 names once each (texts take room in the world's small heap).
    std::vector<RAMReference> names;
    for (const std::u16string& surname : surnames)
      for (const std::u16string& name : given) names.push_back(Text(surname + u", " + name));
    std::vector<std::pair<RAMReference, RAMReference>> pairs;
    for (uint32_t i = 0; i < count; ++i) pairs.emplace_back(names[i % 70], names[(i * 31 + i / 70) % 70]);
    return pairs;
  }

  SortOrderBinding binding;
  RAMReference order, binary;
};

int32_t Compare(RAMReference sortOrder, const std::pair<RAMReference, RAMReference>& pair) {
  return ResultOf(ObjectMethod(sortOrder.Value(), kCompareTextBySortOrderOperation,
                               Arguments(pair.first.Value(), pair.second.Value())));
}

void BM_CollationOfNamesBesideTheCodeOrder(benchmark::State& state) {
  SortOrderBenchWorld w;
  auto pairs = SortOrderBenchWorld::NamePairs(1000);
  int32_t sum = 0;
  bench::SideBySide(
      state, 1000, 0,
      [&] {
        for (const auto& pair : pairs) sum += Compare(w.binary, pair);
      },
      [&] {
        for (const auto& pair : pairs) sum += Compare(w.order, pair);
      });
  benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_CollationOfNamesBesideTheCodeOrder);

}  // namespace

TAVEL_BENCHMARK_MAIN();
