// A tree control used as a page or a pane: a bold root item, open and
// closed folder images, and a context menu loaded on first use. The
// derived trees fill it, take the double-clicked item's data and decide
// whether an item may expand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

struct TreeItem {
  std::string text;
  bool bold = false;
  // Images asked for when shown: 1 expanded, 0 collapsed.
  bool imagesOnRequest = false;
  int image = 0;
  int selectedImage = 0;
  bool expanded = false;
  bool hasButton = false;
  void* data = nullptr;
  TreeItem* parent = nullptr;
  std::vector<std::unique_ptr<TreeItem>> children;
};

class CTreeTabCtrl : public Window {
 public:
  CTreeTabCtrl(int titleString, int menuNumber, ImageList images);
  ~CTreeTabCtrl() override = default;

  // Loads the title, creates the tree (hidden until shown, with buttons and
  // lines), attaches the images and fills it.
  bool Create(const Rect& where, Window* owner);

  virtual void Fill() {}
  virtual void ItemActivated(void* /*data*/) {}
  // True cancels the expansion.
  virtual bool Expand(TreeItem* /*item*/) { return false; }

  // The first top-level item, bold; "<package> <text>" when with package
  // and the workspace names one.
  TreeItem* InsertRootItem(const std::string& itemText, bool withPackage);
  // A child at the end.
  TreeItem* InsertItem(TreeItem* under, const std::string& itemText, int image, int selectedImage, void* data);
  void DeleteAllItems();

  int ImageOf(const TreeItem& item) const;
  // The user opens or closes an item's branch.
  void ToggleExpansion(TreeItem* item);
  void Select(TreeItem* item) { selected_ = item; }
  TreeItem* Selected() const { return selected_; }
  void DoubleClick();

  // The context menu: at the point given, or at the tree's corner + (5, 5)
  // for a right press and Shift+F10.
  void ContextMenuMessage(Point screen);
  void RightButtonDown();
  void KeyDown(int virtualKey, bool shift);
  static constexpr int kF10 = 0x79;
  // The menus shown, in order, each with where it opened.
  struct ShownMenu {
    std::vector<MenuItem> items;
    Point at;
  };
  const std::vector<ShownMenu>& MenusShown() const { return menusShown_; }
  int MenuLoads() const { return menuLoads_; }
  std::vector<MenuItem>& Menu() { return menu_; }

  const std::vector<std::unique_ptr<TreeItem>>& Roots() const { return roots_; }
  const std::string& Title() const { return title_; }
  const ImageList& Images() const { return images_; }
  // One line an item, depth by two blanks: "[image] text", bold as *text*,
  // "+" before a collapsed item with a button, "-" before an expanded one.
  std::string Render() const;

 private:
  void ShowMenuAt(Point screen);

  int titleString_;
  int menuNumber_;
  ImageList images_;
  std::string title_;
  std::vector<MenuItem> menu_;
  bool menuLoaded_ = false;
  int menuLoads_ = 0;
  std::vector<ShownMenu> menusShown_;
  std::vector<std::unique_ptr<TreeItem>> roots_;
  TreeItem* selected_ = nullptr;
};

}  // namespace Benchhand::ToolWindows
