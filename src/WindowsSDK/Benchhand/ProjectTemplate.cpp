#include "WindowsSDK/Benchhand/ProjectTemplate.h"

#include <cctype>

namespace Benchhand {
namespace {

struct Line {
  std::string body;  // without its line end
  std::string end;   // "\r\n", "\n" or "" for a last line without one
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    if (newline == std::string::npos) {
      lines.push_back({text.substr(at), ""});
      break;
    }
    size_t bodyEnd = newline;
    if (bodyEnd > at && text[bodyEnd - 1] == '\r') --bodyEnd;
    lines.push_back({text.substr(at, bodyEnd - at), text.substr(bodyEnd, newline + 1 - bodyEnd)});
    at = newline + 1;
  }
  return lines;
}

std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

bool IsMacroName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// A condition's value, or nothing when it is malformed.
std::optional<bool> Evaluate(const std::string& condition, const MacroDictionary& macros) {
  bool any = false;
  size_t at = 0;
  while (true) {
    const size_t bar = condition.find("||", at);
    std::string term = Trim(condition.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    bool negated = false;
    if (!term.empty() && term[0] == '!') {
      negated = true;
      term = Trim(term.substr(1));
    }
    if (!IsMacroName(term)) return std::nullopt;
    any = any || (macros.count(term) != 0) != negated;
    if (bar == std::string::npos) return any;
    at = bar + 2;
  }
}

std::string Substitute(const std::string& body, const MacroDictionary& macros) {
  std::string out;
  size_t at = 0;
  while (at < body.size()) {
    const size_t open = body.find("$$", at);
    if (open == std::string::npos) break;
    const size_t close = body.find("$$", open + 2);
    if (close == std::string::npos) break;
    const std::string name = body.substr(open + 2, close - open - 2);
    if (!IsMacroName(name)) {
      // Not a macro: the first pair of dollars stands as written.
      out.append(body, at, open + 2 - at);
      at = open + 2;
      continue;
    }
    out.append(body, at, open - at);
    if (auto found = macros.find(name); found != macros.end()) out += found->second;
    at = close + 2;
  }
  out.append(body, at, std::string::npos);
  return out;
}

// One $$IF and its branches.
struct Branch {
  bool outerActive;  // the lines around the $$IF are written
  bool taken;        // a branch of it has been taken
  bool active;       // the current branch is written
  bool sawElse;
  size_t line;       // where the $$IF stands, for the message
};

ExpandedTemplate Fail(size_t line, const std::string& what) {
  return {"", "line " + std::to_string(line) + ": " + what};
}

// "(condition)" after a directive's word, or nothing.
std::optional<std::string> Parenthesised(const std::string& rest) {
  const std::string trimmed = Trim(rest);
  if (trimmed.size() < 2 || trimmed.front() != '(' || trimmed.back() != ')') return std::nullopt;
  return trimmed.substr(1, trimmed.size() - 2);
}

// $$IF and $$ELIF are followed by their condition in parentheses; a line such
// as "$$IFILE$$" begins with a macro instead.
bool StartsDirective(const std::string& word, const std::string& directive) {
  return word.rfind(directive, 0) == 0 && Trim(word.substr(directive.size())).rfind('(', 0) == 0;
}

}  // namespace

ExpandedTemplate ExpandTemplate(const std::string& source, const MacroDictionary& macros) {
  std::string out;
  std::vector<Branch> open;
  const std::vector<Line> lines = SplitLines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t number = i + 1;
    const std::string word = Trim(lines[i].body);
    const bool active = open.empty() || open.back().active;
    if (word.rfind("$$", 0) == 0) {
      if (word.rfind("$$//", 0) == 0) continue;
      if (StartsDirective(word, "$$IF")) {
        const auto condition = Parenthesised(word.substr(4));
        const auto value = condition ? Evaluate(*condition, macros) : std::nullopt;
        if (!value) return Fail(number, "malformed condition in \"" + word + "\"");
        const bool taken = active && *value;
        open.push_back({active, taken, taken, false, number});
        continue;
      }
      if (StartsDirective(word, "$$ELIF")) {
        if (open.empty()) return Fail(number, "$$ELIF without $$IF");
        Branch& branch = open.back();
        if (branch.sawElse) return Fail(number, "$$ELIF after $$ELSE");
        const auto condition = Parenthesised(word.substr(6));
        const auto value = condition ? Evaluate(*condition, macros) : std::nullopt;
        if (!value) return Fail(number, "malformed condition in \"" + word + "\"");
        branch.active = branch.outerActive && !branch.taken && *value;
        branch.taken = branch.taken || branch.active;
        continue;
      }
      if (word == "$$ELSE") {
        if (open.empty()) return Fail(number, "$$ELSE without $$IF");
        Branch& branch = open.back();
        if (branch.sawElse) return Fail(number, "a second $$ELSE");
        branch.sawElse = true;
        branch.active = branch.outerActive && !branch.taken;
        branch.taken = true;
        continue;
      }
      if (word == "$$ENDIF") {
        if (open.empty()) return Fail(number, "$$ENDIF without $$IF");
        open.pop_back();
        continue;
      }
      // A line that begins with a macro is text, as any other.
      const size_t close = word.find("$$", 2);
      if (close == std::string::npos || !IsMacroName(word.substr(2, close - 2)))
        return Fail(number, "unknown directive \"" + word + "\"");
    }
    if (active) out += Substitute(lines[i].body, macros) + lines[i].end;
  }
  if (!open.empty()) return Fail(open.back().line, "$$IF without $$ENDIF");
  return {out, ""};
}

FileList ReadFileList(const std::string& expanded) {
  FileList list;
  const std::vector<Line> lines = SplitLines(expanded);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string body = lines[i].body;
    if (Trim(body).empty()) continue;
    FileListEntry entry;
    if (body[0] == '+') {
      entry.addToProject = true;
      body.erase(0, 1);
    } else if (body[0] == '=') {
      entry.raw = true;
      body.erase(0, 1);
    }
    const size_t tab = body.find('\t');
    if (tab != std::string::npos) {
      entry.templateName = Trim(body.substr(0, tab));
      entry.destination = Trim(body.substr(tab + 1));
    }
    if (entry.templateName.empty() || entry.destination.empty()) {
      list.entries.clear();
      list.error = "line " + std::to_string(i + 1) + ": not a template name, a tab and a file name";
      return list;
    }
    list.entries.push_back(entry);
  }
  return list;
}

}  // namespace Benchhand
