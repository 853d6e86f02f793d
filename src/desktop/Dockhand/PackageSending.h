// Sending package files to the handheld. One sending may take several
// files: the description of the first, the bytes of all of them back to
// back, then a zero word.
#pragma once

#include <string>
#include <string_view>

namespace dockhand {

struct DockhandState;

// The file's name without folder and extension.
std::string PackageBaseName(std::string_view path);

// Sends one file of a sending; `first` and `last` tell where it stands in
// it. A file that cannot be opened is skipped: the next file that can be
// opens the sending in its place, and a sending already open gets its zero
// word at the last file all the same.
void SendPackageFile(DockhandState& state, std::string_view path, bool first, bool last);

}  // namespace dockhand
