// Storage containers over a fixture container whose stored objects are an
// object list's elements, the size cache, the miscellaneous box's
// unaccounted memory and the thermometer's share in use.
#include <gtest/gtest.h>

#include "Applications/Storeroom/MemoryThermometer.h"
#include "Applications/Storeroom/StorageBoxScene.h"
#include "Applications/Storeroom/SystemStorageBox.h"
#include "StoreroomWorld.h"
#include "Underpinnings/Numbers/FixedPoint.h"

using namespace storeroom_world;

namespace {

inline constexpr ClassNumber kContainerClass = Datebook_;  // a container of stored objects
// This is global for use by the captureless method below and is keyed by the container's reference
// value. Those values may recur in the next test's world, so the fixture empties the map first.
inline std::map<uint32_t, RAMReference> stored;           // container → its list of objects

const FixtureMethod kContainerMethods[] = {
    {operation_EachStorageObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list = stored[uint32_t(s)];
       // The caller passes a host function pointer in the first word and a context pointer in the
       // second, which is handed on untouched with each object.
       auto function = HostPointer<ObjectFunction>(a.words[0]);
       // List positions start at 1, and the count is asked for again on every pass. A nonzero
       // answer from the function ends the walk early and becomes the walk's own answer.
       for (uint32_t i = 1; i <= Send(list, operation_Count); ++i)
         if (uint32_t r = function(RAMReference(Send(list, operation_At, i)), HostPointer<void*>(a.words[1])); r != 0)
           return r;
       // Zero tells the caller that the function saw every object without stopping, which is also
       // the result for an empty list.
       return 0;
     }},
};

class StorageContainerTest : public ::testing::Test, public StoreroomWorld {
 protected:
  StorageContainerTest() {
    stored.clear();
    // The class entry below names its routine only by this system code, so the routine is
    // registered under it first.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kStorageContainerTestCode), kContainerMethods[0].routine);
    world.classes.DefineClass(kStorageContainerClass, {.precedence = {1}, .operations = Entries(StorageContainerOperations())});
    world.classes.DefineClass(kCachesStorageSizeClass, {.precedence = {kStorageContainerClass.Value(), 1},
                                                        .operations = Entries(CachesStorageSizeOperations())});
    // The operations of both storage classes are merged into this class beside its own
    // EachStorageObject, through which they reach the stored objects.
    world.classes.DefineClass(kContainerClass,
                              {.precedence = {kCachesStorageSizeClass.Value(), kStorageContainerClass.Value(), 1},
                               .operations = Merged({{NativeEntry(operation_EachStorageObject.Value(), SystemCode(kStorageContainerTestCode))},
                                                     Entries(StorageContainerOperations()),
                                                     Entries(CachesStorageSizeOperations())}),
                               .mixinOffsets = {{kCachesStorageSizeClass, 0}}});
    world.SetFixedWords(kContainerClass, 4);
    container = Object_NewNear(kContainerClass, cluster, 0);
    stored[container.Value()] = Object_NewTransient(kObjectListClass, 0);
  }
  // Storing only appends to the fixture's list. It does not tell the size cache, so a test that
  // wants a new size has to send the reset itself.
  void Store(RAMReference object) { Send(stored[container.Value()], operation_AddTo, object.Value()); }

  RAMReference container;
};

TEST_F(StorageContainerTest, AnEmptyContainerHasNoSizeAndNoObjectsAndTheZeroIsNotKept) {
  EXPECT_EQ(Send(container, operation_StorageObjectsCount, 1u), 0u);
  EXPECT_EQ(Send(container, operation_CalcStorageObjectsSize), 0u);
  EXPECT_EQ(CachesStorageSize_StorageObjectsSize(container), 0u);
  Store(Object_NewNear(kObjectListClass, container, 0));
  Store(Object_NewNear(kObjectListClass, container, 0));
  EXPECT_EQ(Send(container, operation_StorageObjectsCount, 1u), 2u);
  // A cached size of 0 is treated as not yet known. An empty container is therefore measured on
  // every request, and the two objects just added are seen without a reset.
  const uint32_t size = CachesStorageSize_StorageObjectsSize(container);
  EXPECT_GT(size, 0u);  // sized again, not the kept 0
  // Kept now: another object does not change it until the cache is reset.
  Store(Object_NewNear(kObjectListClass, container, 0));
  // Three objects are stored now, but the answer is still the size of the first two, because a
  // nonzero size is kept until the reset.
  EXPECT_EQ(CachesStorageSize_StorageObjectsSize(container), size);
  Send(container, operation_ResetStorageSizeCache);
  EXPECT_GT(CachesStorageSize_StorageObjectsSize(container), size);
}

TEST_F(StorageContainerTest, OnlyObjectsNearTheContainerAreCountedWhenAsked) {
  Store(Object_NewNear(kObjectListClass, container, 0));
  const RAMReference elsewhere = world.NewCluster();
  Store(Object_NewNear(kObjectListClass, elsewhere, 0));
  // This confirms the setup before the counts are trusted to mean anything: the second object
  // really is outside the container's neighbourhood.
  EXPECT_FALSE(Object_Near(RAMReference(Send(stored[container.Value()], operation_At, 2u)), container));
  // An argument of 1 limits the count to objects near the container, giving 1 of the 2 stored;
  // with 0 all are counted.
  EXPECT_EQ(Send(container, operation_StorageObjectsCount, 1u), 1u);
  EXPECT_EQ(Send(container, operation_StorageObjectsCount, 0u), 2u);
}

TEST_F(StorageContainerTest, TheMiscellaneousBoxNeverShowsANegativeSize) {
  struct Case {
    uint32_t total;
    uint64_t used;
    uint32_t free, shown;
  };
  // What is shown is total - used - free, held at 0 from below: 1000 - 200 - 300 = 500, while 1000
  // - 900 - 300 would be -200 and shows 0. The used amount is 64 bits wide and may exceed any
  // 32-bit total, and the last row shows that a total of 0xFFFFFFFF is not mistaken for a negative
  // number.
  const Case cases[] = {{1000, 200, 300, 500}, {1000, 700, 300, 0}, {1000, 900, 300, 0},
                        {100, uint64_t(UINT32_MAX) * 2, 0, 0}, {0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(UnaccountedMemory(c.total, c.used, c.free), c.shown) << c.used;
}

// The share in use is worked in 64 bits: (total − free) × 100 passes 32
// bits once main memory passes about 42 MB.
TEST_F(StorageContainerTest, TheThermometersShareInUseDoesNotWrap) {
  struct Case {
    uint32_t total, free;
    uint32_t fixed;
  };
  // Results are percentages with 16 fraction bits, hence the shifts. For 64 MB with 16 MB free, 48
  // MB × 100 is 5033164800, more than 32 bits hold, and the share is 75. More free memory than the
  // total gives 0, and so does a total of 0, which must not be divided by.
  const Case cases[] = {{8 << 20, 0, 100u << 16},       {8 << 20, 4 << 20, 50u << 16}, {64u << 20, 16u << 20, 75u << 16},
                        {64u << 20, 64u << 20, 0},      {64u << 20, 80u << 20, 0},     {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PercentInUse(c.total, c.free), c.fixed) << c.total << " " << c.free;
}

}  // namespace

namespace {

TEST(StorageBoxShareTest, TheShareOfBuiltInStorageHasOneDecimalAndDoesNotWrap) {
  // The share is held as whole tenths of a percent: 1234 × 1000 / 10000 is 123.4, kept as 123 and
  // written as 12.3.
  EXPECT_EQ(ShareText(ShareInTenthsOfPercent(1234, 10000)), u"12.3");  // 12.34 %
  EXPECT_EQ(ShareText(ShareInTenthsOfPercent(0, 10000)), u"0.0");
  EXPECT_EQ(ShareText(ShareInTenthsOfPercent(10000, 10000)), u"100.0");
  // 6 MB of an 8 MB heap: size × 1000 passes 32 bits.
  EXPECT_EQ(ShareText(ShareInTenthsOfPercent(6u << 20, 8u << 20)), u"75.0");
  // An empty heap would mean dividing by zero, so the share is defined as 0 there.
  EXPECT_EQ(ShareInTenthsOfPercent(5, 0), 0u);
}

}  // namespace
