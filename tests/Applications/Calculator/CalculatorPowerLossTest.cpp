// A key of the calculator in a persistent cluster and the commit after it,
// cut off at every store and followed by what the next boot does to the
// cluster: the calculator's field record is the one from before the key or
// the one after it, whole, its doubles bit-exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/Calculator/Calculator.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "../../Underpinnings/ObjectFramework/PersistentClusterWorld.h"

#include "SystemNumbers.h"

namespace {

// The calculator's fields end with the angle mode's byte.
constexpr uint32_t kRecordStart = kCalculatorOperand1Offset, kObjectSize = 112;

class CalculatorPowerLossTest : public ::testing::Test, public persistent_test::PersistentClusterWorld {
 protected:
  CalculatorPowerLossTest() {
    InstallCalculatorRoutines();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& method : CalculatorOperations()) operations.push_back(method.Entry());
    world.classes.DefineClass(kCalculatorClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kCalculatorClass, kObjectSize / 4);
  }

  RAMReference NewCalculator() {
    const RAMReference calculator = world.AddObject(cluster, kObjectSize, kCalculatorClass);
    CommonHeader::OfData(Locator::Of(calculator).BlockPointer()).SetIncomplete(false);
    return calculator;
  }
  static std::vector<uint8_t> Record(RAMReference calculator) {
    const Address fields = PeekFlavor(calculator);
    std::vector<uint8_t> bytes;
    for (uint32_t at = kRecordStart; at < kObjectSize; ++at) bytes.push_back(Board::Load8(fields + at));
    return bytes;
  }
};

TEST_F(CalculatorPowerLossTest, AKeyAndItsCommitLeaveTheWholeRecordFromBeforeOrAfterAtEveryCut) {
  const RAMReference calculator = NewCalculator();
  CalculatorFields c;
  c.operand1 = 0.1;
  c.operand2 = -7.25;
  c.memory = 1.0 / 3;
  c.binaryFunction = kDivideFunction;
  c.calcFlags = kShowingFirstOperand;
  c.angleMode = true;
  c.Write(calculator);
  Commit();
  const std::vector<std::byte> image = Snapshot();
  const std::vector<uint8_t> before = Record(calculator);
  const auto key = [&] {
    ObjectMethod(calculator.Value(), operation_PushMemoryFnButton, Arguments(uint32_t(kMemoryPlusFunction)));
    PersistentCluster_CommitChangesMarkingVolume(cluster);
  };
  key();
  const std::vector<uint8_t> after = Record(calculator);
  EXPECT_EQ(CalculatorFields::Read(calculator).memory, 1.0 / 3 + 0.1);
  ASSERT_NE(before, after);
  bool sawBefore = false, sawAfter = false;
  uint32_t cuts = 0;
  SweepPowerLosses([&] { Restore(image); }, key, [&](uint64_t n, bool finished) {
    SCOPED_TRACE(n);
    cuts += finished ? 0 : 1;
    Reboot();
    const std::vector<uint8_t> record = Record(calculator);
    if (record == after) {
      sawAfter = true;
    } else {
      EXPECT_EQ(record, before) << "neither before nor after the key";
      sawBefore = true;
    }
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
  });
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
  EXPECT_GT(cuts, 10u);
  RecordProperty("Cuts", std::to_string(cuts));
}

}  // namespace
