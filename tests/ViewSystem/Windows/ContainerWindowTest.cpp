// Container windows: their scroll range in whole grid lines, the arrow
// flags and the word that reports them, paging and revealing by whole
// lines, snapping to the grid (not with the option key while on screen),
// arrows that stay put while the rest scrolls, and a grid height that is
// not positive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContainerWindowWorld.h"

namespace window_tests {
namespace {

class ContainerWindowTest : public ContainerWindowWorld, public ::testing::Test {};

TEST_F(ContainerWindowTest, AnEmptyWindowDoesNotScrollAndShowsNoArrow) {
  const RAMReference window = NewContainer(120, 4 * 40);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_Empty) & 0xFF, 1u);
  ContainerWindow_UpdateScrollState(window);
  EXPECT_EQ(DotOf(window, operation_MinimumScrollOffset), (Dot{0, 0}));
  EXPECT_EQ(DotOf(window, operation_MaximumScrollOffset), (Dot{0, 0}));
  EXPECT_EQ(DotOf(window, operation_ScrollOffset), (Dot{0, 0}));
  EXPECT_EQ(ArrowState(window), 0u);
  // The arrows are no contents.
  const RAMReference arrow = NewView(kViewableClass, window);
  WriteReferenceField(window, _ContainerWindow_topArrow_fixedOffset_, arrow);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_Empty) & 0xFF, 1u);
  OnLine(window, 0);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_Empty) & 0xFF, 0u);
}

TEST_F(ContainerWindowTest, EachArrowFlagHasItsBitInTheArrowState) {
  const RAMReference window = NewContainer(120, 160);
  struct Case {
    WindowFlag flag;
    uint32_t bit;
  };
  const Case cases[] = {{WindowFlag::kDownArrowVisible, 28},
                        {WindowFlag::kUpArrowVisible, 24},
                        {WindowFlag::kRightArrowVisible, 20},
                        {WindowFlag::kLeftArrowVisible, 16}};
  uint32_t all = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    for (const Case& other : cases) Window_SetFlag(window, other.flag, false);
    Window_SetFlag(window, c.flag, true);
    EXPECT_EQ(ArrowState(window), 1u << c.bit);
    all |= 1u << c.bit;
  }
  for (const Case& c : cases) Window_SetFlag(window, c.flag, true);
  EXPECT_EQ(ArrowState(window), all);
}

TEST_F(ContainerWindowTest, TheRangeRunsInWholeLinesFromAboveTheFirstObjectToTheLast) {
  // Objects on lines 2 to 9 in a window 4 lines high.
  const RAMReference window = NewContainer(120, 4 * 40);
  OnLine(window, 2);
  OnLine(window, 5);
  OnLine(window, 9);
  EXPECT_EQ(DotOf(window, operation_MinimumScrollOffset), (Dot{0, kLine}));
  EXPECT_EQ(DotOf(window, operation_MaximumScrollOffset), (Dot{0, 61440}));
  // The offset is pinned into the range: at its top only the way down is
  // open.
  ContainerWindow_UpdateScrollState(window);
  EXPECT_EQ(DotOf(window, operation_ScrollOffset), (Dot{0, kLine}));
  EXPECT_EQ(ArrowState(window), 1u << 28);
  const Dot bottom{0, 61440};
  ObjectMethod(window.Value(), operation_SetScrollOffset, Arguments(HostWord(&bottom)));
  EXPECT_EQ(ArrowState(window), 1u << 24);
  const Dot middle{0, 3 * kLine};
  ObjectMethod(window.Value(), operation_SetScrollOffset, Arguments(HostWord(&middle)));
  EXPECT_EQ(ArrowState(window), (1u << 24) | (1u << 28));
}

TEST_F(ContainerWindowTest, AGridHeightThatIsNotPositiveCountsAsOnePixelLine) {
  for (const int32_t height : {0, -kLine}) {
    SCOPED_TRACE(height);
    const RAMReference window = NewContainer(120, 2, height);  // two 1-pixel lines high
    const Box content = ContentBox(window);
    const RAMReference object = NewView(kViewableClass, window);
    SetSize(object, {2 * P, 2 * P});
    const int32_t scrolled = DotOf(window, operation_ScrollOffset).v;
    const Dot at{content.left + 4 * P, content.top - scrolled + 10 * P + P};  // lines 10 and 11
    ObjectMethod(object.Value(), operation_SetOrigin, Arguments(HostWord(&at)));
    EXPECT_EQ(DotOf(window, operation_MinimumScrollOffset), (Dot{0, 9 * 256}));
    EXPECT_EQ(DotOf(window, operation_MaximumScrollOffset), (Dot{0, (11 + 1 - 2) * 256}));
    const Dot last{0, 10 * 256};
    ObjectMethod(window.Value(), operation_SetScrollOffset, Arguments(HostWord(&last)));
    ObjectMethod(window.Value(), operation_PageDown);
    EXPECT_EQ(DotOf(window, operation_ScrollOffset).v, 9 * 256);
  }
}

TEST_F(ContainerWindowTest, PagingAndRevealingScrollByWholeLines) {
  // Five lines high: a page is four lines; the arrows stay put on screen.
  const RAMReference window = NewContainer(120, 5 * 40);
  const RAMReference top = NewView(kViewableClass, window);
  WriteReferenceField(window, _ContainerWindow_topArrow_fixedOffset_, top);
  const Dot topBefore = Origin(top);
  OnLine(window, 0);
  const RAMReference high = OnLine(window, 1);
  OnLine(window, 30);
  const Dot start{0, 20 * kLine};
  ObjectMethod(window.Value(), operation_SetScrollOffset, Arguments(HostWord(&start)));
  EXPECT_EQ(Origin(top), topBefore);

  ObjectMethod(window.Value(), operation_PageDown);
  EXPECT_EQ(DotOf(window, operation_ScrollOffset).v, 16 * kLine);
  ObjectMethod(window.Value(), operation_PageUp);
  EXPECT_EQ(DotOf(window, operation_ScrollOffset).v, 20 * kLine);
  EXPECT_EQ(Origin(top), topBefore);

  // An object a little above the visible area: the window scrolls up by
  // whole lines only, and the arrow stays.
  const Dot nearby{0, 2 * kLine + kLine / 2};
  ObjectMethod(window.Value(), operation_SetScrollOffset, Arguments(HostWord(&nearby)));
  ObjectMethod(window.Value(), operation_RevealViewable, Arguments(high.Value()));
  const int32_t after = DotOf(window, operation_ScrollOffset).v;
  EXPECT_EQ((after - nearby.v) % kLine, 0);
  EXPECT_LT(after, nearby.v);
  EXPECT_EQ(Origin(top), topBefore);
}

TEST_F(ContainerWindowTest, AMovedObjectSnapsToTheGridUnlessTheOptionKeyIsDownOnScreen) {
  struct Case {
    const char* name;
    bool onScreen, option, ignoreGrid, snaps;
  };
  const Case cases[] = {
      {"off screen", false, false, false, true},
      {"on screen", true, false, false, true},
      {"off screen, option key", false, true, false, true},
      {"on screen, option key", true, true, false, false},
      {"ignoring the grid", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (Viewable_Count(screen) > 0) Viewable_Unlink(Viewable_At(screen, 1));
    const RAMReference window = NewContainer(240, 4 * 40);
    ContainerWindow_SetGridOffset(window, {20 * P, 10 * P});
    Window_SetFlag(window, WindowFlag::kIgnoreGrid, c.ignoreGrid);
    if (c.onScreen) Show(window);
    OnLine(window, 0);  // the first cell lies in it
    const Box content = ContentBox(window);
    const RAMReference item = NewView(kViewableClass, window);
    SetSize(item, {10 * P, 10 * P});
    const Dot dropped{content.left + 150 * P, content.top + 100 * P};
    ObjectMethod(item.Value(), operation_SetOrigin, Arguments(HostWord(&dropped)));
    gOptionKey = c.option;
    ObjectMethod(window.Value(), operation_MovedContents, Arguments(item.Value()));
    gOptionKey = false;
    const Dot snapped{content.left + 20 * P + 60 * P, content.top + 10 * P};
    EXPECT_EQ(Origin(item), c.snaps ? snapped : dropped);
  }
}

}  // namespace
}  // namespace window_tests
