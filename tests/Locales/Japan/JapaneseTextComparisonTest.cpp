/*
 * Sends pairs of characters to a Japanese comparison object through the object system's method
 * dispatch and checks the sign that comes back. The fixture defines the system comparison class,
 * then the Japanese one over it, and holds one transient object that each test queries. One test
 * walks a table of pairs with the transcoder in place; the other takes the transcoder away and
 * expects the system's order instead.
 */
#include <gtest/gtest.h>

#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "JapaneseWorld.h"
#include "Locales/Japan/JapaneseTextComparison.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

class JapaneseTextComparisonTest : public ::testing::Test, protected JapaneseWorld {
 protected:
  JapaneseTextComparisonTest() {
    InstallSystemTextComparisonRoutines();
    InstallJapaneseTextComparisonRoutines();
    std::vector<MethodEntry> system, japanese;
    for (const SystemMethod& m : SystemTextComparisonOperations()) system.push_back(m.Entry());
    for (const SystemMethod& m : JapaneseTextComparisonOperations()) japanese.push_back(m.Entry());
    world.classes.DefineClass(kSystemTextComparisonClass, {.precedence = {1}, .operations = system});
    world.SetFixedWords(kSystemTextComparisonClass, kSystemTextComparisonWords);
    world.classes.DefineClass(kJapaneseTextComparisonClass,
                              {.precedence = {kSystemTextComparisonClass.Value(), 1}, .operations = japanese});
    // Both classes get the same fixed word count, so the Japanese object has the system's layout
    // and adds no words of its own.
    world.SetFixedWords(kJapaneseTextComparisonClass, kSystemTextComparisonWords);
    comparison = Object_NewTransient(kJapaneseTextComparisonClass, 0);
  }
  // The result is narrowed to a signed 16-bit value so that -1 compares as -1: negative puts c1
  // first, positive puts c2 first, 0 ranks them equal.
  int16_t Compare(char16_t c1, char16_t c2) {
    return ResultOf(ObjectMethod(comparison.Value(), kCompareSpecialRangeCharactersOperation,
                                 Arguments(uint32_t(c1), uint32_t(c2))));
  }
  RAMReference comparison;
};

TEST_F(JapaneseTextComparisonTest, FirstLevelKanjiComeFirstInCodeOrder) {
  struct Case {
    char16_t c1, c2;
    int16_t expected;
  };
  // Each unequal pair appears in both orders, so a result that ignores argument order fails.
  // U+5F0C against U+4E10 tells the two codes apart: 0x5021 opens the second level, so JIS order
  // would give -1, while character order gives 1.
  const Case cases[] = {
      {u'\u4E00', u'\u4E9C', 1},   // 0x306C after 0x3021, though U+4E00 is the lower character
      {u'\u4E9C', u'\u4E00', -1},
      {u'\u4E00', u'\u5F0C', -1},  // first level against second level (0x5021)
      {u'\u5F0C', u'\u4E00', 1},
      {u'\u4E00', u'\u30A2', -1},  // against katakana
      {u'\u30A2', u'\u4E00', 1},
      {u'\u5F0C', u'\u4E10', 1},   // two second-level kanji: by character code
      {u'\u4E10', u'\u5F0C', -1},
      {u'\u4E00', u'\u4E00', 0},
      {u'\u0101', u'\u0102', -1},  // no JIS codes: the system's order both ways
      {u'\u0102', u'\u0101', 1},
      {u'\u0101', u'\u4E00', 1},   // a character without a code sorts after one with
      {u'\u4E00', u'\u0101', -1},
      {u'\u0101', u'\u30A2', 1},   // whichever comes first
      {u'\u30A2', u'\u0101', -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compare(c.c1, c.c2), c.expected) << std::hex << unsigned(c.c1) << " " << unsigned(c.c2);
}

TEST_F(JapaneseTextComparisonTest, WithoutTheTranscoderTheSystemsOrderIsReported) {
  // The transcoder is a global shared with other tests, so it is put back at the end; the checks
  // between are EXPECTs, which don't return early and skip that.
  RAMReference saved = iToComplete2ByteEUCTranscoder;
  iToComplete2ByteEUCTranscoder = nilObject;
  DebuggerOutputCapture capture;
  // The same pair gives 1 in the table above; here plain character order decides, 0x4E00 below
  // 0x4E9C.
  EXPECT_EQ(Compare(u'\u4E00', u'\u4E9C'), -1);
  // Compared with the build flag, so the message must appear in a simulator build and must be
  // absent in any other.
  EXPECT_EQ(DebugLogContains("assertion failed: HasObject(t)"), kSimulatorBuild);
  iToComplete2ByteEUCTranscoder = saved;
}

}  // namespace
