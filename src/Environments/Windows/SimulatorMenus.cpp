/*
 * Keeps the simulator's menu bar as data, works out what its items show and carries out a share of
 * the menu commands. SetDevelopmentMode loads a fresh bar into gInstalled; UpdateMenuStates and
 * EnablePopupItems then set checks, texts and greying from the device, the settings, the log
 * switches and the toggles; SyncHostBar copies the result to the bar drawn on the window. A reload
 * replaces the items, so lasting choices are kept outside them and read back by an update. A
 * change to gInstalled shows on the drawn bar only after SyncHostBar.
 */
#include "Environments/Windows/SimulatorMenus.h"

#include <cctype>
#include <iterator>
#include <memory>
#include <utility>

#include "Environments/Windows/CardSlotSimulated.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatorKeys.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SimulatorShell.h"
#include "Environments/Windows/SimulatorStrings.h"
#include "Platform/Board/ResetPoint.h"
#include "Platform/Host/HostClipboard.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "TestSite/TestMachine.h"
#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Utilities/Diagnostics/PackageValidation.h"

namespace {

// The one bar that is searched and changed. gHostBar holds a copy of its popups, never a reference
// to them.
MenuBar gInstalled;
// Kept apart from the items, so the switches survive a change between the plain and the
// development bar.
DevelopmentToggles gToggles;
// The contrast item's mark, put on by its command and taken off by the
// update after the one that showed it.
bool gContrastMarked = false;
// Read only when development mode is switched on; ShowMenuBarOn sets it from the width of the
// drawn bar's font.
uint32_t gChosenDevelopmentMenu = kDevelopmentMenu;
// The bar drawn on the main window, and that window.
std::unique_ptr<Host::MenuBar> gHostBar;
// Not owned. It is set and cleared together with gHostBar, and that window holds a plain pointer
// to the bar.
Host::Window* gHostBarWindow = nullptr;

constexpr uint32_t kRamSizeCommandNumber = kRamSizeCommand;
constexpr uint32_t kLogOutputToDebuggerCommand = 32833;
constexpr uint32_t kFasterValidatesCommand = 2000;
constexpr uint32_t kValidateSystemCommand = 32867;
constexpr uint32_t kValidatePackageCommand = 32868;
constexpr uint32_t kValidateSystemAndActivePackagesCommand = 32869;
constexpr uint32_t kLeakCheckingCommand = 32881;
constexpr uint32_t kRequireCardFormAlignmentCommand = 32882;
constexpr uint32_t kRequireInheritedCallsCommand = 32883;
constexpr uint32_t kRequireViewCacheCoherencyCommand = 32884;

// The Log menu's items: every logging switch's command but the six that
// have no item.
constexpr uint32_t kLogItems[] = {32806, 32807, 32809, 32810, 32811, 32814, 32815, 32816, 32817,
                                  32825, 32829, 32830, 32831, 32872, 32873, 32874, 32875, 32877};

// The commands that need the system, greyed while the device is off.
constexpr uint32_t kNeedTheDevice[] = {32771, 57665, 57635, 57634, 57637, 2002,  32906, 32907, 32908, 32909,
                                       32772, 32864, 32865, 32878, 32819, 32889, 32890, 32891, 32892, 32893,
                                       32895, 32900, 32901, 32902, 32903, 32866, 32867, 32868, 32869, 32881};

// The debug flags of the switch array that the Discipline menu checks.
struct DebugFlagItem {
  // The switch is read by index but written by name, so the two fields of an entry must mean the
  // same switch; otherwise the check mark and the command would part ways.
  uint32_t command;
  uint32_t index;
  const char* name;
};
constexpr DebugFlagItem kDebugFlagItems[] = {{kRequireViewCacheCoherencyCommand, 9, "viewCacheDebug"},
                                             {kRequireInheritedCallsCommand, 11, "inheritedDebug"},
                                             {kRequireCardFormAlignmentCommand, 16, "requireCardFormAlignment"},
                                             {kFasterValidatesCommand, 19, "omitSlowValidate"}};

constexpr uint32_t kShowTimingDataCommand = 32891;
constexpr uint32_t kSimulateDeviceContrastCommand = 32894;
constexpr uint32_t kSimulateMultipleServicesCommand = 32896;

struct ToggleItem {
  uint32_t command;
  // A pointer to the member, so that one loop can show the toggles and another can flip them. A
  // new plain toggle needs an entry in kToggleItems and no code of its own.
  bool DevelopmentToggles::*toggle;
};
constexpr ToggleItem kToggleItems[] = {{kShowTimingDataCommand, &DevelopmentToggles::showTimingData},
                                       {kSimulateMultipleServicesCommand, &DevelopmentToggles::simulateMultipleServices},
                                       {kLogOutputToDebuggerCommand, &DevelopmentToggles::logOutputToDebugger}};

MenuItem Item(uint32_t command, const char* text) { return {command, text}; }
MenuItem Separator() { return {}; }

// "logTextFormatting" as "Text Formatting": the switch's name without its
// prefix, a space before each capital that follows a small letter.
std::string LogItemText(const char* name) {
  std::string text;
  // Skips the three letters of "log", so the name must have at least that many characters.
  const char* p = name + 3;
  for (; *p; ++p) {
    // In "TextFormatting" the F follows a small t and gets a space. Capitals in a row stay
    // together: "PPPState" would be left as it is, because its S follows a capital.
    if (!text.empty() && std::isupper(uint8_t(*p)) && std::islower(uint8_t(text.back()))) text += ' ';
    text += *p;
  }
  return text;
}

Popup FilePopup(bool development) {
  if (!development)
    return {"&File",
            {Item(32771, "&Open Copy of Package...\tCtrl-0"), Item(kShowDevelopmentToolsCommand, "&Show Development Tools"),
             Separator(), Item(kExitCommand, "E&xit\tCtrl-Q")}};
  return {"&File",
          {Item(32771, "&Open Copy of Package...\tCtrl-O"), Item(kHideDevelopmentToolsCommand, "&Hide Development Tools"),
           Separator(), Item(kExitCommand, "E&xit\tCtrl-Q")}};
}

Popup EditPopup() {
  return {"&Edit", {Item(kCutCommand, "Cu&t\tCtrl+X"), Item(kCopyCommand, "&Copy\tCtrl+C"),
                    Item(kPasteCommand, "&Paste\tCtrl+V")}};
}

// Several labels are only starting texts. UpdateMenuStates replaces those of the power, modem,
// phone line and keyboard items, so "Power Off" turns into the power-on text while the device is
// off.
Popup HardwarePopup(const char* title, bool development) {
  return {title,
          {Item(kPowerCommand, "&Power Off\tCtrl-P"), Item(kForceWarmResetCommand, "Force Warm &Reset"), Separator(),
           Item(kNewCardInSlot1Command, "&New Card in Simulated Slot 1...\tCtrl-N"),
           Item(kNewCardInSlot2Command, "New Card in Simulated Slot 2..."),
           Item(kInsertCardInSlot1Command, "Insert Card into Simulated Slot &1..."),
           Item(kInsertCardInSlot2Command, "Insert Card into Simulated Slot &2..."),
           Item(kEjectCardFromSlot1Command, "Eject Card from Simulated Slot 1..."),
           Item(kEjectCardFromSlot2Command, "Eject Card from Simulated Slot 2..."), Separator(),
           Item(kModemCommand, development ? "Disable Modem" : "Ignore Modem, Use Network"),
           Item(kSerialToggleCommand, "Toggle Serial Port (Modem)"),
           Item(kPhoneLineCommand, "Connect Simulated Phone Line"),
           Item(kHardwareKeyboardCommand, "Connect Simulated Hardware Keyboard"), Separator(),
           Item(kRamSizeCommandNumber, "Start With 2MB Additional RAM")}};
}

Popup HelpPopup() {
  return {"&Help", {Item(57666, "&Contents"), Item(32863, "&Search for Help on..."), Item(32837, "&Getting Started"),
                    Item(32876, "&Help about ..."), Separator(), Item(57664, "&About Orvik Tavel...")}};
}

// The wide form shortens some titles but keeps the same items and commands. The reset popup must
// start with the item numbered kFirstResetTestCommand, because FillResetTests recognises the popup
// by it.
std::vector<Popup> DevelopmentPopups(bool wide) {
  Popup examine{wide ? "E&xam..." : "E&xamine",
                {Item(kShowInspectorCommand, "Show &Inspector\tCtrl-I"), Item(32864, "&Dump Inspector Target"),
                 Item(32865, "Dump Inspector Target Deep"), Item(32878, "Dump Package"), Separator(),
                 Item(32819, "&Can Move/Copy/Stretch Everything")}};
  Popup discipline{wide ? "&Disc..." : "&Discipline",
                   {Item(32866, "&Validate Inspector Target"), Item(32868, "Validate &Package"),
                    Item(32867, "Validate &System"), Item(32869, "Validate System &and Active Packages"),
                    Item(kFasterValidatesCommand, "&Faster Validates"), Separator(), Item(32881, "Start Leak Checking"),
                    Separator(), Item(kRequireCardFormAlignmentCommand, "Require Card/Form Alignment"),
                    Item(kRequireInheritedCallsCommand, "Require Inherited Calls"),
                    Item(kRequireViewCacheCoherencyCommand, "Require View Cache Coherency")}};
  Popup testing{wide ? "&Test..." : "&Testing",
                {Item(32889, "Go To TestSite Scene"), Item(kStandardSystemTestCommand, "Execute Standard System Test\tCtrl-T"),
                 Item(32891, "Show Testing Timing Data"), Item(32892, "Toggle Journaling"),
                 Item(32893, "Present Sample Announcements"), Item(32894, "Simulate Device Contrast"),
                 Item(32895, "Place Fried Egg in Name Bar"), Item(32896, "Simulate Multiple Services"), Separator(),
                 Item(32900, "Fill Memory"), Item(32902, "Collect Garbage"), Item(32903, "Send Package")}};
  Popup log{"&Log", {}};
  for (uint32_t command : kLogItems) log.items.push_back({command, LogItemText(LogCommandSwitch(command))});
  log.items.push_back(Separator());
  log.items.push_back(Item(kLogOutputToDebuggerCommand, "Log Output to Debugger"));
  // The entries are filled from the registered points when installed.
  Popup reset{wide ? "&Reset" : "&Reset Tests", {Item(kFirstResetTestCommand, "(no reset tests)")}};
  return {examine, discipline, testing, log, reset};
}

// Returns the first item with the command, or nullptr; a search for 0 finds nothing, so separators
// are never matched. The pointer goes into the popup's own vector and is lost when items are added
// to it or the bar is loaded again.
MenuItem* FindItem(uint32_t command) {
  for (Popup& popup : gInstalled.popups)
    for (MenuItem& item : popup.items)
      if (item.command != 0 && item.command == command) return &item;
  return nullptr;
}

// The value 2 leaves the check mark alone and text 0 leaves the label, so only the greying
// changes.
void Enable(uint32_t command, bool on) { SetMenuItemState(command, on ? 1 : 0, 2, 0); }
void Check(uint32_t command, bool on) { SetMenuItemState(command, 2, on ? 1 : 0, 0); }

// Step 2 of installing the development menus: each registered point in
// list order names the entry 3000 + its index, replacing the entry of that
// number or added at the popup's end.
void FillResetTests() {
  // Only the development bars have such a popup. The loop stops at the first one, and with no
  // registered point its placeholder item stays.
  for (Popup& popup : gInstalled.popups) {
    if (popup.items.empty() || popup.items.front().command != kFirstResetTestCommand) continue;
    uint32_t i = 0;
    for (ResetPoint* point = ResetPoint::First(); point != nullptr; point = point->Next(), ++i) {
      const uint32_t command = kFirstResetTestCommand + i;
      // Looked up afresh for each point, since adding an entry can move the earlier ones. Point 0
      // finds the placeholder 3000 and renames it; point 1 finds no 3001 in a newly loaded bar and
      // is added at the end.
      MenuItem* item = FindItem(command);
      if (item == nullptr) {
        popup.items.push_back({command, point->Name()});
      } else {
        item->text = point->Name();
      }
    }
    return;
  }
}

bool SlotHoldsCard(uint32_t slot) { return SimulatedCardInserted(slot); }

// The drawn bar's menus from the installed bar; the window shows them at
// once when the titles changed.
void SyncHostBar() {
  if (!gHostBar) return;
  std::vector<Popup> menus = gInstalled.popups;
  // The titles are compared before SetMenus replaces the old ones. A change limited to the items
  // asks for no redraw here.
  bool titlesChanged = menus.size() != gHostBar->Menus().size();
  for (size_t i = 0; !titlesChanged && i < menus.size(); ++i)
    titlesChanged = menus[i].title != gHostBar->Menus()[i].title;
  gHostBar->SetMenus(std::move(menus));
  if (titlesChanged && gHostBarWindow != nullptr) gHostBarWindow->Present();
}

}  // namespace

// Builds a new bar with its starting texts and marks and installs nothing. An unknown number gives
// an empty bar whose number is 0.
MenuBar LoadMenuBar(uint32_t number) {
  MenuBar bar{number, {}};
  switch (number) {
    case kPlainMenu:
      bar.popups = {FilePopup(false), EditPopup(), HardwarePopup("&Hardware", false), HelpPopup()};
      break;
    case kDevelopmentMenu:
    case kWideFontDevelopmentMenu: {
      const bool wide = number == kWideFontDevelopmentMenu;
      bar.popups = {FilePopup(true), EditPopup(), HardwarePopup(wide ? "Hard&w..." : "Hard&ware", true)};
      for (Popup& popup : DevelopmentPopups(wide)) bar.popups.push_back(std::move(popup));
      break;
    }
    default: bar.number = 0; break;
  }
  return bar;
}

// An X 7 wide still takes the full titles; from 8 on, the bar with shortened titles is chosen.
uint32_t DevelopmentMenuForFont(int32_t widthOfX) { return widthOfX < 8 ? kDevelopmentMenu : kWideFontDevelopmentMenu; }
uint32_t ChosenDevelopmentMenu() { return gChosenDevelopmentMenu; }
void SetChosenDevelopmentMenu(uint32_t number) { gChosenDevelopmentMenu = number; }

const MenuBar& InstalledMenuBar() { return gInstalled; }

// Records the mode, then rebuilds the installed bar for it. CurrentAcceleratorTable reads the same
// setting, so the accelerators change over together with the menus.
void SetDevelopmentMode(bool on) {
  Settings().developmentMode = on;
  SetDevelopmentTools(on);
  // The loaded bar knows nothing of the current state, so the reset entries and the item states
  // must be filled in after this line; done earlier, they would be overwritten.
  gInstalled = LoadMenuBar(on ? gChosenDevelopmentMenu : kPlainMenu);
  if (on) FillResetTests();
  UpdateMenuStates();
  // The serial port scan's label and enabling of its item come with the
  // scan; until it has run the item keeps its text and stays grey.
  Enable(kSerialToggleCommand, false);
  // UpdateMenuStates has already copied the bar, but the serial item was greyed after that, so it
  // is copied once more.
  SyncHostBar();
}

// Moves the drawn bar to another window, or takes it down when the window is nullptr or does not
// draw a menu bar. gInstalled stays as it is in either case.
void ShowMenuBarOn(Host::Window* window) {
  // The old window must let go of the bar before reset destroys it, or it would be left with a
  // dangling pointer.
  if (gHostBarWindow != nullptr) gHostBarWindow->SetMenuBar(nullptr);
  gHostBarWindow = nullptr;
  gHostBar.reset();
  if (window == nullptr || !window->DrawsMenuBar()) return;
  gHostBar = std::make_unique<Host::MenuBar>();
  // Only the choice is stored. The installed bar is not loaded again here; the next
  // SetDevelopmentMode(true) uses the new number.
  SetChosenDevelopmentMenu(DevelopmentMenuForFont(gHostBar->Font().Width("X")));
  gHostBar->WhenOpening([](size_t index) {
    // EnablePopupItems changes gInstalled after its own update has copied the bar, so the popup
    // about to open needs the second copy that follows.
    EnablePopupItems(index);
    SyncHostBar();
  });
  gHostBarWindow = window;
  SyncHostBar();
  window->SetMenuBar(gHostBar.get());
}

Host::MenuBar* ShownHostMenuBar() { return gHostBar.get(); }

const MenuItem* FindMenuItem(uint32_t command) { return FindItem(command); }

// For enable and check, 0 clears, 1 sets and any larger value leaves the item as it is; textId 0,
// or an id without a string, keeps the label. A command absent from the installed bar is ignored,
// which lets UpdateMenuStates run unchanged over the plain and the development bars.
void SetMenuItemState(uint32_t command, uint32_t enable, uint32_t check, uint32_t textId) {
  MenuItem* item = FindItem(command);
  if (item == nullptr) return;
  if (enable <= 1) item->enabled = enable == 1;
  if (check <= 1) item->checked = check == 1;
  if (textId != 0)
    if (const char* text = SimulatorString(textId)) item->text = text;
}

// Works out the states afresh from their sources and copies the bar to the window. It is not a
// pure refresh: each call also uses up the contrast mark, so an additional call removes that check
// sooner.
void UpdateMenuStates() {
  const bool on = SimulatorPowerOn();
  Enable(kEjectCardFromSlot1Command, SlotHoldsCard(1));
  Enable(kEjectCardFromSlot2Command, SlotHoldsCard(2));
  SetMenuItemState(kPowerCommand, 2, 2, on ? kPowerOffItemString : kPowerOnItemString);
  SetMenuItemState(kModemCommand, 2, 2, Settings().modemEnabled ? kDisableModemItemString : kEnableModemItemString);
  Check(kRamSizeCommandNumber, RamSizeFlag());
  for (uint32_t command : kLogItems) Check(command, GetLogSwitchByName(LogCommandSwitch(command)) != 0);
  for (const DebugFlagItem& flag : kDebugFlagItems) Check(flag.command, LogSwitch(flag.index) != 0);
  for (const ToggleItem& item : kToggleItems) Check(item.command, gToggles.*item.toggle);
  // The exchange shows the mark once. After the command sets it, the first update checks the item
  // and clears the variable, and the second update takes the check off.
  Check(kSimulateDeviceContrastCommand, std::exchange(gContrastMarked, false));
  // One state for the whole list. Finer conditions, such as text on the clipboard for Paste, are
  // applied by EnablePopupItems when the popup opens.
  for (uint32_t command : kNeedTheDevice) Enable(command, on);
  bool keyboard = false;
  // With the device off or the system nil, the keyboard counts as absent and the item offers to
  // connect it.
  if (on && !iSystem.IsNil()) {
    SimulatorEntry entry(false);
    keyboard = System_HardwareKeyboardPresent(iSystem);
  }
  SetMenuItemState(kHardwareKeyboardCommand, on ? 1 : 0, 2,
                   keyboard ? kDisconnectKeyboardItemString : kConnectKeyboardItemString);
  // No phone server is registered yet, so the line cannot be connected.
  SetMenuItemState(kPhoneLineCommand, 0, 2, kConnectPhoneLineItemString);
  uint32_t i = 0;
  for (ResetPoint* point = ResetPoint::First(); point != nullptr; point = point->Next(), ++i)
    Check(kFirstResetTestCommand + i, point->Count() != 0);
  SyncHostBar();
}

// Last adjustment before a popup opens. The index counts popups in gInstalled, which matches the
// drawn bar because SyncHostBar copies them in order; an index past the end does nothing.
void EnablePopupItems(size_t index) {
  if (index >= gInstalled.popups.size()) return;
  // Must come first: the cases below replace the greying of a few items, and the others keep what
  // this update gives them.
  UpdateMenuStates();
  Popup& popup = gInstalled.popups[index];
  // While the nesting count is not zero, every item of the popup is greyed, whatever the update
  // decided.
  if (NestingCount() != 0) {
    for (MenuItem& item : popup.items) item.enabled = false;
    return;
  }
  const bool on = SimulatorPowerOn();
  for (MenuItem& item : popup.items) {
    switch (item.command) {
      // Nothing of the system's can be cut or copied until the system's
      // side of the clipboard is there.
      case kCutCommand:
      case kCopyCommand: item.enabled = false; break;
      // Needs both a running device and text on the host's clipboard.
      case kPasteCommand: item.enabled = on && !Host::ClipboardText().empty(); break;
      case kNewCardInSlot1Command:
      case kInsertCardInSlot1Command: item.enabled = !SlotHoldsCard(1); break;
      case kNewCardInSlot2Command:
      case kInsertCardInSlot2Command: item.enabled = !SlotHoldsCard(2); break;
      // Stricter than UpdateMenuStates, which looks only at the slot: here the device must be off
      // as well.
      case kEjectCardFromSlot1Command: item.enabled = !on && SlotHoldsCard(1); break;
      case kEjectCardFromSlot2Command: item.enabled = !on && SlotHoldsCard(2); break;
      default: break;
    }
  }
}

std::string WindowTitle() {
  std::string title = SimulatorString(kWindowTitleString);
  if (SlotHoldsCard(1)) title += " [Card in Slot1]";
  if (SlotHoldsCard(2)) title += " [Card in Slot2]";
  return title;
}

void UpdateWindowTitle() {
  if (Host::Window* window = MainWindow()) window->SetTitle(WindowTitle());
}

// A change made through this reference shows in the menu only at the next UpdateMenuStates.
DevelopmentToggles& Toggles() { return gToggles; }

// Returns true when the command belongs here, even if the device's state kept it from doing
// anything, and false for a command it does not know. Item states are not renewed for a changed
// switch; its check mark follows at the next update, such as the one run when a popup of the drawn
// bar opens.
bool DispatchMenuCommand(uint32_t command) {
  for (const DebugFlagItem& flag : kDebugFlagItems) {
    if (flag.command != command) continue;
    // The debug flags change only with the development tools on.
    if (Settings().developmentTools) SetLogSwitchByName(flag.name, LogSwitch(flag.index) == 0 ? 1 : 0);
    return true;
  }
  for (const ToggleItem& item : kToggleItems) {
    if (item.command != command) continue;
    gToggles.*item.toggle = !(gToggles.*item.toggle);
    return true;
  }
  switch (command) {
    case kShowDevelopmentToolsCommand: SetDevelopmentMode(true); return true;
    case kHideDevelopmentToolsCommand: SetDevelopmentMode(false); return true;
    case kSimulateDeviceContrastCommand:
      // The new mark is the opposite of what the item shows now. If the installed bar has no such
      // item, the mark stays unchanged.
      if (const MenuItem* item = FindItem(command)) gContrastMarked = !item->checked;
      return true;
    case kEjectCardFromSlot1Command:
    case kEjectCardFromSlot2Command:
      EjectSimulatedCard(command == kEjectCardFromSlot1Command ? 1 : 2);
      // The title names the slots that hold cards, so it is set again once the card is ejected.
      UpdateWindowTitle();
      return true;
    // The system keeps it as it is while it has no keyboard object.
    // The diagnostics run inside the running system.
    case kValidateSystemCommand:
    case kValidateSystemAndActivePackagesCommand:
      if (SimulatorPowerOn())
        ValidateSystemOrPackages(command == kValidateSystemCommand ? systemCluster : nilObject);
      return true;
    // The package the user is looking at: the cluster the current scene
    // lives in.
    case kValidatePackageCommand:
      if (SimulatorPowerOn()) {
        const RAMReference scene = CurrentScene();
        // Without a current scene there is no cluster to take, and the command ends with nothing
        // validated.
        if (!scene.IsNil()) ValidateSystemOrPackages(Object_Cluster(scene));
      }
      return true;
    // The test machine runs on the user actor, with the timing shown while
    // the menu's switch is on.
    case kStandardSystemTestCommand:
      if (SimulatorPowerOn()) {
        // Hands over a function that reads the toggle when called, not its present value, so a
        // later change of the menu's switch still counts.
        SetTestingTimingDataSwitch([] { return gToggles.showTimingData; });
        RequestStandardSystemTest();
      }
      return true;
    case kLeakCheckingCommand:
      if (SimulatorPowerOn()) ToggleLeakFinder();
      return true;
    case kHardwareKeyboardCommand:
      TAVEL_CHECK_TEXT(SimulatorPowerOn(), "SimulatorPowerOn()");
      if (SimulatorPowerOn() && !iSystem.IsNil())
        System_SetHardwareKeyboardPresent(iSystem, !System_HardwareKeyboardPresent(iSystem));
      return true;
    default: break;
  }
  // Covers 3000 to 3999. Entry numbers start at index 0 while NthResetPoint is given the index
  // plus 1, so command 3002 asks for point 3. A point with any count other than 0 goes back to 0,
  // and one at 0 is set to 1; a number without a point is taken but does nothing.
  if (command >= kFirstResetTestCommand && command < kFirstResetTestCommand + 1000) {
    if (ResetPoint* point = NthResetPoint(command - kFirstResetTestCommand + 1))
      point->SetCount(point->Count() == 0 ? 1 : 0);
    return true;
  }
  return false;
}
