#include "Platform/Host/HostWindow.h"

namespace Host {

// A new client area is white, as the window-colour background paints it.
HeadlessWindow::HeadlessWindow(const WindowPlacement& placement)
    : placement_(placement), pixels_(size_t(placement.clientWidth) * placement.clientHeight, 0x00FFFFFF) {}

}  // namespace Host
