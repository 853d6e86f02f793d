#include "Platform/Host/HostWindow.h"

#include <atomic>

namespace Host {
namespace {
std::atomic<uint32_t> nextHeadlessId{1};
}  // namespace

// A new client area is white, as the window-colour background paints it.
HeadlessWindow::HeadlessWindow(const WindowPlacement& placement)
    : id_(nextHeadlessId++), placement_(placement), pixels_(size_t(placement.clientWidth) * placement.clientHeight, 0x00FFFFFF) {}

void HeadlessWindow::DropFiles(const std::vector<std::string>& paths) {
  if (!acceptsDrops_ || paths.empty()) return;
  for (const std::string& path : paths) AddDroppedFile(path);
  dropWaiting_ = true;
}

void HeadlessWindow::PumpEvents(EventLoop& loop) {
  if (std::exchange(dropWaiting_, false)) loop.Post({MessageKind::kFilesDropped});
}

}  // namespace Host
