// Measuring and drawing texts through the real fonts: each style run in its
// style's actual font (unmarked runs in the default style), the tables
// filled run after run, hints reset at every run, and drawing into the
// current canvas and clip, reached by dispatch as any text holder is.
#include "BuildingBlocks/Text/HasTextMeasuring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Fonts/FontWorld.h"
#include "BuildingBlocks/Fonts/HandMadeFont.h"
#include "TextWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

// The numbers the text layer uses for the fonts and canvases are theirs.
static_assert(font_services::kActualFontOperation == kActualFontOperation);
// The operations travel as plain numbers through dispatch, so a difference between the two sets of
// constants has to stop the build here; at run time it would only send a different operation.
static_assert(font_services::kFontWidthsOperation == kFontWidthsOperation);
static_assert(font_services::kFontTotalWidthOperation == kFontTotalWidthOperation);
static_assert(font_services::kFontOffsetsOperation == kFontOffsetsOperation);
static_assert(font_services::kFillTextOperation == kFillTextOperation);
static_assert(font_services::kCurrentCanvasIntrinsic == kCurrentCanvasIntrinsic);
static_assert(font_services::kCurrentClipIntrinsic == kCurrentClipIntrinsic);

// Adds the text classes and objects to a world that already has fonts. The member initialisers run
// after FontWorld is built but before the constructor's body, so the font and the two styles are
// made before the text classes are defined; whatever needs those classes has to wait for the body.
class HasTextMeasuringTest : public ::testing::Test, public FontWorld {
 protected:
  HasTextMeasuringTest() {
    text_world::DefineTextClasses(world, false);  // TextStyle is the font world's
    text_world::MakeTextObjects();
  }
  // Runs before FontWorld is torn down, so the text objects are forgotten while the world they
  // were made in still stands.
  ~HasTextMeasuringTest() override { text_world::ForgetTextObjects(); }

  // The characters with the range marked in the style.
  static RAMReference Styled(const std::u16string& characters, TextRange marked, RAMReference style) {
    RAMReference text = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
    // An empty range marks nothing, so {0, 0} gives a text without any style of its own, which is
    // measured in the default style passed to the operation.
    if (marked.length != 0) ObjectMethod(text.Value(), kMarkTextRangeOperation, Arguments(&marked, style.Value()));
    return text;
  }

  // Declared before the styles because members are initialised in the order of their declaration
  // and both styles take the font.
  RAMReference font = NewBitmapFont(kMap, kGlyphData, kFields);
  RAMReference plain = NewStyle(font);
  RAMReference bold = NewStyle(font, kFontBoldBit);  // one pixel wider per glyph
};

// Fills the result tables before a call. Each table has one slot more than the operation should
// write, and that last slot must still hold this value afterwards.
constexpr uint32_t kSentinel = 0xEEEEEEEE;

TEST_F(HasTextMeasuringTest, WidthsOffsetsAndTotalsTakeEachRunInItsOwnStyle) {
  struct Case {
    const char* name;
    std::u16string characters;
    TextRange bolded;
    // Null stands for the whole text.
    const TextRange* range;
    std::vector<int32_t> widths;  // in pixels
  };
  const TextRange tail{1, 2};
  // Plain A is 4 pixels wide and B 12; bold adds one, so the marked B is 13. The range {1, 2}
  // starts at the B, and its results start at the front of the table, not at index 1. The
  // character without a glyph still takes 5 pixels, 6 in bold.
  const Case cases[] = {
      {"plain", u"ABA", {0, 0}, nullptr, {4, 12, 4}},
      {"bold in the middle", u"ABA", {1, 1}, nullptr, {4, 13, 4}},
      {"a range from inside", u"ABA", {1, 1}, &tail, {13, 4}},
      {"space and a character without a glyph", u" \u4e00", {1, 1}, nullptr, {3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference text = Styled(c.characters, c.bolded, bold);
    const uint32_t n = uint32_t(c.widths.size());
    // Widths are in 1/256 pixel, and n widths give n + 1 offsets, the first being the start passed
    // in. For 4, 12 and 4 pixels from 1000 that makes 1000, 2024, 5096 and 6120.
    std::vector<int32_t> expected, offsets{1000};
    for (int32_t w : c.widths) {
      expected.push_back(w * 256);
      offsets.push_back(offsets.back() + w * 256);
    }

    std::vector<int32_t> widths(n + 1, int32_t(kSentinel));
    // The null last argument is the hint table: widths can be had without hints.
    ObjectMethod(text.Value(), kTextToWidthsOperation,
                 Arguments(c.range, plain.Value(), HostWord(widths.data()), HostWord<uint8_t>(nullptr)));
    EXPECT_EQ(std::vector<int32_t>(widths.begin(), widths.begin() + n), expected);
    EXPECT_EQ(uint32_t(widths[n]), kSentinel);

    // One slot for the start, n for the ends of the characters and one that has to stay untouched.
    std::vector<int32_t> positions(n + 2, int32_t(kSentinel));
    ObjectMethod(text.Value(), kTextToOffsetsOperation,
                 Arguments(c.range, plain.Value(), 1000u, HostWord(positions.data())));
    EXPECT_EQ(std::vector<int32_t>(positions.begin(), positions.begin() + n + 1), offsets);
    EXPECT_EQ(uint32_t(positions[n + 1]), kSentinel);

    // The answer word is cut to 32 bits before it is read as signed. The total must agree with the
    // offsets: 6120 - 1000 = 5120, or 20 pixels, in the plain case.
    EXPECT_EQ(int32_t(uint32_t(ObjectMethod(text.Value(), kTextToTotalWidthOperation,
                                            Arguments(c.range, plain.Value())))),
              offsets.back() - 1000);
  }
}

TEST_F(HasTextMeasuringTest, LongTextsFillTheTablesPieceAfterPiece) {
  // 600 characters come as pieces of 256, 256 and 88.
  const std::u16string characters(600, u'A');
  RAMReference text = Styled(characters, {0, 0}, plain);
  std::vector<int32_t> widths(601, int32_t(kSentinel)), offsets(602, int32_t(kSentinel));
  std::vector<uint8_t> hints(601, 0xEE);
  TextToWidths(text, nullptr, plain, widths.data(), hints.data());
  // The odd start of 7 shows whether a later piece goes on from the end of the one before or
  // starts over.
  TextToOffsets(text, nullptr, plain, 7, offsets.data());
  // Stops at the first difference, since one slip at a piece's border would otherwise be reported
  // for hundreds of characters. Character 256 opens the second piece and has to end at 7 + 1024 *
  // 257 = 263175.
  for (uint32_t i = 0; i < 600; ++i) {
    ASSERT_EQ(widths[i], 1024) << i;
    ASSERT_EQ(hints[i], 0x10) << i;
    ASSERT_EQ(offsets[i + 1], int32_t(7 + 1024 * (i + 1))) << i;
  }
  EXPECT_EQ(uint32_t(widths[600]), kSentinel);
  EXPECT_EQ(hints[600], 0xEE);
  EXPECT_EQ(uint32_t(offsets[601]), kSentinel);
  EXPECT_EQ(TextToTotalWidth(text, nullptr, plain), 600 * 1024);
}

TEST_F(HasTextMeasuringTest, HintsComeWithTheWidthsAndStartAfreshAtEveryRun) {
  // In one run the plain letter before an ideograph may end a line; across
  // a style change it keeps its own hint.
  std::vector<int32_t> widths(2);
  std::vector<uint8_t> hints(2);
  // With nothing marked both characters form one run, so the hint of the A takes account of the
  // ideograph after it and is 0x34.
  TextToWidths(Styled(u"A\u4e00", {0, 0}, bold), nullptr, plain, widths.data(), hints.data());
  EXPECT_EQ(hints, (std::vector<uint8_t>{0x34, 0x3C}));
  EXPECT_EQ(widths, (std::vector<int32_t>{4 * 256, 5 * 256}));
  // Marking just the ideograph splits the text into two runs. The A falls back to 0x10, the hint
  // it has among other letters, and the bold ideograph grows from 5 to 6 pixels.
  TextToWidths(Styled(u"A\u4e00", {1, 1}, bold), nullptr, plain, widths.data(), hints.data());
  EXPECT_EQ(hints, (std::vector<uint8_t>{0x10, 0x3C}));
  EXPECT_EQ(widths, (std::vector<int32_t>{4 * 256, 6 * 256}));
}

TEST_F(HasTextMeasuringTest, RunsWithoutAFontMeasureNothing) {
  // No default style: the unmarked characters have no font to measure them.
  RAMReference text = Styled(u"ABA", {1, 1}, bold);
  std::vector<int32_t> widths(3, int32_t(kSentinel)), offsets(4, int32_t(kSentinel));
  // Characters without a font get a width of 0 written; their slots are not skipped, or the fill
  // value would still be there.
  TextToWidths(text, nullptr, nilObject, widths.data(), nullptr);
  EXPECT_EQ(widths, (std::vector<int32_t>{0, 13 * 256, 0}));
  TextToOffsets(text, nullptr, nilObject, 5, offsets.data());
  // The offsets stand still over the unmeasured characters and move only over the bold B: 5, 5,
  // then 5 + 3328 = 3333 twice.
  EXPECT_EQ(offsets, (std::vector<int32_t>{5, 5, 5 + 13 * 256, 5 + 13 * 256}));
  EXPECT_EQ(TextToTotalWidth(text, nullptr, nilObject), 13 * 256);
}

TEST_F(HasTextMeasuringTest, TheSimulatorChecksThatTheStyleIsATextStyle) {
  if constexpr (!kSimulatorBuild) GTEST_SKIP() << "the device build checks nothing";
  // Drops what was logged before, so the checks below see only messages from this test.
  ClearDebugLog();
  TextToTotalWidth(Styled(u"A", {0, 0}, plain), nullptr, plain);
  EXPECT_FALSE(DebugLogContains("kTextStyleClass"));
  // A font in place of the style. The check only writes to the log: the call still returns and the
  // test goes on.
  TextToTotalWidth(Styled(u"A", {0, 0}, plain), nullptr, font);
  EXPECT_TRUE(DebugLogContains("kTextStyleClass"));
}

TEST_F(HasTextMeasuringTest, DrawingPutsEachRunInItsStyleAtThePenOfTheRunsBefore) {
  RAMReference map = NewMapOf(40, 8, 2);
  RAMReference text = Styled(u"ABA", {1, 1}, bold);
  // Setting the canvas or the clip answers the one before, which is kept to be put back at the
  // end.
  const RAMReference canvasBefore = SetCurrentCanvas(map);
  const RAMReference clipBefore = SetCurrentClip(nilObject);
  const Dot location = At(1, 5);
  ObjectMethod(text.Value(), kTextDrawOperation, Arguments(HostWord<const TextRange>(nullptr), plain.Value(),
                                                           HostWord(&location)));
  // The first A starts at column 1. It is 4 pixels wide and the bold B 13, so the second A starts
  // at column 1 + 4 + 13 = 18. The glyphs stand on the location's row 5, filling rows 1 to 4.
  EXPECT_EQ(Rows(map), (std::vector<std::string>{
                           "........................................",
                           ".###..............###...................",
                           ".#.#..............#.#...................",
                           ".###..###########.###...................",
                           ".#.#..##.......##.#.#...................",
                           "........................................",
                           "........................................",
                           "........................................",
                       }));
  Picture("text-draw-runs", map);
  // The pen moves on a copy; the caller's location is not advanced.
  EXPECT_EQ(location, At(1, 5));
  EXPECT_EQ(CurrentCanvas(), map);

  // The current clip is the drawing's clip.
  RAMReference clipped = NewMapOf(40, 8, 2);
  SetCurrentCanvas(clipped);
  // Ten pixels wide in units of 1/256. The B, whose ink begins at column 6, is cut after four
  // columns, and the second A at column 18 vanishes.
  const Box left{0, 0, 10 * 256, 8 * 256};
  SetCurrentClipBox(&left);
  TextDraw(text, nullptr, plain, &location);
  EXPECT_EQ(Rows(clipped), (std::vector<std::string>{
                               "........................................",
                               ".###....................................",
                               ".#.#....................................",
                               ".###..####..............................",
                               ".#.#..##................................",
                               "........................................",
                               "........................................",
                               "........................................",
                           }));
  Picture("text-draw-clipped", clipped);
  // Canvas and clip are shared by whatever draws next, so both go back to what they were before
  // the test.
  SetCurrentClip(clipBefore);
  SetCurrentCanvas(canvasBefore);
}

}  // namespace
