// Access through trackers while an object moves its own block: the
// interrupt hook runs after every doubleword of the move and reads or
// writes through the tracker there.
#include "Underpinnings/ObjectFramework/BlockTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

namespace {

constexpr ClassNumber kSoundClass{760};
constexpr uint32_t kDataLength = 256;
constexpr uint32_t kBlockLength = kDataLength + 8;  // a small block's header

uint8_t Pattern(uint32_t i) { return uint8_t(i * 7 + 3); }

class BlockTrackerTest : public ::testing::Test {
 protected:
  BlockTrackerTest() {
    world.classes.DefineClass(kSoundClass, {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    cluster = world.NewCluster();
    object = world.AddObject(cluster, kDataLength, kSoundClass);
    scratch = world.heap.NewNonrelocatableBlock(3 * kBlockLength, 0, nilObject, ClassNumber(0));
    readBuffer = world.heap.NewNonrelocatableBlock(kDataLength, 0, nilObject, ClassNumber(0));
  }
  ~BlockTrackerTest() override { SetTrackedMoveInterruptHook(nullptr, nullptr); }

  // Lays the object's block at `at` (its data 8 bytes on) with the pattern.
  void PlaceAt(Address at) {
    Board::Store32(at, Board::Load32(MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress()));
    Board::Store32(at + 4, object.Value());
    for (uint32_t i = 0; i < kDataLength; ++i) Board::Store8(at + 8 + i, Pattern(i));
    Locator::Of(object).SetData(at.Value() + 8);
  }
  void Move(Address source, Address destination) {
    ObjectMethod(object.Value(), kMoveMemoryBlockOperation,
                 Arguments(source.Value(), destination.Value(), kBlockLength));
  }
  static std::vector<uint8_t> Bytes(Address at, uint32_t n) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < n; ++i) bytes.push_back(Board::Load8(at + i));
    return bytes;
  }
  static std::vector<uint8_t> Expected() {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < kDataLength; ++i) bytes.push_back(Pattern(i));
    return bytes;
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  RAMReference object;
  Address scratch;
  Address readBuffer;
};

// After every doubleword the whole object is read through the tracker.
// Apart moves first spoil what the mover no longer reads (the copied part
// at the old place, the part still to come at the new one), so a read from
// the wrong place shows.
struct Reader {
  BlockTracker tracker;
  Address buffer;
  bool apart;
  uint32_t calls = 0;
  uint32_t wrongReads = 0;
  uint32_t straddling = 0;
};

void ReadAll(void* context) {
  Reader& r = *static_cast<Reader*>(context);
  ++r.calls;
  const bool down = r.tracker.NewLocation() < r.tracker.OriginalLocation();
  // The hook runs after a doubleword is copied and before the boundary
  // passes it: that doubleword still counts as not copied.
  const int32_t copied = r.tracker.CopiedOffset();
  const int32_t boundary = std::max(copied, 0);
  if (r.apart) {
    for (int32_t i = 0; i < int32_t(kDataLength); ++i) {
      bool done = down ? i < copied : i >= copied;
      bool toCome = down ? i >= copied + 8 : i < copied - 8;
      if (done) Board::Store8(r.tracker.OriginalLocation() + uint32_t(i), 0xDD);
      if (toCome) Board::Store8(r.tracker.NewLocation() + uint32_t(i), 0xDD);
    }
  }
  if (boundary > 0 && boundary < int32_t(kDataLength)) ++r.straddling;
  r.tracker.ReadTrackedBytes(0, kDataLength, r.buffer);
  for (uint32_t i = 0; i < kDataLength; ++i)
    if (Board::Load8(r.buffer + i) != Pattern(i)) {
      ++r.wrongReads;
      break;
    }
}

TEST_F(BlockTrackerTest, ReadsThroughTheTrackerSeeTheLogicalContentsAtEveryDoubleword) {
  struct Case {
    const char* name;
    uint32_t source;  // offsets into the scratch area
    uint32_t destination;
  };
  const Case cases[] = {
      {"down, apart", kBlockLength + 64, 0},  {"up, apart", 0, kBlockLength + 64},
      {"down by 8", 8, 0},                    {"up by 8", 0, 8},
      {"down by 64", 64, 0},                  {"up by 64", 0, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Address source = scratch + c.source, destination = scratch + c.destination;
    for (uint32_t i = 0; i < 3 * kBlockLength; ++i) Board::Store8(scratch + i, 0xEE);
    PlaceAt(source);
    Reader reader{CanAccessWhileMoving_BeginReadTrackedBytes(object), readBuffer,
                  c.source >= c.destination + kBlockLength || c.destination >= c.source + kBlockLength};
    SetTrackedMoveInterruptHook(&ReadAll, &reader);
    Move(source, destination);
    SetTrackedMoveInterruptHook(nullptr, nullptr);
    EXPECT_EQ(reader.calls, kBlockLength / 8);
    EXPECT_GT(reader.straddling, 0u);
    EXPECT_EQ(reader.wrongReads, 0u);
    EXPECT_EQ(Bytes(destination + 8, kDataLength), Expected());
    EXPECT_EQ(reader.tracker.OriginalLocation(), destination + 8);
    EXPECT_EQ(reader.tracker.NewLocation(), destination + 8);
    EXPECT_EQ(reader.tracker.CopiedOffset(), 0);
    CanAccessWhileMoving_EndReadTrackedBytes(object);
    EXPECT_TRUE(FindTracker(object).IsNil());
  }
}

// A write that lands on the doubleword just copied, at its old place (just
// below the boundary moving up, at it moving down), makes the mover copy
// that doubleword again, so the moved object keeps the write.
struct Writer {
  BlockTracker tracker;
  Address bytes;
  bool below;
  uint32_t atCall = 10;
  uint32_t calls = 0;
  uint32_t offset = 0;
  bool redoSeen = false;
};

void WriteNextToBoundary(void* context) {
  Writer& w = *static_cast<Writer*>(context);
  if (++w.calls != w.atCall) return;
  w.offset = uint32_t(w.tracker.CopiedOffset()) - (w.below ? 4 : 0);
  w.tracker.WriteTrackedBytes(w.offset, 4, w.bytes);
  w.redoSeen = w.tracker.RedoLastCopyLoop();
}

TEST_F(BlockTrackerTest, AWriteNextToTheBoundaryIsCopiedAgainAndKept) {
  struct Case {
    const char* name;
    uint32_t source;
    uint32_t destination;
    bool below;
  };
  for (const Case& c : {Case{"up, just below", 0, kBlockLength + 64, true},
                        Case{"down, at the boundary", kBlockLength + 64, 0, false}}) {
    SCOPED_TRACE(c.name);
    const Address source = scratch + c.source, destination = scratch + c.destination;
    PlaceAt(source);
    Board::Store32(readBuffer, 0xC0FFEE11);
    Object_BeginModifyMultiple(object);
    Writer writer{CanAccessWhileMoving_BeginModifyTrackedBytes(object), readBuffer, c.below};
    SetTrackedMoveInterruptHook(&WriteNextToBoundary, &writer);
    Move(source, destination);
    SetTrackedMoveInterruptHook(nullptr, nullptr);
    EXPECT_TRUE(writer.redoSeen);
    EXPECT_FALSE(writer.tracker.RedoLastCopyLoop());
    EXPECT_EQ(writer.calls, kBlockLength / 8 + 1);  // one doubleword twice
    EXPECT_EQ(Board::Load32(destination + 8 + writer.offset), 0xC0FFEE11u);
    CanAccessWhileMoving_EndModifyTrackedBytes(object);
    Object_EndModifyMultiple(object);
  }
}

TEST_F(BlockTrackerTest, OpensShareOneTrackerThatLivesUntilBothCountsAreZero) {
  BlockTracker first = CanAccessWhileMoving_BeginReadTrackedBytes(object);
  EXPECT_EQ(ObjectMethod(object.Value(), kBeginReadTrackedBytesOperation), first.GetAddress().Value());
  Object_BeginModifyMultiple(object);
  EXPECT_EQ(CanAccessWhileMoving_BeginModifyTrackedBytes(object).GetAddress(), first.GetAddress());
  EXPECT_EQ(first.ReadCount(), 2);
  EXPECT_EQ(first.ModifyCount(), 1);
  EXPECT_EQ(first.OriginalLocation(), Locator::Of(object).BlockPointer());
  ObjectMethod(object.Value(), kEndReadTrackedBytesOperation);
  CanAccessWhileMoving_EndReadTrackedBytes(object);
  EXPECT_EQ(FindTracker(object).GetAddress(), first.GetAddress());
  CanAccessWhileMoving_EndModifyTrackedBytes(object);
  Object_EndModifyMultiple(object);
  EXPECT_TRUE(FindTracker(object).IsNil());
  EXPECT_EQ(blockTrackerList, 0u);
  // A close without an open does nothing.
  CanAccessWhileMoving_EndReadTrackedBytes(object);
  EXPECT_EQ(blockTrackerList, 0u);
}

// The simulator build's checks of the protocol: a modify bracket only
// inside BeginModifyMultiple, and a move nobody wrote through ends with the
// bytes it started from, so bytes changed behind the mover's back show.
constexpr const char* kNoMultiple = "must do BeginModifyMultiple before BeginModifyTrackedBytes";
constexpr const char* kMovedBytesDiffer = "the moved bytes have the CRC-32 of the bytes before the move";

TEST_F(BlockTrackerTest, AModifyOpenedOutsideBeginModifyMultipleIsReported) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build does not check the brackets";
  for (bool multiple : {false, true}) {
    SCOPED_TRACE(multiple ? "inside BeginModifyMultiple" : "without it");
    ClearDebugLog();
    if (multiple) Object_BeginModifyMultiple(object);
    CanAccessWhileMoving_BeginModifyTrackedBytes(object);
    EXPECT_EQ(DebugLogContains(kNoMultiple), !multiple);
    CanAccessWhileMoving_EndModifyTrackedBytes(object);
    if (multiple) Object_EndModifyMultiple(object);
  }
}

// What the hook does during the move, and whether the check speaks.
struct Meddler {
  BlockTracker tracker;
  Address bytes;
  enum What { kRead, kStoreBehindTheMover, kWriteThroughTheTracker } what;
  uint32_t calls = 0;
};

void Meddle(void* context) {
  Meddler& m = *static_cast<Meddler*>(context);
  if (++m.calls != 2) {
    if (m.what == Meddler::kRead) m.tracker.ReadTrackedBytes(0, 8, m.bytes);
    return;
  }
  // Moving up, the mover has not reached the first data bytes yet.
  if (m.what == Meddler::kStoreBehindTheMover) Board::Store8(m.tracker.OriginalLocation(), 0x5A);
  if (m.what == Meddler::kWriteThroughTheTracker) m.tracker.WriteTrackedBytes(0, 4, m.bytes);
}

TEST_F(BlockTrackerTest, AMoveNobodyWroteThroughIsCheckedToKeepItsBytes) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build does not check moved bytes";
  struct Case {
    const char* name;
    Meddler::What what;
    bool reported;
  };
  const Case cases[] = {
      {"only reads", Meddler::kRead, false},
      {"a store behind the mover's back", Meddler::kStoreBehindTheMover, true},
      {"a write through an open modify", Meddler::kWriteThroughTheTracker, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Address source = scratch, destination = scratch + kBlockLength + 64;
    PlaceAt(source);
    ClearDebugLog();
    const bool modify = c.what == Meddler::kWriteThroughTheTracker;
    if (modify) Object_BeginModifyMultiple(object);
    Meddler meddler{modify ? CanAccessWhileMoving_BeginModifyTrackedBytes(object)
                           : CanAccessWhileMoving_BeginReadTrackedBytes(object),
                    readBuffer, c.what};
    SetTrackedMoveInterruptHook(&Meddle, &meddler);
    Move(source, destination);
    SetTrackedMoveInterruptHook(nullptr, nullptr);
    EXPECT_EQ(DebugLogContains(kMovedBytesDiffer), c.reported);
    EXPECT_FALSE(DebugLogContains(kNoMultiple));
    if (modify) {
      CanAccessWhileMoving_EndModifyTrackedBytes(object);
      Object_EndModifyMultiple(object);
    } else {
      CanAccessWhileMoving_EndReadTrackedBytes(object);
    }
  }
}

TEST_F(BlockTrackerTest, WithoutATrackerTheMoveIsAPlainOverlapSafeCopy) {
  for (int32_t delta : {-8, 8, -64, 64}) {
    SCOPED_TRACE(delta);
    const Address source = scratch + kBlockLength;
    const Address destination = source + uint32_t(delta);
    PlaceAt(source);
    Move(source, destination);
    EXPECT_EQ(Bytes(destination + 8, kDataLength), Expected());
  }
}

}  // namespace
