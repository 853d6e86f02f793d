#include "Environments/Windows/PackageFiles.h"

#include <cstring>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/CardPackages.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/WindowsStream.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/StreamInput.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Contents(RAMReference package) {
  return RAMReference(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
}

bool IsSoftwarePackageContents(RAMReference contents) {
  return Live(contents) && Object_Implements(contents, kSoftwarePackageContentsClass);
}

RAMReference DirectObject(RAMReference reference) {
  return Object_IsIndexical(reference) ? Object_DirectID(reference) : reference;
}

// Packages are only opened where the user may see them open: not while the
// storeroom or a package's own scene (one that lives in a software package
// outside the system's own image, or its contents) is in front. The storeroom is named through an indexical once
// booted: the object it stands for is compared.
bool MayActivateHere() {
  const RAMReference scene = CurrentScene();
  if (!Live(scene)) return true;
  const RAMReference cluster = Object_ShallowCluster(scene);
  if (Live(cluster) && Object_Implements(cluster, kPackageClusterClass)) {
    const RAMReference contents = Contents(cluster);
    if (IsSoftwarePackageContents(contents) && !SoftwarePackageContents_DontDeactivate(contents)) return false;
  }
  return scene != DirectObject(iStoreroom) && !IsSoftwarePackageContents(scene);
}

// Reads the file's packages one after another into the list; a failure of
// the stream (the file's end cut short, a file that is not there) or of a
// package's format ends the reading.
void ReadPackages(RAMReference stream, const std::string& path, bool activate, std::vector<RAMReference>& read) {
  WindowsStream_OpenPath(stream, path.c_str(), false);
  const RAMHeap heap = NewPackagesHeap();
  StreamInput input(stream);
  while (uint32_t(ObjectMethod(stream.Value(), kStreamPositionOperation)) <
         uint32_t(ObjectMethod(stream.Value(), kStreamLengthOperation))) {
    const RAMReference package = Flattener_ReadFrozenPackage(input, heap);
    if (package.IsNil()) break;
    AddPackageAssociation(path, PackageFileName(package));
    if (activate && MayActivateHere()) ActivateIfWanted(package);
    read.push_back(package);
  }
}

}  // namespace

std::string PackageHostName(RAMReference package, uint32_t longest, bool* exact) {
  if (exact != nullptr) *exact = true;
  const RAMReference name(uint32_t(ObjectMethod(package.Value(), kNameOperation)));
  if (!Live(name)) return kUnnamedPackageName;
  std::vector<char> buffer(size_t(longest) + 1);
  const bool whole = CopyTextToLiteral(name, buffer.data(), uint32_t(buffer.size()));
  const std::string literal(buffer.data());
  if (literal.empty()) return kUnnamedPackageName;
  if (exact != nullptr) *exact = whole;
  return literal;
}

std::string PackageFileName(RAMReference package) {
  // One character more than the longest name tells a name that is too long.
  std::string stored = PackageHostName(package, kPackageNameLengthMax + 1);
  if (stored.size() > kPackageNameLengthMax) {
    ReportFailedCheck(__FILE__, __LINE__, "packageNameLength <= PACKAGE_NAME_LENGTH_MAX");
    stored.resize(kPackageNameLengthMax);
  }
  return stored;
}

RAMReference LoadPackageFile(const std::string& path, bool activate) {
  const RAMReference stream = Object_NewTransient(kWindowsStreamClass, 0);
  std::vector<RAMReference> read;
  const RAMReference failed = Try([&] { ReadPackages(stream, path, activate, read); });
  if (!failed.IsNil() && failed != iStreamError)
    DebugWarning("package file %s: reading stopped after %u packages", path.c_str(), unsigned(read.size()));
  Try([&] { WindowsStream_Close(stream); });
  Object_Destroy(stream);
  if (read.empty()) return nilObject;
  const RAMReference list = ObjectList_NewEphemeralList();
  for (RAMReference package : read) ObjectMethod(list.Value(), kAddLastOperation, Arguments(package.Value()));
  if (activate) ShowPackage(read.front());
  return list;
}

RAMReference InstallPackageFile(const std::string& path) {
  const RAMReference list = LoadPackageFile(path, true);
  System_CommitAllChangesSoon(kSystemClass);
  return list.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(1u))));
}

// Opened as the user's own request opens it: checked against the running
// system first, and a package that cannot be opened is announced and stays
// inactive, so that its choice to open itself is not lost.
void ActivateIfWanted(RAMReference package) {
  if (PackageCluster_AutoActivate(package)) PackageCluster_SetActive(package, true);
}

void ShowPackage(RAMReference package) {
  if (!PackageCluster_Active(package)) return;
  const RAMReference contents = Contents(package);
  // The contents go to their start-up scene (their own, or the scene the
  // package's first addition went into) by number and reveal the item.
  if (IsSoftwarePackageContents(contents)) ObjectMethod(contents.Value(), kGoToOfHasGoToOperation);
}
