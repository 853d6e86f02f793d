#include "BuildingBlocks/Fonts/BitmapFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FontWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "HandMadeFont.h"

namespace {

class BitmapFontTest : public FontWorld, public ::testing::Test {
 protected:
  RAMReference font = NewBitmapFont(kMap, kGlyphData, kFields);
  RAMReference plain = NewStyle(font);
};

TEST_F(BitmapFontTest, GlyphsAreOredAtTheirPenPositionsAndTheOriginEndsAtThePen) {
  for (uint8_t depth : {1, 2}) {
    RAMReference map = NewMapOf(20, 8, depth);
    Dot end = Fill(map, u"AB", At(1, 5), plain);
    EXPECT_EQ(Rows(map), kAB) << int(depth);
    EXPECT_EQ(end, At(17, 5));
    Picture("font-ab-" + std::to_string(depth), map);
  }
}

TEST_F(BitmapFontTest, AWideGlyphBelowTheBaselineStartsLeftOfThePen) {
  RAMReference map = NewMapOf(24, 4, 2);
  // The column left of the pen lies outside the text box: cut off.
  Fill(map, u"C", At(2, 1), plain);
  EXPECT_EQ(Rows(map), (std::vector<std::string>{"........................", "........................",
                                                 "...#.#.#.#.#.#.#.#.#....", "........................"}));
}

TEST_F(BitmapFontTest, MeasuresFollowTheMapWithGapsSpacesAndGlyphZero) {
  struct Case {
    std::u16string text;
    std::vector<int32_t> widths;  // in pixels at the screen's 256 units
  };
  const Case cases[] = {
      {u"ABC", {4, 12, 19}},
      {u" \t\n\u00a0", {3, 3, 3, 3}},      // drawn as a space
      {u"!\u0001D", {5, 5, 5}},            // gaps: glyph 0
      {u"\uffff", {5}},                    // glyph 0 directly
  };
  for (const Case& c : cases) {
    std::vector<int32_t> expected;
    for (int32_t w : c.widths) expected.push_back(w * 256);
    EXPECT_EQ(Widths(font, c.text, plain), expected);
  }
  EXPECT_EQ(Ask(font, kHeightOperation), 6u * 256);
  EXPECT_EQ(Ask(font, kAscentOperation), 4u * 256);
  EXPECT_EQ(Ask(font, kDescentOperation), 2u * 256);
  EXPECT_EQ(Ask(font, kGlyphCountOperation) & 0xFFFF, 5u);
  EXPECT_EQ(Ask(font, kMaximumGlyphWidthOperation, plain.Value()), 20u * 256);
}

TEST_F(BitmapFontTest, GapsDrawNothingAndTabLineFeedAndNoBreakSpaceDrawAsASpace) {
  RAMReference reference = NewMapOf(40, 8, 2);
  const Dot spaced = Fill(reference, u"A A", At(1, 5), plain);
  for (const char16_t* text : {u"A\tA", u"A\nA", u"A\u00a0A"}) {
    RAMReference map = NewMapOf(40, 8, 2);
    EXPECT_EQ(Fill(map, text, At(1, 5), plain), spaced);
    EXPECT_EQ(Snapshot(map), Snapshot(reference));
  }
  RAMReference gap = NewMapOf(40, 8, 2), alone = NewMapOf(40, 8, 2);
  EXPECT_EQ(Fill(gap, u"!\uffff", At(1, 5), plain), At(11, 5));
  EXPECT_EQ(Snapshot(gap), Snapshot(alone));
}

TEST_F(BitmapFontTest, SpacingComesBeforeEachAdvanceAndTotalsAreDividedOnce) {
  RAMReference spaced = NewStyle(font, 0, 100, 300);  // spread 100/256, extra space 300/256 of a pixel
  EXPECT_EQ(Offsets(font, u"A A", 1000, spaced),
            (std::vector<int32_t>{1000, 1000 + 100 + 1024, 1000 + 100 + 1024 + 300 + 768,
                                  1000 + 100 + 1024 + 300 + 768 + 100 + 1024}));
  EXPECT_EQ(Widths(font, u"A ", spaced), (std::vector<int32_t>{1024 + 100, 768 + 300}));
  EXPECT_EQ(TotalWidth(font, u"A A", spaced), 1024 + 768 + 1024 + 300 + 200);
  EXPECT_EQ(TotalWidth(font, u"", spaced), 0);

  // At a screen pixel size of 128 a spread of one 256th rounds to nothing
  // per character but to one unit over three.
  screenCanvas = NewMap();
  Alloc(screenCanvas, {0, 0, 8 * 128, 8 * 128}, {128, 128}, 2);
  RAMReference thin = NewStyle(font, 0, 1, 0);
  EXPECT_EQ(Offsets(font, u"AAA", 0, thin).back(), 3 * 4 * 128);
  EXPECT_EQ(TotalWidth(font, u"AAA", thin), 3 * 4 * 128 + 1);
}

TEST_F(BitmapFontTest, AlgorithmicBoldWidensEveryMeasureAndDrawsTwiceOnePixelApart) {
  RAMReference bold = NewStyle(font, kFontBoldBit);
  EXPECT_EQ(Widths(font, u"AB ", bold), (std::vector<int32_t>{5 * 256, 13 * 256, 4 * 256}));
  EXPECT_EQ(Offsets(font, u"AB", 0, bold).back(), 18 * 256);
  EXPECT_EQ(TotalWidth(font, u"AB", bold), 18 * 256);
  EXPECT_EQ(Ask(font, kMaximumGlyphWidthOperation, bold.Value()), 21u * 256);
  RAMReference map = NewMapOf(20, 8, 2);
  EXPECT_EQ(Fill(map, u"AB", At(1, 5), bold), At(19, 5));
  EXPECT_EQ(Rows(map), (std::vector<std::string>{
                           "....................",
                           ".####...............",
                           ".####...............",
                           ".####..###########..",
                           ".####..##.......##..",
                           "....................",
                           "....................",
                           "....................",
                       }));
  // A font that is bold itself is not emboldened again.
  RAMReference boldFont = NewBitmapFont(kMap, kGlyphData, kFields, kFontBoldBit);
  EXPECT_EQ(Widths(boldFont, u"A", NewStyle(boldFont, kFontBoldBit)), (std::vector<int32_t>{4 * 256}));
}

TEST_F(BitmapFontTest, TransferModesDrawNothingOrInTheInverseColour) {
  struct Case {
    uint32_t mode;
    bool drawn;
  };
  for (const Case& c : {Case{0x08, false}, Case{0x10, false}, Case{0x18, false}, Case{0, true}}) {
    RAMReference map = NewMapOf(20, 8, 2);
    Fill(map, u"AB", At(1, 5), plain, c.mode);
    EXPECT_EQ(Rows(map) == kAB, c.drawn) << c.mode;
  }
  // 0x40 turns black ink white: on a black map the glyphs show white.
  RAMReference map = NewMapOf(20, 8, 2);
  Box all{0, 0, 20 * 256, 8 * 256};
  FillBox(map, nilObject, &all, kBlackColour, 0);
  Fill(map, u"A", At(1, 5), plain, 0x40);
  EXPECT_EQ(Rows(map)[1], "#...################");
  EXPECT_EQ(Rows(map)[2], "#.#.################");
  EXPECT_FALSE(LastFontDrawWasDirect());
}

TEST_F(BitmapFontTest, TheUnderlineLiesHalfTheDescentBelowTheBaseline) {
  RAMReference map = NewMapOf(20, 8, 2);
  Fill(map, u"A", At(1, 4), NewStyle(font, kFontUnderlinedBit));
  std::vector<std::string> rows = Rows(map);
  EXPECT_EQ(rows[4], "....................");  // the baseline row itself
  EXPECT_EQ(rows[5], ".####...............");  // descent 2 / 2 = 1 below
  EXPECT_EQ(rows[6], "....................");
}

TEST_F(BitmapFontTest, ARunIsCutAtColumn32767) {
  RAMReference map = NewMapOf(20, 8, 2);
  EXPECT_EQ(Fill(map, u"BBB", At(32740, 5), plain), At(32767, 5));  // 32740 + 12 + 12, then cut
  EXPECT_EQ(Fill(map, u"B", At(32760, 5), plain), At(32767, 5));
}

TEST_F(BitmapFontTest, MoreThan256CharactersUseALockedBufferThatIsReleased) {
  RAMReference map = NewMapOf(20, 8, 2);
  const uint32_t taken = GlyphRunBuffersTaken();
  Fill(map, std::u16string(256, u'A'), At(0, 5), plain);
  EXPECT_EQ(GlyphRunBuffersTaken(), taken);
  Fill(map, std::u16string(300, u'A'), At(0, 5), plain);
  EXPECT_EQ(GlyphRunBuffersTaken(), taken + 1);
  EXPECT_EQ(GlyphRunBuffersHeld(), 0u);
  // The first glyphs drawn from the buffer are where the stack ones were.
  EXPECT_EQ(Rows(map)[1], "###.###.###.###.###.");
}

TEST_F(BitmapFontTest, TheDirectAndTheMaskPathGiveTheSamePixels) {
  const std::u16string text = u"CAB A\tBC";
  const Box clipBox{3 * 256, 0, 30 * 256, 12 * 256};
  for (uint8_t depth : {1, 2}) {
    for (bool bold : {false, true}) {
      RAMReference style = NewStyle(font, bold ? kFontBoldBit : 0, 256, 512);
      std::vector<uint32_t> pictures[2];
      for (FontDrawPath path : {FontDrawPath::kDirect, FontDrawPath::kMask}) {
        SetFontDrawPath(path);
        RAMReference map = NewMapOf(80, 12, depth);
        SetPixel(map, At(40, 2), kBlackColour);  // ink already there stays
        Fill(map, text, At(3, 8), style);
        EXPECT_EQ(LastFontDrawWasDirect(), path == FontDrawPath::kDirect);
        pictures[path == FontDrawPath::kMask] = Snapshot(map);
      }
      EXPECT_EQ(pictures[0], pictures[1]) << int(depth) << bold;
      EXPECT_NE(pictures[0], Snapshot(NewMapOf(80, 12, depth)));
    }
  }
  // As chosen: black on a 1- or 2-bit map inside the clip goes directly;
  // a clip that cuts the text, a colour or a 4-bit map take the mask.
  struct Case {
    uint8_t depth;
    uint32_t colour;
    bool clipped;
    bool direct;
  };
  SetFontDrawPath(FontDrawPath::kChosen);
  for (const Case& c : {Case{2, 0xFFFFFFFF, false, true}, Case{1, 0xFFFFFFFF, false, true},
                        Case{2, 0xFFAAAAAA, false, false}, Case{2, 0xFFFFFFFF, true, false},
                        Case{4, 0xFFFFFFFF, false, false}}) {
    RAMReference map = NewMapOf(80, 12, c.depth);
    Fill(map, text, At(3, 8), NewStyle(font, 0, 0, 0, c.colour), 0, c.clipped ? NewBoxPath(&clipBox) : nilObject);
    EXPECT_EQ(LastFontDrawWasDirect(), c.direct) << int(c.depth) << c.colour << c.clipped;
  }
}

TEST_F(BitmapFontTest, GlyphsCutByEitherEdgeOfTheMapAgreeOnBothPathsAtEveryColumn) {
  // Narrow and wide glyphs at every column across both edges of a 2-bit
  // map, so that the cut and the word a glyph starts in take every value;
  // each start is drawn twice so that glyphs drawn before are drawn again.
  for (int16_t x = -14; x <= 22; ++x) {
    std::vector<uint32_t> pictures[2];
    for (FontDrawPath path : {FontDrawPath::kDirect, FontDrawPath::kMask}) {
      SetFontDrawPath(path);
      RAMReference map = NewMapOf(21, 8, 2);
      for (int repeat = 0; repeat < 2; ++repeat) Fill(map, u"ABAC", At(x, 5), plain);
      pictures[path == FontDrawPath::kMask] = Snapshot(map);
    }
    EXPECT_EQ(pictures[0], pictures[1]) << x;
  }
}

TEST_F(BitmapFontTest, AGlyphWhoseBytesChangeDrawsItsNewRows) {
  auto setRows = [&](uint8_t row) {
    const RAMReference bits = ReadBitmapFont(font).bits;
    const Address extra = Object_BeginModifyExtra(bits);
    for (uint32_t r = 0; r < 4; ++r) Board::Store8(extra + 0x18 + r, row);  // 'A's four rows
    Object_EndModifyExtra(bits);
  };
  auto drawA = [&] {
    RAMReference map = NewMapOf(8, 6, 2);
    Fill(map, u"A", At(1, 5), plain);
    const std::vector<std::string> rows = Rows(map);
    return std::vector<std::string>(rows.begin() + 1, rows.begin() + 5);
  };
  SetFontDrawPath(FontDrawPath::kDirect);
  EXPECT_EQ(drawA(), (std::vector<std::string>{".###....", ".#.#....", ".###....", ".#.#...."}));
  setRows(0x40);
  EXPECT_EQ(drawA(), (std::vector<std::string>{"..#.....", "..#.....", "..#.....", "..#....."}));
  setRows(0xA0);
  EXPECT_EQ(drawA(), (std::vector<std::string>{".#.#....", ".#.#....", ".#.#....", ".#.#...."}));
  // Back to the bytes it was drawn from first, and the mask path agrees.
  setRows(0xE0);
  EXPECT_EQ(drawA(), (std::vector<std::string>{".###....", ".###....", ".###....", ".###...."}));
  SetFontDrawPath(FontDrawPath::kMask);
  EXPECT_EQ(drawA(), (std::vector<std::string>{".###....", ".###....", ".###....", ".###...."}));
}

TEST_F(BitmapFontTest, ItalicShiftsEachRowOneSlantFurtherFromTheBottomUp) {
  // The mask: a 3 x 4 block; slant one pixel per row.
  RAMReference mask = NewMapOf(3, 4, 1), map = NewMapOf(12, 4, 2);
  Box all{0, 0, 3 * 256, 4 * 256};
  FillBox(mask, nilObject, &all, kBlackColour, 0);
  SetCurrentCanvas(map);
  Box destination{0, 0, 3 * 256, 4 * 256};
  Call(kItalicFillMaskIntrinsic, mask.Value(), HostWord(&all), 256, HostWord(&destination), nilObject.Value(),
       kBlackColour);
  SetCurrentCanvas(nilObject);
  EXPECT_EQ(Rows(map), (std::vector<std::string>{"....###.....", "...###......", "..###.......", ".###........"}));

  // Through FontDraw with the style's slant of half a pixel a row: the
  // glyph's top row (six rows above the text box's bottom) moves 3 pixels,
  // its third row 2.
  RAMReference italic = NewMapOf(20, 8, 2);
  Fill(italic, u"A", At(1, 5), NewStyle(font, kFontItalicBit));
  EXPECT_FALSE(LastFontDrawWasDirect());
  EXPECT_EQ(Rows(italic)[1], "....###.............");
  EXPECT_EQ(Rows(italic)[3], "...###..............");
}

TEST_F(BitmapFontTest, BadGlyphDataDrawsAndMeasuresNothingOfTheBadGlyph) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool tooSmall;  // reported by the simulator build
  };
  auto with = [](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    std::vector<uint8_t> data = kGlyphData;
    for (auto [at, value] : changes) data[at] = value;
    return data;
  };
  const Case cases[] = {
      {"offset past the data", with({{4, 0x01}, {5, 0x00}}), true},
      {"record header past the data", with({{4, 0x00}, {5, 0x2A}}), true},
      {"rows past the data", with({{0x16, 0x40}}), true},
      {"wider than 32", with({{0x17, 0x21}}), false},
      {"width 0", with({{0x17, 0x00}}), false},
  };
  for (const Case& c : cases) {
    ClearDebugLog();
    RAMReference bad = NewBitmapFont(kMap, c.data, kFields);
    RAMReference map = NewMapOf(20, 8, 2);
    Fill(map, u"AB", At(1, 5), NewStyle(bad));
    std::vector<std::string> rows = Rows(map);
    EXPECT_EQ(rows[1], "....................") << c.what;  // no 'A'
    EXPECT_EQ(rows[3], "......##########....") << c.what;  // 'B' as ever
    if (kSimulatorBuild) {
      EXPECT_EQ(DebugLogContains("is too small"), c.tooSmall) << c.what;
    }
  }
  // A glyph code at or past glyphCount measures 0 and draws nothing; data
  // too short for its tables leaves every glyph out.
  RAMReference pastCount = NewBitmapFont({0, 0, 0x41, 4, 0xFFFF, 0}, kGlyphData, kFields);
  EXPECT_EQ(Widths(pastCount, u"AB", NewStyle(pastCount)), (std::vector<int32_t>{19 * 256, 0}));
  RAMReference shortTables = NewBitmapFont(kMap, {0x00, 0x00, 0x00}, kFields);
  RAMReference map = NewMapOf(20, 8, 2);
  EXPECT_EQ(Fill(map, u"AB", At(1, 5), NewStyle(shortTables)), At(1, 5));
  EXPECT_EQ(Snapshot(map), Snapshot(NewMapOf(20, 8, 2)));
}

TEST_F(BitmapFontTest, FillTextMakesTheMapAndClipCurrentOnlyWhileItDraws) {
  RAMReference before = NewMapOf(4, 4, 2), map = NewMapOf(20, 8, 2);
  SetCurrentCanvas(before);
  Fill(map, u"AB", At(1, 5), plain);
  EXPECT_EQ(CurrentCanvas(), before);
  EXPECT_EQ(CurrentClip(), nilObject);
  EXPECT_EQ(Rows(map), kAB);
  // A clip given to FillText limits the drawing.
  RAMReference clipped = NewMapOf(20, 8, 2);
  const Box left{0, 0, 4 * 256, 8 * 256};
  Fill(clipped, u"AB", At(1, 5), plain, 0, NewBoxPath(&left));
  EXPECT_EQ(Rows(clipped)[3], ".###................");
  EXPECT_EQ(CurrentCanvas(), before);
  SetCurrentCanvas(nilObject);
}

TEST_F(BitmapFontTest, ScaledSizeRoundsUp) {
  WriteBitmapFont(font, {kFields.bits, 5, 300, 19, 0, 4, 2, 20});
  // 9 points x 256 x 100 / 300 = 768 exactly; at 101, 775.68 rounds up.
  EXPECT_EQ(Ask(font, kScaledSizeOperation, 100), 768u);
  EXPECT_EQ(Ask(font, kScaledSizeOperation, 101), 776u);
}

}  // namespace
