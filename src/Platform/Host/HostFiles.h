// The file calls of the desktop programs, taking paths in the typed desktop
// form (see HostPath.h). Files are always opened without text translation.
//
// Console output needs no stand-in: the programs write to stdout and stderr
// with the C library directly.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

// fopen on the host form of the path; a 'b' in the mode is accepted and
// changes nothing here. The caller closes the file.
Result<std::FILE*> OpenFile(std::string_view typed, const char* mode);

// Creates a file under a name that is still free and opens it for writing;
// answers its descriptor, which programs this one starts do not inherit. A
// name already taken (by a file, a folder or a link, even one that leads
// nowhere) fails with EEXIST and is left as it is. The new file gets
// `permissions` less the process's mask. The caller closes it.
Result<int> CreateNewFile(std::string_view typed, unsigned permissions);

// Creates one directory level. Fails with EEXIST when the directory or a file
// of that name exists already.
Result<> MakeDirectory(std::string_view typed);

// Deletes a file.
Result<> DeleteFile(std::string_view typed);

// Renames a file; fails with EEXIST when the new name exists already.
Result<> MoveFile(std::string_view from, std::string_view to);

// Renames a file over another in one step: at every moment the name `to`
// holds either its old contents or those of `from`.
Result<> ReplaceFile(std::string_view from, std::string_view to);

// A file opened for writing (fopen `mode`) under a fresh name in the folder
// of `target`, so that once complete it can take the target's place in one
// step (ReplaceFile). It gets the target's permissions when the target
// exists, else those of any new file, and is not inherited by programs this
// one starts. The caller closes it and renames or deletes it.
struct FileBeside {
  std::FILE* file = nullptr;
  std::string path;  // typed form
};
Result<FileBeside> CreateFileBeside(std::string_view target, const char* mode);

// Writes `bytes` as the whole new contents of `target`: into a file beside
// it, complete on the disk before it takes the target's place, so that the
// target holds either its old contents or the new ones at every moment. On
// failure nothing of the attempt is left and the target is as it was.
Result<> WriteWholeFile(std::string_view target, std::string_view bytes);

}  // namespace Host
