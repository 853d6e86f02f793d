// The storeroom's package kinds and adaptor.
//
// StoreroomShelfPackage (mixin) and StoreroomScenePackage (over HasGoTo)
// give the defaults of box contents that are no package; the
// StoreroomPackageAdaptor presents one package cluster (its one field,
// adaptedPackage). The kind is decided by the exact class of the package's
// contents: backup 1, data 2, debug 3, software 4, any other 0. A debug or
// other package counts as software for the help, credits and going to it;
// a packed-up software package is never dispatched to.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#include "SystemNumbers.h"

// The adaptor's generated header stays in its own source: its DisplaySize
// and Info would clash with the clusters' and the announcements' in any
// source that includes theirs too.
inline constexpr ClassNumber kStoreroomShelfPackageClass = StoreroomShelfPackage_;
inline constexpr ClassNumber kStoreroomScenePackageClass = StoreroomScenePackage_;
inline constexpr ClassNumber kStoreroomPackageAdaptorClass = StoreroomPackageAdaptor_;  // provisional
uint32_t StoreroomPackageAdaptorFixedWords();
// Where the adaptor keeps its package.
uint32_t StoreroomPackageAdaptorPackageOffset();

enum StoreroomPackageKind : uint32_t {
  kOtherPackage = 0,
  kBackupPackageKind = 1,
  kDataPackageKind = 2,
  kDebugPackageKind = 3,
  kSoftwarePackageKind = 4,
};

// The texts of the system image (nil until bound).
extern RAMReference iPackedUpMessage;    // "The package ‘/name/’ has been packed up. ..."
extern RAMReference iUnpackedMessage;    // "The package ‘/name/’ has been unpacked. ..."
extern RAMReference iDataPackageInfo;    // help texts of the three kinds
extern RAMReference iBackupPackageInfo;
extern RAMReference iSoftwarePackageInfo;

RAMReference StoreroomPackageAdaptor_AdaptedPackage(RAMReference self);
// A new adaptor for the package, near `near`.
RAMReference NewStoreroomPackageAdaptor(RAMReference package, RAMReference near);
uint32_t StoreroomPackageAdaptor_Type(RAMReference self);
bool StoreroomPackageAdaptor_CanDispatchToPackage(RAMReference self);
// The contents of the package; the software contents are nil for data and
// backup packages.
RAMReference StoreroomPackageAdaptor_Contents(RAMReference self);
RAMReference StoreroomPackageAdaptor_SoftwareContents(RAMReference self);
RAMReference StoreroomPackageAdaptor_Info(RAMReference self);
// The adapted package's DisplaySize, 0 without a package.
uint32_t StoreroomPackageAdaptor_DisplaySize(RAMReference self);

std::span<const SystemMethod> StoreroomShelfPackageOperations();
std::span<const SystemMethod> StoreroomScenePackageOperations();
std::span<const SystemMethod> StoreroomPackageAdaptorOperations();
// Enters the routines; the image's indexicals the adaptor reads are
// registered with the storeroom's others (StoreroomRoutines).
void InstallStoreroomPackageAdaptorRoutines();
