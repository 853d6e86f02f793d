/*
 * Places a tree and a list side by side with a bar between them. Create fixes the tree's width
 * once, and Resized then gives each change of width to the list.
 */
#include "WindowsSDK/Benchhand/ToolWindows/CSplitTreeCtrl.h"

namespace Benchhand::ToolWindows {

bool CSplitTreeCtrl::Create(const Rect& where, Window* owner, Window* tree, Window* list) {
  if (!tree || !list) return false;
  parent = owner;
  controlId = kFirstPaneId;
  visible = true;
  created = true;
  tree_ = tree;
  list_ = list;
  idealWidth_ = where.Width() / 3;
  tree_->parent = this;
  list_->parent = this;
  tree_->controlId = kFirstPaneId;
  list_->controlId = kFirstPaneId + 1;
  tree_->rect = RectOfSize(0, 0, where.Width() / 3, where.Height());
  list_->rect = RectOfSize(0, 0, where.Width() / 3, where.Height());
  tree_->visible = list_->visible = true;
  // The panes and the ideal width are set before this move because Resized does nothing without
  // panes.
  MoveTo(where);
  return true;
}

void CSplitTreeCtrl::Resized(int width, int height) {
  if (!tree_ || !list_) return;
  const int first = idealWidth_ < width ? idealWidth_ : width;
  tree_->MoveTo(RectOfSize(0, 0, first, height));
  // For a width of 392 the ideal is 130 and the list gets 256; at or below the ideal width the
  // tree takes everything and the list gets 0.
  const int second = width - first - kBarWidth;
  list_->MoveTo(RectOfSize(first + kBarWidth, 0, second > 0 ? second : 0, height));
}

}  // namespace Benchhand::ToolWindows
