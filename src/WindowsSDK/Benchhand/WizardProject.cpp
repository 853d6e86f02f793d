/*
 * Turns wizard templates into a project in memory, composes the workspace-options text, and puts
 * finished files on disk. ExpandProject expands the file list first and then each template it
 * names, stopping at the first error with no files left in the result. WriteProjectFiles works in
 * three passes: check that the final names are free, write temporaries, move them into place.
 * Errors travel as text, where an empty string means success, while messages are notes that do not
 * stop the expansion.
 */
#include "WindowsSDK/Benchhand/WizardProject.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"

namespace Benchhand {
namespace {

namespace fs = std::filesystem;

std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// An undefined macro reads as empty text, the same as one defined empty.
std::string Macro(const MacroDictionary& macros, const std::string& name) {
  auto found = macros.find(name);
  return found == macros.end() ? "" : found->second;
}

// "" when nothing has the name `path` (not even a link that leads nowhere),
// else why it cannot be used.
std::string Taken(const fs::path& path, const char* what) {
  // The status of a link itself is taken, so a dangling link still counts as occupying the name.
  // With the error code passed in, a failed lookup comes back as type none instead of an
  // exception, and it is reported as an error rather than treated as a free name.
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  if (type == fs::file_type::not_found) return "";
  const std::string name = "\"" + path.filename().string() + "\" ";
  if (type == fs::file_type::none)
    return name + "cannot be looked for (" + error.message() + "): the project has not been written";
  return name + what + ": the project has not been written";
}

}  // namespace

ExpandedProject ExpandProject(const TemplateSource& templates, const MacroDictionary& macros, const RawCopy& raw) {
  ExpandedProject project;
  const auto listSource = templates("NEWPROJ.INF");
  if (!listSource) {
    project.error = "the file list NEWPROJ.INF is missing";
    return project;
  }
  const ExpandedTemplate listText = ExpandTemplate(*listSource, macros);
  if (!listText.Sound()) {
    project.error = "NEWPROJ.INF, " + listText.error;
    return project;
  }
  const FileList list = ReadFileList(listText.text);
  if (!list.error.empty()) {
    project.error = "NEWPROJ.INF, " + list.error;
    return project;
  }
  std::set<std::string> names;
  for (const FileListEntry& entry : list.entries) {
    const std::string name = Capitals(entry.templateName);
    const auto source = templates(name);
    if (!source) {
      project.error = "the template " + name + " is missing";
      project.files.clear();
      return project;
    }
    // A destination must be a plain name inside the project folder, so separators, "." and ".."
    // are refused. Names are compared in capitals: after "Main.cpp", an entry "MAIN.CPP" fails to
    // insert and ends the expansion. The insertion comes last, so it runs only for names that
    // passed the other tests.
    if (entry.destination.find_first_of("/\\") != std::string::npos || entry.destination == "." ||
        entry.destination == ".." || !names.insert(Capitals(entry.destination)).second) {
      project.error = "the file name \"" + entry.destination + "\" cannot be given to " + name;
      project.files.clear();
      return project;
    }
    if (entry.raw) {
      // Raw bytes skip macro expansion. When the copier gives nothing, the file is left out and
      // the expansion goes on, with the destination name still counted as used.
      if (auto bytes = raw(*source, project.messages))
        project.files.push_back({entry.destination, *bytes, entry.addToProject});
      continue;
    }
    const ExpandedTemplate text = ExpandTemplate(*source, macros);
    if (!text.Sound()) {
      project.error = name + ", " + text.error;
      project.files.clear();
      return project;
    }
    project.files.push_back({entry.destination, text.text, entry.addToProject});
  }
  return project;
}

std::optional<std::string> WorkspaceOptions(const MacroDictionary& macros, const std::string& projectFolder,
                                            const std::optional<std::string>& sdk,
                                            std::vector<std::string>& messages) {
  if (!sdk || sdk->empty()) {
    messages.push_back(kNoSdkMessage);
    return std::nullopt;
  }
  std::string kit = *sdk;
  // One trailing backslash is dropped because the paths below add their own: "C:\Kit\" becomes
  // "C:\Kit", giving "C:\Kit\debug\win32\" and then the program.
  if (kit.back() == '\\') kit.pop_back();
  const std::string root = Macro(macros, "root");
  const std::string project = root + "Package";
  std::string out;
  auto record = [&out](const std::string& text) { out += text + "<EOR>\r\n"; };
  record("Project=" + projectFolder + "\\" + project + ".dsp");
  record("ClassView");
  record("FileView");
  record(project + " classes");
  record("&Workspace '" + project + "': 1 project(s)");
  record(project + " files");
  struct Debug {
    const char* configuration;
    const char* program;
    const char* locale;
  };
  for (const Debug& debug : {Debug{" - Win32 USA Debug", "OrvikTavel-USA.exe", "USA"},
                             Debug{" - Win32 Japan Debug", "Tavelsim.exe", "Japan"}}) {
    // With root "Demo" the first pass writes "Configuration=DemoPackage - Win32 USA Debug" and
    // ends its arguments with "win32\Debug\USA\Demo.package". The package file is named by the
    // root alone, without the "Package" suffix.
    record("Configuration=" + project + debug.configuration);
    record(std::string("Program=") + kit + "\\debug\\win32\\" + debug.program);
    record(std::string("Arguments=/install win32\\Debug\\") + debug.locale + "\\" + root + ".package");
  }
  for (const char* group : {"Source Files", "Header Files", "Resource Files"}) record(std::string("Group=") + group);
  return out;
}

std::string WriteProjectFiles(const std::string& folder, const std::vector<ProjectFile>& files) {
  std::error_code error;
  // All final names are checked before the first write, so a clash with the last file leaves the
  // folder untouched.
  for (const ProjectFile& file : files)
    if (std::string taken = Taken(fs::path(folder) / file.name, "exists already"); !taken.empty()) return taken;

  std::vector<std::pair<fs::path, fs::path>> written;  // temporary, final
  auto removeAll = [&written] {
    std::error_code ignored;
    for (const auto& [temporary, final] : written) fs::remove(temporary, ignored);
  };
  for (const ProjectFile& file : files) {
    const fs::path final = fs::path(folder) / file.name;
    // The temporary lies in the same folder as its final name: "a.cpp" is first written as
    // ".a.cpp.new". If the same name came twice in the list, the second would find this temporary
    // in the way.
    const fs::path temporary = fs::path(folder) / ("." + file.name + ".new");
    if (std::string taken = Taken(temporary, "is in the way"); !taken.empty()) {
      removeAll();
      return taken;
    }
    std::ofstream out(temporary, std::ios::binary);
    // Only temporaries that were really opened are recorded, so the clean-up removes nothing this
    // call did not open.
    if (out) written.push_back({temporary, final});
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // Closing flushes the buffered bytes, so a failure that shows only then, such as a full disk,
    // is still caught by the test below.
    out.close();
    if (!out) {
      const std::string reason = std::strerror(errno);
      removeAll();
      return "\"" + file.name + "\" cannot be written (" + reason + "): the project has not been written";
    }
  }
  // The names were free a moment ago; the move refuses one taken since.
  for (size_t i = 0; i < written.size(); ++i) {
    const Host::Result<> moved =
        Host::MoveFile(Host::TypedPath(written[i].first.string()), Host::TypedPath(written[i].second.string()));
    if (!moved) {
      // Undoes a partly finished move. If the third of five moves fails (i is 2), files 0 and 1
      // are removed under their final names and 2 to 4 under their temporary ones. The failed
      // entry belongs to the second group because it never reached its final name.
      for (size_t j = 0; j < i; ++j) fs::remove(written[j].second, error);
      for (size_t j = i; j < written.size(); ++j) fs::remove(written[j].first, error);
      return "\"" + written[i].second.filename().string() + "\" cannot be made (" +
             std::strerror(moved.error().number) + "): the project has not been written";
    }
  }
  return "";
}

}  // namespace Benchhand
