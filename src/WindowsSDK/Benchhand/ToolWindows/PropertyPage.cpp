/*
 * Finds a page's controls by number and writes the page out as text.
 */
#include "WindowsSDK/Benchhand/ToolWindows/PropertyPage.h"

namespace Benchhand::ToolWindows {

PageControl* PropertyPage::Control(int id) {
  for (PageControl& control : controls)
    if (control.id == id) return &control;
  return nullptr;
}

std::string PropertyPage::Render() const {
  std::string out = title + " (" + std::to_string(dialog) + ", " + std::to_string(widthUnits) + " x " +
                    std::to_string(heightUnits) + ")\n";
  std::string group;
  for (const PageControl& control : controls) {
    // A heading is written where the group differs from the previous control's, so a group whose
    // controls are not adjacent appears twice.
    if (control.group != group) {
      group = control.group;
      if (!group.empty()) out += "  " + group + "\n";
    }
    out += group.empty() ? "  " : "    ";
    if (control.kind == ControlKind::kCheckBox) {
      out += std::string(control.checked ? "[x] " : "[ ] ") + control.text;
    } else {
      out += "<" + control.text + ">";
      if (control.checked) out += " pressed";
    }
    out += " (" + std::to_string(control.id) + ")\n";
  }
  return out;
}

}  // namespace Benchhand::ToolWindows
