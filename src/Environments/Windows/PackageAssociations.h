// The package-library table: one entry for each package read from a host
// file, tying the package's name to the host library that holds its native
// code (where it is expected, and the module once it is loaded). Entries keep
// the order in which the packages were read; lookups compare names exactly
// and answer for the first match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackageAssociation {
  std::string name;         // at most kPackageAssociationNameLength characters
  void* module = nullptr;   // null until the library is loaded
  std::string libraryPath;  // empty: none
};

// The longest name an entry keeps: the length to which a package's code
// handler cuts the name it looks the entry up by, so that a longer name is
// still found.
inline constexpr size_t kPackageAssociationNameLength = 62;

// Where the library of a package file is expected: the path with its
// extension (a "." after the last "/") replaced by ".so", or ".so" added when
// it has none; a relative path is taken in the current folder. An empty path
// gives none (an empty text).
std::string PackageLibraryPath(const std::string& packageFilePath);
// Appends {name (cut to kPackageAssociationNameLength characters), no
// module, the file's library path}.
void AddPackageAssociation(const std::string& packageFilePath, const std::string& name);
// Loads the host library; when it loads, its module goes into the first
// entry of the name (a failed check when there is none; the module is still
// answered). Null when it does not load.
void* LoadPackageLibrary(const std::string& libraryPath, const std::string& name);
void* FindPackageModule(const std::string& name);
// Every entry of the name forgets its module.
void ForgetPackageModule(const std::string& name);
// Every entry that holds the module forgets it (it is being unloaded).
void ForgetLoadedModule(const void* module);
// The first entry's library path; null when no entry has the name or its
// entry has no path.
const std::string* FindPackageLibraryPath(const std::string& name);
// Removes every entry whose package is no longer installed (the system's
// package list has none of its name), keeping the order of the rest.
void PurgePackageAssociations();
using InstalledPackageTest = bool (*)(const std::string& name);
void PurgePackageAssociationsWith(InstalledPackageTest installed);

const std::vector<PackageAssociation>& PackageAssociations();
// Empty, as at the program's start.
void ResetPackageAssociations();
