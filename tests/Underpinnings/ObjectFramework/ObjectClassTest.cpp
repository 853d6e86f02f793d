#include "Underpinnings/ObjectFramework/ObjectClass.h"

#include <gtest/gtest.h>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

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

TEST(ObjectClassWithoutTablesTest, NothingIsFoundBeforeTheTablesExist) {
  ObjectWorldFixture world;
  EXPECT_EQ(Object_ClassFromNumber(ClassNumber(1)), nilObject);
  EXPECT_EQ(Object_AbbreviatedClassFromNumber(ClassNumber(1)), nilObject);
  EXPECT_EQ(Object_FixedSizeByClassNumber(ClassNumber(1)), 0u);
}

}  // namespace
