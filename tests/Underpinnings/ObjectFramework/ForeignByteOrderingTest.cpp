#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr ClassNumber kOneWordClass{50};
constexpr ClassNumber kMixedClass{51};
constexpr ClassNumber kListClass{52};

class ForeignByteOrderingTest : public ::testing::Test {
 protected:
  ForeignByteOrderingTest() {
    InstallSystemExceptions(world);
    world.InstallClassTables(1400);
    // Words: integer, halfwords; then a doubleword pair; then a reference.
    DefineClass(kMixedClass, {0x05, 0x41, 0x56, 0xD0});
    DefineClass(kListClass, {0x01, 0x00});
    // The fixed words of an unlinked class hold halfwords (offsets) only.
    DefineClass(kUnlinkedClassWithMethodsClass, {0x03, 0x11, 0x10});
  }
  void DefineClass(ClassNumber number, const Bytes& fixedFormat) {
    world.DefineClass(number, fixedFormat[0]);
    Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(number), 0, fixedFormat.data(),
                                 uint32_t(fixedFormat.size()));
  }
  RAMReference ObjectHolding(ClassNumber k, const Bytes& bytes, uint32_t flags = 0) {
    RAMReference object = world.NewObject(k, uint32_t(bytes.size()), flags);
    Address fields = Locator::Of(object).BlockPointer();
    for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(fields + i, bytes[i]);
    return object;
  }
  static Bytes BytesOf(RAMReference object) {
    Address fields = Locator::Of(object).BlockPointer();
    Bytes bytes(Object_ObjectSize(object));
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(fields + i);
    return bytes;
  }
  static RAMReference Swap(RAMReference object) {
    return Try([&] { Object_SwapFromForeignByteOrdering(object); });
  }

  ObjectWorldFixture world;
};

TEST_F(ForeignByteOrderingTest, EachFixedWordIsConvertedByItsFormat) {
  struct Case {
    uint8_t format;
    Bytes after;
  };
  // The bytes 1 2 3 4 in a one-word class of each format.
  const Case cases[] = {
      {0, {1, 2, 3, 4}},   // unstructured
      {1, {2, 1, 4, 3}},   // halfwords
      {2, {2, 1, 3, 4}},   // halfword, two bytes
      {3, {1, 2, 4, 3}},   // two bytes, halfword
      {4, {4, 3, 2, 1}},   // integer
      {7, {4, 3, 2, 1}},   // strong pointer
      {12, {4, 3, 2, 1}},  // intrinsic number
      {13, {4, 3, 2, 1}},  // strong object
      {14, {4, 3, 2, 1}},  // weak object
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    DefineClass(kOneWordClass, {0x01, uint8_t(c.format << 4)});
    RAMReference object = ObjectHolding(kOneWordClass, {1, 2, 3, 4});
    EXPECT_TRUE(Swap(object).IsNil());
    EXPECT_EQ(BytesOf(object), c.after);
  }
}

TEST_F(ForeignByteOrderingTest, ADoublewordPairIsOneEightByteValue) {
  RAMReference object = ObjectHolding(kMixedClass, {0x44, 0x33, 0x22, 0x11,  // integer
                                                    0x02, 0x01, 0x04, 0x03,  // halfwords
                                                    1, 2, 3, 4, 5, 6, 7, 8,  // doubleword
                                                    0x04, 0x00, 0x30, 0x00,  // reference
                                                    0xEE, 0xEE});            // extra bytes, unstructured
  EXPECT_TRUE(Swap(object).IsNil());
  EXPECT_EQ(BytesOf(object), (Bytes{0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4, 8, 7, 6, 5, 4, 3, 2, 1, 0x00, 0x30, 0x00,
                                    0x04, 0xEE, 0xEE}));
  // Converting again gives the foreign bytes back.
  EXPECT_TRUE(Swap(object).IsNil());
  EXPECT_EQ(BytesOf(object)[8], 1u);
}

TEST_F(ForeignByteOrderingTest, AnExtraListHasItsHeaderReadNativelyBeforeItsElements) {
  // A header of 2 elements of integerWord (0x04000002), little-endian, then
  // the two elements.
  RAMReference list = ObjectHolding(kListClass, {9, 9, 9, 9, 0x02, 0x00, 0x00, 0x04, 1, 0, 0, 0, 0, 0, 0, 2},
                                    BlockHeaderBits::extraIsListMask);
  EXPECT_TRUE(Swap(list).IsNil());
  EXPECT_EQ(BytesOf(list), (Bytes{9, 9, 9, 9, 0x04, 0x00, 0x00, 0x02, 0, 0, 0, 1, 2, 0, 0, 0}));
}

TEST_F(ForeignByteOrderingTest, AClassObjectsListsAreConvertedWithTheirCounts) {
  // Three fixed words of halfwords: the offsets +0 (class number list at 12)
  // and +2 (operations at 20), then two words of other halfwords. The list
  // holds 2 class numbers, the method list one entry (kind 0x41, operation
  // 0x123, code word 0x456). Every value is written in the other order.
  RAMReference unlinked = ObjectHolding(kUnlinkedClassWithMethodsClass,
                                        {0x0C, 0x00, 0x14, 0x00,                          // offsets
                                         0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,  // halfwords
                                         0x02, 0x00, 0x01, 0x05, 0x02, 0x05,              // count 2: 0x501, 0x502
                                         0x00, 0x00,                                      // padding
                                         0x01, 0x00, 0x00, 0x00,                          // count 1, no hint
                                         0x23, 0x01, 0x00, 0x41,                          // kind and number
                                         0x56, 0x04, 0x00, 0x00});                        // code word
  EXPECT_TRUE(Swap(unlinked).IsNil());
  EXPECT_EQ(BytesOf(unlinked), (Bytes{0x00, 0x0C, 0x00, 0x14, 0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88,
                                      0x77, 0x00, 0x02, 0x05, 0x01, 0x05, 0x02, 0x00, 0x00, 0x00, 0x01,
                                      0x00, 0x00, 0x41, 0x00, 0x01, 0x23, 0x00, 0x00, 0x04, 0x56}));
}

TEST_F(ForeignByteOrderingTest, WhatCannotBeDescribedIsRefused) {
  DebuggerOutputCapture quiet;  // refused extra formats are reported
  struct Case {
    const char* name;
    ClassNumber k;
    Bytes bytes;
    uint32_t flags;
  };
  DefineClass(kOneWordClass, {0x01, 0xF0});  // a format no word may have
  const Case cases[] = {
      {"a word of format 15", kOneWordClass, {1, 2, 3, 4}, 0},
      {"smaller than the fixed part", kMixedClass, {1, 2, 3, 4}, 0},
      {"an extra list without room for its header", kListClass, {1, 2, 3, 4, 5, 6}, BlockHeaderBits::extraIsListMask},
      {"a list longer than the object", kListClass, {1, 2, 3, 4, 0x09, 0, 0, 0x04, 1, 2, 3, 4},
       BlockHeaderBits::extraIsListMask},
      {"a class number list beyond the object", kUnlinkedClassWithMethodsClass,
       {0x0C, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x00, 0, 0}, 0},
      {"a class number list inside the fixed part", kUnlinkedClassWithMethodsClass,
       {0x04, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"a method list's entries past the object", kUnlinkedClassWithMethodsClass,
       {0x00, 0x00, 0x0C, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x00, 0x00, 0x00, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Swap(ObjectHolding(c.k, c.bytes, c.flags)), iBadObjectFormat);
  }
}

}  // namespace
