// The calculator's paper tape on the booted linked image: the oldest line
// dropped at the limit, the blank line between calculations, erasing the
// last line, number and divider lines, and a height that grows from a
// fixed bottom edge, pulled taller and tapped back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalculatorWorld.h"

namespace {

class PaperTapeTest : public CalculatorWorld {
 protected:
  void SetText(const std::u16string& text) const {
    ReplaceTextWithCharacters(tape, text.data(), uint32_t(text.size()));
  }
  void AppendText(const char16_t* line) const {
    Send(tape, operation_AppendTextLine, NewTextOfCharacters(line).Value());
  }
  Box TapeBox() const {
    Box box{};
    Send(tape, operation_ContentBox, HostWord(&box));
    return box;
  }
  int32_t LineHeight() const { return TextStyle_Height(TextField_TextStyleOfPart(tape, kTextPart)); }
};

TEST_F(PaperTapeTest, AtTheLimitEachAppendDropsTheOldestLineFirst) {
  WriteWordField(tape, _PaperTape_maxLines_fixedOffset_, 3);
  EXPECT_EQ(Send(tape, operation_MaxLines), 3u);
  for (const char16_t* line : {u"a", u"b", u"c", u"d", u"e"}) AppendText(line);
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u"c", u"d", u"e"}));
  // A lowered limit drops one line for each append.
  Send(tape, operation_SetMaxLines, 1);
  AppendText(u"f");
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u"d", u"e", u"f"}));
}

TEST_F(PaperTapeTest, ABlankLineSeparatesOnlyATapeOfTwoCharactersOrMoreNotEndingInANewline) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"", u""}, {u"7", u"7"}, {u"12\n", u"12\n"}, {u" 2", u" 2\n"}, {u" 2\n 3", u" 2\n 3\n"},
  };
  for (const Case& c : cases) {
    SetText(c.before);
    Send(tape, operation_SetFirstOpPrinted, 1);
    Send(tape, operation_CheckAppendBlankLine);
    EXPECT_EQ(Characters(tape), c.after);
    EXPECT_EQ(Send(tape, operation_FirstOpPrinted) & 0xFF, 0u);
  }
}

TEST_F(PaperTapeTest, EraseLastLineTakesTheLastLineAndTheNewlineBeforeIt) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"one", u""}, {u"a\nb", u"a"}, {u"a\nb\n", u"a"}, {u"a\n\n", u"a"}, {u"", u""}, {u"\n", u""},
  };
  for (const Case& c : cases) {
    SetText(c.before);
    Send(tape, operation_EraseLastLine, 0);
    EXPECT_EQ(Characters(tape), c.after);
  }
}

TEST_F(PaperTapeTest, NumberLinesStartWithTheLabelAndASpaceAndDividersAreTwoThirdsOfALine) {
  const int32_t perLine = PaperTape_MaxCharsPerLine(tape);
  ASSERT_GT(perLine, 6);
  double value = 12.5;
  Send(tape, operation_AppendNumberLine, nilObject.Value(), HostWord(&value));
  Send(tape, operation_AppendNumberLine, NewTextOfCharacters(u"+").Value(), HostWord(&value));
  Send(tape, operation_AppendDividerLine);
  EXPECT_EQ(TapeLines(),
            (std::vector<std::u16string>{u" 12.5", u"+ 12.5", std::u16string(size_t(2 * perLine / 3), kEmDash)}));
  // A wider box makes longer dividers, up to 256 dashes.
  const Dot wide{4000 * 256, 201 * 256};
  Send(tape, operation_SetContentSize, HostWord(&wide));
  EXPECT_GT(PaperTape_MaxCharsPerLine(tape), 384);
  Send(tape, operation_EraseAll);
  Send(tape, operation_AppendDividerLine);
  EXPECT_EQ(Characters(tape), std::u16string(256, kEmDash));
}

TEST_F(PaperTapeTest, TheTapeShowsExactlyItsLinesAboveItsBottomAndATapShrinksADraggedTapeBack) {
  Send(tape, operation_EraseAll);
  const Box empty = TapeBox();
  const int32_t emptyHeight = 4 * 256;
  EXPECT_EQ(empty.bottom - empty.top, emptyHeight);
  for (const char16_t* line : {u"a", u"b", u"c"}) AppendText(line);
  const Box three = TapeBox();
  EXPECT_EQ(three.bottom, empty.bottom);
  EXPECT_EQ(three.bottom - three.top, emptyHeight + 3 * LineHeight());
  // A taller tape, as a drag leaves it; a tap brings it back.
  Box pulled = three;
  pulled.top -= 40 * 256;
  Send(tape, operation_SetContentBox, HostWord(&pulled));
  Send(tape, operation_Tap, nilObject.Value());
  EXPECT_EQ(TapeBox().top, three.top);
  EXPECT_EQ(TapeBox().bottom, three.bottom);
  EXPECT_EQ(Send(tape, operation_HandleHotText, 0, 1) & 0xFF, 0u);
}

}  // namespace
