// Paths as the desktop programs type and keep them, turned into host paths.
//
// The programs work with the desktop form: '\' separates directories, an
// optional drive prefix "X:" names a drive, and a path that starts with '\'
// is rooted on the current drive. This is the one place that turns such a
// path into a path of this host:
//   - a drive letter maps to the directory of the setting "Drive.X"; a drive
//     without a setting is this host's root for a rooted path ("D:\a" -> "/a")
//     and the working directory otherwise ("D:a" -> "a");
//   - a rooted path without a drive lies on the drive of the setting
//     "CurrentDrive" (default C), mapped the same way;
//   - every '\' becomes '/'. A '/' typed by the user is left alone, so on this
//     host it separates directories too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Host {

std::string HostPath(std::string_view typed);

// The drive a typed path lies on (its own or, for a rooted path, the
// current drive) when a setting maps that drive to a folder: the letter,
// the setting's key and the folder.
struct DriveFolder {
  char letter;
  std::string key;
  std::string folder;
};
std::optional<DriveFolder> MappedDrive(std::string_view typed);

// The reverse for paths that come from the host (a program's own argv[0], a
// working directory): '/' becomes '\', and an absolute path is written so
// that HostPath gives it back whatever the drive settings are.
std::string TypedPath(std::string_view host);

}  // namespace Host
