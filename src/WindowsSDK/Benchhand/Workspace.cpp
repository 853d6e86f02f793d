/*
 * Follows the IDE's workspace events and keeps one shared record of the open workspace behind a
 * mutex. Opening asks the application for project, configuration and folder, finds the package
 * name through the makefile, and then loads the package's symbols. A finished build goes through
 * the same load again, using the remembered folder to decide whether there is anything to do. The
 * mutex is not recursive, so symbol loading starts only after it is released.
 */
#include "WindowsSDK/Benchhand/Workspace.h"

#include <unistd.h>

#include <mutex>

#include "WindowsSDK/Benchhand/AddInServices.h"
#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/PackageMakefile.h"

namespace Benchhand {
namespace {

// The workspace lock: every use of the workspace's data holds it.
std::mutex& WorkspaceMutex() {
  static std::mutex mutex;
  return mutex;
}

WorkspaceView& Workspace() {
  static WorkspaceView workspace;
  return workspace;
}

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The application's answer, or empty.
template <class Getter>
std::string Ask(Ide::Application* application, Getter getter) {
  std::string answer;
  if (!application || !Ide::Succeeded((application->*getter)(&answer))) return {};
  return answer;
}

// The caller must hold the workspace lock. The folder is deliberately not touched, so that a later
// build can try the load again.
void CloseWorkspaceDataLocked() {
  WorkspaceView& workspace = Workspace();
  workspace.makefileLoaded = false;
  workspace.packageName.clear();
  workspace.projectFolder.clear();
  workspace.packageDebugPath.clear();
  TheAddInState().SetPackageReference(-1);
}

void LoadWorkspace() {
  // Old symbols go before anything is looked up, so none remain when no makefile is found.
  ClearSymbolFiles();
  Ide::Application* application = TheAddInState().Application();
  const std::string project = Ask(application, &Ide::Application::GetActiveProjectName);
  const std::string configuration = Ask(application, &Ide::Application::GetActiveConfigurationName);
  const std::string folder = Ask(application, &Ide::Application::GetCurrentDirectory);
  if (application) application->Release();
  const ConfigurationFolders folders = FoldersOfConfiguration(configuration);
  std::string debugPath;
  {
    std::lock_guard guard(WorkspaceMutex());
    WorkspaceView& workspace = Workspace();
    workspace.folder = folder;
    // Folder "/w" and project "Demo" give "/w/MakeDemo.mak". An empty folder skips the lookup.
    const std::optional<std::string> name =
        folder.empty() ? std::nullopt : MakefilePackageName(folder + "/Make" + project + ".mak");
    if (!name) {
      CloseWorkspaceDataLocked();
      return;
    }
    workspace.makefileLoaded = true;
    workspace.packageName = *name;
    workspace.projectFolder = folder;
    // For "Demo - Win32 USA Debug" and package "Demo" this is "win32/Debug/USA/Demo", a path
    // relative to the workspace folder.
    workspace.packageDebugPath = folders.resultFolder + folders.locale + "/" + *name;
  }
  LoadWorkspacePackageSymbols();
}

}  // namespace

ConfigurationFolders FoldersOfConfiguration(const std::string& configuration) {
  ConfigurationFolders folders;
  // The target words without their first letter, so that either
  // capitalisation matches.
  if (Holds(configuration, "in32"))
    folders.resultFolder = "win32/";
  else if (Holds(configuration, "antor"))
    folders.resultFolder = "zantor/";
  folders.resultFolder += Holds(configuration, "Debug") ? "Debug/" : "Release/";
  // The order of this list decides, not the position in the name: a name holding both "Japan" and
  // "USA" gives "USA".
  for (const char* locale : {"USA", "Japan", "France"})
    if (Holds(configuration, locale)) {
      folders.locale = locale;
      break;
    }
  return folders;
}

WorkspaceView CurrentWorkspace() {
  std::lock_guard guard(WorkspaceMutex());
  return Workspace();
}

void LoadWorkspacePackageSymbols() {
  // Both texts are copied under the lock so that the loader runs without it.
  std::string path, name;
  {
    std::lock_guard guard(WorkspaceMutex());
    path = Workspace().packageDebugPath;
    name = Workspace().packageName;
  }
  // The symbol file lies at the debug path plus ".debug.x": the path has
  // no extension of its own, so one is added for the loader to replace.
  if (!path.empty()) LoadPackageSymbolFile(path + ".x", name, 0);
}

void CloseWorkspaceData() {
  std::lock_guard guard(WorkspaceMutex());
  CloseWorkspaceDataLocked();
}

void WorkspaceOpened() { LoadWorkspace(); }

void WorkspaceClosed() {
  std::lock_guard guard(WorkspaceMutex());
  // With the folder emptied, a build that finishes after closing does nothing.
  Workspace().folder.clear();
  CloseWorkspaceDataLocked();
}

void BuildFinished() {
  std::string folder;
  {
    std::lock_guard guard(WorkspaceMutex());
    folder = Workspace().folder;
  }
  if (folder.empty()) return;
  // This changes the current directory of the whole process. If it fails, the data of the last
  // load stays as it was.
  if (chdir(folder.c_str()) != 0) return;
  LoadWorkspace();
}

}  // namespace Benchhand
