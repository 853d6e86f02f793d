// A reset at any store of an integration, followed by a restart and a new
// integration of the same volumes (pass 0 first), ends as the uncut run
// did, and the boot after that changes no object: for the volume where it
// was built, and for the volume moved to another place, whose integration
// also needs pass 3 for a script class and splits an import.
#include "IntegrationScenario.h"
#include "ObjectWorldFixture/PowerLossSweep.h"

namespace integration_scenario {
namespace {


}  // namespace

namespace {

// The sanitizer build is slow enough that the sweep of the volume that
// stays in place checks the recovery of every third cut only (the cuts
// still fall at every store); the decisive moved scenario checks all.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kInPlaceCheckStride = 3;
#else
constexpr uint64_t kInPlaceCheckStride = 1;
#endif

}  // namespace

void IntegrationScenarioTest::ExpectEveryResetFinishedByTheNextBoot(uint64_t checkStride) {
  RestoreImage();
  BootAndIntegrate();
  const std::vector<uint32_t> want = Held();
  const std::vector<ObjectWords> wantObjects = EveryObject();
  uint64_t cuts = 0;
  // Tools' first class as a cut leaves it stored: its old number, its new
  // one, or the interim one pass 2 gives it (its new number is the script
  // class's old one) and pass 3 takes on.
  std::set<uint32_t> toolsBases;
  auto toolsBase = [&] {
    return Board::Load32(Locator::Of(tools).BlockPointer() + CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass));
  };
  SweepPowerLosses(
      [&] {
        RestoreImage();
        Reboot();
        PrepareIntegration();
      },
      [&] { IntegrateStorageVolumes(head); },
      [&](uint64_t n, bool finished) {
        if (!finished) toolsBases.insert(toolsBase());
        if (n % checkStride != 0) return;
        if (!finished) {
          ++cuts;
          BootAndIntegrate();
        }
        ASSERT_EQ(Held(), want) << "cut after " << n << " stores";
        const std::vector<ObjectWords> after = EveryObject();
        EXPECT_EQ(FirstDifference(wantObjects, after), "none") << "cut after " << n << " stores";
        BootAndIntegrate();
        EXPECT_EQ(FirstDifference(after, EveryObject()), "none") << "one more boot after a cut after " << n << " stores";
      });
  EXPECT_GT(cuts, 0u);
  toolsBases.erase(kToolsClass);
  toolsBases.erase(1365);
  EXPECT_EQ(toolsBases.size(), 1u) << "no cut fell between passes 2 and 3";
}

namespace {

TEST_F(IntegrationScenarioTest, AResetAnywhereInTheIntegrationIsFinishedByTheNext) {
  ExpectEveryResetFinishedByTheNextBoot(kInPlaceCheckStride);
}

TEST_F(MovedIntegrationScenarioTest, AResetAnywhereInTheIntegrationIsFinishedByTheNext) {
  ExpectEveryResetFinishedByTheNextBoot(1);
}

}  // namespace
}  // namespace integration_scenario
