// The owner password scene on the booted linked image: the image's scene
// with its limit of 3, and the power-on check going to it once the owner's
// lock holds a password; the lock's wrong passwords are counted by the
// scene, the fourth asks to sleep, and the right digits open it on the last
// one and return to the scene that was current, the beam listener going
// again.
#include <gtest/gtest.h>

#include <string>

#include "SystemNumbers.h"

#include "Applications/ControlPanel/PasswordScene.h"
#include "Applications/OrvikBeam/OrvikBeamStandIn.h"
#include "Applications/Phone/PhonePanel.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "PasswordScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Lock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class LinkedImagePasswordSceneTest : public ::testing::Test {
 protected:
  LinkedImagePasswordSceneTest() {
    PowerOnSimulatedDevice();
    PowerStandIn::Reset();
    OrvikBeamStandIn::Reset();
    sleepsBefore_ = SleepRequestsHandedToHost();
  }
  ~LinkedImagePasswordSceneTest() override {
    OrvikBeamStandIn::Reset();
    PowerOffSimulatedDevice();
  }

  static RAMReference Scene() { return Object_DirectID(iPasswordScene); }
  static uint32_t Field(uint32_t offset) { return ReadWordField(Scene(), offset); }
  static void Type(const std::u16string& keys) {
    for (char16_t key : keys) {
      const uint16_t k = uint16_t(key);
      ObjectMethod(iSystemLock.Value(), operation_TypeKeys, Arguments(HostWord(&k), 1u));
    }
  }
  // What the security settings do when the owner sets a password to be
  // asked for at every power-on: the digits, Enter, the digits again.
  static void SetOwnerPassword(const std::u16string& digits) {
    System_SetWord(iSystem, SystemFields::securityLockOffset, iSystemLock.Value());
    ObjectMethod(iSystemLock.Value(), operation_SetNewPassword);
    Type(digits + u"#" + digits);
    System_SetSecurityMode(iSystem, 3);
  }

  // The power manager's requests for sleep, handed to the host.
  uint32_t Sleeps() const { return SleepRequestsHandedToHost() - sleepsBefore_; }

  SimulatorWorld world_;
  uint32_t sleepsBefore_ = 0;
};

TEST_F(LinkedImagePasswordSceneTest, TheImagesSceneToleratesThreeWrongPasswords) {
  ASSERT_TRUE(Object_IsIndexical(iPasswordScene));
  EXPECT_TRUE(Object_Implements(iPasswordScene, kPasswordSceneClass));
  EXPECT_EQ(Field(_PasswordScene_errorLimit_fixedOffset_), 3u) << "the limit, and the rule's bit clear";
  EXPECT_EQ(Field(_PasswordScene_errorCount_fixedOffset_), 0u);
  EXPECT_TRUE(iPhoneLineConnectedRule.IsNil()) << "the image has no phone-line rule yet";
}

// Without a password the check lets the owner in: no scene change.
TEST_F(LinkedImagePasswordSceneTest, WithoutAPasswordThePowerOnCheckStaysWhereItIs) {
  const RAMReference before = CurrentScene();
  System_SetWord(iSystem, SystemFields::securityLockOffset, iSystemLock.Value());
  System_SetSecurityMode(iSystem, 3);
  System_CheckSecurity(iSystem);
  EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(before));
  EXPECT_EQ(OrvikBeamStandIn::StopCount(), 0u);
}

// The first direct subview of the class (nil for none).
RAMReference SubviewOf(RAMReference view, ClassNumber cls) {
  for (uint32_t i = 1; i <= Viewable_Count(view); ++i)
    if (Object_Implements(Viewable_At(view, i), cls)) return Viewable_At(view, i);
  return nilObject;
}

uint32_t TypeInto(RAMReference panel, const std::u16string& keys) {
  uint32_t taken = 0;
  for (char16_t key : keys) {
    const uint16_t k = uint16_t(key);
    taken += uint32_t(ObjectMethod(panel.Value(), operation_TypeKeys, Arguments(HostWord(&k), 1u)));
  }
  return taken;
}

// The image's wiring of the owner's password: the system asks its own lock
// at every power-on; the lock's text keypad is the security settings'
// message field, beside their phone keypad in password mode. Keys typed
// into the settings' keypad set the password, and into the password
// scene's keypad open it; outside password mode a panel takes no keys.
TEST_F(LinkedImagePasswordSceneTest, TheSettingsKeypadSetsThePasswordAndTheScenesKeypadOpensIt) {
  EXPECT_EQ(Object_DirectID(RAMReference(System_Word(iSystem, SystemFields::securityLockOffset))),
            Object_DirectID(iSystemLock));
  EXPECT_EQ(System_Word(iSystem, SystemFields::securityModeOffset), 3u) << "asked at every power-on";
  const RAMReference message = ReadReferenceField(Object_DirectID(iSystemLock), _Lock_keypad_fixedOffset_);
  ASSERT_TRUE(Object_Implements(message, kTextFieldClass));
  const RAMReference settings = Viewable_Superview(message);
  ASSERT_TRUE(Object_HasObject(settings.Value()));
  const RAMReference settingsKeypad = SubviewOf(settings, kPhonePanelClass);
  const RAMReference sceneKeypad = SubviewOf(Scene(), kPhonePanelClass);
  ASSERT_FALSE(settingsKeypad.IsNil());
  ASSERT_FALSE(sceneKeypad.IsNil());
  for (RAMReference panel : {settingsKeypad, sceneKeypad}) {
    EXPECT_TRUE(PhonePanel_Flag(panel, phone_panel::kPasswordMode));
    EXPECT_EQ(Object_DirectID(ReadReferenceField(panel, phone_panel::kTarget)), Object_DirectID(iSystemLock));
  }

  const RAMReference before = CurrentScene();
  ObjectMethod(iSystemLock.Value(), operation_SetNewPassword);
  EXPECT_EQ(TypeInto(settingsKeypad, u"47#47"), 5u) << "every key taken";
  ASSERT_EQ(ObjectMethod(iSystemLock.Value(), operation_Empty), 0u) << "the password is set";
  EXPECT_NE(ObjectMethod(settingsKeypad.Value(), operation_Disabled) & 0xFF, 0u) << "the lock disabled the keypad";

  System_CheckSecurity(iSystem);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Scene());
  TypeInto(sceneKeypad, u"4");
  EXPECT_EQ(Object_DirectID(CurrentScene()), Scene());
  TypeInto(sceneKeypad, u"7");
  EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(before)) << "the last digit opens";

  PhonePanel_SetFlag(sceneKeypad, phone_panel::kPasswordMode, false);
  EXPECT_EQ(TypeInto(sceneKeypad, u"4"), 0u) << "outside password mode nothing is taken";
  PhonePanel_SetFlag(sceneKeypad, phone_panel::kPasswordMode, true);
  ObjectMethod(settingsKeypad.Value(), operation_SetDisabled, Arguments(0u));
}

// A second power-on check while the password scene is up (the boot's and
// the host's) changes nothing: the digits typed so far count and the way
// back is still the scene that was current.
TEST_F(LinkedImagePasswordSceneTest, ASecondCheckWhileTheSceneIsUpKeepsTheDigitsAndTheWayBack) {
  const RAMReference before = CurrentScene();
  SetOwnerPassword(u"369");
  System_CheckSecurity(iSystem);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Scene());
  Type(u"3");
  System_CheckSecurity(iSystem);
  Type(u"69");
  EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(before));
}

TEST_F(LinkedImagePasswordSceneTest, ThePowerOnCheckShowsTheSceneAndTheRightDigitsLeaveIt) {
  const RAMReference before = CurrentScene();
  ASSERT_FALSE(before.IsNil());
  SetOwnerPassword(u"2468");
  ASSERT_EQ(ObjectMethod(iSystemLock.Value(), operation_Empty), 0u);

  System_CheckSecurity(iSystem);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Scene());
  EXPECT_FALSE(OrvikBeamStandIn::Listening());

  struct Step {
    uint32_t count, sleeps;
  } steps[] = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
  for (uint32_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i + 1);
    Type(u"13#");
    EXPECT_EQ(Field(_PasswordScene_errorCount_fixedOffset_), steps[i].count);
    EXPECT_EQ(Sleeps(), steps[i].sleeps);
    EXPECT_EQ(Object_DirectID(CurrentScene()), Scene()) << "a wrong password leaves the scene up";
  }

  Type(u"246");
  EXPECT_EQ(Object_DirectID(CurrentScene()), Scene());
  Type(u"8");
  EXPECT_EQ(Object_DirectID(CurrentScene()), Object_DirectID(before)) << "the last digit opens, no Enter";
  EXPECT_TRUE(OrvikBeamStandIn::Listening());
  EXPECT_EQ(OrvikBeamStandIn::StartCount(), 1u);
  EXPECT_EQ(Sleeps(), 2u);
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("POFF")) << "asked to power off";

  // The next power-on asks again, and counts from 0 again.
  System_CheckSecurity(iSystem);
  ASSERT_EQ(Object_DirectID(CurrentScene()), Scene());
  EXPECT_EQ(Field(_PasswordScene_errorCount_fixedOffset_), 0u);
}

// Power Off and On again (the host's command): the boot's check asks for
// the password the owner set, with the beam listener stopped.
TEST_F(LinkedImagePasswordSceneTest, AfterPowerOffAndOnThePasswordSceneShows) {
  SetOwnerPassword(u"135");
  TogglePower();
  ASSERT_FALSE(SimulatedPowerIsOn());
  OrvikBeamStandIn::Reset();
  TogglePower();
  ASSERT_TRUE(SimulatedPowerIsOn());
  ASSERT_EQ(ObjectMethod(iSystemLock.Value(), operation_Empty), 0u) << "the password survives the power-off";
  ASSERT_EQ(Object_DirectID(CurrentScene()), Scene());
  EXPECT_FALSE(OrvikBeamStandIn::Listening());
  Type(u"135");
  EXPECT_NE(Object_DirectID(CurrentScene()), Scene());
  EXPECT_TRUE(OrvikBeamStandIn::Listening());
}

}  // namespace
