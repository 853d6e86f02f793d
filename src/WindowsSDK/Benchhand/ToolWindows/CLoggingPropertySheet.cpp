#include "WindowsSDK/Benchhand/ToolWindows/CLoggingPropertySheet.h"

#include "WindowsSDK/Benchhand/SimulatorLink.h"

namespace Benchhand::ToolWindows {

using namespace DebugSwitch;

const std::array<LoggingSwitch, 19> kLoggingSwitches = {{
    {0, 1002, kLogCommunicationsDetails},
    {0, 1000, kLogEncodings},
    {0, 1001, kLogEncodingDetails},
    {0, 0, kSaveIncomingEncodingsToFile},
    {0, 0, kSaveOutgoingEncodingsToFile},
    {1, 1001, kLogRedraws},
    {1, 1002, kLogTextFormatting},
    {1, 1003, kLogScreenCaptures},
    {1, 1004, kShowDirtyBoxes},
    {2, 1002, kLogGarbageCollection},
    {2, 1011, kLogIdle},
    {2, 1007, kLogCopyEngine},
    {2, 1008, kLogTimedEvents},
    {2, 1009, kLogPrinting},
    {2, 1006, kLogCRCs},
    {2, 1010, kLogSearch},
    {2, 0, kLogMoving},
    {2, 0, kLogMemory},
    {2, 0, kLogPacking},
}};

CLoggingPropertySheet::CLoggingPropertySheet() : title(LoadString(kTitleString)) {
  pages[0] = {115, "Communications", 130, 142, kSansSerif8,
              {{1003, "&General", ControlKind::kCheckBox, "Communications", 0},
               {1002, "&Details", ControlKind::kCheckBox, "Communications", 0},
               {1000, "G&eneral", ControlKind::kCheckBox, "Encodings", 0},
               {1001, "De&tails", ControlKind::kCheckBox, "Encodings", 0}}};
  pages[1] = {116, "Viewables", 130, 142, kSansSerif8,
              {{1001, "&Redraws", ControlKind::kCheckBox, "", 0},
               {1002, "&Text formatting", ControlKind::kCheckBox, "", 0},
               {1003, "&Screen captures", ControlKind::kCheckBox, "", 0},
               {1004, "Show &dirty boxes", ControlKind::kCheckBox, "", 0}}};
  pages[2] = {117, "System", 130, 142, kSansSerif8,
              {{1002, "&Garbage collection", ControlKind::kCheckBox, "", 0},
               {1011, "&Idles", ControlKind::kCheckBox, "", 0},
               {1007, "Copy &Engine", ControlKind::kCheckBox, "", 0},
               {1008, "&Timed events", ControlKind::kCheckBox, "", 0},
               {1009, "&Printing", ControlKind::kCheckBox, "", 0},
               {1006, "&CRC computation", ControlKind::kCheckBox, "", 0},
               {1010, "&Search", ControlKind::kCheckBox, "", 0}}};
}

void CLoggingPropertySheet::Load(const uint8_t* switches) {
  for (const LoggingSwitch& s : kLoggingSwitches) {
    loaded[size_t(s.number)] = values[size_t(s.number)] = switches[s.number];
    if (s.control)
      if (PageControl* control = pages[size_t(s.page)].Control(s.control)) control->checked = switches[s.number];
  }
}

void CLoggingPropertySheet::Click(int page, int controlId) {
  if (page < 0 || page >= int(pages.size())) return;
  PageControl* control = pages[size_t(page)].Control(controlId);
  if (!control) return;
  control->checked = control->checked ? 0 : 1;
  for (const LoggingSwitch& s : kLoggingSwitches)
    if (s.page == page && s.control == controlId) values[size_t(s.number)] = control->checked;
}

void CLoggingPropertySheet::Store(uint8_t* switches) const {
  for (const LoggingSwitch& s : kLoggingSwitches)
    if (values[size_t(s.number)] != loaded[size_t(s.number)]) switches[s.number] = uint8_t(values[size_t(s.number)]);
}

bool ShowLoggingSheet(const LoggingSheetUser& user) {
  SimulatorLink& link = TheSimulatorLink();
  uint8_t* switches = link.DebugSwitchesArea();
  if (!link.Connected() || !switches) return false;
  CLoggingPropertySheet sheet;
  sheet.Load(switches);
  if (user(sheet) == SheetEnd::kOk) sheet.Store(switches);
  return true;
}

}  // namespace Benchhand::ToolWindows
