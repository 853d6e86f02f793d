/*
 * Creates both pages, adds a tab for each one that succeeds, and hides the heap page until its tab
 * is picked.
 */
#include "WindowsSDK/Benchhand/ToolWindows/MemoryViewer.h"

namespace Benchhand::ToolWindows {

void MemoryViewer::InitPages() {
  if (clusters_.Create(PageArea(), this)) AddPage(clusters_.Title(), 0, &clusters_);
  if (heaps_.Create(PageArea(), this)) {
    AddPage(heaps_.Title(), 1, &heaps_);
    heaps_.Hide();
  }
}

}  // namespace Benchhand::ToolWindows
