// The smallest style of a style's group, and text dropped on a field cut
// to fit beside the field's text at that style. The fixture's fonts share
// one set of advances: lower-case letters are 5 px at every size.
#include "ViewSystem/TextEditing/TextStyleFitting.h"

#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "TextEditingWorld.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

class TextStyleFittingTest : public TextEditingWorld, public ::testing::Test {
 protected:
  RAMReference s9 = Object_MakeShared(NewTextStyle(sys, 9));
  RAMReference s10 = Object_MakeShared(NewTextStyle(sys, 10));
  RAMReference s12 = Object_MakeShared(NewTextStyle(sys, 12));
  RAMReference b12 = Object_MakeShared(NewTextStyle(book, 12));
  RAMReference b24 = Object_MakeShared(NewTextStyle(book, 24));

  TextStyleFittingTest() {
    iOrderedTextStyleList = NewFindingList({s9, s10, s12, nilObject, b12, b24});
    // Marked texts keep shared styles: new texts go where shared tables are.
    transientCluster = cluster;
  }

};

TEST_F(TextStyleFittingTest, TheSmallestStyleIsTheFirstOfItsGroup) {
  const RAMReference stray = Object_MakeShared(NewTextStyle(sys, 14));
  struct Case {
    const char* name;
    RAMReference style, smallest;
  };
  const Case cases[] = {
      {"the largest of the first group", s12, s9}, {"the first itself", s9, s9},
      {"after a nil entry", b24, b12},            {"the first after a nil", b12, b12},
      {"a style not listed", stray, stray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindSmallestStyleInGroup(c.style), c.smallest);
  }
}

TEST_F(TextStyleFittingTest, DroppedTextIsCutToFitBesideTheFieldsText) {
  struct Case {
    const char* name;
    std::u16string field, dropped;
    std::u16string kept;
  };
  // The field formats 100 px wide.
  const Case cases[] = {
      {"both fit: untouched", u"abcde", u"fgh", u"fgh"},
      {"25 px of field text leave 75 px: 15 letters", u"abcde", u"fghijklmnopqrstuvw", u"fghijklmnopqrst"},
      {"exactly filling is cut too", u"abcde", u"fghijklmnopqrst", u"fghijklmnopqrst"},
      {"no room left: nothing", u"abcdefghijklmnopqrst", u"uvw", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference field = TextOf(c.field), dropped = TextOf(c.dropped);
    MakeDroppedTextFit(field, dropped, s12, Px(100));
    EXPECT_EQ(CharactersOf(dropped), c.kept);
    EXPECT_EQ(CharactersOf(field), c.field) << "the field's text stays";
  }
  const RAMReference marked = TextOf(u"xy");
  const TextRange all{0, 2};
  Text_MarkTextRange(marked, &all, b24);
  ASSERT_FALSE(HasText_TextRangeMark(marked, &all, nullptr).IsNil());
  MakeDroppedTextFit(TextOf(u"a"), marked, s12, Px(100));
  EXPECT_TRUE(HasText_TextRangeMark(marked, &all, nullptr).IsNil()) << "the dropped text's marks go";
  EXPECT_EQ(CharactersOf(marked), u"xy");
}

}  // namespace
