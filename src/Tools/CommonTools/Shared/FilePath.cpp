/*
 * Holds one path as an owned string. The public constructors resolve a name against a base
 * directory, while the private Adopt constructor takes over a string that is already complete,
 * which the destructor then frees with delete[].
 */
#include "Tools/CommonTools/Shared/FilePath.h"

#include <cstring>

#include "Platform/Host/HostDirectory.h"
#include "Tools/CommonTools/Shared/PathNames.h"
#include "Underpinnings/DataStructures/StringUtilities.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
// The working directory buffer of the tools' runtime.
constexpr size_t kDirectoryBufferSize = 260;
}  // namespace

FilePath::FilePath(const char* name) : path(resolvePath(name, currentDirectory())) {}

FilePath::FilePath(const char* name, const FilePath& base) : path(resolvePath(name, base)) {}

FilePath::FilePath(const FilePath& other) : path(copyString(other.path)) {}

FilePath& FilePath::operator=(const FilePath& other) {
  // Without this test, assigning a path to itself would free the text before copying it.
  if (this != &other) {
    delete[] path;
    path = copyString(other.path);
  }
  return *this;
}

FilePath::~FilePath() { delete[] path; }

FilePath FilePath::enclosingDirectory() const {
  const char* last = std::strrchr(path, '\\');
  // A path whose only '\' is its first character, such as \a, also counts as having no enclosing
  // directory.
  if (!last || last == path) {
    reportError("can't find enclosing directory of %s", path);
    return *this;
  }
  return FilePath(Adopt{}, enclosingDirectoryName(path));
}

FilePath FilePath::currentDirectory() {
  // A directory the host cannot tell is the root, as it always was here.
  std::string directory = Host::CurrentDirectory().value();
  // Leaves room for a terminator: 259 characters at most.
  if (directory.size() >= kDirectoryBufferSize) directory.resize(kDirectoryBufferSize - 1);
  return FilePath(Adopt{}, copyString(directory.c_str()));
}
