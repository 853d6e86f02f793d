#include "WindowsSDK/Benchhand/ToolWindows/CMemoryFrame.h"

#include <memory>

namespace Benchhand::ToolWindows {
namespace {

std::unique_ptr<CMemoryFrame> memoryWindow;

}  // namespace

CMemoryFrame* TheMemoryWindow() { return memoryWindow.get(); }

CMemoryFrame* ShowMemoryWindow() {
  if (!memoryWindow) {
    auto frame = std::make_unique<CMemoryFrame>();
    if (!frame->Create(LoadString(CMemoryFrame::kTitleString))) return nullptr;
    const Rect screen = ThePlatform().Screen();
    const int width = frame->rect.Width(), height = frame->rect.Height();
    frame->rect = RectOfSize(screen.left + (screen.Width() - width) / 2, screen.top + (screen.Height() - height) / 2,
                             width, height);
    memoryWindow = std::move(frame);
  }
  if (!memoryWindow->visible) {
    RefreshMemoryWindow();
    memoryWindow->Show();
  }
  ++memoryWindow->raised;
  return memoryWindow.get();
}

void RefreshMemoryWindow() {
  if (!memoryWindow) return;
  memoryWindow->Viewer().Clusters().Tree().Refresh();
  memoryWindow->Viewer().Heaps().Tree().Refresh();
}

void HideMemoryWindow() {
  if (memoryWindow) memoryWindow->Hide();
}

void DestroyMemoryWindow() {
  if (!memoryWindow) return;
  memoryWindow->Destroy();
  memoryWindow.reset();
}

}  // namespace Benchhand::ToolWindows
