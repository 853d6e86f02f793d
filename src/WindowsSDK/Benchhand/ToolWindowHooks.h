// Where the add-in's commands reach its tool windows. The windows are a
// library built over this one, so the module that carries both fills the
// hooks in when it is loaded; without them a command that would open a
// window answers that it is not implemented.
#pragma once

#include <cstdint>

namespace Benchhand {

struct ToolWindowHooks {
  // Runs the command method `dispid` that opens a window (2 to 6, 29, 30);
  // the simulator link is connected.
  void (*runCommand)(int32_t dispid) = nullptr;
  // The add-in's end: every window goes.
  void (*shutdown)() = nullptr;
};

void SetToolWindowHooks(const ToolWindowHooks& hooks);
const ToolWindowHooks& TheToolWindowHooks();
// Whether `dispid` is one of the methods that open a tool window.
bool OpensToolWindow(int32_t dispid);

}  // namespace Benchhand
