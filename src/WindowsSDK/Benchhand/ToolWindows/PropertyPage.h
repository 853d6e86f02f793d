// A page of a modal property sheet as its model: its dialog, title, size in
// dialog units and font, and its controls in tab order with their
// identifiers, texts, kinds, groups and check states. The sheet's run is
// driven by whoever stands in for the user; the text rendering lists each
// control with its state.
#pragma once

#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

enum class ControlKind { kCheckBox, kButton };

struct PageControl {
  int id = 0;
  std::string text;
  ControlKind kind = ControlKind::kCheckBox;
  std::string group;  // the group box around it, or empty
  int checked = 0;
};

struct PropertyPage {
  int dialog = 0;
  std::string title;
  int widthUnits = 0;
  int heightUnits = 0;
  Font font = kSansSerif8;
  std::vector<PageControl> controls;

  PageControl* Control(int id);
  // "[x] &Details (1002)", "[ ] ...", "<&Fill Memory> (1003)" for a button,
  // its check state after the text when it has one; a group's controls
  // under its name.
  std::string Render() const;
};

// How a modal sheet's run ended.
enum class SheetEnd { kOk, kCancel };

}  // namespace Benchhand::ToolWindows
