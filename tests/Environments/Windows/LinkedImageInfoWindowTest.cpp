// The image's info window over the linked image: a topic's info text goes
// over its two fields (the first line, then the rest), a topic without
// info is "About" its name, and showing a shown topic again hides it. A
// titled window whose package pairs it with a topic shows the help button
// before its name, and a tap on the name shows or hides that topic; a
// window without one honks.
#include <gtest/gtest.h>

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
#include "ViewSystem/Announcements/InfoWindow.h"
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
