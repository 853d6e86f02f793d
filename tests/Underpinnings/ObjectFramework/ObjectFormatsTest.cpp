#include "Underpinnings/ObjectFramework/ObjectFormats.h"

#include <gtest/gtest.h>

#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

void StoreBytes(Address at, const std::vector<uint8_t>& bytes) {
  for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(at + i, bytes[i]);
}

std::vector<uint8_t> FormatsOf(const ObjectFixedFormat& format, uint32_t count) {
  return std::vector<uint8_t>(format.wordFormats, format.wordFormats + count);
}

class ObjectFormatsTest : public ::testing::Test {
 protected:
  ObjectWorldFixture world;
};

TEST_F(ObjectFormatsTest, TheStoredFixedFormatIsAByteOfCountThenTwoNibblesToAByte) {
  struct Case {
    std::vector<uint8_t> stored;
    int32_t numWords;
    std::vector<uint8_t> formats;  // as many as the stored bytes unpack
  };
  const Case cases[] = {
      {{0x00}, 0, {}},
      {{0x02, 0xD9}, 2, {13, 9}},
      // An odd count also unpacks the low nibble of the last byte.
      {{0x03, 0x1E, 0x47}, 3, {1, 14, 4, 7}},
      {{0x05, 0x01, 0x23, 0x45}, 5, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    Address data = world.BlocksBegin() + 0x8000;
    StoreBytes(data, c.stored);
    StoreBytes(data + uint32_t(c.stored.size()), {0xFF, 0xFF});  // what follows is not read
    ObjectFixedFormat format;
    ExtractFixedFormat(data, uint32_t(c.stored.size()), format);
    EXPECT_EQ(format.numWords, c.numWords);
    EXPECT_EQ(FormatsOf(format, uint32_t(c.formats.size())), c.formats);
    EXPECT_EQ(format.wordFormats[c.formats.size()], unstructuredWord);
  }
}

TEST_F(ObjectFormatsTest, ADamagedStoredFormatNeitherOverrunsTheRecordNorItsStore) {
  Address data = world.BlocksBegin() + 0x8000;
  std::vector<uint8_t> stored(200, 0xDD);
  stored[0] = 0xFF;  // 255 words claimed
  StoreBytes(data, stored);
  ObjectFixedFormat format;
  DebuggerOutputCapture quiet;  // the count is reported, and echoed to the debugger
  ExtractFixedFormat(data, 200, format);
  EXPECT_EQ(format.numWords, int32_t(kMaxFixedFormatWords));
  EXPECT_EQ(format.wordFormats[63], WordFormat(0xD));
  // Only 2 bytes stored: the formats past them are unstructured.
  StoreBytes(data, {0x04, 0x9A, 0xBB, 0xCC});
  ExtractFixedFormat(data, 2, format);
  EXPECT_EQ(format.numWords, 4);
  EXPECT_EQ(FormatsOf(format, 4), (std::vector<uint8_t>{9, 10, 0, 0}));
}

TEST_F(ObjectFormatsTest, FixedFormatReadsTheAbbreviatedClass) {
  world.InstallClassTables(20);
  world.DefineClass(ClassNumber(7), 3);
  const uint8_t formats[] = {0xD4, 0xC0};
  Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(ClassNumber(7)), 1, formats, 2);
  ObjectFixedFormat format;
  Object_FixedFormat(ClassNumber(7), format);
  EXPECT_EQ(format.numWords, 3);
  EXPECT_EQ(FormatsOf(format, 3), (std::vector<uint8_t>{13, 4, 12}));
  for (uint32_t missing : {0u, 8u, 21u, 0xFFFFFu}) {
    format.numWords = 5;
    Object_FixedFormat(ClassNumber(missing), format);
    EXPECT_EQ(format.numWords, 0) << missing;
  }
}

TEST_F(ObjectFormatsTest, EachFormatHasItsComponentKindAndElementSize) {
  struct Row {
    WordFormat format;
    DynamicInterchangeKind kind;
    uint32_t size;
  };
  const Row rows[] = {
      {unstructuredWord, dkNone, 0},           {halfwordsWord, dkNone, 2},
      {halfwordTwoBytesWord, dkNone, 0},       {twoBytesHalfwordWord, dkNone, 0},
      {integerWord, dkNone, 4},                {firstWordOfDoublewordWord, dkNone, 8},
      {secondWordOfDoublewordWord, dkNone, 0}, {strongPointerWord, dkNone, 4},
      {weakPointerWord, dkNone, 4},            {classNumberWord, dkClass, 4},
      {operationNumberWord, dkOperation, 4},   {classOperationNumberWord, dkClassOperation, 4},
      {intrinsicNumberWord, dkIntrinsic, 4},   {strongObjectWord, dkLocator, 4},
      {weakObjectWord, dkLocator, 4},          {WordFormat(15), dkNone, 0},
      {classNumber16Bits, dkClass, 2},         {classNumber20Bits, dkClass, 4},
      {classOperationNumber20Bits, dkClassOperation, 4}, {objectOperationNumber16Bits, dkOperation, 2},
      {objectOperationNumber20Bits, dkOperation, 4},     {intrinsicOperationNumber20Bits, dkIntrinsic, 4},
      {unspecifiedChunk, dkNone, 0},           {WordFormat(23), dkNone, 0},
      {WordFormat(255), dkNone, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DynamicKindOfWordFormat(row.format), row.kind) << int(row.format);
    EXPECT_EQ(RunElementSize(row.format), row.size) << int(row.format);
  }
}

TEST_F(ObjectFormatsTest, AComponentKindGivesTheFormatThatHoldsIt) {
  const WordFormat expected[] = {unstructuredWord, weakObjectWord, classNumberWord, operationNumberWord,
                                 classOperationNumberWord, intrinsicNumberWord, unstructuredWord, unstructuredWord};
  for (uint32_t kind = 0; kind < 8; ++kind)
    EXPECT_EQ(WordFormatFromDynamicInterchangeKind(kind, weakObjectWord), expected[kind]) << kind;
  EXPECT_EQ(WordFormatFromDynamicInterchangeKind(dkLocator, strongObjectWord), strongObjectWord);
  EXPECT_EQ(WordFormatFromDynamicInterchangeKind(0xFF, strongObjectWord), unstructuredWord);
}

}  // namespace
