// The title bar: where it lies with and without a height, where the close
// box answers, which part a dot is, the title colour, what taps on the bar
// do, which windows close with it, and the pixels of the bar, its line,
// its bevel and its close box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Input/TouchInput.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "ViewSystem/Windows/HasButtonInTitleBar.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "WindowWorld.h"

// Each define must stand directly above the include that reads it; the second header has a pair of
// its own below.
#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasButtonInTitleBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace window_tests {
namespace {

using ::testing::ElementsAre;

constexpr ClassNumber kGadgetWindowClass{120};
constexpr uint32_t kTitledWindowWords = (_TitledWindow_fixedOffset_ + _TitledWindow_leafSize_) / 4;
// Field values and boxes are in units with P units to a pixel, so the height is given in the form
// in which the title height field stores it.
constexpr int32_t kTitle = 16 * P;  // a bar 16 pixels high
constexpr ClassNumber kButtonWindowClass{1986};  // a titled window with the title-bar button
constexpr ClassNumber kButtonTargetClass{1987};  // records the operation the button sends
// Rounded up to whole words, so that a mixin whose last word is only partly used still gets all of
// it: 9 bytes would take 3 words.
constexpr uint32_t kButtonWindowWords = kTitledWindowWords + (_HasButtonInTitleBar_leafSize_ + 3) / 4;
// The byte at which the mixin's fields begin in a button window, right behind the titled window's.
// The button tests add the header's field offsets to it to reach a single field.
constexpr uint32_t kButtonFields = kTitledWindowWords * 4;

// Derives from the world first and the test second, so the base classes and their numbers exist
// before this constructor adds the titled windows.
class TitledWindowTest : public WindowWorld, public ::testing::Test {
 protected:
  TitledWindowTest() {
    EnterTitledWindowRoutines();
    using R = NativeCodeTable;
    // Turns the honk into an event, by which a tap on the window's name can be recognised.
    R::RegisterSystemRoutine(SystemCode(19187), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(SystemCode(19188),
                             [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    // Answers with the reference stored in the word right behind the titled window's fields. Tests
    // write the target to that same place, so the two offsets must agree.
    R::RegisterSystemRoutine(SystemCode(19189), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return ReadReferenceField(RAMReference(uint32_t(s)), kTitledWindowWords * 4).Value();
    });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{SystemCode(19187), 0});
    // The titled window asks for the key through this intrinsic, and the routine reads the flag
    // anew at each call.
    IntrinsicList().SetEntry(kHardwareOptionKeyIntrinsic.Value(), TransitionVector{SystemCode(19188), 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value());
    // The border's fields start at the byte following the view's words. The class with a target
    // uses the same place, so it can share the titled window's routines.
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    // A gadget window: a titled window with a target after the fields.
    world.classes.DefineClass(kGadgetWindowClass,
                              {.precedence = {titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = {NativeEntry(operation_Target.Value(), SystemCode(19189))},
                               .mixinOffsets = borderField});
    // One word more than a titled window, which is where the target routine above reads its
    // reference.
    world.SetFixedWords(kGadgetWindowClass, kTitledWindowWords + 1);
    iTouchSound = Named(Object_NewTransient(kSoundClass, 0), "touch");
    // A close box of 8 x 6 pixels around its middle.
    iGoAwayImage = ImageOfRows({"########", "#......#", "#.####.#", "#.####.#", "#......#", "########"}, 1, {4, 3});
  }
  // The globals would otherwise keep references to objects of a world that the base class is about
  // to take down.
  ~TitledWindowTest() override { iTouchSound = iGoAwayImage = nilObject; }

  // Mind the two measures: the box is in pixels, but the title height is in units and goes into
  // the field unchanged.
  RAMReference NewTitled(const std::string& name, Box pixels, int32_t titleHeight,
                         ClassNumber windowClass = kTitledWindowClass) {
    const RAMReference window = NewWindow(name, pixels, windowClass);
    WriteWordField(window, _TitledWindow_titleHeight_fixedOffset_, uint32_t(titleHeight));
    // Tests below have several windows on the screen at the same time, so each one made here gets
    // the flag.
    Window_SetFlag(window, WindowFlag::kCanCoexist, true);
    return window;
  }
};

TEST_F(TitledWindowTest, TheTitleBarStandsAboveTheContentOnlyWithAPositiveHeight) {
  // Zero and a negative height both stand for a window without a bar, so the second and third
  // rounds must give the same boxes.
  for (const int32_t height : {kTitle, 0, -kTitle}) {
    SCOPED_TRACE(height);
    const RAMReference window = NewTitled("window", {100, 100, 260, 180}, height);
    const Box content = ContentBox(window);
    const Box title = TitledWindow_TitleBox(window);
    Box inside{};
    ObjectMethod(window.Value(), operation_BorderInsideBox, Arguments(HostWord(&inside)));
    if (height > 0) {
      // One pixel, 256 units, is left between bar and content for the dividing line. With the
      // content's top at pixel 100 the bar reaches from 83 to 99.
      EXPECT_EQ(title, (Box{content.left, content.top - 256 - height, content.right, content.top - 256}));
      EXPECT_EQ(inside.top, title.top);
    } else {
      // Without a bar the title box is not nil but flat: it keeps the content's width and lies on
      // its top edge. Its top left corner is then the content's, which the tap test makes use of.
      EXPECT_EQ(title, (Box{content.left, content.top, content.right, content.top}));
      EXPECT_EQ(inside, content);
    }
    // The truth value is in the lowest byte of the returned word. A window shows its label just
    // when it has a bar to put it in.
    EXPECT_EQ(ObjectMethod(window.Value(), operation_ShowLabel) & 0xFF, height > 0 ? 1u : 0u);
  }
}

TEST_F(TitledWindowTest, TheCloseBoxAnswersAtTheBarsRightEndOrInTheContentsCorner) {
  const RAMReference barred = NewTitled("barred", {100, 100, 260, 180}, kTitle);
  const RAMReference bare = NewTitled("bare", {100, 100, 260, 180}, 0);
  const Box title = TitledWindow_TitleBox(barred), content = ContentBox(bare);
  struct Case {
    RAMReference window;
    Dot dot;
    bool inside;
  };
  // On the bar the close box answers over the last 40 pixels, 10240 units; without a bar it is a
  // corner of 30 by 30 pixels, 7680 units. The left limit itself is outside, and one unit further
  // right is inside. The bottom edge is outside as well, so the last unit that answers is the one
  // above it.
  const Case cases[] = {
      {barred, {title.right - 10240 + 1, title.top}, true},
      {barred, {title.right - 10240, title.top}, false},
      {barred, {title.right - 1, title.bottom}, false},  // below the bar
      {bare, {content.right - 7680 + 1, content.top + 7680 - 1}, true},
      {bare, {content.right - 7680, content.top}, false},
      {bare, {content.right - 1, content.top + 7680}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.window.Value()) + " " + std::to_string(c.dot.h) + "," + std::to_string(c.dot.v));
    EXPECT_EQ(TitledWindow_DotInCloseBox(c.window, c.dot), c.inside);
    // Without a close box even the dots that answered before must not. The window flag has the
    // opposite sense: it is set when the close box is absent.
    TitledWindow_SetHasCloseBox(c.window, false);
    EXPECT_FALSE(TitledWindow_DotInCloseBox(c.window, c.dot));
    EXPECT_TRUE(Window_Flag(c.window, WindowFlag::kNoCloseBox));
    // The windows serve several cases, so the close box is put back for the next one.
    TitledWindow_SetHasCloseBox(c.window, true);
  }
}

TEST_F(TitledWindowTest, TheBarIsPartMinusEightUnlessTheOptionKeyIsDown) {
  const RAMReference window = NewTitled("window", {100, 100, 260, 180}, kTitle);
  const Box title = TitledWindow_TitleBox(window), content = ContentBox(window);
  // The first dot is 10 pixels in and 1 pixel down, inside the bar; the second is 10 pixels into
  // the content from both edges.
  const Dot onBar{title.left + 2560, title.top + 256}, inContent{content.left + 2560, content.top + 2560};
  EXPECT_EQ(TitledWindow_CalcInsidePart(window, onBar), kTitlePart);
  EXPECT_EQ(TitledWindow_CalcInsidePart(window, inContent), 1);
  gOptionKey = true;
  // With the key down the bar loses its own part number, and the same dot counts as part 1 like
  // the content.
  EXPECT_EQ(TitledWindow_CalcInsidePart(window, onBar), 1);
}

TEST_F(TitledWindowTest, AColourSetOnTheBarBecomesTheWindowsOwnTitleColour) {
  const RAMReference window = NewTitled("window", {100, 100, 260, 180}, kTitle);
  EXPECT_FALSE(Window_Flag(window, WindowFlag::kCustomTitleColor));
  // Setting the colour is enough to raise the flag. From then on the window's own colour is used
  // for the bar in place of the default.
  TitledWindow_SetPartColor(window, 0xFF808080, kTitlePart);
  EXPECT_TRUE(Window_Flag(window, WindowFlag::kCustomTitleColor));
  EXPECT_EQ(TitledWindow_PartColor(window, kTitlePart), 0xFF808080u);
  // Another part is the view's own.
  TitledWindow_SetPartColor(window, 0xFF123456, 1);
  EXPECT_EQ(TitledWindow_PartColor(window, kTitlePart), 0xFF808080u);
  EXPECT_EQ(TitledWindow_PartColor(window, 1), 0xFF123456u);
}

// A spout leaving the bar's side takes the bar's colour, any other the
// body's; a window without a bar has only the body's.
TEST_F(TitledWindowTest, ASpoutAboveTheContentTakesTheTitleColour) {
  const RAMReference barred = NewTitled("barred", {100, 100, 260, 180}, kTitle);
  const RAMReference bare = NewTitled("bare", {100, 100, 260, 180}, 0);
  // Both bodies get a colour unlike the default title colour, so an answer shows clearly which of
  // the two was picked.
  for (const RAMReference window : {barred, bare}) TitledWindow_SetPartColor(window, 0xFF123456, 1);
  constexpr uint32_t kBody = 0xFF123456, kBar = kDefaultTitleColor;
  struct Case {
    RAMReference window;
    Dot pixels;
    uint32_t colour;
  };
  // A dot must be above the content's top, and further above it than it is beside it, to get the
  // bar's colour. At 90, 80 it is 10 beside and 20 above, which gives the bar; at 80, 90 it is the
  // reverse, which gives the body. Equal distances, as at 90, 90, go to the body.
  const Case cases[] = {
      {barred, {180, 80}, kBar},    // above, over the content's width
      {barred, {100, 99}, kBar},    // just above the left edge
      {barred, {259, 99}, kBar},    // just above the right edge
      {barred, {90, 80}, kBar},     // 10 beside, 20 above
      {barred, {270, 80}, kBar},    // the same on the right
      {barred, {80, 90}, kBody},    // 20 beside, 10 above
      {barred, {90, 90}, kBody},    // as far beside as above
      {barred, {260, 100}, kBody},  // level with the top
      {barred, {180, 120}, kBody},  // over the content
      {barred, {180, 200}, kBody},  // below it
      {bare, {180, 80}, kBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.window.Value()) + " " + std::to_string(c.pixels.h) + "," + std::to_string(c.pixels.v));
    const Dot dot{c.pixels.h * P, c.pixels.v * P};
    EXPECT_EQ(ObjectMethod(c.window.Value(), operation_BalloonColor, Arguments(HostWord(&dot))), c.colour);
  }
  // The window's own title colour once it has one; no dot, the body's.
  TitledWindow_SetPartColor(barred, 0xFF808080, kTitlePart);
  const Dot above{180 * P, 80 * P};
  // Same place as the first case, but now the colour set on the bar must come back and not the
  // default.
  EXPECT_EQ(TitledWindow_BalloonColor(barred, &above), 0xFF808080u);
  // A null pointer is allowed and means that there is no dot to judge by.
  EXPECT_EQ(TitledWindow_BalloonColor(barred, nullptr), kBody);
}

TEST_F(TitledWindowTest, ATapInTheCloseBoxHidesTheWindowAndATapOnTheNameHonks) {
  struct Case {
    const char* name;
    int32_t titleHeight;
    int32_t fromLeft, fromTop;  // units from the title box's (or the content's) top left
    std::vector<std::string> events;
    bool staysOpen;
  };
  // The bar is 160 pixels wide and 1024 units are 4 pixels, so the close box is tapped 4 pixels
  // from the right edge. The offsets also suit the window without a bar, because its flat title
  // box starts at the content's top left.
  const Case cases[] = {
      {"close box", kTitle, 160 * P - 1024, 1024, {"sound touch"}, false},
      {"name", kTitle, 1024, 1024, {"honk"}, true},
      {"right of the name", kTitle, 40 * P, 1024, {}, true},
      {"corner close box, no bar", 0, 160 * P - 1024, 1024, {"sound touch"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference window = NewTitled("window", {100, 100, 260, 180}, c.titleHeight);
    Show(window);
    const Box title = TitledWindow_TitleBox(window);
    // Showing the window may leave events of its own; they are dropped so that the comparison sees
    // those of the tap.
    gEvents.clear();
    Tap(window, {title.left + c.fromLeft, title.top + c.fromTop});
    EXPECT_EQ(gEvents, c.events);
    EXPECT_EQ(Window_IsOnScreen(window), c.staysOpen);
    // Taken off the screen so that a window left open by its case does not lie under or over the
    // next one.
    Viewable_Unlink(window);
  }
}

TEST_F(TitledWindowTest, ItsDependentsAndTheGadgetWindowsOfItsGadgetsCloseWithIt) {
  const RAMReference window = NewTitled("window", {100, 100, 260, 180}, kTitle);
  const RAMReference listed = NewTitled("listed", {300, 100, 400, 180}, kTitle);
  const RAMReference gadgetWindow = NewTitled("gadget's", {300, 200, 400, 280}, kTitle, kGadgetWindowClass);
  const RAMReference strangersWindow = NewTitled("stranger's", {0, 200, 90, 280}, kTitle, kGadgetWindowClass);
  // The first kind of dependent is named outright, in a list the window holds in a field. The
  // second kind is found through the target of a gadget window, as set up below.
  const RAMReference dependents = Object_NewTransient(kObjectListClass, 0);
  ObjectMethod(dependents.Value(), operation_AddLast, Arguments(listed.Value()));
  WriteReferenceField(window, _TitledWindow_dependents_fixedOffset_, dependents);
  // The gadget lies inside the window; the stranger's does not.
  const RAMReference gadget = NewView(kViewableClass, NewView(kViewableClass, window));
  // Written into the word that the class's Target routine reads, so the window reports this gadget
  // as its target.
  WriteReferenceField(gadgetWindow, kTitledWindowWords * 4, gadget);
  WriteReferenceField(strangersWindow, kTitledWindowWords * 4, NewView(kViewableClass, screen));
  // All four are up before one is hidden, so whatever is missing from the stack afterwards was
  // closed along with it.
  for (const RAMReference w : {window, listed, gadgetWindow, strangersWindow}) Show(w);

  Hide(window);
  EXPECT_THAT(Stack(), ElementsAre("?", "stranger's"));  // the stranger's target, a plain view
  // A window must not count as its own dependent, for then hiding it would lead back to itself.
  EXPECT_FALSE(TitledWindow_HasDependent(window, window));
}

TEST_F(TitledWindowTest, TheBarIsFilledLinedBevelledAndCarriesTheCloseBox) {
  const RAMReference window = NewTitled("window", {100, 100, 260, 180}, kTitle);
  WriteWordField(window, _Viewable_color_fixedOffset_, 0xFF000000);  // a white content
  // The default colour has to come first: setting a colour marks the window as having its own, and
  // that lasts into the next round.
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "own colour" : "default colour");
    const uint32_t colour = custom ? 0xFF9AA0B0 : kDefaultTitleColor;
    if (custom) TitledWindow_SetPartColor(window, colour, kTitlePart);
    Show(window);
    // Everything is dirtied, so the redraw covers the full screen and the comparison does not
    // depend on which boxes Show dirtied.
    Intrinsic(intrinsic_DirtyAll);
    RedrawNow();
    Picture(custom ? "TitledWindowOwnColour" : "TitledWindowDefaultColour");

    // The oracle, drawn by hand on a map of its own: the bar (16 pixels
    // from row 83) dithered from its own corner, the line in row 99, the
    // bevel, the close box 6 pixels from the right end, centred.
    const RAMReference oracle = NewMapOf(480, 320, 2);
    const Box all{0, 0, 480 * P, 320 * P};
    const RAMReference wide = NewBoxPath(&all);
    const Box title{100 * P, 83 * P, 260 * P, 99 * P};
    const Dot corner{title.left, title.top};
    // The dither pattern is counted from this origin. Leaving it at the map's own corner could
    // shift the pattern and make pixels differ although the colour is right.
    PixelMap_SetDitherOrigin(oracle, &corner);
    FillBox(oracle, wide, &title, colour, kDitheredMode);
    // One pixel high, directly below the bar: the row between the bar's bottom at 99 and the
    // content's top at 100.
    const Box line{title.left, title.bottom, title.right, title.bottom + P};
    Canvas_PaintBox(oracle, wide, &line);
    // The bevel goes over the filled bar, so it must come after the fill. With the two the other
    // way round the fill would cover it.
    HighlightBox(oracle, wide, &title, 0, P, 0xFF000000, 0xFFAAAAAA);
    // Laid out row by row, so the pixel at column h and row v is element v * 480 + h. The screen's
    // pixels are compared in the same order.
    std::vector<uint8_t> expected;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) expected.push_back(uint8_t(Raw(oracle, h, v)));
    // The close box, opaque (white inside): its right edge 6 pixels in from
    // the bar's, its middle on the bar's middle row (91).
    const char* rows[] = {"########", "#......#", "#.####.#", "#.####.#", "#......#", "########"};
    // The image is 8 wide and 6 high. Ending 6 pixels before the bar's right edge at 260 it starts
    // in column 260 - 6 - 8 = 246, and centred on row 91 it starts in row 91 - 3 = 88. The light
    // pixels are written too, since the image hides the bar beneath it.
    for (int32_t r = 0; r < 6; ++r)
      for (int32_t c = 0; c < 8; ++c)
        expected[size_t((88 + r) * 480 + 246 + c)] = rows[r][c] == '#' ? 3 : 0;
    const std::vector<uint8_t> drawn = ScreenPixels();
    // Differences are counted and checked once, so a misplaced bar gives one number and not
    // thousands of separate failures.
    uint32_t wrong = 0;
    for (size_t i = 0; i < drawn.size(); ++i) wrong += drawn[i] != expected[i];
    EXPECT_EQ(wrong, 0u);
    // Hidden again, so that the second round starts with a new Show like the first.
    Hide(window);
  }
}

TEST_F(TitledWindowTest, TheNameSitsInTheBarClearOfTheCloseBoxAndOnlyTheBarDragsTheWindow) {
  const RAMReference window = NewTitled("window", {100, 100, 260, 180}, kTitle);
  const Box title = TitledWindow_TitleBox(window);
  // Without a style of its own the label has no height: it sits on the
  // bar's middle line.
  Box label{};
  EXPECT_TRUE(TitledWindow_CalcLabelBox(window, &label));
  // The bar runs from 83 to 99, so its middle is at 91. The label's top and bottom both lie there
  // as long as it has no height.
  const int32_t middle = int32_t(uint32_t(title.top + title.bottom) >> 1);
  // The label starts 4 pixels in. On the right it leaves 16 pixels for the close box: a gap of 2,
  // the image's 8 and a margin of 6. For a bar from 100 to 260 that is 104 to 244.
  EXPECT_EQ(label, (Box{title.left + 1024, middle, title.right - (512 + 8 * P + 1536), middle}));
  TitledWindow_SetHasCloseBox(window, false);
  EXPECT_TRUE(TitledWindow_CalcLabelBox(window, &label));
  // With no close box to avoid, nothing is held back on the right and the label runs to the bar's
  // end.
  EXPECT_EQ(label.right, title.right);

  // A press below the bar is ignored: the window answers itself.
  gTouchPoint = {title.left + 2560, title.bottom + 2560};
  const RAMReference touch = Object_NewTransient(kTouchClass, 0);
  EXPECT_EQ(ObjectMethod(window.Value(), operation_Press, Arguments(touch.Value())), window.Value());
  // No events either: a press that is ignored must be ignored silently, without a honk or a sound.
  EXPECT_TRUE(gEvents.empty());
}

// The titled window with the title-bar button mixed in, in a small world
// of its own: the button's operation numbers lengthen the dispatch list,
// for which the device build's fixture has room only beside few classes.
class TitleBarButtonTest : public WindowWorld, public ::testing::Test {
 protected:
  // Only what the button needs is entered here. There is no gadget window, close box image or honk
  // routine in this world, so a test that needs one of them belongs in the other fixture.
  TitleBarButtonTest() {
    EnterTitledWindowRoutines();
    EnterHasButtonInTitleBarRoutines();
    using R = NativeCodeTable;
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), tool = uint16_t(kToolClass.Value()),
                   window = uint16_t(kWindowClass.Value()), titled = uint16_t(kTitledWindowClass.Value());
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    // The mixin holds the highest operation numbers and comes first.
    world.classes.DefineClass(kHasButtonInTitleBarClass,
                              {.precedence = {titled, window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(HasButtonInTitleBarOperations()))});
    // The mixin itself gets the titled window's size; room for its own fields is given in the
    // class that mixes it in.
    world.SetFixedWords(kHasButtonInTitleBarClass, kTitledWindowWords);
    world.classes.DefineClass(kTitledWindowClass,
                              {.precedence = {window, box, hasBorder, background, view, tool, 1},
                               .operations = Sorted(Listed(TitledWindowOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kTitledWindowClass, kTitledWindowWords);
    // The mixin leads the precedence, so its methods are found before the titled window's of the
    // same number. The class has no methods of its own, and its second offset tells the mixin's
    // routines where their fields begin in this class.
    world.classes.DefineClass(
        kButtonWindowClass,
        {.precedence = {uint16_t(kHasButtonInTitleBarClass.Value()), titled, window, box, hasBorder, background, view,
                        tool, 1},
         .mixinOffsets = {{kBackgroundWithBorderClass, kViewWords * 4}, {kHasButtonInTitleBarClass, kButtonFields}}});
    world.SetFixedWords(kButtonWindowClass, kButtonWindowWords);
    // Records that the operation arrived and at which object, which is how a test sees that the
    // button has been used.
    R::RegisterSystemRoutine(SystemCode(19805), [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("cleared " + NameOf(s));
      return 0;
    });
    // The target is not even a view. It has the one method the button is told to send, and needs
    // no more to receive it.
    world.classes.DefineClass(kButtonTargetClass,
                              {.precedence = {1}, .operations = {NativeEntry(operation_Clear.Value(), SystemCode(19805))}});
    world.SetFixedWords(kButtonTargetClass, 0);
    iTouchSound = Named(Object_NewTransient(kSoundClass, 0), "touch");
  }
  ~TitleBarButtonTest() override { iTouchSound = nilObject; }

  // The button's width, margin and target are left for the test to write, since they lie in the
  // mixin's part of the object.
  RAMReference NewButtonWindow(Box pixels) {
    const RAMReference window = NewWindow("window", pixels, kButtonWindowClass);
    WriteWordField(window, _TitledWindow_titleHeight_fixedOffset_, uint32_t(kTitle));
    Window_SetFlag(window, WindowFlag::kCanCoexist, true);
    return window;
  }
};

TEST_F(TitleBarButtonTest, TheTitleBarButtonSendsItsOperationToItsTargetOnlyWhileItShows) {
  const RAMReference window = NewButtonWindow({100, 100, 260, 180});
  WriteWordField(window, kButtonFields + _HasButtonInTitleBar_buttonWidth_fixedOffset_, 40 * P);
  WriteWordField(window, kButtonFields + _HasButtonInTitleBar_closeBoxMargin_fixedOffset_, 12 * P);
  const RAMReference target = Named(Object_NewTransient(kButtonTargetClass, 0), "target");
  WriteReferenceField(window, kButtonFields + _HasButtonInTitleBar_buttonTarget_fixedOffset_, target);
  // The operation is stored as a number and read back through the matching operation before the
  // button uses it.
  ObjectMethod(window.Value(), operation_SetButtonOperation, Arguments(operation_Clear.Value()));
  EXPECT_EQ(ObjectMethod(window.Value(), operation_ButtonOperation), operation_Clear.Value());
  const Box title = TitledWindow_TitleBox(window);
  const Box button = HasButtonInTitleBar_ButtonBox(window);
  // The bar ends at 260, so a margin of 12 puts the button's right edge at 248, and a width of 40
  // its left edge at 208. Its height is the bar's.
  EXPECT_EQ(button, (Box{title.right - 52 * P, title.top, title.right - 12 * P, title.bottom}));

  // Showing the button dirties its box.
  Show(window);
  // The dirty boxes from showing the window are dropped. Exactly one must then remain, the
  // button's own, so a change that dirtied the whole bar would fail.
  ClearDirtyBoxes();
  ObjectMethod(window.Value(), operation_SetButtonIsShowing, Arguments(1u));
  EXPECT_TRUE(HasButtonInTitleBar_ButtonIsShowing(window));
  ASSERT_EQ(NumDirtyBoxes(), 1u);
  EXPECT_EQ(DirtyBoxAt(0).box, button);
  Hide(window);

  struct Case {
    const char* name;
    bool showing;
    Dot at;
    std::vector<std::string> events;
  };
  // The box includes its left and top edges and leaves out the right and bottom ones, so right -
  // 1, bottom - 1 is the last dot that counts. A hidden button takes no taps. The close box, 4
  // pixels from the bar's end, lies within the 12 pixel margin and still answers beside the
  // button.
  const Case cases[] = {
      {"on the shown button", true, {button.left + P, button.top + P}, {"window sound window", "cleared target"}},
      {"on the button's last column", true, {button.right - 1, button.bottom - 1}, {"window sound window", "cleared target"}},
      {"left of the shown button", true, {button.left - 1, button.top + P}, {}},
      {"on the hidden button", false, {button.left + P, button.top + P}, {}},
      {"in the close box beside it", true, {title.right - 4 * P, title.top + P}, {"sound touch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(window);
    // Set anew in each case, because the window is shared and one case leaves the button hidden.
    HasButtonInTitleBar_SetButtonIsShowing(window, c.showing);
    // Cleared after showing, so that just the tap's own events are compared.
    gEvents.clear();
    Tap(window, c.at);
    EXPECT_EQ(gEvents, c.events);
    Hide(window);
  }
}

TEST_F(TitleBarButtonTest, TheShownTitleBarButtonIsErasedOverTheBarUpToTheBevel) {
  const RAMReference window = NewButtonWindow({100, 100, 260, 180});
  WriteWordField(window, _Viewable_color_fixedOffset_, 0xFF000000);
  WriteWordField(window, kButtonFields + _HasButtonInTitleBar_buttonWidth_fixedOffset_, 40 * P);
  WriteWordField(window, kButtonFields + _HasButtonInTitleBar_closeBoxMargin_fixedOffset_, 12 * P);
  Show(window);
  Intrinsic(intrinsic_DirtyAll);
  RedrawNow();
  // Taken with the button hidden, as the standard for all pixels that the button does not cover.
  const std::vector<uint8_t> hidden = ScreenPixels();
  HasButtonInTitleBar_SetButtonIsShowing(window, true);
  // No DirtyAll this time: the redraw covers what showing the button has dirtied. The test fails
  // if that does not take in the raised row above the bar.
  RedrawNow();
  Picture("TitleBarButton");
  // Without a border or a name the button is its box, raised one pixel into
  // the bevel's row, erased: pixels 208 to 247 of rows 82 to 98. Nothing
  // else changes.
  const std::vector<uint8_t> shown = ScreenPixels();
  uint32_t wrong = 0;
  for (int32_t v = 0; v < 320; ++v)
    for (int32_t h = 0; h < 480; ++h) {
      const size_t i = size_t(v * 480 + h);
      // Columns 208 to 247 are the button's box from the margin and width set above. Rows 82 to 98
      // are the bar's 83 to 98 and the one above, into which the button is raised.
      const bool inButton = h >= 208 && h < 248 && v >= 82 && v < 99;
      // An erased pixel has the value 0; outside the button the earlier picture must be found
      // unchanged.
      wrong += shown[i] != (inButton ? 0 : hidden[i]);
    }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace window_tests
