// The main window's keys: the accelerator tables, the translation of the
// other keys into the system's key codes, and what the booted system gets
// from a key-down or a character message.
#include "Environments/Windows/SimulatorKeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Input/Typist.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostVirtualKeys.h"
#include "Runtime/System/System.h"
#include "SimulatorWorld.h"

namespace {

constexpr uint32_t kControl = Host::kControlKeyFlag;
constexpr uint32_t kShift = Host::kShiftKeyFlag;

// The function keys follow one rule, virtual key + 64879: F1 is 112 and gives 64991, F12 is 123
// and gives 65002. F2 is the exception with 27, or 1 with Control. The two Enter keys share a
// virtual key, and only the extended flag makes the keypad's one a key of its own with code 3.
TEST(SimulatorKeysTest, KeysThatAreNotCharactersBecomeTheSystemsKeyCodes) {
  struct Row {
    const char* name;
    uint32_t virtualKey, flags, code;
  } rows[] = {
      {"Tab", Host::kVirtualKeyTab, 0, 9},
      {"keypad Enter", Host::kVirtualKeyReturn, Host::kExtendedKeyFlag, 3},
      {"Page Up", Host::kVirtualKeyPageUp, 0, 64801},
      {"Page Down", Host::kVirtualKeyPageDown, 0, 64802},
      {"End", Host::kVirtualKeyEnd, 0, 64803},
      {"Home", Host::kVirtualKeyHome, 0, 64804},
      {"Left", Host::kVirtualKeyLeft, 0, 28},
      {"Up", Host::kVirtualKeyUp, 0, 30},
      {"Right", Host::kVirtualKeyRight, 0, 29},
      {"Down", Host::kVirtualKeyDown, 0, 31},
      {"Delete", Host::kVirtualKeyDelete, 0, 64814},
      {"F2", Host::kVirtualKeyF2, 0, 27},
      {"Ctrl+F2", Host::kVirtualKeyF2, kControl, 1},
      {"F1", Host::kVirtualKeyF1, 0, 64991},
      // The table's rule, virtual key + 64879: 64995, not the 64884 once
      // given as an example.
      {"F5", Host::kVirtualKeyF1 + 4, 0, 64995},
      {"F12", Host::kVirtualKeyF12, 0, 65002},
      {"Shift+Left", Host::kVirtualKeyLeft, kShift, 28},
  };
  for (const Row& row : rows) {
    const TranslatedKey key = TranslateHostKey(row.virtualKey, row.flags);
    EXPECT_EQ(key.action, KeyAction::kSystemKey) << row.name;
    EXPECT_EQ(key.code, row.code) << row.name;
  }
  // Keys that send no code at this point. Either their character message does the typing, or they
  // stand for an action of the simulator, or nothing comes of them. Only the action is compared
  // here.
  struct Other {
    const char* name;
    uint32_t virtualKey, flags;
    KeyAction action;
  } others[] = {
      {"main Enter (its character follows)", Host::kVirtualKeyReturn, 0, KeyAction::kNothing},
      {"Q alone (its character follows)", 'Q', 0, KeyAction::kNothing},
      {"Insert", Host::kVirtualKeyInsert, 0, KeyAction::kNothing},
      {"Escape", Host::kVirtualKeyEscape, 0, KeyAction::kNothing},
      {"Ctrl+I", 'I', kControl, KeyAction::kShowInspector},
      {"Ctrl+Q", 'Q', kControl, KeyAction::kQuit},
      {"Ctrl+T", 'T', kControl, KeyAction::kStandardSystemTest},
      {"Ctrl+A", 'A', kControl, KeyAction::kNothing},
  };
  for (const Other& row : others) EXPECT_EQ(TranslateHostKey(row.virtualKey, row.flags).action, row.action) << row.name;
}

// A modifier too many is as wrong as one too few: Ctrl+C copies, while C alone and Ctrl+Shift+C
// find no entry. The four rows with 0 under `plain` and a command under `development` are the ones
// the larger table adds.
TEST(SimulatorKeysTest, AcceleratorsNeedTheirModifiersExactlyAndTheDevelopmentTableAddsFour) {
  struct Row {
    const char* name;
    // The last two are the commands expected from the two tables; 0 means that the table has no
    // entry for the key.
    uint32_t virtualKey, flags, plain, development;
  } rows[] = {
      {"Ctrl+C", 'C', kControl, kCopyCommand, kCopyCommand},
      {"Ctrl+N", 'N', kControl, kNewCardInSlot1Command, kNewCardInSlot1Command},
      {"Ctrl+O", 'O', kControl, kOpenCopyOfPackageCommand, kOpenCopyOfPackageCommand},
      {"Ctrl+P", 'P', kControl, kPowerCommand, kPowerCommand},
      {"Ctrl+Q", 'Q', kControl, kExitCommand, kExitCommand},
      {"Ctrl+V", 'V', kControl, kPasteCommand, kPasteCommand},
      {"Ctrl+X", 'X', kControl, kCutCommand, kCutCommand},
      {"Ctrl+Insert", Host::kVirtualKeyInsert, kControl, kCopyCommand, kCopyCommand},
      {"Shift+Insert", Host::kVirtualKeyInsert, kShift, kPasteCommand, kPasteCommand},
      {"Ctrl+4", '4', kControl, 0, kUnusedControl4Command},
      {"Ctrl+D", 'D', kControl, 0, kUnusedControlDCommand},
      {"Ctrl+I", 'I', kControl, 0, kShowInspectorCommand},
      {"Ctrl+T", 'T', kControl, 0, kStandardSystemTestCommand},
      {"C alone", 'C', 0, 0, 0},
      {"Ctrl+Shift+C", 'C', kControl | kShift, 0, 0},
      {"Insert alone", Host::kVirtualKeyInsert, 0, 0, 0},
      {"Ctrl+Shift+Insert", Host::kVirtualKeyInsert, kControl | kShift, 0, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(AcceleratorCommand(kPlainAcceleratorTable, row.virtualKey, row.flags), row.plain) << row.name;
    EXPECT_EQ(AcceleratorCommand(kDevelopmentAcceleratorTable, row.virtualKey, row.flags), row.development)
        << row.name;
  }
  // Menu 191 has no table of its own: it installs 190's.
  EXPECT_EQ(AcceleratorCommand(191, 'C', kControl), 0u);
}

// Runs the key handlers against a booted system whose typing target is a recording typist, so a
// test sees what came through and not merely what was translated.
class SimulatorKeysWorldTest : public ::testing::Test {
 protected:
  // The settings are put back before the boot, and the typist comes after it because its class and
  // object belong to the running system. The record is emptied last, so only the test's own keys
  // count.
  void SetUp() override {
    ResetSettings();
    PowerOnSimulatedDevice();
    typist::InstallTypistClass();
    iCurrentTypingTarget = typist::NewTypist();
    typist::records.typed.clear();
  }
  // The settings are shared by the whole process, and a test here changes the development mode.
  void TearDown() override { ResetSettings(); }
  // Joins the recorded runs into one list, so a test depends on the order of the keys and not on
  // how they were grouped: {27, 1} and {3} read as {27, 1, 3}.
  static std::vector<uint16_t> Typed() {
    std::vector<uint16_t> keys;
    for (const auto& run : typist::TypedRuns()) keys.insert(keys.end(), run.begin(), run.end());
    return keys;
  }

  SimulatorWorld world;
};

// Eleven messages give seven keys. The main Enter and Q wait for their characters, the Tab
// character repeats a key already typed, and a character with Control held is dropped. The order
// of the rest must survive.
TEST_F(SimulatorKeysWorldTest, KeyDownsAndCharactersReachTheSystemAsItsKeys) {
  HandleHostKeyDown(Host::kVirtualKeyF2, 0);
  HandleHostKeyDown(Host::kVirtualKeyF2, kControl);
  HandleHostKeyDown(Host::kVirtualKeyReturn, Host::kExtendedKeyFlag);
  HandleHostKeyDown(Host::kVirtualKeyReturn, 0);  // nothing: the character comes
  HandleHostCharacter(13, 0, true);
  HandleHostKeyDown('Q', 0);  // nothing: the character comes
  HandleHostCharacter('q', 0, true);
  HandleHostKeyDown(Host::kVirtualKeyTab, 0);
  HandleHostCharacter(9, 0, true);  // the key typed it already
  HandleHostCharacter('x', kControl, true);
  HandleHostKeyDown(Host::kVirtualKeyPageDown, 0);
  EXPECT_EQ(Typed(), (std::vector<uint16_t>{27, 1, 3, 13, 'q', 9, 64802}));
}

// In the plain mode these four keys have no accelerator, and in the development mode they have
// one. Neither way may they reach the typing target.
TEST_F(SimulatorKeysWorldTest, KeysBoundToCommandsTypeNothing) {
  for (bool development : {false, true}) {
    Settings().developmentMode = development;
    for (uint32_t key : {'T', 'I', 'D', '4'}) HandleHostKeyDown(key, kControl);
    EXPECT_EQ(Typed(), std::vector<uint16_t>{}) << development;
  }
  // Relies on the loop ending with the development mode on; the table follows the setting at each
  // call, with no step in between.
  EXPECT_EQ(CurrentAcceleratorTable(), kDevelopmentAcceleratorTable);
  Settings().developmentMode = false;
  EXPECT_EQ(CurrentAcceleratorTable(), kPlainAcceleratorTable);
}

}  // namespace
