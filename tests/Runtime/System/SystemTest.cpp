/*
 * Checks that the system object's booting and shutting-down setters touch only their own flag bit.
 * The fixture builds a cluster world holding one system object, and each table row writes the flag
 * byte straight into simulated memory, sends the setter through the dispatcher and reads the byte
 * back. Going round the setters for the starting value lets a row begin from any bit pattern.
 */
#include "Runtime/System/System.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

class SystemTest : public ::testing::Test {
 protected:
  SystemTest() {
    world.SetFixedWords(kSystemClass, SystemFields::fieldWords);
    gCurrentCluster = world.NewCluster();
    system = world.AddObject(gCurrentCluster, SystemFields::fieldWords * 4, kSystemClass);
  }
  // The block pointer is looked up afresh on each access, so no address is held across a
  // dispatched call.
  uint8_t FlagByte() const { return Board::Load8(Locator::Of(system).BlockPointer() + SystemFields::flagsOffset); }
  void SetFlagByte(uint8_t flags) const {
    Board::Store8(Locator::Of(system).BlockPointer() + SystemFields::flagsOffset, flags);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference system;
};

TEST_F(SystemTest, TheBringUpsSettersChangeOnlyTheirOwnBitsOfTheFirstFlagWord) {
  struct Row {
    uint8_t before;
    OperationNumber setter;
    uint32_t value;
    uint8_t after;
  };
  // With 0xEF before, setting booting adds only 0x10 and gives 0xFF; 0x100 has a zero low byte, so
  // it clears 0x10.
  const Row rows[] = {
      {0x00, kSetBootingOperation, 1, 0x10},
      {0xEF, kSetBootingOperation, 1, 0xFF},
      {0xFF, kSetBootingOperation, 0, 0xEF},
      {0x10, kSetBootingOperation, 0x100, 0x00},  // only the low byte of the argument counts
      {0xFF, kSetShuttingDownOperation, 0, 0xDF},
      {0x00, kSetShuttingDownOperation, 1, 0x20},
      {0x30, kSetShuttingDownOperation, 0, 0x10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "before 0x" << int(row.before) << ", operation 0x"
                                    << row.setter.Value() << ", value " << row.value);
    SetFlagByte(row.before);
    ObjectMethod(system.Value(), row.setter, Arguments(row.value));
    EXPECT_EQ(FlagByte(), row.after);
    // The getter must agree with the stored bit, whichever setter the row ran.
    EXPECT_EQ(ObjectMethod(system.Value(), kBootingOperation) != 0, (row.after & SystemFields::kBootingBit) != 0);
  }
  // The rest of the object is left alone.
  System_SetClockRollovers(system, 7);
  ObjectMethod(system.Value(), kSetBootingOperation, Arguments(1));
  EXPECT_EQ(System_ClockRollovers(system), 7u);
}

}  // namespace
