// The memory window's cluster page: the cluster tree beside the details
// list it fills.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CClusterTreeCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/CSplitTreeCtrl.h"

namespace Benchhand::ToolWindows {

class ClusterViewPage : public CSplitTreeCtrl {
 public:
  static constexpr int kTitleString = 16;

  bool Create(const Rect& where, Window* owner);
  const std::string& Title() const { return title_; }
  CClusterTreeCtrl& Tree() { return tree_; }
  CClusterDetailsList& List() { return list_; }

 private:
  std::string title_;
  // The list goes after the tree, whose fill may still run into it.
  CClusterDetailsList list_;
  CClusterTreeCtrl tree_;
};

}  // namespace Benchhand::ToolWindows
