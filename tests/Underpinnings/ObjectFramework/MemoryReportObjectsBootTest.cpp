// The memory reports on a booted system image: the low-memory window, the
// out-of-memory window, the purging scene, the memory announcements, the
// window's button and text field and the texts it shows are the image's
// objects, and the reports show them as the view system records it. A boot
// of the written image, which has none of them, leaves their indexicals
// nil.
#include <gtest/gtest.h>

#include <string>

#include "BootWorld.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/MemoryReportViews.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemFlagsAndTime.h"
#define TAVEL_GENERATED_HEADER "StorageCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CardSlot.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {
// The action button's getter of its target.
constexpr OperationNumber kTargetOperation{0x1024};
}  // namespace

namespace {

using namespace memory_reports;
using namespace system_flags_and_time;

constexpr ClassNumber kViewableClass{37};
constexpr ClassNumber kOutOfMemoryWindowClass{448};
constexpr ClassNumber kPurgingSceneClass{646};
constexpr ClassNumber kAnnouncementClass{314};
constexpr ClassNumber kSimpleActionButtonClass{528};
constexpr ClassNumber kTextClass{251};

RAMReference* const kGlobals[] = {&iLowMemoryWindow,
                                  &iOutOfMemoryWindow,
                                  &iPurgingScene,
                                  &iMemoryAnnouncements,
                                  &iRebootPackedUpWarning,
                                  &iSuggestionsForDiscardingButton,
                                  &iComOutOfMemoryTextField,
                                  &iLowMemoryUserPurgePrompt,
                                  &iStillLowMemoryUserPurgePrompt,
                                  &iOutOfMemoryUserPurgePrompt,
                                  &iCommunicatorAlmostOutOfRoom,
                                  &iCardAlmostOutOfRoom,
                                  &iStandardTextMapping,
                                  &iItemOrItemsText,
                                  &iFullContainerNames};

class MemoryReportObjectsBootTest : public ::testing::TestWithParam<BootImage> {
 protected:
  MemoryReportObjectsBootTest() {
    InstallTextRoutines();
    InstallTextAndTimeLayer();
    EnterViewableRoutines();
    EnterSceneRoutines();
    EnterNameBarRoutines();
    EnterWindowsRoutines();
    EnterControlBarRoutines();
    InstallTelephonyRoutines();
    orvik_bus::InstallOrvikBusRoutines();
    InstallOrvikBusSCSITargetClientRoutines();
    EnterCardsRoutines();
    EnterAnnouncementRoutines();
    EnterControlsRoutines();
    InstallTextFieldRoutines();
    world.BindAgain();
    ResetViewRecord();
    ResetSceneRecord();
  }
  ~MemoryReportObjectsBootTest() override {
    iScreen = nilObject;
    ResetViewRecord();
    ClearLowOnMemoryStandIn();
  }
  // The image has no screen of its own yet: the boot scene stands in for it,
  // as the graphics start makes it the screen.
  void PowerOn() {
    world.harness.PowerOn();
    if (iScreen.IsNil()) iScreen = iBootScene;
  }
  static bool Shown(RAMReference view) { return ObjectMethod(view.Value(), system_services::kOnScreenOperation) != 0; }
  // A storage card as the driver mounts one: of the image's class, in a
  // card slot of the given number.
  static RAMReference CardInSlot(uint32_t number) {
    const RAMReference slot = Object_NewTransient(kCardSlotClass, 0);
    WriteWordField(slot, _CardSlot_slotNumber_fixedOffset_, number);
    const RAMReference card = Object_NewTransient(kStorageCardClass, 0);
    WriteReferenceField(card, _StorageCard_slot_fixedOffset_, slot);
    return card;
  }

  BootWorld world{GetParam()};
};

TEST_P(MemoryReportObjectsBootTest, TheWindowsTheSceneAndTheAnnouncementsAreTheImagesObjects) {
  for (RAMReference* global : kGlobals) *global = RAMReference(0x1234);  // whatever an earlier world left
  PowerOn();
  if (GetParam() == BootImage::kWritten) {
    for (RAMReference* global : kGlobals) EXPECT_TRUE(global->IsNil());
    return;
  }
  struct Case {
    const char* name;
    RAMReference* global;
    ClassNumber classNumber;
  };
  const Case cases[] = {
      {"iLowMemoryWindow", &iLowMemoryWindow, kViewableClass},
      {"iOutOfMemoryWindow", &iOutOfMemoryWindow, kOutOfMemoryWindowClass},
      {"iPurgingScene", &iPurgingScene, kPurgingSceneClass},
      {"iMemoryAnnouncements", &iMemoryAnnouncements, kObjectListClass},
      {"iRebootPackedUpWarning", &iRebootPackedUpWarning, kAnnouncementClass},
      {"iSuggestionsForDiscardingButton", &iSuggestionsForDiscardingButton, kSimpleActionButtonClass},
      {"iComOutOfMemoryTextField", &iComOutOfMemoryTextField, kTextFieldClass},
      {"iLowMemoryUserPurgePrompt", &iLowMemoryUserPurgePrompt, kTextClass},
      {"iStillLowMemoryUserPurgePrompt", &iStillLowMemoryUserPurgePrompt, kTextClass},
      {"iOutOfMemoryUserPurgePrompt", &iOutOfMemoryUserPurgePrompt, kTextClass},
      {"iCommunicatorAlmostOutOfRoom", &iCommunicatorAlmostOutOfRoom, kTextClass},
      {"iCardAlmostOutOfRoom", &iCardAlmostOutOfRoom, kTextClass},
      {"iStandardTextMapping", &iStandardTextMapping, kStandardTextMappingClass},
      {"iItemOrItemsText", &iItemOrItemsText, kTextClass},
      {"iFullContainerNames", &iFullContainerNames, kTextClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Object_HasObject(c.global->Value()));
    EXPECT_TRUE(Object_Implements(*c.global, c.classNumber));
  }
  // The out-of-memory window and the purging scene are views; the scene is
  // one that is gone to.
  EXPECT_TRUE(Object_Implements(iOutOfMemoryWindow, kViewableClass));
  EXPECT_TRUE(Object_Implements(iPurgingScene, boot_services::kSceneClass));
  EXPECT_TRUE(Object_Implements(iPurgingScene, kViewableClass));
  EXPECT_TRUE(Object_Implements(iSuggestionsForDiscardingButton, kViewableClass));
  // The room text's field is a view whose text lives in its data store.
  EXPECT_TRUE(Object_Implements(iComOutOfMemoryTextField, kHasTextClass));
  EXPECT_TRUE(Object_Implements(iComOutOfMemoryTextField, kViewableClass));
  EXPECT_EQ(ObjectMethod(iMemoryAnnouncements.Value(), kCountOperation), 0u);
  // The prompts name the container through the standard mapping's
  // placeholder.
  EXPECT_EQ(TextToString(iLowMemoryUserPurgePrompt), "Your /container/ is nearly full");
  EXPECT_EQ(TextToString(iStillLowMemoryUserPurgePrompt), "Your /container/ is still nearly full");
  EXPECT_EQ(TextToString(iOutOfMemoryUserPurgePrompt), "Your /container/ is out of memory");
  for (RAMReference view : {iLowMemoryWindow, iOutOfMemoryWindow, iPurgingScene}) EXPECT_FALSE(Shown(view));
}

// The low-memory window goes up for the one container low on memory, or
// for the system when none or several are; while it or the purging scene
// is on screen a report only takes the time; after that the two-minute rule
// holds.
TEST_P(MemoryReportObjectsBootTest, TheLowMemoryReportsShowTheImagesWindow) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no windows";
  PowerOn();
  ASSERT_FALSE(iLowMemoryWindow.IsNil());
  const RAMReference card = Object_NewTransient(kMemoryDeviceClass, 0);
  ObjectMethod(iStorageCards.Value(), kAddLastOperation, Arguments(card.Value()));
  struct Who {
    const char* name;
    bool internalLow;
    bool cardLow;
    RAMReference named;
  };
  const Who whom[] = {
      {"none low", false, false, iSystem},
      {"the internal memory low", true, false, iInternalMemory},
      {"both low", true, true, iSystem},
      {"the card low", false, true, card},
  };
  for (const Who& w : whom) {
    SCOPED_TRACE(w.name);
    ObjectMethod(iLowMemoryWindow.Value(), kHideOperation);
    SetLowOnMemoryStandIn(Object_DirectID(iInternalMemory).Value(), w.internalLow);  // as the method sees it
    SetLowOnMemoryStandIn(card.Value(), w.cardLow);
    SetNow(5000);
    ReportLowOnMemory(false);
    EXPECT_TRUE(Shown(iLowMemoryWindow));
    EXPECT_EQ(lastReportedContainer, w.named);
    EXPECT_EQ(lowMemoryAnnounceTime, 5000u);
  }
  ClearLowOnMemoryStandIn();

  struct Case {
    const char* name;
    bool scene;  // the purging scene is current rather than the window up
  };
  for (const Case& c : {Case{"the window up", false}, Case{"the purging scene current", true}}) {
    SCOPED_TRACE(c.name);
    if (c.scene) {
      ObjectMethod(iLowMemoryWindow.Value(), kHideOperation);
      ObjectMethod(iPurgingScene.Value(), system_services::kGoToOperation);
      ASSERT_TRUE(Shown(iPurgingScene));
    }
    lastReportedContainer = nilObject;
    SetNow(c.scene ? 7000 : 6000);
    ReportLowOnMemory(true);
    EXPECT_TRUE(lastReportedContainer.IsNil());
    EXPECT_EQ(Shown(iLowMemoryWindow), !c.scene);
    EXPECT_EQ(lowMemoryAnnounceTime, c.scene ? 7000u : 6000u);
  }

  ObjectMethod(iBootScene.Value(), system_services::kGoToOperation);
  EXPECT_FALSE(Shown(iPurgingScene));
  SetSystemFlag(kSetLowOnMemoryOperation, true);
  lowMemoryAnnounceTime = 1000;
  SetNow(1000 + 119999);
  ReportLowOnMemoryOften();
  EXPECT_FALSE(Shown(iLowMemoryWindow));
  SetNow(1000 + 120001);
  ReportLowOnMemoryOften();
  EXPECT_TRUE(Shown(iLowMemoryWindow));
  EXPECT_EQ(lastReportedContainer, iSystem);
  EXPECT_EQ(lowMemoryAnnounceTime, 121001u);
}

// The low-memory window is named with a copy of the image's prompt, the
// still-low one when the same container is reported again; its button
// targets the container named, and its text field holds the communicator's
// or the card's room text.
TEST_P(MemoryReportObjectsBootTest, TheLowMemoryWindowsNameButtonAndTextAreTheImagesObjects) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no windows";
  PowerOn();
  ASSERT_FALSE(iSuggestionsForDiscardingButton.IsNil());
  const RAMReference card = CardInSlot(2);
  ObjectMethod(iStorageCards.Value(), kAddLastOperation, Arguments(card.Value()));
  enum class How { kFirst, kAgain, kAfterTwoMinutes };
  struct Case {
    const char* name;
    bool internalLow;
    bool cardLow;
    How how;
    RAMReference* prompt;
    RAMReference named;
    RAMReference* roomText;
    const char* filledName;
  };
  const Case cases[] = {
      {"none low", false, false, How::kFirst, &iLowMemoryUserPurgePrompt, iSystem, &iCommunicatorAlmostOutOfRoom,
       "Your communicator is nearly full"},
      {"the system again", false, false, How::kAgain, &iStillLowMemoryUserPurgePrompt, iSystem,
       &iCommunicatorAlmostOutOfRoom, "Your communicator is still nearly full"},
      {"the card after the system", false, true, How::kAgain, &iLowMemoryUserPurgePrompt, card, &iCardAlmostOutOfRoom,
       "Your storage card in slot 2 is nearly full"},
      {"the card two minutes later", false, true, How::kAfterTwoMinutes, &iStillLowMemoryUserPurgePrompt, card,
       &iCardAlmostOutOfRoom, "Your storage card in slot 2 is still nearly full"},
      {"the internal memory", true, false, How::kFirst, &iLowMemoryUserPurgePrompt, iInternalMemory,
       &iCommunicatorAlmostOutOfRoom, "Your built-in storage is nearly full"},
  };
  uint32_t now = 5000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectMethod(iLowMemoryWindow.Value(), kHideOperation);
    SetLowOnMemoryStandIn(Object_DirectID(iInternalMemory).Value(), c.internalLow);
    SetLowOnMemoryStandIn(card.Value(), c.cardLow);
    if (c.how == How::kAfterTwoMinutes) {
      SetSystemFlag(kSetLowOnMemoryOperation, true);
      now = lowMemoryAnnounceTime + 120001;
      SetNow(now);
      ReportLowOnMemoryOften();
    } else {
      SetNow(++now);
      ReportLowOnMemory(c.how == How::kAgain);
    }
    ASSERT_TRUE(Shown(iLowMemoryWindow));
    const RAMReference name = RecordedView(iLowMemoryWindow).name;
    ASSERT_TRUE(Object_HasObject(name.Value()));
    EXPECT_NE(Object_DirectID(name), Object_DirectID(*c.prompt)) << "a copy names the window";
    // The copy's /container/ is filled in through the image's mapping (a
    // card is named by its slot); the prompt itself keeps its placeholder.
    EXPECT_EQ(TextToString(name), c.filledName);
    EXPECT_EQ(TextToString(name).find("/container/"), std::string::npos);
    EXPECT_NE(TextToString(*c.prompt).find("/container/"), std::string::npos);
    // The window's button targets the container named.
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(iSuggestionsForDiscardingButton.Value(), kTargetOperation))),
              c.named);
    EXPECT_EQ(TextToString(iComOutOfMemoryTextField), TextToString(*c.roomText));
    EXPECT_EQ(TextToString(TextField_DataStore(iComOutOfMemoryTextField)), TextToString(*c.roomText))
        << "the field's text is its data store's";
  }
  ClearLowOnMemoryStandIn();
}

// Before the low-memory window goes up the memory announcements are taken
// back: each announcement of the list is retracted, a window of it on
// screen is hidden, and anything else is left alone.
TEST_P(MemoryReportObjectsBootTest, TheLowMemoryReportRetractsTheMemoryAnnouncements) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no announcements";
  PowerOn();
  ASSERT_FALSE(iMemoryAnnouncements.IsNil());
  const RAMReference another = Object_NewTransient(kAnnouncementClass, 0);
  for (RAMReference entry : {iRebootPackedUpWarning, another, iOutOfMemoryWindow, iCardAlmostOutOfRoom})
    ObjectMethod(iMemoryAnnouncements.Value(), kAddLastOperation, Arguments(entry.Value()));
  ObjectMethod(iRebootPackedUpWarning.Value(), kAnnounceOperation);
  ObjectMethod(another.Value(), kAnnounceOperation);
  ObjectMethod(iOutOfMemoryWindow.Value(), memory_reports::kShowOperation);
  ASSERT_TRUE(AnnouncementOnShow(iRebootPackedUpWarning));
  ASSERT_TRUE(AnnouncementOnShow(another));
  ASSERT_TRUE(Shown(iOutOfMemoryWindow));
  SetNow(5000);
  ReportLowOnMemory(false);
  EXPECT_FALSE(AnnouncementOnShow(iRebootPackedUpWarning));
  EXPECT_FALSE(AnnouncementOnShow(another));
  EXPECT_FALSE(Shown(iOutOfMemoryWindow));
  EXPECT_TRUE(Shown(iLowMemoryWindow));
  EXPECT_EQ(ObjectMethod(iMemoryAnnouncements.Value(), kCountOperation), 4u) << "the list itself is kept";
  // Announced again, an announcement is on show until the next retraction.
  ObjectMethod(another.Value(), kAnnounceOperation);
  EXPECT_TRUE(AnnouncementOnShow(another));
  ObjectMethod(iLowMemoryWindow.Value(), kHideOperation);
  ReportLowOnMemory(false);
  EXPECT_FALSE(AnnouncementOnShow(another));
}

// In a boot made for the out-of-memory window recovery waits, and the
// check marks the system out of and low on memory and moves the image's
// window into the screen without restarting again.
TEST_P(MemoryReportObjectsBootTest, ABootForTheWindowShowsTheImagesOutOfMemoryWindow) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no windows";
  PowerOn();
  ASSERT_FALSE(iOutOfMemoryWindow.IsNil());
  SetSystemFlag(kSetBootingForOutOfMemoryWindowOperation, true);
  EXPECT_FALSE(AttemptRecovery());
  EXPECT_FALSE(BootAttemptRecovery());
  EXPECT_EQ(Board::RunUntilStopped([] { CheckRecovery(); }), Board::BoardStop::kReturned);
  EXPECT_TRUE(SystemFlag(kOutOfMemoryOperation));
  EXPECT_TRUE(SystemFlag(kLowOnMemoryOperation));
  EXPECT_TRUE(Shown(iOutOfMemoryWindow));
  const ViewRecord window = RecordedView(iOutOfMemoryWindow);
  EXPECT_EQ(Viewable_Superview(iOutOfMemoryWindow), Object_DirectID(iScreen));
  EXPECT_EQ(Viewable_Search(Object_DirectID(iScreen), Object_DirectID(iOutOfMemoryWindow)), 1u) << "the screen lists it";
  EXPECT_NE(Viewable_ViewFlags(iOutOfMemoryWindow) & view_flags::kOnScreen, 0u) << "it arrived on the screen";
  EXPECT_TRUE(window.purgingTarget.IsNil());  // no one container is out of memory
  EXPECT_EQ(window.purgingListsBuilt, 1u);
  // Reported again while it is up, the window is left as it is.
  EXPECT_EQ(Board::RunUntilStopped([] { ReportOutOfMemoryAndRebootIfNeeded(); }), Board::BoardStop::kReturned);
  EXPECT_EQ(RecordedView(iOutOfMemoryWindow).purgingListsBuilt, 1u);
  // The user actor hides it at the end of the next boot.
  ObjectMethod(iOutOfMemoryWindow.Value(), kHideOperation);
  EXPECT_FALSE(Shown(iOutOfMemoryWindow));
}

// Leaving the out-of-memory state at boot with the internal memory still
// low means packages were packed up: the image's warning is announced.
TEST_P(MemoryReportObjectsBootTest, LeavingTheOutOfMemoryStateAtBootAnnouncesTheImagesWarning) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no announcements";
  PowerOn();
  ASSERT_FALSE(iRebootPackedUpWarning.IsNil());
  SetLowOnMemoryStandIn(Object_DirectID(iInternalMemory).Value(), true);
  const uint32_t before = AnnouncementsMade();
  SetSystemFlag(kSetOutOfMemoryOperation, true);
  SetSystemFlag(kSetLowOnMemoryOperation, true);
  EXPECT_FALSE(BootAttemptRecovery());
  EXPECT_FALSE(SystemFlag(kOutOfMemoryOperation));
  EXPECT_TRUE(SystemFlag(kLowOnMemoryOperation));
  ASSERT_EQ(AnnouncementsMade(), before + 1);
  EXPECT_EQ(Object_DirectID(AnnouncementMade(before)), Object_DirectID(iRebootPackedUpWarning));
  // Once the memory is no longer low, recovery is complete and says nothing.
  ClearLowOnMemoryStandIn();
  EXPECT_TRUE(BootAttemptRecovery());
  EXPECT_FALSE(SystemFlag(kLowOnMemoryOperation));
  EXPECT_EQ(AnnouncementsMade(), before + 1);
}

// The clean-up's closing announcement takes the "starting to clean up"
// announcement back with the operation the image's announcements answer.
TEST_P(MemoryReportObjectsBootTest, TheCleanUpTakesItsStartingAnnouncementBackThroughTheImagesClass) {
  if (GetParam() == BootImage::kWritten) GTEST_SKIP() << "the written image has no announcements";
  PowerOn();
  const RAMReference starting = Object_NewTransient(kAnnouncementClass, 0);
  Announcement_Announce(starting);
  ASSERT_TRUE(AnnouncementOnShow(starting));
  iStartingToCleanUpMemory = starting;
  iJustCleanedUp = nilObject;
  System_SetWord(iSystem, SystemFields::lastFreeMemoryOffset, 1);
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(System_Word(iSystem, SystemFields::lastFreeMemoryOffset), 0u);
  EXPECT_FALSE(AnnouncementOnShow(starting));
  iStartingToCleanUpMemory = nilObject;
}

// Both images' memory devices answer the figures the reports and the
// clean-up ask of the system, and the system answers the built-in RAM's.
TEST_P(MemoryReportObjectsBootTest, TheSystemsMemoryFiguresAreTheInternalMemorysInEitherImage) {
  PowerOn();
  const OperationNumber figures[] = {kTotalFreeBytesOperation, kDisplayedTotalFreeBytesOperation,
                                     kTotalFreeKBytesOperation, kTotalSizeOperation,
                                     kPercentUsedOperation,     kBytesNeededToRecoverFromLowMemoryOperation};
  for (bool low : {false, true}) {
    SCOPED_TRACE(low ? "low on memory" : "not low");
    SetLowOnMemoryStandIn(Object_DirectID(iInternalMemory).Value(), low);
    for (OperationNumber figure : figures) {
      SCOPED_TRACE(figure.Value());
      EXPECT_EQ(ObjectMethod(iSystem.Value(), figure), ObjectMethod(iInternalMemory.Value(), figure));
    }
    const uint32_t size = uint32_t(ObjectMethod(iInternalMemory.Value(), kTotalSizeOperation));
    const uint32_t free = uint32_t(ObjectMethod(iInternalMemory.Value(), kTotalFreeBytesOperation));
    EXPECT_GT(size, free);
    EXPECT_GT(free, 0u);
    EXPECT_EQ(ObjectMethod(iInternalMemory.Value(), kDisplayedTotalFreeBytesOperation) == 0, low);
  }
  ClearLowOnMemoryStandIn();
}

INSTANTIATE_TEST_SUITE_P(Images, MemoryReportObjectsBootTest,
                         ::testing::Values(BootImage::kWritten, BootImage::kLinked),
                         [](const auto& info) { return std::string(BootImageName(info.param)); });

}  // namespace
