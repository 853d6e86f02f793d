// The class blocks of the large system of LargeSystemFixture.h, laid out
// in one run beside the preparing link steps they follow, on the same
// input and in the same process: each iteration loads the compiled files,
// runs the preparing steps, then writes every class's locators and its
// pre-linked, unlinked and abbreviated blocks into one web and patches
// their references. Counters: the time of each half per iteration, their
// ratio (class blocks over preparing steps), the web's size and the
// process's peak resident size in kilobytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "Common/BenchmarkMain.h"
#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/Linker/BesidePreparingSteps.h"

namespace {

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
  measureBesidePreparingSteps(state, {"classBlocksMs", "classes", "a class block was not as long as its header said",
                                      &layOutClasses});
}

}  // namespace

BENCHMARK(BM_ClassBlocksBesidePreparingSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
TAVEL_BENCHMARK_MAIN()
