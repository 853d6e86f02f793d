#include "WindowsSDK/Benchhand/MakefileDb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostPath.h"

namespace Benchhand {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

std::string BaseName(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool TokenCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '$' || c == '(' || c == ')' ||
         c == '.';
}

const char* const kVariables[] = {"ODEF_X_FILES", "CDEF_X_FILES", "CPP_O_FILES", "CPP_O_FILES_NP", "OTHER_FILES"};

struct Assignment {
  std::string variable;
  std::vector<std::string> values;
};

// The makefile's assignments to the variables the database keeps.
std::vector<Assignment> Assignments(const std::string& text) {
  std::vector<Assignment> found;
  bool assigning = false, valuesStarted = false;
  std::string token;
  bool inToken = false;
  auto endToken = [&] {
    if (!inToken) return;
    inToken = false;
    if (!assigning) {
      const bool kept = token == "PACKAGE_NAME" || std::find(std::begin(kVariables), std::end(kVariables), token) !=
                                                       std::end(kVariables);
      if (kept) {
        assigning = true;
        valuesStarted = false;
        found.push_back({token, {}});
      }
    } else if (valuesStarted && !token.empty()) {
      found.back().values.push_back(token);
    }
    token.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      const bool lineEnd = next == '\n' || (next == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
      if (lineEnd && next == '\r') ++i;
      if (inToken && !lineEnd) token += next;  // an escaped character stands for itself
      continue;                                // outside a token both are dropped
    }
    if (c == '#') {
      endToken();
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    if (c == '\n') {
      endToken();
      assigning = false;
      continue;
    }
    if (TokenCharacter(c)) {
      inToken = true;
      token += c;
      continue;
    }
    endToken();
    if (c == '=' && assigning) valuesStarted = true;
  }
  endToken();
  return found;
}

// The text between a line's first and last double quote, or "".
std::string Quoted(const std::string& line) {
  const size_t first = line.find('"'), last = line.rfind('"');
  if (first == std::string::npos || last == first) return "";
  return line.substr(first + 1, last - first - 1);
}

bool IsReadStatement(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  return line.compare(at, 4, "read") == 0 && !Quoted(line).empty();
}

}  // namespace

std::string MakefileDb::SourceName(const std::string& entry) {
  std::string name;
  for (size_t i = 0; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '$' && i + 1 < entry.size() && entry[i + 1] == '(') {
      const size_t close = entry.find(')', i);
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.') name += c;
  }
  // Only the last dot stays: it starts the extension.
  const size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
  if (dot == std::string::npos) return base;
  const std::string extension = Lower(name.substr(dot));
  if (extension == ".cx") return base + ".cdef";
  if (extension == ".ox") return base + ".odef";
  if (extension == ".o" || extension == ".no") return base + ".cpp";
  return base;
}

std::string MakefileDb::EntryFor(const std::string& name, const std::string& path) {
  if (EndsWith(name, ".odef")) return "$(LOCALE_DIR)\\" + BaseName(name) + ".ox";
  if (EndsWith(name, ".cdef")) return "$(INTERMEDIATE_DIR)\\" + BaseName(name) + ".cx";
  if (EndsWith(name, ".cpp")) return "$(INTERMEDIATE_DIR)\\" + BaseName(name) + ".o";
  return path;
}

void MakefileDb::Load(const std::string& path) {
  path_.clear();
  packageName_.clear();
  for (FileMap& list : lists_) list.clear();
  modified_ = false;

  path_ = path;  // written there once a list changes, even when it is missing now
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The project's makefile under another name: the first "*.mak" of the
    // folder in name order.
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
      if (item.is_regular_file(error) && EndsWith(item.path().filename().string(), ".mak"))
        found.push_back(item.path().string());
    if (found.empty()) return;
    path_ = *std::min_element(found.begin(), found.end());
    in.open(path_, std::ios::binary);
    if (!in) return;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();

  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) break;
  }
  if (line != kMakefileHeader) {
    const std::string refused = path_;
    path_.clear();
    throw CMakefileDbException("\"" + refused + "\" is not a generated package makefile");
  }

  for (const Assignment& assignment : Assignments(text)) {
    for (const std::string& value : assignment.values) {
      const std::string name = SourceName(value);
      if (name.empty()) continue;
      if (assignment.variable == "PACKAGE_NAME") {
        packageName_ = name;
      } else if (assignment.variable == "OTHER_FILES") {
        Of(MakefileList::kOtherFiles)[name] = name;
      } else {
        const MakefileList list = assignment.variable == "ODEF_X_FILES"   ? MakefileList::kObjectDefinitions
                                  : assignment.variable == "CDEF_X_FILES" ? MakefileList::kClassDefinitions
                                  : assignment.variable == "CPP_O_FILES"  ? MakefileList::kPackageSources
                                                                          : MakefileList::kPlainSources;
        Of(list)[name] = EntryFor(name, name);
      }
    }
  }
}

void MakefileDb::AddFile(const std::string& name, const std::string& path) {
  const MakefileList list = EndsWith(name, ".odef")   ? MakefileList::kObjectDefinitions
                            : EndsWith(name, ".cdef") ? MakefileList::kClassDefinitions
                            : EndsWith(name, ".cpp")  ? MakefileList::kPackageSources
                                                      : MakefileList::kOtherFiles;
  Of(list)[name] = EntryFor(name, path);
  modified_ = true;
}

void MakefileDb::RemoveFile(const std::string& name) {
  for (FileMap& list : lists_)
    if (list.erase(name) != 0) break;
  modified_ = true;
}

void MakefileDb::RemoveAll() {
  for (FileMap& list : lists_) list.clear();
  modified_ = true;
}

std::vector<std::pair<MakefileList, std::pair<std::string, std::string>>> MakefileDb::Entries() const {
  std::vector<std::pair<MakefileList, std::pair<std::string, std::string>>> all;
  for (int i = 0; i < 5; ++i)
    for (const auto& entry : lists_[i]) all.push_back({static_cast<MakefileList>(i), entry});
  return all;
}

std::string MakefileDb::Folder() const {
  const fs::path path(path_);
  return path.has_parent_path() ? path.parent_path().string() : ".";
}

std::vector<std::string> MakefileDb::LinesOf(const std::string& name) const {
  std::vector<std::string> lines;
  std::ifstream in(fs::path(Folder()) / name, std::ios::binary);
  if (!in) return lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void MakefileDb::Visit(std::string name, std::vector<std::string>& remaining,
                       std::vector<std::string>& order) {
  remaining.erase(std::find(remaining.begin(), remaining.end(), name));
  for (const std::string& line : LinesOf(name)) {
    if (!IsReadStatement(line)) continue;
    const std::string read = Quoted(line);
    if (std::find(remaining.begin(), remaining.end(), read) != remaining.end()) {
      Visit(read, remaining, order);
    } else if (std::find(order.begin(), order.end(), read) != order.end()) {
      // written already
    } else if (read == "OrvikTavel.cdef") {
    } else if (read == "Connection.cdef") {
      usesConnection_ = true;
    } else if (messages_) {
      std::error_code error;
      messages_(kCircularDependencyTitle,
                fs::exists(fs::path(Folder()) / read, error)
                    ? "Found a circular set of read statements in the .cdef files: " + name + " and " + read
                    : "Missing file: " + read);
    }
  }
  order.push_back(name);
}

std::vector<std::string> MakefileDb::ClassesInReadOrder() {
  std::vector<std::string> remaining, order;
  for (const auto& [name, entry] : List(MakefileList::kClassDefinitions)) remaining.push_back(name);
  while (!remaining.empty()) Visit(remaining.front(), remaining, order);
  return order;
}

std::string MakefileDb::Generate() {
  usesConnection_ = false;
  // A package source that includes no system header is built as a plain one.
  FileMap& sources = Of(MakefileList::kPackageSources);
  for (auto entry = sources.begin(); entry != sources.end();) {
    const std::vector<std::string> lines = LinesOf(entry->first);
    const bool includesSystem = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("#include") != std::string::npos && line.find("OrvikTavel.h") != std::string::npos;
    });
    if (includesSystem) {
      ++entry;
    } else {
      Of(MakefileList::kPlainSources)[entry->first] = entry->second;
      entry = sources.erase(entry);
    }
  }

  std::string out = std::string(kMakefileHeader) + "\n#\t** DO NOT EDIT **\n\nPACKAGE_NAME=" + packageName_ + "\n";
  auto section = [&out](const char* variable, const std::vector<std::string>& values) {
    out += std::string(variable) + "=\\\n";
    for (const std::string& value : values) out += "\t" + value + "\\\n";
    out += "#\n\n";
  };
  auto values = [](const FileMap& list) {
    std::vector<std::string> all;
    for (const auto& [name, entry] : list) all.push_back(entry);
    return all;
  };
  const FileMap& classes = List(MakefileList::kClassDefinitions);
  std::vector<std::string> classEntries;
  for (const std::string& name : ClassesInReadOrder()) classEntries.push_back(classes.at(name));
  section("CDEF_X_FILES", classEntries);
  section("ODEF_X_FILES", values(List(MakefileList::kObjectDefinitions)));
  section("CPP_O_FILES", values(sources));
  if (!List(MakefileList::kPlainSources).empty()) section("CPP_O_FILES_NP", values(List(MakefileList::kPlainSources)));
  section("OTHER_FILES", values(List(MakefileList::kOtherFiles)));
  if (usesConnection_) out += std::string(kInternetKitSwitch) + "\n";
  out += "!include \"$(HALVARDSDK)\\scripts\\crateseer\\MakePackage\"\n";
  out += "\n# Extra dependecy rules:\n# ----------------------";
  if (!List(MakefileList::kObjectDefinitions).empty()) {
    out += "\n# Dependecy rules between cdef and odef files\n";
    for (const auto& [name, entry] : List(MakefileList::kObjectDefinitions))
      for (const std::string& line : LinesOf(name))
        if (IsReadStatement(line))
          if (auto read = classes.find(Quoted(line)); read != classes.end()) out += name + ": " + read->second + "\n";
  }
  if (!sources.empty()) {
    out += "\n# Dependecy rules between cdef and cpp files\n";
    for (const auto& [name, entry] : sources)
      for (const std::string& line : LinesOf(name)) {
        if (line.find("#include") == std::string::npos) continue;
        const std::string included = Quoted(line);
        if (!EndsWith(included, ".xh") && !EndsWith(included, ".xph")) continue;
        if (auto read = classes.find(BaseName(included) + ".cdef"); read != classes.end())
          out += name + ": " + read->second + "\n";
      }
  }
  // Text mode: every line end as a carriage return and a line feed.
  std::string crlf;
  crlf.reserve(out.size() + out.size() / 16);
  for (char c : out) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

bool MakefileDb::Save() {
  if (!modified_) return true;
  const std::string bytes = Generate();
  if (!Host::WriteWholeFile(Host::TypedPath(path_), bytes)) return false;
  modified_ = false;
  return true;
}

}  // namespace Benchhand
