// Opening a package of main RAM and committing it, cut at every store and
// followed by a warm boot: the package comes back closed, as it was, or
// open with its export registered (once the commit has begun, the boot
// finishes it), never open only until the next commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BootChangesWorld.h"
#include "PackageOnVolume.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace boot_changes {
namespace {

using namespace package_on_volume;
using PackageActivationPowerLossTest = BootChangesTest;

bool Listed(RAMReference package) {
  const uint32_t count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    if (RAMReference(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i)))) == package)
      return true;
  return false;
}

TEST_F(PackageActivationPowerLossTest, AnOpeningCutAnywhereLeavesThePackageClosedOrOpenWithItsExport) {
  const std::vector<uint8_t> clique{5, 'C', 'h', 'e', 's', 's'};
  RAMReference package;
  auto prepare = [&] {
    package = ReadPackageInto(MainRAMHeap(), PlainPackageBytes());
    ExportContents(package, clique);
    Commit(package);
    Commit(VolumeCluster());
    return std::vector<RAMReference>{package, ContentsOf(package)};
  };
  uint64_t activationStores = 0;
  auto work = [&] {
    PackageCluster_ActivatePackage(package);
    // The first run counts the stores.
    if (activationStores == 0) activationStores = Board::StoresCounted();
    PersistentCluster_CommitChangesMarkingVolume(package);
  };
  uint32_t opened = 0, closed = 0;
  const uint64_t total = SweepWithReboots(
      0, 1, prepare, work,
      [&](uint64_t cut, bool finished, const std::vector<ObjectState>&, const std::vector<ObjectState>&,
          const std::vector<ObjectState>&) {
        ASSERT_TRUE(Listed(package));
        const PackageClusterRecord record(Locator::Of(package).BlockPointer());
        EXPECT_FALSE(record.ActiveUncommitted());
        // A cut once the commit has marked the volume has the boot finish
        // the commit, and with it the opening.
        const bool active = PackageCluster_Active(package);
        EXPECT_EQ(active, finished || cut > activationStores);
        // Open, the boot registers its export again; closed, nothing is.
        EXPECT_EQ(MainExport(clique),
                  active ? std::make_pair(dsExport, ContentsOf(package).Value()) : std::make_pair(dsNone, 0u));
        ++(active ? opened : closed);
      });
  EXPECT_GT(total, 0u);
  EXPECT_GT(opened, 0u);
  EXPECT_GT(closed, 0u);
}

}  // namespace
}  // namespace boot_changes
