// Dockhand: the desktop link program. It waits for the handheld on a serial
// port, saves the packages the handheld sends as files and sends package
// files to it. Its face is the window shell: the small state window, the
// taskbar icon's lines on standard error, the popup menu and the dialogs.
// Without a video driver it runs the console stand-in instead, which takes
// the menu's commands from standard input (see Dockhand/ConsoleShell.h).
#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostEventLoop.h"
#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Sdl/SdlWindow.h"
#include "desktop/Dockhand/ConsoleShell.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandProgram.h"
#include "desktop/Dockhand/DockhandState.h"
#include "desktop/Dockhand/Window/DrawnDialogs.h"
#include "desktop/Dockhand/WindowShell.h"

namespace {

uint32_t Milliseconds() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int RunWindowed(int width, int height) {
  dockhand::DockhandFiles files;
  Host::Registry registry;
  Host::EventLoop loop;
  // A thin window border is one pixel, as the desktop's is.
  const dockhand::ScreenMetrics screen{width, height, 1, 1};
  auto makeWindow = [](const Host::WindowPlacement& placement) { return Host::OpenSdlWindow(placement); };
  dockhand::DrawnDialogs dialogs(loop, makeWindow, screen);
  dockhand::WindowShell shell(loop, makeWindow, dialogs, screen, Milliseconds, stderr);
  dialogs.PassOthersTo([&shell](const Host::Message& message) { shell.Handle(message); });
  dockhand::DockhandState state(shell, files, registry);
  shell.Attach(state);
  dockhand::StartDockhand(state);
  if (!shell.Open()) {
    std::fprintf(stderr, "Dockhand: the state window cannot be made\n");
    return 1;
  }
  shell.BuildMenu();
  shell.Run();
  return dockhand::EndDockhand(state);
}

int RunOnTheConsole() {
  dockhand::DockhandFiles files;
  Host::Registry registry;
  dockhand::ConsoleShell shell(STDIN_FILENO, stdout);
  dockhand::DockhandState state(shell, files, registry);
  shell.Attach(state);
  dockhand::StartDockhand(state);
  shell.BuildMenu();
  shell.Run();
  return dockhand::EndDockhand(state);
}

}  // namespace

int main() {
  const auto desktop = Host::SdlDesktopSize();
  const int status = desktop ? RunWindowed(desktop->first, desktop->second) : RunOnTheConsole();
  return Host::StandardOutputWritten("Dockhand") ? status : 1;
}
