/*
 * Checks the storages that hold a map's pixels: how large they make themselves, what handle they
 * give out, how they resize and when their memory is given back. A handle takes one of two forms,
 * an object with an offset into its extra space or a nil buffer whose offset is a plain address,
 * and the Begin intrinsics turn either into an address. The map tests go through Alloc, where a
 * failure must leave the old raster in use. Free heap space is compared before and after to show
 * whether buffers were kept or released.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPixels.h"
#include "PixelWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

class PixelStorageTest : public PixelWorld, public ::testing::Test {
 protected:
  RAMReference NewStorage(ClassNumber c, uint32_t size) {
    NewPixelsParameters parameters{size};
    return Object_NewNear(c, transientCluster, HostWord(&parameters));
  }
  static uint32_t Free() { return MainRAMHeap().FreeSpace(); }
};

TEST_F(PixelStorageTest, SizingNormalisesTheBoxAndCountsWholeWordsOrHalfwords) {
  struct Case {
    ClassNumber storage;
    PixelBox box;
    uint16_t power;
    PixelBox normalised;
    uint16_t row;
    uint32_t size;
  };
  // Whole words to the left are dropped: 37 becomes 5, and the right edge moves with it to 18.
  // Eighteen bits fit a 4-byte row, and ten rows take 40 bytes. Screen storage instead starts at 0
  // and answers a size of 0, since its pixels lie in the frame buffer; 480 pixels of 2 bits are
  // 120 bytes a row.
  const Case cases[] = {
      {kPixelsClass, {37, 5, 50, 15}, 0, {5, 0, 18, 10}, 4, 40},
      {kPixelsClass, {0, 0, 10, 3}, 0, {0, 0, 10, 3}, 4, 12},
      {kPixelsClass, {25, 0, 35, 1}, 0, {25, 0, 35, 1}, 4, 8},
      {kNonRelocatablePixelsClass, {37, 5, 50, 15}, 0, {5, 0, 18, 10}, 4, 40},
      {kPixelsClass, {10, 0, 20, 1}, 1, {10, 0, 20, 1}, 4, 8},
      {kScreenPixelsClass, {0, 0, 480, 320}, 1, {0, 0, 480, 320}, 120, 0},
      {kScreenPixelsClass, {5, 2, 14, 4}, 1, {0, 0, 9, 2}, 4, 0},
  };
  for (const Case& c : cases) {
    PixelBox box = c.box;
    uint16_t row = 0;
    EXPECT_EQ(SizePixels(c.storage, &box, c.power, &row), c.size) << c.storage.Value();
    EXPECT_EQ(box, c.normalised) << c.storage.Value();
    EXPECT_EQ(row, c.row) << c.storage.Value();
  }
}

// A handle whose buffer word names no object (a class number, a freed
// object) fails with iCannotFindObject instead of reading a header from
// wherever the word points.
TEST_F(PixelStorageTest, AHandleWhoseBufferNamesNoObjectFails) {
  InstallSystemExceptions(world.classes.World());
  // Try gives nil when nothing fails, so with a nil exception object the comparisons below would
  // pass even without a failure.
  ASSERT_FALSE(iCannotFindObject.IsNil());
  RAMReference freed = NewStorage(kPixelsClass, 16);
  Object_Destroy(freed);
  for (uint32_t word : {1220u, freed.Value()}) {
    SCOPED_TRACE(word);
    for (IntrinsicNumber begin : {kBeginReadPixelsIntrinsic, kBeginModifyPixelsIntrinsic})
      EXPECT_EQ(Try([&] { Call(begin, word, 0); }), iCannotFindObject);
  }
}

// A storage whose class answers neither ReadPixels nor ModifyPixels (its
// method list damaged) gives a handle the Begin calls refuse, not a nil
// buffer with offset 0, which would have the caller draw at address 0.
TEST_F(PixelStorageTest, AStorageThatAnswersNoPixelsGivesAHandleThatFails) {
  InstallSystemExceptions(world.classes.World());
  const RAMReference unanswering = Object_NewNear(kObjectClass, transientCluster, 0);
  for (bool modify : {false, true}) {
    SCOPED_TRACE(modify);
    const PixelHandle handle = modify ? ModifyPixelsOf(unanswering, nullptr) : ReadPixelsOf(unanswering, nullptr);
    // A nil buffer would mean that the offset is already an address, and Begin would hand it
    // straight back.
    EXPECT_FALSE(handle.buffer.IsNil());
    const IntrinsicNumber begin = modify ? kBeginModifyPixelsIntrinsic : kBeginReadPixelsIntrinsic;
    EXPECT_EQ(Try([&] { Call(begin, handle.buffer.Value(), handle.offset); }), iCannotFindObject);
  }
}

TEST_F(PixelStorageTest, HandlesNameTheObjectOrTheAddress) {
  RAMReference pixels = NewStorage(kPixelsClass, 64);
  EXPECT_EQ(Object_ExtraSize(pixels), 64u);
  PixelHandle handle = ModifyPixelsOf(pixels, nullptr);
  EXPECT_EQ(handle.buffer, pixels);
  EXPECT_EQ(handle.offset, 0u);
  EXPECT_EQ(Call(kBeginModifyPixelsIntrinsic, pixels.Value(), 8), (Object_PeekExtra(pixels) + 8).Value());
  Call(kEndModifyPixelsIntrinsic, pixels.Value());
  EXPECT_EQ(Call(kBeginReadPixelsIntrinsic, pixels.Value(), 4), (Object_PeekExtra(pixels) + 4).Value());
  EXPECT_EQ(Call(kBeginModifyPixelsIntrinsic, 0, 0x1234), 0x1234u);
  EXPECT_EQ(Call(kBeginReadPixelsIntrinsic, 0, 0x5678), 0x5678u);

  RAMReference fixed = NewStorage(kNonRelocatablePixelsClass, 64);
  FixedPixelsFields fields = ReadFixedPixelsFields(fixed);
  EXPECT_FALSE(fields.PixelAddress().IsNil());
  EXPECT_EQ(fields.PixelByteCount(), 64u);
  handle = ReadPixelsOf(fixed, nullptr);
  EXPECT_TRUE(handle.buffer.IsNil());
  EXPECT_EQ(handle.offset, fields.PixelAddress().Value());
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(Board::Load8(fields.PixelAddress() + i), 0) << i;

  NewScreenPixelsParameters screen{DisplayServer::FrameBuffer()};
  RAMReference frame = Object_NewNear(kScreenPixelsClass, transientCluster, HostWord(&screen));
  handle = ModifyPixelsOf(frame, nullptr);
  EXPECT_TRUE(handle.buffer.IsNil());
  EXPECT_EQ(handle.offset, DisplayServer::FrameBuffer().Value());

  // iImageCache is global and outlives the test, so it is set back to nil at the end; a later test
  // would otherwise meet a reference to an object that is gone.
  iImageCache = NewStorage(kPixelsClass, 0);
  RAMReference image = Object_NewNear(kImagePixelsClass, transientCluster, 0);
  EXPECT_EQ(RAMReference(Ask(image, kPurgeableOwnerOperation)), iImageCache);
  EXPECT_EQ(ReadPixelsOf(image, nullptr).buffer, image);
  iImageCache = nilObject;
}

TEST_F(PixelStorageTest, IndirectPixelsGatherTheModifiedBoxesUntilTheRefresh) {
  RAMReference indirect = NewStorage(kIndirectPixelsClass, 32);
  EXPECT_EQ(Object_ExtraSize(indirect), 32u);
  auto modify = [&](const PixelBox* box) { return ModifyPixelsOf(indirect, box); };
  auto pending = [&] {
    // The box starts as ones and not as zeros, so the operation has to write its answer even when
    // nothing is pending.
    PixelBox box{1, 1, 1, 1};
    Ask(indirect, kPendingRefreshOperation, HostWord(&box));
    return box;
  };
  PixelBox a{1, 1, 5, 5}, b{10, 0, 12, 3}, empty{4, 4, 4, 9};
  EXPECT_EQ(modify(&a).buffer, indirect);
  modify(&b);
  modify(&empty);
  // The union of a and b: the smallest left and top are 1 and 0, the largest right and bottom 12
  // and 5. The empty box adds nothing, and asking clears the record, so the second answer is
  // empty.
  EXPECT_EQ(pending(), (PixelBox{1, 0, 12, 5}));
  EXPECT_EQ(pending(), (PixelBox{}));
  modify(&empty);
  EXPECT_EQ(pending(), (PixelBox{}));
  // No box means that the whole raster may have changed, which is recorded as the widest box
  // 16-bit coordinates can hold.
  modify(nullptr);
  EXPECT_EQ(pending(), (PixelBox{-32768, -32768, 32767, 32767}));
}

TEST_F(PixelStorageTest, FinalizingScreenPixelsLeavesTheFrameBufferAlone) {
  Address frame = DisplayServer::FrameBuffer();
  // The pattern marks the frame buffer, so a write to it by the resize or the finalizing would
  // show in the last comparison.
  Board::Store32(frame, 0xA5A5A5A5);
  NewScreenPixelsParameters screen{frame};
  RAMReference storage = Object_NewNear(kScreenPixelsClass, transientCluster, HostWord(&screen));
  uint32_t free = Free();
  // Screen storage does not own its memory: resizing must neither allocate nor move the address.
  ResizePixelBuffer(storage, 4096);
  EXPECT_EQ(ReadFixedPixelsFields(storage).PixelAddress(), frame);
  Ask(storage, kFinalizeOperation);
  EXPECT_EQ(ReadFixedPixelsFields(storage).PixelAddress(), frame);
  EXPECT_EQ(Free(), free);
  EXPECT_EQ(Board::Load32(frame), 0xA5A5A5A5u);
  Board::Store32(frame, 0);
}

TEST_F(PixelStorageTest, AReplacedStorageIsDestroyedAndItsBufferFreed) {
  RAMReference map = NewMapOf(64, 8, 1, kNonRelocatablePixelsClass);
  RAMReference first = Fields(map).portPixels;
  EXPECT_EQ(Object_ClassNumberOfObject(first), kNonRelocatablePixelsClass);
  // Again without storage: the same object, resized.
  Alloc(map, {0, 0, 128 * 256, 8 * 256}, {256, 256}, 1);
  EXPECT_EQ(Fields(map).portPixels, first);
  EXPECT_EQ(ReadFixedPixelsFields(first).PixelByteCount(), 16u * 8);
  // A given storage (already of the size) replaces it: the old one goes,
  // and its buffer with it.
  RAMReference given = NewStorage(kPixelsClass, 16 * 8);
  // Measured once the given storage exists, so its own space does not hide what the old one gives
  // back.
  uint32_t before = Free();
  Alloc(map, {0, 0, 128 * 256, 8 * 256}, {256, 256}, 1, given);
  EXPECT_EQ(Fields(map).portPixels, given);
  EXPECT_EQ(Object_ExtraSize(given), 16u * 8);
  EXPECT_FALSE(Object_HasObject(first.Value()));
  EXPECT_GE(Free(), before + 16 * 8);
}

TEST_F(PixelStorageTest, AResizeThatRunsOutOfMemoryKeepsTheOldBuffer) {
  RAMReference storage = NewStorage(kNonRelocatablePixelsClass, 256);
  Address old = ReadFixedPixelsFields(storage).PixelAddress();
  Board::Store32(old, 0x12345678);
  uint32_t free = Free();
  // The request is larger than the whole free space, so it must fail. The old buffer may be let go
  // only once a new one is in hand, or the pixels would be lost here.
  EXPECT_EQ(Try([&] { ResizePixelBuffer(storage, Free() + 0x1000); }), iCannotAllocateMemory);
  EXPECT_EQ(ReadFixedPixelsFields(storage).PixelAddress(), old);
  EXPECT_EQ(ReadFixedPixelsFields(storage).PixelByteCount(), 256u);
  EXPECT_EQ(Free(), free);  // the old buffer was not given back
  EXPECT_EQ(Board::Load32(old), 0x12345678u);
  ResizePixelBuffer(storage, 512);
  EXPECT_EQ(ReadFixedPixelsFields(storage).PixelByteCount(), 512u);
}

TEST_F(PixelStorageTest, AllocationThatFailsLeavesTheMapAsItWas) {
  RAMReference map = NewMapOf(64, 8, 1, kNonRelocatablePixelsClass);
  PixelMapRecord before = Fields(map);
  // 32000 by 32000 pixels fit the 16-bit coordinates, at 4000 bytes a row, but need 128,000,000
  // bytes, far over the fixture's heap of 0x80000. So the failure comes from the memory and not
  // from the checks on the raster.
  RAMReference given = NewStorage(kNonRelocatablePixelsClass, 0);
  // The given storage cannot be sized: the map keeps its own.
  EXPECT_EQ(Try([&] { Alloc(map, {0, 0, 32000 * 256, 32000 * 256}, {256, 256}, 1, given); }), iCannotAllocateMemory);
  PixelMapRecord after = Fields(map);
  EXPECT_EQ(after.portPixels, before.portPixels);
  EXPECT_EQ(after.portBounds, before.portBounds);
  EXPECT_EQ(after.portRow, before.portRow);
  EXPECT_TRUE(Object_HasObject(before.portPixels.Value()));
  EXPECT_FALSE(ReadFixedPixelsFields(before.portPixels).PixelAddress().IsNil());

  // Rasters that do not fit the fields, and a resolution of 0.
  const Box tooWide{0, 0, 40000 * 256, 256}, tooHigh{0, 0, 256, 33000 * 256}, rowTooLong{0, 0, 20000 * 256, 256};
  // 40000 and 33000 pass 32767, the largest 16-bit coordinate; 20000 pixels at depth 24 take 80000
  // bytes a row, more than a 16-bit row can hold.
  const std::pair<Box, uint8_t> unfit[] = {{tooWide, 1}, {tooHigh, 1}, {rowTooLong, 24}};
  for (auto [box, depth] : unfit) {
    EXPECT_EQ(Try([&] { Alloc(map, box, {256, 256}, depth); }), iCannotUseParameters) << box.right;
    EXPECT_EQ(Fields(map).portBounds, before.portBounds);
  }
  EXPECT_EQ(Try([&] { Alloc(map, {0, 0, 256, 256}, {0, 256}, 1); }), iCannotUseParameters);
  EXPECT_EQ(Fields(map).portRow, before.portRow);

  // A reversed box is an empty raster.
  Alloc(map, {1000, 1000, 0, 0}, {256, 256}, 1);
  EXPECT_EQ(Fields(map).portBounds, (PixelBox{}));
  // The origin still follows the box's left top corner, although the raster has no pixels.
  EXPECT_EQ(Fields(map).portOrigin, (Dot{1000, 1000}));
}

}  // namespace

namespace {

// How the short sizing below answers: as the generic sizing, or with one
// of the faults of a damaged class.
enum class Sizing { kGeneric, kNoRow, kShortRow, kShortSize };
// The test sets this before each allocation and puts it back to kGeneric at the end, because the
// value outlives the test.
Sizing gSizing = Sizing::kGeneric;

// Runs the generic sizing first and then spoils one of its results. The row goes out through the
// third argument word, which is an address, and the size is the return value; for the raster in
// the test they are 240 and 4800.
ArgumentWord ShortSizing(ArgumentWord storageClass, const ArgumentWords& a, uint32_t cached) {
  uint32_t size = uint32_t(GenericSizePixelsRoutine(storageClass, a, cached));
  uint16_t* row = reinterpret_cast<uint16_t*>(a.words[2]);
  switch (gSizing) {
    case Sizing::kGeneric: break;
    case Sizing::kNoRow: *row = 0; break;
    // 240 becomes 236, which holds 472 of the 480 pixels at 4 bits.
    case Sizing::kShortRow: *row = uint16_t(*row - 4); break;
    case Sizing::kShortSize: --size; break;
  }
  return size;
}

// A storage class whose sizing answers rows that do not hold the raster, or
// a size that does not hold its rows, is refused before the map changes:
// every drawing into such a map would write past its storage.
TEST_F(PixelStorageTest, ASizingThatDoesNotHoldTheRasterIsRefusedAndTheMapKeepsItsRaster) {
  constexpr ClassNumber kShortSizingClass{1979};
  constexpr CodeWord kShortSizingCode = SystemCode(19510);
  NativeCodeTable::RegisterSystemRoutine(kShortSizingCode, ShortSizing);
  world.classes.DefineClass(
      kShortSizingClass,
      {.precedence = {kPixelsClass.Value(), 1},
       .classOperations = {MethodEntry::Make(kNativeMethodKind, kSizePixelsClassOperation.Value(), kShortSizingCode)}});
  world.SetFixedWords(kShortSizingClass, 0);
  const struct {
    const char* name;
    Sizing sizing;
    bool refused;
  } cases[] = {
      {"the generic sizing", Sizing::kGeneric, false},
      {"no row", Sizing::kNoRow, true},
      {"a row one word short", Sizing::kShortRow, true},
      {"a size one byte short", Sizing::kShortSize, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSizing = c.sizing;
    // A fresh map for each case, so nil pixels and a row of 0 mean that the refused sizing left no
    // trace.
    const RAMReference map = NewMap();
    const RAMReference failure =
        Try([&] { Alloc(map, {0, 0, 480 * 256, 20 * 256}, {256, 256}, 4, nilObject, kShortSizingClass); });
    if (c.refused) {
      EXPECT_EQ(failure, iCannotUseParameters);
      EXPECT_TRUE(Fields(map).portPixels.IsNil());
      EXPECT_EQ(Fields(map).portRow, 0u);
    } else {
      EXPECT_EQ(failure, nilObject);
      EXPECT_EQ(Fields(map).portRow, 240u);
      EXPECT_EQ(Object_ExtraSize(Fields(map).portPixels), 240u * 20);
    }
  }
  gSizing = Sizing::kGeneric;
}

TEST_F(PixelStorageTest, FixedStorageOutsideItsMapsClusterIsReported) {
  size_t reported = FailedChecksReported().size();
  NewMapOf(32, 4, 1, kNonRelocatablePixelsClass);
  EXPECT_EQ(FailedChecksReported().size(), reported);  // made near its map
  RAMReference elsewhere = world.NewCluster();
  NewPixelsParameters parameters{16};
  // The stray storage is created in another cluster than the map's, yet has the 16 bytes that a
  // raster of 32 by 4 at depth 1 needs, so it is its place that the check reports.
  RAMReference stray = Object_NewNear(kNonRelocatablePixelsClass, elsewhere, HostWord(&parameters));
  RAMReference map = NewMap();
  Alloc(map, {0, 0, 32 * 256, 4 * 256}, {256, 256}, 1, stray, kNonRelocatablePixelsClass);
  // The check is reported in simulator builds; elsewhere the count stays as it was. In both, the
  // allocation itself goes through.
  if constexpr (kSimulatorBuild) {
    ASSERT_EQ(FailedChecksReported().size(), reported + 1);
    EXPECT_NE(FailedChecksReported().back().find("Object_NearTransient(storage)"), std::string::npos);
  } else {
    EXPECT_EQ(FailedChecksReported().size(), reported);
  }
}

}  // namespace
