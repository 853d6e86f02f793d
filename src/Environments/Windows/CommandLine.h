// The simulator's command line: package files to install after booting,
// and the options. One table decides every option by its letter (without
// regard to case) and the exact rest:
//   -install <file>              the file is a package to install
//   -no-visible-window           the window is never shown
//   -no-development-tools        development tools off
//   -n<anything else>            ignored
//   -open <file>                 "##CMD=OPEN <file>" is written to the
//                                4096-byte area "Halvard QEN SharedMemory"
// "/" may stand for "-" in the forms above (a path of this host begins with
// "/": any other argument that does is a package file). Anything else, or -install or -open without a file
// after it, is a usage error: the error box 65, and the program ends with 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/HostSharedMemory.h"

inline constexpr const char* kSingleInstanceAreaName = "Halvard QEN SharedMemory";
inline constexpr size_t kSingleInstanceAreaSize = 4096;

// The desktop's splitting of one command line: at blanks; an argument that
// begins with a double quote runs to the next one, without the quotes;
// empty arguments are skipped; a line that begins with a blank has none.
std::vector<std::string> SplitCommandLine(const std::string& line);

struct CommandLineOptions {
  bool usageError = false;
  bool noVisibleWindow = false;
  bool noDevelopmentTools = false;
};
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The package files queued so far, in order.
const std::vector<std::string>& PackageFileQueue();
// Checks that the file is a frozen package (its first bytes 00 53 41 4C
// "TCOD") and queues it; a missing file or another kind shows its error box
// and is reported on standard error, naming the file.
bool QueuePackageFile(const std::string& path);
// What installs one package file (nullptr: InstallPackageFile); the queue
// is emptied either way.
using PackageFileInstaller = void (*)(const std::string& path);
void SetPackageFileInstaller(PackageFileInstaller installer);
// Installs each queued file in order and empties the queue (finish booting's
// last step); each file installed or refused is one line on standard error.
void InstallQueuedPackageFiles();

// The single-instance area while it is open ("-open" was given).
const Host::SharedMemory* SingleInstanceArea();
void CloseSingleInstanceArea();

// As at the program's start: nothing queued, no area.
void ResetCommandLine();
