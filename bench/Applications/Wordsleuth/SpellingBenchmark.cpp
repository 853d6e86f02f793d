// The spelling engine on its counting host over the full main dictionary: a
// 5,000-word text checked in stretches of at most 112 characters cut after
// white space, as the spelling check hands them over, beside looking each of
// the same words up in a host hash set (goal: a ratio below 20); and the
// corrections of one misspelling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Applications/Wordsleuth/Engine/CountingHost.h"  // the tests' host
#include "Applications/Wordsleuth/Engine/SpellEngine.h"
#include "Applications/Wordsleuth/Engine/SpellHost.h"
#include "Applications/Wordsleuth/Engine/ZotWriter.h"
#include "Common/SideBySide.h"

namespace {

constexpr uint32_t kWords = 5000;
constexpr size_t kStretch = 112;

struct SpellingWorld {
  CountingHost& host = CountingHost::Get();
  std::vector<std::string> words;
  std::unordered_set<std::string> known;
  std::vector<std::pair<uint32_t, int32_t>> stretches;  // address, length
  uint32_t context = 0;

  SpellingWorld() {
    std::ifstream list(SPELLING_WORD_LIST);
    const std::vector<std::string> all = zot::DictionaryWords(list);
    known.insert(all.begin(), all.end());
    for (size_t i = 0; i < all.size() && words.size() < kWords; i += 19) words.push_back(all[i]);
    // In no order the dictionary keeps, so that neighbours seldom share a block.
    std::mt19937 order(173);
    std::shuffle(words.begin(), words.end(), order);
    host.Reset();
    host.AddFile("Zot", zot::WriteZot(all));
    context = host.Allocate(spell_engine::kContextBlockSize);
    spell_engine::OpenMainDictionary(context, host.Place("Zot"), 30000);
    // The text, cut after the last white space of each stretch.
    std::string text;
    for (const std::string& w : words) text += w + ' ';
    for (size_t at = 0; at < text.size();) {
      size_t length = std::min(kStretch, text.size() - at);
      if (at + length < text.size()) length = text.rfind(' ', at + length - 1) - at + 1;
      stretches.push_back({host.Place(text.substr(at, length)), int32_t(length)});
      at += length;
    }
  }
};

void BM_CheckingStretchesBesideAHashSet(benchmark::State& state) {
  SpellingWorld w;
  size_t found = 0;
  bench::SideBySide(
      state, kWords, 20,
      [&] {
        for (const std::string& word : w.words) found += w.known.count(word);
      },
      [&] {
        int32_t start = 0, length = 0, other = 0;
        for (const auto& [address, count] : w.stretches)
          found += size_t(spell_engine::SpellTextBlock(w.context, address, count, &start, &length, &other, 0));
      });
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CheckingStretchesBesideAHashSet)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CorrectionsOfOneMisspelling(benchmark::State& state) {
  SpellingWorld w;
  const uint32_t alternatives = w.context + 224;
  const std::vector<uint32_t> misspellings = {w.host.Place("teh"), w.host.Place("recieve"), w.host.Place("wierd"),
                                              w.host.Place("becuase")};
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        spell_engine::DoCorrections(w.context, misspellings[i++ % misspellings.size()], alternatives, 0));
}
BENCHMARK(BM_CorrectionsOfOneMisspelling)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
