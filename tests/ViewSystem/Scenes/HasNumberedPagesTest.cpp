// The page arrows of a numbered-pages scene and the page a step goes to.
#include "ViewSystem/Scenes/HasNumberedPages.h"

#include <gtest/gtest.h>

namespace {

// Pages count from 1. Without wrapping, page 1 of 3 offers only the right arrow and page 3 only
// the left; with wrapping both ends offer both. A lone page without wrapping offers neither.
TEST(HasNumberedPagesTest, WithoutWrappingTheFirstPageHasNoLeftArrowAndTheLastNoRightArrow) {
  struct Case {
    bool wrap;
    uint32_t page, count;
    bool left, right;
  } cases[] = {
      {false, 1, 3, false, true}, {false, 2, 3, true, true}, {false, 3, 3, true, false},
      {false, 1, 1, false, false}, {true, 1, 3, true, true},  {true, 3, 3, true, true},
  };
  for (const Case& c : cases) {
    const PageArrows arrows = NumberedPageArrows(c.wrap, c.page, c.count);
    EXPECT_EQ(arrows.left, c.left) << c.wrap << " page " << c.page << " of " << c.count;
    EXPECT_EQ(arrows.right, c.right) << c.wrap << " page " << c.page << " of " << c.count;
  }
}

// A target of 0 means there is no page to go to, which no real page can be mistaken for. A lone
// page gives 0 even when wrapping, since the step would end where it began. A jump to the end
// needs no wrapping. A page beyond the count is brought back into range: back from 9 of 4 gives 4,
// not 8.
TEST(HasNumberedPagesTest, AStepGoesToTheNextPreviousOrEndPageAndWrapsOnlyWhenTheSceneCan) {
  struct Case {
    const char* name;
    bool forward, toEnd, wrap;
    uint32_t page, count, target;
  } cases[] = {
      {"forward", true, false, false, 2, 4, 3},
      {"back", false, false, false, 2, 4, 1},
      {"past the last page, no wrap", true, false, false, 4, 4, 0},
      {"past the last page, wrapping", true, false, true, 4, 4, 1},
      {"before the first page, no wrap", false, false, false, 1, 4, 0},
      {"before the first page, wrapping", false, false, true, 1, 4, 4},
      {"to the end", true, true, false, 2, 4, 4},
      {"to the start", false, true, false, 3, 4, 1},
      {"a single page", true, false, true, 1, 1, 0},
      {"no pages", false, true, true, 0, 0, 0},
      {"from beyond the count, back", false, false, false, 9, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NumberedPageTarget(c.forward, c.toEnd, c.wrap, c.page, c.count), c.target) << c.name;
}

}  // namespace
