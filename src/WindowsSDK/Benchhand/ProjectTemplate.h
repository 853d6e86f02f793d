// The project wizard's template language and its file list.
//
// A template is text in which $$name$$ is replaced by the named macro's value
// (nothing when the macro is not defined). Lines whose first word starts with
// $$ are the language's own and are never written:
//   $$// anything          a comment
//   $$IF(condition)        the lines up to the matching $$ELIF, $$ELSE or
//   $$ELIF(condition)      $$ENDIF are written only when the condition holds
//   $$ELSE                 and no earlier branch of the same $$IF was taken;
//   $$ENDIF                conditions nest.
// A condition is one or more terms joined by ||, each a macro name, true when
// the macro is defined, or ! and a macro name, true when it is not.
//
// The file list ("NEWPROJ.INF", itself expanded first) names one file a line:
// the template's name, a tab, the project file's name. A leading "+" adds the
// file to the project; a leading "=" copies the template as it is.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Benchhand {

// The wizard's macro dictionary: macro name to text.
using MacroDictionary = std::map<std::string, std::string>;

struct ExpandedTemplate {
  std::string text;
  std::string error;  // empty when the template was sound
  bool Sound() const { return error.empty(); }
};

// Expands a template. A malformed one (an unknown $$ directive, a $$ELIF,
// $$ELSE or $$ENDIF without its $$IF, a second $$ELSE, a missing $$ENDIF, a
// condition that is not names joined by ||) answers an error naming the line
// and no text. Line ends are kept as the template has them.
ExpandedTemplate ExpandTemplate(const std::string& source, const MacroDictionary& macros);

struct FileListEntry {
  std::string templateName;
  std::string destination;
  bool addToProject = false;  // "+"
  bool raw = false;           // "=": copied, not expanded
  bool operator==(const FileListEntry&) const = default;
};

struct FileList {
  std::vector<FileListEntry> entries;
  std::string error;  // empty when every line was sound
};

// Reads an expanded file list. Empty lines are skipped; a line without a tab
// or with an empty name on either side answers an error naming the line.
FileList ReadFileList(const std::string& expanded);

}  // namespace Benchhand
