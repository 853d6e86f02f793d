// The clusters of the running simulator: a root "clusters" and one child
// per cluster as the debug target lists them. Double-clicking a cluster
// fills the details list beside the tree with its objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTreeTabCtrl.h"

namespace Benchhand::ToolWindows {

class CClusterTreeCtrl : public CTreeTabCtrl {
 public:
  static constexpr int kRefreshCommand = 32773;

  CClusterTreeCtrl();
  void SetDetailsList(CClusterDetailsList* list) { list_ = list; }

  void Fill() override;
  void ItemActivated(void* data) override;
  // Deletes every item, fills the tree again and repaints it at once.
  void Refresh();
  // A command of the context menu.
  void MenuCommand(int command);

  struct Entry {
    std::string name;
    uint32_t reference = 0;
  };
  const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }
  int fills = 0;
  int repaints = 0;

 private:
  CClusterDetailsList* list_ = nullptr;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace Benchhand::ToolWindows
