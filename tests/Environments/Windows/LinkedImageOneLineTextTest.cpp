// One-line text on the linked image: the one-line formatter's intrinsics
// measure and draw with the image's Book fonts into a 2-bit map, checked
// pixel for pixel against the same glyphs drawn by FillText where each
// case must place them (an oracle of the placement, alignment, clipping
// and ellipsis rules).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Platform/Board/SimulatedMemory.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "OneLineFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 120, kHeight = 40;

class LinkedImageOneLineTextTest : public ::testing::Test {
 protected:
  LinkedImageOneLineTextTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~LinkedImageOneLineTextTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference NewMap() { return map_pixels::NewMap(kWidth, kHeight); }
  static std::vector<uint32_t> Pixels(RAMReference map) { return map_pixels::Pixels(map, kWidth, kHeight); }
  static uint32_t Ink(const std::vector<uint32_t>& pixels) { return map_pixels::Ink(pixels); }
  static void Picture(const std::string& name, RAMReference map) {
    map_pixels::Picture(name, Pixels(map), kWidth, kHeight);
  }
  static RAMReference TextOf(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

  // What the intrinsic drew: a fresh map as the current canvas.
  template <class Draw>
  std::vector<uint32_t> Drawn(Draw draw, const char* picture = nullptr) {
    const RAMReference map = NewMap();
    SetCurrentCanvas(map);
    draw();
    SetCurrentCanvas(nilObject);
    if (picture) Picture(picture, map);
    return Pixels(map);
  }
  // The oracle: the characters drawn by FillText with the baseline's left
  // at the dot, clipped to the box when one is given.
  std::vector<uint32_t> Expected(const std::u16string& s, Dot dot, RAMReference style, const Box* clip = nullptr) {
    const RAMReference map = NewMap();
    const RAMReference path = clip ? NewBoxPath(clip) : nilObject;
    ObjectMethod(map.Value(), kFillTextOperation,
                 Arguments(path.Value(), HostWord(s.data()), uint32_t(s.size()), HostWord(&dot), style.Value(), 0u));
    return Pixels(map);
  }
  static int32_t Ascent(RAMReference style) { return TextStyle_Ascent(style); }
  static int32_t Descent(RAMReference style) { return TextStyle_Descent(style); }
  // The baseline that centres a line of the style in the box.
  static int32_t CentredBaseline(const Box& box, RAMReference style) {
    return (box.top + box.bottom + Ascent(style) - Descent(style)) >> 1;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
};

TEST_F(LinkedImageOneLineTextTest, TextsMeasureInTheirStyleAndAnEmptyTextDrawsNothing) {
  // The 12-point Book font is six pixels a character.
  EXPECT_EQ(TextWidthInStyle(TextOf(u"Hello"), iBook12), Px(30));
  EXPECT_EQ(TextWidthInStyle(TextOf(u""), iBook12), 0);
  EXPECT_EQ(uint32_t(Intrinsic(intrinsic_TextWidthInStyle, TextOf(u"abc").Value(), Arguments(iBook8.Value()))),
            uint32_t(Px(15)));
  const RAMReference empty = TextOf(u"");
  const Box box{Px(2), Px(2), Px(100), Px(30)};
  const Dot dot{Px(10), Px(20)};
  EXPECT_EQ(Ink(Drawn([&] {
              PaintText(empty, &dot, iBook12);
              PaintTextInBox(empty, &box, iBook12, 2);
              PaintEllipsedTextInBox(empty, &box, iBook12, 0);
            })),
            0u);
}

TEST_F(LinkedImageOneLineTextTest, PaintTextPutsTheBaselineOnTheDotAndAlignsByTheStyle) {
  const std::u16string s = u"Tavel";
  const RAMReference text = TextOf(s);
  const Dot dot{Px(60), Px(20)};
  // A spread of one unit a character makes the width odd: 5 × 1536 + 5.
  const RAMReference left = TextStyle_Condense(iBook12, 1);
  const RAMReference right = TextStyle_Align(left, kRightAlignment);
  const RAMReference centre = TextStyle_Align(left, kCenterAlignment);
  const int32_t width = TextWidthInStyle(text, left);
  ASSERT_EQ(width, 5 * Px(6) + 5);
  struct Row {
    RAMReference style;
    int32_t h;
    const char* picture;
  } rows[] = {
      {left, dot.h, "paint-text-left"},
      {right, dot.h - width, "paint-text-right"},  // ends at the dot
      {centre, dot.h - (width >> 1), "paint-text-centre"},  // the half width rounded down
  };
  for (const Row& row : rows) {
    const std::vector<uint32_t> drawn = Drawn([&] { PaintText(text, &dot, row.style); }, row.picture);
    EXPECT_GT(Ink(drawn), 20u) << row.picture;
    EXPECT_EQ(drawn, Expected(s, {row.h, dot.v}, row.style)) << row.picture;
  }
}

TEST_F(LinkedImageOneLineTextTest, TextInABoxIsCentredVerticallyAndClippedWhenItTakesTheFormatter) {
  const std::u16string s = u"Boxed in";
  const RAMReference text = TextOf(s);
  const int32_t width = TextWidthInStyle(text, iBook12);
  // Fitting exactly: drawn whole by the quick path, which does not clip
  // (the box is lower than the line: the glyphs reach past it).
  const Box exact{Px(10), Px(16), Px(10) + width, Px(20)};
  EXPECT_EQ(Drawn([&] { PaintTextInBox(text, &exact, iBook12, 0); }, "box-exact"),
            Expected(s, {exact.left, CentredBaseline(exact, iBook12)}, iBook12));
  // A text longer than the quick path's own buffer (128 characters) is
  // drawn whole all the same.
  const std::u16string longer(200, u'l');
  const RAMReference longText = TextOf(longer);
  const Box wide{Px(0), Px(16), Px(0) + TextWidthInStyle(longText, iBook12), Px(20)};
  EXPECT_EQ(Drawn([&] { PaintTextInBox(longText, &wide, iBook12, 0); }),
            Expected(longer, {wide.left, CentredBaseline(wide, iBook12)}, iBook12));
  // The same box right-aligned takes the formatter, which clips.
  EXPECT_EQ(Drawn([&] { PaintTextInBox(text, &exact, iBook12, kRightAlignment); }),
            Expected(s, {exact.left, CentredBaseline(exact, iBook12)}, iBook12, &exact));
  // Centred and right-aligned in a box narrower than the text: placed by
  // the width and cut at the box's edges.
  const Box narrow{Px(20), Px(6), Px(60), Px(34)};
  struct Row {
    int16_t alignment;
    int32_t h;
    const char* picture;
  } rows[] = {
      {kCenterAlignment, narrow.left + ((narrow.right - narrow.left - width) >> 1), "box-centre-clipped"},
      {kRightAlignment, narrow.right - width, "box-right-clipped"},
      {kLeftAlignment, narrow.left, "box-left-clipped"},
  };
  for (const Row& row : rows) {
    const std::vector<uint32_t> drawn = Drawn([&] { PaintTextInBox(text, &narrow, iBook12, row.alignment); }, row.picture);
    EXPECT_EQ(drawn, Expected(s, {row.h, CentredBaseline(narrow, iBook12)}, iBook12, &narrow)) << row.picture;
    for (int32_t v = 0; v < kHeight; ++v)  // nothing outside the box
      for (int32_t h : {19, 60}) EXPECT_EQ(drawn[size_t(v * kWidth + h)], 0u) << row.picture << " " << h << ", " << v;
  }
}

TEST_F(LinkedImageOneLineTextTest, ALongTextIsItsLongestFittingPrefixAndTheEllipsis) {
  const std::u16string s = u"abcdefghij";
  const RAMReference text = TextOf(s);
  const Box box{Px(4), Px(4), Px(44), Px(30)};  // 40 pixels: five characters and the ellipsis
  const std::vector<uint32_t> drawn = Drawn([&] { PaintEllipsedTextInBox(text, &box, iBook12, 0); }, "ellipsed");
  EXPECT_EQ(drawn, Expected(u"abcde\u2026", {box.left, CentredBaseline(box, iBook12)}, iBook12));
  EXPECT_EQ(HasText_TextLength(text), 10u) << "the text itself is not shortened";
  // A text that fits is drawn whole.
  const Box wide{Px(4), Px(4), Px(4 + 60), Px(30)};
  EXPECT_EQ(Drawn([&] { PaintEllipsedTextInBox(text, &wide, iBook12, 0); }),
            Expected(s, {wide.left, CentredBaseline(wide, iBook12)}, iBook12));
  // Two characters and the ellipsis are the shortest tried: narrower than
  // that the whole text is drawn clipped; so are texts of one or two
  // characters, never ellipsed.
  const Box tiny{Px(4), Px(4), Px(16), Px(30)};
  EXPECT_EQ(Drawn([&] { PaintEllipsedTextInBox(text, &tiny, iBook12, 0); }, "ellipsed-too-narrow"),
            Expected(s, {tiny.left, CentredBaseline(tiny, iBook12)}, iBook12, &tiny));
  const Box two{Px(4), Px(4), Px(14), Px(30)};
  EXPECT_EQ(Drawn([&] { PaintEllipsedTextInBox(TextOf(u"ab"), &two, iBook12, 0); }),
            Expected(u"ab", {two.left, CentredBaseline(two, iBook12)}, iBook12, &two));
}

TEST_F(LinkedImageOneLineTextTest, AOneLineFormattersLineWidthFollowsTheTextAfterEveryReformat) {
  const RAMReference text = TextOf(u"abc");
  const Box box{0, 0, Px(100), Px(20)};
  const NewTextFormatterParameters parameters{text.Value(), iBook12.Value(), &box, 0, 0};
  const RAMReference formatter = Object_NewTransient(ClassNumber(OneLineFormatter_), HostWord(&parameters));
  auto width = [&] { return int32_t(ObjectMethod(formatter.Value(), operation_LineWidth)); };
  EXPECT_EQ(width(), Px(18));
  ASSERT_EQ(RecordCount(formatter), 2u);
  EXPECT_EQ(RecordAt(formatter, 1).startPoint, 3u);
  InsertCharacters(text, 1, u"xyz\n", 4);
  Box changed{};
  EXPECT_EQ(ObjectMethod(formatter.Value(), operation_Reformat, Arguments(1u, 4u, 0u, HostWord(&changed))) & 0xFF, 1);
  EXPECT_EQ(changed, box) << "the whole line is redrawn";
  EXPECT_EQ(width(), TextWidthInStyle(text, iBook12));
  EXPECT_EQ(RecordCount(formatter), 2u) << "never more than one line";
  EXPECT_EQ(RecordAt(formatter, 1).startPoint, 7u);
  // Bottom alignment unless centred; other values change nothing.
  EXPECT_EQ(int32_t(ObjectMethod(formatter.Value(), operation_VerticalAlignment)), -1);
  ObjectMethod(formatter.Value(), operation_SetVerticalAlignment, Arguments(0u));
  EXPECT_EQ(int32_t(ObjectMethod(formatter.Value(), operation_VerticalAlignment)), 0);
  ObjectMethod(formatter.Value(), operation_SetVerticalAlignment, Arguments(5u));
  EXPECT_EQ(int32_t(ObjectMethod(formatter.Value(), operation_VerticalAlignment)), 0);
  Object_Destroy(formatter);
}

}  // namespace
