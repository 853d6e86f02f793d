// A package the kit compiled and linked over the system's definitions as
// the build installs them (tests/fixtures/SystemLists/lists.odef): a script
// with its constant pool and a list of each kind, read by the system's
// package reader into the linked system and read back through the system's
// own list and constant pool operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FrozenBytes.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/ByteList.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ClassOperationNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/IntrinsicNumberList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ConstantPool.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"
#include "Underpinnings/Packages/PackageCluster.h"

namespace {

namespace fs = std::filesystem;

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t WordOf(RAMReference object, uint32_t index) {
  return Board::Load32(Locator::Of(object).BlockPointer() + 4 * index);
}

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }

std::vector<uint32_t> Values(RAMReference list, OperationNumber at) {
  std::vector<uint32_t> values;
  for (uint32_t i = 1; i <= Count(list); ++i) values.push_back(uint32_t(ObjectMethod(list.Value(), at, Arguments(i))));
  return values;
}

class SystemListsReadingTest : public ::testing::Test {
 protected:
  SystemListsReadingTest() {
    world.harness.PowerOn();
    ClearDebugLog();
  }

  // The package's contents object lists its objects in its installation
  // list (its sixth word).
  std::vector<RAMReference> PackageObjects() {
    Bytes bytes = FileBytes(SYSTEM_LISTS_PACKAGE);
    EXPECT_FALSE(bytes.empty());
    BytesInput input(bytes, iFlattenerDecodingError);
    RAMReference package = nilObject;
    RAMReference failed = Try([&] { package = Flattener_ReadFrozenPackage(input, MainRAMHeap()); });
    EXPECT_TRUE(failed.IsNil()) << "the read failed";
    if (package.IsNil()) return {};
    RAMReference contents(ReadWordField(package, PackageClusterFields::packageContentsOffset));
    EXPECT_FALSE(contents.IsNil());
    if (contents.IsNil()) return {};
    RAMReference all(WordOf(contents, 5));
    EXPECT_EQ(Object_ClassNumberOfObject(all), kObjectListClass);
    std::vector<RAMReference> objects;
    for (uint32_t i = 1; i <= Count(all); ++i)
      objects.push_back(RAMReference(uint32_t(ObjectMethod(all.Value(), kAtOperation, Arguments(i)))));
    return objects;
  }

  BootWorld world{BootImage::kLinked};
};

TEST_F(SystemListsReadingTest, EachListAndTheScriptsPoolReadBackThroughTheSystemsOperations) {
  std::vector<RAMReference> objects = PackageObjects();
  ASSERT_EQ(objects.size(), 7u);
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "no check failed and nothing was noted";

  struct ListCase {
    const char* name;
    ClassNumber classNumber;
    OperationNumber at;
    std::vector<uint32_t> values;
  } lists[] = {
      {"bytes", kByteListClass, kByteAtOperation, {1, 254}},
      {"integers", kIntegerListClass, kIntegerAtOperation, {uint32_t(-5), 70000, 7}},
      // A shorter element is read into the high bytes of the word.
      {"halfwords", kDataListClass, kValueAtOperation, {0x01020000, 0x03040000}},
      // The system's own numbers keep their values: the package imports
      // nothing and defines none of them.
      {"classes", kClassNumberListClass, kClassNumberAtOperation,
       {kObjectListClass.Value(), kByteListClass.Value(), kClassOperationNumberListClass.Value()}},
      {"operations", kOperationNumberListClass, kOperationNumberAtOperation, {kCountOperation.Value()}},
      {"intrinsics", kIntrinsicNumberListClass, kIntrinsicNumberAtOperation, {kNewTransientIntrinsic.Value()}},
  };
  for (size_t i = 0; i < std::size(lists); ++i) {
    const ListCase& c = lists[i];
    RAMReference list = objects[i + 1];
    EXPECT_EQ(Object_ClassNumberOfObject(list), c.classNumber) << c.name;
    EXPECT_EQ(Values(list, c.at), c.values) << c.name;
  }

  // The script: its pool's constants in the
  // order of the kinds (the signature, then the integer).
  RAMReference script = objects[0];
  ASSERT_EQ(Object_ClassNumberOfObject(script), kScriptedMethodClass);
  RAMReference pool(ReadWordField(script, ScriptedMethodFields::constantPoolOffset));
  ASSERT_FALSE(pool.IsNil());
  RAMReference signature(ConstantPool_LoadConstant(pool, ReadHalfwordField(script, ScriptedMethodFields::typeSignatureIndexOffset)));
  ASSERT_FALSE(signature.IsNil());
  EXPECT_EQ(Values(signature, kByteAtOperation), (std::vector<uint32_t>{7, 6, 6})) << "(Reference, Signed) -> Signed";
  bool found = false;
  for (uint32_t index = 1; index <= 4; ++index) found = found || ConstantPool_LoadConstant(pool, index) == 70000;
  EXPECT_TRUE(found) << "the pool holds the pushed integer";
}

}  // namespace
