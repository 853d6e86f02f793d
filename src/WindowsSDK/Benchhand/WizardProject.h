// What the project wizard makes of its templates: the project's files
// expanded through the file list, the workspace-options file, and writing the
// files into the project folder all or nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ProjectTemplate.h"

namespace Benchhand {

struct ProjectFile {
  std::string name;   // in the project folder
  std::string bytes;
  bool addToProject = false;
  bool operator==(const ProjectFile&) const = default;
};

// A template's text by its name in capitals ("ROOT.CDEF"), or nothing.
using TemplateSource = std::function<std::optional<std::string>(const std::string& name)>;
// The copy of a raw ("=") template: the file's bytes, or nothing when it is
// not to be written (the reason goes to the messages).
using RawCopy = std::function<std::optional<std::string>(const std::string& bytes, std::vector<std::string>& messages)>;

struct ExpandedProject {
  std::vector<ProjectFile> files;
  std::vector<std::string> messages;  // shown to the user; the project is still written
  std::string error;                  // empty when every template was there and sound
};

// Expands the file list "NEWPROJ.INF" and every template it names.
ExpandedProject ExpandProject(const TemplateSource& templates, const MacroDictionary& macros, const RawCopy& raw);

inline constexpr const char* kNoSdkMessage =
    "The HALVARDSDK environment variable must specify the location of the Orvik Tavel SDK before you can use the "
    "Crateseer; your project has not been saved!";

// The workspace-options file of the project "$$root$$Package" in
// `projectFolder` (desktop form) for the kit in `sdk` (HALVARDSDK's value,
// nothing when it is not set): the project file, the class and file view
// texts and what the two debug configurations run. Without a kit it answers
// nothing and the message above.
std::optional<std::string> WorkspaceOptions(const MacroDictionary& macros, const std::string& projectFolder,
                                            const std::optional<std::string>& sdk,
                                            std::vector<std::string>& messages);

// Writes the files into `folder` (a host path): each first under a name of
// its own beside its place, then all renamed into place. A file that exists
// already is never replaced: the project is then refused before anything is
// written. Answers "" or the error; on an error nothing of the attempt is
// left.
std::string WriteProjectFiles(const std::string& folder, const std::vector<ProjectFile>& files);

}  // namespace Benchhand
