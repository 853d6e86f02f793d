// The heaps of the running simulator: a root "heaps", one child per
// subheap of the main heap labelled with its start address, its own
// subheaps listed when it is first expanded (an expansion that finds none
// is cancelled), and, while shown, the non-relocatable blocks.
// Double-clicking a subheap fills the heap details list.
#pragma once

#include <memory>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/CHeapDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CTreeTabCtrl.h"

namespace Benchhand::ToolWindows {

class CHeapTreeCtrl : public CTreeTabCtrl {
 public:
  static constexpr int kShowNonRelocatableCommand = 32772;
  static constexpr int kRefreshCommand = 32773;

  CHeapTreeCtrl();
  void SetDetailsList(CHeapDetailsList* list) { list_ = list; }
  void Fill() override;
  void ItemActivated(void* data) override;
  bool Expand(TreeItem* item) override;
  void Refresh();
  void MenuCommand(int command);
  bool ShowsNonRelocatable() const { return showNonRelocatable_; }

  struct Node {
    SubheapEntry entry;
    bool listed = false;
  };

 private:
  // The subheaps and blocks directly in the heap, as children of `under`.
  size_t ListInto(TreeItem* under, uint32_t heapAddress);

  CHeapDetailsList* list_ = nullptr;
  bool showNonRelocatable_ = true;
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace Benchhand::ToolWindows
