// The package Mail as the kit built it from its sources at build time (its
// objects compiled, linked into a frozen package, its native code joined
// by the package builder), read by the system's package reader into the
// main RAM heap of the system the build links: the receiver knows the
// system's classes as the compiled definitions lay them out, so what the
// linker wrote of them must agree word for word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "FrozenBytes.h"
#include "ObjectWorldFixture/ClusterObjects.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"

namespace {

namespace fs = std::filesystem;
using C = CodePackageClusterFields;

// The classes Mail.cdef defines.
constexpr uint32_t kMailClasses = 17;
constexpr ClassNumber kSoftwarePackageContents{267};
constexpr ClassNumber kPatchPackageCluster{1349};
constexpr ClassNumber kUnlinkedClassWithInstances{1303};

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t WordOf(RAMReference object, uint32_t index) {
  return Board::Load32(Locator::Of(object).BlockPointer() + 4 * index);
}

// Through the text class's own functions: the linked Text class answers
// no operations yet.
std::string TextOf(RAMReference text) {
  if (text.IsNil()) return "<nil>";
  std::string characters;
  TextRange whole{0, Text_TextLength(text)};
  Text_EachTextRunInRange(
      text, &whole, nilObject,
      [](const char16_t* run, uint32_t count, RAMReference, void* p) -> uint32_t {
        for (uint32_t i = 0; i < count; ++i) static_cast<std::string*>(p)->push_back(char(run[i]));
        return 0;
      },
      &characters);
  return characters;
}

class LinkedPackageReadingTest : public ::testing::Test {
 protected:
  LinkedPackageReadingTest() {
    // The texts' routines (names come out as texts), bound into the image.
    InstallTextRoutines();
    world.BindAgain();
    world.harness.PowerOn();
    ClearDebugLog();
  }

  // The package read into the main heap; a failure names its exception.
  RAMReference ReadMail() {
    Bytes bytes = FileBytes(fs::path(MAIL_PACKAGE_CHAIN) / "Mail.frozen");
    EXPECT_FALSE(bytes.empty());
    BytesInput input(bytes, iFlattenerDecodingError);
    RAMReference package = nilObject;
    RAMReference failed = Try([&] { package = Flattener_ReadFrozenPackage(input, MainRAMHeap()); });
    EXPECT_TRUE(failed.IsNil()) << "the read failed";
    return package;
  }

  BootWorld world{BootImage::kLinked};
};

TEST_F(LinkedPackageReadingTest, ThePackageTheKitBuiltReadsWithItsClassesContentsAndSharedObject) {
  RAMReference package = ReadMail();
  ASSERT_FALSE(package.IsNil());
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "no check failed and nothing was noted";

  // The package cluster, of the class the linker gave it (Mail patches a
  // system operation), listed among the packages.
  EXPECT_EQ(Object_ClassNumberOfObject(package), kPatchPackageCluster);
  EXPECT_TRUE(Object_Implements(package, kCodePackageClusterClass));
  bool listed = false;
  for (uint32_t i = 1; i <= uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation)); ++i)
    listed = listed || RAMReference(uint32_t(ObjectMethod(gAllPackagesList.Value(), kAtOperation, Arguments(i)))) == package;
  EXPECT_TRUE(listed);

  // Its classes under the fresh numbers the reader gave its range, found as
  // the system finds them (through the cluster's operation): each an
  // unlinked class of the cluster.
  ClassNumber first(ReadWordField(package, C::Base1Offset(CodeComponentKind::kClass)));
  EXPECT_EQ(ReadWordField(package, C::CountOffset(CodeComponentKind::kClass)), kMailClasses);
  ASSERT_FALSE(first.IsZero());
  for (uint32_t i = 0; i < kMailClasses; ++i) {
    RAMReference unlinked(uint32_t(
        ObjectMethod(package.Value(), kUnlinkedClassInClusterByNumberOperation, Arguments(first.Value() + i))));
    ASSERT_FALSE(unlinked.IsNil()) << "class " << first.Value() + i;
    EXPECT_EQ(Object_ClassNumberOfObject(unlinked), kUnlinkedClassWithInstances);
    EXPECT_EQ(Object_Cluster(unlinked), package);
  }

  // The contents object: named with the package's title, the dates in its
  // first four words.
  RAMReference contents(ReadWordField(package, PackageClusterFields::packageContentsOffset));
  ASSERT_FALSE(contents.IsNil());
  EXPECT_EQ(Object_ClassNumberOfObject(contents), kSoftwarePackageContents);
  EXPECT_EQ(TextOf(Object_FlatName(contents)), "Mail Center");
  EXPECT_EQ((std::vector<uint32_t>{WordOf(contents, 0), WordOf(contents, 1), WordOf(contents, 2), WordOf(contents, 3)}),
            (std::vector<uint32_t>{51544, 10000, 51544, 10000}));

  // The shared counter, found by its value through the cluster's table, its
  // words as Mail.odef gives them.
  std::vector<RAMReference> counters = ObjectsOfClass(package, ClassNumber(first.Value() + 2));
  ASSERT_EQ(counters.size(), 1u);
  RAMReference tally = counters[0];
  EXPECT_EQ(Object_SharedState(tally), objectIsShared);
  EXPECT_EQ(RAMReference(uint32_t(
                ObjectMethod(package.Value(), kFindMatchingSharedObjectOperation, Arguments(tally.Value())))),
            tally);
  EXPECT_EQ(WordOf(tally, 0), 7u);
  EXPECT_EQ(WordOf(tally, 1), 1u << 16 | 2u);
}

}  // namespace
