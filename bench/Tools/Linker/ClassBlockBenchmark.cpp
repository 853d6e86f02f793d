// The class blocks of the large system of LargeSystemFixture.h, laid out
// in one run beside the preparing link steps they follow, on the same
// input and in the same process: each iteration loads the compiled files,
// runs the preparing steps, then writes every class's locators and its
// pre-linked, unlinked and abbreviated blocks into one web and patches
// their references. Counters: the time of each half per iteration, their
// ratio (class blocks over preparing steps), the web's size and the
// process's peak resident size in kilobytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/Linker/LargeSystemFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool loadAndPrepare(LinkerSegment& segment, const LargeSystemFixture& fixture) {
  initInputFiles(false);
  for (const std::string* path : {&fixture.compiledClasses, &fixture.compiledObjects}) {
    if (!openInputFile(path->c_str(), true, false, false, true, false)) return false;
    segment.loadCompiledFile();
  }
  return !toolRun().errorReported && runPreparingSteps(segment, nullptr);
}

// Every block of every class, in the order the system image takes them.
uint32_t layOutClasses(LinkerSegment& segment, ByteWeb& web) {
  std::vector<LinkedClass*> classes;
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    if (LinkedClass* linked = item->asLinkedClass()) classes.push_back(linked);
  });
  segment.currentWeb = &web;
  web.markPosition(segment.segmentStart);
  BlockContext context;
  for (LinkedClass* linked : classes) {
    linked->allocateLocator(web);
    linked->allocatePreLinkedLocator(web);
    linked->allocateAbbreviatedLocator(web);
  }
  for (LinkedClass* linked : classes) {
    web.alignDoubleword();
    linked->emitPreLinkedClass(segment, web, context);
    web.alignDoubleword();
    linked->emitBlock(segment, web, context);
    web.alignDoubleword();
    linked->emitAbbreviatedClass(segment, web, context);
  }
  for (LinkedClass* linked : classes) linked->patchReferences(segment);
  segment.currentWeb = nullptr;
  return static_cast<uint32_t>(classes.size());
}

void BM_ClassBlocksBesidePreparingSteps(benchmark::State& state) {
  LargeSystemFixture fixture = makeLargeSystemFixture();
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    removeLargeSystemFixture(fixture);
    return;
  }
  double prepareSeconds = 0;
  double classSeconds = 0;
  uint32_t classCount = 0;
  uint32_t webBytes = 0;
  for (auto _ : state) {
    ToolRun run;
    resetLinkState();
    buildingSystem = true;
    heapByteOrder = kBigEndianHeap;
    auto segment = std::make_unique<LinkerSegment>();
    Clock::time_point start = Clock::now();
    if (!loadAndPrepare(*segment, fixture)) {
      state.SkipWithError("the preparing steps failed");
      break;
    }
    prepareSeconds += secondsSince(start);
    ByteWeb web(1);
    start = Clock::now();
    classCount = layOutClasses(*segment, web);
    classSeconds += secondsSince(start);
    webBytes = web.bytesWritten();
    if (toolRun().errorReported) {
      state.SkipWithError("a class block was not as long as its header said");
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double iterations = static_cast<double>(state.iterations());
  state.counters["prepareMs"] = 1000 * prepareSeconds / iterations;
  state.counters["classBlocksMs"] = 1000 * classSeconds / iterations;
  state.counters["ratio"] = prepareSeconds > 0 ? classSeconds / prepareSeconds : 0;
  state.counters["classes"] = classCount;
  state.counters["webBytes"] = webBytes;
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  removeLargeSystemFixture(fixture);
}

}  // namespace

BENCHMARK(BM_ClassBlocksBesidePreparingSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
