// A view drawn with its label, in the class world: the body of a view
// whose label lies on its frame is not drawn under the label (unless it is
// a border label), and its opaque box stops at the label; an auto-copy view
// draws its offset copy first; a view on a shelf shows a label meant for
// below it above it.
#include "ViewSystem/ViewFramework/ViewLabelDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewSystem/Fakes/FakeShelf.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewWorld.h"

namespace {

constexpr ClassNumber kBlackViewClass{1860};
constexpr CodeWord kBlackDraw = SystemCode(15880), kBlackOpaque = SystemCode(15881), kFixedLabel = SystemCode(15882);
constexpr uint32_t kBlack = 0xFFFFFFFF;
constexpr int32_t kMapWidth = 40, kMapHeight = 30;

// The label box every view of the class has, in units.
Box gLabelBox;

// Fills the whole content box through the current clip and knows nothing of labels. Any pixel
// missing from the body was therefore kept out by the clip in force when Draw was sent.
ArgumentWord BlackDraw(ArgumentWord s, const ArgumentWords&, uint32_t) {
  Box content;
  Viewable_ContentBox(RAMReference(uint32_t(s)), &content);
  FillBox(CurrentCanvas(), CurrentClip(), &content, kBlack, 0);
  return 0;
}
// Claims the whole content box as opaque, so a smaller answer from OpaqueBox comes from the label
// handling and not from this class.
ArgumentWord BlackOpaque(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  Viewable_ContentBox(RAMReference(uint32_t(s)), reinterpret_cast<Box*>(uintptr_t(a.words[0])));
  return 0;
}
// The argument is the address of the caller's box. Answering a fixed box keeps the label's place
// independent of its text and of the location set on the view.
ArgumentWord FixedLabel(ArgumentWord, const ArgumentWords& a, uint32_t) {
  *reinterpret_cast<Box*>(uintptr_t(a.words[0])) = gLabelBox;
  return 0;
}

class ViewLabelDrawingTest : public ViewWorld, public ::testing::Test {
 protected:
  ViewLabelDrawingTest() {
    NativeCodeTable::RegisterSystemRoutine(kBlackDraw, BlackDraw);
    NativeCodeTable::RegisterSystemRoutine(kBlackOpaque, BlackOpaque);
    NativeCodeTable::RegisterSystemRoutine(kFixedLabel, FixedLabel);
    world.classes.DefineClass(kBlackViewClass,
                              {.precedence = {kViewableClass.Value(), 1},
                               .operations = {NativeEntry(operation_CalcOpaqueBox.Value(), kBlackOpaque),
                                              NativeEntry(operation_Draw.Value(), kBlackDraw),
                                              NativeEntry(operation_CalcLabelBox.Value(), kFixedLabel)}});
    world.SetFixedWords(kBlackViewClass, kViewWords);
    fakes::EnterFakeShelf(world, kViewWords);
    CentreScreen();
    map = NewMapOf(kMapWidth, kMapHeight, 2);
  }
  // The current canvas is global, so it is cleared here and does not reach the next test.
  ~ViewLabelDrawingTest() override { SetCurrentCanvas(nilObject); }

  // Turns pixels into units of 256: 10, 10, 30, 20 becomes 2560, 2560, 7680, 5120.
  static Box Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left * 256, top * 256, right * 256, bottom * 256};
  }
  // Left and top belong to the box, right and bottom do not, so a box from 10 to 30 covers the 20
  // columns 10 to 29.
  static bool Inside(const Box& box, int32_t h, int32_t v) {
    return h * 256 >= box.left && h * 256 < box.right && v * 256 >= box.top && v * 256 < box.bottom;
  }
  // Draws into the map as the current canvas and puts the former canvas back before the pixels are
  // read.
  std::vector<uint32_t> Drawn(RAMReference view, const std::string& picture) {
    const RAMReference saved = SetCurrentCanvas(map);
    ObjectMethod(view.Value(), operation_DrawWithLabel, Arguments(0u, 0u, 0u));
    SetCurrentCanvas(saved);
    Picture(picture, map);
    return Snapshot(map);
  }

  RAMReference map;
};

TEST_F(ViewLabelDrawingTest, ALabelOnTheFrameIsCutOutOfTheBodyUnlessItIsABorderLabel) {
  const Box content = Pixels(10, 10, 30, 20);
  // Reaches from two rows above the content to two rows into it, so a cut removes columns 14 to 25
  // of rows 10 and 11, 24 pixels in all.
  gLabelBox = Pixels(14, 8, 26, 12);
  // The content moved four pixels right and down, where the auto-copy is expected.
  const Box copy = Pixels(14, 14, 34, 24);
  struct Case {
    const char* name;
    uint32_t location;
    bool border, autoCopy, cut;
  } cases[] = {
      {"frame-label-cut", 14, false, false, true},
      {"frame-label-edge-cut", 13, false, false, true},
      {"border-frame-label", 14, true, false, false},
      {"label-above", 2, false, false, false},
      {"auto-copy-under-the-body", 2, false, true, false},
  };
  for (const Case& c : cases) {
    // A fresh map for each case, so no black is left from the one before.
    map = NewMapOf(kMapWidth, kMapHeight, 2);
    const RAMReference view = PlaceView(screen, {10, 10, 30, 20}, kBlackViewClass);
    Send(view, operation_SetShowLabel, 1);
    Send(view, operation_SetLabelLoc, c.location);
    Send(view, operation_SetBorderLabel, c.border ? 1 : 0);
    Send(view, operation_SetAutoCopy, c.autoCopy ? 1 : 0);
    // Sent after the last setting and before drawing, so nothing cached under the earlier settings
    // is used.
    InvalViewCache();
    const std::vector<uint32_t> drawn = Drawn(view, std::string("ViewLabelDrawing ") + c.name);
    for (int32_t v = 0; v < kMapHeight; ++v)
      for (int32_t h = 0; h < kMapWidth; ++h) {
        // Body and copy are the same black, so the expected picture is simply their union, less
        // the label's box when the body is cut. Black reads back from this map as 3, undrawn
        // pixels as 0.
        const bool black = (Inside(content, h, v) && !(c.cut && Inside(gLabelBox, h, v))) ||
                           (c.autoCopy && Inside(copy, h, v));
        ASSERT_EQ(drawn[size_t(v * kMapWidth + h)], black ? 3u : 0u) << c.name << " at " << h << ", " << v;
      }
    // The opaque box stops at a label the body is not drawn under.
    const Box opaque = c.cut ? Box{content.left, gLabelBox.bottom, content.right, content.bottom} : content;
    // A box cannot have a notch, so it gives up rows 10 and 11 across its full width, not just
    // under the label: 10, 12, 30, 20 in pixels.
    EXPECT_EQ(OpaqueBox(view), opaque) << c.name;
    // Drawing gives the clip back as it found it.
    EXPECT_TRUE(CurrentClip().IsNil()) << c.name;
  }
}

TEST_F(ViewLabelDrawingTest, AViewOnAShelfShowsALabelMeantForBelowItAboveIt) {
  const RAMReference shelf = PlaceView(screen, {0, 0, 40, 30}, fakes::kFakeShelfClass);
  const RAMReference box = PlaceView(screen, {0, 0, 40, 30});
  // Only location 8 directly on a shelf is answered as 2. Locations 9 and 2 come back unchanged
  // there, and 8 stays 8 in an ordinary view or without a superview.
  struct Case {
    RAMReference superview;
    uint32_t stored, answered;
  } cases[] = {{shelf, 8, 2}, {shelf, 9, 9}, {shelf, 2, 2}, {box, 8, 8}, {nilObject, 8, 8}};
  for (const Case& c : cases) {
    const RAMReference view = NewView(c.superview, {0, 0}, {2560, 2560});
    Send(view, operation_SetLabelLoc, c.stored);
    EXPECT_EQ(ObjectMethod(view.Value(), operation_LabelLoc), c.answered) << c.stored;
  }
}

}  // namespace
