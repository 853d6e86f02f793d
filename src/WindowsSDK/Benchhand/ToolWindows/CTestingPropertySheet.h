// The Testing sheet: the testing, discipline and validation pages. Opening
// it asks the simulator for its state (testing code 0) and shows, 200 ms
// later, the state bytes and switches the simulator wrote into the link
// block; every click sends its command word to the simulator at once, and
// nothing is written back when the sheet closes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "WindowsSDK/Benchhand/ToolWindows/PropertyPage.h"

namespace Benchhand::ToolWindows {

enum class CommandFamily { kTesting, kDiscipline, kValidate };

// A control of the three pages: what it shows and what a click sends.
struct TestingControl {
  int page;
  int control;
  // Where its check state comes from: a state byte (0 to 6), a switch
  // number, or neither.
  int stateByte;
  int switchNumber;
  CommandFamily family;
  uint32_t code;
};
extern const std::array<TestingControl, 19> kTestingControls;

class CTestingPropertySheet {
 public:
  static constexpr int kTitleString = 19;
  CTestingPropertySheet();

  // The state bytes (7) and the switch area (35 bytes).
  void Load(const uint8_t* stateBytes, const uint8_t* switches);
  // The user clicks a control: a check box flips, and its code is sent.
  // False when the sender sent nothing (the simulator has gone).
  bool Click(int page, int control);

  std::string title;
  std::array<PropertyPage, 3> pages;
  int startPage = 0;
};

// The Testing command and the discipline command: false, showing nothing,
// without a connected simulator link.
using TestingSheetUser = std::function<void(CTestingPropertySheet&)>;
bool ShowTestingSheet(const TestingSheetUser& user);

// The pause between asking for the state and reading it; the tests may
// shorten it.
void SetTestingStateWait(uint32_t milliseconds);

}  // namespace Benchhand::ToolWindows
