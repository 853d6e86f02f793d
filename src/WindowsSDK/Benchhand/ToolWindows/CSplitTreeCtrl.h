// A static splitter of one row and two columns: a tree in column 0, a list
// in column 1, both made by the derived page. Column 0 is a third of the
// width; the bar and column 1 take the rest.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

class CSplitTreeCtrl : public Window {
 public:
  // The first pane identifier of a frame; a pane's is this + 16 * row + column.
  static constexpr int kFirstPaneId = 0xE900;
  static constexpr int kBarWidth = 6;

  // The panes are the derived page's; they are placed, not owned.
  bool Create(const Rect& where, Window* owner, Window* tree, Window* list);

  Window* TreePane() const { return tree_; }
  Window* ListPane() const { return list_; }
  int IdealColumnWidth() const { return idealWidth_; }

 protected:
  void Resized(int width, int height) override;

 private:
  Window* tree_ = nullptr;
  Window* list_ = nullptr;
  int idealWidth_ = 0;
};

}  // namespace Benchhand::ToolWindows
