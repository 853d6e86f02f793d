/*
 * Checks the walks over a system's packages, the lookup of a package by component number, and the
 * validation run built on such a walk. A fixture builds five small packages, sets their activity
 * flags and number ranges by hand, and the tests compare the packages visited, in order, with
 * expected lists. The system package is reached through a global of its own and the others through
 * a global list, so the order of listing is the order expected of a walk. Callbacks collect what
 * they are handed through an untyped pointer, and their answer decides whether the walk goes on.
 */
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Utilities/Diagnostics/PackageValidation.h"
#include <string>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterWorld.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"

namespace {

using namespace persistent_test;
using C = CodePackageClusterFields;

// The system package cluster and four listed packages: A (active code
// package), B (inactive code package), P (active, not a code package) and
// D (active code package whose classes overlap the system's).
class PackageWalksTest : public ::testing::Test {
 protected:
  // The field sizes are set before the first package is made, and the list exists before anything
  // is added to it. The packages are listed in the order A, B, P, D, which the expected results
  // repeat.
  PackageWalksTest() {
    w.world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    w.world.SetFixedWords(kCodePackageClusterClass, C::size / 4);
    gAllPackagesList = ObjectList_NewNonOwningList();
    // Created without the active flag and never listed, yet the active walks are expected to visit
    // it first: they reach it through systemCluster, whatever its flag says.
    system = NewPackage(kCodePackageClusterClass, false);
    systemCluster = system;
    SetRange(system, CodeComponentKind::kClass, 100, 10);
    a = Listed(NewPackage(kCodePackageClusterClass, true));
    SetRange(a, CodeComponentKind::kClass, 200, 5);
    SetRange(a, CodeComponentKind::kOperation, 0x5000, 4);
    SetRange(a, CodeComponentKind::kClassOperation, 0x6000, 1);
    SetRange(a, CodeComponentKind::kIntrinsic, 0x700, 2);
    b = Listed(NewPackage(kCodePackageClusterClass, false));
    SetRange(b, CodeComponentKind::kClass, 300, 10);
    p = Listed(NewPackage(kPackageClusterClass, true));
    d = Listed(NewPackage(kCodePackageClusterClass, true));
    // Covers classes 105 to 124, so 105 to 109 lie in the system's range 100 to 109 as well. The
    // lookup cases use this overlap to show which package wins.
    SetRange(d, CodeComponentKind::kClass, 105, 20);
  }

  RAMReference NewPackage(ClassNumber k, bool active) {
    NewPersistentClusterParameters parameters = w.Parameters();
    RAMReference c(uint32_t(ClassMethod(k, kNewClusterClassOperation,
                                        Arguments(w.world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    // Writes the whole flags byte, so an inactive package has no flag set at all.
    WriteByteField(c, PackageClusterFields::flagsOffset, active ? PackageClusterFields::kActive : 0);
    return c;
  }
  static RAMReference Listed(RAMReference package) {
    ObjectMethod(gAllPackagesList.Value(), kAddLastOperation, Arguments(package.Value()));
    return package;
  }
  // A range holds count numbers starting at base: base 200 with count 5 means 200 to 204, and 205
  // is already outside.
  static void SetRange(RAMReference package, CodeComponentKind kind, uint32_t base, uint32_t count) {
    WriteWordField(package, C::Base1Offset(kind), base);
    WriteWordField(package, C::Base2Offset(kind), base + 0x1000);  // never looked at
    WriteWordField(package, C::CountOffset(kind), count);
  }
  // Runs a class-filtered walk to its end and returns the packages in visiting order. The lambda
  // captures nothing, as it must to convert to a plain function pointer, so the vector travels
  // through the void pointer; answering 0 keeps the walk going.
  static std::vector<RAMReference> Visited(uint32_t (*walk)(ClassNumber, ClusterObjectFunction, void*),
                                           ClassNumber k) {
    std::vector<RAMReference> visited;
    walk(
        k,
        [](RAMReference package, void* v) -> uint32_t {
          static_cast<std::vector<RAMReference>*>(v)->push_back(package);
          return 0;
        },
        &visited);
    return visited;
  }

  // Constructed before the constructor body runs, which already needs its heap and classes to make
  // packages.
  PersistentClusterWorld w;
  RAMReference system, a, b, p, d;
};

TEST_F(PackageWalksTest, WalksFilterByClassAndActivity) {
  using V = std::vector<RAMReference>;
  // Activity plays no part here, so B appears; the system package is absent because it is not in
  // the list. The class filter accepts subclasses: asking for the package class also yields code
  // packages, while asking for the code package class drops P.
  EXPECT_EQ(Visited(&PackageCluster_EachPackage, kPackageClusterClass), (V{a, b, p, d}));
  EXPECT_EQ(Visited(&PackageCluster_EachPackage, kCodePackageClusterClass), (V{a, b, d}));
  EXPECT_EQ(Visited(&PackageCluster_EachActivePackage, kPackageClusterClass), (V{system, a, p, d}));
  EXPECT_EQ(Visited(&PackageCluster_EachActivePackage, kCodePackageClusterClass), (V{system, a, d}));

  // A non-zero answer ends the walk and is answered.
  uint32_t calls = 0;
  // The system package comes first and its reference is not zero, so the callback answers 7 at
  // once and the count stays at 1.
  uint32_t answer = PackageCluster_EachActivePackage(
      kPackageClusterClass,
      [](RAMReference package, void* n) -> uint32_t {
        ++*static_cast<uint32_t*>(n);
        return package.Value() == 0 ? 0 : 7;
      },
      &calls);
  EXPECT_EQ(answer, 7u);
  EXPECT_EQ(calls, 1u);

  // With no list at all the active walk still has the system package to visit.
  gAllPackagesList = nilObject;
  EXPECT_EQ(Visited(&PackageCluster_EachActivePackage, kCodePackageClusterClass), (V{system}));
}

TEST_F(PackageWalksTest, APackageIsFoundByAComponentOfItsOwnRanges) {
  RAMReference object = w.NewObject(1);
  // Placed in A's own cluster, while the other object belongs to the world's cluster. A locator is
  // looked up by the cluster that holds the object, not by number ranges, so the second one is
  // answered with a cluster that was never listed as a package.
  RAMReference objectOfA = w.world.AddObject(a, 16, kThingClass);
  struct Case {
    DynamicInterchangeKind kind;
    uint32_t component;
    RAMReference expected;
  };
  const Case cases[] = {
      {dkClass, 100, system},   // the system package first
      {dkClass, 109, system},   // and before D, whose range overlaps it
      {dkClass, 110, d},        // past the system's range: D
      {dkClass, 124, d},
      {dkClass, 125, nilObject},
      {dkClass, 99, nilObject},
      {dkClass, 200, a},
      {dkClass, 204, a},
      {dkClass, 205, nilObject},
      {dkClass, 300, nilObject},  // B is not active
      {dkOperation, 0x5003, a},
      {dkOperation, 0x5004, nilObject},
      {dkOperation, 200, nilObject},  // kinds are kept apart
      {dkClassOperation, 0x6000, a},
      {dkIntrinsic, 0x701, a},
      {dkIntrinsic, 0x702, nilObject},
      {dkClass, 0x1000 + 200, nilObject},  // base 2 is not a range of its own
      {dkLocator, objectOfA.Value(), a},
      {dkLocator, object.Value(), w.cluster},
      {dkNone, 200, nilObject},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindPackageByComponent(c.kind, c.component), c.expected) << int(c.kind) << " " << c.component;
}

using Visits = std::vector<RAMReference>;

// The same collecting for walks that take no class argument.
Visits Collected(uint32_t (*walk)(ClusterObjectFunction, void*)) {
  Visits visited;
  walk(
      [](RAMReference package, void* v) -> uint32_t {
        static_cast<Visits*>(v)->push_back(package);
        return 0;
      },
      &visited);
  return visited;
}

uint32_t Record(RAMReference package, void* v) {
  static_cast<Visits*>(v)->push_back(package);
  return 0;
}

TEST_F(PackageWalksTest, AnActivationNotYetCommittedCountsAsActive) {
  // Both writes replace the flags byte: B gains a state that counts as active, and P loses
  // kActive, leaving only the failed state, which does not count.
  WriteByteField(b, PackageClusterFields::flagsOffset, PackageClusterFields::kActiveUncommitted);
  WriteByteField(p, PackageClusterFields::flagsOffset, PackageClusterFields::kActivateFailed);
  EXPECT_EQ(Visited(&PackageCluster_EachActivePackage, kPackageClusterClass), (Visits{system, a, b, d}));
  EXPECT_EQ(FindPackageByComponent(dkClass, 300), b);
}

TEST_F(PackageWalksTest, WalksOfROMAndOfOrdinaryPackagesAndOfOneVolume) {
  constexpr ClassNumber kPatch{1349};
  // The patch package is listed last and active, so only its class can keep it out of the walk
  // that excepts patches.
  w.world.classes.DefineClass(kPatch, {.precedence = {1307, 1306, 1309, 1315, 1348, 1351, 1}});
  w.world.SetFixedWords(kPatch, C::size / 4 + 2);
  RAMReference patch = Listed(NewPackage(kPatch, true));
  for (RAMReference rom : {system, d}) {
    BlockClusterFields fields(rom);
    // Adds the ROM flag to those already set, so the cluster's other flags survive.
    fields.SetFlags(fields.Flags() | BlockClusterFields::kIsROMCluster);
  }
  EXPECT_EQ(Visited(&PackageCluster_EachActiveROMPackage, kPackageClusterClass), (Visits{system, d}));
  // Of the active packages, the system and D drop out as ROM and the patch by its class; B was
  // never active.
  EXPECT_EQ(Collected(&PackageCluster_EachActivePackageExceptPatchOrROMPackages), (Visits{a, p}));

  // Every package of this world has its source on the world's volume.
  RAMReference volume(uint32_t(Send(a, kSourceContainerOperation)));
  ASSERT_FALSE(volume.IsNil());
  Visits onVolume, onOther;
  PackageCluster_EachPackageWithSourceOnVolume(kPackageClusterClass, volume, &Record, &onVolume);
  // B is included, so this walk ignores activity, and the unlisted system package is not visited.
  EXPECT_EQ(onVolume, (Visits{a, b, p, d, patch}));
  // Record only appends, so the vector is emptied before the second walk.
  onVolume.clear();
  PackageCluster_EachPackageWithSourceOnVolume(kCodePackageClusterClass, volume, &Record, &onVolume);
  EXPECT_EQ(onVolume, (Visits{a, b, d, patch}));
  // An object that is no package's source container matches nothing, so the callback is never
  // called.
  PackageCluster_EachPackageWithSourceOnVolume(kPackageClusterClass, w.NewObject(1), &Record, &onOther);
  EXPECT_TRUE(onOther.empty());
}

}  // namespace

// Validation over the walk's packages: one "validating" line for each
// active package, then "validating done", inside one open log. (The world's
// packages have no Name method: the lines of that are left aside.)
namespace {

class PackageValidationTest : public PackageWalksTest {};

// Without a given package the run covers the active ones, here system, A, P and D, hence four
// lines before the closing one. A package given by name is validated even when inactive, as B is.
TEST_F(PackageValidationTest, EachActivePackageIsValidatedInTurnAndTheRunEndsDone) {
  DebuggerOutputCapture host;
  // Keeps the text after the " # " mark of each log line, and of those only the ones beginning
  // with "validating", so other output cannot upset the comparison.
  auto validating = [] {
    std::vector<std::string> texts;
    for (const std::string& line : DebugLogLines()) {
      const std::string text = line.substr(line.find(" # ") + 3);
      if (text.rfind("validating", 0) == 0) texts.push_back(text);
    }
    return texts;
  };
  ClearDebugLog();
  // Compared again after each run: every opening of the log must be matched by a closing.
  const int32_t before = LogOpenCount();
  ValidateSystemOrPackages(nilObject);
  EXPECT_EQ(LogOpenCount(), before);
  const std::string one = "validating <debug text not available>";
  EXPECT_EQ(validating(), (std::vector<std::string>{one, one, one, one, "validating done"}));
  ClearDebugLog();
  ValidateSystemOrPackages(b);
  EXPECT_EQ(validating(), (std::vector<std::string>{one, "validating done"}));
  EXPECT_EQ(LogOpenCount(), before);
  ClearDebugLog();
}

}  // namespace
