// The Logging sheet: the simulator's numbered debugging switches on three
// pages. The values are loaded from the link block's switch area when the
// sheet opens; OK writes back only the switches whose box the user
// changed, so that a switch the simulator changed meanwhile keeps its
// value; Cancel writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "WindowsSDK/Benchhand/ToolWindows/PropertyPage.h"

namespace Benchhand::ToolWindows {

// The switch numbers of the simulator's debugging switches used here.
namespace DebugSwitch {
inline constexpr int kLogEncodings = 0;
inline constexpr int kLogEncodingDetails = 1;
inline constexpr int kLogCommunicationsDetails = 2;
inline constexpr int kLogGarbageCollection = 3;
inline constexpr int kLogRedraws = 4;
inline constexpr int kLogMoving = 5;
inline constexpr int kLogMemory = 6;
inline constexpr int kLogPacking = 7;
inline constexpr int kLogTextFormatting = 8;
inline constexpr int kViewCacheDebug = 9;
inline constexpr int kInheritedDebug = 11;
inline constexpr int kLogCRCs = 12;
inline constexpr int kLogIdle = 14;
inline constexpr int kLogSearch = 15;
inline constexpr int kRequireCardFormAlignment = 16;
inline constexpr int kLogScreenCaptures = 17;
inline constexpr int kLogCopyEngine = 18;
inline constexpr int kOmitSlowValidates = 19;
inline constexpr int kLogTimedEvents = 20;
inline constexpr int kLogPrinting = 21;
inline constexpr int kSaveIncomingEncodingsToFile = 22;
inline constexpr int kSaveOutgoingEncodingsToFile = 23;
inline constexpr int kShowDirtyBoxes = 24;
inline constexpr int kCount = 35;
}  // namespace DebugSwitch

// A switch a logging page carries: its control (0: none, carried unchanged).
struct LoggingSwitch {
  int page;
  int control;
  int number;
};
extern const std::array<LoggingSwitch, 19> kLoggingSwitches;

class CLoggingPropertySheet {
 public:
  static constexpr int kTitleString = 114;
  CLoggingPropertySheet();

  // Every switch of the table from the 35 bytes.
  void Load(const uint8_t* switches);
  // Writes the switches whose value differs from what was loaded.
  void Store(uint8_t* switches) const;
  // The user clicks a check box of a page.
  void Click(int page, int control);

  std::string title;
  std::array<PropertyPage, 3> pages;
  // Each switch's value as loaded and as the pages hold it now.
  std::array<int, DebugSwitch::kCount> loaded{};
  std::array<int, DebugSwitch::kCount> values{};
};

// The Logging command: nothing without a connected simulator (false).
// Otherwise the sheet loads from the link block, `user` runs it, and OK
// stores it.
using LoggingSheetUser = std::function<SheetEnd(CLoggingPropertySheet&)>;
bool ShowLoggingSheet(const LoggingSheetUser& user);

}  // namespace Benchhand::ToolWindows
