#include "WindowsSDK/Benchhand/ToolWindowHooks.h"

namespace Benchhand {
namespace {

// Set once as the module loads, before any command runs.
ToolWindowHooks gHooks;

}  // namespace

void SetToolWindowHooks(const ToolWindowHooks& hooks) { gHooks = hooks; }
const ToolWindowHooks& TheToolWindowHooks() { return gHooks; }

bool OpensToolWindow(int32_t dispid) {
  switch (dispid) {
    case 2: case 3: case 4: case 5: case 6: case 29: case 30: return true;
    default: return false;
  }
}

}  // namespace Benchhand
