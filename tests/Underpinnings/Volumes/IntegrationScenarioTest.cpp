// Whole integrations of a RAM volume and a main ROM, looking at what each
// object names afterwards: the volume where it was built, and the volume
// copied to another place and taken over there. The resets are swept in
// IntegrationResetSweepTest.cpp.
#include "IntegrationScenario.h"

namespace integration_scenario {
namespace {

TEST_F(MovedIntegrationScenarioTest, TheVolumeStartsWrittenForAnotherBase) {
  ASSERT_NE(here, written);
  // Taking the heap over moved the heap's own pointers; the references
  // objects hold still name the old place.
  for (RAMReference object : {toolsObject, libObject, numbers, classes, closedHolder, list}) {
    Address block = Locator::Of(object).BlockPointer();
    EXPECT_TRUE(block > here && block - here < kVolumeSize) << std::hex << block.Value();
  }
  EXPECT_EQ(RenumberingVolume::Word(numbers, 6), Relative(toolsObject, here, written));
  EXPECT_EQ(Locator(indirect).Data(), Relative(numbers, here, written));
  VolumeHeapInfo info(HeapInfo(here));
  EXPECT_EQ(info.InternalBase1(), here);
  EXPECT_EQ(info.ReferenceBase1(), written);
  EXPECT_EQ(info.ReferenceBase2(), written);
}

// The numbers are those of Integrated() (IntegrationScenario.h).
TEST_F(IntegrationScenarioTest, AnIntegrationRenumbersEveryObjectToWhatItNames) { ExpectWhatEveryObjectNames(); }

TEST_F(MovedIntegrationScenarioTest, AnIntegrationRenumbersEveryObjectToWhatItNames) { ExpectWhatEveryObjectNames(); }

}  // namespace

void IntegrationScenarioTest::ExpectWhatEveryObjectNames() {
  BootAndIntegrate();
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(head->InitOK());
  ASSERT_NE(head->Next(), nullptr);
  ASSERT_TRUE(head->Next()->InitOK());
  const std::vector<uint32_t> want = Integrated();
  EXPECT_EQ(Held(), want);
  VolumeHeapInfo info(HeapInfo(here));
  EXPECT_EQ(info.ReferenceBase1(), here);
  EXPECT_EQ(info.ReferenceBase2(), here);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(Board::Load32(Locator::Of(tools).BlockPointer() + CodePackageClusterFields::Base2Offset(CodeComponentKind(k))), 0u) << k;
  ASSERT_EQ(Volume()->ImportEntries().size(), 1u);
  const ImportRenumberingEntry& entry = Volume()->ImportEntries()[0];
  EXPECT_EQ(entry.component, 0u);
  EXPECT_EQ(entry.component1, 1363u);
  EXPECT_EQ(entry.component2, 1369u);
  EXPECT_EQ(entry.quantity1, 2u);
  // The next boot's integration finds everything where this one left it.
  const std::vector<ObjectWords> before = EveryObject();
  BootAndIntegrate();
  EXPECT_EQ(Held(), want);
  EXPECT_EQ(FirstDifference(before, EveryObject()), "none");
}

}  // namespace integration_scenario
