/*
 * Runs the life of a frame around one tab control: Create builds the control and its pages,
 * Resized keeps it filling the frame, and Destroy takes both down. After a failed Create or a
 * Destroy the tab control is null, so Resized and Destroy test for it.
 */
#include "WindowsSDK/Benchhand/ToolWindows/CTabbedMiniFrameWnd.h"

namespace Benchhand::ToolWindows {

CTabbedMiniFrameWnd::CTabbedMiniFrameWnd(std::unique_ptr<CSizeableTabCtrl> tabs) : tabs_(std::move(tabs)) {}

CTabbedMiniFrameWnd::~CTabbedMiniFrameWnd() = default;

bool CTabbedMiniFrameWnd::Create(const std::string& title) {
  RegisterWindowMessage("DoIdleTasks");
  text = title;
  if (!tabs_ || !tabs_->Create({400, 300, 800, 700}, this)) {
    tabs_.reset();
    return false;
  }
  tabs_->InitPages();
  created = true;
  // The frame's rectangle is its client area's: the tab control's size.
  const Rect tabRect = tabs_->rect;
  rect = RectOfSize(rect.left, rect.top, tabRect.Width(), tabRect.Height());
  Resized(rect.Width(), rect.Height());
  return true;
}

void CTabbedMiniFrameWnd::ResizeClient(int width, int height) {
  MoveTo(RectOfSize(rect.left, rect.top, width, height));
}

void CTabbedMiniFrameWnd::Resized(int width, int height) {
  if (tabs_) tabs_->MoveTo({0, 0, width, height});
}

void CTabbedMiniFrameWnd::Destroy() {
  if (tabs_) {
    // The pages are marked first because they may be members of the tab control, as in
    // MemoryViewer, and go with it.
    tabs_->DestroyPages();
    tabs_.reset();
  }
  visible = false;
  destroyed = true;
}

}  // namespace Benchhand::ToolWindows
