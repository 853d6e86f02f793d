#include "WindowsSDK/Benchhand/ToolWindows/CClusterTreeCtrl.h"

#include "WindowsSDK/Benchhand/DebugTarget.h"

namespace Benchhand::ToolWindows {

CClusterTreeCtrl::CClusterTreeCtrl() : CTreeTabCtrl(118, 125, ImageList{148, 16, 0xFF0000}) {}

void CClusterTreeCtrl::Fill() {
  ++fills;
  entries_.clear();
  TreeItem* root = InsertRootItem("clusters", false);
  struct Listing {
    CClusterTreeCtrl* tree;
    TreeItem* root;
  } listing{this, root};
  // Without a debug target nothing is listed: the root alone.
  ListClustersInto(
      [](void* context, const ClusterEntry& cluster) {
        auto* l = static_cast<Listing*>(context);
        auto entry = std::make_unique<Entry>();
        entry->name = cluster.name ? cluster.name : "";
        entry->reference = cluster.reference;
        l->tree->InsertItem(l->root, entry->name, 5, 5, entry.get());
        l->tree->entries_.push_back(std::move(entry));
      },
      &listing);
}

void CClusterTreeCtrl::ItemActivated(void* data) {
  auto* entry = static_cast<Entry*>(data);
  if (!entry || entry->name.empty() || !list_) return;
  list_->FillCluster(entry->reference);
}

void CClusterTreeCtrl::Refresh() {
  DeleteAllItems();
  Fill();
  ++repaints;
}

void CClusterTreeCtrl::MenuCommand(int command) {
  if (command == kRefreshCommand) Refresh();
}

}  // namespace Benchhand::ToolWindows
