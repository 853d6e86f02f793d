// The makefile database: the source files of a package project as its
// generated makefile lists them (class definitions, object definitions,
// package sources, plain sources that include no system header, other
// files), read from the makefile when the workspace opens and written back in
// the makefile's fixed layout when a list has changed.
//
// Files that the lists name (to follow read statements and includes) are
// looked for in the project folder, the makefile's own folder.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Benchhand {

// A makefile whose first non-empty line is not the generated header.
class CMakefileDbException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kMakefileHeader = "# Orvik Developer Generated Makefile";
inline constexpr const char* kCircularDependencyTitle = "Circular Dependency";
// The line written when a class definition file reads the connection class:
// it switches on the internet add-on kit in the kit's build script.
inline constexpr const char* kInternetKitSwitch = "USE_INTERNET_KIT = 1";

enum class MakefileList { kObjectDefinitions, kClassDefinitions, kPackageSources, kPlainSources, kOtherFiles };

class MakefileDb {
 public:
  using FileMap = std::map<std::string, std::string>;  // source file name -> makefile entry
  // A message box the database shows: its title and text.
  using MessageSink = std::function<void(const std::string& title, const std::string& text)>;

  explicit MakefileDb(MessageSink messages = {}) : messages_(std::move(messages)) {}

  // Reads the makefile at `path` (a host path). When it cannot be opened,
  // the first "*.mak" of its folder is read instead; with none, the database
  // stays empty and a change is saved to `path`. Throws CMakefileDbException
  // for a file that is not a generated makefile; the database is then empty
  // and has no makefile.
  void Load(const std::string& path);
  // Writes the makefile back when a list has changed; false when it could not
  // be written (the makefile is then as it was). The new contents take the
  // old ones' place in one step, in the makefile's own folder.
  bool Save();
  // The makefile's bytes as Save writes them (the lists are sorted into the
  // written order as Save does, and reads are followed in the project folder).
  std::string Generate();

  void AddFile(const std::string& name, const std::string& path);
  void RemoveFile(const std::string& name);
  void RemoveAll();

  // Every entry, list after list: object definitions, class definitions,
  // package sources, plain sources, other files.
  std::vector<std::pair<MakefileList, std::pair<std::string, std::string>>> Entries() const;
  const FileMap& List(MakefileList list) const { return lists_[static_cast<int>(list)]; }

  const std::string& PackageName() const { return packageName_; }
  void SetPackageName(const std::string& name) { packageName_ = name; }
  const std::string& Path() const { return path_; }
  bool Modified() const { return modified_; }

  // The file name a makefile entry stands for: variable references and odd
  // characters dropped, the built form's extension mapped back to the
  // source's (".cx" .cdef, ".ox" .odef, ".o" and ".no" .cpp), any other
  // extension dropped.
  static std::string SourceName(const std::string& entry);
  // The entry AddFile stores for a source file.
  static std::string EntryFor(const std::string& name, const std::string& path);

 private:
  FileMap& Of(MakefileList list) { return lists_[static_cast<int>(list)]; }
  std::string Folder() const;
  std::vector<std::string> LinesOf(const std::string& name) const;
  std::vector<std::string> ClassesInReadOrder();
  void Visit(std::string name, std::vector<std::string>& remaining, std::vector<std::string>& order);

  std::string path_;
  std::string packageName_;
  FileMap lists_[5];
  bool modified_ = false;
  bool usesConnection_ = false;
  MessageSink messages_;
};

}  // namespace Benchhand
