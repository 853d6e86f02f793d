// A thousand global numbers of the North American country laid out by its
// formatter and tested for a leading emergency number (the pattern tests
// copy into fixed buffers and make no objects), beside a plain copy of the
// same texts. The ratio (measured over copy) is what the country's rules
// cost per number.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/Phone/PhoneWorld.h"
#include "Common/BenchmarkMain.h"
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct PhoneBenchWorld : PhoneWorld {
  using PhoneWorld::northAmerica;
};

void BM_NormaliseAndCheckBesideACopy(benchmark::State& state) {
  PhoneBenchWorld w;
  const CountryRules rules = ReadCountryRules(w.northAmerica);
  constexpr uint32_t kNumbers = 1000;
  std::vector<std::u16string> numbers;
  for (uint32_t i = 0; i < kNumbers; ++i) {
    std::u16string digits = u"415";
    for (uint32_t n = 0, v = 5550000 + i * 7; n < 7; ++n, v /= 10) digits.insert(3, 1, char16_t(u'0' + v % 10));
    numbers.push_back(u"+1\t" + digits);
  }
  uint64_t kept = 0;
  // The keypad check makes a text a number: they are given back between
  // the rounds, outside the timed part.
  bench::SideBySideWithSetUp(
      state, kNumbers, 0, [] { RecycleCurrentActorEphemerals(); },
      [&] {
        for (const std::u16string& number : numbers) {
          std::u16string copy = number;
          kept += copy.size();
          benchmark::DoNotOptimize(copy);
        }
      },
      [&] {
        for (const std::u16string& number : numbers) {
          std::u16string laidOut = NormalizePhoneNumber(&rules, number, 1, false, u" x");
          kept += laidOut.size() + (DialingCountry_StartsWithEmergencyNumber(w.northAmerica, number.substr(3)) ? 1 : 0);
          benchmark::DoNotOptimize(laidOut);
        }
      });
  benchmark::DoNotOptimize(kept);
}

BENCHMARK(BM_NormaliseAndCheckBesideACopy);

}  // namespace

TAVEL_BENCHMARK_MAIN();
