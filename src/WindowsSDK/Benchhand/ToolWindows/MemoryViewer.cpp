#include "WindowsSDK/Benchhand/ToolWindows/MemoryViewer.h"

namespace Benchhand::ToolWindows {

void MemoryViewer::InitPages() {
  if (!clusters_.Create(PageArea(), this)) return;
  AddPage(clusters_.Title(), 0, &clusters_);
}

}  // namespace Benchhand::ToolWindows
