/*
 * Builds the three pages of the sheet, fills their check states from the link block and turns
 * clicks into commands. The table kTestingControls ties the parts together: Load reads from it
 * where a control's state lies, and Click reads which command to send. ShowTestingSheet sets the
 * order: ask for the state, wait, load, then hand the sheet to its user.
 */
#include "WindowsSDK/Benchhand/ToolWindows/CTestingPropertySheet.h"

#include <atomic>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/Ide/DeveloperLinkBlock.h"
#include "WindowsSDK/Benchhand/SimulatorLink.h"
#include "WindowsSDK/Benchhand/ToolWindows/CLoggingPropertySheet.h"

namespace Benchhand::ToolWindows {
namespace {

// Atomic, so that the wait can be set on one thread while another opens the sheet.
std::atomic<uint32_t> stateWait{200};

}  // namespace

using Family = CommandFamily;

// Each row holds page, control, state byte, switch number, family and code, with -1 for no source.
// Control numbers repeat between pages (1005 is on pages 0 and 1), so only page and control
// together name a row. Testing code 0 has no row, since it is the request for the state.
const std::array<TestingControl, 19> kTestingControls = {{
    {0, 1000, 0, -1, Family::kTesting, 1},
    {0, 1005, 4, -1, Family::kTesting, 8},
    {0, 1006, 5, -1, Family::kTesting, 11},
    {0, 1007, 2, -1, Family::kTesting, 5},
    {0, 1008, 3, -1, Family::kTesting, 6},
    {0, 1014, -1, -1, Family::kTesting, 3},
    {0, 1015, -1, -1, Family::kTesting, 2},
    {0, 1003, 1, -1, Family::kTesting, 4},
    {0, 1013, -1, -1, Family::kTesting, 10},
    {0, 1012, -1, -1, Family::kTesting, 9},
    {1, 1002, 6, -1, Family::kDiscipline, 3},
    {1, 1016, -1, DebugSwitch::kInheritedDebug, Family::kDiscipline, 1},
    {1, 1004, -1, DebugSwitch::kRequireCardFormAlignment, Family::kDiscipline, 2},
    {1, 1005, -1, DebugSwitch::kViewCacheDebug, Family::kDiscipline, 0},
    {2, 1006, -1, DebugSwitch::kOmitSlowValidates, Family::kValidate, 4},
    {2, 1007, -1, -1, Family::kValidate, 0},
    {2, 1008, -1, -1, Family::kValidate, 1},
    {2, 1009, -1, -1, Family::kValidate, 2},
    {2, 1010, -1, -1, Family::kValidate, 3},
}};

void SetTestingStateWait(uint32_t milliseconds) { stateWait = milliseconds; }

// A page's place in the array is the page number in kTestingControls, and the control numbers must
// match the table too: Load skips a row whose control is not found.
CTestingPropertySheet::CTestingPropertySheet() : title(LoadString(kTitleString)) {
  using K = ControlKind;
  pages[0] = {118, "Testing", 195, 127, kSansSerif8,
              {{1000, "Show testing timing &data", K::kCheckBox, "", 0},
               {1005, "Enable &Journaling", K::kCheckBox, "", 0},
               {1006, "Place Fried &Egg in Name Bar", K::kCheckBox, "", 0},
               {1007, "&Multiple Services", K::kCheckBox, "Simulate", 0},
               {1008, "Device &Contrast", K::kCheckBox, "Simulate", 0},
               {1014, "Collect &Garbage", K::kButton, "", 0},
               {1015, "&Send Package", K::kButton, "", 0},
               {1003, "&Fill Memory", K::kButton, "", 0},
               {1013, "Go To Testsite Scene", K::kButton, "", 0},
               {1012, "Execute Standard &Tests", K::kButton, "", 0}}};
  pages[1] = {119, "Discipline", 195, 127, kSansSerif8,
              {{1002, "&Enable Leak Checking", K::kCheckBox, "", 0},
               {1016, "&Inherited Calls", K::kCheckBox, "Require", 0},
               {1004, "&Card/Form Alignment", K::kCheckBox, "Require", 0},
               {1005, "&View Cache Coherency", K::kCheckBox, "Require", 0}}};
  pages[2] = {102, "Validation", 195, 127, kSansSerif8,
              {{1006, "&Faster Validates", K::kCheckBox, "", 0},
               {1007, "&System", K::kButton, "Validate", 0},
               {1008, "&Package", K::kButton, "Validate", 0},
               {1009, "System and Active Packages", K::kButton, "Validate", 0},
               {1010, "&Inspector Target", K::kButton, "Validate", 0}}};
}

void CTestingPropertySheet::Load(const uint8_t* stateBytes, const uint8_t* switches) {
  for (const TestingControl& c : kTestingControls) {
    PageControl* control = pages[size_t(c.page)].Control(c.control);
    if (!control) continue;
    // The byte is stored as it is, and any value but 0 counts as checked. No row names both a
    // state byte and a switch, so the order of these two lines does not matter.
    if (c.stateByte >= 0) control->checked = stateBytes[c.stateByte];
    if (c.switchNumber >= 0) control->checked = switches[c.switchNumber];
  }
}

bool CTestingPropertySheet::Click(int page, int controlId) {
  for (const TestingControl& c : kTestingControls) {
    if (c.page != page || c.control != controlId) continue;
    PageControl* control = pages[size_t(page)].Control(controlId);
    // The flip comes before the sending and stays when the sending fails. A state of 3 becomes 0,
    // not 2; buttons keep their state.
    if (control && control->kind == ControlKind::kCheckBox) control->checked = control->checked ? 0 : 1;
    SimulatorLink& link = TheSimulatorLink();
    // The page decides the command: control 1005 sends testing code 8 from page 0 but discipline
    // code 0 from page 1.
    switch (c.family) {
      case Family::kTesting: return link.SendTestingCommand(c.code);
      case Family::kDiscipline: return link.SendDisciplineCommand(c.code);
      case Family::kValidate: return link.SendValidateCommand(c.code);
    }
  }
  return false;
}

bool ShowTestingSheet(const TestingSheetUser& user) {
  SimulatorLink& link = TheSimulatorLink();
  if (!link.Connected() || !link.Block()) return false;
  link.SendTestingCommand(0);
  CTestingPropertySheet sheet;
  // The calling thread sleeps here, 200 ms unless SetTestingStateWait changed it.
  Host::SleepMilliseconds(stateWait.load());
  // Whatever the block holds now: the simulator's answer, or what it held
  // before when the answer has not come.
  sheet.Load(link.Block() + Ide::LinkBlock::kTestingState, link.DebugSwitchesArea());
  // The sheet lives on this stack frame, so the user must not keep the reference after returning.
  user(sheet);
  return true;
}

}  // namespace Benchhand::ToolWindows
