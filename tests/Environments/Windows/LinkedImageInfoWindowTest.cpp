// The image's info window over the linked image: a topic's info text goes
// over its two fields (the first line, then the rest), a topic without
// info is "About" its name, and showing a shown topic again hides it. A
// titled window whose package pairs it with a topic shows the help button
// before its name, and a tap on the name shows or hides that topic; a
// window without one honks. Going to the info window shows the current
// scene's topic; a scene with a topic has the help mark before its name in
// the name bar, and a tap on the name shows or hides the topic.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "SystemNumbers.h"

#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "HandWrittenPackage.h"
#include "HeadlessTavelsim.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Runtime/System/SystemServices.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "Hardware/Sound/Sound.h"
#include "Input/TouchInput.h"
#include "SimulatorWorld.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SoftwarePackageContentsFields.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "ViewSystem/Announcements/InfoWindow.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/Window.h"

#define TAVEL_GENERATED_HEADER "TitledWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t kUnit = 256;

class LinkedImageInfoWindowTest : public ::testing::Test {
 protected:
  LinkedImageInfoWindowTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
  }
  ~LinkedImageInfoWindowTest() override { ResetPackageAssociations(); }

  static RAMReference Info() { return Object_DirectID(iInfoWindow); }
  static RAMReference Field(uint32_t n) {
    return RAMReference(uint32_t(ObjectMethod(InfoWindow_InfoFields(Info()).Value(), kAtOperation, Arguments(n))));
  }
  static std::u16string FieldText(uint32_t n) { return TextCharacters(Field(n)); }
  static bool Shown() { return Window_IsOnScreen(Info()); }
  static void ShowOrHide(RAMReference topic) {
    ObjectMethod(Info().Value(), operation_ShowOrHideInfoTopic, Arguments(topic.Value()));
  }
  static RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }

  // The image's one package, read from a file.
  RAMReference Package() {
    const std::string path = dir.path() / "one.package";
    std::ofstream(path, std::ios::binary) << HandWrittenSoftwarePackage(false);
    const RAMReference list = LoadPackageFile(path, false);
    return ObjectMethod(list.Value(), kCountOperation) == 1
               ? RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(1u))))
               : nilObject;
  }
  // The package's contents pair the object with the topic.
  static void PairWithTopic(RAMReference package, RAMReference object, RAMReference topic) {
    const RAMReference contents = ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
    const RAMReference pairs = Object_NewNear(kObjectListClass, package, 0);
    for (RAMReference element : {object, topic})
      ObjectMethod(pairs.Value(), kAddLastOperation, Arguments(element.Value()));
    WriteReferenceField(contents, SoftwarePackageContentsFields::helpOnObjectsOffset.offset, pairs);
  }
  // A titled window with a 16-pixel title bar, named, in the package.
  static RAMReference TitledWindowIn(RAMReference package, const std::u16string& name) {
    const RAMReference window = Object_CopyNear(Object_DirectID(iChoiceBoxListWindow), package);
    WriteWordField(window, _TitledWindow_titleHeight_fixedOffset_, 16 * kUnit);
    ObjectMethod(window.Value(), operation_SetName, Arguments(Text(name).Value()));
    return window;
  }
  static void TapAt(RAMReference window, Dot at) {
    const TouchInputParameters parameters{0, at, 0, 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    ObjectMethod(window.Value(), operation_Tap, Arguments(input.Value()));
  }

  SimulatorWorld world_;
  testsupport::TempDir dir;
};

TEST_F(LinkedImageInfoWindowTest, TheImagesInfoWindowIsABalloonWithTwoFields) {
  ASSERT_TRUE(Object_Implements(Info(), kInfoWindowClass));
  EXPECT_EQ(ObjectMethod(Info().Value(), operation_TitleHeight), 0u);
  EXPECT_TRUE(Object_Implements(Field(1), ClassNumber(195)));
  EXPECT_TRUE(Object_Implements(Field(2), ClassNumber(195)));
  EXPECT_FALSE(Shown());
}

TEST_F(LinkedImageInfoWindowTest, ATopicsInfoGoesOverTheFieldsAndShowingItAgainHidesIt) {
  const RAMReference package = Package();
  ASSERT_FALSE(package.IsNil());
  const RAMReference topic = Object_NewNear(ClassNumber(1), package, 0);
  PairWithTopic(package, topic, Text(u"Choices\nPick one.\nOr two."));

  ShowOrHide(topic);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(InfoWindow_CurrentTopic(Info()), Object_DirectID(topic));
  EXPECT_EQ(FieldText(1), u"Choices");
  EXPECT_EQ(FieldText(2), u"Pick one.\nOr two.") << "the last field takes the rest";

  ShowOrHide(topic);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(InfoWindow_CurrentTopic(Info()).IsNil()) << "hiding clears the topic";

  // Without info of its own: "About" the topic's name.
  const RAMReference named = Object_NewNear(ClassNumber(1), package, 0);
  ObjectMethod(named.Value(), operation_SetName, Arguments(Text(u"Notes").Value()));
  ShowOrHide(named);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(FieldText(1), u"About Notes");
  EXPECT_EQ(FieldText(2), u"No information is available.");
  ObjectMethod(Info().Value(), operation_ClearInfoTopic);
  EXPECT_FALSE(Shown());
}

TEST_F(LinkedImageInfoWindowTest, GoingToTheInfoWindowShowsTheCurrentScenesTopic) {
  ASSERT_FALSE(CurrentScene().IsNil());
  ObjectMethod(Info().Value(), operation_GoToAndReveal);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(InfoWindow_CurrentTopic(Info()), Object_DirectID(CurrentScene()));
  EXPECT_EQ(FieldText(1), u"About Start");
  EXPECT_EQ(FieldText(2), u"No information is available.");
  ObjectMethod(Info().Value(), operation_ClearInfoTopic);
}

// The help mark's left edge 4 pixels in, its reference point a pixel above
// the bar's middle; the name 5 pixels after the mark. The bar is drawn
// into a 2-bit map of its size; the scene name's part is compared.
TEST_F(LinkedImageInfoWindowTest, AScenesTopicPutsTheHelpMarkBeforeItsNameAndATapOnTheNameShowsIt) {
  const RAMReference package = Package();
  ASSERT_FALSE(package.IsNil());
  const NewViewableParameters parameters{0, {0, 0}};
  const RAMReference scene = Object_NewNear(ClassNumber(277), package, HostWord(&parameters));
  ObjectMethod(scene.Value(), operation_SetName, Arguments(Text(u"Notes").Value()));
  PairWithTopic(package, scene, Text(u"Notes\nWhat you write down."));
  ObjectMethod(scene.Value(), operation_GoTo);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(scene));

  const RAMReference savedCanvas = CurrentCanvas(), savedClip = SetCurrentClip(nilObject);
  const RAMReference map = map_pixels::NewMap(480, 16);
  const Box bar{0, 0, 480 * kUnit, 16 * kUnit};
  SetCurrentCanvas(map);
  FillBox(map, nilObject, &bar, 0xFF000000, 0);
  ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
  ObjectMethod(iNameBar.Value(), operation_Draw);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, 480, 16);
  FillBox(map, nilObject, &bar, 0xFF000000, 0);
  const picture_rows::Picture help = picture_rows::Read("ViewSystem/Windows/TitledWindowPictures.odef", "helpPicture");
  ASSERT_FALSE(help.rows.empty());
  const auto helpWidth = int32_t(help.rows[0].size());
  const int32_t baseline = 8 * kUnit + ((TextStyle_Ascent(iBook12) - TextStyle_Descent(iBook12)) >> 1);
  const Dot pen{(4 + helpWidth + 5) * kUnit, baseline};
  PaintText(Text(u"Notes"), &pen, iBook12);
  std::vector<uint32_t> expected = map_pixels::Pixels(map, 480, 16);
  picture_rows::Paint(help, 4 + help.centerH, 7, expected, 480);
  SetCurrentCanvas(savedCanvas);
  SetCurrentClip(savedClip);
  const int32_t nameEnd = pen.h / kUnit + TextWidthInStyle(Text(u"Notes"), iBook12) / kUnit + 8;
  size_t wrong = 0;
  for (int32_t v = 0; v < 16; ++v)
    for (int32_t h = 0; h < nameEnd; ++h)
      if (drawn[size_t(v * 480 + h)] != expected[size_t(v * 480 + h)] && wrong++ < 5) ADD_FAILURE() << "at " << h << ", " << v;
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(std::count(drawn.begin(), drawn.begin() + 480 * 16, 3u), 0);
  map_pixels::Picture("name-bar-help-mark", drawn, 480, 16);

  // A tap on the name shows the scene's topic, a second hides it.
  const uint32_t honks = HonkCount();
  Viewable_TapHere(iNameBar, {10 * kUnit, 8 * kUnit}, false);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(InfoWindow_CurrentTopic(Info()), Object_DirectID(scene));
  EXPECT_EQ(FieldText(1), u"Notes");
  EXPECT_EQ(FieldText(2), u"What you write down.");
  Viewable_TapHere(iNameBar, {10 * kUnit, 8 * kUnit}, false);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(HonkCount(), honks);
}

TEST_F(LinkedImageInfoWindowTest, ATapOnATitledWindowsNameShowsItsTopicOrHonks) {
  const RAMReference package = Package();
  ASSERT_FALSE(package.IsNil());
  const RAMReference window = TitledWindowIn(package, u"Choices");
  const Box title = TitledWindow_TitleBox(window);
  const Dot onTheName{title.left + 2 * kUnit, (title.top + title.bottom) / 2};
  Box label{};

  // No topic: the name honks and the label starts 4 pixels in.
  ObjectMethod(window.Value(), operation_CalcLabelBox, Arguments(HostWord(&label)));
  EXPECT_EQ(label.left, title.left + 1024);
  uint32_t honks = HonkCount();
  TapAt(window, onTheName);
  EXPECT_EQ(HonkCount(), honks + 1);
  EXPECT_FALSE(Shown());

  // With one the help button comes first: 2 pixels, its 9, then 4.
  PairWithTopic(package, window, Text(u"Choices\nTap one to take it."));
  ObjectMethod(window.Value(), operation_CalcLabelBox, Arguments(HostWord(&label)));
  EXPECT_EQ(label.left, title.left + 512 + 9 * kUnit + 1024);
  honks = HonkCount();
  TapAt(window, onTheName);
  EXPECT_EQ(HonkCount(), honks);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(InfoWindow_CurrentTopic(Info()), Object_DirectID(window));
  EXPECT_EQ(FieldText(2), u"Tap one to take it.");
  TapAt(window, onTheName);
  EXPECT_FALSE(Shown()) << "a second tap hides the topic";

  // Far right of the name the bar does nothing.
  TapAt(window, {title.right - 12 * kUnit, onTheName.v});
  EXPECT_FALSE(Shown());
  EXPECT_EQ(HonkCount(), honks);
}

// The desk's topic in a headless Tavelsim: the balloon comes up over the
// desk with its two lines and nothing else on the screen changes; the
// picture is taken at the first touch, which is not acted on.
struct Balloon {
  headless_tavelsim::Pixels before, shown;
  Box bounds{};
  std::u16string heading;
  bool up = false;
};
Balloon gBalloon;

void PictureTheBalloon(RAMReference, RAMReference, RAMReference) {
  using namespace headless_tavelsim;
  if (gBalloon.shown.empty()) {
    gBalloon.shown = WindowPixels(MainWindow());
    MainLoop()->Post({Host::MessageKind::kClose});
  }
}

void ShowTheDesksTopic() {
  using namespace headless_tavelsim;
  {
    SimulatorEntry entry(true);
    gBalloon.before = WindowPixels(MainWindow());
    const RAMReference info = Object_DirectID(iInfoWindow);
    ObjectMethod(info.Value(), operation_ShowOrHideInfoTopic, Arguments(CurrentScene().Value()));
    Intrinsic(system_services::kRedrawNowIntrinsic);
    gBalloon.up = Window_IsOnScreen(info);
    Viewable_BoundsBox(info, &gBalloon.bounds);
    const RAMReference first(
        uint32_t(ObjectMethod(InfoWindow_InfoFields(info).Value(), kAtOperation, Arguments(1u))));
    gBalloon.heading = TextCharacters(first);
    SetTouchToolHooks({&ChooseableTool_GetToolTarget, &PictureTheBalloon});
  }
  MainLoop()->Post({Host::MessageKind::kButtonDown, 0, 2, 300, Host::kLeftButtonFlag});
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, 2, 300, 0});
}

TEST(LinkedImageInfoBalloonTest, TheDesksTopicComesUpAsABalloonOverTheDesk) {
  using namespace headless_tavelsim;
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  gBalloon = {};
  Folder folder;
  const TavelsimStart start = HeadlessStart(folder.dir, &ShowTheDesksTopic);
  ASSERT_EQ(RunTavelsim(start), 0);
  SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
  ASSERT_FALSE(gBalloon.shown.empty());
  Picture("info-balloon-over-desk", gBalloon.shown);
  EXPECT_TRUE(gBalloon.up);
  EXPECT_EQ(gBalloon.heading.rfind(u"About ", 0), 0u) << "the desk has no info of its own";
  // The balloon changed pixels inside its bounds only, and some there.
  const int32_t left = gBalloon.bounds.left / 256, top = gBalloon.bounds.top / 256;
  const int32_t right = (gBalloon.bounds.right + 255) / 256, bottom = (gBalloon.bounds.bottom + 255) / 256;
  size_t outside = 0, inside = 0;
  for (int32_t v = 0; v < kWindowHeight - 1; ++v)
    for (int32_t h = 0; h < kWindowWidth; ++h) {
      const size_t i = size_t((v + 1) * kWindowWidth + h);
      if (gBalloon.shown[i] == gBalloon.before[i]) continue;
      (h >= left && h < right && v >= top && v < bottom ? inside : outside)++;
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 100u);
}

}  // namespace
