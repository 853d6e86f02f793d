// Dockhand: the desktop link program. It waits for the handheld on a serial
// port, saves the packages the handheld sends as files and sends package
// files to it. Its window shell is not here yet: a console stand-in takes
// the menu's commands from standard input (see Dockhand/ConsoleShell.h).
#include <cstdio>
#include <unistd.h>

#include "Platform/Host/HostConsole.h"
#include "Platform/Host/HostRegistry.h"
#include "desktop/Dockhand/ConsoleShell.h"
#include "desktop/Dockhand/DockhandFiles.h"
#include "desktop/Dockhand/DockhandProgram.h"
#include "desktop/Dockhand/DockhandState.h"

int main() {
  dockhand::DockhandFiles files;
  Host::Registry registry;
  dockhand::ConsoleShell shell(STDIN_FILENO, stdout);
  dockhand::DockhandState state(shell, files, registry);
  shell.Attach(state);
  dockhand::StartDockhand(state);
  shell.BuildMenu();
  shell.Run();
  int status = dockhand::EndDockhand(state);
  return Host::StandardOutputWritten("Dockhand") ? status : 1;
}
