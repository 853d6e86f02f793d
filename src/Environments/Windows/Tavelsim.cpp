// The simulator program: the shell's start-up over this process.
#include "Environments/Windows/SimulatorShell.h"
#include "Platform/Host/HostProcess.h"

int main(int argc, char** argv) {
  TavelsimStart start;
  start.arguments.assign(argv + 1, argv + argc);
  start.programPath = Host::ProgramPath();
  if (start.programPath.empty()) start.programPath = argv[0];
  start.logToFile = true;
  return RunTavelsim(start);
}
