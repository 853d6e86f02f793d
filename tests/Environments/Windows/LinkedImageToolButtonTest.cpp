// Tool buttons on the booted linked image: a tap makes the button's tool
// current (a drawing tool other than the eraser becomes the last drawing
// tool too) and a second tap returns to the touch tool; only a drawing
// tool's button shows and edits its line style and colour.
#include <gtest/gtest.h>

#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "MapPixels.h"
#include "SwappedRoutine.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/ShapeToolButton.h"
#include "ViewSystem/ControlBar/ToolButton.h"
#include "ViewSystem/Drawing/Shape.h"
#include "ViewSystem/Drawing/ShapeCoupons.h"
#include "ViewSystem/Drawing/ShapeTool.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/Drawing/DrawTool.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

// Taps, edits and draws tool buttons on the powered-on simulated device and checks the button, its
// tool and the current and last drawing tools after each step. A test makes a tool, hands it to a
// button with ToolButton_SetTool and from then on mostly sends operations to the button, since the
// button passes them on to its tool. The drawing tests render into an off-screen map and compare
// it with a reference drawn by direct calls or by a twin view, or look at chosen pixels. Tests
// that point iEditStylesWindow or iToolWindow at a window of their own set it back to nil before
// they end.
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Answers are cut to 32 bits; those that name an object are wrapped in a RAMReference, and truth
// values are masked with 0xFF by the caller.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
// Compares the objects behind the references, so an indexical matches a direct reference to its
// object. Nil is the same as nothing, not even as nil, so a cleared iLastDrawingTool never matches
// a tool.
bool Same(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
}

struct ToolKind {
  const char* name;
  ClassNumber toolClass;
  bool drawing;  // becomes the last drawing tool
  bool styled;   // its button edits its line style and colour
};
// The loops below take their expectations from these rows. A new kind of tool needs both flags, as
// the tap test reads the first and the line style test the second.
const ToolKind kTools[] = {
    {"pen", ClassNumber(DrawTool_), true, true},
    {"eraser", ClassNumber(EraseTool_), false, false},
    {"text field tool", ClassNumber(TextFieldTool_), false, false},
    {"touch tool", ClassNumber(TouchTool_), false, false},
};

class LinkedImageToolButtonTest : public ::testing::Test {
 protected:
  LinkedImageToolButtonTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageToolButtonTest() override { PowerOffSimulatedDevice(); }

  static RAMReference NewButton(RAMReference tool) {
    // The parameters are image, container and position. This button has no image of its own and
    // stands in no container.
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
    ToolButton_SetTool(button, tool);
    return button;
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageToolButtonTest, ATapChoosesTheButtonsToolAndASecondTapPutsItDown) {
  for (const ToolKind& kind : kTools) {
    // The touch tool is what a second tap returns to, so with it a choice and a putting down would
    // look alike.
    if (kind.toolClass == ClassNumber(TouchTool_)) continue;
    SCOPED_TRACE(kind.name);
    ChooseableTool_SetTouchTool();
    // Cleared for each kind, or the pen left by the first round would still be the last drawing
    // tool when the others are tapped.
    iLastDrawingTool = nilObject;
    const RAMReference tool = Object_NewTransient(kind.toolClass, 0);
    const RAMReference button = NewButton(tool);
    ASSERT_TRUE(Object_Implements(button, kToolButtonClass));
    Send(button, operation_Action);
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), tool));
    EXPECT_EQ(Same(iLastDrawingTool, tool), kind.drawing);
    // The gadget is checked only where the image has one. It must not stay highlighted once the
    // tool has been chosen.
    if (!iToolGadget.IsNil()) {
      EXPECT_FALSE(Viewable_Highlighted(Object_DirectID(iToolGadget)));
    }
    Send(button, operation_Action);
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), iTouchTool)) << "a second tap puts the tool down";
    EXPECT_EQ(Same(iLastDrawingTool, tool), kind.drawing) << "and leaves the last drawing tool";
  }
  // A button without a tool changes nothing.
  const RAMReference pen = Object_NewTransient(ClassNumber(DrawTool_), 0);
  // With a pen as the current tool, a button that wrongly fell back to the touch tool would be
  // noticed.
  ChooseableTool_SetTool(pen);
  Send(NewButton(nilObject), operation_Action);
  EXPECT_TRUE(Same(ChooseableTool_GetTool(), pen));
}

TEST_F(LinkedImageToolButtonTest, OnlyADrawingToolsButtonShowsAndEditsItsLineStyleAndColour) {
  for (const ToolKind& kind : kTools) {
    SCOPED_TRACE(kind.name);
    const RAMReference tool = Object_NewTransient(kind.toolClass, 0);
    // Having a line style and having it edited through the button are separate questions: a tool
    // may have the attribute while its button still refuses to show or change it.
    const bool hasStyle = Object_Implements(tool, kHasLineStyleAttributeClass);
    const RAMReference first = Object_NewTransient(kLineStyleObjectClass, 0);
    if (hasStyle) Send(tool, operation_SetLineStyle, Arguments(first.Value()));
    const RAMReference button = NewButton(tool);
    EXPECT_EQ(CanEditLineStyleAndColor(tool), kind.styled);
    EXPECT_EQ(RAMReference(Send(button, operation_LineStyle)).IsNil(), !kind.styled);

    // A colour dropped on the button of a tool whose style it does not
    // edit leaves the style alone (the linked image has no colour class yet
    // for the pen's own case).
    if (hasStyle && !kind.styled) {
      const RAMReference before = HasLineStyleAttribute_LineStyle(tool);
      Send(button, operation_SetPartColor, Arguments(0xFF0000u, 1u));
      EXPECT_TRUE(Same(HasLineStyleAttribute_LineStyle(tool), before));
    }

    const RAMReference second = Object_NewTransient(kLineStyleObjectClass, 0);
    Send(second, operation_SetLineWidth, Arguments(3u));
    // Read only now, after the tool has taken the first style, so that it is the style the tool
    // really holds.
    const RAMReference held = hasStyle ? HasLineStyleAttribute_LineStyle(tool) : nilObject;
    Send(button, operation_SetLineStyle, Arguments(second.Value()));
    if (hasStyle) {
      // Compares with the style held before and not with the one sent, so the tool is free to keep
      // a copy. For the pen the style must have changed, and for any other tool that has one it
      // must not.
      EXPECT_EQ(!Same(HasLineStyleAttribute_LineStyle(tool), held), kind.styled);
    }
  }
}

TEST_F(LinkedImageToolButtonTest, TheImageIsTheToolsAndWithoutAToolTheButtonsOwn) {
  const RAMReference own = iPencilImage, pictured = iCrayonImage;
  ASSERT_FALSE(own.IsNil() || pictured.IsNil());
  const RAMReference tool = Object_NewTransient(ClassNumber(DrawTool_), 0);
  Send(tool, operation_SetImage, Arguments(pictured.Value()));
  const NewStampParameters parameters{own.Value(), 0, {0, 0}};
  const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
  // Asked before the tool is set, while the button can answer only with the image from its own
  // parameters. Once the tool is there, the tool's image takes precedence.
  EXPECT_TRUE(Same(RAMReference(Send(button, operation_Image)), own));
  ToolButton_SetTool(button, tool);
  EXPECT_TRUE(Same(RAMReference(Send(button, operation_Image)), pictured));
}

// With the option key down at the touch's start, a drawing tool's button
// opens the line style window on itself instead of being pressed; the
// window goes when the button it edits for is about to hide, and stays for
// another button's.
TEST_F(LinkedImageToolButtonTest, TheOptionKeyOpensTheLineStyleWindowOnADrawingToolsButtonUntilItHides) {
  // The window starts without a container, so it is on screen only after a button has opened it.
  const NewViewableParameters loose{0, {0, 0}};
  iEditStylesWindow = Object_NewTransient(kGadgetWindowClass, HostWord(&loose));
  const RAMReference window = iEditStylesWindow;
  // The third parameter carries the option key, 1 for down, as it was when the touch began.
  const auto touch = [](bool option) {
    const TouchInputParameters parameters{0, {0, 0}, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  };
  const RAMReference eraserButton = NewButton(Object_NewTransient(ClassNumber(EraseTool_), 0));
  Send(eraserButton, operation_Touch, Arguments(touch(true).Value()));
  EXPECT_FALSE(Viewable_OnScreen(window)) << "an eraser's button has no style to edit";

  const RAMReference pen = NewButton(Object_NewTransient(ClassNumber(DrawTool_), 0));
  Send(pen, operation_Touch, Arguments(touch(false).Value()));
  EXPECT_FALSE(Viewable_OnScreen(window)) << "without the option key the button is pressed";
  // The touch that opens the window answers with the button itself.
  EXPECT_TRUE(Same(RAMReference(Send(pen, operation_Touch, Arguments(touch(true).Value()))), pen));
  EXPECT_TRUE(Viewable_OnScreen(window));
  EXPECT_TRUE(Same(GadgetWindow_Target(window), pen));

  // Also a pen's button, so it differs from the window's target only in being another object. That
  // shows the hiding button is compared with the target.
  const RAMReference other = NewButton(Object_NewTransient(ClassNumber(DrawTool_), 0));
  Send(other, operation_AboutToHide);
  EXPECT_TRUE(Viewable_OnScreen(window)) << "another button's hiding leaves the window";
  Send(pen, operation_AboutToHide);
  EXPECT_FALSE(Viewable_OnScreen(window));
  // The window belongs to this test, so the indexical must not go on leading to it.
  iEditStylesWindow = nilObject;
}

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// The map the view draws into, at the standard resolution.
std::vector<uint32_t> Drawn(RAMReference view, int32_t width, int32_t height) {
  // Each call draws into a new map, so pictures never overlap. The pixels come row by row: pixel
  // (h, v) is at v * width + h.
  const RAMReference map = map_pixels::NewMap(width, height);
  const RAMReference canvas = SetCurrentCanvas(map);
  const RAMReference clip = SetCurrentClip(nilObject);
  Send(view, operation_Draw);
  SetCurrentCanvas(canvas);
  SetCurrentClip(clip);
  return map_pixels::Pixels(map, width, height);
}

// At namespace scope because the replacement below has no captures.
std::vector<uint32_t> gHopDelays;

// A stamp of the tool hops to the gadget with the system's step delay, a
// quarter of it from a shape tool's button; a second tap hops nothing.
TEST_F(LinkedImageToolButtonTest, TheStampHopsAQuarterOfTheDelayFromAShapeToolsButton) {
  // Notes the delay, which is the third argument, and returns without hopping, so the test runs no
  // animation.
  const SwappedRoutine hop("Viewable_HopFancy", [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gHopDelays.push_back(uint32_t(a.words[2]));
    return 0;
  });
  constexpr uint32_t delay = 20;
  // Written straight into the system object. The check after it makes sure that the operation
  // reads this very field, without which the delays expected below would mean nothing.
  WriteWordField(Object_DirectID(iSystem), _System_hopDelay_fixedOffset_, delay);
  ASSERT_EQ(Send(iSystem, operation_HopDelay), delay);
  struct Case {
    const char* name;
    ClassNumber button;
    uint32_t delay;
  };
  // The delay is shifted right by two for the shape tool's button: 20 >> 2 is 5.
  const Case cases[] = {
      {"tool button", kToolButtonClass, delay},
      {"shape tool button", kShapeToolButtonClass, uint32_t(int32_t(delay) >> 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gHopDelays.clear();
    ChooseableTool_SetTouchTool();
    // Both buttons get a shape tool, so the shorter delay can come only from the class of the
    // button.
    const RAMReference tool = Object_NewTransient(kShapeToolClass, 0);
    ShapeTool_SetProtoShape(tool, Object_CopyTransient(iPrototypeRectangle));
    const NewStampParameters parameters{0, iScreen.Value(), {Px(20), Px(20)}};
    const RAMReference button = Object_NewTransient(c.button, HostWord(&parameters));
    ToolButton_SetTool(button, tool);
    Send(button, operation_Action);
    // Comparing whole vectors checks the number of hops and the delay at once.
    EXPECT_EQ(gHopDelays, std::vector<uint32_t>{c.delay});
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), tool));
    Send(button, operation_Action);
    EXPECT_EQ(gHopDelays.size(), 1u) << "putting the tool down hops nothing";
    EXPECT_TRUE(Same(ChooseableTool_GetTool(), iTouchTool));
    // This button was made in the screen and would otherwise still be there when the next case
    // runs.
    Viewable_Unlink(button);
  }
}

// A shape tool's button edits the tool's prototype and takes a dropped
// shape as the new one: a copy, 16 pixels square and not centred. A shape
// offered but not swallowed is still answered for and changes nothing.
TEST_F(LinkedImageToolButtonTest, AShapeDroppedOnAShapeToolsButtonBecomesItsPrototype) {
  const RAMReference tool = Object_NewTransient(kShapeToolClass, 0);
  const RAMReference first = Object_CopyTransient(iPrototypeRectangle);
  ShapeTool_SetProtoShape(tool, first);
  const NewStampParameters parameters{0, 0, {0, 0}};
  const RAMReference button = Object_NewTransient(kShapeToolButtonClass, HostWord(&parameters));
  ToolButton_SetTool(button, tool);
  // The button answers with the tool's own prototype, not a copy, which is why the edits below can
  // be read back from first.
  ASSERT_TRUE(Same(ShapeToolButton_Shape(button), first));

  // Turned twice, corners cut by code 3.
  Send(button, operation_SetShapeFlags, Arguments(0x2003u));
  EXPECT_EQ(Send(first, operation_ShapeFlags), 0x2003u);
  EXPECT_EQ(Send(button, operation_ShapeFlags), 0x2003u);
  EXPECT_TRUE(Same(RAMReference(Send(button, operation_ShapeType)), RAMReference(Send(first, operation_ShapeType))));
  // Asks for part 7 on purpose: the colour has to arrive at the fill part whatever part is named.
  Send(button, operation_SetPartColor, Arguments(0xFF808080u, 7u));
  EXPECT_EQ(Send(first, operation_PartColor, Arguments(uint32_t(kShapeFillPart))), 0xFF808080u) << "always part 1";
  const RAMReference style = Object_NewTransient(kLineStyleObjectClass, 0);
  Send(style, operation_SetLineWidth, Arguments(3u));
  Send(button, operation_SetLineStyle, Arguments(style.Value()));
  // Checks the width and not the identity of the style, as the shape may keep a copy.
  EXPECT_EQ(Send(RAMReference(Send(first, operation_LineStyle)), operation_LineWidth), 3u);

  // Starts out non-empty, so the comparison with an empty box fails unless the button really
  // writes its answer.
  Box opaque{1, 1, 1, 1};
  Send(button, operation_CalcOpaqueBox, Arguments(HostWord(&opaque)));
  EXPECT_EQ(opaque, Box{}) << "a button without an image is not opaque";

  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference coupon = Object_NewTransient(kShapeCouponClass, HostWord(&loose));
  EXPECT_EQ(Send(button, operation_CanAcceptCoupon, Arguments(coupon.Value(), 0u)) & 0xFF, 1u);

  // The dropped shape is given what swallowing has to undo: it stands in the screen, is centred
  // and measures 40 by 30 pixels.
  const RAMReference dropped = Object_CopyTransient(iPrototypeRectangle);
  Viewable_SwitchContainer(dropped, iScreen);
  Send(dropped, operation_SetCentered, Arguments(1u));
  Viewable_SetContentSize(dropped, {Px(40), Px(30)});
  Dot at{0, 0};
  // The last argument tells an offer, 0, from a real drop, 1. Both are answered with true, so only
  // the prototype shows the difference.
  EXPECT_EQ(Send(button, operation_Swallow, Arguments(dropped.Value(), HostWord(&at), 0u)) & 0xFF, 1u);
  EXPECT_TRUE(Same(ShapeToolButton_Shape(button), first)) << "only offered";
  EXPECT_EQ(Send(button, operation_Swallow, Arguments(dropped.Value(), HostWord(&at), 1u)) & 0xFF, 1u);
  const RAMReference prototype = ShapeToolButton_Shape(button);
  ASSERT_FALSE(prototype.IsNil());
  EXPECT_FALSE(Same(prototype, first));
  EXPECT_FALSE(Viewable_OnScreen(dropped)) << "the dropped shape leaves the screen";
  EXPECT_EQ(Send(prototype, operation_Centered) & 0xFF, 0u);
  Dot size{};
  Viewable_ContentSize(prototype, &size);
  EXPECT_EQ(size, (Dot{kDroppedPrototypeSide, kDroppedPrototypeSide}));
}

// A pen's button shows its crayon in the line's colour with a sample of the
// line under it, exactly as the image and the sample scribble draw
// themselves at the button's places; the crayon's colour is the line's and
// the sample lies wholly below the image. An eraser's button, which has no
// line, draws exactly as a tool-less tool button with the same image, as a
// button draws.
TEST_F(LinkedImageToolButtonTest, APensButtonDrawsItsCrayonInTheLinesColourOverASample) {
  constexpr int32_t kWidth = 80, kHeight = 60;
  ASSERT_FALSE(iCrayonImage.IsNil());
  // The sample is drawn where the image holds a sample scribble.
  const bool sample = !gToolSampleScribble.IsNil();
  struct Case {
    const char* picture;
    uint32_t colour;
  };
  // Two colours, because one picture alone could not show that the crayon follows the line's
  // colour.
  const Case cases[] = {{"tool-button-black", 0xFFFFFFFFu}, {"tool-button-gray", 0xFF808080u}};
  std::vector<std::vector<uint32_t>> pictures;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const RAMReference pen = Object_NewTransient(ClassNumber(DrawTool_), 0);
    Send(pen, operation_SetImage, Arguments(iCrayonImage.Value()));
    const RAMReference style = Object_NewTransient(kLineStyleObjectClass, 0);
    // Line width and height are in units too, so two pixels are 512.
    Send(style, operation_SetLineWidth, Arguments(uint32_t(Px(2))));
    Send(style, operation_SetLineHeight, Arguments(uint32_t(Px(2))));
    Send(style, operation_SetColorRGB, Arguments(c.colour));
    Send(pen, operation_SetLineStyle, Arguments(style.Value()));
    const NewStampParameters parameters{0, 0, {Px(4), Px(4)}};
    const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
    ToolButton_SetTool(button, pen);
    Viewable_SetContentBox(button, {Px(10), Px(10), Px(70), Px(50)});
    // The content box is read back from the button, so the reference drawing uses the place the
    // button really has.
    Box content{};
    Viewable_ContentBox(button, &content);
    // The style as the pen holds it, which need not be the object that was sent.
    const RAMReference held = HasLineStyleAttribute_LineStyle(pen);

    const RAMReference expected = map_pixels::NewMap(kWidth, kHeight);
    const RAMReference canvas = SetCurrentCanvas(expected);
    Box thickness{};
    Send(iCrayonImage, operation_Thickness, Arguments(HostWord(&thickness)));
    // The crayon goes 13 pixels right of the content's left edge, further shifted by the image's
    // left thickness, and halfway down. A content box from 10 to 50 pixels gives a height of 30.
    Dot at{content.left + thickness.left + Px(13), (content.top + content.bottom) / 2};
    Send(iCrayonImage, operation_DrawImageRotatedColored, Arguments(HostWord(&at), 0u, 0u, c.colour, 0xFF000000u));
    Box bounds{};
    // The bottom of the image at that place decides where the sample goes, and below it also
    // divides the ink counts.
    Send(iCrayonImage, operation_ImageBoundsBox, Arguments(HostWord(&at), HostWord(&bounds)));
    if (sample) {
      Send(gToolSampleScribble, operation_SetLineStyle, Arguments(held.Value()));
      // Centred between the content's sides, 40 pixels for a box from 10 to 70, and two pixels
      // below the image.
      Dot origin{(content.left + content.right) / 2, bounds.bottom + Px(1) + Px(1)};
      Send(gToolSampleScribble, operation_SetOrigin, Arguments(HostWord(&origin)));
      Send(gToolSampleScribble, operation_Draw);
    }
    // Put back before the button is drawn, or the map of the expected picture would remain the
    // current canvas afterwards.
    SetCurrentCanvas(canvas);

    const std::vector<uint32_t> drawn = Drawn(button, kWidth, kHeight);
    map_pixels::Picture(c.picture, drawn, kWidth, kHeight);
    EXPECT_EQ(drawn, map_pixels::Pixels(expected, kWidth, kHeight));
    uint32_t imageInk = 0, sampleInk = 0;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) {
        // A pixel of 0 is blank. The others count for the image or the sample by whether their row
        // starts above the image's bottom.
        if (drawn[size_t(v * kWidth + h)] == 0) continue;
        (Px(v) < bounds.bottom ? imageInk : sampleInk) += 1;
      }
    EXPECT_GT(imageInk, 20u);
    // Holds both ways: with a scribble there must be more than 20 pixels of sample, without one at
    // most 20.
    EXPECT_EQ(sampleInk > 20u, sample) << "a line two pixels thick under the image, and nothing else";
    pictures.push_back(drawn);
  }
  EXPECT_NE(pictures[0], pictures[1]) << "the crayon takes the line's colour";

  const RAMReference eraser = Object_NewTransient(ClassNumber(EraseTool_), 0);
  Send(eraser, operation_SetImage, Arguments(iCrayonImage.Value()));
  const NewStampParameters plainParameters{iCrayonImage.Value(), 0, {0, 0}};
  const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&plainParameters));
  ToolButton_SetTool(button, eraser);
  // Same image and same box but no tool, so the two pictures differ if the eraser changes anything
  // in how its button draws.
  const RAMReference plain = Object_NewTransient(kToolButtonClass, HostWord(&plainParameters));
  for (RAMReference b : {button, plain}) Viewable_SetContentBox(b, {Px(10), Px(10), Px(70), Px(50)});
  const std::vector<uint32_t> drawn = Drawn(button, kWidth, kHeight);
  map_pixels::Picture("tool-button-eraser", drawn, kWidth, kHeight);
  EXPECT_GT(map_pixels::Ink(drawn), 20u);
  EXPECT_EQ(drawn, Drawn(plain, kWidth, kHeight));
  EXPECT_NE(drawn, pictures[0]) << "not in the crayon's own place";
}

// In the tool window the button stands on the window's colour above the
// bottom of its image and on white below it, where the sample goes.
TEST_F(LinkedImageToolButtonTest, InTheToolWindowAButtonStandsOnTheWindowsColour) {
  constexpr int32_t kWidth = 80, kHeight = 60;
  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference window = Object_NewTransient(kGadgetWindowClass, HostWord(&loose));
  Viewable_SetContentBox(window, {0, 0, Px(kWidth), Px(kHeight)});
  Send(window, operation_SetPartColor, Arguments(0xFF808080u, 1u));
  // Read back from the window, so that the swatch is filled with the colour as the window reports
  // it.
  const uint32_t windowColour = Send(window, operation_PartColor, Arguments(1u));
  const RAMReference pen = Object_NewTransient(ClassNumber(DrawTool_), 0);
  Send(pen, operation_SetImage, Arguments(iCrayonImage.Value()));
  Send(pen, operation_SetLineStyle, Arguments(Object_NewTransient(kLineStyleObjectClass, 0).Value()));
  // The button stays inside this window in both cases. Only iToolWindow changes, so being in some
  // gadget window is not enough to get the colour.
  const NewStampParameters parameters{0, window.Value(), {0, 0}};
  const RAMReference button = Object_NewTransient(kToolButtonClass, HostWord(&parameters));
  ToolButton_SetTool(button, pen);
  Viewable_SetContentBox(button, {Px(10), Px(10), Px(70), Px(50)});
  ASSERT_FALSE(RAMReference(Send(button, operation_LineStyle)).IsNil());

  // The window's colour as the map shows it.
  const RAMReference swatch = map_pixels::NewMap(1, 1);
  // Fills a one-pixel map with the colour and reads it raw, which gives the value this kind of map
  // stores for it. The button's pixels are compared with that value and not with the RGB colour.
  const RAMReference canvas = SetCurrentCanvas(swatch);
  const Box one{0, 0, Px(1), Px(1)};
  ObjectMethod(swatch.Value(), kFillBoxOperation, Arguments(nilObject.Value(), HostWord(&one), windowColour, 0x20u));
  SetCurrentCanvas(canvas);
  const uint32_t level = map_pixels::Raw(swatch, 0, 0);
  // The background reads as 0, so a colour stored as 0 could not be told from nothing drawn.
  ASSERT_NE(level, 0u);

  struct Case {
    const char* name;
    bool inWindow;
  };
  for (const Case& c : {Case{"in the tool window", true}, Case{"elsewhere", false}}) {
    SCOPED_TRACE(c.name);
    iToolWindow = c.inWindow ? window : nilObject;
    const std::vector<uint32_t> drawn = Drawn(button, kWidth, kHeight);
    const auto at = [&](int32_t h, int32_t v) { return drawn[size_t(v * kWidth + h)]; };
    // The content runs from (10, 10) to (70, 50). The samples lie close to its edges, (11, 11) and
    // (68, 20) beside the image and (11, 48) near the bottom, to keep clear of the crayon and the
    // line.
    EXPECT_EQ(at(11, 11), c.inWindow ? level : 0u) << "above the image";
    EXPECT_EQ(at(68, 20), c.inWindow ? level : 0u);
    EXPECT_EQ(at(11, 48), 0u) << "below the image";
    EXPECT_EQ(at(5, 5), 0u) << "outside the content";
  }
  iToolWindow = nilObject;
}

// Without an image a shape tool's button draws its prototype in its own
// content box, lit when the button is, exactly as the shape draws itself
// there; the prototype is lent and comes back unlinked and unlit.
TEST_F(LinkedImageToolButtonTest, AShapeToolsButtonWithoutAnImageDrawsItsPrototype) {
  constexpr int32_t kWidth = 80, kHeight = 60;
  const Box box{Px(10), Px(10), Px(50), Px(40)};
  for (const bool lit : {false, true}) {
    SCOPED_TRACE(lit ? "highlighted" : "plain");
    const RAMReference tool = Object_NewTransient(kShapeToolClass, 0);
    // A fresh copy in each round, so that a highlight left on the prototype by the lit round
    // cannot be hidden by sharing.
    const RAMReference shape = Object_CopyTransient(iPrototypeRectangle);
    ShapeTool_SetProtoShape(tool, shape);
    const NewStampParameters parameters{0, iScreen.Value(), {0, 0}};
    const RAMReference button = Object_NewTransient(kShapeToolButtonClass, HostWord(&parameters));
    ToolButton_SetTool(button, tool);
    Viewable_SetContentBox(button, box);
    // An image would be drawn in place of the prototype, and the test would prove nothing.
    ASSERT_TRUE(RAMReference(Send(button, operation_Image)).IsNil());
    Viewable_SetHighlighted(button, lit);

    // The twin is another copy of the same rectangle with the same box and highlight. It is drawn
    // and unlinked first, so it is off the screen by the time the button draws.
    const RAMReference twin = Object_CopyTransient(iPrototypeRectangle);
    Viewable_SwitchContainer(twin, iScreen);
    Viewable_SetContentBox(twin, box);
    Viewable_SetHighlighted(twin, lit);
    const std::vector<uint32_t> expected = Drawn(twin, kWidth, kHeight);
    Viewable_Unlink(twin);

    const std::vector<uint32_t> drawn = Drawn(button, kWidth, kHeight);
    map_pixels::Picture(lit ? "shape-tool-button-lit" : "shape-tool-button", drawn, kWidth, kHeight);
    EXPECT_GT(map_pixels::Ink(drawn), 40u);
    EXPECT_EQ(drawn, expected);
    // To draw, the button places the prototype in a container and may light it. Both must be
    // undone, since the same shape still serves the tool.
    EXPECT_TRUE(Viewable_Superview(shape).IsNil());
    EXPECT_FALSE(Viewable_Highlighted(shape));
    Viewable_Unlink(button);
  }
}

}  // namespace
