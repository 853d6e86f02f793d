// The memory window's heap page: the heap tree beside the heap details list.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CHeapDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CHeapTreeCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/CSplitTreeCtrl.h"

namespace Benchhand::ToolWindows {

class HeapViewPage : public CSplitTreeCtrl {
 public:
  static constexpr int kTitleString = 15;
  bool Create(const Rect& where, Window* owner);
  const std::string& Title() const { return title_; }
  CHeapTreeCtrl& Tree() { return tree_; }
  CHeapDetailsList& List() { return list_; }

 private:
  std::string title_;
  CHeapDetailsList list_;
  CHeapTreeCtrl tree_;
};

}  // namespace Benchhand::ToolWindows
