/*
 * Holds a tree as items owned by their parents, with the top level in roots_, and models the
 * selection, expansion and context menu on it. Create loads the title and then calls Fill, where a
 * derived tree inserts its items. Double clicks and expansions go back to the derived tree through
 * ItemActivated and Expand. selected_ points into the tree without owning anything.
 */
#include "WindowsSDK/Benchhand/ToolWindows/CTreeTabCtrl.h"

#include <functional>

#include "WindowsSDK/Benchhand/Workspace.h"

namespace Benchhand::ToolWindows {

CTreeTabCtrl::CTreeTabCtrl(int titleString, int menuNumber, ImageList images)
    : titleString_(titleString), menuNumber_(menuNumber), images_(images) {
  font = kSansSerif9;
}

bool CTreeTabCtrl::Create(const Rect& where, Window* owner) {
  title_ = LoadString(titleString_);
  parent = owner;
  rect = where;
  visible = false;
  created = true;
  Fill();
  return true;
}

TreeItem* CTreeTabCtrl::InsertRootItem(const std::string& itemText, bool withPackage) {
  auto item = std::make_unique<TreeItem>();
  const std::string package = withPackage ? CurrentWorkspace().packageName : std::string();
  // Package "Notes" and text "Heap" give "Notes Heap"; without a package name the text stands
  // alone.
  item->text = package.empty() ? itemText : package + " " + itemText;
  item->bold = true;
  item->imagesOnRequest = true;
  item->hasButton = true;
  TreeItem* root = item.get();
  // Goes in at the front, so a later root item comes before an earlier one. The returned pointer
  // stays good as the vector moves, since only the owning pointers move.
  roots_.insert(roots_.begin(), std::move(item));
  return root;
}

TreeItem* CTreeTabCtrl::InsertItem(TreeItem* under, const std::string& itemText, int image, int selectedImage,
                                   void* data) {
  auto item = std::make_unique<TreeItem>();
  item->text = itemText;
  item->image = image;
  item->selectedImage = selectedImage;
  item->data = data;
  item->parent = under;
  TreeItem* made = item.get();
  // Without a parent the item becomes a top-level one, after those already there.
  if (under) {
    under->hasButton = true;
    under->children.push_back(std::move(item));
  } else {
    roots_.push_back(std::move(item));
  }
  return made;
}

void CTreeTabCtrl::DeleteAllItems() {
  roots_.clear();
  // The selection pointed into the items just freed. Other kept TreeItem pointers are dead as
  // well, while the data pointers are not freed here.
  selected_ = nullptr;
}

int CTreeTabCtrl::ImageOf(const TreeItem& item) const {
  if (item.imagesOnRequest) return item.expanded ? 1 : 0;
  return &item == selected_ ? item.selectedImage : item.image;
}

void CTreeTabCtrl::ToggleExpansion(TreeItem* item) {
  if (!item) return;
  if (item->expanded) {
    item->expanded = false;
    return;
  }
  // Expand is asked while the item still counts as collapsed, and true leaves it so. Collapsing
  // asks nobody.
  if (Expand(item)) return;
  item->expanded = true;
}

void CTreeTabCtrl::DoubleClick() {
  if (selected_) ItemActivated(selected_->data);
}

void CTreeTabCtrl::ShowMenuAt(Point screen) {
  if (menuNumber_ == 0) return;
  // Until the first showing Menu() is empty, and this load replaces anything put there; later
  // changes last, because the menu is not loaded again.
  if (!menuLoaded_) {
    menu_ = LoadMenu(menuNumber_);
    menuLoaded_ = true;
    ++menuLoads_;
  }
  // The record takes a copy of the menu, so later changes do not alter it.
  menusShown_.push_back({menu_, screen});
}

void CTreeTabCtrl::ContextMenuMessage(Point screen) { ShowMenuAt(screen); }

void CTreeTabCtrl::RightButtonDown() {
  const Point corner = ScreenOrigin();
  ShowMenuAt({corner.x + 5, corner.y + 5});
}

void CTreeTabCtrl::KeyDown(int virtualKey, bool shift) {
  if (virtualKey == kF10 && shift) RightButtonDown();
}

std::string CTreeTabCtrl::Render() const {
  std::string out;
  std::function<void(const TreeItem&, int)> line = [&](const TreeItem& item, int depth) {
    out.append(size_t(depth) * 2, ' ');
    if (item.hasButton) out += item.expanded ? "- " : "+ ";
    out += "[" + std::to_string(ImageOf(item)) + "] ";
    out += item.bold ? "*" + item.text + "*" : item.text;
    out += "\n";
    // Children are listed under collapsed items too, so the text shows the whole tree.
    for (const auto& child : item.children) line(*child, depth + 1);
  };
  for (const auto& root : roots_) line(*root, 0);
  return out;
}

}  // namespace Benchhand::ToolWindows
