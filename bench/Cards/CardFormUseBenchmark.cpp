// A BeginActorUseOfForm and its EndActorUseOfForm of one card by the same
// actor while it is the only card in use (the single-card record, no list),
// beside the same pair while 50 other cards' forms are in use (the card is
// an entry of the four lists, found by search). The project's goal: the
// fast path takes below a fifth of the time of the listed one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "ViewSystem/Cards/CardFormUse.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

struct FormUseWorld {
  FormUseWorld() {
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    world.SetFixedWords(kObjectListClass, 0);
    gCurrentCluster = transientCluster = world.NewCluster();
    lone = NewCard();
    listed = NewCard();
    for (int i = 0; i < 50; ++i) others.push_back(NewCard());
  }
  RAMReference NewCard() { return world.AddObject(transientCluster, 8, ClassNumber(1)); }
  ClusterWorld world;
  RAMReference lone, listed;
  std::vector<RAMReference> others;
};

void BM_FastPathBeside50OtherCardsInUse(benchmark::State& state) {
  FormUseWorld w;
  constexpr uint32_t kRounds = 200;
  // Two states of the record, each with lists of its own made once: quiet
  // (no card in use) and busy (the 50 others in use, and the listed card
  // holding one use throughout, so that it stays an entry of the lists).
  Card_BeginActorUseOfForm(w.lone);
  Card_EndActorUseOfForm(w.lone);
  const CardFormUseRecord quiet = gCardFormUse;
  gCardFormUse = CardFormUseRecord{};
  for (const RAMReference card : w.others) Card_BeginActorUseOfForm(card);
  Card_BeginActorUseOfForm(w.listed);
  const CardFormUseRecord busy = gCardFormUse;
  bench::SideBySide(
      state, kRounds, 0.2,
      [&] {
        gCardFormUse = busy;
        for (uint32_t i = 0; i < kRounds; ++i) {
          Card_BeginActorUseOfForm(w.listed);
          Card_EndActorUseOfForm(w.listed);
        }
      },
      [&] {
        gCardFormUse = quiet;
        for (uint32_t i = 0; i < kRounds; ++i) {
          Card_BeginActorUseOfForm(w.lone);
          Card_EndActorUseOfForm(w.lone);
        }
      });
}
BENCHMARK(BM_FastPathBeside50OtherCardsInUse)->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
