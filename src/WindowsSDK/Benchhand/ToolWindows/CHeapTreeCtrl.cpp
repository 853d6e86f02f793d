#include "WindowsSDK/Benchhand/ToolWindows/CHeapTreeCtrl.h"

namespace Benchhand::ToolWindows {

CHeapTreeCtrl::CHeapTreeCtrl() : CTreeTabCtrl(131, 126, ImageList{149, 16, 0xFF0000}) {}

size_t CHeapTreeCtrl::ListInto(TreeItem* under, uint32_t heapAddress) {
  struct Listing {
    CHeapTreeCtrl* tree;
    TreeItem* under;
    size_t added = 0;
  } listing{this, under};
  ListSubheaps(
      [](void* context, const SubheapEntry& entry) {
        auto* l = static_cast<Listing*>(context);
        if (entry.nonRelocatable && !l->tree->showNonRelocatable_) return;
        auto node = std::make_unique<Node>();
        node->entry = entry;
        TreeItem* item =
            l->tree->InsertItem(l->under, HexWord(entry.start), entry.nonRelocatable ? 4 : 5,
                                entry.nonRelocatable ? 4 : 5, node.get());
        item->hasButton = !entry.nonRelocatable;
        l->tree->nodes_.push_back(std::move(node));
        ++l->added;
      },
      &listing, heapAddress);
  return listing.added;
}

void CHeapTreeCtrl::Fill() {
  nodes_.clear();
  TreeItem* root = InsertRootItem("heaps", false);
  ListInto(root, 0);
}

bool CHeapTreeCtrl::Expand(TreeItem* item) {
  auto* node = static_cast<Node*>(item->data);
  if (!node || node->entry.nonRelocatable) return node != nullptr;
  if (node->listed) return item->children.empty();
  node->listed = true;
  return ListInto(item, node->entry.start) == 0;
}

void CHeapTreeCtrl::ItemActivated(void* data) {
  auto* node = static_cast<Node*>(data);
  if (!node || node->entry.nonRelocatable || !list_) return;
  list_->FillHeap(node->entry.start);
}

void CHeapTreeCtrl::Refresh() {
  DeleteAllItems();
  Fill();
}

void CHeapTreeCtrl::MenuCommand(int command) {
  if (command == kShowNonRelocatableCommand) {
    showNonRelocatable_ = !showNonRelocatable_;
    for (MenuItem& item : Menu())
      if (item.command == kShowNonRelocatableCommand) item.checked = showNonRelocatable_;
    Refresh();
  } else if (command == kRefreshCommand) {
    Refresh();
  }
}

}  // namespace Benchhand::ToolWindows
