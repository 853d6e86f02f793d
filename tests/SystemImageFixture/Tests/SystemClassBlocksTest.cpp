#include "SystemImageFixture/SystemClassBlocks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "SystemClassRows/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t N = kNativeMethodKind;
constexpr uint16_t kObjectOnly[] = {1};
constexpr uint16_t kTracksMoves[] = {1310};
constexpr uint8_t kFourWords[] = {1, 2, 3, 4};
constexpr uint8_t kTwoWords[] = {5, 9};
// Given out of order: the stored lists are by number.
constexpr SystemMethod kOperations[] = {{0x30, N, 0x10000101}, {0x12, N, 0x10000102}};
constexpr SystemMethod kClassOperations[] = {{0x16, N, 0x10000103}};
constexpr SystemMethod kIntrinsics[] = {{0x2c8, N, 0x10000104}};

constexpr SystemClass kSample{ClassNumber(900), "Sample",          kObjectOnly, kTracksMoves, kFourWords,
                              kOperations,      kClassOperations, kIntrinsics, kClassWithInstancesClass};
constexpr SystemClass kInline{ClassNumber(901), "Inline", kObjectOnly, {}, kTwoWords, {}, {}, {},
                              kClassWithInstancesClass};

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
  EXPECT_EQ(SystemClassObjectBytes(kSample), kSampleClassObject);
  EXPECT_EQ(SystemUnlinkedClassBytes(kSample), kSampleUnlinkedClass);
  EXPECT_EQ(SystemUnlinkedClassBytes(kInline), kInlineUnlinkedClass);
  EXPECT_EQ(SystemUnlinkedClassClass(kSample), kUnlinkedClassWithInstancesClass);
  // An odd count leaves the last low nibble 0.
  const uint8_t three[] = {1, 2, 0xF};
  EXPECT_EQ(AbbreviatedClassBytes(three), (Bytes{0x03, 0x12, 0xF0}));
  EXPECT_EQ(AbbreviatedClassBytes({}), (Bytes{0x00}));
}

TEST(SystemClassBlocksTest, ARowBeyondATransferLimitIsRefused) {
  std::vector<SystemMethod> many(maxTransferMethods + 1, SystemMethod{0x30, N, 0x10000101});
  for (uint32_t i = 0; i < many.size(); ++i) many[i].number = 0x100 + i;
  SystemClass tooMany = kInline;
  tooMany.operations = many;
  EXPECT_THROW(SystemClassObjectBytes(tooMany), std::length_error);
  EXPECT_THROW(SystemUnlinkedClassBytes(tooMany), std::length_error);
  std::vector<uint8_t> words(kMaxFixedFormatWords + 1, 1);
  EXPECT_THROW(AbbreviatedClassBytes(words), std::length_error);
}

// Built without a world, the class object of every row must be byte for
// byte what the running system's Init makes of the row.
TEST(SystemClassBlocksTest, EveryRowsClassObjectIsWhatInitMakesOfIt) {
  ClassWorldFixture world;
  for (const SystemClass& row : SystemClasses()) {
    RAMReference classObject = world.World().NewObject(row.classOfClassObject, kClassObjectFixedSize);
    InitSystemClassObject(classObject, row);
    Bytes made(Object_ObjectSize(classObject));
    Board::ReadBytes(Locator::Of(classObject).BlockPointer(), made.data(), uint32_t(made.size()));
    EXPECT_EQ(SystemClassObjectBytes(row), made) << row.name;
  }
}

// The fixed part of an instance: the words of the precedence list's classes
// root first, then the class's own; the package clusters' records are the
// known sizes, the block cluster's words first.
TEST(SystemClassBlocksTest, FixedFormatsAddUpToTheRecordsRootFirst) {
  struct Case {
    uint32_t classNumber;
    uint32_t size;
  };
  const Case cases[] = {
      {1306, PackageClusterFields::size},
      {1307, CodePackageClusterFields::size},
      {1336, SystemPackageClusterFields::size},
  };
  const SystemClass* blockCluster = FindSystemClass(ClassNumber(1351));
  ASSERT_NE(blockCluster, nullptr);
  for (const Case& c : cases) {
    const SystemClass* row = FindSystemClass(ClassNumber(c.classNumber));
    ASSERT_NE(row, nullptr) << c.classNumber;
    std::vector<uint8_t> format = SystemClassFixedFormat(*row);
    EXPECT_EQ(4 * format.size(), c.size) << row->name;
    ASSERT_GE(format.size(), blockCluster->fieldFormats.size());
    EXPECT_TRUE(std::equal(blockCluster->fieldFormats.begin(), blockCluster->fieldFormats.end(), format.begin()))
        << row->name;
    EXPECT_TRUE(std::equal(row->fieldFormats.begin(), row->fieldFormats.end(),
                           format.end() - std::ptrdiff_t(row->fieldFormats.size())))
        << row->name;
  }
}

// Immediate superclasses: the first of the precedence list, then the
// classes it does not already inherit (the mixins).
TEST(SystemClassBlocksTest, ImmediateSuperclassesLeaveOutInheritedClasses) {
  struct Case {
    uint32_t classNumber;
    std::vector<uint16_t> immediate;
  };
  const Case cases[] = {
      {1, {}},
      {1351, {1}},
      {1336, {1307}},
      {1309, {1315, 1348}},  // PrivateHandlesGenerationsItself, then ObjectCluster
  };
  for (const Case& c : cases) {
    const SystemClass* row = FindSystemClass(ClassNumber(c.classNumber));
    ASSERT_NE(row, nullptr) << c.classNumber;
    EXPECT_EQ(ImmediateSuperclasses(*row), c.immediate) << row->name;
  }
}

}  // namespace
