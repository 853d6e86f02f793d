/*
 * Checks which view and which part a hit test reports for a point. One test lays out overlapping,
 * nested, labelled and hidden views on the screen, then runs a table of probes through HitTest and
 * again through intrinsic_HitTest, and holds both to the same expected view. A class whose
 * operation_CalcInsidePart is answered by LabelPart supplies a part other than 1.
 */
#include "ViewSystem/ViewFramework/HitTesting.h"

#include <gtest/gtest.h>

#include <string>

#include "ViewWorld.h"

namespace {

// PlaceView takes its boxes in pixels, while dots and content boxes count 256 units to the pixel,
// so 20 pixels are 5120 units.
constexpr int32_t P = 256;
constexpr ClassNumber kLabelledViewClass{1503};
constexpr CodeWord kLabelPart = SystemCode(10450);

// A view whose top 30 pixels are its label: part -2 there.
ArgumentWord LabelPart(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  const Dot& dot = *reinterpret_cast<const Dot*>(uintptr_t(a.words[0]));
  Box content;
  ObjectMethod(s, operation_ContentBox, Arguments(HostWord(&content)));
  // The comparison is strict: with the content top at 20 pixels the label covers 20 up to but not
  // including 50, so a probe at 30 gives -2 and one at 80 gets the inherited answer.
  if (dot.v < content.top + 30 * P) return uint32_t(-2);
  return InheritedObjectMethod(kLabelledViewClass, s, operation_CalcInsidePart, a);
}

class HitTestingTest : public ViewWorld, public ::testing::Test {
 protected:
  HitTestingTest() {
    NativeCodeTable::RegisterSystemRoutine(kLabelPart, LabelPart);
    world.classes.DefineClass(kLabelledViewClass, {.precedence = {kViewableClass.Value(), 1},
                                                   .operations = {NativeEntry(operation_CalcInsidePart.Value(), kLabelPart)}});
    world.SetFixedWords(kLabelledViewClass, kViewWords);
    CentreScreen();
  }

};

TEST_F(HitTestingTest, TheFrontmostDeepestViewWithAPartIsHitAndNeverTheScreen) {
  const RAMReference back = PlaceView(screen, {20, 20, 220, 170});
  const RAMReference front = PlaceView(screen, {120, 60, 300, 250});
  const RAMReference inner = PlaceView(front, {140, 80, 180, 120});
  const RAMReference labelled = PlaceView(screen, {320, 20, 420, 120}, kLabelledViewClass);
  const RAMReference underLabel = PlaceView(labelled, {320, 20, 420, 120});
  const RAMReference hidden = PlaceView(screen, {20, 200, 100, 280});
  const RAMReference inHidden = PlaceView(hidden, {20, 200, 100, 280});
  // The hiding is sent to the superview alone; the probe at (50, 240) lies in both views and must
  // hit neither.
  Send(hidden, operation_SetVisible, 0);
  ASSERT_EQ(ContentBox(back).left, 20 * P);
  ASSERT_EQ(ContentBox(inner).top, 80 * P);

  struct Case {
    const char* what;
    Dot probe;
    RAMReference skip;
    RAMReference expected;
    int32_t part;
  };
  // The point (150, 100) lies in back, front and inner at once, so between those rows the skipped
  // view alone decides the answer.
  const Case cases[] = {
      {"left of the screen", {-P, 100 * P}, nilObject, nilObject, 0},
      {"below the screen", {100 * P, 320 * P}, nilObject, nilObject, 0},
      {"on the bare screen", {450 * P, 300 * P}, nilObject, nilObject, 0},
      {"on the back view only", {40 * P, 40 * P}, nilObject, back, 1},
      {"where the siblings overlap", {150 * P, 140 * P}, nilObject, front, 1},
      {"on the front view's subview", {150 * P, 100 * P}, nilObject, inner, 1},
      {"skipping the front view's subtree", {150 * P, 100 * P}, front, back, 1},
      {"skipping only the subview", {150 * P, 100 * P}, inner, front, 1},
      {"on the label over a subview", {350 * P, 30 * P}, nilObject, labelled, -2},
      {"below the label, on the subview", {350 * P, 80 * P}, nilObject, underLabel, 1},
      {"skipping the labelled view", {350 * P, 30 * P}, labelled, nilObject, 0},
      {"on an invisible view's subview", {50 * P, 240 * P}, nilObject, nilObject, 0},
      {"skipping the screen", {40 * P, 40 * P}, screen, nilObject, 0},
  };
  for (const Case& c : cases) {
    // No row expects 77, so a part of 0 proves that HitTest wrote it even when nothing was hit.
    int32_t part = 77;
    EXPECT_EQ(HitTest(c.probe, c.skip, &part), c.expected) << c.what;
    EXPECT_EQ(part, c.part) << c.what;
    // Through the intrinsic, without a part.
    EXPECT_EQ(Intrinsic(intrinsic_HitTest, HostWord(&c.probe), Arguments(c.skip.Value(), 0)), c.expected.Value()) << c.what;
  }
  (void)inHidden;
}

}  // namespace
