#include "Underpinnings/Packages/PackageActivation.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"  // kAcclimatizeOperation
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExports.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageRestart.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageActivationErrorsMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageExportConflictsMessages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBadPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageProblemAnnouncement;

namespace {

using namespace system_services;
using F = PackageClusterFields;

PackageClusterRecord Record(RAMReference cluster) { return PackageClusterRecord(Locator::Of(cluster).BlockPointer()); }

RAMReference ContentsOf(RAMReference cluster) { return RAMReference(Record(cluster).PackageContents()); }

void ChangePackageFlags(RAMReference cluster, uint8_t set, uint8_t clear) {
  PackageClusterRecord record = Record(cluster);
  record.SetPackageFlags(uint8_t((record.PackageFlags() | set) & ~clear));
}

void ChangeClusterFlags(RAMReference cluster, uint8_t set, uint8_t clear) {
  BlockClusterFields fields(cluster);
  fields.SetFlags(uint8_t((fields.Flags() | set) & ~clear));
}

void SetAutoActivate(RAMReference cluster, bool flag) {
  const RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil()) return;
  constexpr uint32_t offset = 4 * PackageContentsFields::autoActivateField;
  const uint32_t word = ReadWordField(contents, offset);
  WriteWordField(contents, offset,
                 flag ? word | PackageContentsFields::kAutoActivateBit : word & ~PackageContentsFields::kAutoActivateBit);
}

void DestroyIfAny(RAMReference object) {
  if (!object.IsNil()) Object_Destroy(object);
}

// Acclimatizing ----------------------------------------------------------------------------------

uint32_t AcclimatizeOne(RAMReference object, void*) {
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  ObjectMethod(object.Value(), kAcclimatizeOperation);
  return 0;
}

// Every object of the package hears Acclimatize once, at its first
// activation after it was read (or after the package's own Acclimatize
// asked for it again).
void AcclimatizeOnce(RAMReference cluster) {
  const RAMReference data(Record(cluster).PackageData());
  if (data.IsNil()) return;
  const uint32_t word = ReadWordField(data, PackageDataFields::acclimatizedOffset);
  if ((word & PackageDataFields::kAcclimatized) != 0) return;
  BlockCluster_Each(cluster, &AcclimatizeOne, nullptr);
  WriteWordField(data, PackageDataFields::acclimatizedOffset, word | PackageDataFields::kAcclimatized);
}

// The contents' part: they may refuse, then they hear that they open and
// install their entries. A package without contents has nothing to refuse
// or install.
void OpenContents(RAMReference cluster) {
  const RAMReference contents = ContentsOf(cluster);
  if (contents.IsNil()) return;
  if (ObjectMethod(contents.Value(), kCanActivateOperation) == 0) Fail(iCannotActivate);
  ObjectMethod(contents.Value(), kActivatingOperation);
  if (PackageContents_InstallEntryCount(contents) == 0) return;
  const RAMReference alreadyInstalled = ObjectList_NewNonOwningList();
  PackageContents_InstallAllEntries(contents, alreadyInstalled);
  Object_Destroy(alreadyInstalled);
}

void RunStartUpPasses(RAMReference cluster) {
  AcclimatizeOnce(cluster);
  OpenContents(cluster);
}

// The user dialogs ------------------------------------------------------------------------------

RAMReference NameOf(RAMReference package) { return RAMReference(uint32_t(ObjectMethod(package.Value(), kNameOperation))); }

void SetMapped(uint32_t line, RAMReference text) {
  if (!iPackageActivationErrorsMapping.IsNil())
    ObjectMethod(iPackageActivationErrorsMapping.Value(), kReplaceLineOperation, Arguments(line, text.Value()));
}

// A copy of the text with the mapping's names filled in.
RAMReference MappedCopy(RAMReference text) {
  const RAMReference copy = CopyOfText(text);
  if (!copy.IsNil() && !iPackageActivationErrorsMapping.IsNil())
    ObjectMethod(iPackageActivationErrorsMapping.Value(), kMapTextOperation, Arguments(copy.Value(), 0u));
  return copy;
}

// The problem announcement, copied near the screen, shows the information.
void AnnounceProblem(RAMReference information) {
  if (iPackageProblemAnnouncement.IsNil()) return;
  const RAMReference announcement(
      uint32_t(Intrinsic(kCopyNearIntrinsic, iPackageProblemAnnouncement.Value(), Arguments(iScreen.Value()))));
  ObjectMethod(announcement.Value(), kSetInfoOperation, Arguments(information.Value()));
  ObjectMethod(announcement.Value(), kAnnounceOperation);
}

bool NamesSimilar(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Intrinsic(kIsTextSimilarIntrinsic, a.Value(), Arguments(b.Value())) != 0;
}

// The conflict message that fits: one package (element 2 when it has a
// name like this one's, as a second copy would), two packages, or more.
RAMReference ConflictMessage(RAMReference package, RAMReference conflicts) {
  const uint32_t count = list_calls::Count(conflicts);
  const RAMReference first = NameOf(list_calls::At(conflicts, 1));
  SetMapped(kMappedFirstConflict, first);
  uint32_t element = 4;
  if (count == 1) {
    element = NamesSimilar(first, NameOf(package)) ? 2 : 1;
  } else if (count == 2) {
    element = 3;
    SetMapped(kMappedSecondConflict, NameOf(list_calls::At(conflicts, 2)));
  }
  return MappedCopy(list_calls::At(iPackageExportConflictsMessages, element));
}

void AnnounceConflicts(RAMReference package, RAMReference conflicts) {
  SetMapped(kMappedPackageName, NameOf(package));
  AnnounceProblem(ConflictMessage(package, conflicts));
}

void AnnounceBadPackage(RAMReference package) {
  SetMapped(kMappedPackageName, NameOf(package));
  AnnounceProblem(MappedCopy(iBadPackage));
}

// Packing up ------------------------------------------------------------------------------------

// ROM packages and those that refuse stay open.
bool PackUp(RAMReference cluster) {
  if (PackageCluster_IsROMPackage(cluster) || PackageCluster_DontDeactivate(cluster)) return false;
  const RAMReference contents = ContentsOf(cluster);
  if (!contents.IsNil()) ObjectMethod(contents.Value(), kDeactivatingOperation);
  ChangePackageFlags(cluster, 0, F::kActive | F::kActiveUncommitted);
  RestartSoon();
  return true;
}

// Opening as the user asks for it: true when the package opened.
bool Open(RAMReference cluster) {
  const auto open = [&] {
    if (PackageCluster_PreflightPackage(cluster, true)) PackageCluster_ActivatePackage(cluster);
  };
  // While iCannotActivate is unbound a frame for it would catch every
  // failure: then nothing is caught.
  if (iCannotActivate.IsNil()) {
    open();
  } else if (!CatchException(iCannotActivate, open).IsNil()) {
    AnnounceBadPackage(cluster);
    return false;
  }
  return PackageCluster_Active(cluster);
}

}  // namespace

void PackageCluster_ActivatePackage(RAMReference cluster) {
  if (cluster.IsNil() || PackageCluster_Active(cluster)) return;
  const RAMReference conflicts = PackageCluster_CheckForExportConflicts(cluster);
  DestroyIfAny(conflicts);
  if (!conflicts.IsNil()) Fail(iCannotActivate);
  PackageCluster_AddExportsToMainDynamicInterchangeTable(cluster);
  ChangePackageFlags(cluster, F::kActiveUncommitted, 0);
  const RAMReference failure = Try([&] { RunStartUpPasses(cluster); });
  if (failure.IsNil()) return;
  // What was entered for the package leaves the running system with the
  // restart.
  ChangePackageFlags(cluster, 0, F::kActiveUncommitted);
  RestartSoon();
  Fail(failure);
}

bool PackageCluster_PreflightPackage(RAMReference cluster, bool interactive) {
  const RAMReference conflicts = PackageCluster_CheckForExportConflicts(cluster);
  if (conflicts.IsNil()) return true;
  if (interactive) AnnounceConflicts(cluster, conflicts);
  Object_Destroy(conflicts);
  return false;
}

void PackageCluster_SetActive(RAMReference cluster, bool flag) {
  if (cluster.IsNil() || PackageCluster_Active(cluster) == flag) return;
  if (flag) {
    IntrinsicIfEntered(kDriveBusyCursorNowIntrinsic);
    if (!Open(cluster)) return;
  } else if (!PackUp(cluster)) {
    return;
  }
  SetAutoActivate(cluster, flag);
}

void PackageCluster_DestroySoon(RAMReference cluster) {
  if (cluster.IsNil() || PackageCluster_IsROMPackage(cluster)) return;
  PackageCluster_SetActive(cluster, false);
  ChangeClusterFlags(cluster, 0, BlockClusterFields::kKeepAfterCommit);
  RestartSoon();
}

void PackageCluster_DeleteChangesSoon(RAMReference cluster) {
  if (cluster.IsNil()) return;
  PackageCluster_SetActive(cluster, false);
  ChangeClusterFlags(cluster, BlockClusterFields::kDeleteChanges, 0);
  RestartSoon();
}
