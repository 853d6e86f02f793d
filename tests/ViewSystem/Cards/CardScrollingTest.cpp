// A card on a real scene: it slides behind the current scene's display
// area (rows 24 to 320 of the screen) keeping its margins, pages by three
// quarters of what shows, grows at the bottom, and with shrinkToFit sizes
// itself to what it holds but never below its minimum height.
#include <gtest/gtest.h>

#include "ViewSystem/Cards/CardGeometry.h"
#include "ViewSystem/Cards/CardScrolling.h"
#include "StackWorld.h"

namespace stack_tests {
namespace {

class CardScrollingTest : public StackWorld, public ::testing::Test {
 protected:
  CardScrollingTest() {
    scene = NewScene("scene");
    Go(scene);
    display = Card_DisplayArea(NewCard("probe"));
  }
  // A card in the scene, `height` high and half the screen wide, centred.
  RAMReference CardOf(int32_t height) {
    // Origins are relative to the superview's: the scene's centre.
    return NewView(scene, {0, 0}, {240 * P, height}, kCardClass);
  }
  static Box BoxOf(RAMReference card) {
    Box box{};
    Viewable_ContentBox(card, &box);
    return box;
  }
  RAMReference scene;
  Box display{};
};

TEST_F(CardScrollingTest, ATallCardScrollsToItsEndsWithinTheMarginsAndShowsItsArrows) {
  ASSERT_EQ(display.top, 24 * P);
  ASSERT_EQ(display.bottom, 320 * P);
  const int32_t height = 0x20000;
  const RAMReference card = CardOf(height);
  // Taller than the display: the margin is half of what is left beside its
  // minimum height.
  const int32_t margin = card_geometry::MaxMargin(display.bottom - display.top, height, card_geometry::kMinimumHeight, height);
  ASSERT_EQ(margin, ((display.bottom - display.top) - card_geometry::kMinimumHeight) / 2);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ArrowState), 3u) << "both ends hidden";
  ObjectMethod(card.Value(), operation_ScrollToTop);
  EXPECT_EQ(BoxOf(card).top, display.top + margin);
  EXPECT_EQ(BoxOf(card).left, 120 * P) << "never sideways";
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ArrowState), 2u);
  ObjectMethod(card.Value(), operation_ScrollToBottom);
  EXPECT_EQ(BoxOf(card).bottom, display.bottom - margin);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ArrowState), 1u);
  // From the top, a page up moves the card up by three quarters of what
  // shows, and a page down brings it back, no further than the margin.
  ObjectMethod(card.Value(), operation_ScrollToTop);
  const Box top = BoxOf(card);
  const int32_t shown = display.bottom - top.top;
  ObjectMethod(card.Value(), operation_PageUp);
  EXPECT_EQ(BoxOf(card).top, top.top - (shown - shown / 4));
  ObjectMethod(card.Value(), operation_PageDown);
  ObjectMethod(card.Value(), operation_PageDown);
  EXPECT_EQ(BoxOf(card).top, top.top);
  // A proposed move keeps the horizontal origin and stops at the margin.
  Dot proposed{0, 0x100000};
  ObjectMethod(card.Value(), operation_ConstrainMove, Arguments(HostWord(&proposed)));
  Dot origin{};
  Viewable_Origin(card, &origin);
  EXPECT_EQ(proposed.h, origin.h);
  EXPECT_EQ(proposed.v - height / 2, display.top + margin);
}

TEST_F(CardScrollingTest, APageOfACardWhollyInsideTheDisplayIsThreeQuartersOfItsContent) {
  const RAMReference card = CardOf(0x6000);
  EXPECT_EQ(Card_PagingDistance(card), 0x4800);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_ArrowState), 0u);
}

TEST_F(CardScrollingTest, ExtendingTheBottomByNothingDoesNothingAndByMoreGrowsAndScrollsToIt) {
  const RAMReference card = CardOf(0x20000);
  ObjectMethod(card.Value(), operation_ScrollToTop);
  const Box before = BoxOf(card);
  ClearDirtyBoxes();
  ObjectMethod(card.Value(), operation_ExtendBottomBy, Arguments(0u));
  EXPECT_EQ(BoxOf(card), before);
  ObjectMethod(card.Value(), operation_ExtendBottomBy, Arguments(0x3000u));
  const Box after = BoxOf(card);
  EXPECT_EQ(after.bottom - after.top, 0x23000);
  const int32_t margin = card_geometry::MaxMargin(display.bottom - display.top, 0x23000, card_geometry::kMinimumHeight, 0x23000);
  EXPECT_EQ(after.bottom, display.bottom - margin) << "scrolled to its bottom";
}

TEST_F(CardScrollingTest, ShrinkingToFitFollowsTheSubviewsButNeverGoesBelowTheMinimumHeight) {
  struct Case {
    const char* name;
    bool shrinkToFit;
    int32_t subviewBottom;  // below the card's content top
    int32_t expectedHeight;
  } cases[] = {
      {"small contents", true, 0x2000, card_geometry::kMinimumHeight},
      {"tall contents", true, 0x14000, 0x14000},
      {"without shrinkToFit", false, 0x2000, 0x10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference card = CardOf(0x10000);
    Card_SetFlag(card, CardFlag::kShrinkToFit, c.shrinkToFit);
    // Its bottom lies subviewBottom below the card's content top.
    NewView(card, {0, -0x10000 / 2 + c.subviewBottom / 2}, {0x1000, c.subviewBottom});
    ObjectMethod(card.Value(), operation_AdjustSize);
    const Box after = BoxOf(card);
    EXPECT_EQ(after.bottom - after.top, c.expectedHeight);
    Viewable_Unlink(card);
  }
}

}  // namespace
}  // namespace stack_tests
