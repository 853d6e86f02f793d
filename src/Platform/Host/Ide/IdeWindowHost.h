// Where the add-in's own windows meet the person at the IDE. The windows
// are models; the host shows them (a headless host prints their text) and
// plays the user: for a modal window it answers, one line at a time, what
// the user does next, and it can ask a modeless window for its text
// whenever it wants to show it again. The IDE's editor selection comes from
// here too. The add-in asks its application object for this interface; an
// IDE without it leaves the add-in's windows unshown.
#pragma once

#include <string>

#include "Platform/Host/Ide/IdeInterfaces.h"

namespace Ide {

// A modeless window of the add-in, as the host keeps it.
class WindowModel : public Unknown {
 public:
  // The window's contents as text; kFail once the window is gone.
  virtual HResult Render(std::string* text) = 0;

 protected:
  ~WindowModel() = default;
};

class WindowHost : public Unknown {
 public:
  // A modal window is up, showing `rendering`: `action` gets the user's
  // next step as a line of words (what the window understands is its own).
  // kFail when the user does nothing more: the window is cancelled.
  virtual HResult NextUserAction(const std::string& title, const std::string& rendering, std::string* action) = 0;
  // A modeless window was shown or raised; the host keeps a reference to
  // `model` under `title` (a later window of the same title replaces it).
  virtual HResult WindowShown(const std::string& title, WindowModel* model) = 0;
  // The text selected in the IDE's active editor; empty when none.
  virtual HResult GetCurrentSelection(std::string* selection) = 0;

 protected:
  ~WindowHost() = default;
};

inline constexpr Guid kIidWindowHost{0x5A1D0008, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x08}};
inline constexpr Guid kIidWindowModel{0x5A1D0009, 0x7E3C, 0x4B21, {0x9C, 0x41, 0x2F, 0x6E, 0x10, 0x83, 0xA7, 0x09}};

}  // namespace Ide
