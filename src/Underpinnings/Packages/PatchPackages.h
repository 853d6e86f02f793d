// Which patch packages a newly read one may join. A patch package replaces
// the patch packages its contents name, one a line; a name already active,
// or named by an active package as one it replaced, keeps the new package
// out, so that no two generations of one patch set are ever active at once.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPatchPackageContentsClass = PatchPackageContents_;
inline constexpr uint32_t kReplacedPatchPackagesOffset = _PatchPackageContents_replacedPatchPackages_fixedOffset_;

// True when an active patch package has exactly this name, or names it as
// a line of the packages it replaced.
bool PatchPackageCluster_FindPatchPackageOrReplacementByName(RAMReference name);

// What a buffer that holds no readable patch package announces: one that
// breaks the frozen format (or ends short), and one that cannot be held.
// Nil until bound.
extern RAMReference iPatchPackageDecodingError;
extern RAMReference iPatchPackageMemoryError;

// Reads the frozen patch package each buffer of the object list holds into
// internal memory and admits it (below), then asks for the restart that
// makes the new patch set the running one. A buffer that does not read is
// announced and skipped, leaving what is installed as it was; the others
// are still installed.
void PatchPackageCluster_InstallPatchPackages(RAMReference buffers);

// The choice for a patch package just read: when no active one bars it
// (above) it is marked active and every active patch package it replaces
// is dropped at the next commit (keepAfterCommit cleared); otherwise the
// new package itself is dropped. The restart that follows makes it so.
void PatchPackageCluster_AdmitPatchPackage(RAMReference package);
