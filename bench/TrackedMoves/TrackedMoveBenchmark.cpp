// The cost of moving a block that interrupt code reads while it moves: a
// 64 KB object of a CanAccessWhileMoving class, opened for reading, moved
// by its own cooperative MoveMemoryBlock while the interrupt hook reads one
// doubleword through the tracker after every doubleword copied (a sound
// driver playing the block), side by side with the plain MoveMemoryBlock of
// an equal object that has no tracker open. Both moves are dispatched, as
// the memory manager sends them, and each is followed by what the memory
// manager does after the move (the locator to the new place, the journal's
// move flag cleared). Argument 0: the block moves to a place apart from
// its old one; 1: it slides by 64 bytes, so the move overlaps and is
// journaled in the heap's overlapped-move record.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Common/SideBySide.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/ClassList.h"

static_assert(TAVEL_BOARD_HARNESS == 0, "the benchmark measures the release memory API");

namespace {

constexpr ClassNumber kSoundClass{760};
constexpr uint32_t kDataLength = 64 * 1024;
constexpr uint32_t kBlockLength = kDataLength + 8;  // laid out with an 8-byte header
constexpr uint32_t kSlide = 64;

uint8_t Pattern(uint32_t i) { return uint8_t(i * 7 + 3); }

// One object and the two places it moves between, in a block of the
// world's heap (so that an overlapping move finds the heap's journal).
struct MovingObject {
  RAMReference object;
  Address places[2];
  int at = 0;

  MovingObject(ClusterWorld& world, RAMReference cluster, bool overlapping) {
    object = world.AddObject(cluster, kDataLength, kSoundClass);
    const uint32_t distance = overlapping ? kSlide : kBlockLength + kSlide;
    const Address area = world.heap.NewNonrelocatableBlock(kBlockLength + distance, 0, nilObject, ClassNumber(0));
    places[0] = area;
    places[1] = area + distance;
    const Address block = MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress();
    Board::Store32(area, Board::Load32(block));
    Board::Store32(area + 4, object.Value());
    for (uint32_t i = 0; i < kDataLength; ++i) Board::Store8(area + 8 + i, Pattern(i));
    Locator::Of(object).SetData(area.Value() + 8);
  }

  // To the other place and back on the next call.
  void Move(RAMHeap heap) {
    const Address source = places[at], destination = places[1 - at];
    ObjectMethod(object.Value(), kMoveMemoryBlockOperation,
                 Arguments(source.Value(), destination.Value(), kBlockLength));
    Locator::Of(object).SetData(destination.Value() + 8);
    if (OverlappedMoveTrackingRecord record = heap.OverlappedMoveTrackRec(); !record.IsNil())
      record.ClearMoveInProgress();
    at = 1 - at;
  }

  bool Whole() const {
    const Address data = places[at] + 8;
    for (uint32_t i = 0; i < kDataLength; ++i)
      if (Board::Load8(data + i) != Pattern(i)) return false;
    return true;
  }
};

// The interrupt-level reader: one doubleword at a play position that
// advances through the block.
struct Player {
  BlockTracker tracker;
  Address sample;
  uint32_t position = 0;
  uint64_t reads = 0;
};

void PlayOneSample(void* context) {
  Player& p = *static_cast<Player*>(context);
  p.tracker.ReadTrackedBytes(p.position, 8, p.sample);
  p.position = (p.position + 8) % kDataLength;
  ++p.reads;
}

void BM_TrackedMoveBesidePlainMove(benchmark::State& state) {
  const bool overlapping = state.range(0) != 0;
  ClusterWorld world(0x80000 + 6 * kBlockLength);
  world.classes.DefineClass(kSoundClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
  const RAMReference cluster = world.NewCluster();
  blockTrackerList = 0;
  MovingObject plain(world, cluster, overlapping);
  MovingObject tracked(world, cluster, overlapping);
  Player player{CanAccessWhileMoving_BeginReadTrackedBytes(tracked.object),
                world.heap.NewNonrelocatableBlock(8, 0, nilObject, ClassNumber(0))};
  SetTrackedMoveInterruptHook(&PlayOneSample, &player);

  bench::SideBySide(
      state, 1, 0, [&] { plain.Move(world.heap); }, [&] { tracked.Move(world.heap); });

  SetTrackedMoveInterruptHook(nullptr, nullptr);
  const uint64_t moves = state.iterations() + 1;  // the rounds and the warm-up
  if (player.reads != moves * (kBlockLength / 8)) state.SkipWithError("the hook did not run after every doubleword");
  if (!plain.Whole() || !tracked.Whole()) state.SkipWithError("a moved block lost its bytes");
  CanAccessWhileMoving_EndReadTrackedBytes(tracked.object);
  state.SetBytesProcessed(int64_t(state.iterations()) * kBlockLength);
}

BENCHMARK(BM_TrackedMoveBesidePlainMove)->Arg(0)->Arg(1)->ArgName("overlapping")->Unit(benchmark::kMicrosecond);

}  // namespace

TAVEL_BENCHMARK_MAIN();
