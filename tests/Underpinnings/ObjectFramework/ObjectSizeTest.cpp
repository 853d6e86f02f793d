#include "Underpinnings/ObjectFramework/ObjectSize.h"

#include <gtest/gtest.h>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

class ObjectSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.InstallClassTables(10);
    world.DefineClass(ClassNumber(5), 3);
  }
  ObjectWorldFixture world;
};

TEST_F(ObjectSizeTest, SizesOfAnObjectAndThroughAnIndexical) {
  RAMReference object = world.NewObject(ClassNumber(5), 40);
  RAMReference indexical = world.NewIndexical(object);
  for (RAMReference reference : {object, indexical}) {
    EXPECT_EQ(Object_ObjectSize(reference), 40u);
    EXPECT_EQ(Object_FixedSize(reference), 12u);
    EXPECT_EQ(Object_ExtraSize(reference), 28u);
  }
  RAMReference large = world.NewObject(ClassNumber(5), 3000);
  EXPECT_EQ(Object_ObjectSize(large), 3000u);
  EXPECT_EQ(Object_ExtraSize(large), 2988u);
}

TEST_F(ObjectSizeTest, AnExtraListHeaderIsNotExtraData) {
  RAMReference list = world.NewObject(ClassNumber(5), 12 + 4, BlockHeaderBits::extraIsListMask);
  EXPECT_EQ(Object_ExtraSize(list), 0u);
  RAMReference longer = world.NewObject(ClassNumber(5), 12 + 4 + 8, BlockHeaderBits::extraIsListMask);
  EXPECT_EQ(Object_ExtraSize(longer), 8u);
  // A damaged object shorter than its fixed part has no extra part.
  EXPECT_EQ(Object_ExtraSize(world.NewObject(ClassNumber(5), 4)), 0u);
}

TEST_F(ObjectSizeTest, NoObjectHasNoSize) {
  for (RAMReference reference : {nilObject, world.NewUnattached(Locator::kDeleted), world.NewIndexical(nilObject),
                                 RAMReference(0x80000004)}) {
    EXPECT_EQ(Object_ObjectSize(reference), 0u);
    EXPECT_EQ(Object_FixedSize(reference), 0u);
    EXPECT_EQ(Object_ExtraSize(reference), 0u);
  }
  // A slow ROM locator outside any ROM volume.
  RAMReference romSlow =
      world.NewLocator((Locator::kFastDispatchedROMSlow << Locator::kindPos) | Locator::hitchesMask | 5, 0x100);
  EXPECT_EQ(Object_ObjectSize(romSlow), 0u);
  EXPECT_EQ(Object_ExtraSize(romSlow), 0u);
  EXPECT_EQ(Object_FixedSize(romSlow), 12u);  // its class is known all the same
}

TEST_F(ObjectSizeTest, UnnamedFlatSize) {
  struct Case {
    const char* name;
    RAMReference object;
    uint32_t flatSize;
  } cases[] = {
      {"2032", world.NewObject(ClassNumber(5), 2032), 2048},
      {"2033", world.NewObject(ClassNumber(5), 2033), 2064},
      {"empty", world.NewObject(ClassNumber(5), 0), 16},
      {"ROM 2032", world.NewROMObject(ClassNumber(5), 2032), 2048},
      {"unattached", world.NewUnattached(Locator::kReserved), 8},
      {"indexical", world.NewIndexical(world.NewObject(ClassNumber(5), 100)), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(UnnamedFlatSizeWithoutDispatching(c.object), c.flatSize) << c.name;
}

}  // namespace
