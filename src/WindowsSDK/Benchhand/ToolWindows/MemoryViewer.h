// The memory window's tab control: two page slots, tab images from bitmap
// 138, the cluster page as tab 0 and the heap page as tab 1.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CSizeableTabCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/ClusterViewPage.h"
#include "WindowsSDK/Benchhand/ToolWindows/HeapViewPage.h"

namespace Benchhand::ToolWindows {

class MemoryViewer : public CSizeableTabCtrl {
 public:
  MemoryViewer() : CSizeableTabCtrl(2, 138) {}
  void InitPages() override;
  ClusterViewPage& Clusters() { return clusters_; }
  HeapViewPage& Heaps() { return heaps_; }

 private:
  ClusterViewPage clusters_;
  HeapViewPage heaps_;
};

}  // namespace Benchhand::ToolWindows
