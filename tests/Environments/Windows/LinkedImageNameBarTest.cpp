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
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "NameBar.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr ClassNumber kSceneClass{277};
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

  static RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  static RAMReference NewScene(const std::u16string& name) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference scene = Object_NewTransient(kSceneClass, HostWord(&parameters));
    ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(name).Value()));
    return scene;
  }
  static void Go(RAMReference scene) { ObjectMethod(scene.Value(), operation_GoTo); }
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

}  // namespace
