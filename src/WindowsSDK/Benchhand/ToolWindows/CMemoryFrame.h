// The "Memory" window: a tool-window frame over a MemoryViewer. One exists
// per add-in, made on first use, hidden when closed or when the simulator
// goes, destroyed at the add-in's end.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CTabbedMiniFrameWnd.h"
#include "WindowsSDK/Benchhand/ToolWindows/MemoryViewer.h"

namespace Benchhand::ToolWindows {

class CMemoryFrame : public CTabbedMiniFrameWnd {
 public:
  static constexpr int kTitleString = 117;
  CMemoryFrame() : CTabbedMiniFrameWnd(std::make_unique<MemoryViewer>()) {}
  MemoryViewer& Viewer() { return *static_cast<MemoryViewer*>(Tabs()); }
  // Times brought to the top with the focus.
  int raised = 0;
};

// "Heap Dump": makes the window on first use (centred on the screen),
// refills the cluster tree when it was not showing, shows it, and brings
// it to the top. Null when the window cannot be made.
CMemoryFrame* ShowMemoryWindow();
// Refills the cluster and heap trees when the window exists.
void RefreshMemoryWindow();
// The simulator went: the window hides.
void HideMemoryWindow();
// The add-in's end.
void DestroyMemoryWindow();
// The window, or null before the first "Heap Dump".
CMemoryFrame* TheMemoryWindow();

}  // namespace Benchhand::ToolWindows
