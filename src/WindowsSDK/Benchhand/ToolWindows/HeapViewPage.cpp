/*
 * Creates the heap list and tree as panes a third of the page wide, then lets the splitter place
 * them; if either pane fails, the splitter is not created.
 */
#include "WindowsSDK/Benchhand/ToolWindows/HeapViewPage.h"

namespace Benchhand::ToolWindows {

bool HeapViewPage::Create(const Rect& where, Window* owner) {
  title_ = LoadString(kTitleString);
  text = title_;
  tree_.SetDetailsList(&list_);
  const Rect pane = RectOfSize(0, 0, where.Width() / 3, where.Height());
  if (!list_.Create(pane, this) || !tree_.Create(pane, this)) return false;
  tree_.Show();
  return CSplitTreeCtrl::Create(where, owner, &tree_, &list_);
}

}  // namespace Benchhand::ToolWindows
