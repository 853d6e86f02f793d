#include "Environments/Windows/PackageAssociations.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Environments/Windows/PackageByName.h"
#include "Environments/Windows/PackageFiles.h"
#include "Platform/Host/HostFile.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace {

// The table grows 32 entries at a time.
constexpr size_t kTableGrowth = 32;

std::vector<PackageAssociation>& Table() {
  static std::vector<PackageAssociation> table;
  return table;
}

PackageAssociation* FirstNamed(const std::string& name) {
  for (PackageAssociation& entry : Table())
    if (entry.name == name) return &entry;
  return nullptr;
}

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

// An entry holds the name the package's reading gave it, its Name cut to
// the table's length, so an installed package is recognised by that same
// cut name. A package without a Name is not looked up.
bool IsInstalled(const std::string& name) {
  return !FindPackageWhere([&name](RAMReference package) {
            const RAMReference own(uint32_t(ObjectMethod(package.Value(), kNameOperation)));
            return !own.IsNil() && Object_HasObject(own.Value()) &&
                   PackageHostName(package, kPackageAssociationNameLength) == name;
          }).IsNil();
}

}  // namespace

std::string PackageLibraryPath(const std::string& packageFilePath) {
  if (packageFilePath.empty()) return std::string();
  std::string path = packageFilePath;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // Only a dot in the file's own name starts its extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += ".so";
  if (path.front() != '/') path = CurrentFolder() + "/" + path;
  return path;
}

void AddPackageAssociation(const std::string& packageFilePath, const std::string& name) {
  std::vector<PackageAssociation>& table = Table();
  if (table.size() == table.capacity()) table.reserve(table.capacity() + kTableGrowth);
  table.push_back({name.substr(0, kPackageAssociationNameLength), nullptr, PackageLibraryPath(packageFilePath)});
}

void* LoadPackageLibrary(const std::string& libraryPath, const std::string& name) {
  const Host::Result<void*> loaded = Host::LoadHostLibrary(libraryPath.c_str());
  if (!loaded) return nullptr;
  void* module = loaded.value();
  if (PackageAssociation* entry = FirstNamed(name))
    entry->module = module;
  else
    ReportFailedCheck(__FILE__, __LINE__, "Should have found the package. How did it not get an association?");
  return module;
}

void* FindPackageModule(const std::string& name) {
  const PackageAssociation* entry = FirstNamed(name);
  return entry != nullptr ? entry->module : nullptr;
}

void ForgetPackageModule(const std::string& name) {
  for (PackageAssociation& entry : Table())
    if (entry.name == name) entry.module = nullptr;
}

void ForgetLoadedModule(const void* module) {
  for (PackageAssociation& entry : Table())
    if (entry.module == module) entry.module = nullptr;
}

const std::string* FindPackageLibraryPath(const std::string& name) {
  const PackageAssociation* entry = FirstNamed(name);
  return entry != nullptr && !entry->libraryPath.empty() ? &entry->libraryPath : nullptr;
}

void PurgePackageAssociations() { PurgePackageAssociationsWith(&IsInstalled); }

void PurgePackageAssociationsWith(InstalledPackageTest installed) {
  // Every entry is examined, also one that moves into a removed one's place.
  std::vector<PackageAssociation>& table = Table();
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const PackageAssociation& entry) { return !installed(entry.name); }),
              table.end());
}

const std::vector<PackageAssociation>& PackageAssociations() { return Table(); }
void ResetPackageAssociations() { Table() = {}; }
