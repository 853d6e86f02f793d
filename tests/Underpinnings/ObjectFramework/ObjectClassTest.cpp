#include "Underpinnings/ObjectFramework/ObjectClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr uint32_t kClassCount = 20;

class ObjectClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.InstallClassTables(kClassCount);
    classFive = world.DefineClass(ClassNumber(5), 3);
    classTwenty = world.DefineClass(ClassNumber(kClassCount), 0);
  }
  ObjectWorldFixture world;
  RAMReference classFive, classTwenty;
};

TEST_F(ObjectClassTest, ClassNumbersComeFromTheFlagsWord) {
  RAMReference object = world.NewObject(ClassNumber(5), 16);
  EXPECT_EQ(Object_ClassNumberOfObject(object), ClassNumber(5));
  EXPECT_EQ(Object_ClassNumberOfObject(world.NewIndexical(world.NewIndexical(object))), ClassNumber(5));
  EXPECT_EQ(Object_ClassNumberOfObject(nilObject), ClassNumber());
  EXPECT_EQ(Object_ClassNumberOfObject(world.NewUnattached(Locator::kDeleted)), ClassNumber());
  // A class ID (bit 20 set) is made a number through the ROM volume holding
  // the locator; without one it maps to no class.
  RAMReference romClassID =
      world.NewLocator((Locator::kFastDispatchedROM << Locator::kindPos) | Locator::writeHitchMask | 0x1FFFFF, 0);
  EXPECT_EQ(Object_ClassNumberOfObject(romClassID), ClassNumber());
}

TEST_F(ObjectClassTest, TableLookupsAreBoundedByTheCount) {
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(5)), classFive);
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(kClassCount)), classTwenty);
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(0)), nilObject);
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(kClassCount + 1)), nilObject);
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(6)), nilObject);  // an empty entry
  EXPECT_NE(Object_AbbreviatedClassFromNumber(ClassNumber(5)), nilObject);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(0)), nilObject);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(kClassCount + 1)), nilObject);
  EXPECT_EQ(Object_Class(world.NewObject(ClassNumber(5), 16)), classFive);
  EXPECT_EQ(Object_Class(world.NewObject(ClassNumber(kClassCount + 1), 16)), nilObject);
}

TEST_F(ObjectClassTest, FixedSizeByClassNumberChecksItsBounds) {
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(5)), 12u);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(kClassCount)), 0u);
  // Numbers that name no class, as a damaged card object may hold, read
  // nothing outside the table.
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(0)), 0u);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(kClassCount + 1)), 0u);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(0xFFFFF)), 0u);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(6)), 0u);
}

// An abbreviated class of the world holding a format of `words` words.
RAMReference NewAbbreviated(ObjectWorldFixture& world, uint32_t words) {
  RAMReference abbreviated = world.NewObject(ClassNumber(1316), 1 + (words + 1) / 2);
  Board::Store8(Locator::Of(abbreviated).BlockPointer(), uint8_t(words));
  return abbreviated;
}

// Every way the fixed size of a class can change, each after the old size
// was read (and so remembered): the next read of an object's extra part
// must see the new one.
TEST_F(ObjectClassTest, AChangedFormatIsSeenThroughEveryPathThatChangesIt) {
  struct Case {
    std::string path;
    ClassNumber number;
    std::function<void(ObjectWorldFixture&)> change;
    uint32_t fixedAfter;
  };
  const std::vector<Case> cases = {
      {"a new entry", ClassNumber(5), [](ObjectWorldFixture& w) {
         Object_SetAbbreviatedClassEntry(ClassNumber(5), NewAbbreviated(w, 1));
       }, 4},
      {"an emptied entry", ClassNumber(5), [](ObjectWorldFixture&) {
         Object_SetAbbreviatedClassEntry(ClassNumber(5), nilObject);
       }, 0},
      {"the entered format rewritten", ClassNumber(5), [](ObjectWorldFixture&) {
         const uint8_t words = 2;
         Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(ClassNumber(5)), 0, &words, 1);
       }, 8},
      {"another list", ClassNumber(5), [](ObjectWorldFixture& w) {
         RAMReference list = w.NewObject(ClassNumber(1127), 4 + 4 * kClassCount);
         Address data = Locator::Of(list).BlockPointer();
         Board::Store32(data, kClassCount);
         Board::Store32(data + 4 * 5, NewAbbreviated(w, 3 + 2).Value());
         Object_SetAbbreviatedClassList(list);
       }, 20},
      {"no list", ClassNumber(5), [](ObjectWorldFixture&) { Object_SetAbbreviatedClassList(nilObject); }, 0},
      {"a class entered by the loader's call", ClassNumber(6), [](ObjectWorldFixture& w) {
         RAMReference abbreviated = NewAbbreviated(w, 6);
         ASSERT_EQ(AddAbbreviatedClassesToAbbreviatedClassList(ClassNumber(6), Locator::Of(abbreviated).GetAddress(), 1),
                   kClassesAdded);
       }, 24},
      // A list rewritten in place counts once the class list is set up
      // again (any advance of the dispatch epoch).
      {"the class list set up again", ClassNumber(5), [](ObjectWorldFixture& w) {
         Address data = Locator::Of(abbreviatedClassList).BlockPointer();
         Board::Store32(data + 4 * 5, NewAbbreviated(w, 7).Value());
         AdvanceDispatchEpoch();
       }, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    world.InstallClassTables(kClassCount);
    world.DefineClass(ClassNumber(5), 3);
    RAMReference object = world.NewObject(c.number, 32);
    uint32_t fixedBefore = c.number == ClassNumber(5) ? 12 : 0;
    ASSERT_EQ(Object_ExtraSize(object), 32 - fixedBefore);
    c.change(world);
    EXPECT_EQ(Object_FixedSizeByClassNumber(c.number), c.fixedAfter);
    EXPECT_EQ(Object_ExtraSize(object), 32 - c.fixedAfter);
  }
}

uint32_t CountWord(uint32_t, void* count) {
  ++*static_cast<uint32_t*>(count);
  return 0;
}

// The remembered sizes lie among the system globals, which the collector
// scans for references: no size of any class may look like one.
TEST(ObjectClassRememberedSizesTest, NoRememberedSizeLooksLikeAReference) {
  ObjectWorldFixture world;
  constexpr uint32_t kClasses = 200;
  world.InstallClassTables(kClasses);
  for (uint32_t c = 1; c <= kClasses; ++c) world.DefineClass(ClassNumber(c), c % 65);
  uint32_t before = 0;
  EachPotentialObjectInGlobals(&CountWord, &before);
  for (uint32_t c = 0; c <= kClasses + 1; ++c)
    ASSERT_EQ(Object_FixedSizeByClassNumber(ClassNumber(c)), c >= 1 && c <= kClasses ? 4 * (c % 65) : 0);
  uint32_t after = 0;
  EachPotentialObjectInGlobals(&CountWord, &after);
  EXPECT_EQ(after, before);
}

TEST(ObjectClassWithoutTablesTest, NothingIsFoundBeforeTheTablesExist) {
  ObjectWorldFixture world;
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(1)), nilObject);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1)), nilObject);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(1)), 0u);
}

}  // namespace
