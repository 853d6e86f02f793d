#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Volumes/HeapImage.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "Utilities/ByteCopying.h"

namespace {

using heap_image::Bytes;
using heap_image::HeapImage;
using heap_image::HeapPointers;

// Images at offsets from the start of main RAM.
constexpr Address kA = Board::kMainRAM.base;
constexpr uint32_t kSize = 0x100000;
// The header's words, by their offsets in the 240 bytes.
constexpr uint32_t kBase1Word = 44, kBase2Word = 48, kSizeWord = 60, kLocatorsSizeWord = 68;
constexpr uint32_t kBlocksOffsetWord = 124, kHeapSizeWord = 128;
constexpr uint32_t kRootsWord = 136;

void PushWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(word >> shift));
}

uint64_t StoresOf(const std::function<void()>& work) {
  Board::StartCountingStores();
  work();
  uint64_t stores = Board::StoresCounted();
  Board::StopCountingStores();
  return stores;
}

// The image built at `from` now lies at `to` (copied with the doubleword
// copy, so overlapping ranges are fine).
void MoveImage(const HeapImage& image, Address to) { CopyDoubleWordsWithoutDispatching(image.base, to, image.size); }

class PrimordialHeapProxyTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
  DebuggerOutputCapture quiet_;
};

TEST_F(PrimordialHeapProxyTest, TheHeaderOfANewVolumeIsTheTwoHundredFortyBytesOfTheTables) {
  HeapImage image(kA, kSize);
  RAMHeap heap = image.heap;
  for (uint32_t offset = 240; offset < 256; ++offset) Board::Store8(kA + offset, 0xEE);
  InitRAMVolumeHeader(kA, kSize, heap, image.volume);

  uint32_t heapStart = heap.LocatorArray() - kA;
  std::vector<uint8_t> expected = {0x00, 0x04, 0x00, 0x01, 0x00, 0x10, 0x00, 0x11, 0x00, 0x13, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x84,
                                   0x00, 0x00, 0x00, 0x94, 0x01, 0x74, 0x01, 0x74};
  for (uint32_t word : {24u, 0u, 0u, kA.Value(), kA.Value(), kA.Value(), kA.Value(), kSize, heapStart,
                        heap.LocatorArrayLength()})
    PushWord(expected, word);
  for (int i = 0; i < 13; ++i) PushWord(expected, 0);
  PushWord(expected, heap.FirstBlock() - heap.LocatorArray());
  PushWord(expected, heap.HeapEnd() - heap.LocatorArray());
  for (uint32_t word : {3u, DirectoryOf(heap).PageDirectoryArray().Value(), image.volume.Value(),
                        heap.ClusterList().Value()})
    PushWord(expected, word);
  PushWord(expected, 22);
  for (int i = 0; i < 22; ++i) PushWord(expected, 0);
  ASSERT_EQ(expected.size(), 240u);
  EXPECT_EQ(Bytes(kA, 240), expected);
  EXPECT_EQ(Bytes(kA + 240, 16), std::vector<uint8_t>(16, 0xEE));
  EXPECT_EQ(heapStart, 256u);

  // The words the heap keeps current itself.
  const std::pair<uint32_t, uint32_t> told[] = {{RAMHeap::locatorArraySizeVolumeHeaderAddressOffset, 68},
                                                {RAMHeap::firstBlockVolumeHeaderAddressOffset, 124},
                                                {RAMHeap::shutdownStateAddressOffset, 152},
                                                {RAMHeap::overlappedMoveTrackRecOffset, 160},
                                                {RAMHeap::atomicWriteStateOffset, 200}};
  for (auto [field, offset] : told) EXPECT_EQ(Board::Load32(heap.GetAddress() + field), (kA + offset).Value()) << field;
}

TEST_F(PrimordialHeapProxyTest, AProxyOnANewHeaderGivesTheHeapsOwnPlaces) {
  HeapImage image(kA, kSize);
  RAMHeap heap = image.heap;
  PrimordialHeapProxy proxy(kA);
  ASSERT_TRUE(proxy.InitOK());
  VolumeVersion version;
  ASSERT_TRUE(proxy.GetVersion(&version));
  EXPECT_EQ(version.required, 372);
  EXPECT_EQ(version.offered, 372);
  uint16_t tags[4];
  for (uint32_t i = 0; i < 4; ++i) proxy.GetNthAttribute(i, &tags[i]);
  EXPECT_EQ(std::vector<uint16_t>(tags, tags + 4), (std::vector<uint16_t>{1, 16, 17, 19}));
  EXPECT_EQ(proxy.VolumeBase1(), kA);
  EXPECT_EQ(proxy.VolumeBase2(), kA);
  EXPECT_EQ(proxy.VolumeSize(), kSize);
  EXPECT_EQ(proxy.HeapLocatorsStart(), heap.LocatorArray());
  EXPECT_EQ(proxy.NHeapPages(), heap.LocatorArrayLength() / 256);
  EXPECT_GT(proxy.NHeapPages(), 4u);
  EXPECT_EQ(proxy.FirstBlock(), heap.FirstBlock());
  EXPECT_EQ(proxy.HeapSize(), heap.HeapEnd() - heap.LocatorArray());
  EXPECT_EQ(proxy.PageDirectory(), Address(DirectoryOf(heap).PageDirectoryArray().Value()));
  EXPECT_EQ(proxy.StorageVolumeCluster(), Address(image.volume.Value()));
  EXPECT_EQ(proxy.ClusterList(), Address(heap.ClusterList().Value()));
  EXPECT_EQ(proxy.PrimordialDereferenceHandle(proxy.ClusterList()), Locator::Of(heap.ClusterList()).BlockPointer());
  uint32_t count = 0;
  Address elements = proxy.PrimordialDereferenceClusterList(proxy.ClusterList(), &count);
  EXPECT_EQ(count, 5u);  // the volume cluster and four block clusters
  EXPECT_EQ(elements, Locator::Of(heap.ClusterList()).BlockPointer() + 4);
  // A block whose extra data is no list has no elements.
  EXPECT_EQ(proxy.PrimordialDereferenceClusterList(proxy.StorageVolumeCluster(), &count), kNilAddress);
  EXPECT_EQ(count, 0u);
}

// The header was told to the heap: pages taken later show in the next
// proxy's view of the heap.
TEST_F(PrimordialHeapProxyTest, TheHeapKeepsItsHeaderWordsCurrent) {
  HeapImage image(kA, kSize);
  uint32_t pagesBefore = PrimordialHeapProxy(kA).NHeapPages();
  RAMReference cluster = image.heap.NewRawCluster(kBlockClusterClass, 24);
  for (int i = 0; i < 80; ++i) ASSERT_FALSE(image.heap.NewRelocatableBlock(16, 0, cluster, ClassNumber(1300)).IsNil());
  PrimordialHeapProxy proxy(kA);
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_GT(proxy.NHeapPages(), pagesBefore);
  EXPECT_EQ(proxy.NHeapPages(), image.heap.LocatorArrayLength() / 256);
  EXPECT_EQ(proxy.FirstBlock(), image.heap.FirstBlock());
  image.heap.SetVolumeShutdownState(kScheduledShutdown);
  EXPECT_EQ(Board::Load32(kA + 152), uint32_t(kScheduledShutdown));
}

TEST_F(PrimordialHeapProxyTest, AHeapAtRestAtItsOwnAddressIsNotWritten) {
  HeapImage image(kA, kSize);
  PrimordialHeapProxy proxy(kA);
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_EQ(StoresOf([&] { proxy.Renumber(); }), 0u);
  EXPECT_TRUE(proxy.InitOK());
}

// Written for main RAM + 0x200000, now at its start: one move.
TEST_F(PrimordialHeapProxyTest, ADisjointMoveShiftsEveryStoredPointerOnceAndNothingElse) {
  constexpr Address kB = kA + 0x200000;
  HeapImage image(kB, kSize);
  HeapPointers before = HeapPointers::Read(kB, kB);
  std::vector<uint8_t> untouched = image.UntouchedWords(kB);
  std::vector<uint8_t> header = Bytes(kB, 240);
  MoveImage(image, kA);
  ZeroLongs(kB, kSize / 4);

  PrimordialHeapProxy proxy(kA);
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_TRUE(proxy.Relocation2Present() == false);
  proxy.Renumber();
  EXPECT_TRUE(proxy.InitOK());
  HeapPointers after = HeapPointers::Read(kA, kA);
  EXPECT_EQ(after, before.Shifted(kA - kB));
  EXPECT_EQ(after.internalBase1, kA.Value());
  EXPECT_EQ(after.internalBase2, kA.Value());
  EXPECT_EQ(image.UntouchedWords(kA), untouched);
  // The header changed in the internal bases and the roots only.
  std::vector<uint8_t> headerNow = Bytes(kA, 240);
  for (uint32_t offset : {kBase1Word, kBase2Word, kRootsWord, kRootsWord + 4, kRootsWord + 8})
    for (uint32_t i = 0; i < 4; ++i) headerNow[offset + i] = header[offset + i];
  EXPECT_EQ(headerNow, header);
  EXPECT_EQ(Bytes(kB, kSize), std::vector<uint8_t>(kSize, 0));  // nothing went to the old place
  // Every block's back reference is its locator's handle where it lies now.
  for (size_t i = 0; i < after.blockPointers.size(); ++i)
    EXPECT_EQ(Board::Load32(Address(after.blockPointers[i]) - 4), after.backReferences[i]);
}

// Written for main RAM's start, now 0x80000 above it: the ranges overlap, and the
// heap goes through a free range first; it ends as a heap written for a
// disjoint base and moved once.
TEST_F(PrimordialHeapProxyTest, OverlappingRangesEndAsOneMoveFromADisjointBase) {
  constexpr Address kI = kA + 0x80000;
  HeapPointers expected;
  {
    HeapImage disjoint((kA + 0x200000), kSize);
    MoveImage(disjoint, kI);
    PrimordialHeapProxy proxy(kI);
    proxy.Renumber();
    ASSERT_TRUE(proxy.InitOK());
    expected = HeapPointers::Read(kI, kI);
  }
  HeapImage image(kA, kSize);
  std::vector<uint8_t> untouched = image.UntouchedWords(kA);
  MoveImage(image, kI);
  std::vector<uint8_t> moved = Bytes(kI, kSize);
  // Cut just after the first move wrote its bases: the header names the
  // intermediate range FindEmptyRange gives above both, and the old base.
  Board::ArmPowerLoss(2);
  EXPECT_THROW(PrimordialHeapProxy(kI).Renumber(), Board::PowerLoss);
  Board::DisarmPowerLoss();
  Board::ResetProcessorMode();
  EXPECT_EQ(Board::Load32(kI + kBase1Word), (kA + 0x180100).Value());
  EXPECT_EQ(Board::Load32(kI + kBase2Word), kA.Value());
  heap_image::StoreBytes(kI, moved);
  PrimordialHeapProxy proxy(kI);
  ASSERT_TRUE(proxy.InitOK());
  uint64_t stores = StoresOf([&] { proxy.Renumber(); });
  EXPECT_TRUE(proxy.InitOK());
  EXPECT_EQ(HeapPointers::Read(kI, kI), expected);
  EXPECT_EQ(image.UntouchedWords(kI), untouched);
  // Two moves: each locator's pointer and back reference twice, at least.
  EXPECT_GE(stores, 4 * expected.blockPointers.size());
}

// A cut at any store of Renumber: the next attachment finishes the work to
// the same bytes, and the one after that finds nothing to do. The header's
// bases say at every cut which move is under way.
struct SweepCase {
  const char* name;
  Address writtenFor, now;
  Address intermediate;  // nil for one move
};

class RenumberSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(RenumberSweep, ACutAtAnyStoreIsFinishedByTheNextAttachment) {
  constexpr uint32_t kSweepSize = 0x40000;
  DebuggerOutputCapture quiet;
  const SweepCase& c = GetParam();
  std::vector<uint8_t> built;
  {
    HeapImage image(c.writtenFor, kSweepSize);
    built = Bytes(c.writtenFor, kSweepSize);
  }
  auto prepare = [&] { heap_image::StoreBytes(c.now, built); };
  auto work = [&] {
    PrimordialHeapProxy proxy(c.now);
    proxy.Renumber();
  };
  prepare();
  work();
  std::vector<uint8_t> finished = Bytes(c.now, kSweepSize);
  HeapPointers pointers = HeapPointers::Read(c.now, c.now);
  ASSERT_EQ(pointers.internalBase1, c.now.Value());

  // The bases a cut may leave, in the order the moves pass them.
  std::vector<std::pair<uint32_t, uint32_t>> phases = {{c.writtenFor.Value(), c.writtenFor.Value()}};
  Address last = c.writtenFor;
  for (Address next : {c.intermediate, c.now}) {
    if (next.IsNil()) continue;
    phases.push_back({next.Value(), last.Value()});
    phases.push_back({next.Value(), next.Value()});
    last = next;
  }
  std::vector<size_t> seen;
  uint64_t cuts = 0;
  SweepPowerLosses(prepare, work, [&](uint64_t n, bool done) {
    std::pair<uint32_t, uint32_t> bases = {Board::Load32(c.now + kBase1Word), Board::Load32(c.now + kBase2Word)};
    auto phase = std::find(phases.begin(), phases.end(), bases);
    ASSERT_NE(phase, phases.end()) << n << std::hex << " " << bases.first << " " << bases.second;
    seen.push_back(size_t(phase - phases.begin()));
    if (!done) {
      ++cuts;
      PrimordialHeapProxy next(c.now);
      ASSERT_TRUE(next.InitOK()) << n;
      next.Renumber();
      ASSERT_TRUE(next.InitOK()) << n;
    }
    ASSERT_EQ(Bytes(c.now, kSweepSize), finished) << n;
    PrimordialHeapProxy again(c.now);
    EXPECT_EQ(StoresOf([&] { again.Renumber(); }), 0u) << n;
  });
  EXPECT_GT(cuts, 2 * pointers.blockPointers.size());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Every phase was seen, the move to the intermediate base among them.
  for (size_t phase = 0; phase < phases.size(); ++phase)
    EXPECT_NE(std::find(seen.begin(), seen.end(), phase), seen.end()) << phase;
}

INSTANTIATE_TEST_SUITE_P(Moves, RenumberSweep,
                         ::testing::Values(SweepCase{"disjoint", (kA + 0x100000), kA, kNilAddress},
                                           SweepCase{"overlapping", kA, (kA + 0x20000), (kA + 0x60100)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrimordialHeapProxyTest, WithNoFreeRangeForTheFirstMoveNothingIsWritten) {
  HeapImage image(kA, 0x40000);
  // A damaged size: the old base overlaps the image, and no free range of
  // 2^31 + 1 bytes is left beside the two.
  Board::Store32(kA + kSizeWord, 0x80000000);
  Board::Store32(kA + kBase1Word, kA.Value() + 0x100);
  Board::Store32(kA + kBase2Word, kA.Value() + 0x100);
  PrimordialHeapProxy proxy(kA);
  ASSERT_TRUE(proxy.InitOK());
  EXPECT_EQ(StoresOf([&] { proxy.Renumber(); }), 0u);
  EXPECT_FALSE(proxy.InitOK());
}

TEST_F(PrimordialHeapProxyTest, ABlockOutsideTheHeapGetsNoBackReference) {
  constexpr Address kB = kA + 0x200000;
  HeapImage image(kB, kSize);
  // One locator's block pointer leads into the header.
  Locator damaged = Locator::Of(image.objects[5]);
  damaged.SetData((kB + 16).Value());
  MoveImage(image, kA);
  std::vector<uint8_t> header = Bytes(kA, 32);
  PrimordialHeapProxy proxy(kA);
  proxy.Renumber();
  EXPECT_TRUE(proxy.InitOK());
  EXPECT_EQ(Bytes(kA, 32), header);
  EXPECT_EQ(Locator(kA + (damaged.GetAddress() - kB)).Data(), (kA + 16).Value());
}

// Headers and heaps the proxy refuses: each leaves initOK false, raises
// nothing, and lets Renumber write nothing.
TEST_F(PrimordialHeapProxyTest, RefusedHeadersLeaveTheImageUnwritten) {
  constexpr Address kB = kA + 0x200000;
  constexpr uint32_t kSmall = 0x40000;
  struct Case {
    const char* name;
    std::function<void(Address image, const HeapImage& built)> damage;
    bool refusedAtOnce;  // else by Renumber
  };
  auto word = [](uint32_t offset, uint32_t value) {
    return [=](Address image, const HeapImage&) { Board::Store32(image + offset, value); };
  };
  const Case cases[] = {
      {"no heap information", [](Address image, const HeapImage&) { Board::Store16(image + 4, 15); }, true},
      {"six heap-information words", word(32, 6), true},
      {"no internalBase1", word(kBase1Word, 0), true},
      {"no internalBase2", word(kBase2Word, 0), true},
      {"no volumeSize", word(kSizeWord, 0), true},
      {"a root in neither range", word(kRootsWord, 0x00800004), true},
      {"a root of 0", word(kRootsWord + 8, 0), true},
      {"a version not accepted", word(28, 0x01750175), true},
      {"heap information past the image", word(16, kSmall - 8), true},
      {"a record in a guard gap", word(20, 0x7F000000), true},
      {"a record not word aligned", word(20, 0x86), true},
      {"a heap past the image", word(kHeapSizeWord, kSmall), true},
      {"locator pages past the heap", word(kLocatorsSizeWord, kSmall), true},
      {"a first block past the heap", word(kBlocksOffsetWord, kSmall), true},
      {"a page directory that does not fit the heap",
       [](Address image, const HeapImage& built) {
         Address handle = image + (Address(DirectoryOf(built.heap).PageDirectoryArray().Value()) - built.base);
         Board::Store32(handle, (built.base + (kSmall - 16)).Value());
       },
       false},
      {"a cluster list longer than the heap",
       [](Address image, const HeapImage& built) {
         Address list = image + (Locator::Of(built.heap.ClusterList()).BlockPointer() - built.base);
         Board::Store32(list, Board::Load32(list) | 0x00FFFFFF);
       },
       false},
      {"a cluster list inside the locator pages",
       [](Address image, const HeapImage& built) {
         Address handle = image + (Address(built.heap.ClusterList().Value()) - built.base);
         Board::Store32(handle, (built.base + 264).Value());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeapImage image(kB, kSmall);
    MoveImage(image, kA);
    c.damage(kA, image);
    std::vector<uint8_t> before = Bytes(kA, kSmall);
    PrimordialHeapProxy proxy(kA);
    EXPECT_EQ(proxy.InitOK(), !c.refusedAtOnce);
    EXPECT_EQ(StoresOf([&] { proxy.Renumber(); }), 0u);
    EXPECT_FALSE(proxy.InitOK());
    EXPECT_EQ(Bytes(kA, kSmall), before);
  }
}

}  // namespace
