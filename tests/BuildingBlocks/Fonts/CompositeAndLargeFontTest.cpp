/*
 * Checks two kinds of font built on the hand-made glyphs. A composite font cuts text into runs,
 * hands each run to one of its component fonts and shifts it by that component's baseline
 * adjustment. A large font looks up a glyph number for a character, then uses that number to find
 * a width and an image. Both are driven through the same measuring and drawing calls as a small
 * bitmap font, so the expected pixels and advances come from the same glyphs: 'A' is 4 pixels wide
 * and 'B' 12.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FontWorld.h"
#include "HandMadeFont.h"

namespace {

class CompositeFontTest : public FontWorld, public ::testing::Test {
 protected:
  RAMReference first = NewBitmapFont(kMap, kGlyphData, kFields);
  // The same glyphs, but 'A' shows the 'B' glyph (advance 12).
  RAMReference second = NewBitmapFont({0, 0, 0x41, 3, 0x42, 0, 0xFFFF, 0}, kGlyphData, kFields);

  // Returns the component serving the start of the text. The run length and the baseline
  // adjustment come back through the two pointers, which are passed as host words and so must stay
  // valid during the call.
  RAMReference Run(RAMReference font, const std::u16string& text, uint32_t* run, int32_t* adjustment) {
    return RAMReference(Ask(font, kFindComponentFontRunOperation, HostWord(text.data()), text.size(), HostWord(run),
                            HostWord(adjustment)));
  }
};

TEST_F(CompositeFontTest, WithoutRangesTheFirstComponentThatIsThereServesEverything) {
  RAMReference font = NewCompositeFont(nilObject, {nilObject, first, second}, {0, 0, 0});
  uint32_t run = 0;
  // Starts at -1 so that the 0 expected below proves the operation wrote it.
  int32_t adjustment = -1;
  EXPECT_EQ(Run(font, u"AB A", &run, &adjustment), first);
  EXPECT_EQ(run, 4u);
  EXPECT_EQ(adjustment, 0);
  RAMReference map = NewMapOf(20, 8, 2);
  EXPECT_EQ(Fill(map, u"AB", At(1, 5), NewStyle(font)), At(17, 5));
  EXPECT_EQ(Rows(map), kAB);
}

TEST_F(CompositeFontTest, RangesPickComponentsAndACharacterInNoRangeTakesTheFirst) {
  // 'A' and 'C' from the second font (fontID 1), 0x20 to 0x30 explicitly
  // from the first; 'B' lies in no range.
  RAMReference ranges = NewList({0x20, 0x30, 0, 0x41, 0x41, 1, 0x43, 0x43, 1});
  RAMReference font = NewCompositeFont(ranges, {first, second}, {0, 2});
  struct Case {
    std::u16string text;
    RAMReference component;
    uint32_t run;
  };
  // A run ends where the component changes, not where the range does: in "AACB" the 'A' and 'C'
  // ranges both name the second font, giving 3. In "BB A" the default for 'B' and the explicit
  // range for the space both lead to the first font, again 3.
  for (const Case& c : {Case{u"AACB", second, 3}, Case{u"BB A", first, 3}, Case{u"CA", second, 2},
                        Case{u"\u00e9A", first, 1}}) {
    uint32_t run = 0;
    int32_t adjustment = 0;
    EXPECT_EQ(Run(font, c.text, &run, &adjustment), c.component);
    EXPECT_EQ(run, c.run);
    EXPECT_EQ(adjustment, c.component == second ? 2 * 256 : 0);
  }
  // The runs chain: each starts at the previous one's last offset.
  EXPECT_EQ(Offsets(font, u"BAB", 100, NewStyle(font)),
            (std::vector<int32_t>{100, 100 + 12 * 256, 100 + 24 * 256, 100 + 36 * 256}));
  // All three advances are 12 because the second font shows its 'B' glyph for 'A'.
  EXPECT_EQ(Widths(font, u"BAB", NewStyle(font)), (std::vector<int32_t>{12 * 256, 12 * 256, 12 * 256}));
  EXPECT_EQ(TotalWidth(font, u"BAB", NewStyle(font)), 36 * 256);
}

TEST_F(CompositeFontTest, BaselineAdjustmentsMoveEachRunAndBack) {
  RAMReference ranges = NewList({0x41, 0x41, 1});
  RAMReference font = NewCompositeFont(ranges, {first, second}, {0, 2});
  RAMReference map = NewMapOf(30, 10, 2);
  // 'B' from the first font on the baseline, then 'A' from the second
  // (its 'B' glyph) two pixels lower.
  EXPECT_EQ(Fill(map, u"BA", At(0, 5), NewStyle(font)), At(24, 5));
  // The first glyph fills rows 3 and 4; the second starts at pen 12 and sits in rows 5 and 6. The
  // end point is still on row 5, so the adjustment was undone after the run.
  std::vector<std::string> rows = Rows(map);
  EXPECT_EQ(rows[3], ".##########...................");
  EXPECT_EQ(rows[4], ".#........#...................");
  EXPECT_EQ(rows[5], ".............##########.......");
  EXPECT_EQ(rows[6], ".............#........#.......");
}

class LargeBitmapFontTest : public FontWorld, public ::testing::Test {
 protected:
  // 'A' to 'C' are glyph numbers 300 to 302; 'A' and 'B' have the hand-made
  // font's images, 302 none.
  RAMReference numbers = NewWithExtra(kGlyphNumberTableClass, {0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x01, 0x2C,
                                                               0x00, 0x44, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});
  RAMReference data = NewWithExtra(kBitmapGlyphDataClass, GlyphData());

  static std::vector<uint8_t> GlyphData() {
    // One four-byte offset for each glyph number from 0 to 302, so the image records start at byte
    // 1212.
    const uint32_t entries = 303, records = entries * 4;
    std::vector<uint8_t> bytes(records + 16, 0);
    // Stores a word with its highest byte first.
    auto word = [&bytes](uint32_t at, uint32_t value) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    // The slot of glyph 0 holds the number of entries instead of an offset. Slot 302 keeps its 0,
    // which leaves 'C' without an image.
    word(0, entries);
    word(300 * 4, records);
    word(301 * 4, records + 8);
    // Two records of 8 bytes, which is why 'B' is entered 8 bytes after 'A'.
    for (uint32_t i = 0; i < 16; ++i) bytes[records + i] = kGlyphData[0x14 + i];  // 'A', 'B'
    return bytes;
  }
  // The constant matters only when widths is nil; with a table the advances come from there.
  RAMReference NewLargeFont(RAMReference widths, uint16_t constant) {
    RAMReference font = Object_NewNear(kLargeBitmapFontClass, transientCluster, kNoInitParameters);
    WriteFontDescription(font, {nilObject, nilObject, 9, 0});
    WriteLargeBitmapFont(font, {4, 2, 20, numbers, constant, widths, data});
    return font;
  }
  RAMReference WidthTable() {
    // Entry 0 belongs to glyph number 1, so number 300 is found at index 299. The filler width of
    // 1 makes a lookup that is off by one show up.
    std::vector<uint32_t> widths(302, 1);
    widths[299] = 4;
    widths[300] = 12;
    widths[301] = 19;
    return NewList(widths);
  }
};

TEST_F(LargeBitmapFontTest, WithoutAWidthTableEveryCharacterAdvancesTheConstantWidth) {
  RAMReference font = NewLargeFont(nilObject, 7);
  // '!' and the tab have no glyph number of their own, yet they advance by 7 like the rest.
  EXPECT_EQ(Widths(font, u"AB!\t", NewStyle(font)), (std::vector<int32_t>{7 * 256, 7 * 256, 7 * 256, 7 * 256}));
  EXPECT_EQ(TotalWidth(font, u"AB!", NewStyle(font)), 21 * 256);
  EXPECT_EQ(Ask(font, kHeightOperation), 6u * 256);
}

TEST_F(LargeBitmapFontTest, WithAWidthTableGlyphNumberZeroHasNoWidth) {
  RAMReference font = NewLargeFont(WidthTable(), 7);
  RAMReference spaced = NewStyle(font, 0, 256, 0);
  // '!' maps to glyph number 0 and measures 0; it does not fall back to the constant 7.
  EXPECT_EQ(Widths(font, u"ABC!", NewStyle(font)), (std::vector<int32_t>{4 * 256, 12 * 256, 19 * 256, 0}));
  // The spread of 256 adds one pixel to each character: 4 + 1 = 5, then 5 + 12 + 1 = 18.
  EXPECT_EQ(Offsets(font, u"AB", 10, spaced), (std::vector<int32_t>{10, 10 + 5 * 256, 10 + 18 * 256}));
  EXPECT_EQ(TotalWidth(font, u"AB", spaced), 18 * 256);
  EXPECT_EQ(Ask(RAMReference(numbers), kGlyphNumberOperation, 0x42) & 0xFFFF, 301u);
  EXPECT_EQ(Ask(RAMReference(numbers), kGlyphNumberOperation, 0x21) & 0xFFFF, 0u);
}

TEST_F(LargeBitmapFontTest, GlyphsDrawLikeTheSmallFontsOnBothPaths) {
  RAMReference font = NewLargeFont(WidthTable(), 7);
  for (FontDrawPath path : {FontDrawPath::kDirect, FontDrawPath::kMask}) {
    SetFontDrawPath(path);
    RAMReference map = NewMapOf(20, 8, 2);
    // 'C' has no image but still advances, so the pen ends at 1 + 4 + 12 + 19 = 36, beyond the
    // 20-pixel map, while the pixels show only 'A' and 'B'.
    EXPECT_EQ(Fill(map, u"ABC", At(1, 5), NewStyle(font)), At(36, 5));
    EXPECT_EQ(Rows(map), kAB) << int(path);
  }
  // Bold draws every glyph twice, one pixel apart.
  SetFontDrawPath(FontDrawPath::kChosen);
  RAMReference map = NewMapOf(20, 8, 2);
  Fill(map, u"A", At(1, 5), NewStyle(font, kFontBoldBit));
  EXPECT_EQ(Rows(map)[2], ".####...............");
}

TEST_F(LargeBitmapFontTest, GlyphNumbersPastTheTableAndRecordsPastTheDataDrawNothing) {
  std::vector<uint8_t> bytes = GlyphData();
  // This is the low byte of the count: 303 is 0x12F, and 0x12D is 301, which leaves 300 as the
  // last valid number.
  bytes[3] = 0x2D;               // the table claims 301 entries: 'B' (301) is past it
  // The offset 0x04BC becomes 0x7FBC, or 32700, in data of only 1228 bytes.
  bytes[300 * 4 + 2] = 0x7F;     // 'A' points far past the data
  RAMReference font = NewLargeFont(WidthTable(), 7);
  // Rewrites the fields because NewLargeFont fills in the fixture's intact glyph data.
  WriteLargeBitmapFont(font, {4, 2, 20, numbers, 7, WidthTable(), NewWithExtra(kBitmapGlyphDataClass, bytes)});
  RAMReference map = NewMapOf(20, 8, 2);
  Fill(map, u"AB", At(1, 5), NewStyle(font));
  EXPECT_EQ(Snapshot(map), Snapshot(NewMapOf(20, 8, 2)));
}

}  // namespace
