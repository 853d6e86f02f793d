// The add-in's commands that open tool windows, as the module wires them to
// its command object: the Logging and Testing sheets and the two lookup
// dialogs run modally with the IDE's window host playing the user; the
// "Memory" window and the Dump Object windows are shown through the host,
// which may ask for their text at any time.
#pragma once

#include <cstdint>

namespace Benchhand::ToolWindows {

// Fills the add-in's tool-window hooks (once; again is harmless) and lets
// the windows take the IDE's editor selection from its window host.
void InstallToolWindowCommands();
// Runs command method 2 to 6, 29 or 30 on the IDE's thread; the simulator
// link is connected.
void RunToolWindowCommand(int32_t dispid);
// The add-in's end: the Dump Object windows close and the memory window goes.
void CloseToolWindows();

}  // namespace Benchhand::ToolWindows
