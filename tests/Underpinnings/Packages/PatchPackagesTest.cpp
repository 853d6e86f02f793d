// Which patch packages a newly read one may join, over listed package
// clusters whose names the test gives and contents that name the packages
// each replaces.
#include "Underpinnings/Packages/PatchPackages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // gAllPackagesList
#include "Underpinnings/ObjectFramework/NameDictionaryWorld.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageWalks.h"

namespace {

using namespace persistent_test;
using namespace name_test;

class PatchPackagesTest : public ::testing::Test, public NameDictionaryWorld {
 protected:
  PatchPackagesTest() {
    gTest = this;
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    world.SetFixedWords(kCodePackageClusterClass, CodePackageClusterFields::size / 4);
    world.SetFixedWords(kPatchPackageClusterClass, CodePackageClusterFields::size / 4 + 2);
    world.SetFixedWords(kPatchPackageContentsClass, PackageContentsFields::fieldCount + 1);
    gAllPackagesList = ObjectList_NewNonOwningList();
    StandInSystemRoutine(SystemRoutineCode::kObject_Name, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      auto found = gTest->names.find(uint32_t(self));
      return found == gTest->names.end() ? 0 : gTest->Text(found->second).Value();
    });
  }
  ~PatchPackagesTest() override {
    gAllPackagesList = nilObject;
    gTest = nullptr;
  }

  // A listed patch package of that name, replacing the packages named, one
  // a line, and kept after commits.
  RAMReference Listed(const std::string& name, bool active, const std::string& replaced = "") {
    NewPersistentClusterParameters parameters = Parameters();
    RAMReference p(uint32_t(ClassMethod(kPatchPackageClusterClass, kNewClusterClassOperation,
                                        Arguments(world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(p.IsNil());
    BlockClusterFields(p).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    PackageClusterRecord(Locator::Of(p).BlockPointer()).SetPackageFlags(active ? PackageClusterFields::kActive : 0);
    RAMReference contents = world.AddObject(plain, 4 * (PackageContentsFields::fieldCount + 1),
                                            kPatchPackageContentsClass);
    WriteWordField(contents, kReplacedPatchPackagesOffset, replaced.empty() ? 0 : Text(replaced).Value());
    WriteWordField(p, PackageClusterFields::packageContentsOffset, contents.Value());
    ObjectMethod(gAllPackagesList.Value(), kAddLastOperation, Arguments(p.Value()));
    names[p.Value()] = name;
    return p;
  }
  static bool Active(RAMReference p) {
    return (PackageClusterRecord(Locator::Of(p).BlockPointer()).PackageFlags() & PackageClusterFields::kActive) != 0;
  }
  static bool Kept(RAMReference p) {
    return (BlockClusterFields(p).Flags() & BlockClusterFields::kKeepAfterCommit) != 0;
  }

  std::map<uint32_t, std::string> names;

 private:
  static inline PatchPackagesTest* gTest = nullptr;
};

TEST_F(PatchPackagesTest, ANameIsTakenByAnActivePackageOrByOneItReplaced) {
  Listed("Chess fixes 2", true, "Chess fixes 1\nBoard fixes");
  Listed("Clock fixes", true);
  Listed("Draughts fixes", false, "Old draughts fixes");
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"Chess fixes 2", true},       {"Chess fixes 1", true},  {"Board fixes", true},
      {"Clock fixes", true},         {"Chess fixes", false},   {"Board", false},
      {"Draughts fixes", false},     {"Old draughts fixes", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PatchPackageCluster_FindPatchPackageOrReplacementByName(Text(c.name)), c.taken);
  }
}

TEST_F(PatchPackagesTest, AReplacerTakesOverTheActivePackagesItNamesAndATakenNameIsDropped) {
  RAMReference chess = Listed("Chess fixes", true);
  RAMReference board = Listed("Board fixes", true);
  RAMReference clock = Listed("Clock fixes", true);
  RAMReference draughts = Listed("Draughts fixes", false);
  RAMReference replacer = Listed("All fixes", false, "Chess fixes\nBoard fixes\nDraughts fixes");
  PatchPackageCluster_AdmitPatchPackage(replacer);
  EXPECT_TRUE(Active(replacer));
  EXPECT_TRUE(Kept(replacer));
  // Both it names are dropped at the next commit; the restart then boots
  // without them. Packages it does not name, or names but are not active,
  // stay as they were.
  EXPECT_FALSE(Kept(chess));
  EXPECT_FALSE(Kept(board));
  EXPECT_TRUE(Kept(clock));
  EXPECT_TRUE(Kept(draughts));
  for (RAMReference p : {chess, board, clock}) EXPECT_TRUE(Active(p));

  // A second copy of an active name, or of one replaced, is dropped itself.
  for (const char* name : {"Clock fixes", "Board fixes"}) {
    SCOPED_TRACE(name);
    RAMReference again = Listed(name, false, "Clock fixes");
    PatchPackageCluster_AdmitPatchPackage(again);
    EXPECT_FALSE(Active(again));
    EXPECT_FALSE(Kept(again));
    EXPECT_TRUE(Kept(clock));
  }
}

}  // namespace
