// Text geometry on the linked image: a formatter of the image's 12-point
// Book font (six pixels a character, ascent 11, descent 2, 13-pixel lines)
// turns taps into text points and words, points into caret positions,
// selections into boxes and outlines, and draws wrapped paragraphs,
// checked pixel for pixel against the glyphs drawn one line at a time by
// FillText where each line must go.
//
// The paragraph "ab cd\nefgh ijkl mnop" in a box 60 pixels wide, 10 from
// the left and 5 from the top, breaks into
//   line 1  "ab cd\n"     0..6   baseline 16, top 5, bottom 18
//   line 2  "efgh ijkl "  6..16  (the space hangs: 54 pixels wide) baseline 29
//   line 3  "mnop"        16..20 baseline 42
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/SimulatedMemory.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/TextEditing/LineGeometryCacheEntry.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OneLineFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

void PrintTo(const TextSelection& s, std::ostream* out) {
  *out << "{chars " << s.chars.start << "+" << s.chars.length << ", lines " << s.lines.start << "+" << s.lines.length
       << "}";
}

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 90, kHeight = 50;
const std::u16string kParagraph = u"ab cd\nefgh ijkl mnop";
constexpr Box kBox{Px(10), Px(5), Px(70), Px(200)};
constexpr int32_t kLeft = 10;  // the box's left, in pixels
constexpr uint32_t kBlack = 0xFFFFFFFF;

class LinkedImageTextGeometryTest : public ::testing::Test {
 protected:
  LinkedImageTextGeometryTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~LinkedImageTextGeometryTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference TextOf(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  static RAMReference NewFormatter(RAMReference text, int16_t alignment = 0, bool cache = false,
                                   const Box& box = kBox) {
    const NewTextFormatterParameters parameters{text.Value(), iBook12.Value(), &box, alignment, uint8_t(cache)};
    return Object_NewTransient(kTextFormatterClassNumber, HostWord(&parameters));
  }
  static TextSelection Tap(RAMReference formatter, uint32_t mode, Dot dot) {
    TextSelection selection{{99, 99}, {99, 99}};
    ObjectMethod(formatter.Value(), operation_DotToTextSelection, Arguments(mode, HostWord(&dot), HostWord(&selection)));
    return selection;
  }
  static Dot Caret(RAMReference formatter, uint32_t point, uint32_t line) {
    Dot dot{};
    ObjectMethod(formatter.Value(), operation_TextPointAndLineToDot, Arguments(point, line, HostWord(&dot)));
    return dot;
  }

  static RAMReference NewMap() { return map_pixels::NewMap(kWidth, kHeight); }
  static std::vector<uint32_t> Pixels(RAMReference map, const char* picture = nullptr) {
    std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
    if (picture != nullptr) map_pixels::Picture(picture, pixels, kWidth, kHeight);
    return pixels;
  }
  static uint32_t Ink(const std::vector<uint32_t>& pixels) { return map_pixels::Ink(pixels); }
  // The pixels of the path filled black, and of the boxes filled black.
  static std::vector<uint32_t> Filled(RAMReference path, const char* picture) {
    const RAMReference map = NewMap();
    FillPath(map, nilObject, path, kBlack, 0);
    return Pixels(map, picture);
  }
  static std::vector<uint32_t> FilledBoxes(const std::vector<Box>& boxes) {
    const RAMReference map = NewMap();
    for (const Box& box : boxes) FillBox(map, nilObject, &box, kBlack, 0);
    return Pixels(map);
  }
  // The oracle of a paragraph: each line's characters drawn by FillText
  // with the baseline's left at its dot, clipped to the box.
  struct PlacedLine {
    std::u16string characters;
    Dot at;
  };
  static std::vector<uint32_t> Expected(const std::vector<PlacedLine>& lines, const Box& clip) {
    const RAMReference map = NewMap();
    const RAMReference path = NewBoxPath(&clip);
    for (const PlacedLine& line : lines) {
      Dot at = line.at;
      ObjectMethod(map.Value(), kFillTextOperation,
                   Arguments(path.Value(), HostWord(line.characters.data()), uint32_t(line.characters.size()),
                             HostWord(&at), iBook12.Value(), 0u));
    }
    return Pixels(map);
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
};

TEST_F(LinkedImageTextGeometryTest, TheParagraphBreaksAsTheFixtureSays) {
  const RAMReference formatter = NewFormatter(TextOf(kParagraph));
  ASSERT_EQ(ObjectMethod(formatter.Value(), operation_Lines), 3u);
  EXPECT_EQ(int32_t(ObjectMethod(formatter.Value(), operation_LineHeight)), Px(13));
  EXPECT_EQ(RecordAt(formatter, 0), (LineInfo{0, Px(30), 1, 0}));
  EXPECT_EQ(RecordAt(formatter, 1).startPoint, 6u);
  EXPECT_EQ(RecordAt(formatter, 1).opticalWidth, Px(54));
  EXPECT_EQ(RecordAt(formatter, 2).startPoint, 16u);
  EXPECT_EQ(int32_t(ObjectMethod(formatter.Value(), operation_FirstBaseline)), Px(16));
}

TEST_F(LinkedImageTextGeometryTest, ATapMeansThePointOrTheWordNearestToIt) {
  const RAMReference formatter = NewFormatter(TextOf(kParagraph));
  struct Case {
    const char* name;
    uint32_t mode;
    Dot dot;
    TextSelection expected;
  } cases[] = {
      {"between b and the space", 1, {Px(kLeft + 13), Px(12)}, {{2, 0}, {0, 1}}},
      {"a tie takes the later boundary", 1, {Px(kLeft + 15), Px(12)}, {{3, 0}, {0, 1}}},
      {"a little above line 1 is on it", 1, {Px(kLeft + 13), Px(2)}, {{2, 0}, {0, 1}}},
      {"more than a line above is point 0", 1, {Px(kLeft + 13), Px(-10)}, {{0, 0}, {0, 1}}},
      {"below the last line is its end", 1, {Px(kLeft + 5), Px(100)}, {{20, 0}, {2, 1}}},
      {"after a line's newline the caret goes before it", 1, {Px(kLeft + 34), Px(12)}, {{5, 0}, {0, 1}}},
      {"far past a short line, just above the next", 1, {Px(kLeft + 50), Px(17)}, {{14, 0}, {1, 1}}},
      {"far past a short line, far from the next", 1, {Px(kLeft + 50), Px(8)}, {{5, 0}, {0, 1}}},
      {"mode 0 keeps the line under the dot", 0, {Px(kLeft + 50), Px(17)}, {{5, 0}, {0, 1}}},
      {"mode 3 in the second word selects it", 3, {Px(kLeft + 25), Px(12)}, {{3, 2}, {0, 1}}},
      {"mode 3 in a word before a hanging space", 3, {Px(kLeft + 40), Px(25)}, {{11, 4}, {1, 1}}},
      {"mode 3 past the end takes the last word", 3, {Px(kLeft + 33), Px(40)}, {{16, 4}, {2, 1}}},
      {"far past a short line, just below the previous", 3, {Px(kLeft + 33), Px(38)}, {{11, 4}, {1, 1}}},
      {"mode 2 is the caret at the word's start", 2, {Px(kLeft + 25), Px(12)}, {{3, 0}, {0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tap(formatter, c.mode, c.dot), c.expected) << c.name;
}

TEST_F(LinkedImageTextGeometryTest, ACaretInACentredFieldSitsOnTheDrawnText) {
  // The style is left-aligned, the formatter centres: the caret follows the
  // lines, placed by their widths without the hanging space.
  const std::u16string s = u"abc";
  const RAMReference formatter = NewFormatter(TextOf(s), kCenterAlignment);
  const RAMReference style(uint32_t(ObjectMethod(formatter.Value(), operation_FormatStyle)));
  EXPECT_EQ(int16_t(ObjectMethod(style.Value(), operation_Alignment)), kCenterAlignment);
  const int32_t start = Px(kLeft) + (Px(60) - Px(18)) / 2;
  for (uint32_t point = 0; point <= 3; ++point) {
    const Dot caret = Caret(formatter, point, 1);
    EXPECT_EQ(caret, (Dot{start + int32_t(point) * Px(6), Px(16)})) << point;
    EXPECT_EQ(Tap(formatter, 1, caret), (TextSelection{{point, 0}, {0, 1}})) << "back to the point " << point;
  }
  // Where the lines are drawn.
  const RAMReference map = NewMap();
  SetCurrentCanvas(map);
  ObjectMethod(formatter.Value(), operation_DrawClipped, Arguments(1u));
  SetCurrentCanvas(nilObject);
  EXPECT_EQ(Pixels(map, "geometry-centred-field"), Expected({{s, {start, Px(16)}}}, kBox));
  // Realigned by InvalidateFormat, the style follows again; the shared
  // variants made on the way are let go (the one held has one reference).
  ObjectMethod(formatter.Value(), operation_InvalidateFormat,
               Arguments(iBook12.Value(), uint32_t(uint16_t(kRightAlignment))));
  const RAMReference realigned(uint32_t(ObjectMethod(formatter.Value(), operation_FormatStyle)));
  EXPECT_EQ(int16_t(ObjectMethod(realigned.Value(), operation_Alignment)), kRightAlignment);
  EXPECT_EQ(BumpReferenceCount(realigned, 0), 1u);
  EXPECT_EQ(Caret(formatter, 0, 1), (Dot{Px(70) - Px(18), Px(16)}));
}

TEST_F(LinkedImageTextGeometryTest, ASelectionsBoxSpansItsEndsOrItsLines) {
  const RAMReference formatter = NewFormatter(TextOf(kParagraph));
  auto box = [&](TextSelection selection) {
    Box b{};
    ObjectMethod(formatter.Value(), operation_TextSelectionToBox, Arguments(HostWord(&selection), HostWord(&b)));
    return b;
  };
  EXPECT_EQ(box({{2, 2}, {0, 1}}), (Box{Px(kLeft + 12), Px(5), Px(kLeft + 24), Px(18)}));
  EXPECT_EQ(box({{7, 2}, {1, 1}}), (Box{Px(kLeft + 6), Px(18), Px(kLeft + 18), Px(31)}));
  EXPECT_EQ(box({{3, 10}, {0, 2}}), (Box{Px(10), Px(5), Px(70), Px(31)}));
  EXPECT_EQ(box({{3, 10}, {0, 0}}), (Box{Px(10), Px(5), Px(70), Px(31)})) << "lines found from the characters";
}

TEST_F(LinkedImageTextGeometryTest, ASelectionsOutlineFollowsItsLines) {
  const RAMReference formatter = NewFormatter(TextOf(kParagraph));
  auto path = [&](TextSelection selection) {
    return RAMReference(uint32_t(ObjectMethod(formatter.Value(), operation_TextSelectionToPath,
                                              Arguments(HostWord(&selection), 0u))));
  };
  // From the end of line 1's text to the start of line 2: one box to the
  // right edge.
  const RAMReference toNext = path({{5, 1}, {0, 2}});
  EXPECT_EQ(PathComplexityOf(toNext), PathComplexity::rectangular);
  EXPECT_EQ(PathBoundsOf(toNext), (Box{Px(kLeft + 30), Px(5), Px(70), Px(18)}));
  // Two lines whose end lies left of the start: two boxes apart.
  const RAMReference apart = path({{3, 4}, {0, 2}});
  EXPECT_EQ(Filled(apart, "geometry-path-apart"),
            FilledBoxes({{Px(kLeft + 18), Px(5), Px(70), Px(18)}, {Px(10), Px(18), Px(kLeft + 6), Px(31)}}));
  // Three lines: the first from the start, the middle whole, the last to
  // the end.
  const RAMReference three = path({{1, 17}, {0, 3}});
  EXPECT_EQ(Filled(three, "geometry-path-three-lines"),
            FilledBoxes({{Px(kLeft + 6), Px(5), Px(70), Px(18)}, {Px(10), Px(18), Px(70), Px(31)},
                         {Px(10), Px(31), Px(kLeft + 12), Px(44)}}));
  // A path given is reused.
  const RAMReference given = NewEmptyPath();
  TextSelection selection{{2, 2}, {0, 1}};
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(formatter.Value(), operation_TextSelectionToPath,
                                               Arguments(HostWord(&selection), given.Value())))),
            given);
  EXPECT_EQ(PathBoundsOf(given), (Box{Px(kLeft + 12), Px(5), Px(kLeft + 24), Px(18)}));
}

TEST_F(LinkedImageTextGeometryTest, ADotIsOverTheTextWithinSevenPixelsOfItsLine) {
  const RAMReference formatter = NewFormatter(TextOf(kParagraph));
  struct Case {
    Dot dot;
    bool over;
  } cases[] = {
      {{Px(kLeft + 3), Px(9)}, true},    // on "a"
      {{Px(kLeft + 36), Px(9)}, true},   // 6 pixels past "ab cd"
      {{Px(kLeft + 40), Px(9)}, false},  // 10 pixels past it
      {{Px(kLeft - 6), Px(9)}, true},
      {{Px(kLeft - 8), Px(9)}, false},
      {{Px(kLeft + 20), Px(48)}, true},  // 4 pixels below line 3's bottom
      {{Px(kLeft + 20), Px(53)}, false},
  };
  for (const Case& c : cases) {
    Dot dot = c.dot;
    EXPECT_EQ(ObjectMethod(formatter.Value(), operation_DotOverText, Arguments(HostWord(&dot))) & 0xFF, c.over ? 1 : 0)
        << dot.h / 256 << ", " << dot.v / 256;
  }
}

TEST_F(LinkedImageTextGeometryTest, TheLineGeometrySlotKeepsOneEntryOfOneFormatter) {
  const RAMReference text = TextOf(kParagraph);
  const RAMReference caching = NewFormatter(text, 0, true), plain = NewFormatter(text);
  auto checkOut = [](RAMReference f, uint32_t line, bool measure) {
    return RAMReference(uint32_t(Intrinsic(intrinsic_CheckOutLineGeometry, f.Value(), Arguments(line, measure ? 1u : 0u))));
  };
  auto checkIn = [](RAMReference f, uint32_t line, RAMReference entry) {
    Intrinsic(intrinsic_CheckInLineGeometry, f.Value(), Arguments(line, entry.Value()));
  };
  // A measured entry: the positions of line 2's ten characters, its
  // flags and its width.
  const RAMReference entry = checkOut(caching, 2, true);
  ASSERT_FALSE(entry.IsNil());
  EXPECT_EQ(FixedList_Count(entry), 11u);
  for (uint32_t i = 0; i <= 10; ++i) EXPECT_EQ(LineGeometryCacheEntry_PositionAt(entry, i), Px(6 * int32_t(i))) << i;
  EXPECT_EQ(LineGeometryCacheEntry_OpticalWidth(entry), Px(54));
  EXPECT_EQ(LineGeometryCacheEntry_Flags(entry), 0u);
  EXPECT_TRUE(checkOut(caching, 2, false).IsNil()) << "not in the slot while checked out";
  checkIn(caching, 2, entry);
  EXPECT_EQ(cachedLineGeometry, entry);
  EXPECT_TRUE(checkOut(caching, 1, false).IsNil()) << "another line";
  EXPECT_TRUE(checkOut(plain, 2, false).IsNil()) << "another formatter";
  EXPECT_EQ(checkOut(caching, 2, false), entry);
  EXPECT_TRUE(cachedLineGeometry.IsNil()) << "checking out empties the slot";
  checkIn(caching, 2, entry);
  // Another entry checked in destroys the one in the slot.
  const RAMReference other = checkOut(plain, 1, true);
  ASSERT_NE(other, entry);
  checkIn(caching, 1, other);
  EXPECT_FALSE(Object_HasObject(entry.Value()));
  EXPECT_EQ(checkOut(caching, 1, false), other);
  checkIn(caching, 1, other);
  // A formatter that does not cache destroys what it checks in.
  const RAMReference plainEntry = checkOut(plain, 3, true);
  checkIn(plain, 3, plainEntry);
  EXPECT_FALSE(Object_HasObject(plainEntry.Value()));
  EXPECT_EQ(cachedLineGeometry, other);
  // The caret on a line leaves that line's positions in the slot.
  Caret(caching, 8, 2);
  EXPECT_EQ(cachedLineGeometryOwner, caching);
  EXPECT_EQ(cachedLineGeometryNumber, 2u);
  // Invalidating the format, and no longer caching, release the slot.
  ObjectMethod(caching.Value(), operation_InvalidateFormat, Arguments(iBook12.Value(), 0u));
  EXPECT_TRUE(cachedLineGeometryOwner.IsNil());
  EXPECT_TRUE(checkOut(caching, 2, false).IsNil());
  Caret(caching, 8, 2);
  ASSERT_EQ(cachedLineGeometryOwner, caching);
  ObjectMethod(caching.Value(), operation_CacheLineMeasures, Arguments(0u));
  EXPECT_TRUE(cachedLineGeometryOwner.IsNil());
  EXPECT_FALSE(cachedLineGeometry.IsNil()) << "the entry is kept to be reused";
}

TEST_F(LinkedImageTextGeometryTest, AFormatterWithoutLinesAndLinesItDoesNotHaveAnswerNothing) {
  // Made without parameters, a formatter has no records at all.
  const RAMReference bare = Object_NewTransient(kTextFormatterClassNumber, 0);
  ASSERT_EQ(RecordCount(bare), 0u);
  Dot dot{Px(20), Px(20)};
  EXPECT_EQ(Tap(bare, 3, dot), (TextSelection{{0, 0}, {0, 1}}));
  EXPECT_EQ(ObjectMethod(bare.Value(), operation_DotOverText, Arguments(HostWord(&dot))) & 0xFF, 0u);
  TextSelection selection{{0, 4}, {0, 1}};
  Box box{1, 2, 3, 4};
  ObjectMethod(bare.Value(), operation_TextSelectionToBox, Arguments(HostWord(&selection), HostWord(&box)));
  EXPECT_EQ(box, Box{});
  const RAMReference path(uint32_t(
      ObjectMethod(bare.Value(), operation_TextSelectionToPath, Arguments(HostWord(&selection), 0u))));
  EXPECT_FALSE(Path_NotEmptyPath(path));
  // Lines past the last, or line 0, have no geometry to check out.
  const RAMReference formatter = NewFormatter(TextOf(kParagraph), 0, true);
  for (uint32_t line : {0u, 4u, 99u})
    EXPECT_EQ(Intrinsic(intrinsic_CheckOutLineGeometry, formatter.Value(), Arguments(line, 1u)), 0u) << line;
  // A caret asked for on a line past the last sits on the last.
  EXPECT_EQ(Caret(formatter, 20, 9), Caret(formatter, 20, 3));
}

TEST_F(LinkedImageTextGeometryTest, AReformatCachesTheLineTheEditEndsOnFromTheWidthsItMeasured) {
  const RAMReference text = TextOf(kParagraph);
  const RAMReference caching = NewFormatter(text, 0, true);
  auto cachedOf = [](RAMReference f, uint32_t line) {
    return RAMReference(uint32_t(Intrinsic(intrinsic_CheckOutLineGeometry, f.Value(), Arguments(line, 0u))));
  };
  auto positions = [](RAMReference entry) {
    std::vector<int32_t> p;
    for (uint32_t i = 0; i < FixedList_Count(entry); ++i) p.push_back(LineGeometryCacheEntry_PositionAt(entry, i));
    return p;
  };
  // Typing "xy" into line 2's second word: line 2 is cached as a fresh
  // measure of it would have it.
  InsertCharacters(text, 12, u"xy", 2);
  ObjectMethod(caching.Value(), operation_Reformat, Arguments(12u, 2u, 0u, 0u));
  ASSERT_EQ(cachedLineGeometryOwner, caching);
  const RAMReference cached = cachedOf(caching, cachedLineGeometryNumber);
  ASSERT_FALSE(cached.IsNil());
  const RAMReference plain = NewFormatter(text);
  LineRange line{};
  ObjectMethod(plain.Value(), operation_TextPointToLineRange, Arguments(14u, HostWord(&line)));
  ASSERT_EQ(RecordAt(plain, line.start).startPoint, 11u) << "ijxykl went to line 3";
  const RAMReference measured =
      RAMReference(uint32_t(Intrinsic(intrinsic_CheckOutLineGeometry, plain.Value(), Arguments(line.start + 1, 1u))));
  EXPECT_EQ(positions(cached), positions(measured));
  EXPECT_EQ(LineGeometryCacheEntry_OpticalWidth(cached), RecordAt(plain, line.start).opticalWidth);
  EXPECT_EQ(LineGeometryCacheEntry_Flags(cached), RecordAt(plain, line.start).flags);
  Intrinsic(intrinsic_CheckInLineGeometry, caching.Value(), Arguments(line.start + 1, cached.Value()));
  // A line longer than one measuring chunk (128 characters) is not: the
  // slot is let go.
  const std::u16string longLine(150, u'a');
  const RAMReference longText = TextOf(longLine);
  const Box wide{0, 0, Px(2000), Px(100)};
  const RAMReference longFormatter = NewFormatter(longText, 0, true, wide);
  InsertCharacters(longText, 140, u"b", 1);
  ObjectMethod(longFormatter.Value(), operation_Reformat, Arguments(140u, 1u, 0u, 0u));
  EXPECT_NE(cachedLineGeometryOwner, longFormatter);
  // A one-line formatter caches its whole line at every reformat.
  const RAMReference label = TextOf(u"abc");
  const Box box{0, 0, Px(100), Px(20)};
  const NewTextFormatterParameters parameters{label.Value(), iBook12.Value(), &box, 0, 1};
  const RAMReference oneLine = Object_NewTransient(ClassNumber(OneLineFormatter_), HostWord(&parameters));
  InsertCharacters(label, 3, u"de", 2);
  ObjectMethod(oneLine.Value(), operation_Reformat, Arguments(3u, 2u, 0u, 0u));
  ASSERT_EQ(cachedLineGeometryOwner, oneLine);
  EXPECT_EQ(cachedLineGeometryNumber, 1u);
  EXPECT_EQ(positions(cachedLineGeometry), (std::vector<int32_t>{0, Px(6), Px(12), Px(18), Px(24), Px(30)}));
  EXPECT_EQ(int32_t(ObjectMethod(oneLine.Value(), operation_LineWidth)), Px(30));
}

TEST_F(LinkedImageTextGeometryTest, DrawWrappedMeasuresAlignsAndClipsAParagraph) {
  const RAMReference text = TextOf(kParagraph);
  // Without drawing: the box the lines take, and no pixel.
  {
    const RAMReference map = NewMap();
    SetCurrentCanvas(map);
    Box measured{};
    const Box box{Px(10), Px(5), Px(70), Px(40)};
    Intrinsic(intrinsic_DrawWrapped, text.Value(),
              Arguments(HostWord(&box), iBook12.Value(), uint32_t(uint16_t(kCenterAlignment)), HostWord(&measured), 0u));
    SetCurrentCanvas(nilObject);
    EXPECT_EQ(measured, (Box{Px(10), Px(5), Px(70), Px(5 + 3 * 13)}));
    EXPECT_EQ(Ink(Pixels(map)), 0u);
  }
  // Drawn centred and right-aligned: each line placed by its width without
  // the hanging space, and cut at the box's bottom.
  const Box box{Px(10), Px(5), Px(70), Px(40)};
  struct Row {
    int16_t alignment;
    int32_t starts[3];  // in pixels
    const char* picture;
  } rows[] = {
      {kCenterAlignment, {10 + 15, 10 + 3, 10 + 18}, "wrapped-centre"},
      {kRightAlignment, {10 + 30, 10 + 6, 10 + 36}, "wrapped-right"},
      {kLeftAlignment, {10, 10, 10}, "wrapped-left"},
  };
  for (const Row& row : rows) {
    const RAMReference map = NewMap();
    SetCurrentCanvas(map);
    Intrinsic(intrinsic_DrawWrapped, text.Value(),
              Arguments(HostWord(&box), iBook12.Value(), uint32_t(uint16_t(row.alignment)), 0u, 1u));
    SetCurrentCanvas(nilObject);
    const std::vector<uint32_t> drawn = Pixels(map, row.picture);
    EXPECT_EQ(drawn, Expected({{u"ab cd", {Px(row.starts[0]), Px(16)}},
                               {u"efgh ijkl ", {Px(row.starts[1]), Px(29)}},
                               {u"mnop", {Px(row.starts[2]), Px(42)}}},
                              box))
        << row.picture;
    EXPECT_GT(Ink(drawn), 60u) << row.picture;
    for (int32_t h = 0; h < kWidth; ++h) EXPECT_EQ(drawn[size_t(40 * kWidth + h)], 0u) << "below the box at " << h;
  }
  // One formatter serves every call, its text let go afterwards; the
  // text, an ephemeral one (which may be recycled while a formatter holds
  // it), went into one scratch text, emptied afterwards.
  ASSERT_TRUE(Object_IsEphemeral(text));
  const RAMReference kept = cachedWrappedFormatter, scratch = cachedFormatterText;
  ASSERT_FALSE(kept.IsNil());
  ASSERT_FALSE(scratch.IsNil());
  EXPECT_EQ(ObjectMethod(kept.Value(), operation_ContentSupplier), 0u);
  EXPECT_EQ(HasText_TextLength(scratch), 0u);
  EXPECT_FALSE(Object_IsEphemeral(scratch));
  Intrinsic(intrinsic_DrawWrapped, text.Value(), Arguments(HostWord(&box), iBook12.Value(), 0u, 0u, 0u));
  EXPECT_EQ(cachedWrappedFormatter, kept);
  EXPECT_EQ(cachedFormatterText, scratch);
  EXPECT_EQ(HasText_TextLength(text), kParagraph.size()) << "the text itself is left alone";
  // A text that is not ephemeral is formatted as it is.
  const RAMReference lasting = Object_NewTransient(kTextClass, 0);
  ReplaceText(lasting, text);
  ASSERT_FALSE(Object_IsEphemeral(lasting));
  Box measured{};
  Intrinsic(intrinsic_DrawWrapped, lasting.Value(),
            Arguments(HostWord(&box), iBook12.Value(), 0u, HostWord(&measured), 0u));
  EXPECT_EQ(measured, (Box{Px(10), Px(5), Px(70), Px(5 + 3 * 13)}));
  EXPECT_EQ(HasText_TextLength(lasting), kParagraph.size());
}

}  // namespace
