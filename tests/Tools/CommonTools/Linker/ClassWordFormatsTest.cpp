// The word formats that class blocks carry: the field-format halfword and
// out-of-line record of unlinked classes and the abbreviated record, from
// the compiled class fixtures and against bytes written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Tools/CommonTools/Linker/LinkerInputs.h"
#include "Tools/CommonTools/Linker/ClassWordFormats.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Word-format codes: integer word, two halfwords, strong object.
constexpr uint8_t kInteger = 4;
constexpr uint8_t kHalfwords = 1;
constexpr uint8_t kObject = 13;

// Each test gets a new segment filled from the two compiled fixtures. GoogleTest skips the test
// body after a fatal failure in SetUp, so no test runs on a segment whose load reported an error.
class ClassWordFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x")});
    ASSERT_FALSE(toolRun().errorReported);
  }

  // Keeps the first match that is a defined class. A match for which asDefinedClassDescriptor()
  // gives null leaves found empty and the search goes on. An unknown name ends in nullptr, which
  // is why callers assert on the result.
  DefinedClassDescriptor* Class(const char* name) {
    DefinedClassDescriptor* found = nullptr;
    forEachItem(segment.classes, [&](ClassDescriptor* item) {
      if (!found && std::strcmp(item->displayName(), name) == 0) found = item->asDefinedClassDescriptor();
    });
    return found;
  }

  LinkerSegment segment;
};

// The halfword has its top bit set, the word count in the next bits and one nibble per word, the
// first word lowest. Counter has two words, 4 and 1: 0x8000 | 2 << 12 | 1 << 4 | 4 = 0xA014. An
// instance without words gives plain 0, without the top bit.
TEST_F(ClassWordFormatsTest, InstancesOfUpToThreeWordsGetAFieldFormatHalfword) {
  const struct {
    const char* className;
    WordFormatCodes codes;
    uint16_t halfword;
  } cases[] = {
      {"Object", {}, 0},
      {"Viewable", {kObject}, 0x900D},
      {"Counter", {kInteger, kHalfwords}, 0xA014},
      {"Triple", {kInteger, kObject, kInteger}, 0xB4D4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    DefinedClassDescriptor* instanceClass = Class(c.className);
    ASSERT_NE(instanceClass, nullptr);
    WordFormatCodes codes = instanceWordFormats(*instanceClass);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(fieldFormatHalfword(codes), c.halfword);
    // Three words or fewer fit the halfword, so nothing is written out of line.
    EXPECT_EQ(fieldFormatRecordLength(static_cast<uint32_t>(codes.size())), 0u);
  }
}

// The own formats are the tail of the instance formats, after the inherited words. Tally has three
// words and owns only the third; Report adds none, so its own list is empty although its instances
// have three words; Triple owns all of its words.
TEST_F(ClassWordFormatsTest, AClassOwnsOnlyTheLastWordsOfItsInstances) {
  const struct {
    const char* className;
    WordFormatCodes instance;
    WordFormatCodes own;
  } cases[] = {
      {"Tally", {kInteger, kHalfwords, kObject}, {kObject}},
      {"Report", {kInteger, kHalfwords, kInteger}, {}},
      {"Triple", {kInteger, kObject, kInteger}, {kInteger, kObject, kInteger}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    DefinedClassDescriptor* instanceClass = Class(c.className);
    ASSERT_NE(instanceClass, nullptr);
    EXPECT_EQ(instanceWordFormats(*instanceClass), c.instance);
    EXPECT_EQ(ownWordFormats(*instanceClass), c.own);
  }
}

TEST_F(ClassWordFormatsTest, FiveWordsGoOutOfLineWithTheLastLowNibbleClear) {
  WordFormatCodes codes = instanceWordFormats(*Class("Quintet"));
  ASSERT_EQ(codes, (WordFormatCodes{kInteger, kInteger, kObject, kInteger, kInteger}));
  // The record is a count byte followed by nibbles, the first word in the high nibble: 4, 4, D, 4,
  // 4 become 44 D4 4 and a clear nibble. As it is written in bytes, both heap orders must give the
  // same result.
  for (bool bigEndian : {true, false}) {
    ByteWeb web(bigEndian ? 1 : 0);
    emitFieldFormatRecord(web, codes);
    EXPECT_EQ(WebBytes(web), (Bytes{5, 0x44, 0xD4, 0x40}));
    EXPECT_EQ(fieldFormatRecordLength(5), 4u);
  }
}

// The abbreviated record has the same count byte and nibbles, but is used for small counts too,
// even for no words at all. In a package it is filled with zeros to a multiple of four: Triple
// takes 3 bytes in the system image and 4 in a package.
TEST_F(ClassWordFormatsTest, AbbreviatedRecordsArePaddedOnlyInAPackage) {
  const struct {
    const char* className;
    bool inPackage;
    Bytes bytes;
  } cases[] = {
      {"Object", false, {0}},
      {"Object", true, {0, 0, 0, 0}},
      {"Triple", false, {3, 0x4D, 0x40}},
      {"Triple", true, {3, 0x4D, 0x40, 0}},
      {"Quintet", false, {5, 0x44, 0xD4, 0x40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className) + (c.inPackage ? " in a package" : " in the system image"));
    DefinedClassDescriptor* instanceClass = Class(c.className);
    ByteWeb web(0);
    emitWordFormats(*instanceClass, web, c.inPackage);
    EXPECT_EQ(WebBytes(web), c.bytes);
    // totalFixedLength is in bytes and the length function takes words, so the announced length is
    // checked against the bytes really written.
    uint32_t words = instanceClass->totalFixedLength / 4;
    EXPECT_EQ(abbreviatedClassLength(words, c.inPackage), c.bytes.size());
  }
}

// Unpadded, a record takes one count byte and half a byte per word, rounded up: 7 words need 1 + 4
// = 5 bytes. The out-of-line record is then rounded up to whole words, giving 8; 255 words need
// 129 and 132 bytes.
TEST_F(ClassWordFormatsTest, RecordLengthsFollowTheWordCount) {
  const struct {
    uint32_t words;
    uint32_t record;       // out of line, in an unlinked class
    uint32_t abbreviated;  // system image
  } cases[] = {{0, 0, 1}, {3, 0, 3}, {4, 4, 3}, {5, 4, 4}, {6, 4, 4}, {7, 8, 5}, {255, 132, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    WordFormatCodes codes(c.words, kInteger);
    EXPECT_EQ(fieldFormatRecordLength(c.words), c.words > 3 ? c.record : 0u);
    EXPECT_EQ(abbreviatedClassLength(c.words, false), c.abbreviated);
    ByteWeb web(1);
    emitAbbreviatedRecord(web, codes, false);
    EXPECT_EQ(web.bytesWritten(), c.abbreviated);
    if (c.words > 3) {
      ByteWeb record(1);
      emitFieldFormatRecord(record, codes);
      EXPECT_EQ(record.bytesWritten(), c.record);
    }
  }
}

// The count is a single byte, so 255 words is the largest record. EXPECT_EXIT runs the block in a
// child process, where the linker can exit without ending the test run.
TEST_F(ClassWordFormatsTest, AnAbbreviatedRecordOf256WordsStopsTheLinker) {
  WordFormatCodes codes(256, kInteger);
  EXPECT_EXIT(
      {
        ByteWeb web(1);
        emitAbbreviatedRecord(web, codes, false);
      },
      ::testing::ExitedWithCode(1), "wordCount < 256");
}

}  // namespace
