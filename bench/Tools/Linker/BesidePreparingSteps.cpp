/*
 * Times one layout step of the linker against the loading and preparing that must come before it,
 * on a generated large system. Each round builds a fresh segment, loads and prepares it under one
 * clock, then hands it to the caller's step with an empty web under a second clock. The two sums
 * become per-round times and a ratio.
 */
#include "Tools/Linker/BesidePreparingSteps.h"

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/Linker/LargeSystemFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The compiled classes are loaded before the objects. The preparing steps run only when both files
// opened and no error was reported while loading.
bool loadAndPrepare(LinkerSegment& segment, const LargeSystemFixture& fixture) {
  initInputFiles(false);
  for (const std::string* path : {&fixture.compiledClasses, &fixture.compiledObjects}) {
    if (!openInputFile(path->c_str(), true, false, false, true, false)) return false;
    segment.loadCompiledFile();
  }
  return !toolRun().errorReported && runPreparingSteps(segment, nullptr);
}

}  // namespace

void measureBesidePreparingSteps(benchmark::State& state, const BlockStep& step) {
  LargeSystemFixture fixture = makeLargeSystemFixture();
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    removeLargeSystemFixture(fixture);
    return;
  }
  double prepareSeconds = 0;
  double stepSeconds = 0;
  uint32_t count = 0;
  uint32_t webBytes = 0;
  for (auto _ : state) {
    LinkerRun run;
    // Set before loading, so that the whole round runs under these settings.
    linkSettings().buildingSystem = true;
    linkSettings().heapByteOrder = kBigEndianHeap;
    auto segment = std::make_unique<LinkerSegment>();
    Clock::time_point start = Clock::now();
    if (!loadAndPrepare(*segment, fixture)) {
      state.SkipWithError("the preparing steps failed");
      // A break, not a return, so that the fixture is still removed below.
      break;
    }
    prepareSeconds += secondsSince(start);
    ByteWeb web(1);
    start = Clock::now();
    count = step.layOut(*segment, web);
    stepSeconds += secondsSince(start);
    webBytes = web.bytesWritten();
    if (toolRun().errorReported) {
      state.SkipWithError(step.lengthError);
      break;
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double iterations = static_cast<double>(state.iterations());
  state.counters["prepareMs"] = 1000 * prepareSeconds / iterations;
  state.counters[step.timeCounter] = 1000 * stepSeconds / iterations;
  // A ratio of sums, so the number of rounds cancels: 600 ms preparing and 30 ms in the step over
  // 3 rounds give 200, 10 and 0.05.
  state.counters["ratio"] = prepareSeconds > 0 ? stepSeconds / prepareSeconds : 0;
  state.counters[step.countCounter] = count;
  state.counters["webBytes"] = webBytes;
  // The peak of the whole process, preparing included, not of the step alone.
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  removeLargeSystemFixture(fixture);
}
