// The eraser's boxes as it is dragged: its own box at every new place, and
// squares of its size along a jump longer than it.
#include <gtest/gtest.h>

#include <vector>

#include "ViewSystem/Drawing/EraserSteps.h"

namespace {

using eraser_steps::EraserSteps;

constexpr int32_t P = 256;
const Dot kSize{22 * P, 22 * P};  // the 22-pixel eraser

Box StampAt(Dot origin) { return {origin.h - 11 * P, origin.v - 11 * P, origin.h + 11 * P, origin.v + 11 * P}; }
Box SquareAt(int32_t h, int32_t v) { return {h - 11 * P, v - 11 * P, h + 11 * P, v + 11 * P}; }

TEST(EraserStepsTest, AJumpLongerThanTheStampIsErasedInSteps) {
  struct Case {
    const char* what;
    Dot to;
    std::vector<Box> boxes;
  } cases[] = {
      {"a short move: the stamp's box alone", {110 * P, 100 * P}, {StampAt({110 * P, 100 * P})}},
      {"exactly the stamp's size: still one box", {122 * P, 100 * P}, {StampAt({122 * P, 100 * P})}},
      {"30 pixels: a square 15 pixels along, then the stamp",
       {130 * P, 100 * P},
       {SquareAt(115 * P, 100 * P), StampAt({130 * P, 100 * P})}},
      {"70 pixels down: four steps of 17.5 pixels",
       {100 * P, 170 * P},
       {SquareAt(100 * P, 100 * P + 4480), SquareAt(100 * P, 100 * P + 8960), SquareAt(100 * P, 100 * P + 13440),
        StampAt({100 * P, 170 * P})}},
  };
  for (const Case& c : cases) {
    EraserSteps steps;
    steps.Start();
    ASSERT_EQ(steps.MoveTo({100 * P, 100 * P}, kSize, StampAt({100 * P, 100 * P})).size(), 1u)
        << "the first place erases the stamp's box";
    EXPECT_EQ(steps.MoveTo(c.to, kSize, StampAt(c.to)), c.boxes) << c.what;
  }
}

TEST(EraserStepsTest, TheSamePlaceTwiceErasesOnceAndANewGestureStartsAfresh) {
  EraserSteps steps;
  steps.Start();
  const Dot at{50 * P, 50 * P};
  EXPECT_EQ(steps.MoveTo(at, kSize, StampAt(at)).size(), 1u);
  EXPECT_TRUE(steps.MoveTo(at, kSize, StampAt(at)).empty());
  // After a new start a far place is not reached in steps from the old one.
  steps.Start();
  const Dot far{300 * P, 50 * P};
  EXPECT_EQ(steps.MoveTo(far, kSize, StampAt(far)), (std::vector<Box>{StampAt(far)}));
}

}  // namespace
