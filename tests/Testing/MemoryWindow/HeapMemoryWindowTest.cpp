// The memory window of the booted image: its figures of the real main heap,
// the kilobyte rule, the caches' comparisons on the virtual clock, a heap
// number with no heap behind it, and the waste its stress commands make and
// the purging suggestions offer back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../TestSite/TestSiteWorld.h"
#include "SystemNumbers.h"
#include "Testing/MemoryWindow/HeapStatisticsCache.h"
#include "Testing/MemoryWindow/MemoryValueItems.h"
#include "Testing/MemoryWindow/MemoryWindow.h"
#include "Testing/MemoryWindow/MemoryWindowBoxes.h"
#include "Testing/MemoryWindow/MemoryWindowDisplayItem.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

// The window's master waste list in use.
uint32_t ReadWordFieldOf(RAMReference window) {
  // Gives the reference as a raw word, which callers wrap in a RAMReference again and check for
  // nil before they ask the list anything.
  return ReadReferenceField(window, _MemoryWindow_wasteMemoryList_fixedOffset_).Value();
}

// Cuts each 16-bit unit to its low byte, which keeps ASCII text as it is and lets gtest print it
// readably. Beyond that, different characters can fall together: U+0141 would become 'A' (0x41).
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The empty braces set the fields not named here to zero, so a case depends only on these four
// numbers.
HeapStatisticParams Span(uint32_t lowest, uint32_t end, uint32_t nonrelocatable, uint32_t locked) {
  HeapStatisticParams p{};
  p.lowestNonrelocatableBlock = lowest;
  p.heapEnd = end;
  p.nonrelocatableSize = nonrelocatable;
  p.lockedRelocatableSize = locked;
  return p;
}

// The wasted part is the span less its nonrelocatable and locked bytes, as a share of the span. A
// lowest block past the end and sizes larger than the span must give 0%, because an unsigned
// difference would otherwise wrap to a huge number.
TEST(MemoryWindowFragmentationTest, HundredthsShowOnlyWhenThereAreAnyAndAnEmptySpanShowsNothingWasted) {
  struct Case {
    HeapStatisticParams statistics;
    const char* text;
  };
  // With a span of 10000 bytes, one byte is one hundredth of a percent: 10000 - 8795 = 1205 reads
  // as 12.05%. The last case has a span of 0x41000 - 0x1000 = 0x40000 bytes, of which 0x20000 is
  // half.
  const Case cases[] = {
      {Span(0, 10000, 8795, 0), "12.05%"},      // 1205 hundredths
      {Span(0, 10000, 8700, 100), "12%"},       // 1200
      {Span(0, 10000, 9995, 0), "0.05%"},       // 5
      {Span(0, 10000, 10000, 0), "0%"},         // nothing wasted
      {Span(5000, 5000, 0, 0), "0%"},           // no span at all
      {Span(6000, 5000, 0, 0), "0%"},           // a lowest block past the end
      {Span(0, 10000, 9000, 2000), "0%"},       // sizes past the span
      {Span(0x1000, 0x41000, 0x20000, 0), "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(FragmentationText(c.statistics)), c.text) << c.text;
}

// The bounds lie half the difference of box and container on either side of the base, here 0. For
// 400 in 200 that is 100; for 100 in 200 the difference has the other sign, yet the bounds must
// still be -50 and 50 in that order.
TEST(MemoryWindowBoxesTest, AScrollerDragStaysWithinHalfItsOverhangEitherWay) {
  struct Case {
    int32_t proposed, base, box, container, expected;
  };
  const Case cases[] = {
      {100, 0, 400, 200, 100},   // within the half overhang of 100
      {150, 0, 400, 200, 100},   // clamped below
      {-150, 0, 400, 200, -100}, // clamped above
      {30, 0, 100, 200, 30},     // a box smaller than its container: the same bounds, ordered
      {80, 0, 100, 200, 50},
      {-80, 0, 100, 200, -50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConstrainScrollerTop(c.proposed, c.base, c.box, c.container), c.expected) << c.proposed;
}

class HeapMemoryWindowTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests may rely on a fully booted
  // system, a window and its items.
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    ASSERT_FALSE(iMemoryWindow.IsNil());
    ASSERT_FALSE(iScrollingContainer.IsNil());
    // The tests address items by fixed index, so a change in the number of items must be noticed
    // here first.
    ASSERT_EQ(Viewable_Count(iScrollingContainer), 11u);
  }
  // Indexes start at 1 and run to 11.
  static RAMReference Item(uint32_t index) { return Viewable_At(iScrollingContainer, index); }
  // The settings are copied into a local because the formatter gets a pointer into them, and that
  // pointer must hold for the whole call. With no settings it gets null; when no numeral comes
  // back, "?" stands in its place.
  static std::u16string Plain(uint32_t n) {
    const auto f = DefaultNumberFormatterSettings();
    return math::Numeral(f ? &*f : nullptr, n).value_or(u"?");
  }
  static std::u16string KBytes(uint32_t n) {
    const auto f = DefaultNumberFormatterSettings();
    return math::NumeralInKBytes(f ? &*f : nullptr, n).value_or(u"?");
  }
  // The main heap as a plain address word, the form in which the window's functions take and
  // answer heaps.
  static uint32_t MainHeap() { return MainRAMHeap().GetAddress().Value(); }

  SimulatorWorld world;
};

TEST_F(HeapMemoryWindowTest, TheWindowShowsTheMainHeapAndEachItemItsOwnFigure) {
  // Asked before the test sets any number: the window starts out on heap 1.
  EXPECT_EQ(ObjectMethod(iMemoryWindow.Value(), operation_CurrentHeapNumber, kNoArguments), 1u);
  MemoryWindow_SetCurrentHeapNumber(iMemoryWindow, 1);
  ASSERT_EQ(MemoryWindow_CurrentActiveHeap(iMemoryWindow), MainHeap());
  // These statistics are read once, before any item makes text. Figures that come from the RAMHeap
  // itself are read anew in each case's function.
  const HeapStatisticParams s = MemoryWindow_CurrentStatisticsForHeap(iMemoryWindow, MainHeap());
  EXPECT_NE(s.heapEnd, 0u);
  const RAMHeap heap = MainRAMHeap();
  // In the image's order: free, nonrelocatable, transient, uncommitted,
  // committed, fragmentation, locked, purgeable, subheaps, emergency buffer,
  // locators. The heap's own figures are read just before each item is
  // asked: the texts the items make move the heap's free space and can grow
  // its locator array.
  using Figure = std::u16string (*)(const HeapStatisticParams& s, RAMHeap heap);
  struct Case {
    uint32_t index;
    const char* label;
    Figure value;
  };
  // Repeats the items' rule: 1000 stays a plain number and 1001 is shown in kilobytes. It is
  // static so that the functions below can use it without a capture, since only lambdas without
  // captures convert to the Figure pointer.
  static auto k = [](uint32_t n) { return n > 1000 ? KBytes(n) : Plain(n); };
  // The free item counts purgeable memory as free, so its figure is the sum of both. Fragmentation
  // is a percentage and the subheaps are a count, so neither of them goes through the kilobyte
  // rule.
  const Case cases[] = {
      {1, "free: ", [](const HeapStatisticParams& s, RAMHeap h) { return k(h.FreeSpace() + s.purgeableSize); }},
      {2, "nonrel: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.nonrelocatableSize); }},
      {3, "transient: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.transientSize); }},
      {4, "uncommitted: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.uncommittedShadowSize); }},
      {5, "committed: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.committedShadowSize); }},
      {6, "fragmented: ", [](const HeapStatisticParams& s, RAMHeap) { return FragmentationText(s); }},
      {7, "locked: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.lockedRelocatableSize); }},
      {8, "purgeable: ", [](const HeapStatisticParams& s, RAMHeap) { return k(s.purgeableSize); }},
      {9, "subheaps: ", [](const HeapStatisticParams& s, RAMHeap) { return Plain(s.subheapCount); }},
      {10, "emergency: ", [](const HeapStatisticParams&, RAMHeap h) { return k(h.EmergencyBufferLength()); }},
      {11, "locators: ", [](const HeapStatisticParams&, RAMHeap h) { return k(h.LocatorArrayLength()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Narrow(MemoryValueItemText(Item(c.index))), Narrow(c.value(s, heap)));
    // Taken again rather than reused from the check above, since making that text may itself have
    // moved the heap's figures.
    const std::u16string expected = c.value(s, heap);
    EXPECT_EQ(Narrow(MemoryWindowDisplayItem_ShownText(Item(c.index))), c.label + Narrow(expected));
  }
}

TEST_F(HeapMemoryWindowTest, AKilobyteItemShowsKilobytesOnlyAbove1000AndWhileItsFlagIsSet) {
  const RAMReference free = Item(1);
  const RAMReference fragmentation = Item(6);
  ASSERT_TRUE(MemoryKByteWindowDisplayItem_FormatUsingKBytes(free));
  // If both forms gave the same text for 1001, the checks below would pass whichever form the item
  // chose.
  ASSERT_NE(Plain(1001), KBytes(1001));
  EXPECT_EQ(MemoryWindowDisplayItem_NumeralText(free, 1000), Plain(1000));
  EXPECT_EQ(MemoryWindowDisplayItem_NumeralText(free, 1001), KBytes(1001));
  // The fragmentation item does not follow the kilobyte rule, so even 5000 stays a plain number.
  EXPECT_EQ(MemoryWindowDisplayItem_NumeralText(fragmentation, 5000), Plain(5000));
  MemoryKByteWindowDisplayItem_SetFormatUsingKBytes(free, false);
  EXPECT_FALSE(MemoryKByteWindowDisplayItem_FormatUsingKBytes(free));
  EXPECT_EQ(MemoryWindowDisplayItem_NumeralText(free, 1001), Plain(1001));
}

// A view's question compares the cache with the heap at most every 2000 ms;
// ForceUpdate compares at once.
TEST_F(HeapMemoryWindowTest, TwoQuestionsWithin2000MillisecondsCompareWithTheHeapOnce) {
  const RAMReference cache = MemoryWindow_CacheForHeap(iMemoryWindow, MainHeap(), true);
  ASSERT_FALSE(cache.IsNil());
  std::vector<RAMReference> buffers;
  // Each call takes 4096 bytes near the transient cluster, which changes the heap's free space.
  // The references are kept so that the buffers can be destroyed at the end.
  auto waste = [&] {
    buffers.push_back(RAMReference(uint32_t(ClassMethod(kBufferClass, kNewBufferNearClassOperation,
                                                        Arguments(transientCluster.Value(), 4096)))));
  };
  // Moves the clock beyond the 2000 ms interval, so the first question compares however recently
  // the cache did so before.
  SimulatorWorld::PassMilliseconds(2500);
  waste();
  uint32_t shown = HeapStatisticsCache_LastChanged(cache);
  EXPECT_TRUE(HeapStatisticsCache_CacheMoreRecent(cache, shown)) << "the first question compares";
  // The view now counts as showing the newest figures. Without this, the next question could
  // answer true merely because the view was behind.
  shown = HeapStatisticsCache_LastChanged(cache);
  // The heap now differs from the cache, so a false answer below can only mean that no comparison
  // was made; the unequal free space confirms it.
  waste();
  SimulatorWorld::PassMilliseconds(100);
  EXPECT_FALSE(HeapStatisticsCache_CacheMoreRecent(cache, shown)) << "the second does not";
  EXPECT_NE(HeapStatisticsCache_CurrentHeapStatistics(cache).freeSpace, ReadHeapStatistics(MainHeap()).freeSpace);
  // 100 + 1900 = 2000 ms since the comparison. The limit itself still belongs to the waiting time.
  SimulatorWorld::PassMilliseconds(1900);
  EXPECT_FALSE(HeapStatisticsCache_CacheMoreRecent(cache, shown)) << "2000 ms after the last comparison: none yet";
  SimulatorWorld::PassMilliseconds(2001);
  EXPECT_TRUE(HeapStatisticsCache_CacheMoreRecent(cache, shown)) << "past 2000 ms it compares again";
  EXPECT_EQ(HeapStatisticsCache_CurrentHeapStatistics(cache).freeSpace, ReadHeapStatistics(MainHeap()).freeSpace);
  // Figures shown more than 40000 ms after their change are stale; figures
  // from before the change are behind.
  const uint32_t changed = HeapStatisticsCache_LastChanged(cache);
  // The clock stands still and the heap is unchanged since the last comparison, so these three
  // answers rest on the time passed in alone. Exactly 40000 ms is not yet stale.
  EXPECT_TRUE(HeapStatisticsCache_CacheMoreRecent(cache, changed + 40001));
  EXPECT_FALSE(HeapStatisticsCache_CacheMoreRecent(cache, changed + 40000));
  EXPECT_TRUE(HeapStatisticsCache_CacheMoreRecent(cache, changed - 1));
  // The time given is recorded only when the comparison finds a change. The 5 is therefore dropped
  // here, while the 7 below, after more waste, becomes the time of the last change.
  EXPECT_FALSE(HeapStatisticsCache_ForceUpdate(cache, changed + 5)) << "nothing changed";
  waste();
  EXPECT_TRUE(HeapStatisticsCache_ForceUpdate(cache, changed + 7));
  EXPECT_EQ(HeapStatisticsCache_LastChanged(cache), changed + 7);
  for (RAMReference buffer : buffers) Object_Destroy(buffer);
}

TEST_F(HeapMemoryWindowTest, AnEmptySlotsHeapNumberShowsTheNotAvailableTextAndTheStressButtonsDoNothing) {
  MemoryWindow_SetCurrentHeapNumber(iMemoryWindow, 3);
  // No heap stands behind number 3, and the window says so with address 0. The items then keep
  // their label and replace only the figure.
  EXPECT_EQ(MemoryWindow_CurrentActiveHeap(iMemoryWindow), 0u);
  EXPECT_EQ(Narrow(MemoryWindowDisplayItem_ShownText(Item(1))), "free: not available");
  EXPECT_EQ(Narrow(MemoryWindowDisplayItem_ShownText(Item(6))), "fragmented: not available");
  // The count of master lists is taken before both commands, so a list made for a heap that is not
  // there would show as a difference.
  const uint32_t lists = ObjectMethod(iMasterWasteLists.Value(), operation_Count, kNoArguments);
  MemoryWindow_AllocateTillLow(iMemoryWindow, false);
  MemoryWindow_TinyAllocateTillOut(iMemoryWindow, false);
  EXPECT_EQ(ObjectMethod(iMasterWasteLists.Value(), operation_Count, kNoArguments), lists);
  // Going back to 1 must find the main heap again; a number without a heap leaves no lasting state
  // behind.
  MemoryWindow_SetCurrentHeapNumber(iMemoryWindow, 1);
  EXPECT_EQ(MemoryWindow_CurrentActiveHeap(iMemoryWindow), MainHeap());
}

// The low command fills the shown heap's memory with 10240-byte buffers in
// the transient cluster's master waste list until the device is low; the
// purging suggestions offer that list, and destroying it gives the memory
// back.
TEST_F(HeapMemoryWindowTest, WasteUntilLowIsOfferedBackAndDestroyingItFreesTheMemory) {
  MemoryWindow_SetCurrentHeapNumber(iMemoryWindow, 1);
  const uint32_t freeBefore = ObjectMethod(iInternalMemory.Value(), operation_TotalFreeBytes, kNoArguments);
  ASSERT_TRUE(test_site::OnUserActor([] { MemoryWindow_AllocateTillLow(iMemoryWindow, false); }));
  // The window's field is read after the command has run, because the command is what puts the
  // list there.
  const RAMReference list(uint32_t(ReadWordFieldOf(iMemoryWindow)));
  ASSERT_FALSE(list.IsNil());
  EXPECT_TRUE(Object_Implements(list, MasterWasteList_));
  EXPECT_EQ(Object_Cluster(list), Object_Cluster(transientCluster));
  const uint32_t buffers = ObjectMethod(list.Value(), operation_Count, kNoArguments);
  EXPECT_GT(buffers, 10u);
  const uint32_t freeAfter = ObjectMethod(iInternalMemory.Value(), operation_TotalFreeBytes, kNoArguments);
  // Only the low byte of the answered word holds the Boolean, hence the mask on each answer.
  const bool low = ObjectMethod(iInternalMemory.Value(), operation_LowOnMemory, kNoArguments) & 0xFF ||
                   ObjectMethod(iInternalMemory.Value(), operation_PendingLowOnMemory, kNoArguments) & 0xFF;
  EXPECT_TRUE(low || freeAfter < kWasteStopFreeBytes);
  // Free memory must have dropped by more than all but one of the buffers' sizes. With 20 buffers
  // of 10240 bytes, that is more than 19 * 10240 = 194560 bytes.
  EXPECT_LT(freeAfter + buffers * kWasteBufferBytes, freeBefore + kWasteBufferBytes);
  // The list is one of the master lists, and the suggestions offer it
  // first, then its buffers.
  EXPECT_NE(ObjectMethod(iMasterWasteLists.Value(), operation_Search, Arguments(list.Value())), 0u);
  // Suggestions are chosen by the container that holds the waste. The list's own container must
  // therefore offer everything, nil sets no such limit, and the window, which contains no waste,
  // offers nothing.
  const RAMReference device = Object_ObjectContainer(list);
  ASSERT_FALSE(device.IsNil());
  const std::vector<RAMReference> offered = MemoryWindow_Suggestions(device);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), list);
  EXPECT_EQ(offered.size(), 1u + buffers);
  EXPECT_EQ(MemoryWindow_Suggestions(nilObject).size(), offered.size()) << "all the waste is on that device";
  EXPECT_TRUE(MemoryWindow_Suggestions(iMemoryWindow).empty()) << "nothing is on another container";
  // After this the reference serves only as a value to search for; the object behind it is gone.
  Object_Destroy(list);
  EXPECT_EQ(ObjectMethod(iMasterWasteLists.Value(), operation_Search, Arguments(list.Value())), 0u)
      << "a destroyed list leaves the master lists";
  const uint32_t freeAgain = ObjectMethod(iInternalMemory.Value(), operation_TotalFreeBytes, kNoArguments);
  // One buffer's size is allowed as slack, so with 20 buffers at least 194560 bytes must have come
  // back.
  EXPECT_GE(freeAgain, freeAfter + (buffers - 1) * kWasteBufferBytes);
}

// Small waste goes into lists of exactly 62 buffers each.
TEST_F(HeapMemoryWindowTest, TinyWasteFillsSubListsOfExactly62) {
  MemoryWindow_SetCurrentHeapNumber(iMemoryWindow, 1);
  // Memory may run out at an allocation: the failure passes to the caller
  // and the lists keep what was made.
  ASSERT_TRUE(test_site::OnUserActor([] {
    CatchByClass(kOutOfMemoryExceptionClass, [] { MemoryWindow_TinyAllocateTillOut(iMemoryWindow, false); });
  }));
  const RAMReference list(uint32_t(ReadWordFieldOf(iMemoryWindow)));
  ASSERT_FALSE(list.IsNil());
  const uint32_t lists = ObjectMethod(list.Value(), operation_Count, kNoArguments);
  // The loop below leaves out the last list, so at least two are needed for it to check a full
  // one.
  ASSERT_GE(lists, 2u);
  // Stops before the last list, which may be partly filled when the memory ends; that one is only
  // held to the upper limit.
  for (uint32_t i = 1; i < lists; ++i) {
    const RAMReference sub(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))));
    EXPECT_EQ(ObjectMethod(sub.Value(), operation_Count, kNoArguments), kSmallBuffersPerList) << i;
  }
  const RAMReference last(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(lists))));
  EXPECT_LE(ObjectMethod(last.Value(), operation_Count, kNoArguments), kSmallBuffersPerList);
  // Holds whether the command stopped by itself or was ended by the out-of-memory exception.
  EXPECT_LT(ObjectMethod(iInternalMemory.Value(), operation_TotalFreeBytes, kNoArguments), kWasteStopFreeBytes);
}

}  // namespace
