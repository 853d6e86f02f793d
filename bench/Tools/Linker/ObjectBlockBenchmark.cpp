// The object blocks of the large system of LargeSystemFixture.h, laid out
// in one run beside the preparing link steps they follow, on the same
// input and in the same process: each iteration loads the compiled files,
// runs the preparing steps, then writes the locators of the system
// package's 20,000 objects and of its special objects, their blocks into
// one web, and patches their references. Counters: the time of each half
// per iteration, their ratio (object blocks over preparing steps), the
// web's size and the process's peak resident size in kilobytes.
#include <benchmark/benchmark.h>

#include <vector>

#include "Common/BenchmarkMain.h"
#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/SpecialObject.h"
#include "Tools/CommonTools/Linker/ValueTableObject.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/Linker/BesidePreparingSteps.h"

namespace {

// The package's objects, its tables filled and its special objects after
// them, laid out in the order the system image takes them.
uint32_t layOutObjects(LinkerSegment& segment, ByteWeb& web) {
  LinkedPackage* system = segment.packageNamed("System")->asLinkedPackage();
  std::vector<LinkedObject*> shared;
  forEachItem(segment.objects, [&](ObjectDescriptor* item) {
    LinkedObject* object = item->asLinkedObject();
    if (!object) return;
    system->objects.push_back(object);
    if (object->sharingState() == 1) shared.push_back(object);
  });
  PackageSpecialObjects& special = *system->specialObjects;
  special.valueTable->fillValueTable(shared);
  special.exportTable->fillExportTable();
  for (const auto& each : special.all) system->objects.push_back(each.get());

  segment.currentWeb = &web;
  web.markPosition(segment.segmentStart);
  BlockContext context;
  for (LinkedObject* object : system->objects) object->allocateLocator(web);
  for (LinkedObject* object : system->objects) {
    web.alignDoubleword();
    object->emitBlock(segment, web, context);
  }
  for (LinkedObject* object : system->objects) object->patchReferences(segment);
  segment.currentWeb = nullptr;
  return static_cast<uint32_t>(system->objects.size());
}

void BM_ObjectBlocksBesidePreparingSteps(benchmark::State& state) {
  measureBesidePreparingSteps(state, {"objectBlocksMs", "objects", "an object block was not as long as its header said",
                                      &layOutObjects});
}

}  // namespace

BENCHMARK(BM_ObjectBlocksBesidePreparingSteps)->Unit(benchmark::kMillisecond)->Iterations(3);
TAVEL_BENCHMARK_MAIN()
