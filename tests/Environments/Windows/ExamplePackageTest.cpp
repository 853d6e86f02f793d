// The example package Garden as its Makefile builds it over the system's
// installed definitions, read into the simulator booted from the image the
// build links: one package, named as its contents say, whose classes are
// found as the system finds them and whose objects are the ones its object
// definitions give, the bed listing both roses. Its host form installs
// into the running simulator, runs its native operation and its script,
// and installs again from the same file once it was removed; so it does
// when the program itself installs it from its command line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Environments/Windows/CommandLine.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "ObjectWorldFixture/ClusterObjects.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

// The example's tests take turns: run side by side, one simulator's load
// of the host form failed now and then while another process had it
// loaded (the cause is not yet found), so each holds a lock on a file
// beside the package for its whole run.
class ExampleTurn {
 public:
  ExampleTurn()
      : fd_(open((std::string(TAVEL_EXAMPLE_HOST_PACKAGE) + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~ExampleTurn() {
    if (fd_ >= 0) close(fd_);
  }
  ExampleTurn(const ExampleTurn&) = delete;
  ExampleTurn& operator=(const ExampleTurn&) = delete;

 private:
  int fd_;
};

using C = CodePackageClusterFields;

constexpr uint32_t kGardenClasses = 3;  // Plant, Rose and the class of the rose with a script
constexpr ClassNumber kUnlinkedClassWithInstances{1303};
constexpr ClassNumber kUnlinkedScriptClass{1304};

uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}

bool Listed(RAMReference list, RAMReference object) {
  for (uint32_t i = 1; i <= Count(list); ++i)
    if (At(list, i) == object) return true;
  return false;
}

uint32_t gResets = 0;

class ExamplePackageTest : public ::testing::Test {
 protected:
  ExampleTurn turn;
  ExamplePackageTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
  }
  ~ExamplePackageTest() override {
    gWellKnownResetOnHost = nullptr;
    ResetPackageAssociations();
  }

  // The user actor's run-soon work: the restart the system scheduled
  // commits and resets the device, and the host restarts it.
  static void RestartAsScheduled() {
    gResets = 0;
    gWellKnownResetOnHost = [] { ++gResets; };
    HandleInputs();
    gWellKnownResetOnHost = nullptr;
    EXPECT_EQ(gResets, 1u) << "the restart ran";
    if (gResets != 0) RestartSimulatedDevice();
  }

  SimulatorWorld world;
};

// The package's operations Petals and Grow, first and second of its range.
struct Garden {
  RAMReference package;
  OperationNumber petals, grow;
  std::vector<RAMReference> plants;
};

// The operations and plants of an active Garden package.
Garden Of(RAMReference package) {
  Garden garden{};
  garden.package = package;
  EXPECT_TRUE(PackageCluster_Active(garden.package));
  EXPECT_EQ(ReadWordField(garden.package, C::CountOffset(CodeComponentKind::kOperation)), 2u);
  const uint32_t operations = ReadWordField(garden.package, C::Base1Offset(CodeComponentKind::kOperation));
  garden.petals = OperationNumber(operations);
  garden.grow = OperationNumber(operations + 1);
  const uint32_t first = ReadWordField(garden.package, C::Base1Offset(CodeComponentKind::kClass));
  for (uint32_t number = first; number < first + kGardenClasses; ++number)
    for (RAMReference object : ObjectsOfClass(garden.package, ClassNumber(number))) garden.plants.push_back(object);
  return garden;
}

Garden Opened(const std::string& file) {
  const RAMReference list = LoadPackageFile(file, false);
  // What the reading noted says why a file gave no package.
  EXPECT_EQ(Count(list), 1u) << testing::PrintToString(DebugLogLines());
  if (Count(list) != 1) return Garden{};
  PackageCluster_SetActive(At(list, 1), true);
  return Of(At(list, 1));
}

// The installed packages named `name`.
std::vector<RAMReference> InstalledNamed(const std::string& name) {
  std::vector<RAMReference> named;
  for (uint32_t i = 1; i <= Count(gAllPackagesList); ++i)
    if (PackageFileName(At(gAllPackagesList, i)) == name) named.push_back(At(gAllPackagesList, i));
  return named;
}

// The object lists of the package whose two elements are `plants`, in
// either order: the bed (the script's constant pool is another list).
uint32_t BedsOf(RAMReference package, const std::vector<RAMReference>& plants) {
  if (plants.size() != 2) return 0;
  const std::vector<std::vector<RAMReference>> orders = {plants, {plants[1], plants[0]}};
  uint32_t beds = 0;
  for (RAMReference candidate : ObjectsOfClass(package, kObjectListClass)) {
    if (Count(candidate) != 2) continue;
    const std::vector<RAMReference> listed = {At(candidate, 1), At(candidate, 2)};
    if (listed == orders[0] || listed == orders[1]) ++beds;
  }
  return beds;
}

uint32_t Send(RAMReference object, OperationNumber operation, uint32_t argument = 0) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(argument)));
}

TEST_F(ExamplePackageTest, TheExampleReadsInWithItsClassesAndItsBedOfRoses) {
  ClearDebugLog();
  const RAMReference list = LoadPackageFile(TAVEL_EXAMPLE_PACKAGE, false);
  ASSERT_EQ(Count(list), 1u);
  const RAMReference package = At(list, 1);
  EXPECT_EQ(PackageFileName(package), "Garden");
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "no check failed and nothing was noted";

  // Its classes under the numbers the reader gave its range, each an
  // unlinked class of the cluster; the objects of each.
  ASSERT_EQ(ReadWordField(package, C::CountOffset(CodeComponentKind::kClass)), kGardenClasses);
  const uint32_t first = ReadWordField(package, C::Base1Offset(CodeComponentKind::kClass));
  ASSERT_NE(first, 0u);
  std::vector<RAMReference> plants;
  uint32_t scriptClasses = 0;
  for (uint32_t number = first; number < first + kGardenClasses; ++number) {
    const RAMReference unlinked(
        uint32_t(ObjectMethod(package.Value(), kUnlinkedClassInClusterByNumberOperation, Arguments(number))));
    ASSERT_FALSE(unlinked.IsNil()) << "class " << number;
    EXPECT_EQ(Object_Cluster(unlinked), package);
    const ClassNumber kind = Object_ClassNumberOfObject(unlinked);
    EXPECT_TRUE(kind == kUnlinkedClassWithInstances || kind == kUnlinkedScriptClass) << kind.Value();
    if (kind == kUnlinkedScriptClass) ++scriptClasses;
    for (RAMReference object : ObjectsOfClass(package, ClassNumber(number))) plants.push_back(object);
  }
  EXPECT_EQ(scriptClasses, 1u) << "the rose that grows by its own script";
  ASSERT_EQ(plants.size(), 2u) << "the rose and the bud";

  // The bed: the one object list of the package (the script's constant
  // pool holds another) whose elements are the roses, in either order.
  EXPECT_EQ(BedsOf(package, plants), 1u);
}

// The rose's Petals is its field's getter; Grow runs the library's
// Plant_Grow, which adds to a count kept in the library's data from 100.
// The bud grows by its script, which doubles what it is asked and calls
// the inherited Grow. Removed, the package is gone after the restart; the
// same file installs it again, with the library loaded afresh.
TEST_F(ExamplePackageTest, TheHostFormRunsItsNativeOperationAndItsScriptAndInstallsAgainOnceRemoved) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  for (const char* round : {"installed", "installed again"}) {
    SCOPED_TRACE(round);
    Garden garden = Opened(TAVEL_EXAMPLE_HOST_PACKAGE);
    ASSERT_FALSE(garden.package.IsNil());
    ClearDebugLog();
    EXPECT_EQ(PackageFileName(garden.package), "Garden");
    ASSERT_EQ(garden.plants.size(), 2u) << "the rose and the bud";
    const bool roseFirst = Send(garden.plants[0], garden.petals) == 5;
    const RAMReference rose = garden.plants[roseFirst ? 0 : 1];
    const RAMReference bud = garden.plants[roseFirst ? 1 : 0];
    EXPECT_EQ(Send(rose, garden.petals), 5u);
    EXPECT_EQ(Send(bud, garden.petals), 3u);
    EXPECT_EQ(Send(rose, garden.grow, 7), 107u) << "the native Grow, on the library's first count";
    EXPECT_EQ(Send(bud, garden.grow, 4), 115u) << "the script grew by twice 4 through the native Grow";
    EXPECT_EQ(Send(rose, garden.grow, 1), 116u);
    EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "the sends failed no check and noted nothing";

    ObjectMethod(garden.package.Value(), kDestroySoonOperation);
    EXPECT_TRUE(Listed(gAllPackagesList, garden.package)) << "nothing goes before the restart";
    RestartAsScheduled();
    EXPECT_FALSE(Listed(gAllPackagesList, garden.package));
    EXPECT_TRUE(PackageAssociations().empty()) << "the host forgot the removed package";
  }
}

// What the program's run found of the package it installed from its
// command line.
struct InstalledRun {
  uint32_t installed = 0;      // packages named Garden once the system had booted
  bool installedInactive = false;
  bool classesFound = false;   // each class of its range an unlinked class of the package
  uint32_t beds = 0;
  uint32_t petals = 0, budPetals = 0, grown = 0, budGrown = 0;
  std::vector<std::string> noted;
};
InstalledRun gRun;

// Looks at the installed Garden, sends its operations and removes it, as a
// user's removal does.
void UseTheInstalledGardenAndRemoveIt() {
  const std::vector<RAMReference> installed = InstalledNamed("Garden");
  gRun.installed = uint32_t(installed.size());
  if (installed.size() == 1) {
    // Installed inactive, as its contents ask (autoActivate 0): opened as
    // the user opens it.
    gRun.installedInactive = !PackageCluster_Active(installed[0]);
    PackageCluster_SetActive(installed[0], true);
    const Garden garden = Of(installed[0]);
    ClearDebugLog();
    const uint32_t first = ReadWordField(garden.package, C::Base1Offset(CodeComponentKind::kClass));
    gRun.classesFound = first != 0;
    for (uint32_t number = first; number < first + kGardenClasses; ++number)
      gRun.classesFound &= !RAMReference(uint32_t(ObjectMethod(garden.package.Value(),
                                                               kUnlinkedClassInClusterByNumberOperation,
                                                               Arguments(number))))
                                .IsNil();
    gRun.beds = BedsOf(garden.package, garden.plants);
    if (garden.plants.size() == 2) {
      const bool roseFirst = Send(garden.plants[0], garden.petals) == 5;
      const RAMReference rose = garden.plants[roseFirst ? 0 : 1];
      const RAMReference bud = garden.plants[roseFirst ? 1 : 0];
      gRun.petals = Send(rose, garden.petals);
      gRun.budPetals = Send(bud, garden.petals);
      gRun.grown = Send(rose, garden.grow, 7);
      gRun.budGrown = Send(bud, garden.grow, 4);
    }
    gRun.noted = DebugLogLines();
    // The user actor's run-soon work then asks for the restart, which the
    // program serves from its loop before it closes.
    ObjectMethod(garden.package.Value(), kDestroySoonOperation);
    HandleInputs();
  }
  MainLoop()->Post({Host::MessageKind::kClose});
}

class ExamplePackageInTavelsimTest : public ExampleTurn, public headless_tavelsim::Folder, public ::testing::Test {
 protected:
  ExamplePackageInTavelsimTest() { ResetPackageAssociations(); }
  ~ExamplePackageInTavelsimTest() override { ResetPackageAssociations(); }
};

// The program installs the package named after -install once the system
// has booted; opened, its classes are there, its getter, native Grow and script
// answer, and its bed lists both roses. Removed and restarted, the package
// is gone and the host forgets its library; the program installs the same
// file again and it answers as at first, its library's count afresh.
TEST_F(ExamplePackageInTavelsimTest, TheProgramInstallsTheExampleFromItsCommandLineAndAgainOnceItWasRemoved) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  for (const char* round : {"installed", "installed again"}) {
    SCOPED_TRACE(round);
    gRun = {};
    TavelsimStart start = headless_tavelsim::HeadlessStart(dir, &UseTheInstalledGardenAndRemoveIt);
    start.arguments = {"-install", TAVEL_EXAMPLE_HOST_PACKAGE, "-no-visible-window"};
    EXPECT_EQ(RunTavelsim(start), 0);
    EXPECT_TRUE(PackageFileQueue().empty());
    ASSERT_EQ(gRun.installed, 1u) << "one package Garden once the system had booted";
    EXPECT_TRUE(gRun.installedInactive) << "its contents do not ask to be activated";
    EXPECT_TRUE(gRun.classesFound);
    EXPECT_EQ(gRun.beds, 1u) << "the bed lists the rose and the bud";
    EXPECT_EQ(gRun.petals, 5u);
    EXPECT_EQ(gRun.budPetals, 3u);
    EXPECT_EQ(gRun.grown, 107u) << "the native Grow, on the library's first count";
    EXPECT_EQ(gRun.budGrown, 115u) << "the script grew by twice 4 through the native Grow";
    EXPECT_EQ(gRun.noted, std::vector<std::string>{}) << "the sends failed no check and noted nothing";
    EXPECT_TRUE(InstalledNamed("Garden").empty()) << "removed by the restart";
    EXPECT_TRUE(PackageAssociations().empty()) << "the host forgot the removed package";
  }
}

}  // namespace
