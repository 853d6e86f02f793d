// A storeroom shelf of 200 unchanged packages synchronised again, beside
// building the same shelf's 200 boxes afresh on an empty shelf: what
// keeping the boxes in step costs over making them, as a ratio (goal: below
// 0.2).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Applications/Storeroom/StoreroomWorld.h"  // the tests' world
#include "Common/SideBySide.h"
#include "Underpinnings/ObjectFramework/Destroying.h"

namespace {

using namespace storeroom_world;

struct ShelfWorld : StoreroomWorld {
  ShelfWorld() {
    iPrototypePackageBox = NewView(kStorageBoxClass);
    card = NewDevice(kCardClass, "card");
    kept = ShelfFor(card, "kept");
    for (uint32_t i = 0; i < 200; ++i) devices[card.Value()].packages.push_back(NewPackage(kDataContents, "p"));
    Send(kept, operation_SynchronizeShelfWithPackages);
    fresh = Named(NewView(kStoreroomShelfClassNumber), "fresh");
    WriteReferenceField(fresh, _StoreroomShelf_containerDevice_fixedOffset_, card);
    StoreroomShelf_SetList(fresh, Object_NewTransient(kObjectListClass, 0));
  }
  // The fresh shelf emptied again: its boxes destroyed (their packages
  // stay) and its list cleared.
  void EmptyFresh() {
    const RAMReference list = StoreroomShelf_List(fresh);
    while (Send(list, operation_Count) > 0) {
      const RAMReference box(Send(list, operation_At, 1u));
      Send(list, operation_RemoveAt, 1u);
      StorageBox_SetFlag(box, kIsInvalid, true);
      Detach(box);
      Object_Destroy(box);
    }
  }
  RAMReference card, kept, fresh;
};

void BM_SynchronisingAnUnchangedShelfBesideBuildingItsBoxes(benchmark::State& state) {
  ShelfWorld w;
  bench::SideBySideWithSetUp(
      state, 200, 0.2, [&] { w.EmptyFresh(); },
      [&] { Send(w.fresh, operation_SynchronizeShelfWithPackages); },
      [&] { Send(w.kept, operation_SynchronizeShelfWithPackages); });
  w.EmptyFresh();
}
// A few rounds only: the synchronisation's working lists are transient
// objects that only a garbage collection would take back, which this world
// has not.
BENCHMARK(BM_SynchronisingAnUnchangedShelfBesideBuildingItsBoxes)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
