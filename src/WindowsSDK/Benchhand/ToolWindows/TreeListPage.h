// A page of the memory window: a tree beside the details list it fills,
// titled from a string.
#pragma once

#include <string>

#include "WindowsSDK/Benchhand/ToolWindows/CSplitTreeCtrl.h"

namespace Benchhand::ToolWindows {

template <typename TreeType, typename ListType, int TitleString>
class TreeListPage : public CSplitTreeCtrl {
 public:
  static constexpr int kTitleString = TitleString;
  bool Create(const Rect& where, Window* owner) {
    title_ = LoadString(TitleString);
    text = title_;
    tree_.SetDetailsList(&list_);
    const Rect pane = RectOfSize(0, 0, where.Width() / 3, where.Height());
    if (!list_.Create(pane, this) || !tree_.Create(pane, this)) return false;
    tree_.Show();
    return CSplitTreeCtrl::Create(where, owner, &tree_, &list_);
  }
  const std::string& Title() const { return title_; }
  TreeType& Tree() { return tree_; }
  ListType& List() { return list_; }

 protected:
  std::string title_;
  // The list goes after the tree, whose fill may still run into it.
  ListType list_;
  TreeType tree_;
};

}  // namespace Benchhand::ToolWindows
