// The file calls of the desktop programs, taking paths in the typed desktop
// form (see HostPath.h). Files are always opened without text translation.
//
// Console output needs no stand-in: the programs write to stdout and stderr
// with the C library directly.
#pragma once

#include <cstdio>
#include <string_view>

namespace Host {

// fopen on the host form of the path; a 'b' in the mode is accepted and
// changes nothing here. Returns nullptr with errno set on failure.
std::FILE* OpenFile(std::string_view typed, const char* mode);

// Creates one directory level. Answers 0, or -1 with errno set (EEXIST when
// the directory or a file of that name exists already).
int MakeDirectory(std::string_view typed);

// Deletes a file. Answers true on success.
bool DeleteFile(std::string_view typed);

// Renames a file; fails when the new name exists already.
bool MoveFile(std::string_view from, std::string_view to);

// Renames a file over another in one step: at every moment the name `to`
// holds either its old contents or those of `from`.
bool ReplaceFile(std::string_view from, std::string_view to);

}  // namespace Host
