#include "Underpinnings/Packages/PatchPackages.h"

#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Packages/MethodPatch.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Packages/PackageWalks.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPatchPackageDecodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPatchPackageMemoryError;

namespace {

std::u16string NameOf(RAMReference package) {
  return TextCharacters(RAMReference(uint32_t(ObjectMethod(package.Value(), kNameOperation))));
}

// The names the package's contents say it replaces, one a line; empty for
// contents of another kind.
std::u16string ReplacedNames(RAMReference package) {
  RAMReference contents(ReadWordField(package, PackageClusterFields::packageContentsOffset));
  if (contents.IsNil() || !Object_Implements(contents, kPatchPackageContentsClass)) return {};
  return TextCharacters(ReadReferenceField(contents, kReplacedPatchPackagesOffset));
}

// An empty name is no line of a list of replaced packages (nor of a
// package without one).
bool Replaces(const std::u16string& replaced, const std::u16string& name) {
  return !name.empty() && HasLine(replaced, name);
}

uint32_t NamedOrReplaced(RAMReference package, void* parameters) {
  const auto& name = *static_cast<const std::u16string*>(parameters);
  return NameOf(package) == name || Replaces(ReplacedNames(package), name) ? 1 : 0;
}

struct Doom {
  RAMReference newcomer;
  std::u16string replaced;
};

uint32_t DoomIfReplaced(RAMReference package, void* parameters) {
  const auto& doom = *static_cast<const Doom*>(parameters);
  if (package != doom.newcomer && Replaces(doom.replaced, NameOf(package))) {
    BlockClusterFields fields(package);
    fields.SetFlags(uint8_t(fields.Flags() & ~BlockClusterFields::kKeepAfterCommit));
  }
  return 0;
}

// The package the buffer holds, read into internal memory through a
// transient stream over it; nil when it did not read (then announced, and
// the reader has undone all it made).
RAMReference ReadPatchPackage(RAMReference buffer) {
  RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
  RAMReference package = nilObject;
  RAMReference failed = Try([&] {
    ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(0, 0));
    package = Flattener_ReadFrozenPackageWithFailAnnouncements(
        stream, iInternalMemory,
        {.decodingError = iPatchPackageDecodingError, .otherFailure = iPatchPackageMemoryError, .raiseAgain = false});
  });
  Object_Destroy(stream);
  // A buffer that ends inside the package fails with the stream's error,
  // which the reader passes on: it is as unreadable as a broken one, and
  // must not keep the buffers after it out nor the restart from coming.
  if (failed == iStreamError) {
    if (!iPatchPackageDecodingError.IsNil()) ObjectMethod(iPatchPackageDecodingError.Value(), kAnnounceOperation);
    return nilObject;
  }
  if (!failed.IsNil()) Fail(failed);
  return package;
}

}  // namespace

void PatchPackageCluster_InstallPatchPackages(RAMReference buffers) {
  for (uint32_t i = 1, n = list_calls::Count(buffers); i <= n; ++i) {
    RAMReference package = ReadPatchPackage(list_calls::At(buffers, i));
    if (!package.IsNil()) PatchPackageCluster_AdmitPatchPackage(package);
  }
  RestartSoon();
}

bool PatchPackageCluster_FindPatchPackageOrReplacementByName(RAMReference name) {
  std::u16string characters = TextCharacters(name);
  return PackageCluster_EachActivePackage(kPatchPackageClusterClass, &NamedOrReplaced, &characters) != 0;
}

void PatchPackageCluster_AdmitPatchPackage(RAMReference package) {
  std::u16string name = NameOf(package);
  if (PackageCluster_EachActivePackage(kPatchPackageClusterClass, &NamedOrReplaced, &name) != 0) {
    BlockClusterFields fields(package);
    fields.SetFlags(uint8_t(fields.Flags() & ~BlockClusterFields::kKeepAfterCommit));
    return;
  }
  PackageClusterRecord record(Locator::Of(package).BlockPointer());
  record.SetPackageFlags(uint8_t(record.PackageFlags() | PackageClusterFields::kActive));
  Doom doom{package, ReplacedNames(package)};
  PackageCluster_EachActivePackage(kPatchPackageClusterClass, &DoomIfReplaced, &doom);
}
