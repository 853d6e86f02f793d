// Receiving a package from the handheld: its data go to a temporary file,
// which becomes "<name>.package" in the destination folder once the whole
// package has arrived.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dockhand {

struct DockhandState;

inline constexpr size_t kPieceSize = 2048;

// The file name the header's package name gives: the low byte of each of
// at most pkgNameLength and at most 256 characters, every '\', '/', ':' and
// control byte made '_' so that the name stays a name within the
// destination, and cut so that "<name>.package" fits 255 bytes. `header` is
// the 524 bytes after the header's code.
std::string PackageNameFromHeader(const uint8_t* header);

// Receives the package whose header ReceiveCommand read; answers false when
// the handheld abandoned it, which ends the receive loop.
bool ReceivePackage(DockhandState& state, const uint8_t* header);

// Moves a received file to its place, replacing the file there only once a
// complete copy stands beside it. When it cannot, the old file stays, the
// user hears why (a folder that cannot be written, with the system's reason;
// link error 4 for a copy that fell short) and chooses another place in the
// Save dialog, until the file is in place or the user cancels; `from` is
// deleted then. Answers whether it moved.
bool MovePackageFile(DockhandState& state, std::string_view from, std::string_view to);

}  // namespace dockhand
