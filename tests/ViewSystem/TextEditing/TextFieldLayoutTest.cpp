// A text field's flag accessors, formatting margins and growth with its
// text, and the single space a cut leaves between two words.
#include "ViewSystem/TextEditing/TextFieldLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "TextEditingWorld.h"

namespace {

// Coordinates are in 256ths of a pixel, so Px(10) is 2560.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

TEST(TextFieldLayoutTest, TheFlagAccessorsReadAndWriteTheirBits) {
  struct MaxLinesCase {
    uint32_t before, n, stored;
    // True only when the field becomes a one-line field or stops being one: 1 to 2 and 1 to 0
    // answer true, while 2 to 3 and 3 to 0 answer false although the stored value changes. A limit
    // above 3 does not fit in the two bits and is stored as 0.
    bool replaced;
  };
  const MaxLinesCase maxLines[] = {
      {0x100, 4, 0, false}, {0x100, 1, 1, true}, {0x101, 2, 2, true}, {0x102, 3, 3, false}, {0x101, 1, 1, false},
      {0x103, 7, 0, false}, {0x101, 5, 0, true},
  };
  for (const MaxLinesCase& c : maxLines) {
    SCOPED_TRACE(testing::Message() << c.before << " <- " << c.n);
    uint32_t flags = c.before;
    EXPECT_EQ(SetMaxLinesIn(flags, c.n), c.replaced);
    EXPECT_EQ(MaxLinesOf(flags), c.stored);
    EXPECT_EQ(flags & ~0x3u, 0x100u) << "the other bits stay";
  }
  for (uint32_t mode = 0; mode < 4; ++mode) {
    uint32_t flags = 0x10;
    // The two bits of the mode lie apart in the flags, the upper at 0x800000 and the lower at 0x4,
    // so mode 3 turns 0x10 into 0x800014.
    SetModeAlterationIn(flags, mode);
    EXPECT_EQ(ModeAlterationOf(flags), mode);
    EXPECT_EQ(flags, 0x10 | ((mode & 2) ? 0x800000u : 0) | ((mode & 1) ? 0x4u : 0));
  }
  // These settings are stored as their opposites, so flags of 0 mean automatic selection and wide
  // margins. Each setter below adds its bit to what the earlier ones left, so the expected values
  // depend on the order of the calls.
  uint32_t flags = 0;
  EXPECT_TRUE(AutoSelectOf(flags));
  SetAutoSelectIn(flags, false);
  EXPECT_EQ(flags, 0x40000u);
  EXPECT_TRUE(WideMarginsOf(flags));
  EXPECT_TRUE(SetWideMarginsIn(flags, false));
  EXPECT_FALSE(SetWideMarginsIn(flags, false)) << "no change";
  EXPECT_EQ(flags, 0x02040000u);
  SetEditableIn(flags, false);
  EXPECT_EQ(flags, 0x82040000u);

  struct EditableCase {
    const char* name;
    uint32_t flags;
    bool lifted, locked, editable;
  };
  // Either flag or a locked card is enough to prevent editing. Lifting the restrictions outranks
  // all three, which is why the last row sets both bits and the lock together.
  const EditableCase editable[] = {
      {"plain", 0, false, false, true},
      {"read-only", 0x80000000, false, false, false},
      {"no tinker controls", 0x40000000, false, false, false},
      {"on a locked card", 0, false, true, false},
      {"restrictions lifted", 0xC0000000, true, true, true},
  };
  for (const EditableCase& c : editable) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditableOf(c.flags, c.lifted, c.locked), c.editable);
  }
}

TEST(TextFieldLayoutTest, TheMarginsOfTheFormattingBox) {
  const Box content{Px(10), Px(20), Px(110), Px(60)};
  struct Case {
    const char* name;
    uint32_t flags;
    Box box;  // in pixels from the content box's edges: left, top, right, bottom
  };
  // Wide margins add 5 left, 4 top and 3 right to the normal margins. 0x10 counts only with a
  // limit of one line: it drops the normal margins and the top one altogether, but leaves wide
  // margins their 5 left and 3 right.
  const Case cases[] = {
      {"wide margins: 5 left, 7 top, 4 right, 2 bottom", 0, {5, 7, 4, 2}},
      {"normal: 3 top, 1 right, 2 bottom", kFieldWideMarginsOff, {0, 3, 1, 2}},
      {"one line with 0x10", kFieldWideMarginsOff | kFieldOneLineUnpadded | 1, {0, 0, 0, 0}},
      {"one line with 0x10 and wide margins", kFieldOneLineUnpadded | 1, {5, 0, 3, 0}},
      {"0x10 without one line", kFieldOneLineUnpadded | 2, {5, 7, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Box b = FormattingBox(content, c.flags);
    EXPECT_EQ(b, (Box{content.left + Px(c.box.left), content.top + Px(c.box.top), content.right - Px(c.box.right),
                      content.bottom - Px(c.box.bottom)}));
  }
}

TEST(TextFieldLayoutTest, AFieldGrowsWithItsTextWithinItsBounds) {
  // A one-line field from 10 px in a superview whose content ends at 100 px:
  // at most 100 - 10 - 2 = 88 px wide.
  FieldGrowth g;
  g.flags = kFieldGrowsWide | kFieldWideMarginsOff | 1;
  g.content = {Px(10), Px(0), Px(30), Px(14)};
  g.superviewContentRight = Px(100);
  g.widestGlyph = Px(12);
  struct Case {
    const char* name;
    int32_t textWidth;
    int32_t width;
  };
  const Case cases[] = {
      {"the text plus 10 px", Px(30), Px(40)},
      {"never below a widest glyph plus 10 px", Px(3), Px(22)},
      {"never past the container less 2 px", Px(200), Px(88)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.textWidth = c.textWidth;
    const Dot delta = GrowthDelta(g);
    // The answer is a change and not a size, so it is added to the present 20 px: text of 30 px
    // calls for 40 px, a delta of 20.
    EXPECT_EQ(g.content.right - g.content.left + delta.h, c.width);
    EXPECT_EQ(delta.v, 0) << "a one-line field does not grow in height";
  }
  g.flags &= ~kFieldWideMarginsOff;
  g.textWidth = Px(30);
  EXPECT_EQ(GrowthDelta(g).h, Px(40) + 2 - Px(20)) << "wide margins add 2 units";
  g.textLines = 2;
  EXPECT_EQ(GrowthDelta(g).h, 0) << "two lines keep the width";

  FieldGrowth tall;
  // Without kFieldGrowsWide the height follows the text. The amounts added are the vertical
  // margins: 1280 units are 5 px, 3 above and 2 below, and 2304 are 9 px, 7 and 2. Text of 40 px
  // thus makes the 20 px field 25 px taller, or 29 px with wide margins.
  tall.flags = kFieldWideMarginsOff;
  tall.content = {0, Px(5), Px(50), Px(25)};
  tall.totalTextHeight = Px(40);
  EXPECT_EQ(GrowthDelta(tall), (Dot{0, Px(40) + 1280 - Px(20)}));
  tall.flags = 0;
  EXPECT_EQ(GrowthDelta(tall).v, Px(40) + 2304 - Px(20));
  // Text and margins come to only 11 px here, so the minimum decides.
  tall.totalTextHeight = Px(2);
  EXPECT_EQ(GrowthDelta(tall).v, kFieldMinimumHeight - Px(20)) << "never below the minimum height";
}

class TextFieldCutTest : public TextEditingWorld, public ::testing::Test {};

TEST_F(TextFieldCutTest, CuttingAWordLeavesOneSpaceBetweenItsNeighbours) {
  struct Case {
    const char* name;
    std::u16string text;
    TextRange cut;
    std::u16string left;
  };
  // A space is removed only when the cut leaves one on both sides. A single space at the start or
  // end of the text stays, and none is added where two words come to touch.
  const Case cases[] = {
      {"the middle of three words", u"one two six", {4, 3}, u"one six"},
      {"the first word", u"one two", {0, 3}, u" two"},
      {"the last word", u"one two", {4, 3}, u"one "},
      {"a word with its space", u"one two six", {4, 4}, u"one six"},
      {"between a space and a letter", u"one two", {3, 1}, u"onetwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference text = TextOf(c.text);
    DeleteTextRange(text, &c.cut);
    // Has to follow the deletion, since it looks at the place where the two parts now meet:
    // cutting {4, 3} leaves "one  six", with offset 4 between the two spaces.
    CollapseSpacesAtCut(text, c.cut.start);
    EXPECT_EQ(CharactersOf(text), c.left);
  }
}

}  // namespace
