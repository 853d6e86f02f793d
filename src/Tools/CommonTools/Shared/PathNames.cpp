#include "Tools/CommonTools/Shared/PathNames.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/Shared/FilePath.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

char* copyOf(const std::string& text) { return copyString(text.c_str()); }

char* replaced(const char* path, char from, char to) {
  char* copy = copyString(path);
  for (char* p = copy; *p; ++p)
    if (*p == from) *p = to;
  return copy;
}

// Combines name with base, both using the separator s, by the parts of name.
std::string combine(const char* name, const char* base, char s) {
  std::string result;
  const char* rest = name;
  if (name[0] == s) {
    rest = name + 1;
  } else if (name[0] && name[1] == ':' && name[2] == s) {
    result.assign(name, 2);
    rest = name + 3;
  } else {
    result = base;
  }
  while (*rest) {
    const char* end = std::strchr(rest, s);
    size_t length = end ? static_cast<size_t>(end - rest) : std::strlen(rest);
    std::string part(rest, length);
    if (part == "..") {
      size_t last = result.rfind(s);
      if (last != std::string::npos) result.erase(last);
    } else if (!part.empty() && part != ".") {
      result += s;
      result += part;
    }
    rest += length;
    if (*rest) ++rest;
  }
  return result;
}

}  // namespace

bool isRelativePath(const char* name) { return !(name[0] && name[1] == ':') && name[0] != '\\'; }

bool endsWithBackslash(const char* path) {
  size_t length = std::strlen(path);
  return length && path[length - 1] == '\\';
}

char* withTrailingBackslash(const char* path) {
  return endsWithBackslash(path) ? copyString(path) : concatenateStrings(path, "\\");
}

char* fileNameOfPath(const char* path) {
  const char* last = std::strrchr(path, '\\');
  return copyString(last ? last + 1 : path);
}

char* enclosingDirectoryName(const char* path) {
  const char* last = std::strrchr(path, '\\');
  return copyOf(last ? std::string(path, last) : std::string());
}

char* replaceFileName(const char* directoryPath, const char* filePath) {
  char* directory = withTrailingBackslash(directoryPath);
  char* name = fileNameOfPath(filePath);
  char* result = concatenateStrings(directory, name);
  delete[] directory;
  delete[] name;
  return result;
}

char* toSlashes(const char* path) { return replaced(path, '\\', '/'); }
char* toBackslashes(const char* path) { return replaced(path, '/', '\\'); }

char* resolvePath(const char* name, const FilePath& base) {
  if (std::strchr(name, '\\')) return copyOf(combine(name, base.getName(), '\\'));
  char* slashedBase = toSlashes(base.getName());
  std::string combined = combine(name, slashedBase, '/');
  delete[] slashedBase;
  return toBackslashes(combined.c_str());
}

char* relativePath(const char* target, const char* from, char s, const char* dot, const char* up,
                   bool keepSeparator) {
  size_t i = 0;
  size_t shared = 0;
  bool haveShared = false;
  while (target[i] && from[i] && target[i] == from[i]) {
    if (target[i] == s) {
      shared = i + 1;
      haveShared = true;
    }
    ++i;
  }
  if (!target[i] && !from[i]) return copyString(dot);
  if (!from[i] && target[i] == s) return copyString(target + i + (keepSeparator ? 0 : 1));
  if (!haveShared) return copyString(target);
  int levels = 1;
  for (const char* p = from + shared; *p; ++p)
    if (*p == s) ++levels;
  std::string result;
  if (keepSeparator) result += s;
  for (int level = 0; level < levels; ++level) result += up;
  result += target + shared;
  return copyOf(result);
}

char* relativeBackslashPath(const FilePath& target, const FilePath& from) {
  return relativePath(target.getName(), from.getName(), '\\', ".", "..\\", false);
}

char* sourceFileText(const FilePath& path, const FilePath& output) {
  if (std::strcmp(path.getName(), output.getName()) == 0) return copyString("");
  char* directory = enclosingDirectoryName(output.getName());
  char* slashedPath = toSlashes(path.getName());
  char* slashedDirectory = toSlashes(directory);
  char* result = relativePath(slashedPath, slashedDirectory, '/', ".", "../", false);
  delete[] directory;
  delete[] slashedPath;
  delete[] slashedDirectory;
  return result;
}

char* pathFromSourceFileText(const char* text, const FilePath& compiledFile) {
  if (!*text) return copyString(compiledFile.getName());
  FilePath directory = compiledFile.enclosingDirectory();
  return resolvePath(text, directory);
}
