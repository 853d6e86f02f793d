// The main window's menu model: the three bars with their texts and
// command numbers, the states that follow the device, the popup enabling,
// the Reset Tests entries, the development tools' switch and the title.
#include "Environments/Windows/SimulatorMenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "Environments/Windows/CardSlotSimulated.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Board/ResetPoint.h"
#include "Runtime/System/System.h"
#include "SimulatorWorld.h"

namespace {

namespace fs = std::filesystem;

// The titles in the order of the bar, ampersands included, so the comparison also covers the
// order.
std::vector<std::string> Titles(const MenuBar& bar) {
  std::vector<std::string> titles;
  for (const Popup& popup : bar.popups) titles.push_back(popup.title);
  return titles;
}

// Gives the text of the first item with the command. The "(none)" for a missing one lets a table
// row state that an item must be absent.
std::string TextOf(const MenuBar& bar, uint32_t command) {
  for (const Popup& popup : bar.popups)
    for (const MenuItem& item : popup.items)
      if (item.command == command) return item.text;
  return "(none)";
}

// Checks the bars as loaded, before any state is applied to them. Both development bars must have
// the same item texts and differ only in the titles of their popups, so one column of the table
// serves for the two.
TEST(SimulatorMenusTest, TheThreeBarsHoldTheirPopupsAndTexts) {
  const MenuBar plain = LoadMenuBar(kPlainMenu);
  const MenuBar narrow = LoadMenuBar(kDevelopmentMenu);
  const MenuBar wide = LoadMenuBar(kWideFontDevelopmentMenu);
  EXPECT_EQ(Titles(plain), (std::vector<std::string>{"&File", "&Edit", "&Hardware", "&Help"}));
  EXPECT_EQ(Titles(narrow), (std::vector<std::string>{"&File", "&Edit", "Hard&ware", "E&xamine", "&Discipline",
                                                      "&Testing", "&Log", "&Reset Tests"}));
  EXPECT_EQ(Titles(wide), (std::vector<std::string>{"&File", "&Edit", "Hard&w...", "E&xam...", "&Disc...", "&Test...",
                                                    "&Log", "&Reset"}));
  struct Row {
    uint32_t command;
    const char* plain;
    const char* development;
  } rows[] = {
      {kOpenCopyOfPackageCommand, "&Open Copy of Package...\tCtrl-0", "&Open Copy of Package...\tCtrl-O"},
      {kShowDevelopmentToolsCommand, "&Show Development Tools", "(none)"},
      {kHideDevelopmentToolsCommand, "(none)", "&Hide Development Tools"},
      {kExitCommand, "E&xit\tCtrl-Q", "E&xit\tCtrl-Q"},
      {kPasteCommand, "&Paste\tCtrl+V", "&Paste\tCtrl+V"},
      {kModemCommand, "Ignore Modem, Use Network", "Disable Modem"},
      {kPowerCommand, "&Power Off\tCtrl-P", "&Power Off\tCtrl-P"},
      {kInsertCardInSlot2Command, "Insert Card into Simulated Slot &2...", "Insert Card into Simulated Slot &2..."},
      {kShowInspectorCommand, "(none)", "Show &Inspector\tCtrl-I"},
      {kStandardSystemTestCommand, "(none)", "Execute Standard System Test\tCtrl-T"},
      {57664, "&About Orvik Tavel...", "(none)"},
      {32806, "(none)", "Encodings"},
      {32874, "(none)", "Uncaught Exceptions"},
      {32808, "(none)", "(none)"},  // a switch without an item
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TextOf(plain, row.command), row.plain) << row.command;
    EXPECT_EQ(TextOf(narrow, row.command), row.development) << row.command;
    EXPECT_EQ(TextOf(wide, row.command), row.development) << row.command;
  }
  for (const MenuBar* bar : {&plain, &narrow, &wide}) {
    // A lookup by command takes the first match, so a command used twice in one bar would hide its
    // second item. Items with command 0 can't be chosen by number and may repeat.
    std::set<uint32_t> commands;
    for (const Popup& popup : bar->popups)
      for (const MenuItem& item : popup.items) {
        if (item.command != 0) {
          EXPECT_TRUE(commands.insert(item.command).second) << bar->number << " " << item.command;
        }
      }
  }
  // An unknown menu number gives an empty bar and no failure.
  EXPECT_TRUE(LoadMenuBar(3).popups.empty());
  // The limit lies between 7 and 8: a font of width 8 already takes the bar with the shortened
  // titles.
  EXPECT_EQ(DevelopmentMenuForFont(7), kDevelopmentMenu);
  EXPECT_EQ(DevelopmentMenuForFont(8), kWideFontDevelopmentMenu);
}

// Starts each test with the device on, no cards from an earlier test, the plain bar installed and
// the narrow development bar chosen for later. The cards, the settings and the installed bar are
// shared by the process, hence the forgetting at both ends.
class SimulatorMenusWorldTest : public ::testing::Test {
 protected:
  // The process number in the name keeps test processes that run side by side out of each other's
  // card files.
  SimulatorMenusWorldTest() : folder(fs::temp_directory_path() / ("simulator-menus-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    ForgetSimulatedCards();
    PowerOnSimulatedDevice();
    CreateHostObject();
    SetUpSimulatedCards();
    SetChosenDevelopmentMenu(kDevelopmentMenu);
    SetDevelopmentMode(false);
  }
  ~SimulatorMenusWorldTest() override {
    // Some tests end with the device off, and powering off twice would be reported as a failed
    // check.
    if (SimulatorPowerOn()) PowerOffSimulatedDevice();
    ForgetSimulatedCards();
    // Comes after the cards are forgotten, since their files lie in this folder.
    fs::remove_all(folder);
  }
  // Looks the item up afresh at each call, so the answer fits the bar installed now. A missing
  // item fails the test but gives a blank one to read, so the test goes on without following a
  // null pointer. ASSERT_NE can't be used here, as it only works in functions that return nothing.
  static const MenuItem& Item(uint32_t command) {
    const MenuItem* item = FindMenuItem(command);
    EXPECT_NE(item, nullptr) << command;
    static const MenuItem none;
    return item ? *item : none;
  }

  SimulatorWorld world;
  fs::path folder;
};

// A change made by DispatchCommand shows in the items at once, while one made directly to the
// settings or the device needs UpdateMenuStates() first. The steps below use both ways.
TEST_F(SimulatorMenusWorldTest, StatesFollowThePowerTheSettingsAndTheSystem) {
  UpdateMenuStates();
  EXPECT_EQ(Item(kPowerCommand).text, "&Power Off\tCtrl-P");
  // The state replaces the text the bar was loaded with, which for this command is "Ignore Modem,
  // Use Network".
  EXPECT_EQ(Item(kModemCommand).text, "Enable Modem");
  EXPECT_TRUE(Item(kExitCommand).enabled);
  EXPECT_TRUE(Item(kRamSizeCommand).checked);
  EXPECT_EQ(Item(kHardwareKeyboardCommand).text, "Connect Simulated Hardware Keyboard");
  EXPECT_FALSE(Item(kPhoneLineCommand).enabled);
  EXPECT_FALSE(Item(kEjectCardFromSlot1Command).enabled);

  // The item names what the system reports, which stays "no keyboard"
  // while the system has no keyboard object to switch.
  DispatchCommand(kHardwareKeyboardCommand);
  bool present = false;
  {
    // The system may only be asked from inside an entry. The block ends it before the menu is used
    // again.
    SimulatorEntry entry(false);
    present = System_HardwareKeyboardPresent(iSystem);
  }
  // The expected text is derived from the system's own answer, so the check holds whether or not a
  // keyboard object exists.
  EXPECT_EQ(Item(kHardwareKeyboardCommand).text, present ? "Disconnect Simulated Hardware Keyboard"
                                                         : "Connect Simulated Hardware Keyboard");
  DispatchCommand(kRamSizeCommand);
  EXPECT_FALSE(Item(kRamSizeCommand).checked);
  Settings().modemEnabled = true;
  UpdateMenuStates();
  EXPECT_EQ(Item(kModemCommand).text, "Disable Modem");

  PowerOffSimulatedDevice();
  UpdateMenuStates();
  EXPECT_EQ(Item(kPowerCommand).text, "&Power On\tCtrl-P");
  for (uint32_t command : {kExitCommand, kOpenCopyOfPackageCommand, kPasteCommand, kNewCardInSlot1Command,
                           kInsertCardInSlot2Command, kModemCommand, kHardwareKeyboardCommand})
    EXPECT_FALSE(Item(command).enabled) << command;
  // With the device off, the items that need a running system are grey, but the power switch must
  // stay usable, or the menu could never turn the device on again.
  EXPECT_TRUE(Item(kPowerCommand).enabled);
  EXPECT_TRUE(Item(kForceWarmResetCommand).enabled);
}

// Walks through one session with the tools: show, flip several kinds of switches, hide, and show
// again. Later steps count on the switches set earlier, so their order matters.
TEST_F(SimulatorMenusWorldTest, DevelopmentToolsSwitchTheBarAndTheDisciplineChecksReadTheSwitches) {
  DispatchCommand(kShowDevelopmentToolsCommand);
  EXPECT_EQ(InstalledMenuBar().number, kDevelopmentMenu);
  EXPECT_TRUE(Settings().developmentMode);
  EXPECT_TRUE(Settings().developmentTools);
  EXPECT_EQ(CurrentAcceleratorTable(), kDevelopmentAcceleratorTable);
  EXPECT_FALSE(Item(kSerialToggleCommand).enabled);  // until the serial scan

  DispatchCommand(32874);  // logUncaughtExceptions
  EXPECT_TRUE(Item(32874).checked);
  EXPECT_EQ(GetLogSwitchByName("logUncaughtExceptions"), 1);
  DispatchCommand(32874);
  EXPECT_FALSE(Item(32874).checked);
  PlaceLoggingSwitches();
  // Set behind the menu's back: the item's mark must be read from the switch itself and not from a
  // memory of earlier clicks.
  SetLogSwitchByName("omitSlowValidate", 1);
  UpdateMenuStates();
  EXPECT_TRUE(Item(2000).checked);  // Faster Validates

  // The Discipline flags flip their switches with the development tools on.
  DispatchCommand(32883);  // Require Inherited Calls
  EXPECT_EQ(GetLogSwitchByName("inheritedDebug"), 1);
  EXPECT_TRUE(Item(32883).checked);
  DispatchCommand(2000);
  // The switch stood at 1 from the direct call above, so choosing the item takes it to 0.
  EXPECT_EQ(GetLogSwitchByName("omitSlowValidate"), 0);
  EXPECT_FALSE(Item(2000).checked);
  // The testing toggles are the host's; the contrast item's mark lasts one update.
  DispatchCommand(32896);
  EXPECT_TRUE(Toggles().simulateMultipleServices);
  EXPECT_TRUE(Item(32896).checked);
  DispatchCommand(32896);
  EXPECT_FALSE(Toggles().simulateMultipleServices);
  DispatchCommand(32894);
  EXPECT_TRUE(Item(32894).checked);
  UpdateMenuStates();
  EXPECT_FALSE(Item(32894).checked);

  // The choice of bar outlives the hiding: the plain bar comes first, and the next show brings the
  // wide one.
  SetChosenDevelopmentMenu(kWideFontDevelopmentMenu);
  DispatchCommand(kHideDevelopmentToolsCommand);
  EXPECT_EQ(InstalledMenuBar().number, kPlainMenu);
  EXPECT_FALSE(Settings().developmentTools);
  DispatchCommand(32883);  // no item in this menu, and the tools are off: nothing
  // Still the 1 from the first choice of the command. Had the hidden command worked, it would now
  // be 0.
  EXPECT_EQ(GetLogSwitchByName("inheritedDebug"), 1);
  DispatchCommand(kShowDevelopmentToolsCommand);
  EXPECT_EQ(InstalledMenuBar().number, kWideFontDevelopmentMenu);
  EXPECT_EQ(AcceleratorCommand(CurrentAcceleratorTable(), 'O', Host::kControlKeyFlag), kOpenCopyOfPackageCommand);
}

// The entries are numbered from kFirstResetTestCommand in the order of the registered points, so +
// 1 means the second point. A count of 1 means armed, and the same choice again brings it back to
// 0.
TEST_F(SimulatorMenusWorldTest, ResetTestEntriesNameThePointsAndAChoiceTwiceDisarmsAgain) {
  ResetPoint first, second;
  first.Register("AAA menu test point");
  second.Register("AAB menu test point");
  // The Reset Tests popup exists only in the development bars. The mode is switched on after both
  // points are registered, so the bar comes up with their names.
  SetDevelopmentMode(true);
  // The entries below are found by position; a point registered ahead of these two would shift
  // them all, so the test stops here.
  ASSERT_EQ(ResetPoint::First(), &first);
  EXPECT_EQ(Item(kFirstResetTestCommand).text, "AAA menu test point");
  EXPECT_EQ(Item(kFirstResetTestCommand + 1).text, "AAB menu test point");
  DispatchCommand(kFirstResetTestCommand + 1);
  EXPECT_EQ(second.Count(), 1u);
  EXPECT_TRUE(Item(kFirstResetTestCommand + 1).checked);
  EXPECT_FALSE(Item(kFirstResetTestCommand).checked);
  DispatchCommand(kFirstResetTestCommand + 1);
  EXPECT_EQ(second.Count(), 0u);
  EXPECT_FALSE(Item(kFirstResetTestCommand + 1).checked);
  DispatchCommand(kFirstResetTestCommand + 999);  // beyond the points: nothing
  EXPECT_EQ(first.Count(), 0u);
  // The list refers to the two local points themselves, so it must be emptied before they go out
  // of scope.
  ResetPoint::EmptyList();
  SetDevelopmentMode(false);
}

// Follows a card in slot 2 through creation, power-off and ejection, and compares the popup and
// the window title at each stage.
TEST_F(SimulatorMenusWorldTest, PopupsFollowTheSlotsAndAreAllGreyInsideTheSystem) {
  const std::string card = (folder / "card").string();
  // Creating the file also inserts the card, as the title on the next line shows.
  CreateCardFile(2, card.c_str());
  EXPECT_EQ(WindowTitle(), "Orvik Tavel Windows Simulator [Card in Slot2]");
  const size_t hardware = 2;
  // The popup is addressed by its position, so the test stops if another one stands there.
  ASSERT_EQ(InstalledMenuBar().popups[hardware].title, "&Hardware");
  // Works out the items' states for one popup. It is called again after each change of the device.
  EnablePopupItems(hardware);
  EXPECT_FALSE(Item(kNewCardInSlot2Command).enabled);
  EXPECT_FALSE(Item(kInsertCardInSlot2Command).enabled);
  EXPECT_TRUE(Item(kInsertCardInSlot1Command).enabled);
  EXPECT_FALSE(Item(kEjectCardFromSlot2Command).enabled);  // only while the device is off
  PowerOffSimulatedDevice();
  EnablePopupItems(hardware);
  EXPECT_TRUE(Item(kEjectCardFromSlot2Command).enabled);
  DispatchCommand(kEjectCardFromSlot2Command);
  EXPECT_FALSE(SimulatedCardInserted(2));
  EXPECT_EQ(WindowTitle(), "Orvik Tavel Windows Simulator");
  EXPECT_FALSE(Item(kEjectCardFromSlot2Command).enabled);
  // Ejecting only ends the use of the file, which stays on disk at its full size.
  EXPECT_EQ(fs::file_size(card), kSimulatedCardSize);
  {
    // While this entry is open the system counts as being inside a call, so no command may start.
    // The items keep the states they got here after the entry closes, and the loop below reads
    // them then.
    SimulatorEntry entry(false);
    EnablePopupItems(hardware);
  }
  for (const MenuItem& item : InstalledMenuBar().popups[hardware].items)
    EXPECT_FALSE(item.enabled) << item.command;
}

}  // namespace
