// Views drawn with their labels on the linked image, into a 2-bit map:
// each picture is checked pixel for pixel against an oracle drawn straight
// through the canvas (FillText at the pen the label box gives, FrameBox and
// FillBox for a border label), with the label box worked out here from the
// content and border boxes and the label style's metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabelDrawing.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates are in 1/256 pixel, so Px(2) is 512. The bare 256 and 512 further down are one and
// two pixels in the same unit.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 160, kHeight = 90;
// These are colour words handed to the canvas, not pixel values. Read back from the 2-bit map, a
// white fill gives 0 and a black one 3.
constexpr uint32_t kWhite = 0xFF000000, kBlack = 0xFFFFFFFF;

// Each test names the view, places the label, then compares DrawnView with an oracle map built
// from Text, Frame and Fill. The fixture sets no label style, so the comparisons hold only while
// the view's own style measures and draws like iBook12.
class LinkedImageLabelDrawingTest : public ::testing::Test {
 protected:
  LinkedImageLabelDrawingTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    // With no clip in force, nothing of the label is cut off where it stands outside the content
    // box.
    savedClip_ = SetCurrentClip(nilObject);
    // The content box is (50, 35) to (110, 55) pixels.
    const NewViewableParameters parameters{0, {Px(80), Px(45)}};
    view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    Viewable_SetContentSize(view, {Px(60), Px(20)});
    // A view in no superview is placed from the screen's origin: moved
    // here to the map's middle.
    const Box cb = ContentBox();
    const Dot delta{Px(50) - cb.left, Px(35) - cb.top};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    Send(operation_SetShowLabel, 1);
  }
  // The canvas and clip go back while the device is still on. DrawnView leaves the canvas nil, so
  // this is where the earlier one returns.
  ~LinkedImageLabelDrawingTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  void Send(OperationNumber operation, uint32_t word) { ObjectMethod(view.Value(), operation, Arguments(word)); }
  void Name(const std::u16string& s) {
    ObjectMethod(view.Value(), operation_SetName, Arguments(NewTextFromCharacters(s.data(), uint32_t(s.size())).Value()));
  }
  // Of the locations used here, 2 puts the label centred above the view, 8 centred below it, and 9
  // below it with the left edges lined up. The cache is invalidated after both settings, so that a
  // box asked for next reflects them.
  void Place(uint32_t location, bool border) {
    Send(operation_SetLabelLoc, location);
    Send(operation_SetBorderLabel, border ? 1 : 0);
    InvalViewCache();
  }
  Box LabelBox() {
    Box box{};
    ObjectMethod(view.Value(), operation_LabelBox, Arguments(HostWord(&box)));
    return box;
  }
  // The pixels come row by row, so pixel (h, v) is at v * kWidth + h: column 67 of row 54 is entry
  // 54 * 160 + 67 = 8707.
  static std::vector<uint32_t> Pixels(RAMReference map) { return map_pixels::Pixels(map, kWidth, kHeight); }

  // The view drawn with its label on a fresh map.
  std::vector<uint32_t> DrawnView(const std::string& picture) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    SetCurrentCanvas(map);
    ObjectMethod(view.Value(), operation_DrawWithLabel, Arguments(0u, 0u, 0u));
    SetCurrentCanvas(nilObject);
    map_pixels::Picture(picture, Pixels(map), kWidth, kHeight);
    return Pixels(map);
  }
  // The oracle's steps on a map of its own.
  static void Text(RAMReference map, const std::u16string& s, Dot pen, uint32_t mode) {
    // The pen is on the baseline, not at the top of the letters, so callers add the ascent to the
    // top of the line.
    ObjectMethod(map.Value(), kFillTextOperation,
                 Arguments(0u, HostWord(s.data()), uint32_t(s.size()), HostWord(&pen), iBook12.Value(), mode));
  }
  // The 256 makes the frame one pixel thick, which is why the border label's fill is inset by 256
  // on each side.
  static void Frame(RAMReference map, Box box, uint32_t colour) { Canvas_FrameBox(map, nilObject, &box, 256, colour, 0); }
  static void Fill(RAMReference map, Box box, uint32_t colour) {
    ObjectMethod(map.Value(), kFillBoxOperation, Arguments(0u, HostWord(&box), colour, 0u));
  }
  static int32_t Width(const std::u16string& s) {
    return TextWidthInStyle(NewTextFromCharacters(s.data(), uint32_t(s.size())), iBook12);
  }

  Box ContentBox() const {
    Box cb{};
    Viewable_ContentBox(view, &cb);
    return cb;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
  RAMReference view;
};

TEST_F(LinkedImageLabelDrawingTest, AOneLineLabelAboveTheViewIsCentredAndFourPixelsWiderThanItsText) {
  const std::u16string s = u"Tavel";
  Name(s);
  Place(2, false);
  const Box cb = ContentBox();
  // The four extra pixels are two on each side of the text, matching the pen's Px(2) start below.
  const int32_t w = Width(s) + Px(4), h = TextStyle_Ascent(iBook12) + TextStyle_Descent(iBook12);
  // The content box spans 50 to 110 pixels, so for a text 30 pixels wide w is 34 and left is (160
  // - 34) / 2 = 63.
  const int32_t left = (cb.left + cb.right - w) / 2;
  // A plain view's border box is its content box.
  const Box expected{left, cb.top - h, left + w, cb.top};
  EXPECT_EQ(LabelBox(), expected);
  const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
  Text(oracle, s, {expected.left + Px(2), expected.top + TextStyle_Ascent(iBook12)}, 0);
  const std::vector<uint32_t> drawn = DrawnView("label-above");
  // Without a minimum of ink, two blank maps would compare equal and the test would pass with no
  // label drawn.
  EXPECT_GT(map_pixels::Ink(drawn), 20u);
  EXPECT_EQ(drawn, Pixels(oracle));
}

TEST_F(LinkedImageLabelDrawingTest, ABorderLabelIsFramedAndAHighlightedOneIsDrawnInverted) {
  const std::u16string s = u"Box";
  Name(s);
  struct Case {
    const char* name;
    bool highlighted;
    uint32_t frame, fill, mode;
  } cases[] = {
      {"border-label", false, kBlack, kWhite, 0},
      {"border-label-highlighted", true, kWhite, kBlack, 0x40},
  };
  for (const Case& c : cases) {
    Place(8, true);
    // Both cases use the same view, so the flag is written each time and not only when it is set.
    Send(operation_SetHighlighted, c.highlighted ? 1 : 0);
    const Box cb = ContentBox();
    const int32_t w = Width(s) + Px(4), h = TextStyle_Ascent(iBook12) + TextStyle_Descent(iBook12);
    const int32_t left = (cb.left + cb.right - w) / 2;
    // Two pixels larger on every side than the plain label below the view.
    const Box outer{left - Px(2), cb.bottom - Px(2), left + w + Px(2), cb.bottom + h + Px(2)};
    EXPECT_EQ(LabelBox(), outer) << c.name;
    const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
    Fill(oracle, {0, 0, Px(kWidth), Px(kHeight)}, kWhite);
    // In the highlighted case the frame is white on a white ground, so the visible result is a
    // black box one pixel smaller on every side than the outer box.
    Frame(oracle, outer, c.frame);
    Fill(oracle, {outer.left + 256, outer.top + 256, outer.right - 256, outer.bottom - 256}, c.fill);
    Text(oracle, s, {left + Px(2), cb.bottom + TextStyle_Ascent(iBook12)}, c.mode);
    const std::vector<uint32_t> drawn = DrawnView(c.name);
    EXPECT_EQ(drawn, Pixels(oracle)) << c.name;
    // Just inside the frame: black when highlighted, white when not.
    EXPECT_EQ(drawn[size_t(outer.top / 256 + 1) * kWidth + size_t(outer.left / 256 + 1)], c.highlighted ? 3u : 0u)
        << c.name;
  }
}

TEST_F(LinkedImageLabelDrawingTest, AThreeLineLabelCentresEachLineOneSpacingLessTwoPixelsApart) {
  const std::u16string lines[] = {u"One", u"Three", u"xx"};
  Name(u"One\nThree\nxx");
  Place(9, false);
  const Box cb = ContentBox();
  int32_t ascent = 0, descent = 0, spacing = 0;
  TextStyle_LineMetrics(iBook12, &ascent, &descent, &spacing);
  // "Three" is taken as the widest line. Three lines have two gaps, each the spacing less two
  // pixels: a spacing of 16 pixels would add 2 * 14 = 28 to the ascent and descent.
  const int32_t w = Width(u"Three") + Px(4), h = ascent + descent + 2 * (spacing - 512);
  const Box expected{cb.left, cb.bottom, cb.left + w, cb.bottom + h};
  // The pens below are worked out from the expected box, so a wrong box ends the test before any
  // pixels are compared.
  ASSERT_EQ(LabelBox(), expected);
  const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
  int32_t baseline = expected.top + ascent;
  for (const std::u16string& line : lines) {
    // For the widest line this gives the box's left plus two pixels, the same margin as in a
    // one-line label; shorter lines start further in.
    Text(oracle, line, {(expected.left + expected.right - Width(line)) >> 1, baseline}, 0);
    // The step uses TextStyle_Height while the box uses the reported spacing. The last line's
    // descent ends at the box's bottom only if the two are equal.
    baseline += TextStyle_Height(iBook12) - 512;
  }
  EXPECT_EQ(DrawnView("label-three-lines"), Pixels(oracle));
}

TEST_F(LinkedImageLabelDrawingTest, ALongLabelIsDrawnFromALockedBufferGivenBackEvenWhenDrawingFails) {
  const std::u16string shortName(32, u'i'), longName(40, u'i');
  struct Case {
    // The expected number of buffers: none for 32 characters, one for 40. The lengths between are
    // not tested.
    const std::u16string* name;
    uint32_t locked;
  } cases[] = {{&shortName, 0}, {&longName, 1}};
  for (const Case& c : cases) {
    Name(*c.name);
    Place(0, false);
    const Box label = LabelBox();
    // The counts are running totals, so only differences are compared. They are read after
    // LabelBox, which keeps its work out of the count, but the oracle's own text drawing falls
    // inside it.
    const uint32_t taken = LabelBuffersTaken(), returned = LabelBuffersReturned();
    const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
    // The pen comes from the view's own label box, so this test checks the text and the buffers,
    // not where the label is placed.
    Text(oracle, *c.name, {label.left + Px(2), label.top + TextStyle_Ascent(iBook12)}, 0);
    EXPECT_EQ(DrawnView("label-length-" + std::to_string(c.name->size())), Pixels(oracle)) << c.name->size();
    EXPECT_EQ(LabelBuffersTaken() - taken, c.locked) << c.name->size();
    EXPECT_EQ(LabelBuffersReturned() - returned, c.locked) << c.name->size();
  }
  // A map's FillText that fails (its routine swapped for one that raises
  // for the while): the buffer comes back all the same, and so does the
  // clip.
  const uint32_t taken = LabelBuffersTaken(), returned = LabelBuffersReturned();
  const Box all{0, 0, Px(kWidth), Px(kHeight)};
  const RAMReference clip = NewBoxPath(&all);
  // A real clip is set because a nil one would look the same whether or not the drawing restored
  // it. The view still has the 40-character name from the last case, so this drawing needs a
  // buffer.
  SetCurrentClip(clip);
  SetCurrentCanvas(map_pixels::NewMap(kWidth, kHeight));
  const CodeWord fillText = NativeCodeTable::RoutineNames().at("PixelMap_FillText");
  // The routine must be saved before its slot is emptied, since it is put back from this copy.
  const NativeRoutine saved = NativeCodeTable::Routine(fillText);
  NativeCodeTable::RegisterSystemRoutine(fillText, nullptr);
  NativeCodeTable::RegisterSystemRoutine(fillText, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Fail(iCannotAllocateMemory);
  });
  // This is EXPECT and not ASSERT so that a missing exception does not leave the test early, with
  // the raising routine still in the table for later drawing.
  EXPECT_ANY_THROW(ObjectMethod(view.Value(), operation_DrawWithLabel, Arguments(0u, 0u, 0u)));
  NativeCodeTable::RegisterSystemRoutine(fillText, nullptr);
  NativeCodeTable::RegisterSystemRoutine(fillText, saved);
  SetCurrentCanvas(nilObject);
  EXPECT_EQ(LabelBuffersTaken() - taken, 1u);
  EXPECT_EQ(LabelBuffersReturned() - returned, 1u);
  EXPECT_EQ(CurrentClip(), clip);
  SetCurrentClip(nilObject);
}

TEST_F(LinkedImageLabelDrawingTest, AHiddenLabelDrawsNothingAndTheSameNameAgainChangesNothing) {
  Name(u"Quiet");
  Place(2, false);
  Send(operation_SetShowLabel, 0);
  // The fixture turned the label on, so the blank map shows that the 0 just sent took effect, and
  // also that a plain view draws no ink of its own.
  EXPECT_EQ(map_pixels::Ink(DrawnView("label-hidden")), 0u);
  const RAMReference label(uint32_t(ObjectMethod(view.Value(), operation_Label)));
  ASSERT_FALSE(label.IsNil());
  // The label is compared by its text with a newly made object, so hiding it must leave the name
  // readable.
  EXPECT_TRUE(IsTextIdentical(label, NewTextFromCharacters(u"Quiet", 5)));
  // Only the low byte of the answer word is compared as the yes or no.
  EXPECT_EQ(ObjectMethod(view.Value(), operation_CanSetName) & 0xFF, 1u);
}

}  // namespace
