// The image's name bar on the booted linked image: drawn into a 2-bit map
// of its size and checked pixel for pixel against an oracle painted here
// straight through the text painter (the names at the pens and in the boxes
// worked out here from the bar's margins and the style's widths), and its
// taps on the step-back area, the scene name and between the areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "BootedScenes.h"
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace booted_scenes;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kWhite = 0xFF000000;
const Box kBar{0, 0, Px(480), Px(16)};

class LinkedImageNameBarTest : public ::testing::Test {
 protected:
  LinkedImageNameBarTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(480, 16);
    SetCurrentCanvas(map_);
    ascent_ = TextStyle_Ascent(iBook12);
    descent_ = TextStyle_Descent(iBook12);
    baseline_ = Px(8) + ((ascent_ - descent_) >> 1);
  }
  ~LinkedImageNameBarTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  // A stack scene over a stack of `pages` cards, showing the first.
  static RAMReference NewPagedScene(const std::u16string& name, uint32_t pages) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference scene = Object_NewTransient(kStackSceneClass, HostWord(&parameters));
    ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(name).Value()));
    const RAMReference stack = Object_NewTransient(kStackOfCardsClass, 0);
    for (uint32_t n = 0; n < pages; ++n)
      ObjectMethod(stack.Value(), operation_AddLast,
                   Arguments(Object_NewTransient(kCardClass, HostWord(&parameters)).Value()));
    StackOfCards_SetStackScene(stack, scene);
    ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
    return scene;
  }
  static uint32_t PageOf(RAMReference scene) { return uint32_t(ObjectMethod(scene.Value(), operation_PageNumber)); }
  static int32_t Width(const std::u16string& s) { return TextWidthInStyle(Text(s), iBook12); }

  void Clear() { FillBox(map_, nilObject, &kBar, kWhite, 0); }
  std::vector<uint32_t> Pixels() { return map_pixels::Pixels(map_, 480, 16); }
  // The bar as it draws itself, laid out anew.
  std::vector<uint32_t> Drawn() {
    Clear();
    ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
    ObjectMethod(iNameBar.Value(), operation_Draw);
    return Pixels();
  }
  // The oracle's strokes: a name from its pen, or shortened into a box.
  void PaintAt(const std::u16string& s, int32_t left) {
    const Dot pen{left, baseline_};
    PaintText(Text(s), &pen, iBook12);
  }
  void PaintInto(const std::u16string& s, int32_t left, int32_t right) {
    const Box box{left, baseline_ - ascent_, right, baseline_ + descent_};
    PaintEllipsedTextInBox(Text(s), &box, iBook12, 0);
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, map_;
  int32_t ascent_ = 0, descent_ = 0, baseline_ = 0;
};

size_t Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected) {
  size_t wrong = 0;
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (got[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % 480 << ", " << i / 480;
  return wrong + (got.size() != expected.size() ? 1 : 0);
}

// The scene's name 8 pixels in; the name of the scene a step back returns
// to ends 8 pixels before the right edge (its area keeps 8 before the
// go-back image, 6 after the image and 8 after the name);
// names wider than half the bar are cut with an ellipsis, the step-back
// name giving up what both together still lack; the step-back highlight
// inverts its area to the right edge.
TEST_F(LinkedImageNameBarTest, TheBarDrawsTheNamesAtTheirPlacesPixelForPixel) {
  const std::u16string notes = u"Notes", start = u"Start";
  const std::u16string longName = u"A scene whose name is much too long to fit in half the name bar";
  const std::u16string longBack = u"And the scene behind it, whose name is every bit as long as that";
  ASSERT_GT(Width(longName), Px(240));
  ASSERT_GT(Width(longBack), Px(240));
  // The go-back image before the step-back name, as its rows are written.
  const picture_rows::Picture goBack = picture_rows::Read("ViewSystem/Scenes/NameBarPictures.odef", "goBackPicture");
  ASSERT_FALSE(goBack.rows.empty());
  const auto goBackWidth = int32_t(goBack.rows[0].size());
  struct Case {
    const char* name;
    std::u16string scene, back;  // back empty: the boot scene is current, with no way back
    bool highlight;
  };
  const Case cases[] = {
      {"the boot scene alone", u"", u"", false},
      {"a scene with its way back", notes, start, false},
      {"two long names", longName, longBack, false},
      {"the step back highlighted", notes, start, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Go(iBootScene);
    RAMReference scene = iBootScene;
    if (!c.scene.empty()) {
      RAMReference back = iBootScene;
      if (c.back != start) {
        back = NewScene(c.back);
        Go(back);
      }
      scene = NewScene(c.scene);
      Go(scene);
      ASSERT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_StepBackScene)))),
                Object_DirectID(back));
    }
    ObjectMethod(iNameBar.Value(), operation_SetStepBackHighlight, Arguments(c.highlight ? 1u : 0u));
    const std::vector<uint32_t> drawn = Drawn();
    ObjectMethod(iNameBar.Value(), operation_SetStepBackHighlight, Arguments(0u));

    Clear();
    int32_t goBackLeft = -1;  // the go-back image's left edge, pixels
    if (c.scene.empty()) {
      PaintAt(start, Px(8));
    } else if (c.scene == longName) {
      PaintInto(longName, Px(8), Px(240));
      PaintInto(longBack, Px(240 + 8 + 8 + goBackWidth + 6), Px(480));
      goBackLeft = 240 + 8 + 8;
    } else {
      PaintAt(c.scene, Px(8));
      PaintAt(c.back, Px(480 - 8) - Width(c.back));
      ASSERT_EQ(Width(c.back) % Px(1), 0);
      goBackLeft = 480 - 8 - 6 - goBackWidth - Width(c.back) / Px(1);
    }
    std::vector<uint32_t> expected = Pixels();
    if (goBackLeft >= 0) picture_rows::Paint(goBack, goBackLeft + goBack.centerH, 8, expected, 480);
    if (c.highlight) {
      // The step-back area from 8 before the image to the right edge.
      for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = goBackLeft - 8; h < 480; ++h) expected[size_t(v * 480 + h)] ^= 3u;
    }
    EXPECT_GT(std::count(expected.begin(), expected.end(), 3u), 0);
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture(std::string("name-bar-") + c.name, drawn, 480, 16);
  }
}

// Taps land by the areas the layout placed: the step-back area steps back
// (with the option key too while the history is empty), the scene name and
// the room between the areas leave the scene where it is; no highlight
// stays behind.
TEST_F(LinkedImageNameBarTest, ATapOnTheStepBackAreaStepsBackAndOtherTapsStay) {
  struct Case {
    const char* name;
    int32_t h;
    bool option;
    bool stepsBack;
  };
  for (const Case c : {Case{"step back", Px(470), false, true}, Case{"step back with the option key", Px(470), true, true},
                       Case{"scene name", Px(10), false, false}, Case{"between the areas", Px(240), false, false}}) {
    SCOPED_TRACE(c.name);
    Go(iBootScene);
    ASSERT_EQ(ObjectMethod(iHistoryList.Value(), operation_Count), 0u);
    const RAMReference notes = NewScene(u"Notes");
    Go(notes);
    Drawn();
    Viewable_TapHere(iNameBar, {c.h, Px(8)}, c.option);
    const RAMReference expected = c.stepsBack ? iBootScene : notes;
    EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(expected));
    EXPECT_EQ(name_bar_state::HighlightOf(NameBar_State(Object_DirectID(iNameBar))), 0u);
  }
}

// The rows of a picture mirrored left to right, its reference point moved
// to its left edge.
picture_rows::Picture Mirrored(picture_rows::Picture p) {
  for (std::string& row : p.rows) std::reverse(row.begin(), row.end());
  p.centerH = 0;
  return p;
}

// A paged scene's caption ("2 of 3") sits centred in its area at the
// middle of the room between the scene's name and the step back, the page
// arrows around it (the left one mirrored), each arrow's left edge 5 pixels
// into its area; a scene that cannot wrap shows no arrow towards an end it
// is at. The areas are worked out here from the widths: the name 8 pixels
// in and 8 after, the step back's image, gaps and name, each arrow 10
// pixels wider than its image, the caption at least 60 pixels.
TEST_F(LinkedImageNameBarTest, APagedScenesCaptionAndArrowsDrawPixelForPixel) {
  const picture_rows::Picture goBack = picture_rows::Read("ViewSystem/Scenes/NameBarPictures.odef", "goBackPicture");
  const picture_rows::Picture arrow = picture_rows::Read("ViewSystem/Scenes/NameBarPictures.odef", "pageArrowPicture");
  ASSERT_FALSE(goBack.rows.empty());
  ASSERT_FALSE(arrow.rows.empty());
  const picture_rows::Picture leftArrow = Mirrored(arrow);
  const auto goBackWidth = int32_t(goBack.rows[0].size()), arrowWidth = int32_t(arrow.rows[0].size());
  const std::u16string name = u"Orchard", start = u"Start";
  struct Case {
    uint32_t page;
    const char16_t* caption;
    bool left, right;
  };
  const Case cases[] = {
      {1, u"1 of 3", false, true},
      {2, u"2 of 3", true, true},
      {3, u"3 of 3", true, false},
  };
  Go(iBootScene);
  const RAMReference scene = NewPagedScene(name, 3);
  Go(scene);
  const RAMReference captionStyle =
      RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_TextStyle, Arguments(uint32_t(-2)))));
  ASSERT_FALSE(captionStyle.IsNil());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ObjectMethod(scene.Value(), operation_SetPageNumber, Arguments(c.page));
    ASSERT_EQ(PageOf(scene), c.page);
    const std::vector<uint32_t> drawn = Drawn();

    Clear();
    PaintAt(name, Px(8));
    PaintAt(start, Px(480 - 8) - Width(start));
    const int32_t nameRight = Px(8 + 8) + Width(name);
    const int32_t stepBackLeft = Px(480 - 8 - 6 - goBackWidth - 8) - Width(start);
    const int32_t arrowArea = Px(arrowWidth + 10);
    const RAMReference caption = Text(c.caption);
    const int32_t captionWidth = std::max(TextWidthInStyle(caption, captionStyle), Px(60));
    const int32_t leftWidth = c.left ? arrowArea : 0, rightWidth = c.right ? arrowArea : 0;
    const int32_t middle =
        ((nameRight + stepBackLeft) >> 1) - ((leftWidth >> 1) + (captionWidth >> 1) + (rightWidth >> 1));
    const int32_t captionLeft = middle + leftWidth, captionRight = captionLeft + captionWidth;
    const Dot pen{((captionLeft + captionRight) >> 1) - (TextWidthInStyle(caption, captionStyle) >> 1), baseline_};
    PaintText(caption, &pen, captionStyle);
    std::vector<uint32_t> expected = Pixels();
    const int32_t stepBackImage = 480 - 8 - 6 - goBackWidth - Width(start) / Px(1);
    picture_rows::Paint(goBack, stepBackImage + goBack.centerH, 8, expected, 480);
    // An edge between pixels goes to the nearer one, a half to the right.
    auto pixel = [](int32_t units) { return (units + Px(1) / 2) >> 8; };
    if (c.left) picture_rows::Paint(leftArrow, pixel(middle + Px(5)) + leftArrow.centerH, 8, expected, 480);
    if (c.right) picture_rows::Paint(arrow, pixel(captionRight + Px(5)) + arrow.centerH, 8, expected, 480);
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture("name-bar-page-" + std::to_string(c.page) + "-of-3", drawn, 480, 16);
  }
}

// What the bar shows stays its own between inputs: its texts are copies
// near it, not working objects of the moment, which are given back after an
// input and handed out again as other texts. Drawn again without a new
// layout after that, the bar shows the same pixels.
TEST_F(LinkedImageNameBarTest, TheBarsTextsOutliveTheWorkingObjectsOfAnInput) {
  Go(iBootScene);
  const RAMReference notes = NewScene(u"Notes");
  Go(notes);
  const std::vector<uint32_t> first = Drawn();
  for (const uint32_t offset : {uint32_t(_NameBar_sceneNameText_fixedOffset_), uint32_t(_NameBar_stepBackText_fixedOffset_)}) {
    const RAMReference text = ReadReferenceField(iNameBar, offset);
    ASSERT_TRUE(Object_HasObject(text.Value()));
    EXPECT_FALSE(Object_IsEphemeral(text));
  }
  RecycleCurrentActorEphemerals();
  for (int i = 0; i < 8; ++i) CopyOfText(Text(u"something else entirely"));
  Clear();
  ObjectMethod(iNameBar.Value(), operation_Draw);
  EXPECT_EQ(Differences(Pixels(), first), 0u);
}

// Taps on the arrows turn the page (the option key going to the end); a
// tap where an arrow is not shown turns nothing.
TEST_F(LinkedImageNameBarTest, TheArrowsTurnThePagesOfAPagedScene) {
  Go(iBootScene);
  const RAMReference scene = NewPagedScene(u"Garden", 3);
  Go(scene);
  auto areaOf = [](uint32_t hOffset) {
    const auto a = int32_t(ReadWordField(iNameBar, hOffset)), b = int32_t(ReadWordField(iNameBar, hOffset + 4));
    return (a + b) / 2;
  };
  struct Step {
    const char* name;
    bool right, option;
    uint32_t pageAfter;
  };
  const Step steps[] = {
      {"right", true, false, 2},
      {"right again", true, false, 3},
      {"right at the end: no arrow", true, false, 3},
      {"left", false, false, 2},
      {"left with the option key", false, true, 1},
      {"left at the start: no arrow", false, false, 1},
  };
  int32_t lastLeft = 0, lastRight = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Drawn();
    const int32_t left = areaOf(_NameBar_leftArrowArea_h_fixedOffset_), right = areaOf(_NameBar_rightArrowArea_h_fixedOffset_);
    if (left != 0) lastLeft = left;
    if (right != 0) lastRight = right;
    const int32_t h = s.right ? (right != 0 ? right : lastRight) : (left != 0 ? left : lastLeft);
    ASSERT_NE(h, 0);
    Viewable_TapHere(iNameBar, {h, Px(8)}, s.option);
    EXPECT_EQ(PageOf(scene), s.pageAfter);
    EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(scene));
    EXPECT_EQ(name_bar_state::HighlightOf(NameBar_State(Object_DirectID(iNameBar))), 0u);
  }
}

}  // namespace
