/*
 * Runs the container position search over a table of layouts and compares the spot it writes back
 * with the expected pixel. For each row the test builds a container on the screen, fills it with
 * subviews, sends the operation with pointers to the row's values, then unlinks the container. The
 * filter can't see the test's locals, so the two share a global naming the subview to pass over,
 * which must be set before the operation runs.
 */
#include "ViewSystem/ViewFramework/ContainerPosition.h"

#include <gtest/gtest.h>

#include <vector>

#include "ViewWorld.h"

namespace {

// Units per pixel: insets, steps, overlap and the resulting position are in 1/256 pixel, while
// boxes and expected spots are whole pixels.
constexpr int32_t P = 256;

class ContainerPositionTest : public ViewWorld, public ::testing::Test {
 protected:
  ContainerPositionTest() {
    CentreScreen();
  }
};

// The filter of the table: the first subview does not count.
RAMReference gPassedOver;
uint32_t AllButPassedOver(RAMReference subview, void*) { return subview == gPassedOver ? 0 : subview.Value(); }

TEST_F(ContainerPositionTest, TheFirstFreeSpotIsFoundAndARowThatCannotAdvanceEnds) {
  struct Case {
    const char* what;
    std::vector<Box> subviews;  // pixels; the container is (100, 100) to (200, 200)
    Dot inset, step;
    int32_t overlap;
    bool filterFirst;
    Dot expected;  // pixels
  };
  // With an overlap of 4 pixels the subview from 100 to 120 obstructs only from 104, so (100, 100)
  // is free.
  const Case cases[] = {
      {"an empty container", {}, {0, 0}, {P, P}, 0, false, {100, 100}},
      {"a spot after a subview in the first row", {{100, 100, 120, 110}}, {0, 0}, {P, P}, 0, false, {120, 100}},
      {"a whole row obstructed goes on in the next", {{100, 100, 201, 105}}, {0, 0}, {P, P}, 0, false, {100, 105}},
      {"from the right with a negative step", {{180, 100, 201, 110}}, {0, 0}, {-P, P}, 0, false, {179, 100}},
      {"the filter leaves a subview out", {{100, 100, 120, 110}}, {0, 0}, {P, P}, 0, true, {100, 100}},
      {"the allowed overlap shrinks the subview", {{100, 100, 120, 110}}, {0, 0}, {P, P}, 4 * P, false, {100, 100}},
      {"within the inset", {{100, 100, 120, 120}}, {10 * P, 10 * P}, {P, P}, 0, false, {120, 110}},
      {"no vertical step and a free spot", {{100, 190, 150, 210}}, {0, 0}, {P, 0}, 0, false, {150, 200}},
      {"no vertical step and an obstructed row: the start", {{90, 190, 210, 210}}, {0, 0}, {P, 0}, 0, false,
       {100, 200}},
      {"no horizontal step: the start", {{90, 90, 210, 210}}, {0, 0}, {0, P}, 0, false, {200, 100}},
  };
  for (const Case& c : cases) {
    const RAMReference container = PlaceView(screen, {100, 100, 200, 200});
    gPassedOver = nilObject;
    for (const Box& b : c.subviews) {
      const RAMReference subview = PlaceView(container, b);
      if (gPassedOver.IsNil()) gPassedOver = subview;
    }
    // The log check below must see only what this row's call logs.
    ClearDebugLog();
    // Neither value matches an expected spot, so a call that writes nothing fails.
    Dot position{1, 2};
    ContainerPositionFilter filter = c.filterFirst ? AllButPassedOver : nullptr;
    ObjectMethod(container.Value(), operation_FindContainerPosition,
                 Arguments(HostWord(&c.inset), HostWord(&c.step), uint32_t(c.overlap), HostWord(&position),
                           HostWord(reinterpret_cast<void*>(filter)), 0));
    EXPECT_EQ(position.h, c.expected.h * P) << c.what;
    EXPECT_EQ(position.v, c.expected.v * P) << c.what;
    EXPECT_EQ(DebugLogContains("FindContainerPosition: the horizontal step is 0"), c.step.h == 0) << c.what;
    Viewable_Unlink(container);
  }
  gPassedOver = nilObject;
}

}  // namespace
