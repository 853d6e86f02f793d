#include "SystemImageFixture/SystemClassBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t N = kNativeMethodKind;

// Given out of order: the stored lists are by number.
LinkedSystemClass Sample() {
  LinkedSystemClass sample;
  sample.number = ClassNumber(900);
  sample.classOfClassObject = kClassWithInstancesClass;
  sample.implementation = {1};
  sample.interfaces = {1, 1310};
  sample.operations = {MethodEntry::Make(N, 0x30, 0x10000101), MethodEntry::Make(N, 0x12, 0x10000102)};
  sample.classOperations = {MethodEntry::Make(N, 0x16, 0x10000103)};
  sample.immediate = {1};
  sample.extraInterfaces = {1310};
  sample.fieldFormats = {1, 2, 3, 4};
  sample.intrinsics = {MethodEntry::Make(N, 0x2c8, 0x10000104)};
  sample.fixedFormat = {1, 2, 3, 4};
  return sample;
}

LinkedSystemClass Inline() {
  LinkedSystemClass inlined;
  inlined.number = ClassNumber(901);
  inlined.classOfClassObject = kClassWithInstancesClass;
  inlined.implementation = {1};
  inlined.immediate = {1};
  inlined.fieldFormats = {5, 9};
  return inlined;
}

// A class over Object taking in the mixin 2487, whose fields start at 8.
LinkedSystemClass WithMixin() {
  LinkedSystemClass mixing;
  mixing.number = ClassNumber(2486);
  mixing.classOfClassObject = kClassWithInstancesClass;
  mixing.implementation = {2487, 1};
  mixing.mixinOffsets = {{ClassNumber(2487), 8}};
  return mixing;
}

// The class object, written out by hand: fields (precedence list 12,
// operations 24, class operations 44, 0, interface list 16, mixin starts
// 56), the precedence list {1}, the interface list {1, 1310}, two bytes to
// the word, the two operations by number, the class operation, no mixins.
const Bytes kSampleClassObject = {
    0x00, 0x0C, 0x00, 0x18, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x38,  // fields
    0x00, 0x01, 0x00, 0x01,                                                  // precedence
    0x00, 0x02, 0x00, 0x01, 0x05, 0x1E, 0x00, 0x00,                          // interfaces, pad
    0x80, 0x02, 0x00, 0x00, 0x41, 0x00, 0x00, 0x12, 0x10, 0x00, 0x01, 0x02,  // operations
    0x41, 0x00, 0x00, 0x30, 0x10, 0x00, 0x01, 0x01,                          //
    0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x16, 0x10, 0x00, 0x01, 0x03,  // class operations
    0x00, 0x00, 0x00, 0x00,                                                  // mixin starts
};

// A class object with a mixin: fields (precedence list 12, no methods,
// interface list 18, mixin starts 24), the precedence list {2487, 1}, the
// sorted interface list {1, 2487}, then one mixin start: 2487 at 8.
const Bytes kWithMixinClassObject = {
    0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x18,  // fields
    0x00, 0x02, 0x09, 0xB7, 0x00, 0x01,                                      // precedence
    0x00, 0x02, 0x00, 0x01, 0x09, 0xB7,                                      // interfaces
    0x00, 0x01, 0x00, 0x00, 0x09, 0xB7, 0x00, 0x08,                          // mixin starts
};

// The unlinked class: fields (superclasses 12, operations 24, fields format
// at 20, intrinsics 44, class operations 56, extra interfaces 16), the
// superclass {1}, the extra interface {1310}, four words' formats, a byte
// to the word, then the three method lists.
const Bytes kSampleUnlinkedClass = {
    0x00, 0x0C, 0x00, 0x18, 0x00, 0x14, 0x00, 0x2C, 0x00, 0x38, 0x00, 0x10,  // fields
    0x00, 0x01, 0x00, 0x01,                                                  // superclasses
    0x00, 0x01, 0x05, 0x1E,                                                  // extra interfaces
    0x04, 0x12, 0x34, 0x00,                                                  // fields format, pad
    0x80, 0x02, 0x00, 0x00, 0x41, 0x00, 0x00, 0x12, 0x10, 0x00, 0x01, 0x02,  // operations
    0x41, 0x00, 0x00, 0x30, 0x10, 0x00, 0x01, 0x01,                          //
    0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x02, 0xC8, 0x10, 0x00, 0x01, 0x04,  // intrinsics
    0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x16, 0x10, 0x00, 0x01, 0x03,  // class operations
};

// Two words fit in the fields-format halfword: bit 15, the count 2 at bit
// 12, word 0's format in bits 0-3 and word 1's in bits 4-7.
const Bytes kInlineUnlinkedClass = {
    0x00, 0x0C, 0x00, 0x00, 0xA0, 0x95, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
};

TEST(SystemClassBlocksTest, TheStoredFormsMatchTheirHandWrittenBytes) {
  EXPECT_EQ(SystemClassObjectBytes(Sample()), kSampleClassObject);
  EXPECT_EQ(SystemUnlinkedClassBytes(Sample()), kSampleUnlinkedClass);
  EXPECT_EQ(SystemUnlinkedClassBytes(Inline()), kInlineUnlinkedClass);
  EXPECT_EQ(SystemClassObjectBytes(WithMixin()), kWithMixinClassObject);
  EXPECT_EQ(SystemUnlinkedClassClass(Sample()), kUnlinkedClassWithInstancesClass);
  LinkedSystemClass scripted = Inline();
  scripted.classOfClassObject = kScriptClassClass;
  EXPECT_EQ(SystemUnlinkedClassClass(scripted), kUnlinkedScriptClassClass);
  // An odd count leaves the last low nibble 0.
  const uint8_t three[] = {1, 2, 0xF};
  EXPECT_EQ(AbbreviatedClassBytes(three), (Bytes{0x03, 0x12, 0xF0}));
  EXPECT_EQ(AbbreviatedClassBytes({}), (Bytes{0x00}));
}

TEST(SystemClassBlocksTest, AClassBeyondATransferLimitIsRefused) {
  std::vector<MethodEntry> many;
  for (uint32_t i = 0; i <= maxTransferMethods; ++i) many.push_back(MethodEntry::Make(N, 0x100 + i, 0x10000101));
  LinkedSystemClass tooMany = Inline();
  tooMany.operations = many;
  EXPECT_THROW(SystemClassObjectBytes(tooMany), std::length_error);
  EXPECT_THROW(SystemUnlinkedClassBytes(tooMany), std::length_error);
  LinkedSystemClass tooManyMixins = WithMixin();
  tooManyMixins.mixinOffsets.assign(maxMixinOffsets + 1, {ClassNumber(2487), 8});
  EXPECT_THROW(SystemClassObjectBytes(tooManyMixins), std::length_error);
  std::vector<uint8_t> words(kMaxFixedFormatWords + 1, 1);
  EXPECT_THROW(AbbreviatedClassBytes(words), std::length_error);
}

// Built without a world, the class object of every linked class must be
// byte for byte what the running system's Init makes of its parts.
TEST(SystemClassBlocksTest, EveryLinkedClassObjectIsWhatInitMakesOfIt) {
  ClassWorldFixture world;
  const auto made = [&](const LinkedSystemClass& linked) {
    RAMReference classObject = world.World().NewObject(linked.classOfClassObject, kClassObjectFixedSize);
    auto implementation = std::make_unique<SuperclassList>();
    auto interfaces = std::make_unique<SuperclassList>();
    auto operations = std::make_unique<MethodList>();
    auto classOperations = std::make_unique<MethodList>();
    auto mixins = std::make_unique<MixinFieldOffsetsList>();
    for (uint32_t number : linked.implementation) implementation->classes[implementation->numClasses++] = ClassNumber(number);
    for (uint32_t number : linked.interfaces) interfaces->classes[interfaces->numClasses++] = ClassNumber(number);
    for (const MethodEntry& entry : linked.operations) operations->methods[operations->numMethods++] = entry;
    for (const MethodEntry& entry : linked.classOperations)
      classOperations->methods[classOperations->numMethods++] = entry;
    for (const MixinFieldsOffset& offset : linked.mixinOffsets) mixins->offsets[mixins->numOffsets++] = offset;
    NewClassWithInstancesParameters parameters{implementation.get(), interfaces.get(), operations.get(),
                                               nullptr,              classOperations.get(), mixins.get()};
    ClassWithInstances_Init(classObject, parameters);
    Bytes bytes(Object_ObjectSize(classObject));
    Board::ReadBytes(Locator::Of(classObject).BlockPointer(), bytes.data(), uint32_t(bytes.size()));
    return bytes;
  };
  EXPECT_EQ(SystemClassObjectBytes(WithMixin()), made(WithMixin()));
  uint32_t withMixins = 0;
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes) {
    EXPECT_EQ(SystemClassObjectBytes(linked), made(linked)) << linked.number.Value();
    if (!linked.mixinOffsets.empty()) ++withMixins;
  }
  EXPECT_GT(withMixins, 0u) << "no linked class with mixins was compared";
}

// The fixed part of an instance: the package clusters' records are the
// known sizes, the block cluster's words first and the class's own last.
TEST(SystemClassBlocksTest, LinkedFixedFormatsAddUpToTheRecords) {
  struct Case {
    uint32_t classNumber;
    uint32_t size;
  };
  const Case cases[] = {
      {1306, PackageClusterFields::size},
      {1307, CodePackageClusterFields::size},
      {1336, SystemPackageClusterFields::size},
  };
  const LinkedSystemClass* blockCluster = FindLinkedSystemClass(ClassNumber(1351));
  ASSERT_NE(blockCluster, nullptr);
  EXPECT_EQ(blockCluster->fixedFormat, blockCluster->fieldFormats);
  for (const Case& c : cases) {
    const LinkedSystemClass* linked = FindLinkedSystemClass(ClassNumber(c.classNumber));
    ASSERT_NE(linked, nullptr) << c.classNumber;
    const std::vector<uint8_t>& format = linked->fixedFormat;
    EXPECT_EQ(4 * format.size(), c.size) << c.classNumber;
    ASSERT_GE(format.size(), blockCluster->fieldFormats.size());
    EXPECT_TRUE(std::equal(blockCluster->fieldFormats.begin(), blockCluster->fieldFormats.end(), format.begin()))
        << c.classNumber;
    ASSERT_GE(format.size(), linked->fieldFormats.size());
    EXPECT_TRUE(std::equal(linked->fieldFormats.begin(), linked->fieldFormats.end(),
                           format.end() - std::ptrdiff_t(linked->fieldFormats.size())))
        << c.classNumber;
  }
}

// The unlinked parts are the image's: the immediate superclasses as the
// definitions list them, and the intrinsics each class carries (every one
// the image's table fills is carried by exactly one class, with the table's
// routine).
TEST(SystemClassBlocksTest, TheLinkedClassesCarryTheirUnlinkedParts) {
  struct Case {
    uint32_t classNumber;
    std::vector<uint32_t> immediate;
  };
  const Case cases[] = {
      {1, {}},
      {1351, {1}},
      {1336, {1307}},
      {1309, {1315, 1348}},  // PrivateHandlesGenerationsItself, then ObjectCluster, as declared
  };
  for (const Case& c : cases) {
    const LinkedSystemClass* linked = FindLinkedSystemClass(ClassNumber(c.classNumber));
    ASSERT_NE(linked, nullptr) << c.classNumber;
    EXPECT_EQ(linked->immediate, c.immediate) << c.classNumber;
  }
  std::map<uint32_t, CodeWord> carried;
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes)
    for (const MethodEntry& entry : linked.intrinsics)
      EXPECT_TRUE(carried.emplace(entry.Number(), entry.codeAddress).second)
          << "intrinsic " << entry.Number() << " carried twice";
  const std::vector<LinkedIntrinsic>& table = TheLinkedSystemClasses().intrinsics;
  ASSERT_FALSE(table.empty());
  for (const LinkedIntrinsic& intrinsic : table) {
    auto found = carried.find(intrinsic.number);
    ASSERT_NE(found, carried.end()) << "intrinsic " << intrinsic.number;
    EXPECT_EQ(found->second, intrinsic.code) << "intrinsic " << intrinsic.number;
  }
}

}  // namespace
