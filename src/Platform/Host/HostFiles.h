// The file calls of the desktop programs, taking paths in the typed desktop
// form (see HostPath.h). Files are always opened without text translation.
//
// Console output needs no stand-in: the programs write to stdout and stderr
// with the C library directly.
#pragma once

#include <cstdio>
#include <string_view>

#include "Platform/Host/HostResult.h"

namespace Host {

// fopen on the host form of the path; a 'b' in the mode is accepted and
// changes nothing here. The caller closes the file.
Result<std::FILE*> OpenFile(std::string_view typed, const char* mode);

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

}  // namespace Host
