// One run of a block-writing step of the linker beside the preparing link
// steps it follows, on the large system of LargeSystemFixture.h: each
// iteration loads the compiled files and runs the preparing steps in a
// fresh tool run, then lets the step lay its blocks into one web. Counters:
// the time of each half per iteration (prepareMs and the step's own name),
// their ratio (the step over the preparing steps), how many records the
// step wrote, the web's size and the process's peak resident size in
// kilobytes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

class ByteWeb;
class LinkerSegment;

struct BlockStep {
  const char* timeCounter;    // e.g. "classBlocksMs"
  const char* countCounter;   // e.g. "classes"
  const char* lengthError;    // what a failed length check skips the run with
  uint32_t (*layOut)(LinkerSegment& segment, ByteWeb& web);  // answers the records written
};

void measureBesidePreparingSteps(benchmark::State& state, const BlockStep& step);
