// The open workspace as the add-in follows it: the IDE's folder, the
// package its makefile builds, and where that package's symbol file lies,
// loaded into the debugger offline (package reference 0) so that its
// classes can be shown before the simulator runs it. The workspace opens
// and closes with the IDE's events; a finished build loads it again.
#pragma once

#include <string>

namespace Benchhand {

// The folder a configuration builds into and its locale: "win32/" or
// "zantor/" for the target words (either capitalisation), then "Debug/" or
// "Release/"; the first of "USA", "Japan", "France" in the name, or none.
struct ConfigurationFolders {
  std::string resultFolder;
  std::string locale;
};
ConfigurationFolders FoldersOfConfiguration(const std::string& configuration);

// What is known of the workspace; texts empty when unknown.
struct WorkspaceView {
  std::string folder;
  bool makefileLoaded = false;
  std::string packageName;
  std::string projectFolder;
  std::string packageDebugPath;
};
WorkspaceView CurrentWorkspace();

// The IDE's events.
void WorkspaceOpened();
void WorkspaceClosed();
void BuildFinished();

// The workspace's package symbol file, offline, when its path is known.
void LoadWorkspacePackageSymbols();
// Forgets the makefile data, the package names and the recorded reference.
void CloseWorkspaceData();

}  // namespace Benchhand
