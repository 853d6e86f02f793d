// The owner's password end to end in headless Tavelsim on the linked image:
// the host mouse taps the desk's entrance to the control panel, the
// security button and "set password"; the digits, Enter and the digits
// again are typed on the host keyboard and reach the owner's lock through
// the settings' phone keypad. After Power Off/On the password scene shows,
// with the control bar disabled and the beam listener stopped, and the
// digits typed on the host keyboard open it on the last one, back to the
// scene that was current. The window is pictured at each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/ControlPanelButton.h"
#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/ControlPanel/PasswordScene.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorShell.h"
#include "HeadlessTavelsim.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Host/HostVirtualKeys.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ActionButtons.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/ScrollBox.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace headless_tavelsim;

struct Seen {
  uint32_t desk = 0, panel = 0, security = 0, passwordScene = 0;
  std::vector<uint32_t> scenes;  // the current scene after each step
  std::vector<Pixels> pictures;  // the window after each step
  std::u16string messageAfterSetting;
  bool emptyBefore = false, emptyAfterSetting = true, emptyAfterPowerOn = true;
  bool controlBarThere = false, controlBarDisabled = false, controlBarEnabledAfter = false;
  bool listeningInTheScene = true, listeningAfter = false;
  uint32_t typingTargetInTheScene = 0, sceneKeypad = 0;
};
Seen gSeen;

uint32_t Direct(RAMReference object) {
  return Object_HasObject(object.Value()) ? Object_DirectID(object).Value() : 0;
}

Box InPixels(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return {box.left / 256, box.top / 256, (box.right + 255) / 256, (box.bottom + 255) / 256};
}

// The first direct subview of the class (nil for none).
RAMReference SubviewOf(RAMReference view, ClassNumber cls) {
  if (!Object_HasObject(view.Value())) return nilObject;
  for (uint32_t i = 1; i <= Viewable_Count(view); ++i)
    if (Object_Implements(Viewable_At(view, i), cls)) return Viewable_At(view, i);
  return nilObject;
}

std::u16string TextOf(RAMReference view) {
  std::u16string s;
  for (uint32_t i = 0; i < HasText_TextLength(view); ++i)
    s += char16_t(ObjectMethod(view.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}

// Where a view lies on the screen, its centre in pixels (found inside).
struct Spot {
  int32_t h = -1, v = -1;
};
Spot CentreOf(RAMReference view) {
  if (!Object_HasObject(view.Value())) return {};
  const Box b = InPixels(view);
  return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// A tap of the host mouse at the screen's pixel (the window shows the
// screen's row v in its row v + 1), handled at once.
void Tap(Spot at) {
  MainLoop()->Post({Host::MessageKind::kButtonUp, 0, at.h, at.v + 1, 0});
  WindowButtonDown(at.h, at.v + 1, Host::kLeftButtonFlag);
  HandleInputs();
}

// Characters as the host keyboard gives them, each handled at once; Enter
// is the Return key.
void TypeOnTheHostKeyboard(const std::string& keys) {
  for (char key : keys) {
    if (key == '\r') HandleHostKeyDown(Host::kVirtualKeyReturn, 0);  // its character follows
    HandleHostCharacter(uint8_t(key), 0, true);
  }
}

// The window as the system's screen now is.
void Step() {
  RefreshSimulatedScreen();
  gSeen.pictures.push_back(WindowPixels(MainWindow()));
  SimulatorEntry entry(true);
  gSeen.scenes.push_back(Direct(CurrentScene()));
}

void SetThePasswordAndPowerOffAndOn() {
  Spot security, setPassword;
  {
    SimulatorEntry entry(true);
    OrvikBeamStandIn::Reset();
    gSeen.desk = Direct(iDesk);
    gSeen.panel = Direct(iControlPanel);
    gSeen.passwordScene = Direct(iPasswordScene);
    gSeen.emptyBefore = ObjectMethod(iSystemLock.Value(), operation_Empty) != 0;
  }
  Tap({56, 52});  // the panel's entrance, at the desk's top left
  Step();
  {
    // The security button: the one whose place holds a phone keypad.
    SimulatorEntry entry(true);
    const RAMReference box = SubviewOf(Object_DirectID(iControlPanel), kScrollBoxClass);
    for (uint32_t i = 1; Object_HasObject(box.Value()) && i <= Viewable_Count(box); ++i) {
      const RAMReference button = Viewable_At(box, i);
      if (!Object_Implements(button, kControlPanelButtonClass)) continue;
      const RAMReference place(uint32_t(ObjectMethod(button.Value(), operation_Destination)));
      if (SubviewOf(place, kPhonePanelClass).IsNil()) continue;
      gSeen.security = Direct(place);
      security = CentreOf(button);
    }
  }
  if (security.h < 0) {
    MainLoop()->Post({Host::MessageKind::kClose});
    return;
  }
  Tap(security);
  Step();
  {
    SimulatorEntry entry(true);
    setPassword = CentreOf(SubviewOf(RAMReference(gSeen.security), kSimpleActionButtonClass));
  }
  Tap(setPassword);
  Step();
  TypeOnTheHostKeyboard("2580\r2580");
  Step();
  {
    SimulatorEntry entry(true);
    gSeen.emptyAfterSetting = ObjectMethod(iSystemLock.Value(), operation_Empty) != 0;
    // The settings' message field, the lock's text keypad.
    const RAMReference message = SubviewOf(RAMReference(gSeen.security), kTextFieldClass);
    if (!message.IsNil()) gSeen.messageAfterSetting = TextOf(message);
  }
  TogglePower();
  TogglePower();
  // The host's first tick after the power-on comes before the owner types.
  FeedTheAnimals();
  HandleInputs();
  Step();
  {
    SimulatorEntry entry(true);
    gSeen.emptyAfterPowerOn = ObjectMethod(iSystemLock.Value(), operation_Empty) != 0;
    gSeen.controlBarThere = Object_HasObject(iControlBar.Value());
    if (gSeen.controlBarThere)
      gSeen.controlBarDisabled = (ObjectMethod(iControlBar.Value(), operation_Disabled) & 0xFF) != 0;
    gSeen.listeningInTheScene = OrvikBeamStandIn::Listening();
    gSeen.sceneKeypad = Direct(SubviewOf(Object_DirectID(iPasswordScene), kPhonePanelClass));
  }
  TypeOnTheHostKeyboard("258");
  {
    SimulatorEntry entry(true);
    gSeen.typingTargetInTheScene = Direct(CurrentTypingTarget());
  }
  TypeOnTheHostKeyboard("0");
  Step();
  {
    SimulatorEntry entry(true);
    gSeen.listeningAfter = OrvikBeamStandIn::Listening();
    if (gSeen.controlBarThere)
      gSeen.controlBarEnabledAfter = (ObjectMethod(iControlBar.Value(), operation_Disabled) & 0xFF) == 0;
  }
  MainLoop()->Post({Host::MessageKind::kClose});
}

class TavelsimOwnerPasswordTest : public Folder, public ::testing::Test {
 protected:
  TavelsimOwnerPasswordTest() { gSeen = {}; }
  ~TavelsimOwnerPasswordTest() override { OrvikBeamStandIn::Reset(); }
};

TEST_F(TavelsimOwnerPasswordTest, TheSecuritySettingsSetAPasswordThatEveryPowerOnAsksForOnTheHostKeyboard) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  const TavelsimStart start = HeadlessStart(dir, &SetThePasswordAndPowerOffAndOn);
  ASSERT_EQ(RunTavelsim(start), 0);
  const char* names[] = {"tavelsim-password-panel",    "tavelsim-password-security", "tavelsim-password-set",
                         "tavelsim-password-typed",    "tavelsim-password-scene",    "tavelsim-password-opened"};
  for (size_t i = 0; i < gSeen.pictures.size() && i < 6; ++i) Picture(names[i], gSeen.pictures[i]);

  ASSERT_NE(gSeen.security, 0u) << "a control panel button leads to the security settings";
  ASSERT_EQ(gSeen.scenes.size(), 6u);
  EXPECT_TRUE(gSeen.emptyBefore);
  EXPECT_EQ(gSeen.scenes[0], gSeen.panel);
  EXPECT_EQ(gSeen.scenes[1], gSeen.security);
  EXPECT_EQ(gSeen.scenes[2], gSeen.security);
  // The digits, Enter and the digits again set the password; the settings
  // say it will be asked at every power-on.
  EXPECT_FALSE(gSeen.emptyAfterSetting);
  EXPECT_EQ(gSeen.messageAfterSetting,
            u"Your password has been set. You will be asked to enter it each time you turn power on.");
  // Power Off/On: the password scene, the bar disabled, the beam stopped.
  EXPECT_FALSE(gSeen.emptyAfterPowerOn);
  EXPECT_EQ(gSeen.scenes[4], gSeen.passwordScene);
  EXPECT_FALSE(gSeen.listeningInTheScene);
  if (gSeen.controlBarThere) {
    EXPECT_TRUE(gSeen.controlBarDisabled);
    EXPECT_TRUE(gSeen.controlBarEnabledAfter);
  }
  // The host keys go to the scene's keypad; the last digit opens it, back
  // to the settings that were current, the listener going again.
  EXPECT_EQ(gSeen.typingTargetInTheScene, gSeen.sceneKeypad);
  EXPECT_NE(gSeen.sceneKeypad, 0u);
  EXPECT_EQ(gSeen.scenes[5], gSeen.security);
  EXPECT_TRUE(gSeen.listeningAfter);
}

}  // namespace
