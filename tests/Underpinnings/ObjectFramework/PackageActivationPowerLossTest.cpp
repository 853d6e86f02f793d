// Opening a package of main RAM and committing it, cut at every store and
// followed by a warm boot: the package comes back closed, as it was, or
// open with its export registered and each install entry installed once
// (once the commit has begun, the boot finishes it), never open only until
// the next commit. Packing a package up and destroying it, cut anywhere up
// to the restart that follows: the package is as it was, packed up, or gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BootChangesWorld.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "PackageOnVolume.h"
#include "Runtime/System/CommitChanges.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/Packages/ClassNumberInstaller.h"
#include "Underpinnings/Packages/DeletedReferences.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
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
  // Renumbered as the system's globals are, should a boot move its locator.
  const KeptAcrossBoots kept({&package});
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

// What the install entries reach, kept in main RAM's volume cluster: an
// installation queue and a list of class numbers. Entry 1 gives the queue
// a class-number installer, which the queue has install itself into the
// list; entry 2 has no receiver, so its installer installs itself at once.
struct Installs {
  RAMReference queue, classes;      // in main RAM
  RAMReference queued, direct;      // the package's installers
  RAMReference entries;             // the contents' installation list
};

// Two classes of the image, installed by the two entries.
inline constexpr ClassNumber kQueuedClass = kObjectListClass;
inline constexpr ClassNumber kDirectClass = kTimerClass;

RAMReference ClassInstaller(RAMReference package, ClassNumber k, RAMReference list) {
  const RAMReference installer = Object_NewNear(kClassNumberInstallerClass, ContentsOf(package), 0);
  WriteWordField(installer, ClassNumberInstallerFields::classNumberOffset, k.Value());
  WriteReferenceField(installer, ClassNumberInstallerFields::receiverOffset, list);
  return installer;
}

Installs GiveInstallEntries(RAMReference package) {
  Installs installs;
  installs.queue = Object_NewNear(kInstallationQueueClassNumber, VolumeCluster(), 0);
  installs.classes = Object_NewNear(kClassNumberListClass, VolumeCluster(), 0);
  installs.queued = ClassInstaller(package, kQueuedClass, installs.classes);
  installs.direct = ClassInstaller(package, kDirectClass, installs.classes);
  const RAMReference contents = ContentsOf(package);
  PackageContents_AddInstallEntry(contents, installs.queued, installs.queue);
  PackageContents_AddInstallEntry(contents, installs.direct, nilObject);
  installs.entries = ReadReferenceField(contents, 4 * PackageContentsFields::installationListField);
  return installs;
}

std::vector<uint32_t> ClassNumbersIn(RAMReference list) {
  std::vector<uint32_t> numbers;
  const uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    numbers.push_back(uint32_t(ObjectMethod(list.Value(), kClassNumberAtOperation, Arguments(i))));
  return numbers;
}

// The entries as the contents list them: (installee, receiver) each.
std::vector<std::pair<uint32_t, uint32_t>> EntriesOf(RAMReference package) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  const RAMReference contents = ContentsOf(package);
  for (uint32_t i = 1; i <= PackageContents_InstallEntryCount(contents); ++i) {
    uint32_t installee = 0, receiver = 0;
    PackageContents_InstallEntryAt(contents, i, &installee, &receiver);
    entries.emplace_back(installee, receiver);
  }
  return entries;
}

TEST_F(PackageActivationPowerLossTest, AnOpeningWithInstallEntriesCutAnywhereInstallsEachEntryOnceOrNone) {
  const std::vector<uint8_t> clique{5, 'C', 'h', 'e', 's', 's'};
  RAMReference package;
  Installs installs, prepared;
  const KeptAcrossBoots kept(
      {&package, &installs.queue, &installs.classes, &installs.queued, &installs.direct, &installs.entries});
  auto prepare = [&] {
    package = ReadPackageInto(MainRAMHeap(), PlainPackageBytes());
    ExportContents(package, clique);
    installs = GiveInstallEntries(package);
    prepared = installs;
    Commit(package);
    Commit(VolumeCluster());
    return std::vector<RAMReference>{installs.queue, installs.classes, installs.entries};
  };
  uint64_t activationStores = 0;
  // The installs change main RAM's lists as well as the package: the
  // system's commit takes every cluster at once.
  auto work = [&] {
    PackageCluster_ActivatePackage(package);
    if (activationStores == 0) activationStores = Board::StoresCounted();
    System_CommitAllChanges(kSystemClass);
  };
  uint32_t opened = 0, closed = 0;
  uint64_t firstOpened = 0;
  const uint64_t total = SweepWithReboots(
      0, 1, prepare, work,
      [&](uint64_t cut, bool finished, const std::vector<ObjectState>& before, const std::vector<ObjectState>&,
          const std::vector<ObjectState>&) {
        ASSERT_TRUE(Listed(package));
        const PackageClusterRecord record(Locator::Of(package).BlockPointer());
        EXPECT_FALSE(record.ActiveUncommitted());
        const std::vector<std::pair<uint32_t, uint32_t>> entries{{installs.queued.Value(), installs.queue.Value()},
                                                                  {installs.direct.Value(), 0}};
        EXPECT_EQ(EntriesOf(package), entries) << "the entries stay as they were, open or closed";
        const bool active = PackageCluster_Active(package);
        EXPECT_EQ(MainExport(clique),
                  active ? std::make_pair(dsExport, ContentsOf(package).Value()) : std::make_pair(dsNone, 0u));
        if (active) {
          EXPECT_EQ(Elements(installs.queue), std::vector<RAMReference>{installs.queued});
          EXPECT_EQ(InstallationQueue_NumInstalled(installs.queue), 1u);
          EXPECT_EQ(ClassNumbersIn(installs.classes), (std::vector<uint32_t>{kQueuedClass.Value(), kDirectClass.Value()}));
          if (opened++ == 0) firstOpened = cut;
        } else {
          // Read under the references the objects have after the boot.
          const auto references = [](const Installs& i) {
            return std::vector<RAMReference>{i.queue, i.classes, i.queued, i.direct, i.entries};
          };
          EXPECT_EQ(StatesOf({installs.queue, installs.classes, installs.entries}),
                    Renamed(before, references(prepared), references(installs)))
              << "closed, nothing is installed";
          EXPECT_TRUE(Elements(installs.queue).empty());
          EXPECT_TRUE(ClassNumbersIn(installs.classes).empty());
          EXPECT_EQ(opened, 0u) << "a later cut never loses what an earlier one kept";
          ++closed;
        }
        // Until the commit begins nothing of the opening is kept.
        if (cut <= activationStores) {
          EXPECT_FALSE(active);
        }
        if (finished) {
          EXPECT_TRUE(active);
        }
      });
  EXPECT_GT(total, activationStores);
  EXPECT_GT(opened, 0u);
  EXPECT_GT(closed, activationStores);
  EXPECT_GT(firstOpened, activationStores);
}

// The restart's sweep boots with the two steps of the high boot that it
// depends on after the bring-up: the timer class's state of this boot, set
// up by the class's own ReinitializeClass as the pass over the system
// classes calls it (the restart waits for the trash sound on a timer), and
// the cleaning of references to deleted objects, whose end deletes the raw
// clusters the bring-up did not keep (a destroyed package's).
void BootWithTheTimerClass() {
  BootWorld::Boot();
  ClassMethod(kTimerClass, kReinitializeClassOperation);
  CleanReferencesToDeleted(nilObject);
}

class PackageDestroyPowerLossTest : public BootChangesTest {
 protected:
  Board::RebootHarness harness{&BootWithTheTimerClass};
};

TEST_F(PackageDestroyPowerLossTest, PackingUpAndDestroyingCutAnywhereLeaveThePackageAsItWasPackedUpOrGone) {
  const std::vector<uint8_t> clique{5, 'C', 'h', 'e', 's', 's'};
  RAMReference package, contents;
  const KeptAcrossBoots kept({&package, &contents});
  auto prepare = [&] {
    harness.PowerOn();
    package = ReadPackageInto(MainRAMHeap(), PlainPackageBytes());
    contents = ContentsOf(package);
    ExportContents(package, clique);
    Commit(package);
    PackageCluster_ActivatePackage(package);
    System_CommitAllChanges(kSystemClass);
  };
  uint64_t packUpStores = 0;
  auto work = [&] {
    PackageCluster_SetActive(package, false);
    if (packUpStores == 0) packUpStores = Board::StoresCounted();
    PackageCluster_DestroySoon(package);
    // The user actor's next turn runs the restart the two queued.
    Semaphore_CheckPendingRun(true);
  };

  ClearDebugLog();
  prepare();
  const ObjectState contentsBefore = StateOf(contents);
  Board::StartCountingStores();
  ASSERT_EQ(Board::RunUntilStopped(work), Board::BoardStop::kWarmReset) << "the restart resets the device";
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, packUpStores);
  ExpectEverySendFoundItsMethod();

  const RAMReference first = package;
  uint32_t open = 0, packedUp = 0, gone = 0;
  for (uint64_t n = 0; n <= total; ++n) {
    SCOPED_TRACE("cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
    ClearDebugLog();
    prepare();
    ASSERT_EQ(package, first) << "the preparation is not repeatable";
    RecordStop(kEmergencyShutdown);
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop = Board::RunUntilStopped(work);
    const FailedChecksSince checks;
    if (stop == Board::BoardStop::kWarmReset) {
      EXPECT_EQ(TheVault().ShutdownReason(), kSilentShutdown);
    }
    harness.Reboot();
    Board::DisarmPowerLoss();
    EXPECT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kWarmReset);
    // Until DestroySoon has begun the cluster is kept.
    if (n <= packUpStores) {
      EXPECT_TRUE(Listed(package));
    }
    if (!Listed(package)) {
      EXPECT_FALSE(Present(package)) << "dropped with its cluster";
      EXPECT_FALSE(Present(contents));
      EXPECT_EQ(MainExport(clique), std::make_pair(dsNone, 0u));
      ++gone;
    } else {
      EXPECT_EQ(gone, 0u) << "once dropped, a later cut never brings the package back";
      EXPECT_EQ(StateOf(contents), contentsBefore) << "kept, the package keeps its objects";
      const PackageClusterRecord record(Locator::Of(package).BlockPointer());
      EXPECT_FALSE(record.ActiveUncommitted());
      const bool active = PackageCluster_Active(package);
      EXPECT_EQ(MainExport(clique),
                active ? std::make_pair(dsExport, contents.Value()) : std::make_pair(dsNone, 0u));
      EXPECT_EQ(active, n < packUpStores) << "packing up clears the package's bits at once";
      if (active) {
        EXPECT_EQ(packedUp, 0u);
        ++open;
      } else {
        ++packedUp;
      }
    }
    if (n == total) {
      EXPECT_FALSE(Listed(package)) << "the restart drops the destroyed package";
    }
    ExpectEverySendFoundItsMethod();
    ExpectBootedSoundly();
    checks.ExpectNone();
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_GT(open, 0u);
  EXPECT_GT(gone, 0u);
}

}  // namespace
}  // namespace boot_changes
