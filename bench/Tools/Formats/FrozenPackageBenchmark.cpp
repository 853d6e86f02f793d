// Reads a package of 100,000 heap objects, writes it again and dumps it as
// Icepeek does (to a null stream). Reports the time per round and the peak
// resident size of the process (kilobytes) as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Tools/CommonTools/Formats/PackageDumper.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"

namespace {

constexpr uint32_t kObjects = 100000;

// Blocks of 4 to 60 bytes, with an indirect and an unattached object now and then.
std::vector<uint8_t> makePackage() {
  FrozenPackage package;
  package.version = 152;
  package.objectAddressingTable.rangeStructure = true;
  package.objectAddressingTable.ranges.push_back({0x10, kObjects});
  for (uint32_t i = 0; i < kObjects; ++i) {
    if (i % 50 == 7) {
      package.heap.entities.push_back(std::make_unique<IndirectEntity>(nullptr, 0xE0000000, 0x10 + 8 * i));
    } else if (i % 50 == 9) {
      package.heap.entities.push_back(std::make_unique<UnattachedEntity>(nullptr, 0x40000001));
    } else {
      std::vector<uint8_t> bytes(4 * (1 + i % 15), static_cast<uint8_t>(i));
      package.heap.entities.push_back(
          std::make_unique<BlockEntity>(nullptr, 0xB0000000 | (i % 300), false, std::vector<uint8_t>(), bytes));
    }
  }
  ByteWeb web(1);
  package.encode(web);
  return webContents(web);
}

void BM_ReadWriteDumpPackage(benchmark::State& state) {
  std::vector<uint8_t> input = makePackage();
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    FrozenPackage package;
    DumpContext context{input.data(), &package, nowhere};
    const uint8_t* cursor = input.data();
    if (package.read(cursor, static_cast<uint32_t>(input.size()), printVersionLine, printAttributeLine, &context) !=
        FrozenReadStatus::kRead) {
      state.SkipWithError("the package was not read");
      break;
    }
    ByteWeb web(1);
    package.encode(web);
    dumpPackage(context);
    benchmark::DoNotOptimize(web.bytesWritten());
  }
  std::fclose(nowhere);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  state.counters["packageBytes"] = static_cast<double>(input.size());
}

}  // namespace

BENCHMARK(BM_ReadWriteDumpPackage)->Unit(benchmark::kMillisecond)->Iterations(3);
TAVEL_BENCHMARK_MAIN()
