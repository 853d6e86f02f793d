/*
 * Exercises texts from the outside, through the numbered intrinsics and object operations, in a
 * small world built anew for each test. The fixture enters the classes, makes a cluster, then
 * makes the case converter and sort order that case changes and comparisons rely on. Tests build
 * texts from Latin-1 literals or raw character bytes, pass them on as 32-bit reference values, and
 * check the answers, the stored bytes or the characters read back. Ranges, found positions and
 * checksum registers travel through pointers, so several checks look at a caller's variable after
 * the call.
 */
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/TextComparison/SortOrderClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class TextTest : public ::testing::Test {
 protected:
  // The order matters: the routines and classes are entered before the cluster exists, and the
  // cluster is made current before the converter and the sort order are created.
  TextTest() {
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTextClass, 0);
    std::vector<MethodEntry> converter;
    for (const SystemMethod& m : SystemCaseConverterOperations()) converter.push_back(m.Entry());
    world.classes.DefineClass(kSystemCaseConverterClass, {.precedence = {1}, .operations = converter});
    world.SetFixedWords(kSystemCaseConverterClass, kSystemCaseConverterWords);
    gCurrentCluster = transientCluster = world.NewCluster();
    MakeUSCaseConverter();
    EnterSortOrderClasses(world);
    MakeUSSortOrder();
  }
  // A text of the bytes as Latin-1 characters.
  // The intrinsic takes the characters high byte first.
  static RAMReference T(const char* latin1) {
    std::vector<uint8_t> bytes;
    // The cast keeps a character above 0x7F positive, so "\xe9" becomes the bytes 00 E9. A zero
    // byte ends the literal, so U+0000 can't be put in a text this way.
    for (const char* c = latin1; *c != 0; ++c) bytes.insert(bytes.end(), {0, uint8_t(*c)});
    // The count is in characters, not bytes: four bytes are passed as 2, and an empty literal as
    // 0.
    return RAMReference(uint32_t(
        Intrinsic(kNewTextFromCharactersIntrinsic, HostWord(bytes.data()), Arguments(bytes.size() / 2))));
  }
  static uint32_t Ask(IntrinsicNumber intrinsic, const char* a, const char* b) {
    return uint32_t(Intrinsic(intrinsic, T(a).Value(), Arguments(T(b).Value())));
  }

  // Declared before the binding, so the world is built first and destroyed last.
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  SortOrderBinding binding;
};

TEST_F(TextTest, ATextKeepsItsCharactersInTheShortForm) {
  RAMReference text = T("A\xe9");
  ASSERT_EQ(Object_ExtraSize(text), 256u);
  // The characters begin at byte 2, high byte first: 00 41, then 00 E9.
  const uint8_t expected[] = {0xFF, 0x02, 0x00, 0x41, 0x00, 0xE9, 0x00, 0x00};
  for (uint32_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(Board::Load8(Object_PeekExtra(text) + i), expected[i]) << i;
  // Positions lie between characters. Inserting at 1 turns "A\xe9" into "A-\xe9", the append gives
  // "A-\xe9!", and deleting the character after 0 removes the A.
  ObjectMethod(text.Value(), kInsertCharacterOperation, Arguments(1, uint32_t('-')));
  ObjectMethod(text.Value(), kAppendCharacterOperation, Arguments(uint32_t('!')));
  ObjectMethod(text.Value(), kDeleteCharacterAfterOperation, Arguments(0));
  EXPECT_EQ(TextToString(text), "-\xe9!");
  EXPECT_EQ(ObjectMethod(text.Value(), kCharacterAfterOperation, Arguments(1)), 0xE9u);
  // Position 3 is the end of the three characters, so there is no character after it and the
  // answer is 0.
  EXPECT_EQ(ObjectMethod(text.Value(), kCharacterAfterOperation, Arguments(3)), 0u);
}

TEST_F(TextTest, TheCharacterBufferIntrinsicsHoldEachCharacterHighByteFirst) {
  const uint8_t given[] = {0x00, 0x41, 0x20, 0x14, 0x01, 0x53};  // A, U+2014, U+0153
  RAMReference text(uint32_t(Intrinsic(kNewTextFromCharactersIntrinsic, HostWord(given), Arguments(3))));
  EXPECT_EQ(ObjectMethod(text.Value(), kCharacterAfterOperation, Arguments(1)), 0x2014u);
  uint8_t copied[6] = {};
  // The range is passed by address and read again after the copy. Three characters need six bytes
  // of room in the buffer.
  TextRange range{0, 3};
  Intrinsic(kCopyTextRangeToBufferIntrinsic, text.Value(), Arguments(&range, HostWord(copied)));
  EXPECT_EQ(range.length, 3u);
  EXPECT_TRUE(std::equal(std::begin(given), std::end(given), std::begin(copied)));
}

TEST_F(TextTest, TheTextCRCFeedsEachCharacterHighByteFirstWithoutAFinalInversion) {
  // The registers were worked out independently from the standard CRC-32
  // over the characters' bytes (00 31 00 32 ...), complemented back.
  EXPECT_EQ(uint32_t(Intrinsic(kComputeTextCRCIntrinsic, T("").Value())), 0xFFFFFFFFu);
  EXPECT_EQ(uint32_t(Intrinsic(kComputeTextCRCIntrinsic, T("123456789").Value())), 0xA9F8B40Au);
  // A character with a nonzero high byte shows that both bytes go into the register, in the order
  // 30 42 00 41.
  const uint8_t wide[] = {0x30, 0x42, 0x00, 0x41};  // U+3042, A
  RAMReference text(uint32_t(Intrinsic(kNewTextFromCharactersIntrinsic, HostWord(wide), Arguments(2))));
  EXPECT_EQ(uint32_t(Intrinsic(kComputeTextCRCIntrinsic, text.Value())), 0x5C55F0EAu);
  // The operation goes on from the register it is given.
  uint32_t crc = uint32_t(Intrinsic(kComputeTextCRCIntrinsic, T("1234").Value()));
  // The register is updated in place. Because nothing is inverted at the end, the value left by
  // "1234" can be passed straight on, and adding "56789" gives the same register as "123456789" in
  // one go.
  ObjectMethod(T("56789").Value(), kAccumulateTextCRCOperation, Arguments(&crc));
  EXPECT_EQ(crc, 0xA9F8B40Au);
}

TEST_F(TextTest, ComparisonsGoThroughTheLocalesSortOrder) {
  struct Case {
    IntrinsicNumber intrinsic;
    const char* a;
    const char* b;
    // Answers are compared as 32-bit words, so the order -1 is written as 0xFFFFFFFF.
    uint32_t answer;
  };
  // Several pairs would come out differently by bare character codes: 'a' (0x61) is above 'B'
  // (0x42), yet "apple" sorts before "Banana"; 'S' (0x53) is below 's' (0x73), yet "Same" sorts
  // after "same". An empty pattern counts as not contained.
  const Case cases[] = {
      {kIsTextSimilarIntrinsic, "memo", "MEMO", 1},
      {kIsTextSimilarIntrinsic, "\xe9t\xe9", "\xc9T\xc9", 1},
      {kIsTextSimilarIntrinsic, "memo", "memo ", 0},  // a trailing space differs
      {kIsTextIdenticalIntrinsic, "memo", "Memo", 0},
      {kIsTextIdenticalIntrinsic, "memo", "memo", 1},
      {kCompareTextCharactersIntrinsic, "apple", "Banana", uint32_t(-1)},
      {kCompareTextCharactersIntrinsic, "b", "A", 1},
      {kCompareTextCharactersIntrinsic, "Same", "same", 1},  // the capital after the small letter
      {kCompareTextCharactersIntrinsic, "", "a", uint32_t(-1)},
      {kContainsTextIntrinsic, "John Smith", "smi", 1},
      {kContainsTextIntrinsic, "John Smith", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ask(c.intrinsic, c.a, c.b), c.answer) << c.a << " / " << c.b << " #" << c.intrinsic.Value();
}

TEST_F(TextTest, FindTextIsAnchoredByBit12AndReportsTheRange) {
  TextRange found;
  // The lambda writes into the one shared range, so a check of the found position must directly
  // follow the search it belongs to.
  auto find = [&](const char* text, const char* pattern, uint32_t mask, TextRange* range = nullptr) {
    return uint32_t(Intrinsic(kFindTextIntrinsic, T(text).Value(), Arguments(T(pattern).Value(), range, mask, &found)));
  };
  EXPECT_EQ(find("John Smith", "SMITH", 0x0F000FFF), 1u);
  EXPECT_EQ(found.start, 5u);
  // The same pattern matches at 5 in the unanchored search above, but an anchored search accepts
  // only a match at the start.
  EXPECT_EQ(find("John Smith", "SMITH", kBeginsWithSearchMask), 0u);
  EXPECT_EQ(find("John Smith", "jo", kBeginsWithSearchMask), 1u);
  EXPECT_EQ(find("John Smith", "jo", 0x1000), 0u);  // no similarity removed: case counts
  // Start 5 and length 5 limit the search to "Smith".
  TextRange tail{5, 5};
  EXPECT_EQ(find("John Smith", "sm", kExpansionSearchMask, &tail), 1u);
}

TEST_F(TextTest, MakeUppercaseCopiesAndALongTextGoesToTheStreamForm) {
  // Argument 0 raises all the letters, and argument 1 below raises just the first.
  RAMReference upper(uint32_t(Intrinsic(kMakeUppercaseIntrinsic, T("john smith").Value(), Arguments(0))));
  EXPECT_EQ(TextToString(upper), "JOHN SMITH");
  RAMReference initial(uint32_t(Intrinsic(kMakeUppercaseIntrinsic, T("john").Value(), Arguments(1))));
  EXPECT_EQ(TextToString(initial), "John");
  // An empty text gives a nil reference, not a new empty text, so a caller must be ready for 0.
  EXPECT_EQ(Intrinsic(kMakeUppercaseIntrinsic, T("").Value(), Arguments(0)), 0u);

  // Filled exactly to the limit, the text still has the short form; one more character forces the
  // change. The reference stays the same throughout, so holders of the text needn't learn that its
  // storage changed form.
  RAMReference full = T(std::string(kMaxCharactersFormat2, 'x').c_str());
  ASSERT_TRUE(IsFormat2(full));
  ObjectMethod(full.Value(), kAppendCharacterOperation, Arguments(uint32_t('y')));
  EXPECT_FALSE(IsFormat2(full));
  EXPECT_EQ(TextLength(full), kMaxCharactersFormat2 + 1);
  EXPECT_EQ(TextToString(full), std::string(kMaxCharactersFormat2, 'x') + "y");
}

}  // namespace
