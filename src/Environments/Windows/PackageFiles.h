// Package files of the host: every frozen package of a host file is read
// into the system through the host-file stream, entered in the
// package-library table, activated when its contents ask for it, and the
// first one shown. The file's packages come in a list; a file that cannot
// be opened or read ends the reading quietly, keeping the packages read
// before (they stay installed and are answered).
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr size_t kPackageNameLengthMax = 128;
inline constexpr const char* kUnnamedPackageName = "unnamed package";

// The list of the packages read (an ephemeral list), nil when none was.
// With activation (and while the current scene is neither the storeroom
// nor a package's own), each package is activated when it wants to be; the
// first one is shown.
RAMReference LoadPackageFile(const std::string& path, bool activate);
// LoadPackageFile with activation, then a commit soon; the first package
// or nil.
RAMReference InstallPackageFile(const std::string& path);

// SetActive (true) on the package when its contents have autoActivate set.
void ActivateIfWanted(RAMReference package);
// GoTo, sent by number, on the package's contents when it is active and
// they are software package contents: the start-up scene their own field
// or the start-up lists name is gone to, nothing when there is none.
void ShowPackage(RAMReference package);

// The name the table keeps for a package: its name, "unnamed package" for
// none; a name longer than 128 characters is a failed check and is cut.
std::string PackageFileName(RAMReference package);
// The package's name as the host compares it: its Name in 8-bit characters
// (those outside 1 to 127 as "?"), "unnamed package" for none or an empty
// one, cut to `longest` characters. `exact` tells whether it came over
// whole and unchanged. The table's name and the code handler's are both
// made here, so that they match.
std::string PackageHostName(RAMReference package, uint32_t longest, bool* exact = nullptr);
