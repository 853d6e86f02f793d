// BM_FullCollection/N: one collection over N nodes, 90% of them reachable
// from one system global (a tree through the strong words, random weak
// words to any reachable node) and 10% garbage, made again before each
// collection outside the timing. BM_HostMark/N: a breadth-first mark over a
// host copy of the same graph (vectors of indices), the floor that the
// collector's locator walks, plausibility tests and format lookups are
// measured against. BM_CopyStructure/1000: CopyNear of a 1,000-node tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/OwnershipWorld.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gBenchmarkRoot;

namespace {

using namespace ownership_world;

struct Graph {
  std::vector<uint32_t> first, second, weak;  // node indices, or UINT32_MAX for none
  uint32_t reachable = 0;
};

constexpr uint32_t kNone = UINT32_MAX;

Graph MakeGraph(uint32_t n) {
  Graph g;
  g.reachable = n - n / 10;
  g.first.assign(n, kNone);
  g.second.assign(n, kNone);
  g.weak.assign(n, kNone);
  std::mt19937 random(n);
  for (uint32_t i = 0; i < n; ++i) {
    bool live = i < g.reachable;
    uint32_t base = live ? 0 : g.reachable;
    uint32_t count = live ? g.reachable : n - g.reachable;
    uint32_t local = i - base;
    if (2 * local + 1 < count) g.first[i] = base + 2 * local + 1;
    if (2 * local + 2 < count) g.second[i] = base + 2 * local + 2;
    g.weak[i] = base + random() % count;
  }
  return g;
}

// The whole main RAM window, so that the largest graph fits.
struct WholeMainRAM {
  WholeMainRAM() : previous(Board::AddressSpace::MainRAMSize()) { Board::AddressSpace::SetMainRAMSize(Board::kMainRAM.size); }
  ~WholeMainRAM() { Board::AddressSpace::SetMainRAMSize(previous); }
  uint32_t previous;
};

struct CollectionWorld {
  explicit CollectionWorld(uint32_t n) : world(std::make_unique<OwnershipWorld>(n * 36 + 0x100000)), graph(MakeGraph(n)) {
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
    nodes.assign(n, nilObject);
    for (uint32_t i = 0; i < n; ++i) nodes[i] = world->Node(i);
    Link(0, n);
    gBenchmarkRoot = nodes[0];
  }
  ~CollectionWorld() {
    gBenchmarkRoot = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }
  void Link(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
      auto ref = [&](uint32_t j) { return j == kNone ? 0u : nodes[j].Value(); };
      OwnershipWorld::Set(nodes[i], kFirst, ref(graph.first[i]));
      OwnershipWorld::Set(nodes[i], kSecond, ref(graph.second[i]));
      OwnershipWorld::Set(nodes[i], kWeak, ref(graph.weak[i]));
    }
  }
  void RemakeGarbage() {
    for (uint32_t i = graph.reachable; i < nodes.size(); ++i) nodes[i] = world->Node(i);
    Link(graph.reachable, uint32_t(nodes.size()));
  }
  WholeMainRAM ram;
  std::unique_ptr<OwnershipWorld> world;
  Graph graph;
  std::vector<RAMReference> nodes;
};

void BM_FullCollection(benchmark::State& state) {
  CollectionWorld w(uint32_t(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.RemakeGarbage();
    state.ResumeTiming();
    DeallocateGarbage();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullCollection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_HostMark(benchmark::State& state) {
  Graph g = MakeGraph(uint32_t(state.range(0)));
  std::vector<uint8_t> marks(g.first.size());
  std::vector<uint32_t> queue;
  queue.reserve(g.first.size());
  for (auto _ : state) {
    std::fill(marks.begin(), marks.end(), 0);
    queue.clear();
    queue.push_back(0);
    marks[0] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
      uint32_t i = queue[head];
      for (uint32_t j : {g.first[i], g.second[i], g.weak[i]})
        if (j != kNone && marks[j] == 0) {
          marks[j] = 1;
          queue.push_back(j);
        }
    }
    benchmark::DoNotOptimize(queue.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HostMark)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CopyStructure(benchmark::State& state) {
  CollectionWorld w(uint32_t(state.range(0)));
  for (auto _ : state) {
    RAMReference copy = Object_CopyNear(w.nodes[0], w.nodes[0]);
    state.PauseTiming();
    Object_Destroy(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyStructure)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
TAVEL_BENCHMARK_MAIN()
