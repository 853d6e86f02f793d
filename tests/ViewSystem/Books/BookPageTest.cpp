// Book pages: the page-turn box's record against hand-written bytes; page
// numbers by card position and their placement; the corners' boxes; the
// right corner's blinking on the local clock, also across midnight; the
// corners' tap zones on the first, middle and last cards; bookmarks and
// the table of contents; the book of rules gaining a page for a scene
// with rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Utilities/QualityAssurance/Quality.h"
#include "BooksWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

namespace book_tests {
namespace {

using ::testing::ElementsAre;

class BookPageTest : public BooksWorld, public ::testing::Test {
 protected:
  // A page-turn box 200 x 100 pixels with its content box from (100, 100),
  // on the page, with a tap margin of 30 pixels.
  RAMReference TurnBox(RAMReference page) {
    const RAMReference box = Place("turn box", page, {100, 100, 300, 200}, kPageTurnBoxClass);
    PageTurnBox_SetTapMargin(box, 30 * 256);
    PageTurnBox_SetFlag(box, PageTurnFlag::kTurnLeft, true);
    PageTurnBox_SetFlag(box, PageTurnFlag::kTurnRight, true);
    return box;
  }
  RAMReference OnScreen(RAMReference page) {
    Viewable_SwitchContainer(page, screen);
    ObjectMethod(page.Value(), operation_SetContentSize, Arguments(HostWord(&kPageSize)));
    return page;
  }
  static constexpr Dot kPageSize{480 * 256, 320 * 256};
  std::vector<RAMReference> pages;
};

TEST_F(BookPageTest, TheFiveFlagsLeadTheRecordFromTheMostSignificantBit) {
  const uint32_t at = _PageTurnBox_fixedOffset_;
  // The layout: the flags' byte, then the words of the table in order.
  EXPECT_EQ(_PageTurnBox_lastBlink_fixedOffset_, at + 4);
  EXPECT_EQ(_PageTurnBox_tapMargin_fixedOffset_, at + 8);
  EXPECT_EQ(_PageTurnBox_centerImage_fixedOffset_, at + 12);
  EXPECT_EQ(_PageTurnBox_tabImage_fixedOffset_, at + 16);
  EXPECT_EQ(_PageTurnBox_numberPosition_h_fixedOffset_, at + 20);
  EXPECT_EQ(_PageTurnBox_numberPosition_v_fixedOffset_, at + 24);
  struct Case {
    PageTurnFlag flag;
    uint8_t byte;
  };
  const Case cases[] = {{PageTurnFlag::kTurnRight, 0x80},
                        {PageTurnFlag::kTurnLeft, 0x40},
                        {PageTurnFlag::kDrawPageNums, 0x20},
                        {PageTurnFlag::kBlink, 0x10},
                        {PageTurnFlag::kBlinkHighlight, 0x08}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flag));
    const RAMReference set = NewView(kPageTurnBoxClass);
    PageTurnBox_SetFlag(set, c.flag, true);
    EXPECT_EQ(ReadByteField(set, at), c.byte);
    const RAMReference written = NewView(kPageTurnBoxClass);
    WriteByteField(written, at, c.byte);
    for (const Case& other : cases) EXPECT_EQ(PageTurnBox_Flag(written, other.flag), other.flag == c.flag);
    EXPECT_EQ(ObjectMethod(written.Value(), operation_Blink) & 0xFF, c.flag == PageTurnFlag::kBlink ? 1u : 0u);
    // The automatic getter reads the blink flag at the same bit.
    EXPECT_EQ(AutomaticBitGet(written, _PageTurnBox_blink_fixedOffset_), c.flag == PageTurnFlag::kBlink);
  }
  // The words, big-endian, after the flags.
  const RAMReference box = NewView(kPageTurnBoxClass);
  for (uint32_t i = 0; i < 4; ++i) WriteByteField(box, at + 8 + i, uint8_t(0x00 + (i == 2 ? 0x1E : 0)));
  EXPECT_EQ(PageTurnBox_TapMargin(box), 0x1E00);
  for (uint32_t i = 0; i < 4; ++i) WriteByteField(box, at + 4 + i, uint8_t(0x01 << i));
  EXPECT_EQ(PageTurnBox_LastBlink(box), 0x01020408u);
}

TEST_F(BookPageTest, PageNumbersFollowTheCardsPositionInItsStack) {
  struct Case {
    uint32_t n;
    bool hasLeft;
    uint32_t left, right;
  };
  const Case cases[] = {{1, false, 0, 1}, {2, true, 2, 3}, {3, true, 4, 5}, {10, true, 18, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const CardPages pages = BookPage_PagesOfCard(c.n);
    EXPECT_EQ(pages.hasLeft, c.hasLeft);
    if (c.hasLeft) {
      EXPECT_EQ(pages.left, c.left);
    }
    EXPECT_EQ(pages.right, c.right);
  }
  // Placed: card 1 shows only "1", card 3 "4" and "5", half-way between the
  // origin and the content box's edges, 4 pixels above its bottom.
  const Dot origin{200 * 256, 150 * 256};
  const Box content{100 * 256, 100 * 256, 300 * 256, 200 * 256};
  const auto text = [](const std::vector<PlacedNumber>& numbers) {
    std::vector<std::string> out;
    for (const PlacedNumber& p : numbers) out.push_back(std::to_string(p.number) + " at " + DotText(p.at));
    return out;
  };
  EXPECT_THAT(text(PlacePageNumbers(1, origin, content, 0, {0, 0})), ElementsAre("1 at (250, 196)"));
  EXPECT_THAT(text(PlacePageNumbers(3, origin, content, 0, {0, 0})), ElementsAre("4 at (150, 196)", "5 at (250, 196)"));
  // A centre image 20 pixels wide pushes them apart; a number position
  // gives the distance (negated) and the baseline from the origin.
  EXPECT_THAT(text(PlacePageNumbers(3, origin, content, 20 * 256, {-60 * 256, 30 * 256})),
              ElementsAre("4 at (130, 180)", "5 at (270, 180)"));
  EXPECT_TRUE(PlacePageNumbers(0, origin, content, 0, {0, 0}).empty());

  // In the contents: the left page, the right one for a right-page entry,
  // the card's number on a one-page-per-card page.
  StackOf(3, pages);
  EXPECT_EQ(BookPage_Position(pages[2]), 3u);
  EXPECT_EQ(BookPage_ContentsNumber(pages[2], 3), 4u);
  Card_SetFlag(pages[2], CardFlag::kRightPageEntry, true);
  EXPECT_EQ(BookPage_ContentsNumber(pages[2], 3), 5u);
  Card_SetFlag(pages[2], CardFlag::kOnePagePerCard, true);
  EXPECT_EQ(BookPage_ContentsNumber(pages[2], 3), 3u);
}

TEST_F(BookPageTest, AContentsRowIsIndentedAndStyledByItsLevel) {
  // Three levels of pages: a sub-entry of a sub-entry.
  StackOf(3, pages);
  ObjectMethod(pages[1].Value(), operation_SetParent, Arguments(pages[0].Value()));
  ObjectMethod(pages[2].Value(), operation_SetParent, Arguments(pages[1].Value()));
  EXPECT_EQ(BookListView_Level(pages[0]), 0u);
  EXPECT_EQ(BookListView_Level(pages[2]), 2u);
  // A loop of parents ends.
  ObjectMethod(pages[0].Value(), operation_SetParent, Arguments(pages[2].Value()));
  EXPECT_EQ(BookListView_Level(pages[0]), 64u);

  const RAMReference view = Named(NewView(kBookListViewClass), "contents");
  gCellStyle = Named(NewView(kPartClass), "cell style");
  const RAMReference sub = Named(NewView(kPartClass), "sub style"), third = Named(NewView(kPartClass), "third style");
  WriteReferenceField(view, _BookListView_moreStyles_fixedOffset_, ListOf({third}));
  struct Case {
    uint32_t level;
    bool withSub;
    const char* style;
  };
  const Case cases[] = {{0, true, "cell style"}, {1, true, "sub style"}, {1, false, "cell style"},
                        {2, true, "third style"}, {3, true, "cell style"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    WriteReferenceField(view, _BookListView_subTextStyle_fixedOffset_, c.withSub ? sub : nilObject);
    EXPECT_EQ(NameOf(BookListView_StyleOfLevel(view, c.level).Value()), c.style);
  }
  // A cell from 10 to 210 pixels, the bookmark picture 5 wide, a number
  // 12 wide: the name from 2 pixels past 15 a level, to 2 before the
  // number, which ends 2 pixels from the right.
  const Box cell{10 * 256, 0, 210 * 256, 16 * 256};
  const ContentsRow top = BookListView_RowLayout(cell, 0, 5 * 256, 12 * 256);
  EXPECT_EQ(top.nameLeft, 17 * 256);
  EXPECT_EQ(top.nameRight, 194 * 256);
  EXPECT_EQ(top.numberRight, 208 * 256);
  const ContentsRow deep = BookListView_RowLayout(cell, 2, 5 * 256, 0);
  EXPECT_EQ(deep.nameLeft, 47 * 256);
  EXPECT_EQ(deep.nameRight, 208 * 256);
}

TEST_F(BookPageTest, TheCornersStickOutSevenPixelsBeyondTheContentBox) {
  const Box content{100 * 256, 100 * 256, 300 * 256, 200 * 256};
  const DogEar right = DogEarPosition(content, 20 * 256, 16 * 256, true);
  EXPECT_EQ(right.box, (Box{287 * 256, 100 * 256, 307 * 256, 116 * 256}));
  EXPECT_EQ(right.centre, (Dot{297 * 256, 108 * 256}));
  const DogEar left = DogEarPosition(content, 20 * 256, 16 * 256, false);
  EXPECT_EQ(left.box, (Box{93 * 256, 100 * 256, 113 * 256, 116 * 256}));
  EXPECT_EQ(left.centre, (Dot{103 * 256, 108 * 256}));
  // Through the intrinsic's routine, with the box's corner image.
  StackOf(1, pages);
  const RAMReference box = TurnBox(OnScreen(pages[0]));
  WriteReferenceField(box, _PageTurnBox_tabImage_fixedOffset_, Named(Object_NewTransient(kImageClass, 0), "corner"));
  EXPECT_EQ(PageTurnBox_DogEarPosition(box, true).box, right.box);
}

TEST_F(BookPageTest, TheRightCornerBlinksEveryHalfSecondOfLocalTime) {
  StackOf(2, pages);
  const RAMReference box = TurnBox(OnScreen(pages[0]));
  const auto idle = [&](uint32_t now) {
    gLocalTime = now;
    return uint32_t(ObjectMethod(box.Value(), operation_Idle));
  };
  const auto lit = [&] { return PageTurnBox_Flag(box, PageTurnFlag::kBlinkHighlight); };
  // Not blinking: no idle time is asked for.
  EXPECT_EQ(idle(1000), 0u);
  ObjectMethod(box.Value(), operation_SetBlink, Arguments(1u));
  struct Step {
    uint32_t now, answer;
    bool lit;
  };
  const Step steps[] = {
      {1000, 500, true},  {1200, 300, true},  {1499, 1, true},   {1500, 500, false},
      {2000, 500, true},  // and across midnight: the clock starts again
      {86399900, 500, false}, {100, 500, true}, {599, 1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(idle(s.now), s.answer);
    EXPECT_EQ(lit(), s.lit);
  }
  // Stopping clears the highlight; hiding stops it.
  ObjectMethod(box.Value(), operation_SetBlink, Arguments(0u));
  EXPECT_FALSE(lit());
  EXPECT_EQ(idle(5000), 0u);
  ObjectMethod(box.Value(), operation_SetBlink, Arguments(1u));
  ObjectMethod(box.Value(), operation_AboutToHide);
  EXPECT_FALSE(PageTurnBox_Flag(box, PageTurnFlag::kBlink));
}

TEST_F(BookPageTest, TheTopCornersTurnThePageWhereThereIsOneToTurnTo) {
  StackOf(3, pages);
  const RAMReference scene = Named(NewView(kPartClass), "scene");
  iCurrentScene = scene;
  const RAMReference touch = Named(NewView(kPartClass), "touch");
  // The box's border box is its content box here: (100, 100) to (300, 200).
  const Dot topLeft{105 * 256, 105 * 256}, topRight{295 * 256, 105 * 256}, middle{200 * 256, 150 * 256};
  struct Case {
    uint32_t card;
    Dot point;
    const char* turn;  // nullptr: nothing happens
  };
  const Case cases[] = {
      {1, topLeft, nullptr},  {1, topRight, "scene forward"}, {2, topLeft, "scene back"},
      {2, topRight, "scene forward"},
      {3, topRight, nullptr}, {3, topLeft, "scene back"},      {1, middle, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.card) + " " + DotText(c.point));
    const RAMReference box = TurnBox(OnScreen(pages[c.card - 1]));
    PageTurnBox_SetBlink(box, true);
    gEvents.clear();
    gTouchPoint = c.point;
    ObjectMethod(box.Value(), operation_Touch, Arguments(touch.Value()));
    if (c.turn == nullptr) {
      EXPECT_TRUE(gEvents.empty());
      EXPECT_TRUE(PageTurnBox_Flag(box, PageTurnFlag::kBlink));
    } else {
      EXPECT_THAT(gEvents, ElementsAre(c.turn));
      EXPECT_FALSE(PageTurnBox_Flag(box, PageTurnFlag::kBlink));
    }
    Viewable_Unlink(pages[c.card - 1]);
  }
  // Without a left turn, the right corner of a middle card turns forward,
  // with the option key passed on.
  const RAMReference box = TurnBox(OnScreen(pages[1]));
  PageTurnBox_SetFlag(box, PageTurnFlag::kTurnLeft, false);
  gEvents.clear();
  gOptionKey = true;
  gTouchPoint = topRight;
  ObjectMethod(box.Value(), operation_Tap, Arguments(touch.Value()));
  EXPECT_THAT(gEvents, ElementsAre("scene forward option"));
}

TEST_F(BookPageTest, ABookmarkAddsAContentsEntryOnlyAfterAnEarlierPageThere) {
  const RAMReference stack = StackOf(5, pages);
  const RAMReference contents = ListOf({pages[0], pages[2]});
  BookStack_SetTableOfContents(stack, contents);
  // Page 5 goes after page 3, the nearest earlier page in the contents.
  ObjectMethod(pages[4].Value(), operation_AddToTOC);
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 3", "page 5"));
  EXPECT_TRUE(Card_Flag(pages[4], CardFlag::kTempTOCEntry));
  // Page 2 after page 1; page 3, already there, stays as it is.
  BookPage_AddToTOC(pages[1]);
  BookPage_AddToTOC(pages[2]);
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 2", "page 3", "page 5"));
  EXPECT_FALSE(Card_Flag(pages[2], CardFlag::kTempTOCEntry));

  // With no earlier page in the contents, no entry.
  const RAMReference alone = ListOf({pages[3]});
  BookStack_SetTableOfContents(stack, alone);
  BookPage_AddToTOC(pages[2]);
  BookPage_AddToTOC(pages[0]);
  EXPECT_THAT(Names(alone), ElementsAre("page 4"));
  EXPECT_FALSE(Card_Flag(pages[0], CardFlag::kTempTOCEntry));
}

TEST_F(BookPageTest, ANewBookmarkIsACopyOfThePrototypeHoppedOntoThePage) {
  const RAMReference stack = StackOf(3, pages);
  const RAMReference contents = ListOf({pages[0]});
  BookStack_SetTableOfContents(stack, contents);
  const RAMReference page = OnScreen(pages[1]);
  iProtoBookmark = Named(NewView(kPartClass), "prototype");
  iBookmarkAttachedImage = Named(Object_NewTransient(kImageClass, 0), "attached");
  const Box content = ContentBox(page);
  ObjectMethod(page.Value(), operation_NewBookmark);
  const RAMReference bookmark = BookPage_Bookmark(page);
  ASSERT_FALSE(bookmark.IsNil());
  EXPECT_FALSE(Same(bookmark, iProtoBookmark));
  EXPECT_TRUE(Same(Viewable_Superview(bookmark), page));
  // 160 pixels right of and 22 below the top left of the page's content box.
  EXPECT_THAT(gEvents, ElementsAre("destination page 2", "name of page 2", "image attached", "auto copy 1", "label 0",
                                   "hop ? to " + DotText({content.left + 160 * 256, content.top + 22 * 256})));
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 2"));
  iBookmarkAttachedImage = nilObject;
}

TEST_F(BookPageTest, RemovingABookmarkTakesOutOnlyTheEntryItAdded) {
  const RAMReference stack = StackOf(5, pages);
  const RAMReference contents = ListOf({pages[0], pages[2]});
  BookStack_SetTableOfContents(stack, contents);
  const auto mark = [&](RAMReference page) {
    const RAMReference bookmark = Named(NewView(kPartClass, page), "bookmark");
    ObjectMethod(page.Value(), operation_SetBookmark, Arguments(bookmark.Value()));
    BookPage_AddToTOC(page);
    return bookmark;
  };
  mark(pages[2]);  // in the contents before it was bookmarked
  mark(pages[3]);  // added by its bookmark
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 3", "page 4"));
  ObjectMethod(pages[2].Value(), operation_RemoveBookmarks);
  ObjectMethod(pages[3].Value(), operation_RemoveBookmarks);
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 3"));
  EXPECT_FALSE(Card_Flag(pages[3], CardFlag::kTempTOCEntry));
  EXPECT_TRUE(BookPage_Bookmark(pages[2]).IsNil());
  EXPECT_TRUE(BookPage_Bookmark(pages[3]).IsNil());
  EXPECT_EQ(Viewable_Count(pages[3]), 0u);
  // A page without a bookmark: nothing.
  ObjectMethod(pages[1].Value(), operation_RemoveBookmarks);
  EXPECT_THAT(Names(contents), ElementsAre("page 1", "page 3"));
}

TEST_F(BookPageTest, OpeningTheBookOfRulesAddsAPageForASceneThatGainedRules) {
  std::vector<RAMReference> none;
  const RAMReference stack = StackOf(0, none, kBookOfRulesStackClass);
  const RAMReference kitchen = Named(NewView(kPartClass), "kitchen"), hall = Named(NewView(kPartClass), "hall"),
                     study = Named(NewView(kPartClass), "study");
  iSceneIndexicalList = ListOf({kitchen, hall, study});
  gRules[Id(study)] = ListOf({});
  iPrototypeBookOfRulesPage = Named(NewView(kBookOfRulesPageClass), "prototype");
  const RAMReference studyPage = Named(NewView(kBookOfRulesPageClass), "study's page");
  BookOfRulesPage_SetSource(studyPage, study);
  const RAMReference contents = ListOf({studyPage});
  BookStack_SetTableOfContents(stack, contents);

  // The hall has no rules, the study its page: nothing to add.
  BookOfRulesStack_AddRulePages(stack);
  EXPECT_EQ(Names(contents).size(), 1u);
  // The kitchen gains rules: a page of its own at the end.
  gRules[Id(kitchen)] = ListOf({});
  BookOfRulesStack_AddRulePages(stack);
  ASSERT_EQ(Names(contents).size(), 2u);
  const RAMReference added(uint32_t(ObjectMethod(contents.Value(), operation_At, Arguments(2u))));
  EXPECT_TRUE(Same(BookOfRulesPage_Source(added), kitchen));
  EXPECT_THAT(gEvents, ElementsAre("moved into stack"));
  EXPECT_TRUE(BookOfRulesStack_RulePageForSceneExists(stack, kitchen));
  // Once is enough.
  gEvents.clear();
  BookOfRulesStack_AddRulePages(stack);
  EXPECT_EQ(Names(contents).size(), 2u);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(BookPageTest, ANewPageOfASortedBookGoesToTheCardOfItsItemInAlphabeticalOrder) {
  std::vector<RAMReference> none;
  const RAMReference stack = StackOf(0, none, kSortedBookStackClass);
  const RAMReference scene = Named(NewView(kPartClass), "scene");
  StackOfCards_SetStackScene(stack, scene);
  const RAMReference apple = NewView(kPartClass), cherry = NewView(kPartClass);
  gItemNames[Id(apple)] = "apple";
  gItemNames[Id(cherry)] = "cherry";
  const RAMReference items = ListOf({apple, cherry}), contents = ListOf({});
  ObjectMethod(stack.Value(), operation_SetBookList, Arguments(items.Value()));
  ObjectMethod(stack.Value(), operation_SetPrototypeItem, Arguments(NewView(kPartClass).Value()));
  ObjectMethod(stack.Value(), operation_SetSortedPageOffset, Arguments(3u));
  BookStack_SetTableOfContents(stack, contents);
  const RAMReference realScreen = iScreen;
  iScreen = Named(NewView(kPartClass), "screen");

  // Without a name: the honk alone.
  ObjectMethod(stack.Value(), operation_AddNewPageSorted, Arguments(0u));
  EXPECT_THAT(gEvents, ElementsAre("honk"));
  gEvents.clear();
  // "banana" comes second: card 3 + 1.
  ObjectMethod(stack.Value(), operation_AddNewPageSorted, Arguments(Named(NewView(kPartClass), "banana").Value()));
  EXPECT_THAT(gEvents, ElementsAre("new card", "card 1", "close windows", "card 4"));
  std::vector<std::string> order;
  for (uint32_t i = 1; i <= 3; ++i) order.push_back(gItemNames[Id(ObjectMethod(items.Value(), operation_At, Arguments(i)))]);
  EXPECT_THAT(order, ElementsAre("apple", "banana", "cherry"));
  EXPECT_THAT(Names(contents), ElementsAre("new page"));
  iScreen = realScreen;
}

TEST_F(BookPageTest, ASceneShowsEntryOneOfItsRulesOrEntryTwoWhenAuthoring) {
  const RAMReference scene = Named(NewView(kPartClass), "scene");
  EXPECT_TRUE(RuleListFromSource(scene).IsNil());
  const RAMReference user = Named(ListOf({}), "user rules"), author = Named(ListOf({}), "author rules");
  gRules[Id(scene)] = ListOf({user, author});
  EXPECT_EQ(NameOf(RuleListFromSource(scene).Value()), "user rules");
  gAuthoring = true;
  EXPECT_EQ(NameOf(RuleListFromSource(scene).Value()), "author rules");
  // The trash window's are the trash's; anything else has none.
  iTrashWindow = Named(NewView(), "trash window");
  iTrashRules = Named(ListOf({}), "trash rules");
  EXPECT_EQ(NameOf(RuleListFromSource(iTrashWindow).Value()), "trash rules");
  EXPECT_TRUE(RuleListFromSource(Object_NewTransient(kImageClass, 0)).IsNil());
  iTrashWindow = iTrashRules = nilObject;
}

}  // namespace
}  // namespace book_tests
